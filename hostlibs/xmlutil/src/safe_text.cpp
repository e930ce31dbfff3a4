#include "safe_text.h"

namespace zorxml {
namespace {

constexpr std::u16string_view kReplacement = u"\uFFFD";

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// What a single code unit outside a surrogate pair becomes; empty when it stays.
constexpr std::u16string_view ReplacementOf(char16_t c) {
  switch (c) {
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'"': return u"&quot;";
    case u'\'': return u"&apos;";
    case u'\t':
    case u'\n':
    case u'\r': return {};
    case 0xFFFE:
    case 0xFFFF: return kReplacement;
    default: break;
  }
  if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c)) return kReplacement;
  return {};
}

// Hands the safe form of `text` to `sink` piece by piece: runs of unchanged code units
// are passed as one view, so ordinary text costs one append.
template <typename Sink>
void ForEachSafePiece(std::u16string_view text, Sink&& sink) {
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      i += 2;
      continue;
    }
    const std::u16string_view replacement = ReplacementOf(c);
    if (replacement.empty()) {
      ++i;
      continue;
    }
    sink(text.substr(runStart, i - runStart));
    sink(replacement);
    runStart = ++i;
  }
  sink(text.substr(runStart));
}

}  // namespace

std::size_t SafeLength(std::u16string_view text) {
  std::size_t length = 0;
  ForEachSafePiece(text, [&](std::u16string_view piece) { length += piece.size(); });
  return length;
}

void AppendSafe(std::u16string& out, std::u16string_view text) {
  ForEachSafePiece(text, [&](std::u16string_view piece) { out.append(piece); });
}

}  // namespace zorxml
