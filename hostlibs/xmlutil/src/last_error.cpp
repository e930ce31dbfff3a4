#include "last_error.h"

#include <algorithm>
#include <cstddef>

namespace zorxml {
namespace {

// Fixed room, so that recording an out-of-memory failure needs no memory.
struct LastErrorStore {
  static constexpr std::size_t kCapacity = 256;
  char16_t text[kCapacity];
  std::size_t length;
};

// One store per thread: a thread reads only the failures of its own calls.
thread_local LastErrorStore lastError{};

}  // namespace

void SetLastError(std::initializer_list<std::u16string_view> parts) noexcept {
  std::size_t length = 0;
  for (std::u16string_view part : parts) {
    const std::size_t take = std::min(part.size(), LastErrorStore::kCapacity - length);
    std::copy_n(part.data(), take, lastError.text + length);
    length += take;
  }
  lastError.length = length;
}

void CopyLastError(char16_t* buffer, int size) noexcept {
  const std::size_t count = std::min(lastError.length, static_cast<std::size_t>(size) - 1);
  std::copy_n(lastError.text, count, buffer);
  buffer[count] = u'\0';
}

}  // namespace zorxml
