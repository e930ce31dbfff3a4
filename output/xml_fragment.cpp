#include "output/xml_fragment.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "output/text_format.h"
#include "platform/unicode.h"

namespace tessivane {

namespace {

constexpr std::u16string_view kPredefined[] = {u"lt", u"gt", u"amp", u"apos", u"quot"};

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Every code unit forms a character XML allows (surrogates only in pairs).
bool AllXmlChars(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (!IsXmlChar(c)) {
      return false;
    }
  }
  return true;
}

// The reference starting at text[at] ("&"): a predefined entity or a character reference
// to a character XML allows. Moves `at` to its ";".
bool ValidReference(std::u16string_view text, size_t& at) {
  const size_t end = text.find(u';', at);
  if (end == std::u16string_view::npos) return false;
  const std::u16string_view name = text.substr(at + 1, end - at - 1);
  at = end;
  if (std::find(std::begin(kPredefined), std::end(kPredefined), name) != std::end(kPredefined)) return true;
  if (name.size() < 2 || name[0] != u'#') return false;
  const bool hex = name[1] == u'x';
  const std::u16string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  char32_t value = 0;
  for (char16_t d : digits) {
    int digit = -1;
    if (d >= u'0' && d <= u'9') digit = d - u'0';
    else if (hex && d >= u'a' && d <= u'f') digit = d - u'a' + 10;
    else if (hex && d >= u'A' && d <= u'F') digit = d - u'A' + 10;
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  return IsXmlChar(value);
}

bool StartsWith(std::u16string_view text, size_t at, std::u16string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// What pugixml lets pass: references, "<" in attribute values, "]]>" in text, declarations
// and document types. Comments, CDATA sections and instructions are skipped whole.
bool LexicallySound(std::u16string_view text) {
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'&') {
      if (!ValidReference(text, at)) return false;
    } else if (c == u']') {
      if (StartsWith(text, at, u"]]>")) return false;
    } else if (c == u'<') {
      std::u16string_view close;
      if (StartsWith(text, at, u"<!--")) {
        close = u"-->";
      } else if (StartsWith(text, at, u"<![CDATA[")) {
        close = u"]]>";
      } else if (StartsWith(text, at, u"<?")) {
        const std::u16string_view target = text.substr(at + 2, 4);
        if (target.size() >= 3 && EqualsIgnoringAsciiCase(target.substr(0, 3), u"xml") &&
            (target.size() == 3 || target[3] <= u' ' || target[3] == u'?')) {
          return false;
        }
        close = u"?>";
      } else if (StartsWith(text, at, u"<!")) {
        return false;  // a document type or other declaration
      }
      if (!close.empty()) {
        const size_t end = text.find(close, at + 2);
        if (end == std::u16string_view::npos) return false;
        at = end + close.size() - 1;
        continue;
      }
      // A tag: its quoted attribute values hold no "<" and only sound references.
      char16_t quote = 0;
      for (++at; at < text.size(); ++at) {
        const char16_t t = text[at];
        if (quote) {
          if (t == quote) quote = 0;
          else if (t == u'<') return false;
          else if (t == u'&' && !ValidReference(text, at)) return false;
        } else if (t == u'"' || t == u'\'') {
          quote = t;
        } else if (t == u'>') {
          break;
        }
      }
      if (at >= text.size()) return false;
    }
  }
  return true;
}

// No element names an attribute twice.
bool UniqueAttributes(const pugi::xml_node& root) {
  std::vector<std::string_view> names;
  std::vector<pugi::xml_node> work{root};
  while (!work.empty()) {
    const pugi::xml_node node = work.back();
    work.pop_back();
    names.clear();
    for (const pugi::xml_attribute& attribute : node.attributes()) names.emplace_back(attribute.name());
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_element) work.push_back(child);
    }
  }
  return true;
}

}  // namespace

bool IsWellFormedXmlFragment(std::u16string_view text) {
  if (!AllXmlChars(text) || !LexicallySound(text)) return false;
  const std::string utf8 = platform::Utf16ToUtf8(text);
  pugi::xml_document document;
  if (!document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_fragment,
                            pugi::encoding_utf8)) {
    return false;
  }
  return UniqueAttributes(document);
}

}  // namespace tessivane
