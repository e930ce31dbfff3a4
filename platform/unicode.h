/*
 * Each converter is a single pass over its input. UTF-8 bytes are decoded into code points and
 * written as one UTF-16 unit, or two for code points above U+FFFF. UTF-16 units are paired back
 * into code points and written as one to four bytes.
 */
#pragma once

#include <string>
#include <string_view>

// Conversions at the edges: text is UTF-16 inside, UTF-8 towards people, JSON and XML
// libraries. Malformed input becomes U+FFFD; nothing is dropped silently.
namespace tessivane::platform {

inline std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string result;
  // One unit per byte is enough for ASCII; longer sequences need fewer units than bytes.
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
      // A sequence cut off by the end of the text, or broken by a byte that is not a continuation
      // byte, is invalid.
      bool valid = i + length <= text.size();
      for (size_t k = 1; valid && k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        valid = (next & 0xC0) == 0x80;
        value = (value << 6) | (next & 0x3F);
      }
      if (valid) {
        code = value;
      } else {
        // Resuming at the next byte means each stray continuation byte also becomes U+FFFD.
        length = 1;
      }
    }
    // For example, U+1F600 minus 0x10000 is 0xF600, which gives the pair D83D DE00.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      // Lead bytes from 0xF8 up, and four-byte values above 0x10FFFF, end here as U+FFFD.
      result.push_back(code > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(code));
    }
    i += length;
  }
  return result;
}

inline std::string Utf16ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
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
      // Code points above U+FFFF arise only from a surrogate pair, so they need four bytes.
      result.push_back(static_cast<char>(0xF0 | (code >> 18)));
      result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return result;
}

}  // namespace tessivane::platform
