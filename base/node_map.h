#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessivane {

// A map keyed by node identity, kept in one flat array with open addressing (linear
// probing, at most half full): no allocation per entry and lookups that touch one or two
// cache lines, where a node-based hash map allocates and chases a pointer per entry.
// Entries are never removed one by one. Pointers to entries stay valid until the next
// insertion of a new key. A slot is its entry alone (key 0 marks it empty), so that a
// large map costs as few cache lines as its entries need; `reserve` sizes it once for a
// document, so that a walk never copies it while growing.
template <typename Value>
class NodeMap {
 public:
  struct Entry {
    uintptr_t first = 0;
    Value second{};
  };

  Entry* find(uintptr_t key) {
    if (key == 0) return hasZero_ ? &zero_ : nullptr;
    if (slots_.empty()) return nullptr;
    for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
      Entry& slot = slots_[at];
      if (slot.first == 0) return nullptr;
      if (slot.first == key) return &slot;
    }
  }
  const Entry* find(uintptr_t key) const { return const_cast<NodeMap*>(this)->find(key); }

  // The entry of key, made with Value(args...) when there was none; second tells which.
  template <typename... Args>
  std::pair<Entry*, bool> try_emplace(uintptr_t key, Args&&... args) {
    if (key == 0) {
      if (hasZero_) return {&zero_, false};
      hasZero_ = true;
      zero_ = Entry{0, Value(std::forward<Args>(args)...)};
      return {&zero_, true};
    }
    if (2 * (size_ + 1) > slots_.size()) Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
      Entry& slot = slots_[at];
      if (slot.first == key) return {&slot, false};
      if (slot.first == 0) {
        slot.first = key;
        slot.second = Value(std::forward<Args>(args)...);
        ++size_;
        return {&slot, true};
      }
    }
  }
  Value& operator[](uintptr_t key) { return try_emplace(key).first->second; }

  // Room for `count` keys without growing.
  void reserve(size_t count) {
    size_t wanted = 64;
    while (wanted < 2 * count) wanted *= 2;
    if (wanted > slots_.size()) Rehash(wanted);
  }
  size_t size() const { return size_ + (hasZero_ ? 1 : 0); }
  // Empties the map and gives its storage back.
  void clear() {
    std::vector<Entry>().swap(slots_);
    size_ = 0;
    hasZero_ = false;
    zero_ = Entry{};
  }

 private:

  // Identities are often addresses: mixing spreads their aligned low bits. Runs of eight
  // (2^kRunBits) consecutive identities (siblings and document neighbours, where a browser
  // numbers its nodes) share a home block of adjacent slots, so that a walk's lookups of
  // nearby nodes touch the same cache lines instead of one random line each.
  static constexpr unsigned kRunBits = 3;
  size_t Home(uintptr_t key) const {
    uint64_t mixed = static_cast<uint64_t>(key) >> kRunBits;
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdULL;
    mixed ^= mixed >> 33;
    const uint64_t run = static_cast<uint64_t>(key) & ((uint64_t{1} << kRunBits) - 1);
    return static_cast<size_t>((mixed << kRunBits) | run) & (slots_.size() - 1);
  }

  void Rehash(size_t capacity) {
    std::vector<Entry> old(capacity);
    old.swap(slots_);
    for (Entry& slot : old) {
      if (slot.first == 0) continue;
      for (size_t at = Home(slot.first);; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at].first == 0) {
          slots_[at] = std::move(slot);
          break;
        }
      }
    }
  }

  std::vector<Entry> slots_;  // a power of two in size, or empty
  size_t size_ = 0;           // used slots
  bool hasZero_ = false;     // key 0 lives apart, as 0 marks nothing in a slot
  Entry zero_;
};

}  // namespace tessivane
