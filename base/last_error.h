#pragma once

#include <mutex>
#include <string>

namespace tessivane {

// The last error text, readable from any thread while a capture runs on another.
class ThreadError {
 public:
  void SetLastCaptureErrorText(const char16_t* text);
  std::u16string GetLastCaptureErrorText() const;

 private:
  // Scoped hold of the lock for one whole copy.
  using CritSec = std::lock_guard<std::mutex>;
  mutable std::mutex lock_;
  std::u16string text_;
};

// The module's one store, alive from load to unload.
ThreadError& LastError();

}  // namespace tessivane
