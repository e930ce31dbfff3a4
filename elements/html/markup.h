#pragma once

#include <string>
#include <string_view>

namespace tessivane {

// Attribute names that the element markup can carry: not empty, and free of white space,
// other control characters, quotes, "<", ">", "/", "=" and "&". A name with any of those
// (a page can make one with the DOM) could end the tag, start markup of its own or read
// as something else; markup has no way to escape a name, so such an attribute is left out.
bool IsMarkupAttributeName(std::u16string_view name);

// Appends ` name="value"`, the value with "&", the double quote, "<" and ">" written as
// references; appends nothing when the name cannot be carried.
void AppendMarkupAttribute(std::u16string& markup, std::u16string_view name, std::u16string_view value);

}  // namespace tessivane
