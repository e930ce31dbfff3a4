#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/xpath_literal.h"

namespace tessivane {

// Paths of page elements, relative to the element's own document, written so that "//"
// followed by the path is an XPath that selects the element:
//
//   full path:    "html[1]/body[1]/div[2]/a[1]"   lower-case local names, each with its
//                 1-based position among the element siblings of the same name;
//   element path: the same steps, but starting afresh at the nearest ancestor-or-self with
//                 an id, as "div[@id='main']/a[1]".
//
// Elements of other namespaces than XHTML (SVG, MathML) take a local-name() test for their
// name: "html[1]/body[1]/*[local-name(.)='svg'][1]/*[local-name(.)='a'][1]".
//
// An id is quoted with apostrophes, or with double quotes when it holds an apostrophe; one
// holding both becomes concat('it', "'", 's "x"').

// The depth bound of a capture: page elements are made nested at most this deep in their
// document (counting made elements only). A node that would be made deeper is left out with
// everything below it, and the capture says so in its last-error text. Each element's
// output carries its paths, so nested elements write text growing with the square of
// their depth; the bound keeps that to some tens of megabytes, far beyond what real pages
// nest. Nodes that get no element do not count: a page 100,000 levels deep with a few
// elements in it is captured whole.
constexpr uint32_t kMaxElementDepth = 1000;

// "name[@id='id']".
std::u16string IdStep(std::u16string_view localName, std::u16string_view id);
// Appends "name[ordinal]" to a path, with a "/" before it unless the path is empty.
void AppendPathStep(std::u16string& path, std::u16string_view localName, uint32_t ordinal);
// The local name in lower case (ASCII letters only; others are kept).
std::u16string LowerCaseName(std::u16string name);
// The name test of an element outside the XHTML namespace (SVG, MathML), which a bare name
// does not select in an HTML document: "*[local-name(.)='linearGradient']", the local name
// as written. XHTML elements and elements of no namespace take LowerCaseName instead.
std::u16string ForeignNameTest(std::u16string_view localName);

// A hash of a path that can be extended step by step: PathHash(a + b) equals
// ExtendPathHash(PathHash(a), b).
uint64_t PathHash(std::u16string_view path);
uint64_t ExtendPathHash(uint64_t hash, std::u16string_view appended);

}  // namespace tessivane
