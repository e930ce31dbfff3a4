#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessivane {

// "TRUE" when non-zero, else "FALSE".
std::u16string FormatBool(int value);
std::u16string FormatInt(int32_t value);
std::u16string FormatUnsigned(uint32_t value);
std::u16string FormatInt64(int64_t value);
std::u16string FormatUInt64(uint64_t value);
// printf "%g" with an exponent of at least three digits ("1e+006").
std::u16string FormatDouble(double value);

// Every run of tab, CR, LF and space becomes one space; null gives an empty string.
std::u16string CollapseWhitespace(const char16_t* text);
// Every occurrence of search replaced, scanning on after each inserted replacement.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement);

// Equal when upper-case ASCII letters are read as lower case.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// Edges of the module: UTF-8 for people and libraries, UTF-16 inside.
std::u16string FromAscii(std::string_view text);
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

}  // namespace tessivane
