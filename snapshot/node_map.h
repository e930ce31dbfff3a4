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
// insertion of a new key.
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
      Slot& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.entry.first == key) return &slot.entry;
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
      Slot& slot = slots_[at];
      if (slot.used && slot.entry.first == key) return {&slot.entry, false};
      if (!slot.used) {
        slot.used = true;
        slot.entry = Entry{key, Value(std::forward<Args>(args)...)};
        ++size_;
        return {&slot.entry, true};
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
    std::vector<Slot>().swap(slots_);
    size_ = 0;
    hasZero_ = false;
    zero_ = Entry{};
  }

 private:
  struct Slot {
    bool used = false;
    Entry entry;
  };

  // Identities are often addresses: mixing spreads their aligned low bits.
  size_t Home(uintptr_t key) const {
    uint64_t mixed = static_cast<uint64_t>(key);
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdULL;
    mixed ^= mixed >> 33;
    return static_cast<size_t>(mixed) & (slots_.size() - 1);
  }

  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (Slot& slot : old) {
      if (!slot.used) continue;
      for (size_t at = Home(slot.entry.first);; at = (at + 1) & (slots_.size() - 1)) {
        if (!slots_[at].used) {
          slots_[at].used = true;
          slots_[at].entry = std::move(slot.entry);
          break;
        }
      }
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, or empty
  size_t size_ = 0;          // used slots
  bool hasZero_ = false;     // key 0 lives apart, as 0 marks nothing in a slot
  Entry zero_;
};

}  // namespace tessivane
