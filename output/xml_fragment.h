#pragma once

#include <string_view>

namespace tessivane {

// Whether `text` can stand as it is among the elements of an XML 1.0 document: balanced
// elements with unique attributes, only characters XML allows, references that are
// predefined or numeric, no "<" in attribute values, no "]]>" outside CDATA sections, no
// XML declaration and no document type. Text that comes from a page and is written raw
// into the host's document must pass this first.
bool IsWellFormedXmlFragment(std::u16string_view text);

}  // namespace tessivane
