// Large blocks: aligned as asked, whole, huge-page advised when mapped, and given back.

#include "platform/memory/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tessivane::platform {
namespace {

// One address range of the process's memory map, together with its VmFlags line.
struct Mapping {
  std::uintptr_t start, end;
  std::string flags;
};

// The mapping of /proc/self/smaps that holds `address`, if any.
std::optional<Mapping> MappingOf(const void* address) {
  // Remembers the first range header that contains the address, then takes the next VmFlags line,
  // which belongs to the same entry. Without a VmFlags line the range is returned with empty
  // flags, and with no matching range nothing is returned.
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::optional<Mapping> found;
  while (std::getline(smaps, line)) {
    if (found && line.rfind("VmFlags:", 0) == 0) {
      found->flags = line;
      return found;
    }
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream fields(line);
    // Only range headers parse as hex start, dash and hex end. Lines such as "Size:" fail the hex
    // read or the dash check.
    if (!found && (fields >> std::hex >> start >> dash >> end) && dash == '-' && start <= at && at < end) {
      found = Mapping{start, end, {}};
    }
  }
  return found;
}

// This checks only that the setting file exists, not which mode it selects.
bool HugePagesConfigured() { return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good(); }

TEST(LargeBlocks, BlocksAreAlignedWholeAndWritable) {
  struct Case {
    std::size_t size, alignment;
  };
  // The sizes fall just under, at and over kHugePageSize, which checks both paths.
  const Case cases[] = {
      {1, 16},
      {64 * 1024, 16},
      {384 * 100, 64},
      {kHugePageSize - 1, 64},
      {kHugePageSize, 16},
      {3 * kHugePageSize + 1, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto* block = static_cast<std::uint8_t*>(AllocateLargeBlock(c.size, c.alignment));
    ASSERT_NE(block, nullptr);
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    EXPECT_EQ(address % c.alignment, 0u);
    // Huge-page alignment is expected only for mapped builds and only for blocks of at least one
    // huge page.
    const bool mapped = kLargeBlocksMapped && c.size >= kHugePageSize;
    if (mapped) {
      EXPECT_EQ(address % kHugePageSize, 0u);
    }
    // Writing every byte checks that the whole requested size is usable.
    std::memset(block, 0xA5, c.size);
    EXPECT_EQ(block[0], 0xA5);
    EXPECT_EQ(block[c.size - 1], 0xA5);
    // Freeing takes the same size and alignment that were used to allocate.
    FreeLargeBlock(block, c.size, c.alignment);
  }
}

TEST(LargeBlocks, MappedBlocksAreAdvisedAndUnmappedWhenFreed) {
  if (!kLargeBlocksMapped) GTEST_SKIP() << "blocks come from the heap in this build";
  // This is two huge pages plus 4096 bytes, so the mapping is expected to be rounded up to at
  // least three whole huge pages.
  const std::size_t size = 2 * kHugePageSize + 4096;
  void* block = AllocateLargeBlock(size, 64);
  const std::optional<Mapping> mapping = MappingOf(block);
  ASSERT_TRUE(mapping.has_value());
  // The block's own mapping: trimmed to start at the block, covering whole huge pages.
  EXPECT_EQ(mapping->start, reinterpret_cast<std::uintptr_t>(block));
  EXPECT_GE(mapping->end - mapping->start, 3 * kHugePageSize);
  if (HugePagesConfigured()) {
    // In VmFlags, "hg" marks a range advised for huge pages.
    EXPECT_NE(mapping->flags.find(" hg"), std::string::npos) << mapping->flags;
  }
  FreeLargeBlock(block, size, 64);
  // Once the block is freed, no mapping holds its address.
  EXPECT_FALSE(MappingOf(block).has_value());
}

}  // namespace
}  // namespace tessivane::platform
