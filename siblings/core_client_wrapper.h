#pragma once

#include <cstdint>
#include <string>

namespace tessivane {

// The host product's core client library (libBrevant.so), which answers whether the Java
// supplemental capture should run for a window. Unlike the other two host libraries it is
// loaded for real, from the install path the host gave, for each question and unloaded
// again right after: the host does not keep it loaded, and the module keeps nothing of it.
class CoreClientWrapper {
 public:
  explicit CoreClientWrapper(std::u16string installPath) : installPath_(std::move(installPath)) {}

  // The library's answer for the window (its handle number, printed in decimal) of the
  // process. No install path, a library that does not load or lacks the function all mean
  // no.
  bool ShouldPerformJavaSupplementalCapture(uint32_t processId, int64_t windowHandle) const;

 private:
  std::u16string installPath_;
};

}  // namespace tessivane
