// The XML library's chunked text past the size where its chunks are written through a
// staging buffer with streaming stores: reads right after appends, marks restored across
// the buffer and across chunks, and a cleared text filled again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml_stream.h"

namespace {

using zorxml::ChunkedText;

constexpr std::size_t kThreshold = ChunkedText::kStreamAfterUnits;

std::u16string ReadAll(const ChunkedText& text) {
  std::u16string out(text.size(), u'#');
  text.CopyTo(out.data());
  return out;
}

std::u16string ReadRange(ChunkedText& text, std::size_t start, std::size_t count) {
  std::u16string out(count, u'#');
  text.CopyRange(start, count, out.data());
  return out;
}

// Text of `count` units mixing one-, two- and three-byte units of the compact form, so that
// lines, the stage and chunks end in the middle of a unit.
std::u16string Mixed(std::size_t count, std::size_t seed) {
  static constexpr char16_t kUnits[] = u"<Property name=\"a\">x</Property>\u00e9\u4e2d\r\n\uffff";
  constexpr std::size_t kCount = sizeof(kUnits) / sizeof(char16_t) - 1;
  std::u16string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(kUnits[(i * 7 + seed + i / 13) % kCount]);
  return out;
}

// Fills `text` and `expected` alike with pieces of a few dozen units up to `units`.
void FillTo(ChunkedText& text, std::u16string& expected, std::size_t units) {
  std::size_t seed = expected.size();
  while (expected.size() < units) {
    const std::u16string piece = Mixed(std::min<std::size_t>(17 + seed % 90, units - expected.size()), seed);
    ASSERT_TRUE(text.Append(piece));
    expected += piece;
    ++seed;
  }
}

TEST(ChunkedText, ReadsBackAcrossTheStreamingThresholdAndRightAfterAppends) {
  ChunkedText text;
  std::u16string expected;
  FillTo(text, expected, kThreshold - 1000);
  // One append that crosses the threshold, and a chunk, in the middle.
  const std::u16string across = Mixed(3 << 20, 5);
  ASSERT_TRUE(text.Append(across));
  expected += across;
  ASSERT_GT(expected.size(), kThreshold + (2 << 20));
  // Small appends, each read back at once (its units are still in the stage).
  for (std::size_t i = 0; i < 3000; ++i) {
    const std::u16string piece = Mixed(1 + i % 50, i);
    ASSERT_TRUE(text.Append(piece));
    expected += piece;
    if (i % 7 == 0) {
      const std::size_t count = std::min<std::size_t>(expected.size(), 200);
      ASSERT_EQ(ReadRange(text, expected.size() - count, count), expected.substr(expected.size() - count))
          << "after append " << i;
    }
  }
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(ReadAll(text) == expected);
  // Consecutive ranges of odd sizes, as a host reads a document in pieces.
  std::u16string pieces;
  for (std::size_t start = 0; start < expected.size(); start += 65537) {
    pieces += ReadRange(text, start, std::min<std::size_t>(65537, expected.size() - start));
  }
  EXPECT_TRUE(pieces == expected);
}

TEST(ChunkedText, RestoresMarksWhateverWasStreamedSince) {
  // Units appended after the mark: within the stage, past several stage flushes, past a chunk.
  const std::size_t afterMark[] = {10, 3 * ChunkedText::kStageBytes, 5 << 20};
  for (const std::size_t units : afterMark) {
    SCOPED_TRACE(units);
    ChunkedText text;
    std::u16string expected;
    // Past the first chunk that begins after the threshold.
    FillTo(text, expected, kThreshold + (3 << 20) + 12345);
    const ChunkedText::Mark mark = text.GetMark();
    ASSERT_TRUE(text.Append(Mixed(units, 3)));
    text.Restore(mark);
    ASSERT_EQ(text.size(), expected.size());
    const std::u16string after = Mixed(2 * ChunkedText::kStageBytes + 11, 9);
    ASSERT_TRUE(text.Append(after));
    expected += after;
    EXPECT_TRUE(ReadAll(text) == expected);
    EXPECT_EQ(ReadRange(text, kThreshold + (3 << 20), 1000), expected.substr(kThreshold + (3 << 20), 1000));
  }
}

TEST(ChunkedText, AClearedTextStartsAgainWithItsKeptChunks) {
  ChunkedText text;
  std::u16string expected;
  FillTo(text, expected, kThreshold + (3 << 20));
  // Cleared while streaming: nothing of the stage may come back.
  text.Clear();
  ASSERT_TRUE(text.Append(u"<small/>"));
  EXPECT_EQ(ReadAll(text), u"<small/>");
  // Filled again past the threshold.
  expected = u"<small/>";
  FillTo(text, expected, kThreshold + (3 << 20));
  EXPECT_TRUE(ReadAll(text) == expected);
}

}  // namespace
