/*
 * Checks the text helpers the writers rely on: booleans and integers as UTF-16 text, doubles with
 * exponents of at least three digits, whitespace collapsing, replacing every match, and conversion
 * between UTF-16 and UTF-8.
 */
#include "output/text_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace tessivane {
namespace {

TEST(TextFormat, NumbersAndBooleans) {
  EXPECT_EQ(FormatBool(0), u"FALSE");
  // Any nonzero value counts as TRUE.
  EXPECT_EQ(FormatBool(-7), u"TRUE");
  EXPECT_EQ(FormatInt(-12), u"-12");
  EXPECT_EQ(FormatInt(0), u"0");
  EXPECT_EQ(FormatInt(INT32_MIN), u"-2147483648");
  EXPECT_EQ(FormatUnsigned(4294967295u), u"4294967295");
  EXPECT_EQ(FormatInt64(int64_t{-1} << 40), u"-1099511627776");
  // A negative 32-bit value widened to 64 bits keeps its sign.
  EXPECT_EQ(FormatInt64(static_cast<int32_t>(-5)), u"-5");
}

// Six significant digits are kept, so 1234567 becomes 1.23457e+006. Exponent form starts at 1e-5
// and 1e6, and an exponent already three digits long, as 100 or -300, is left as it is.
TEST(TextFormat, DoublesUseThreeDigitExponents) {
  struct Case {
    double value;
    const char16_t* text;
  } cases[] = {
      {0.5, u"0.5"},       {1000000, u"1e+006"}, {123456, u"123456"},   {1234567, u"1.23457e+006"},
      {0.0001, u"0.0001"}, {0.00001, u"1e-005"}, {-2.5e-300, u"-2.5e-300"}, {0, u"0"},
      {1e100, u"1e+100"},  {-3, u"-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
}

TEST(TextFormat, CollapseWhitespace) {
  // Each run of space, tab, CR or LF becomes one space. A leading or trailing run is kept as one
  // space, not trimmed.
  EXPECT_EQ(CollapseWhitespace(u"  a\t\nb"), u" a b");
  EXPECT_EQ(CollapseWhitespace(u"a \r\n "), u"a ");
  EXPECT_EQ(CollapseWhitespace(u"x\u00A0y"), u"x\u00A0y");  // only the four blanks collapse
  EXPECT_EQ(CollapseWhitespace(nullptr), u"");
}

TEST(TextFormat, ReplaceAll) {
  EXPECT_EQ(ReplaceAll(u"a'b'c", u"'", u"\\'"), u"a\\'b\\'c");
  // Searching resumes after each replacement, so a replacement holding the search is safe.
  EXPECT_EQ(ReplaceAll(u"aa", u"a", u"aa"), u"aaaa");
  EXPECT_EQ(ReplaceAll(u"abc", u"b", u"b"), u"abc");
  // An empty search text leaves the text unchanged.
  EXPECT_EQ(ReplaceAll(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(ReplaceAll(u"xyzxyz", u"xyz", u""), u"");
}

TEST(TextFormat, Utf8RoundTrip) {
  std::u16string text = u"a\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // A lone surrogate is written as the UTF-8 of U+FFFD. A byte that starts no UTF-8 sequence
  // becomes U+FFFD, and decoding goes on after it.
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8("\xFF" "a"), u"\uFFFDa");
}

}  // namespace
}  // namespace tessivane
