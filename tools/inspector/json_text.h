#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessivane::inspector {

// Appends `text` (UTF-8) as a JSON string literal that is also inert inside an HTML script
// element: besides what JSON requires, "<", ">", "&", "/" and the line separators U+2028 and
// U+2029 are written as escapes, so no captured text can close the element, open a comment
// or end a JavaScript line. Malformed UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

inline void AppendJsonInt(std::string& out, int64_t value) { out += std::to_string(value); }

}  // namespace tessivane::inspector
