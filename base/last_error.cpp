#include "base/last_error.h"

namespace tessivane {

void ThreadError::SetLastCaptureErrorText(const char16_t* text) {
  // Build the copy outside the lock so that a failing allocation cannot leave it held.
  std::u16string copy = text ? text : u"";
  CritSec hold(lock_);
  text_.swap(copy);
}

std::u16string ThreadError::GetLastCaptureErrorText() const {
  CritSec hold(lock_);
  return text_;
}

ThreadError& LastError() {
  static ThreadError store;
  return store;
}

}  // namespace tessivane
