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
// deleting a capture runs the destructors of those that need it and then releases a block
// per few hundred elements. Nothing is reused while the arena lives: an element deleted
// early (one the walk made and then left out) keeps its room until the end of the capture.
//
// The arena also lists the elements placed in it (elements/ff_element.h), in the order
// made, each with its state: deleting a capture then goes through that list in one
// sequential pass and reaches only the elements whose destructors have work to do, instead
// of following the tree through every element's links.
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

  // An element's state in the list: bits kept beside its address (elements are aligned to
  // at least 16 bytes, so the low bits of the address are free).
  enum ElementState : uintptr_t {
    kElementInert = 1,  // its destructor would free and release nothing
    kElementFreed = 2,  // deleted already
  };
  static constexpr uintptr_t kElementStateBits = 3;
  // Lists an element placed in the arena; answers its index. Throws std::bad_alloc.
  uint32_t RecordElement(void* element);
  // The element listed last: its constructor learns from it that it lives here, without
  // reading the memory before it (an element made on the stack has nothing there).
  const void* LastElement() const { return lastElement_; }
  void SetElementState(uint32_t index, ElementState state, bool on) {
    uintptr_t& entry = EntryAt(index);
    entry = on ? entry | state : entry & ~static_cast<uintptr_t>(state);
  }
  uintptr_t ElementStateAt(uint32_t index) const { return EntryAt(index) & kElementStateBits; }
  size_t ElementCount() const { return elementCount_; }
  // Calls visit(element, state) for every listed element in the order made, reading the
  // list alone (never the elements).
  template <typename Visit>
  void ForEachElement(Visit visit) const {
    for (size_t chunk = 0, left = elementCount_; left != 0; ++chunk) {
      const uintptr_t* entries = elementChunks_[chunk];
      const size_t count = left < kChunkEntries ? left : kChunkEntries;
      for (size_t i = 0; i < count; ++i) {
        visit(reinterpret_cast<void*>(entries[i] & ~kElementStateBits), entries[i] & kElementStateBits);
      }
      left -= count;
    }
  }

 private:
  struct Block {
    void* memory;
    size_t size;
  };
  // The element list in chunks, so that a growing page never copies it.
  static constexpr size_t kChunkEntries = 4096;
  uintptr_t& EntryAt(uint32_t index) const { return elementChunks_[index / kChunkEntries][index % kChunkEntries]; }

  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;  // free room of the current block
  std::byte* end_ = nullptr;
  std::vector<uintptr_t*> elementChunks_;
  uint32_t elementCount_ = 0;
  const void* lastElement_ = nullptr;
};

// Room for `size` values of T, with `bytes` in all (at least size * sizeof(T); more when the
// owner keeps texts after the values), in a capture's arena, or on the heap when there is no
// arena. Only the heap case is freed by the block: dropping a block in an arena touches
// nothing but its holder, so that deleting a capture need not reach its elements' storage.
template <typename T>
class FFArenaBlock {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FFArenaBlock() = default;
  // Throws std::bad_alloc; no room is taken for size 0.
  FFArenaBlock(FFElementArena* arena, size_t size, size_t bytes) {
    if (size == 0) return;
    if (size > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    data_ = static_cast<T*>(arena ? arena->Allocate(bytes) : ::operator new(bytes));
    size_ = static_cast<uint32_t>(size);
    onHeap_ = arena == nullptr;
  }
  // Values kept elsewhere for longer than the block (constants): nothing taken, nothing freed.
  static FFArenaBlock Borrowed(T* data, size_t size) {
    FFArenaBlock block;
    if (size == 0) return block;
    if (size > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    block.data_ = data;
    block.size_ = static_cast<uint32_t>(size);
    return block;
  }
  FFArenaBlock(FFArenaBlock&& other) noexcept : data_(other.data_), size_(other.size_), onHeap_(other.onHeap_) {
    other.Forget();
  }
  FFArenaBlock& operator=(FFArenaBlock&& other) noexcept {
    if (this != &other) {
      if (onHeap_) ::operator delete(data_);
      data_ = other.data_;
      size_ = other.size_;
      onHeap_ = other.onHeap_;
      other.Forget();
    }
    return *this;
  }
  ~FFArenaBlock() {
    if (onHeap_) ::operator delete(data_);
  }

  T* data() const { return data_; }
  size_t size() const { return size_; }
  // True when dropping the block frees nothing (it lives in an arena, is borrowed, or is empty).
  bool InArena() const { return !onHeap_; }

 private:
  void Forget() {
    data_ = nullptr;
    size_ = 0;
    onHeap_ = false;
  }

  T* data_ = nullptr;
  uint32_t size_ = 0;
  bool onHeap_ = false;
};

// An element's text kept in its capture's arena (or on the heap when the element has no
// arena); half the size of a string. The units are followed by U+0000 (not counted), so the
// text can go to the XML library as it is.
class FFArenaText {
 public:
  FFArenaText() = default;
  // Room for `size` units, to be filled through data().
  FFArenaText(FFElementArena* arena, size_t size);
  FFArenaText(FFElementArena* arena, std::u16string_view text);
  // A constant's units, followed by U+0000 as a literal's are; not to be written through
  // data().
  static FFArenaText Constant(std::u16string_view terminated) {
    FFArenaText text;
    text.units_ = FFArenaBlock<char16_t>::Borrowed(const_cast<char16_t*>(terminated.data()), terminated.size());
    return text;
  }

  char16_t* data() { return units_.data(); }
  std::u16string_view View() const { return {units_.data(), units_.size()}; }
  operator std::u16string_view() const { return View(); }
  // The text for the XML writers (terminated, so passed without a copy).
  XMLText Text() const { return XMLText::Terminated(View()); }
  bool Empty() const { return units_.size() == 0; }
  bool InArena() const { return units_.InArena(); }

 private:
  FFArenaBlock<char16_t> units_;
};

// Values of a trivially copyable type kept like an FFArenaText.
template <typename T>
class FFArenaArray {
 public:
  FFArenaArray() = default;
  FFArenaArray(FFElementArena* arena, std::span<const T> values)
      : values_(arena, values.size(), values.size() * sizeof(T)) {
    if (!values.empty()) std::memcpy(static_cast<void*>(values_.data()), values.data(), values.size() * sizeof(T));
  }

  const T* begin() const { return values_.data(); }
  const T* end() const { return values_.data() + values_.size(); }
  size_t size() const { return values_.size(); }
  bool empty() const { return values_.size() == 0; }
  bool InArena() const { return values_.InArena(); }

 private:
  FFArenaBlock<T> values_;
};

}  // namespace tessivane
