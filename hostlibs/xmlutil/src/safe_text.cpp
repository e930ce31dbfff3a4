/*
 * Maps code units to XML-safe replacements, and drives ForEachSafePiece over a whole view to
 * either count or append the safe text; both wrappers pass the same flags, so SafeLength matches
 * what AppendSafe writes.
 */
#include "safe_text.h"

namespace zorxml {

std::u16string_view ReplacementOf(char16_t c) {
  switch (c) {
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'"': return u"&quot;";
    case u'\'': return u"&apos;";
    case u'\r': return u"&#13;";
    case u'\t':
    case u'\n': return {};
    case 0xFFFE:
    case 0xFFFF: return u"\uFFFD";
    default: break;
  }
  // Any surrogate that reaches here is lone, because ForEachSafePiece skips valid pairs before
  // calling this.
  if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c)) return u"\uFFFD";
  return {};
}

std::size_t SafeLength(std::u16string_view text) {
  std::size_t length = 0;
  ForEachSafePiece(text.data(), text.size(), false, [&](std::u16string_view piece) {
    length += piece.size();
    return true;
  });
  return length;
}

void AppendSafe(std::u16string& out, std::u16string_view text) {
  ForEachSafePiece(text.data(), text.size(), false, [&](std::u16string_view piece) {
    out.append(piece);
    return true;
  });
}

}  // namespace zorxml
