#pragma once

#include <algorithm>
#include <string_view>

#include "platform/window_system.h"

// Text helpers shared by the model's Win32 calls.
namespace tessivane::platform::model {

// Copies text into a caller's buffer the Win32 way: at most maxCount - 1 characters and a
// terminating zero; answers the number of characters copied (0 without room).
inline int CopyTextOut(std::u16string_view text, char16_t* buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) return 0;
  size_t count = std::min(text.size(), static_cast<size_t>(maxCount) - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<int>(count);
}

// Class names and window titles compare ignoring the case of ASCII letters.
inline bool EqualsIgnoringCase(std::u16string_view first, std::u16string_view second) {
  auto fold = [](char16_t c) -> char16_t { return c >= u'a' && c <= u'z' ? c - 32 : c; };
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [&](char16_t a, char16_t b) { return fold(a) == fold(b); });
}

}  // namespace tessivane::platform::model
