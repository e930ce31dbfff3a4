#pragma once

#include <memory>
#include <string>

#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// The process-wide capture context: the host's install path and the XML library
// binding, created by the first export that needs it.
class FFCapture {
 public:
  explicit FFCapture(std::u16string path) : path_(std::move(path)) {}

  const std::u16string& GetPath() const { return path_; }
  const XMLUtilWrapper& GetXML() const { return xml_; }

 private:
  std::u16string path_;
  XMLUtilWrapper xml_;  // binding it may throw; the context is then not created
};

// The install path given to CaptureInit; contexts copy it when they are created.
void SetGlobalInstallPath(const char16_t* path);
// The context, created when there is none; a CaptureException leaves it uncreated. The
// caller's share keeps it alive until the call ends, even if ModuleUnloadOccuring runs on
// another thread meanwhile. Creation happens once however many threads ask at the same time.
std::shared_ptr<const FFCapture> EnsureCapture();
// Drops the module's share of the context (ModuleUnloadOccuring); the next use creates
// it again.
void DestroyCapture();

}  // namespace tessivane
