#include "output/text_format.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace tessivane {

namespace {

std::u16string Widen(const char* begin, const char* end) { return std::u16string(begin, end); }

template <typename T>
std::u16string FormatInteger(T value) {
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

std::u16string FormatDouble(double value) {
  char buffer[40];
  int length = std::snprintf(buffer, sizeof buffer, "%g", value);
  if (length <= 0) return std::u16string();
  std::string text(buffer, static_cast<size_t>(length));
  // The C library writes at least two exponent digits; the host expects three.
  size_t e = text.find('e');
  if (e != std::string::npos && e + 2 <= text.size()) {
    size_t digits = text.size() - (e + 2);
    if (digits < 3) text.insert(e + 2, 3 - digits, '0');
  }
  return Widen(text.data(), text.data() + text.size());
}

std::u16string CollapseWhitespace(const char16_t* text) {
  std::u16string result;
  if (!text) return result;
  bool inRun = false;
  for (const char16_t* p = text; *p; ++p) {
    char16_t c = *p;
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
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
  if (search == replacement || search.empty()) return std::u16string(text);
  std::u16string result;
  result.reserve(text.size());
  size_t from = 0;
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

std::u16string FromUtf8(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t code = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
      length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      char32_t value = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      bool valid = i + length <= text.size();
      for (size_t k = 1; valid && k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        valid = (next & 0xC0) == 0x80;
        value = (value << 6) | (next & 0x3F);
      }
      if (valid) {
        code = value;
      } else {
        length = 1;
      }
    }
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      result.push_back(code > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(code));
    }
    i += length;
  }
  return result;
}

std::string ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (code < 0x80) {
      result.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (code >> 6)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (code >> 12)));
      result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (code >> 18)));
      result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return result;
}

}  // namespace tessivane
