// Turns arbitrary UTF-16 text into text that well-formed XML 1.0 can carry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorxml {

// What one code unit outside a valid surrogate pair becomes; empty when it stays as it is.
// & < > " ' become entities and CR a character reference (so a reader hands back a CR, not
// the line feed that line-end handling would make of it); C0 controls other than tab, LF and
// CR, lone surrogates, U+FFFE and U+FFFF become U+FFFD. Tab and LF stay.
std::u16string_view ReplacementOf(char16_t c);

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Hands the safe form of text to sink, piece by piece, in one pass: a run of unchanged
// units is one piece. When `terminated`, the text ends at its first U+0000 (length is then
// an upper bound, or SIZE_MAX); otherwise U+0000 is a control like any other. sink returns
// false to stop early. Returns false when sink stopped it.
template <typename Sink>
bool ForEachSafePiece(const char16_t* text, std::size_t length, bool terminated, Sink&& sink) {
  std::size_t runStart = 0;
  std::size_t i = 0;
  for (; i < length; ++i) {
    const char16_t c = text[i];
    // Letters and most of the BMP take this path.
    if (c >= 0x40 && c < 0xD800) continue;
    if (c == 0 && terminated) break;
    if (IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      ++i;
      continue;
    }
    const std::u16string_view replacement = ReplacementOf(c);
    if (replacement.empty()) continue;
    if (i > runStart && !sink(std::u16string_view(text + runStart, i - runStart))) return false;
    if (!sink(replacement)) return false;
    runStart = i + 1;
  }
  if (i > runStart) return sink(std::u16string_view(text + runStart, i - runStart));
  return true;
}

// Length in code units of `text` once made safe by AppendSafe.
std::size_t SafeLength(std::u16string_view text);

// Appends `text` made safe (U+0000 inside the view is a control and becomes U+FFFD).
void AppendSafe(std::u16string& out, std::u16string_view text);

}  // namespace zorxml
