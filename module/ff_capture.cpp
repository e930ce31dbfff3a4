#include "module/ff_capture.h"

namespace tessivane {

std::u16string& GlobalInstallPath() {
  static std::u16string path;
  return path;
}

FFCapture*& GlobalCapture() {
  static FFCapture* capture = nullptr;
  return capture;
}

FFCapture* EnsureCapture() {
  FFCapture*& capture = GlobalCapture();
  if (!capture) capture = new FFCapture(GlobalInstallPath());
  return capture;
}

void DestroyCapture() {
  FFCapture*& capture = GlobalCapture();
  delete capture;
  capture = nullptr;
}

}  // namespace tessivane
