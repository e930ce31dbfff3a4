#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/element_arena.h"

namespace tessivane {

// An element's attributes as name and value, sorted by name in code-unit order, each name
// once (the last value read for it). The entries and their texts are one block: in the
// capture's arena for an element of a capture, so that dropping the list touches nothing,
// else on the heap. A name is kept as it is written, "[name]", and every text is followed by
// U+0000 (not counted), so that writing passes them on without building or copying them.
class FFAttributeList {
 public:
  struct Entry {
    const char16_t* shown;  // "[name]"
    const char16_t* value;
    uint32_t shownSize;
    uint32_t valueSize;
    std::u16string_view Name() const { return {shown + 1, shownSize - 2}; }
    std::u16string_view Shown() const { return {shown, shownSize}; }
    std::u16string_view Value() const { return {value, valueSize}; }
  };
  // Iterating yields (name, value) pairs of views.
  class iterator {
   public:
    explicit iterator(const Entry* at) : at_(at) {}
    std::pair<std::u16string_view, std::u16string_view> operator*() const {
      return {at_->Name(), at_->Value()};
    }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const Entry* at_;
  };

  // Attributes as read, in any order and with repeated names.
  using Read = std::vector<std::pair<std::u16string, std::u16string>>;

  FFAttributeList() = default;
  // The attributes of `read` (which this sorts and empties of repeats), in the arena when
  // one is given; throws std::bad_alloc.
  FFAttributeList(FFElementArena* arena, Read& read);

  iterator begin() const { return iterator(entries_.data()); }
  iterator end() const { return iterator(entries_.data() + entries_.size()); }
  std::span<const Entry> Entries() const { return {entries_.data(), entries_.size()}; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.size() == 0; }
  // True when dropping the list frees nothing (it lives in an arena, or is empty).
  bool InArena() const { return entries_.InArena(); }

 private:
  FFArenaBlock<Entry> entries_;  // the entries, then their texts
};

}  // namespace tessivane
