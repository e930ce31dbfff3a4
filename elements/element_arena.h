#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <string_view>
#include <vector>

#include "siblings/xml_util_wrapper.h"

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
// need not reach its elements' text; and it is half the size of a string. The units are
// followed by U+0000 (not counted), so the text can go to the XML library as it is.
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
  operator std::u16string_view() const { return View(); }
  // The text for the XML writers (terminated, so passed without a copy).
  XMLText Text() const { return XMLText::Terminated(View()); }
  bool Empty() const { return size_ == 0; }
  // True when dropping the text frees nothing (it lives in an arena, or is empty).
  bool InArena() const { return !onHeap_; }

 private:
  char16_t* data_ = nullptr;
  uint32_t size_ = 0;
  bool onHeap_ = false;
};

// Values of a trivially copyable type kept like an FFArenaText: in the arena, or on the heap
// when there is none.
template <typename T>
class FFArenaArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FFArenaArray() = default;
  FFArenaArray(FFElementArena* arena, std::span<const T> values) {
    if (values.empty()) return;
    if (values.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    const size_t bytes = values.size() * sizeof(T);
    data_ = static_cast<T*>(arena ? arena->Allocate(bytes) : ::operator new(bytes));
    std::memcpy(static_cast<void*>(data_), values.data(), bytes);
    size_ = static_cast<uint32_t>(values.size());
    onHeap_ = arena == nullptr;
  }
  FFArenaArray(FFArenaArray&& other) noexcept : data_(other.data_), size_(other.size_), onHeap_(other.onHeap_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.onHeap_ = false;
  }
  FFArenaArray& operator=(FFArenaArray&& other) noexcept {
    if (this != &other) {
      if (onHeap_) ::operator delete(data_);
      data_ = other.data_;
      size_ = other.size_;
      onHeap_ = other.onHeap_;
      other.data_ = nullptr;
      other.size_ = 0;
      other.onHeap_ = false;
    }
    return *this;
  }
  ~FFArenaArray() {
    if (onHeap_) ::operator delete(data_);
  }

  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool InArena() const { return !onHeap_; }

 private:
  T* data_ = nullptr;
  uint32_t size_ = 0;
  bool onHeap_ = false;
};

}  // namespace tessivane
