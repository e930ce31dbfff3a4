#include "platform/model/model_memory.h"

#include <new>

namespace tessivane::platform::model {

namespace {

void FreeBlock(void* memory, size_t alignment) noexcept { ::operator delete(memory, std::align_val_t{alignment}); }

}  // namespace

ModelMemory::~ModelMemory() { FreeKept(); }

void* ModelMemory::Take(size_t& bytes, size_t alignment) {
  size_t best = kept_.size();
  for (size_t i = 0; i < kept_.size(); ++i) {
    const Block& block = kept_[i];
    // A block more than twice as large stays out: a small page must not hold on to the
    // room of a large one (FreeKept frees it once the model is made).
    if (block.alignment == alignment && block.bytes >= bytes && block.bytes / 2 <= bytes &&
        (best == kept_.size() || block.bytes < kept_[best].bytes)) {
      best = i;
    }
  }
  if (best == kept_.size()) return ::operator new(bytes, std::align_val_t{alignment});
  void* memory = kept_[best].memory;
  bytes = kept_[best].bytes;
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
  return memory;
}

void ModelMemory::Give(void* block, size_t bytes, size_t alignment) noexcept {
  try {
    kept_.push_back({block, bytes, alignment});
  } catch (...) {
    FreeBlock(block, alignment);
  }
}

void ModelMemory::FreeKept() noexcept {
  for (const Block& block : kept_) FreeBlock(block.memory, block.alignment);
  kept_.clear();
}

}  // namespace tessivane::platform::model
