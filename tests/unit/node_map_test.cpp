#include "snapshot/node_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tessivane {
namespace {

// Keys as node identities look: aligned addresses (many sharing their low bits), and 0,
// which a slot cannot hold. Every key keeps its value through growth and sizing ahead, and
// keys never added are not found.
TEST(NodeMap, KeepsEveryKeyThroughGrowthAndSizingAhead) {
  for (const bool sizedAhead : {false, true}) {
    SCOPED_TRACE(sizedAhead ? "sized ahead" : "grown");
    NodeMap<std::string> map;
    constexpr uintptr_t kCount = 5000;
    if (sizedAhead) map.reserve(kCount + 1);
    EXPECT_EQ(map.find(0), nullptr);
    EXPECT_EQ(map.find(64), nullptr);
    for (uintptr_t i = 0; i <= kCount; ++i) {
      const uintptr_t key = i * 64;  // 0 first
      auto [entry, added] = map.try_emplace(key, std::to_string(i));
      ASSERT_TRUE(added);
      EXPECT_EQ(entry->first, key);
    }
    // A second insertion keeps the first value.
    auto [again, added] = map.try_emplace(64 * 7, "other");
    EXPECT_FALSE(added);
    EXPECT_EQ(again->second, "7");
    map.reserve(4 * kCount);  // growing later keeps the entries too
    EXPECT_EQ(map.size(), kCount + 1);
    for (uintptr_t i = 0; i <= kCount; ++i) {
      const auto* entry = map.find(i * 64);
      ASSERT_NE(entry, nullptr) << i;
      EXPECT_EQ(entry->second, std::to_string(i));
    }
    for (uintptr_t key : {uintptr_t{1}, uintptr_t{65}, (kCount + 1) * 64}) EXPECT_EQ(map.find(key), nullptr);
    map[3 * 64] = "three";
    EXPECT_EQ(map.find(3 * 64)->second, "three");
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.find(0), nullptr);
    EXPECT_EQ(map.find(64), nullptr);
  }
}

}  // namespace
}  // namespace tessivane
