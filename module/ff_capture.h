#pragma once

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
std::u16string& GlobalInstallPath();
// The context, or null before the first use and after ModuleUnloadOccuring.
FFCapture*& GlobalCapture();
// Creates the context when there is none; a CaptureException leaves it uncreated.
FFCapture* EnsureCapture();
void DestroyCapture();

}  // namespace tessivane
