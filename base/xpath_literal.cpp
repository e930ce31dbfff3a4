/*
 * Apostrophes are preferred, double quotes are used next, and concat() only when the text holds
 * both quote characters.
 */
#include "base/xpath_literal.h"

namespace tessivane {

std::u16string XPathLiteral(std::u16string_view text, XPathLiteralStyle style) {
  if (text.find(u'\'') == std::u16string_view::npos) return u"'" + std::u16string(text) + u"'";
  if (text.find(u'"') == std::u16string_view::npos) return u"\"" + std::u16string(text) + u"\"";
  const std::u16string_view comma = style == XPathLiteralStyle::kSpaced ? u", " : u",";
  std::u16string literal = u"concat(";
  size_t start = 0;
  // Each pass emits the run up to the next apostrophe, then a double-quoted apostrophe. For a'b"c
  // with kSpaced this gives concat('a', "'", 'b"c').
  while (true) {
    const size_t apostrophe = text.find(u'\'', start);
    literal += u'\'';
    literal += text.substr(start, apostrophe == std::u16string_view::npos ? std::u16string_view::npos
                                                                        : apostrophe - start);
    literal += u'\'';
    // A text ending in an apostrophe still gets a last, empty '' piece, so the call always ends
    // with an apostrophe-quoted argument.
    if (apostrophe == std::u16string_view::npos) break;
    literal += comma;
    literal += u"\"'\"";
    literal += comma;
    start = apostrophe + 1;
  }
  literal += u')';
  return literal;
}

}  // namespace tessivane
