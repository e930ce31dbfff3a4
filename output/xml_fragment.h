#pragma once

#include <string_view>

namespace tessivane {

// What keeps a text from standing as it is among the elements of an XML 1.0 document that
// is read with namespaces. Text that comes from a page and is written raw into the host's
// document must be checked first: one fault there breaks the whole document for a reader.
enum class XmlFragmentFault {
  kNone,
  kCharacter,           // a character XML does not allow (a lone surrogate included)
  kReference,           // an entity other than the five predefined, a bad character reference
  kName,                // a name with a character that XML names do not allow where it stands
  kColon,               // more than one colon, an empty or non-name part, a colon in a target
  kUndeclaredPrefix,    // a prefix that no declaration in scope binds (and not "xml")
  kEmptyBinding,        // xmlns:p=""
  kReservedNamespace,   // "xmlns" declared or on an element, "xml" or its name bound otherwise
  kDuplicateAttribute,  // the same name, or the same local name in the same namespace, twice
  kComment,             // "--" inside, an end "--->", or no end
  kCData,               // a CDATA section without its end
  kCDataEnd,            // "]]>" outside a CDATA section
  kInstruction,         // a processing instruction without a target, its blank or its end
  kDeclaration,         // an XML declaration, a document type or another "<!" declaration
  kTag,                 // a malformed or unfinished tag
  kAttributeValue,      // "<" in an attribute value
  kUnbalanced,          // an end tag that does not close the open element, an element left open
};

// The first fault of `text`, in document order; kNone when it can stand in a document.
XmlFragmentFault CheckXmlFragment(std::u16string_view text);

// The fault as a clause for people ("a comment holds \"--\" or is left open"); empty for
// kNone.
std::u16string_view DescribeXmlFragmentFault(XmlFragmentFault fault);

inline bool IsWellFormedXmlFragment(std::u16string_view text) {
  return CheckXmlFragment(text) == XmlFragmentFault::kNone;
}

}  // namespace tessivane
