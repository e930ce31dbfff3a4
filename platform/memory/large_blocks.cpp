#include "platform/memory/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace tessivane::platform {

namespace {

bool Mapped(std::size_t size) { return kLargeBlocksMapped && size >= kHugePageSize; }

// A mapping covers whole huge pages: a page partly outside it could not be a huge page.
std::size_t MappedSize(std::size_t size) { return (size + kHugePageSize - 1) & ~(kHugePageSize - 1); }

}  // namespace

void* AllocateLargeBlock(std::size_t size, std::size_t alignment) {
  if (!Mapped(size)) return ::operator new(size, std::align_val_t{alignment});
  const std::size_t length = MappedSize(size);
  if (length < size) throw std::bad_alloc();
  // Map one huge page more than needed and give back what lies before the first aligned
  // address and after the block, so that the block starts on a huge page.
  const std::size_t reserve = length + kHugePageSize;
  if (reserve < length) throw std::bad_alloc();
  void* mapping = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
  if (aligned > start) munmap(mapping, aligned - start);
  const std::uintptr_t tail = aligned + length;
  const std::uintptr_t end = start + reserve;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without it (no transparent huge pages) the block still works.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block, std::size_t size, std::size_t alignment) noexcept {
  if (block == nullptr) return;
  if (!Mapped(size)) {
    ::operator delete(block, std::align_val_t{alignment});
    return;
  }
  munmap(block, MappedSize(size));
}

}  // namespace tessivane::platform
