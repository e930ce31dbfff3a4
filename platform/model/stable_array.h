#pragma once

// An array whose elements never move: a first block sized for the elements known at the
// start (a document's nodes from its scene), then blocks of a fixed size for those added
// later. Unlike a deque, which holds a large element alone in each of its blocks, it keeps
// the elements next to each other without one allocation each. Blocks keep the elements'
// alignment (a node's cache lines start with the node). The first block may come from a
// ModelMemory, and goes back to it when the array goes.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/model/model_memory.h"

namespace tessivane::platform::model {

template <class T>
class StableArray {
 public:
  explicit StableArray(size_t firstBlock, std::shared_ptr<ModelMemory> memory = nullptr)
      : firstBlock_(firstBlock < kBlock ? kBlock : firstBlock), memory_(std::move(memory)) {}
  ~StableArray() {
    for (size_t i = 0; i < size_; ++i) (*this)[i].~T();
    if (memory_ && !blocks_.empty()) memory_->Give(blocks_[0].release(), firstBlockBytes_, alignof(T));
  }
  StableArray(const StableArray&) = delete;
  StableArray& operator=(const StableArray&) = delete;

  size_t size() const { return size_; }

  T& operator[](size_t index) {
    if (index < firstBlock_) return blocks_[0].get()[index];
    index -= firstBlock_;
    return blocks_[1 + index / kBlock].get()[index % kBlock];
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    const size_t capacity = blocks_.empty() ? 0 : firstBlock_ + (blocks_.size() - 1) * kBlock;
    if (size_ == capacity) {
      if (blocks_.empty() && memory_) {
        firstBlockBytes_ = sizeof(T) * firstBlock_;
        void* block = memory_->Take(firstBlockBytes_, alignof(T));
        blocks_.emplace_back(static_cast<T*>(block));
      } else {
        const size_t count = blocks_.empty() ? firstBlock_ : kBlock;
        blocks_.emplace_back(static_cast<T*>(::operator new(sizeof(T) * count, std::align_val_t{alignof(T)})));
      }
    }
    T* slot = &(*this)[size_];
    ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }

 private:
  static constexpr size_t kBlock = 64;
  struct Free {
    void operator()(T* block) const { ::operator delete(static_cast<void*>(block), std::align_val_t{alignof(T)}); }
  };

  size_t firstBlock_;
  size_t firstBlockBytes_ = 0;  // the first block's size when it came from memory_
  std::shared_ptr<ModelMemory> memory_;
  size_t size_ = 0;
  std::vector<std::unique_ptr<T, Free>> blocks_;
};

}  // namespace tessivane::platform::model
