#include "output/xml_fragment.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "output/text_format.h"

namespace tessivane {

namespace {

using Fault = XmlFragmentFault;
constexpr size_t npos = std::u16string_view::npos;

constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
constexpr std::u16string_view kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";

// ---- Characters and names ------------------------------------------------------------------

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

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

// The character at text[at], a surrogate pair read as one; moves `at` past it. The text
// holds surrogates only in pairs (AllXmlChars).
char32_t NextCharacter(std::u16string_view text, size_t& at) {
  const char16_t c = text[at++];
  if (c < 0xD800 || c > 0xDBFF) return c;
  return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[at++] - 0xDC00);
}

enum class NameClass : unsigned char { kNone, kFollowing, kStart };

// The characters of names, XML 1.0 (fifth edition) productions NameStartChar and NameChar,
// in ascending order: `start` ranges may begin a name, the others only follow.
struct NameRange {
  char32_t first;
  char32_t last;
  bool start;
};
constexpr NameRange kNameRanges[] = {
    {u'-', u'.', false},    {u'0', u'9', false},     {u':', u':', true},       {u'A', u'Z', true},
    {u'_', u'_', true},     {u'a', u'z', true},      {0xB7, 0xB7, false},      {0xC0, 0xD6, true},
    {0xD8, 0xF6, true},     {0xF8, 0x2FF, true},     {0x300, 0x36F, false},    {0x370, 0x37D, true},
    {0x37F, 0x1FFF, true},  {0x200C, 0x200D, true},  {0x203F, 0x2040, false},  {0x2070, 0x218F, true},
    {0x2C00, 0x2FEF, true}, {0x3001, 0xD7FF, true},  {0xF900, 0xFDCF, true},   {0xFDF0, 0xFFFD, true},
    {0x10000, 0xEFFFF, true},
};

constexpr bool Ascending(const NameRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) return false;
  }
  return true;
}
static_assert(Ascending(kNameRanges, std::size(kNameRanges)), "name ranges must ascend without overlap");

// The table above for ASCII, looked up directly: most names are ASCII.
constexpr std::array<NameClass, 128> kAsciiNameClass = [] {
  std::array<NameClass, 128> classes{};
  for (const NameRange& range : kNameRanges) {
    for (char32_t c = range.first; c <= range.last && c < 128; ++c) {
      classes[c] = range.start ? NameClass::kStart : NameClass::kFollowing;
    }
  }
  return classes;
}();

NameClass ClassOf(char32_t c) {
  if (c < 128) return kAsciiNameClass[c];
  const NameRange* end = std::end(kNameRanges);
  const NameRange* range =
      std::lower_bound(std::begin(kNameRanges), end, c, [](const NameRange& r, char32_t v) { return r.last < v; });
  if (range == end || c < range->first) return NameClass::kNone;
  return range->start ? NameClass::kStart : NameClass::kFollowing;
}

// Element and attribute names are qualified names (one colon at most, between two names
// without colons); processing-instruction targets hold no colon at all.
enum class NameUse { kQualified, kTarget };

// Checks a non-empty name; `colon` gets the place of its colon, or npos.
Fault CheckName(std::u16string_view name, NameUse use, size_t& colon) {
  colon = npos;
  bool afterColon = false;
  for (size_t i = 0; i < name.size();) {
    const size_t at = i;
    const char32_t c = NextCharacter(name, i);
    const NameClass kind = ClassOf(c);
    if (kind == NameClass::kNone || (at == 0 && kind != NameClass::kStart)) return Fault::kName;
    if (c == u':') {
      if (use == NameUse::kTarget || colon != npos || at == 0 || i == name.size()) return Fault::kColon;
      colon = at;
      afterColon = true;
    } else if (afterColon) {
      if (kind != NameClass::kStart) return Fault::kColon;
      afterColon = false;
    }
  }
  return Fault::kNone;
}

// ---- References ----------------------------------------------------------------------------

struct PredefinedEntity {
  std::u16string_view name;
  char16_t character;
};
constexpr PredefinedEntity kPredefined[] = {
    {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"apos", u'\''}, {u"quot", u'"'}};

int DigitValue(char16_t d, bool hex) {
  if (d >= u'0' && d <= u'9') return d - u'0';
  if (hex && d >= u'a' && d <= u'f') return d - u'a' + 10;
  if (hex && d >= u'A' && d <= u'F') return d - u'A' + 10;
  return -1;
}

// The reference starting at text[at] ("&"): a predefined entity, or a character reference
// to a character XML allows. On success `character` gets what it stands for and `at` moves
// past its ";".
bool ReadReference(std::u16string_view text, size_t& at, char32_t& character) {
  size_t i = at + 1;
  if (i < text.size() && text[i] == u'#') {
    ++i;
    const bool hex = i < text.size() && text[i] == u'x';
    if (hex) ++i;
    const size_t digits = i;
    char32_t value = 0;
    for (int digit; i < text.size() && (digit = DigitValue(text[i], hex)) >= 0; ++i) {
      // Past the last character stays past it, without overflow, however many digits follow.
      value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
    }
    if (i == digits || i >= text.size() || text[i] != u';' || !IsXmlChar(value)) return false;
    character = value;
    at = i + 1;
    return true;
  }
  for (const PredefinedEntity& entity : kPredefined) {
    const size_t end = i + entity.name.size();
    if (text.substr(i, entity.name.size()) == entity.name && end < text.size() && text[end] == u';') {
      character = entity.character;
      at = end + 1;
      return true;
    }
  }
  return false;
}

void AppendCharacter(std::u16string& text, char32_t c) {
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
  } else {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// A checked attribute value as a reader sees it: references replaced, each line end, tab
// and line break a space.
std::u16string AttributeValue(std::u16string_view raw) {
  std::u16string value;
  value.reserve(raw.size());
  for (size_t at = 0; at < raw.size();) {
    const char16_t c = raw[at];
    if (c == u'&') {
      char32_t character = 0;
      ReadReference(raw, at, character);
      AppendCharacter(value, character);
      continue;
    }
    ++at;
    if (c == u'\r' && at < raw.size() && raw[at] == u'\n') ++at;
    value += c == u'\t' || c == u'\n' || c == u'\r' ? u' ' : c;
  }
  return value;
}

// ---- The check -------------------------------------------------------------------------------

// One pass over the text: markup is read as it comes, open elements and the namespace
// prefixes bound in scope are kept on stacks.
class FragmentChecker {
 public:
  explicit FragmentChecker(std::u16string_view text) : text_(text) {}

  Fault Run() {
    static constexpr char16_t kSpecial[] = u"<&]";
    while ((at_ = text_.find_first_of(kSpecial, at_)) != npos) {
      Fault fault = Fault::kNone;
      if (text_[at_] == u'<') {
        fault = Markup();
      } else if (text_[at_] == u'&') {
        char32_t character = 0;
        if (!ReadReference(text_, at_, character)) fault = Fault::kReference;
      } else if (StartsWith(u"]]>")) {
        fault = Fault::kCDataEnd;
      } else {
        ++at_;
      }
      if (fault != Fault::kNone) return fault;
    }
    return open_.empty() ? Fault::kNone : Fault::kUnbalanced;
  }

 private:
  struct Attribute {
    std::u16string_view name;
    std::u16string_view value;  // as written, between the quotes
    size_t colon;
  };
  struct OpenElement {
    std::u16string_view name;
    size_t bindingsBefore;  // size of `bindings_` before the element's own declarations
  };
  using PrefixStack = std::vector<std::u16string>;  // the names bound to one prefix, innermost last

  bool StartsWith(std::u16string_view prefix) const { return text_.substr(at_, prefix.size()) == prefix; }

  bool SkipBlanks() {
    const size_t start = at_;
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    return at_ > start;
  }

  // The text from `at_` up to a blank or one of `ends`.
  std::u16string_view Token(std::u16string_view ends) {
    const size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_]) && ends.find(text_[at_]) == npos) ++at_;
    return text_.substr(start, at_ - start);
  }

  Fault Markup() {
    if (StartsWith(u"<!--")) return Comment();
    if (StartsWith(u"<![CDATA[")) return Until(u"]]>", 9, Fault::kCData);
    if (StartsWith(u"<?")) return Instruction();
    if (StartsWith(u"<!")) return Fault::kDeclaration;
    if (StartsWith(u"</")) return EndTag();
    return StartTag();
  }

  // A comment ends at its first "--", which must be followed by ">".
  Fault Comment() {
    const size_t dashes = text_.find(u"--", at_ + 4);
    if (dashes == npos || dashes + 2 >= text_.size() || text_[dashes + 2] != u'>') return Fault::kComment;
    at_ = dashes + 3;
    return Fault::kNone;
  }

  Fault Until(std::u16string_view end, size_t from, Fault missing) {
    const size_t found = text_.find(end, at_ + from);
    if (found == npos) return missing;
    at_ = found + end.size();
    return Fault::kNone;
  }

  Fault Instruction() {
    at_ += 2;
    const std::u16string_view target = Token(u"?");
    if (target.empty()) return Fault::kInstruction;
    size_t colon = npos;
    if (const Fault fault = CheckName(target, NameUse::kTarget, colon); fault != Fault::kNone) return fault;
    if (EqualsIgnoringAsciiCase(target, u"xml")) return Fault::kDeclaration;
    if (!StartsWith(u"?>") && !SkipBlanks()) return Fault::kInstruction;
    return Until(u"?>", 0, Fault::kInstruction);
  }

  Fault EndTag() {
    at_ += 2;
    const std::u16string_view name = Token(u">");
    SkipBlanks();
    if (name.empty() || at_ >= text_.size() || text_[at_] != u'>') return Fault::kTag;
    ++at_;
    if (open_.empty() || open_.back().name != name) return Fault::kUnbalanced;
    Unbind(open_.back().bindingsBefore);
    open_.pop_back();
    return Fault::kNone;
  }

  Fault StartTag() {
    ++at_;
    const std::u16string_view name = Token(u"/>");
    if (name.empty()) return Fault::kTag;
    size_t colon = npos;
    if (const Fault fault = CheckName(name, NameUse::kQualified, colon); fault != Fault::kNone) return fault;
    attributes_.clear();
    bool empty = false;
    while (true) {
      const bool blank = SkipBlanks();
      if (at_ >= text_.size()) return Fault::kTag;
      if (text_[at_] == u'>') {
        ++at_;
        break;
      }
      if (StartsWith(u"/>")) {
        at_ += 2;
        empty = true;
        break;
      }
      if (!blank) return Fault::kTag;
      if (const Fault fault = ReadAttribute(); fault != Fault::kNone) return fault;
    }
    const size_t before = bindings_.size();
    if (const Fault fault = CheckNamespaces(name, colon); fault != Fault::kNone) return fault;
    if (empty) {
      Unbind(before);
    } else {
      open_.push_back({name, before});
    }
    return Fault::kNone;
  }

  // name = "value" (or 'value'), into `attributes_`.
  Fault ReadAttribute() {
    const std::u16string_view name = Token(u"=/>");
    if (name.empty()) return Fault::kTag;
    size_t colon = npos;
    if (const Fault fault = CheckName(name, NameUse::kQualified, colon); fault != Fault::kNone) return fault;
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != u'=') return Fault::kTag;
    ++at_;
    SkipBlanks();
    if (at_ >= text_.size() || (text_[at_] != u'"' && text_[at_] != u'\'')) return Fault::kTag;
    const char16_t stops[] = {text_[at_], u'<', u'&', 0};
    const size_t start = ++at_;
    while (true) {
      at_ = text_.find_first_of(stops, at_);
      if (at_ == npos) return Fault::kTag;
      if (text_[at_] == u'<') return Fault::kAttributeValue;
      if (text_[at_] == stops[0]) break;
      char32_t character = 0;
      if (!ReadReference(text_, at_, character)) return Fault::kReference;
    }
    attributes_.push_back({name, text_.substr(start, at_ - start), colon});
    ++at_;
    return Fault::kNone;
  }

  // The namespace rules for one start tag: its declarations first (they hold for the tag
  // itself), then the prefixes it uses and the uniqueness of its attributes.
  Fault CheckNamespaces(std::u16string_view element, size_t colon) {
    for (const Attribute& attribute : attributes_) {
      const bool isDefault = attribute.name == u"xmlns";
      if (!isDefault && !(attribute.colon == 5 && attribute.name.substr(0, 5) == u"xmlns")) continue;
      const std::u16string uri = AttributeValue(attribute.value);
      if (uri == kXmlnsNamespace) return Fault::kReservedNamespace;
      if (isDefault) {
        if (uri == kXmlNamespace) return Fault::kReservedNamespace;
        continue;
      }
      const std::u16string_view prefix = attribute.name.substr(6);
      if (prefix == u"xmlns") return Fault::kReservedNamespace;
      if (uri.empty()) return Fault::kEmptyBinding;
      if ((prefix == u"xml") != (uri == kXmlNamespace)) return Fault::kReservedNamespace;
      if (prefix == u"xml") continue;
      PrefixStack& stack = prefixes_[prefix];
      stack.push_back(uri);
      bindings_.push_back(&stack);
    }

    if (colon != npos) {
      const std::u16string_view prefix = element.substr(0, colon);
      if (prefix == u"xmlns") return Fault::kReservedNamespace;
      if (Namespace(prefix).empty()) return Fault::kUndeclaredPrefix;
    }
    names_.clear();
    expandedNames_.clear();
    for (const Attribute& attribute : attributes_) {
      names_.push_back(attribute.name);
      if (attribute.colon == npos) continue;
      const std::u16string_view prefix = attribute.name.substr(0, attribute.colon);
      if (prefix == u"xmlns") continue;
      const std::u16string_view uri = Namespace(prefix);
      if (uri.empty()) return Fault::kUndeclaredPrefix;
      expandedNames_.emplace_back(uri, attribute.name.substr(attribute.colon + 1));
    }
    if (names_.size() < 2) return Fault::kNone;
    std::sort(names_.begin(), names_.end());
    std::sort(expandedNames_.begin(), expandedNames_.end());
    if (std::adjacent_find(names_.begin(), names_.end()) != names_.end() ||
        std::adjacent_find(expandedNames_.begin(), expandedNames_.end()) != expandedNames_.end()) {
      return Fault::kDuplicateAttribute;
    }
    return Fault::kNone;
  }

  // The namespace name bound to `prefix` in scope ("xml" always is); empty when none is,
  // as no declaration binds a prefix to an empty name.
  std::u16string_view Namespace(std::u16string_view prefix) const {
    if (prefix == u"xml") return kXmlNamespace;
    const auto found = prefixes_.find(prefix);
    return found == prefixes_.end() || found->second.empty() ? std::u16string_view() : found->second.back();
  }

  // Takes back the declarations made since `bindings_` had `size` entries.
  void Unbind(size_t size) {
    while (bindings_.size() > size) {
      bindings_.back()->pop_back();
      bindings_.pop_back();
    }
  }

  std::u16string_view text_;
  size_t at_ = 0;
  std::vector<OpenElement> open_;
  std::vector<Attribute> attributes_;                                // of the tag being read
  std::unordered_map<std::u16string_view, PrefixStack> prefixes_;   // keys point into the text
  std::vector<PrefixStack*> bindings_;                              // declarations in scope, innermost last
  std::vector<std::u16string_view> names_;
  std::vector<std::pair<std::u16string_view, std::u16string_view>> expandedNames_;
};

constexpr std::u16string_view kDescriptions[] = {
    u"",
    u"it holds a character XML does not allow",
    u"a reference names an undeclared entity or a character XML does not allow",
    u"a name holds a character XML names do not allow there",
    u"a name breaks the namespace rules for colons",
    u"a namespace prefix is not declared in scope",
    u"a namespace prefix is bound to an empty name",
    u"a reserved namespace prefix or name is misused",
    u"an element has an attribute twice",
    u"a comment holds \"--\" or is left open",
    u"a CDATA section is left open",
    u"\"]]>\" stands outside a CDATA section",
    u"a processing instruction is malformed or left open",
    u"it holds an XML declaration, a document type or another declaration",
    u"a tag is malformed or left open",
    u"an attribute value holds \"<\"",
    u"its elements are not balanced",
};
static_assert(std::size(kDescriptions) == static_cast<size_t>(XmlFragmentFault::kUnbalanced) + 1,
              "one description per fault");

}  // namespace

XmlFragmentFault CheckXmlFragment(std::u16string_view text) {
  if (!AllXmlChars(text)) return Fault::kCharacter;
  return FragmentChecker(text).Run();
}

std::u16string_view DescribeXmlFragmentFault(XmlFragmentFault fault) {
  return kDescriptions[static_cast<size_t>(fault)];
}

}  // namespace tessivane
