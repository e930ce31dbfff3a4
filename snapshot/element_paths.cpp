/*
 * Builds the XPath steps that make up page element paths, and a hash that can be carried on along
 * them. AppendPathStep and IdStep each write one step; ExtendPathHash folds each UTF-16 unit into
 * the running value by xor, then multiply, so hashing only a child's new step from its parent's
 * hash gives the value that hashing the child's whole path from kHashSeed would.
 */
#include "snapshot/element_paths.h"

#include "output/text_format.h"

namespace tessivane {

namespace {

constexpr uint64_t kHashSeed = 14695981039346656037ull;
constexpr uint64_t kHashFactor = 1099511628211ull;

}  // namespace

std::u16string IdStep(std::u16string_view localName, std::u16string_view id) {
  std::u16string step(localName);
  step += u"[@id=";
  step += XPathLiteral(id);
  step += u"]";
  return step;
}

// From an empty path, "html" with ordinal 1 gives "html[1]"; then "body" with 1 gives
// "html[1]/body[1]".
void AppendPathStep(std::u16string& path, std::u16string_view localName, uint32_t ordinal) {
  if (!path.empty()) path += u'/';
  path += localName;
  path += u'[';
  path += FormatUnsigned(ordinal);
  path += u']';
}

std::u16string LowerCaseName(std::u16string name) {
  for (char16_t& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return name;
}

std::u16string ForeignNameTest(std::u16string_view localName) {
  return u"*[local-name(.)=" + XPathLiteral(localName) + u"]";
}

uint64_t ExtendPathHash(uint64_t hash, std::u16string_view appended) {
  for (char16_t c : appended) hash = (hash ^ c) * kHashFactor;
  return hash;
}

uint64_t PathHash(std::u16string_view path) { return ExtendPathHash(kHashSeed, path); }

}  // namespace tessivane
