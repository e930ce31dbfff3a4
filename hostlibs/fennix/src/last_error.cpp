#include "last_error.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace fennix {
namespace {

// A fixed buffer: recording an error must not allocate, since running out of memory is
// one of the errors it records.
constexpr std::size_t kCapacity = 512;

thread_local char16_t lastErrorText[kCapacity];
thread_local std::size_t lastErrorLength = 0;

}  // namespace

int Fail(int code, const char* format, ...) {
  char narrow[kCapacity];
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(narrow, sizeof narrow, format, arguments);
  va_end(arguments);
  const std::size_t length =
      written < 0 ? 0 : std::min(static_cast<std::size_t>(written), kCapacity - 1);
  for (std::size_t i = 0; i < length; ++i) {
    lastErrorText[i] = static_cast<unsigned char>(narrow[i]);
  }
  lastErrorLength = length;
  return code;
}

void CopyLastError(char16_t* buffer, int size) {
  const std::size_t length = std::min(lastErrorLength, static_cast<std::size_t>(size) - 1);
  std::copy_n(lastErrorText, length, buffer);
  buffer[length] = u'\0';
}

}  // namespace fennix
