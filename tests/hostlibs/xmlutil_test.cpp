// libZorXMLUtil.so through its C interface, and its escaping on inputs that the
// null-terminated interface cannot carry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ZorXMLUtil.h"
#include "safe_text.h"

namespace {

using namespace std::string_view_literals;

std::u16string LastError() {
  char16_t buffer[500];
  EXPECT_EQ(GetLastXMLUtilError(buffer, 500), ZORXML_OK);
  return buffer;
}

// Reads a stream back as the host does: its size, then a buffer of size/2+1 code units.
std::u16string ReadBack(ZorXMLStream* stream) {
  int size = -1;
  EXPECT_EQ(CalculateStreamSize(stream, &size), ZORXML_OK);
  std::vector<char16_t> buffer(size / 2 + 1, u'#');
  int count = -1;
  EXPECT_EQ(CopyStreamToBuffer(stream, buffer.data(), (size / 2 + 1) * 2, &count), ZORXML_OK);
  EXPECT_EQ(count, size / 2);
  EXPECT_EQ(buffer[size / 2], u'\0');
  return std::u16string(buffer.data(), size / 2);
}

class XMLStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateStream(0, &stream_), ZORXML_OK);
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override { EXPECT_EQ(DeleteStream(stream_), ZORXML_OK); }

  std::u16string Content() { return ReadBack(stream_); }

  ZorXMLStream* stream_ = nullptr;
};

struct SafeTextCase {
  std::u16string_view input;
  std::u16string_view expected;
};

const SafeTextCase kSafeTextCases[] = {
    {u"", u""},
    {u"plain text 123", u"plain text 123"},
    {u"a&b", u"a&amp;b"},
    {u"<p class=\"x\" id='y'>", u"&lt;p class=&quot;x&quot; id=&apos;y&apos;&gt;"},
    {u"&amp;", u"&amp;amp;"},
    // A raw CR would reach a reader as a line feed; a character reference reaches it as CR.
    {u"tab\tlf\ncr\r\r\n", u"tab\tlf\ncr&#13;&#13;\n"},
    {u"a\0b"sv, u"a\uFFFDb"},
    {u"\x01\x08\x0B\x0C\x1F", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {u"\x7F\x85\xA0\uE000\uFFFD", u"\x7F\x85\xA0\uE000\uFFFD"},
    {u"\uFFFE|\uFFFF", u"\uFFFD|\uFFFD"},
    {u"\U0001F600", u"\U0001F600"},
    {u"\U00010000\U0010FFFF\U0001FFFE", u"\U00010000\U0010FFFF\U0001FFFE"},
    {u"x\xD83Dy", u"x\uFFFDy"},
    {u"end\xD83D", u"end\uFFFD"},
    {u"\xDE00x", u"\uFFFDx"},
    {u"\xDE00\xD83D", u"\uFFFD\uFFFD"},
    {u"\xD83D\xD83D\xDE00", u"\uFFFD\U0001F600"},
    {u"\xD83D<\xDE00", u"\uFFFD&lt;\uFFFD"},
};

TEST(SafeTextTest, MakesEveryInputSafe) {
  for (std::size_t i = 0; i < std::size(kSafeTextCases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const SafeTextCase& c = kSafeTextCases[i];
    std::u16string out = u"[";
    zorxml::AppendSafe(out, c.input);
    EXPECT_EQ(out, u"[" + std::u16string(c.expected));
    EXPECT_EQ(zorxml::SafeLength(c.input), c.expected.size());
  }
}

TEST_F(XMLStreamTest, UntrustedTextAndValuesAreMadeSafe) {
  for (std::size_t i = 0; i < std::size(kSafeTextCases); ++i) {
    const SafeTextCase& c = kSafeTextCases[i];
    if (c.input.find(u'\0') != std::u16string_view::npos) continue;
    SCOPED_TRACE(testing::Message() << "case " << i);
    const std::u16string input(c.input);

    ASSERT_EQ(ResetStream(stream_), ZORXML_OK);
    ASSERT_EQ(WriteUntrustedText(stream_, input.c_str()), ZORXML_OK);
    EXPECT_EQ(Content(), c.expected);

    ASSERT_EQ(ResetStream(stream_), ZORXML_OK);
    ASSERT_EQ(WriteValueNode(stream_, u"<V a='1'>", u"</V>", input.c_str()), ZORXML_OK);
    EXPECT_EQ(Content(), u"<V a='1'>" + std::u16string(c.expected) + u"</V>");
  }
}

TEST_F(XMLStreamTest, EachWriterAppendsItsExactText) {
  // Exactly four units, unterminated: the copy must read no further.
  const std::vector<char16_t> unterminated = {u'a', u'<', u'\0', u'b'};

  EXPECT_EQ(WriteTag(stream_, u"<PROP>"), ZORXML_OK);
  EXPECT_EQ(WriteTrustedValueNode(stream_, u"<NAME>", u"</NAME>", u"a<b"), ZORXML_OK);
  EXPECT_EQ(WriteValueNode(stream_, u"<VALUE>", u"</VALUE>", u"x&y"), ZORXML_OK);
  EXPECT_EQ(WriteUntrustedText(stream_, u"'q'"), ZORXML_OK);
  EXPECT_EQ(WriteTrustedText(stream_, u"<raw a=\"1\"/>"), ZORXML_OK);
  EXPECT_EQ(CopyTrustedBufferToStream(stream_, unterminated.data(), 4), ZORXML_OK);
  EXPECT_EQ(WriteTag(stream_, u""), ZORXML_OK);
  EXPECT_EQ(CopyTrustedBufferToStream(stream_, unterminated.data(), 0), ZORXML_OK);
  EXPECT_EQ(WriteTag(stream_, u"</PROP>"), ZORXML_OK);

  EXPECT_EQ(Content(),
            u"<PROP><NAME>a<b</NAME><VALUE>x&amp;y</VALUE>&apos;q&apos;<raw a=\"1\"/>"
            u"a<\0b</PROP>"sv);
}

// Documents far larger than the first chunk, filled again after a reset: every unit comes
// back in order, and pieces that straddle chunk boundaries are whole.
TEST_F(XMLStreamTest, LargeContentRoundTripsAcrossChunksAndResets) {
  std::u16string piece = u"<v>";
  for (int i = 0; i < 997; ++i) piece += static_cast<char16_t>(u'a' + i % 26);
  piece += u"&\r</v>";
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ResetStream(stream_), ZORXML_OK);
    std::u16string expected;
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(WriteValueNode(stream_, u"<p>", u"</p>", piece.c_str()), ZORXML_OK);
      expected += u"<p>&lt;v&gt;" + piece.substr(3, 997) + u"&amp;&#13;&lt;/v&gt;</p>";
    }
    ASSERT_EQ(Content(), expected) << "round " << round;
  }
}

TEST_F(XMLStreamTest, SizeAndCopyRoundTripNonBmpText) {
  const std::u16string text = u"a\U0001F600b\U0010FFFF";
  ASSERT_EQ(WriteUntrustedText(stream_, text.c_str()), ZORXML_OK);

  int size = -1;
  ASSERT_EQ(CalculateStreamSize(stream_, &size), ZORXML_OK);
  EXPECT_EQ(size, 12);
  std::vector<char16_t> buffer(size / 2 + 1, u'#');
  int count = -1;
  ASSERT_EQ(CopyStreamToBuffer(stream_, buffer.data(), (size / 2 + 1) * 2, &count), ZORXML_OK);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::u16string(buffer.data()), text);
}

// Reads the stream out in pieces of at most `units` code units, as a host does with a large
// document; the reads must end with a piece of 0.
std::u16string ReadInPieces(ZorXMLStream* stream, int units) {
  std::u16string text;
  std::vector<char16_t> buffer(static_cast<std::size_t>(units) + 1, u'#');
  for (;;) {
    int count = -1;
    // One byte more than the room for `units`: only whole units count.
    EXPECT_EQ(CopyStreamPieceToBuffer(stream, static_cast<int>(text.size()), buffer.data(),
                                      units * 2 + 1, &count),
              ZORXML_OK);
    EXPECT_LE(count, units);
    EXPECT_EQ(buffer[static_cast<std::size_t>(units)], u'#') << "written past the room";
    if (count <= 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

// The stream keeps ASCII in one byte and other units in two or three: every kind of code
// unit, lone surrogates included, comes back exactly, whole or in pieces of any size, across
// chunk boundaries and after a reset refills the stream with text of other widths.
TEST_F(XMLStreamTest, EveryCodeUnitRoundTripsWholeAndInPieces) {
  std::u16string all = u"\u4E2D\u00E9";
  for (char32_t c = 0; c <= 0xFFFF; c += (c < 0x900 ? 1 : 7)) all += static_cast<char16_t>(c);
  all += u"\xDC00x\xD800\U0001F600";  // lone low, lone high, then a valid pair
  std::u16string ascii;
  for (int i = 0; i < 40000; ++i) ascii += static_cast<char16_t>(u'a' + i % 26);
  for (const std::u16string* text : {&all, &ascii, &all}) {
    ASSERT_EQ(ResetStream(stream_), ZORXML_OK);
    std::u16string expected;
    // Runs of 1 to 33 units, so that units of every width straddle the chunk boundaries.
    for (int round = 0; round < 6; ++round) {
      for (std::size_t at = 0, run = 1; at < text->size(); at += run, run = run % 33 + 1) {
        const std::size_t take = std::min(run, text->size() - at);
        ASSERT_EQ(CopyTrustedBufferToStream(stream_, text->data() + at, static_cast<int>(take)),
                  ZORXML_OK);
      }
      expected += *text;
    }
    ASSERT_EQ(Content(), expected);
    // The last round's reads stopped at unit 3 of a text of other widths.
    char16_t piece[5] = {};
    int count = -1;
    ASSERT_EQ(CopyStreamPieceToBuffer(stream_, 3, piece, 8, &count), ZORXML_OK);
    EXPECT_EQ(std::u16string_view(piece, 4), std::u16string_view(expected).substr(3, 4));
    for (int units : {1, 7, 4096, 1 << 20}) {
      SCOPED_TRACE(units);
      EXPECT_EQ(ReadInPieces(stream_, units), expected);
    }
    // Pieces out of order still read the right units.
    const std::size_t from = expected.size() - 3;
    ASSERT_EQ(CopyStreamPieceToBuffer(stream_, static_cast<int>(from), piece, 10, &count), ZORXML_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::u16string_view(piece, 3), std::u16string_view(expected).substr(from));
    ASSERT_EQ(CopyStreamPieceToBuffer(stream_, 1, piece, 4, &count), ZORXML_OK);
    EXPECT_EQ(std::u16string_view(piece, 2), std::u16string_view(expected).substr(1, 2));
    // The next round starts with a reset and reads from unit 3 first.
    ASSERT_EQ(CopyStreamPieceToBuffer(stream_, 2, piece, 2, &count), ZORXML_OK);
  }
}

// A document larger than the caches: past the first 2 MB the stream's chunks are aligned,
// separately allocated and written with the output's lines asked for ahead. What goes in
// comes back exactly, across those chunks, and again after a reset reuses them.
TEST_F(XMLStreamTest, LargeDocumentsRoundTripThroughTheLargestChunks) {
  std::u16string block;
  for (int i = 0; i < 16384; ++i) block += static_cast<char16_t>(i % 97 == 0 ? u'\u00E9' : u'a' + i % 26);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(ResetStream(stream_), ZORXML_OK);
    std::u16string expected;
    for (int round = 0; round < 400; ++round) {  // 6.5 M units, about 6.6 MB kept
      block[static_cast<std::size_t>(round) % block.size()] = static_cast<char16_t>(u'A' + (round + pass) % 26);
      ASSERT_EQ(CopyTrustedBufferToStream(stream_, block.data(), static_cast<int>(block.size())), ZORXML_OK);
      expected += block;
    }
    ASSERT_EQ(Content(), expected) << "pass " << pass;
  }
}

// Long appends are converted in blocks of 64, 16 and 8 ASCII units: a unit of another width
// at any place of a block, or none, and texts ending exactly at or just past a block, all
// come back exactly, with nothing lost or added between one append and the next.
TEST_F(XMLStreamTest, LongAppendsWithOtherUnitsAnywhereRoundTrip) {
  std::u16string expected;
  for (const char16_t other : {u'\0', u'\u00E9', u'\u4E2D', u'\xD800'}) {
    for (std::size_t length : {7, 8, 15, 16, 63, 64, 65, 128, 130, 200}) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + i % 26);
        if (at < length && other != u'\0') text[at] = other;
        ASSERT_EQ(CopyTrustedBufferToStream(stream_, text.data(), static_cast<int>(text.size())),
                  ZORXML_OK);
        ASSERT_EQ(WriteTag(stream_, u"|"), ZORXML_OK);
        expected += text + u"|";
      }
    }
  }
  EXPECT_EQ(Content(), expected);
}

TEST_F(XMLStreamTest, CopyNeedsRoomForTheTerminator) {
  ASSERT_EQ(WriteTrustedText(stream_, u"abc"), ZORXML_OK);
  char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
  int count = -1;
  for (int sizeInBytes : {0, 6, 7}) {
    SCOPED_TRACE(sizeInBytes);
    EXPECT_EQ(CopyStreamToBuffer(stream_, buffer, sizeInBytes, &count),
              ZORXML_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(std::u16string_view(buffer, 4), u"####");
    EXPECT_EQ(count, -1);
  }
  EXPECT_EQ(LastError(),
            u"CopyStreamToBuffer: the buffer holds 7 bytes but the content and its "
            u"terminator need 8");

  ASSERT_EQ(CopyStreamToBuffer(stream_, buffer, 8, &count), ZORXML_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::u16string_view(buffer, 4), u"abc\0"sv);
}

TEST_F(XMLStreamTest, EmptyAndResetStreamsCopyOnlyTheTerminator) {
  EXPECT_EQ(Content(), u"");
  ASSERT_EQ(WriteTrustedText(stream_, u"old"), ZORXML_OK);
  ASSERT_EQ(ResetStream(stream_), ZORXML_OK);

  char16_t terminatorOnly[1] = {u'#'};
  int count = -1;
  ASSERT_EQ(CopyStreamToBuffer(stream_, terminatorOnly, 2, &count), ZORXML_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(terminatorOnly[0], u'\0');

  ASSERT_EQ(WriteTrustedText(stream_, u"new"), ZORXML_OK);
  EXPECT_EQ(Content(), u"new");
}

TEST_F(XMLStreamTest, BadArgumentsFailWithTheirTextAndLeaveTheStreamAlone) {
  ASSERT_EQ(WriteTrustedText(stream_, u"keep"), ZORXML_OK);
  ZorXMLStream* const s = stream_;
  char16_t buffer[8] = {};
  int number = 0;
  ZorXMLStream* created = nullptr;

  struct ErrorCase {
    std::function<int()> call;
    int code;
    std::u16string_view text;
  };
  // Neighbouring rows differ in text, so each row proves its own call set it.
  const ErrorCase cases[] = {
      {[&] { return WriteTag(nullptr, u"x"); }, ZORXML_ERROR_NULL_STREAM,
       u"WriteTag: the stream handle is null"},
      {[&] { return WriteTag(s, nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"WriteTag: the argument tag is null"},
      {[&] { return WriteValueNode(nullptr, u"<a>", u"</a>", u"v"); }, ZORXML_ERROR_NULL_STREAM,
       u"WriteValueNode: the stream handle is null"},
      {[&] { return WriteValueNode(s, nullptr, u"</a>", u"v"); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"WriteValueNode: the argument begin is null"},
      {[&] { return WriteValueNode(s, u"<a>", nullptr, u"v"); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"WriteValueNode: the argument end is null"},
      {[&] { return WriteValueNode(s, u"<a>", u"</a>", nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"WriteValueNode: the argument value is null"},
      {[&] { return WriteTrustedValueNode(nullptr, u"<a>", u"</a>", u"v"); },
       ZORXML_ERROR_NULL_STREAM, u"WriteTrustedValueNode: the stream handle is null"},
      {[&] { return WriteTrustedValueNode(s, u"<a>", u"</a>", nullptr); },
       ZORXML_ERROR_NULL_ARGUMENT, u"WriteTrustedValueNode: the argument value is null"},
      {[&] { return WriteUntrustedText(nullptr, u"t"); }, ZORXML_ERROR_NULL_STREAM,
       u"WriteUntrustedText: the stream handle is null"},
      {[&] { return WriteUntrustedText(s, nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"WriteUntrustedText: the argument text is null"},
      {[&] { return WriteTrustedText(nullptr, u"t"); }, ZORXML_ERROR_NULL_STREAM,
       u"WriteTrustedText: the stream handle is null"},
      {[&] { return WriteTrustedText(s, nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"WriteTrustedText: the argument text is null"},
      {[&] { return CopyTrustedBufferToStream(nullptr, buffer, 1); }, ZORXML_ERROR_NULL_STREAM,
       u"CopyTrustedBufferToStream: the stream handle is null"},
      {[&] { return CopyTrustedBufferToStream(s, nullptr, 0); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"CopyTrustedBufferToStream: the argument buffer is null"},
      {[&] { return CopyTrustedBufferToStream(s, buffer, -1); }, ZORXML_ERROR_BAD_SIZE,
       u"CopyTrustedBufferToStream: the argument length is negative"},
      // The stream holds 4 units; this length would take it one unit past 2^31 - 1 bytes.
      // It is refused before the buffer is read, so the small buffer is enough.
      {[&] { return CopyTrustedBufferToStream(s, buffer, (INT32_MAX / 2) - 4 + 1); },
       ZORXML_ERROR_TOO_LARGE,
       u"CopyTrustedBufferToStream: the stream content would exceed 2147483647 bytes"},
      {[&] { return CalculateStreamSize(nullptr, &number); }, ZORXML_ERROR_NULL_STREAM,
       u"CalculateStreamSize: the stream handle is null"},
      {[&] { return CalculateStreamSize(s, nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"CalculateStreamSize: the argument size is null"},
      {[&] { return CopyStreamToBuffer(nullptr, buffer, 16, &number); }, ZORXML_ERROR_NULL_STREAM,
       u"CopyStreamToBuffer: the stream handle is null"},
      {[&] { return CopyStreamToBuffer(s, nullptr, 16, &number); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"CopyStreamToBuffer: the argument buffer is null"},
      {[&] { return CopyStreamToBuffer(s, buffer, -2, &number); }, ZORXML_ERROR_BAD_SIZE,
       u"CopyStreamToBuffer: the argument sizeInBytes is negative"},
      {[&] { return CopyStreamToBuffer(s, buffer, 16, nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"CopyStreamToBuffer: the argument count is null"},
      {[&] { return CopyStreamPieceToBuffer(nullptr, 0, buffer, 16, &number); },
       ZORXML_ERROR_NULL_STREAM, u"CopyStreamPieceToBuffer: the stream handle is null"},
      {[&] { return CopyStreamPieceToBuffer(s, -1, buffer, 16, &number); }, ZORXML_ERROR_BAD_SIZE,
       u"CopyStreamPieceToBuffer: the argument start is negative"},
      {[&] { return CopyStreamPieceToBuffer(s, 5, buffer, 16, &number); }, ZORXML_ERROR_BAD_SIZE,
       u"CopyStreamPieceToBuffer: the argument start is 5 but the content holds 4 code units"},
      {[&] { return CopyStreamPieceToBuffer(s, 0, nullptr, 16, &number); },
       ZORXML_ERROR_NULL_ARGUMENT, u"CopyStreamPieceToBuffer: the argument buffer is null"},
      {[&] { return CopyStreamPieceToBuffer(s, 0, buffer, -2, &number); }, ZORXML_ERROR_BAD_SIZE,
       u"CopyStreamPieceToBuffer: the argument sizeInBytes is negative"},
      {[&] { return CopyStreamPieceToBuffer(s, 0, buffer, 16, nullptr); },
       ZORXML_ERROR_NULL_ARGUMENT, u"CopyStreamPieceToBuffer: the argument count is null"},
      {[&] { return GetLastXMLUtilError(buffer, 0); }, ZORXML_ERROR_BAD_SIZE,
       u"GetLastXMLUtilError: the argument size is less than 1"},
      {[&] { return CreateStream(0, nullptr); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"CreateStream: the argument stream is null"},
      {[&] { return GetLastXMLUtilError(buffer, -1); }, ZORXML_ERROR_BAD_SIZE,
       u"GetLastXMLUtilError: the argument size is less than 1"},
      {[&] { return CreateStream(1, &created); }, ZORXML_ERROR_BAD_FLAGS,
       u"CreateStream: flags must be 0"},
      {[&] { return GetLastXMLUtilError(nullptr, 8); }, ZORXML_ERROR_NULL_ARGUMENT,
       u"GetLastXMLUtilError: the argument buffer is null"},
      {[&] { return ResetStream(nullptr); }, ZORXML_ERROR_NULL_STREAM,
       u"ResetStream: the stream handle is null"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    EXPECT_EQ(cases[i].call(), cases[i].code);
    EXPECT_EQ(LastError(), cases[i].text);
    EXPECT_EQ(Content(), u"keep");
  }
  EXPECT_EQ(created, nullptr);
}

TEST_F(XMLStreamTest, FailedCreateClearsTheHandleAndNullDeleteIsAccepted) {
  ZorXMLStream* created = stream_;
  EXPECT_EQ(CreateStream(-1, &created), ZORXML_ERROR_BAD_FLAGS);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(DeleteStream(nullptr), ZORXML_OK);
}

TEST_F(XMLStreamTest, LastErrorSurvivesSuccessAndIsTruncatedToTheBuffer) {
  ASSERT_EQ(WriteTag(nullptr, u"x"), ZORXML_ERROR_NULL_STREAM);
  ASSERT_EQ(WriteTag(stream_, u"ok"), ZORXML_OK);
  EXPECT_EQ(LastError(), u"WriteTag: the stream handle is null");

  char16_t small[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  ASSERT_EQ(GetLastXMLUtilError(small, 6), ZORXML_OK);
  EXPECT_EQ(std::u16string_view(small, 6), u"Write\0"sv);

  char16_t one[1] = {u'#'};
  ASSERT_EQ(GetLastXMLUtilError(one, 1), ZORXML_OK);
  EXPECT_EQ(one[0], u'\0');
}

TEST(LastErrorTest, IsKeptPerThread) {
  ASSERT_EQ(WriteTag(nullptr, u"x"), ZORXML_ERROR_NULL_STREAM);
  std::u16string otherBefore;
  std::u16string otherAfter;
  std::thread([&] {
    otherBefore = LastError();
    ResetStream(nullptr);
    otherAfter = LastError();
  }).join();
  EXPECT_EQ(otherBefore, u"");
  EXPECT_EQ(otherAfter, u"ResetStream: the stream handle is null");
  EXPECT_EQ(LastError(), u"WriteTag: the stream handle is null");
}

}  // namespace
