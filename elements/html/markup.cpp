/*
 * Builds the attribute part of an element's markup: a name is kept only when it cannot break the
 * tag, and the value is escaped inside double quotes.
 */
#include "elements/html/markup.h"

namespace tessivane {

bool IsMarkupAttributeName(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    // Covers NUL, tab, newline, space and every other code up to 0x20, and also DEL.
    if (c <= u' ' || c == 0x7F) return false;
    switch (c) {
      case u'"': case u'\'': case u'<': case u'>': case u'/': case u'=': case u'&': return false;
      default: break;
    }
  }
  return true;
}

void AppendMarkupAttribute(std::u16string& markup, std::u16string_view name, std::u16string_view value) {
  if (!IsMarkupAttributeName(name)) return;
  markup += u' ';
  markup += name;
  markup += u"=\"";
  // Quoted, so that a value cannot end the attribute or start markup of its own.
  for (char16_t c : value) {
    switch (c) {
      case u'&': markup += u"&amp;"; break;
      case u'"': markup += u"&quot;"; break;
      case u'<': markup += u"&lt;"; break;
      case u'>': markup += u"&gt;"; break;
      // The single quote needs no reference, since the value always sits in double quotes;
      // example: a"<b becomes a&quot;&lt;b.
      default: markup += c;
    }
  }
  markup += u'"';
}

}  // namespace tessivane
