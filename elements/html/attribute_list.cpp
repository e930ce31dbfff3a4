/*
 * Builds an attribute list as one block: the read pairs are sorted and stripped of repeated names,
 * their text size is totalled and checked, then a single arena block holds the Entry array
 * followed by every text. Each entry's pointers point into that trailing text area.
 */
#include "elements/html/attribute_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "elements/element_arena.h"

namespace tessivane {

namespace {

// Sorts by name, keeping of each name the value read last.
void SortAttributes(FFAttributeList::Read& attributes) {
  if (attributes.size() < 2) return;
  std::stable_sort(attributes.begin(), attributes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t kept = 0;
  for (size_t i = 0; i < attributes.size(); ++i) {
    // The stable sort keeps read order within a name, so the last of each run is the last one
    // read: (a,1),(b,2),(a,3) sorts to (a,1),(a,3),(b,2) and keeps (a,3),(b,2).
    if (i + 1 < attributes.size() && attributes[i + 1].first == attributes[i].first) continue;
    if (kept != i) attributes[kept] = std::move(attributes[i]);
    ++kept;
  }
  attributes.resize(kept);
}

// Copies text and a terminating U+0000 to `out`; answers the end.
char16_t* Put(char16_t* out, std::u16string_view text) {
  // Skips memcpy for empty text, whose data pointer may be null.
  if (!text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
  out[text.size()] = 0;
  return out + text.size() + 1;
}

}  // namespace

FFAttributeList::FFAttributeList(FFElementArena* arena, Read& read) {
  SortAttributes(read);
  if (read.empty()) return;
  // Two below the uint32 maximum so that shownSize, the name plus its two brackets, still fits.
  constexpr size_t kMaxSize = std::numeric_limits<uint32_t>::max() - 2;
  size_t units = 0;
  for (const auto& [name, value] : read) {
    if (name.size() > kMaxSize || value.size() > kMaxSize) throw std::bad_alloc();
    units += name.size() + 3 + value.size() + 1;  // "[" name "]" U+0000, value U+0000
  }
  if (read.size() > std::numeric_limits<uint32_t>::max() ||
      units > (std::numeric_limits<size_t>::max() - read.size() * sizeof(Entry)) / sizeof(char16_t)) {
    throw std::bad_alloc();
  }
  entries_ = FFArenaBlock<Entry>(arena, read.size(), read.size() * sizeof(Entry) + units * sizeof(char16_t));
  // The texts begin just past the last entry, in the same block.
  auto* text = reinterpret_cast<char16_t*>(entries_.data() + entries_.size());
  for (size_t i = 0; i < read.size(); ++i) {
    const auto& [name, value] = read[i];
    Entry& entry = entries_.data()[i];
    entry.shown = text;
    entry.shownSize = static_cast<uint32_t>(name.size() + 2);
    *text++ = u'[';
    text = std::copy(name.begin(), name.end(), text);
    text = Put(text, u"]");
    entry.value = text;
    entry.valueSize = static_cast<uint32_t>(value.size());
    text = Put(text, value);
  }
}

}  // namespace tessivane
