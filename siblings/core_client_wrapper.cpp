/*
 * Asks the host's core client library whether Java supplemental capture should run for a window.
 * The library is loaded from the install path for each question and unloaded before returning.
 */
#include "siblings/core_client_wrapper.h"

#include <dlfcn.h>

#include "Brevant.h"
#include "output/text_format.h"

namespace tessivane {

namespace {

constexpr char kCoreClientFile[] = "libBrevant.so";
constexpr char kCoreClientQuestion[] = "ShouldPerformJavaSupplementalCapture";

}  // namespace

bool CoreClientWrapper::ShouldPerformJavaSupplementalCapture(uint32_t processId, int64_t windowHandle) const {
  if (installPath_.empty()) return false;
  const std::string file = ToUtf8(installPath_) + "/" + kCoreClientFile;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  using Question = int (*)(unsigned int, const char16_t*);
  auto question = reinterpret_cast<Question>(dlsym(library, kCoreClientQuestion));
  bool accepted = false;
  if (question) {
    // The handle goes over as decimal text. Only the library's "true" code counts as yes, and any
    // other return means no.
    const std::u16string handle = FormatInt64(windowHandle);
    accepted = question(processId, handle.c_str()) == ERROR_BREVANT_SHOULDRUNSUPPLEMENTALCAPTURE_TRUE;
  }
  dlclose(library);
  return accepted;
}

}  // namespace tessivane
