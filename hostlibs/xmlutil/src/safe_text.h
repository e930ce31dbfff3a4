// Turns arbitrary UTF-16 text into text that well-formed XML 1.0 can carry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorxml {

// Length in code units of `text` once made safe by AppendSafe.
std::size_t SafeLength(std::u16string_view text);

// Appends `text` made safe: & < > " ' become entities; C0 controls other than tab, LF and
// CR, unpaired surrogates, U+FFFE and U+FFFF become U+FFFD. Valid surrogate pairs stay.
void AppendSafe(std::u16string& out, std::u16string_view text);

}  // namespace zorxml
