// The calling thread's last error text, as GetLastXMLUtilError hands it out.
#pragma once

#include <initializer_list>
#include <string_view>

namespace zorxml {

// Replaces the calling thread's last error text by the concatenation of `parts`
// (truncated to the store's fixed room). Never allocates, so it cannot fail.
void SetLastError(std::initializer_list<std::u16string_view> parts) noexcept;

// Copies the calling thread's last error text into buffer, truncated to size - 1 code
// units and terminated. Requires buffer != nullptr and size >= 1.
void CopyLastError(char16_t* buffer, int size) noexcept;

}  // namespace zorxml
