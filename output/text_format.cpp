/*
 * Formats numbers and booleans as the UTF-16 strings the module writes, and compares, collapses
 * and rewrites such strings. The integer formatters share one template over std::to_chars. Every
 * formatter widens its ASCII output one char per code unit. UTF-8 conversion is handed to the
 * platform layer.
 */
#include "output/text_format.h"

#include "platform/unicode.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace tessivane {

namespace {

// Each char becomes one code unit, which keeps its meaning only for ASCII, as to_chars and
// snprintf produce here.
std::u16string Widen(const char* begin, const char* end) { return std::u16string(begin, end); }

template <typename T>
std::u16string FormatInteger(T value) {
  // 24 chars fit the longest 64-bit value, 20 digits plus a sign.
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return std::u16string();
  return Widen(buffer, end);
}

}  // namespace

std::u16string FormatBool(int value) { return value ? u"TRUE" : u"FALSE"; }
std::u16string FormatInt(int32_t value) { return FormatInteger(value); }
std::u16string FormatUnsigned(uint32_t value) { return FormatInteger(value); }
std::u16string FormatInt64(int64_t value) { return FormatInteger(value); }
std::u16string FormatUInt64(uint64_t value) { return FormatInteger(value); }

std::u16string FormatDouble(double value) {
  char buffer[40];
  int length = std::snprintf(buffer, sizeof buffer, "%g", value);
  if (length <= 0) return std::u16string();
  std::string text(buffer, static_cast<size_t>(length));
  // The C library writes at least two exponent digits; the host expects three.
  size_t e = text.find('e');
  // %g always writes a sign after "e", so the digits begin at e + 2. For example, "1e+06" has e =
  // 1 and digits = 5 - 3 = 2, so one '0' is inserted, giving "1e+006".
  if (e != std::string::npos && e + 2 <= text.size()) {
    size_t digits = text.size() - (e + 2);
    if (digits < 3) text.insert(e + 2, 3 - digits, '0');
  }
  return Widen(text.data(), text.data() + text.size());
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::u16string CollapseWhitespace(const char16_t* text) {
  std::u16string result;
  if (!text) return result;
  bool inRun = false;
  for (const char16_t* p = text; *p; ++p) {
    char16_t c = *p;
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      // Only the first blank of a run adds a space, so a leading or trailing run still leaves one
      // space.
      if (!inRun) result.push_back(u' ');
      inRun = true;
    } else {
      result.push_back(c);
      inRun = false;
    }
  }
  return result;
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement) {
  // An empty search would match at every position without advancing.
  if (search == replacement || search.empty()) return std::u16string(text);
  std::u16string result;
  result.reserve(text.size());
  size_t from = 0;
  // Matches are sought in the source text, never in the output, so replacements are not rescanned:
  // ("aaa", "aa", "b") gives "ba".
  for (size_t at = text.find(search); at != std::u16string_view::npos;
       at = text.find(search, from)) {
    result.append(text.substr(from, at - from));
    result.append(replacement);
    from = at + search.size();
  }
  result.append(text.substr(from));
  return result;
}

std::u16string FromAscii(std::string_view text) { return Widen(text.data(), text.data() + text.size()); }

std::u16string FromUtf8(std::string_view text) { return platform::Utf8ToUtf16(text); }

std::string ToUtf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

}  // namespace tessivane
