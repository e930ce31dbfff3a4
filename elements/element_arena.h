#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessivane {

// Memory for the elements of one capture: handed out from large blocks in order and given
// back all at once when the capture is deleted. The elements of a page then lie side by
// side in the order the walk made them, none costs an allocator call of its own, and
// deleting a capture runs their destructors and then releases a block per few hundred
// elements. Nothing is reused while the arena lives: an element deleted early (one the
// walk made and then left out) keeps its room until the end of the capture.
class FFElementArena {
 public:
  // Room in a block; larger requests get a block of their own.
  static constexpr size_t kBlockSize = 64 * 1024;

  FFElementArena() = default;
  ~FFElementArena();
  FFElementArena(const FFElementArena&) = delete;
  FFElementArena& operator=(const FFElementArena&) = delete;

  // size bytes, aligned for any object; throws std::bad_alloc.
  void* Allocate(size_t size);
  size_t BlockCount() const { return blocks_.size(); }

  // Under AddressSanitizer, room given back early reads as freed until the arena goes.
  static void MarkFreed(void* room, size_t size);

 private:
  struct Block {
    void* memory;
    size_t size;
  };
  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;  // free room of the current block
  std::byte* end_ = nullptr;
};

// An element's text kept in its capture's arena, or on the heap when the element has no
// arena. Dropping an arena text touches nothing but the holder, so that deleting a capture
// need not reach its elements' text; and it is half the size of a string.
class FFArenaText {
 public:
  FFArenaText() = default;
  // Room for `size` units, to be filled through data().
  FFArenaText(FFElementArena* arena, size_t size);
  FFArenaText(FFElementArena* arena, std::u16string_view text);
  FFArenaText(FFArenaText&& other) noexcept
      : data_(other.data_), size_(other.size_), onHeap_(other.onHeap_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.onHeap_ = false;
  }
  FFArenaText& operator=(FFArenaText&& other) noexcept;
  ~FFArenaText();

  char16_t* data() { return data_; }
  std::u16string_view View() const { return {data_, size_}; }
  bool Empty() const { return size_ == 0; }

 private:
  char16_t* data_ = nullptr;
  uint32_t size_ = 0;
  bool onHeap_ = false;
};

}  // namespace tessivane
