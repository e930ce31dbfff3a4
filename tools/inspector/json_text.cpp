/*
 * Writes UTF-8 text as JSON string literals, checking each multibyte sequence with SequenceLength
 * and escaping control characters and the characters that matter in HTML.
 */
#include "tools/inspector/json_text.h"

namespace tessivane::inspector {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, char32_t code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
}

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates, at
// most U+10FFFF), or 0 when the bytes there are not one.
size_t SequenceLength(std::string_view text, size_t at, char32_t& code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // The lead byte gives the length: F0 and up means 4, E0 and up means 3, anything else 2. Leads
  // below C2 (continuation bytes and the overlong C0 and C1) or above F4 are rejected, as are
  // sequences that run past the end.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || at + length > text.size()) return 0;
  // Keeps the lead's payload bits with mask 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. Example: E2
  // 80 A8 gives 2, then 0x80, then 0x2028.
  code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates, and values above
  // U+10FFFF.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t at = 0;
  while (at < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      char32_t code = 0;
      size_t length = SequenceLength(text, at, code);
      if (length == 0) {
        // Only the bad lead byte is replaced, and decoding resumes at the next byte.
        AppendUnicodeEscape(out, 0xFFFD);
        ++at;
      } else {
        if (code == 0x2028 || code == 0x2029) {
          AppendUnicodeEscape(out, code);
        } else {
          out.append(text.substr(at, length));
        }
        at += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '/': out += "\\/"; break;
      case '<':
      case '>':
      case '&': AppendUnicodeEscape(out, c); break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendUnicodeEscape(out, c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++at;
  }
  out.push_back('"');
}

}  // namespace tessivane::inspector
