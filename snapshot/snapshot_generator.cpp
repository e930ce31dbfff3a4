#include "snapshot/snapshot_generator.h"

namespace tessivane {

FFSnapshotGenerator::FFSnapshotGenerator(NativeWindowHandle window, std::u16string path,
                                         ConfigurationHandle configurationHandle,
                                         int32_t* scriptAccessFlag, int32_t* otherAccessFlag)
    : window_(window),
      path_(std::move(path)),
      configurationHandle_(configurationHandle),
      scriptAccessFlag_(scriptAccessFlag),
      otherAccessFlag_(otherAccessFlag) {
  hasPointOfInterest_ = configuration_.HasPointOfInterest(configurationHandle_);
  captureAllImages_ = configuration_.ShouldCaptureAllImages(configurationHandle_);
}

FFSnapshotGenerator::~FFSnapshotGenerator() = default;

int FFSnapshotGenerator::LocateAndBuild() {
  // Target location arrives with the platform layer; until then no window matches,
  // which is a successful, empty capture.
  PromoteOpenMenus();
  return 0;
}

void FFSnapshotGenerator::PromoteOpenMenus() {}

int FFSnapshotGenerator::PostProcessSnapshot() {
  for (auto& root : roots_) {
    int result = root->PostProcess();
    if (result != 0) return result;
  }
  return 0;
}

FFElement* FFSnapshotGenerator::FindInRoots(const std::u16string& controlId) {
  for (auto& root : roots_) {
    if (FFElement* found = root->FindElementById(controlId)) return found;
  }
  return nullptr;
}

int FFSnapshotGenerator::WriteElements(const XMLUtilWrapper& xml, XMLStream stream, int writeAll,
                                       const std::u16string& controlId) {
  if (writeAll) {
    for (auto& root : roots_) {
      int result = root->WriteToStream(xml, stream, true);
      if (result != 0) return result;
    }
    return 0;
  }
  FFElement* element = FindInRoots(controlId);
  return element ? element->WriteToStream(xml, stream, false) : 0;
}

int FFSnapshotGenerator::WriteElementHTML(const XMLUtilWrapper& xml, XMLStream stream,
                                          const std::u16string& controlId) {
  int result = LocateAndBuild();
  if (result != 0) return result;
  FFElement* element = FindInRoots(controlId);
  return element ? element->WriteHTMLToStream(xml, stream) : 0;
}

int FFSnapshotGenerator::TrySetSubmenu(const std::u16string&) { return 0; }

}  // namespace tessivane
