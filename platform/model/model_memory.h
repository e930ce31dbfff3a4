#pragma once

// The large blocks a model's documents keep their nodes in, handed from one model to the
// next. A host that loads a new model for every capture (the live backend) would otherwise
// free a document's node array of several hundred KB each time and have the allocator map
// fresh pages for the next one: glibc hands such blocks back to the system, so every
// capture paid a page fault per 4 KB of nodes. A model made with a ModelMemory takes its
// blocks from it and gives them back when it goes.
//
// What is kept is bounded by the last model: a model, once made, frees the kept blocks it
// did not take. Share one ModelMemory between models (std::shared_ptr), never between
// threads.

#include <cstddef>
#include <vector>

namespace tessivane::platform::model {

class ModelMemory {
 public:
  ModelMemory() = default;
  ~ModelMemory();
  ModelMemory(const ModelMemory&) = delete;
  ModelMemory& operator=(const ModelMemory&) = delete;

  // A block of at least `bytes`, aligned to `alignment`: the smallest kept one that fits
  // and is at most twice as large, or a new one; `bytes` becomes the block's size. Throws std::bad_alloc.
  void* Take(size_t& bytes, size_t alignment);
  // Keeps a block that Take handed out, with the size Take answered, for the next Take.
  void Give(void* block, size_t bytes, size_t alignment) noexcept;
  // Frees the kept blocks (a model calls it once made: what it did not take, the next
  // model will not need either).
  void FreeKept() noexcept;

  size_t KeptBlocks() const { return kept_.size(); }

 private:
  struct Block {
    void* memory;
    size_t bytes;
    size_t alignment;
  };
  std::vector<Block> kept_;
};

}  // namespace tessivane::platform::model
