/*
 * Implements the arena's bump allocation, its chunked element list and arena texts. Allocate moves
 * a pointer through 64 KiB blocks and gives large requests a block of their own. The destructor
 * frees every block and list chunk together. Under AddressSanitizer, MarkFreed poisons room given
 * back early, and the destructor unpoisons each block before freeing it.
 */
#include "elements/element_arena.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSIVANE_ARENA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSIVANE_ARENA_ASAN 1
#endif
#ifdef TESSIVANE_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace tessivane {

namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);

// Valid because kAlignment is a power of two; with 16, a request of 20 becomes 32.
size_t RoundUp(size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

// The room of a text of `size` units and its terminating U+0000.
size_t TextBytes(size_t size) {
  // Keeps a text's length below the uint32_t limit of FFArenaBlock, and keeps (size + 1) * 2 from
  // overflowing.
  if (size >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  return (size + 1) * sizeof(char16_t);
}

}  // namespace

FFElementArena::~FFElementArena() {
  for (const Block& block : blocks_) {
#ifdef TESSIVANE_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block.memory, block.size);
#endif
    std::free(block.memory);
  }
  for (uintptr_t* chunk : elementChunks_) std::free(chunk);
}

uint32_t FFElementArena::RecordElement(void* element) {
  // The state bits must fit below the alignment of every recorded address.
  static_assert(kAlignment > kElementStateBits);
  if (elementCount_ == std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  // A chunk is added only when the count reaches a chunk boundary not yet backed, for example 4096
  // with one chunk. Reserving first means a failing push_back cannot lose the freshly allocated
  // chunk.
  if (elementCount_ % kChunkEntries == 0 && elementCount_ / kChunkEntries == elementChunks_.size()) {
    elementChunks_.reserve(elementChunks_.size() + 1);
    auto* chunk = static_cast<uintptr_t*>(std::malloc(kChunkEntries * sizeof(uintptr_t)));
    if (!chunk) throw std::bad_alloc();
    elementChunks_.push_back(chunk);
  }
  const uint32_t index = elementCount_++;
  EntryAt(index) = reinterpret_cast<uintptr_t>(element);
  lastElement_ = element;
  return index;
}

void FFElementArena::MarkFreed([[maybe_unused]] void* room, [[maybe_unused]] size_t size) {
#ifdef TESSIVANE_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(room, size);
#endif
}

void* FFElementArena::Allocate(size_t size) {
  // A zero request becomes 1 so each call gets distinct room.
  size = RoundUp(size == 0 ? 1 : size);
  // Requests over 16 KiB get a dedicated block, which leaves the current block's free room usable.
  const bool needsBlock = size > kBlockSize / 4 || static_cast<size_t>(end_ - next_) < size;
  // Room for the new block's entry first, so that a block is never lost.
  if (needsBlock && blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 8);
  if (size > kBlockSize / 4) {
    void* memory = std::malloc(size);
    if (!memory) throw std::bad_alloc();
    blocks_.push_back({memory, size});
    return memory;
  }
  // The unused tail of the previous block is abandoned.
  if (static_cast<size_t>(end_ - next_) < size) {
    void* memory = std::malloc(kBlockSize);
    if (!memory) throw std::bad_alloc();
    blocks_.push_back({memory, kBlockSize});
    next_ = static_cast<std::byte*>(memory);
    end_ = next_ + kBlockSize;
  }
  void* room = next_;
  next_ += size;
  return room;
}

FFArenaText::FFArenaText(FFElementArena* arena, size_t size) : units_(arena, size, TextBytes(size)) {
  // An empty text takes no room, so there is nowhere to write a terminator.
  if (size != 0) units_.data()[size] = 0;
}

FFArenaText::FFArenaText(FFElementArena* arena, std::u16string_view text) : FFArenaText(arena, text.size()) {
  if (!text.empty()) std::memcpy(units_.data(), text.data(), text.size() * sizeof(char16_t));
}

}  // namespace tessivane
