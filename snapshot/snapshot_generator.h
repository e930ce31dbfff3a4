#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/ff_element.h"
#include "siblings/capture_configuration_wrapper.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

using NativeWindowHandle = void*;

// One capture run: finds the requested window, builds and captures the element tree,
// post-processes it, then serves the host's writes until the host deletes it.
class FFSnapshotGenerator {
 public:
  FFSnapshotGenerator(NativeWindowHandle window, std::u16string path,
                      ConfigurationHandle configurationHandle, int32_t* scriptAccessFlag,
                      int32_t* otherAccessFlag);
  virtual ~FFSnapshotGenerator();
  FFSnapshotGenerator(const FFSnapshotGenerator&) = delete;
  FFSnapshotGenerator& operator=(const FFSnapshotGenerator&) = delete;

  int LocateAndBuild();
  int PostProcessSnapshot();
  int WriteElements(const XMLUtilWrapper& xml, XMLStream stream, int writeAll,
                    const std::u16string& controlId);
  int WriteElementHTML(const XMLUtilWrapper& xml, XMLStream stream,
                       const std::u16string& controlId);
  int TrySetSubmenu(const std::u16string& submenuControlId);

  NativeWindowHandle GetWindow() const { return window_; }
  const std::u16string& GetPath() const { return path_; }
  const CaptureConfigurationWrapper& GetConfiguration() const { return configuration_; }
  ConfigurationHandle GetConfigurationHandle() const { return configurationHandle_; }
  bool CaptureAllImages() const { return captureAllImages_; }
  bool HasPointOfInterest() const { return hasPointOfInterest_; }
  int32_t* ScriptAccessFlag() const { return scriptAccessFlag_; }
  int32_t* OtherAccessFlag() const { return otherAccessFlag_; }

  const std::vector<std::unique_ptr<FFElement>>& GetRoots() const { return roots_; }
  void AddRoot(std::unique_ptr<FFElement> root) { roots_.push_back(std::move(root)); }

 private:
  FFElement* FindInRoots(const std::u16string& controlId);
  void PromoteOpenMenus();

  NativeWindowHandle window_;
  std::u16string path_;
  std::vector<std::unique_ptr<FFElement>> roots_;
  CaptureConfigurationWrapper configuration_;
  ConfigurationHandle configurationHandle_;
  bool captureAllImages_ = false;
  bool hasPointOfInterest_ = false;
  int32_t* scriptAccessFlag_;
  int32_t* otherAccessFlag_;
};

}  // namespace tessivane
