#include "base/node_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tessivane {
namespace {

// Keys as node identities look: aligned addresses (many sharing their low bits), numbers
// counted up from a browser's base (as the model numbers its nodes), and 0, which a slot
// cannot hold. Every key keeps its value through growth and sizing ahead, and keys never
// added are not found.
TEST(NodeMap, KeepsEveryKeyThroughGrowthAndSizingAhead) {
  struct Shape {
    const char* name;
    uintptr_t step;
    uintptr_t base;
  };
  for (const Shape shape : {Shape{"addresses", 64, 0}, Shape{"numbers", 1, 0},
                            Shape{"numbers of a later browser", 1, uintptr_t{3'000'000'000'000}}}) {
    for (const bool sizedAhead : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (sizedAhead ? ", sized ahead" : ", grown"));
      auto key = [&](uintptr_t i) { return i == 0 ? 0 : shape.base + i * shape.step; };
      NodeMap<std::string> map;
      constexpr uintptr_t kCount = 5000;
      if (sizedAhead) map.reserve(kCount + 1);
      EXPECT_EQ(map.find(0), nullptr);
      EXPECT_EQ(map.find(key(1)), nullptr);
      for (uintptr_t i = 0; i <= kCount; ++i) {
        auto [entry, added] = map.try_emplace(key(i), std::to_string(i));  // 0 first
        ASSERT_TRUE(added);
        EXPECT_EQ(entry->first, key(i));
      }
      // A second insertion keeps the first value.
      auto [again, added] = map.try_emplace(key(7), "other");
      EXPECT_FALSE(added);
      EXPECT_EQ(again->second, "7");
      map.reserve(4 * kCount);  // growing later keeps the entries too
      EXPECT_EQ(map.size(), kCount + 1);
      for (uintptr_t i = 0; i <= kCount; ++i) {
        const auto* entry = map.find(key(i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->second, std::to_string(i));
      }
      for (uintptr_t absent : {key(kCount + 1), key(kCount + 2), key(kCount) + shape.step / 2 + 7}) {
        EXPECT_EQ(map.find(absent), nullptr) << absent;
      }
      map[key(3)] = "three";
      EXPECT_EQ(map.find(key(3))->second, "three");
      map.clear();
      EXPECT_EQ(map.size(), 0u);
      EXPECT_EQ(map.find(0), nullptr);
      EXPECT_EQ(map.find(key(1)), nullptr);
    }
  }
}

// Nodes numbered next to each other (siblings, neighbours in the document) sit in adjacent
// slots, so that a walk looking them up touches one or two cache lines, not one line each.
TEST(NodeMap, NeighbouringNumbersShareTheirCacheLines) {
  NodeMap<int> map;
  map.reserve(100000);
  const uintptr_t first = uintptr_t{1'000'000'000'000} + 8 * 4321;  // the start of a run of 8
  for (uintptr_t i = 0; i < 8; ++i) map[first + i] = static_cast<int>(i);
  const auto* start = map.find(first);
  ASSERT_NE(start, nullptr);
  for (uintptr_t i = 1; i < 8; ++i) EXPECT_EQ(map.find(first + i), start + i) << i;
}

}  // namespace
}  // namespace tessivane
