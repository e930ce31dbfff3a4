#pragma once

// Captures a browser scene through the module's exported functions, as a host does: the
// model is installed as the backend, the configuration comes from the real configuration
// library and the document from a real stream of the XML library.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Fennix.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "support/xml_stream.h"
#include "tessivane.h"

namespace tessivane::testing {

class SceneCapture {
  static std::vector<intptr_t> ChromeWindowHandles(const platform::model::Scene& scene) {
    std::vector<intptr_t> handles;
    for (const auto& window : scene.browser.windows) {
      handles.push_back(reinterpret_cast<intptr_t>(window.nativeHandle));
    }
    return handles;
  }

 public:
  explicit SceneCapture(platform::model::Scene scene)
      : scene_(std::move(scene)),
        windows_(ChromeWindowHandles(scene_)),
        browser_(std::make_unique<platform::model::ModelBrowser>(std::move(scene_.browser))),
        backend_(*browser_, scene_.windowSystem.get()) {
    EXPECT_EQ(CaptureInit(u"/opt/host"), 0);
    EXPECT_EQ(CreateCaptureConfiguration(&configuration_), 0);
  }
  ~SceneCapture() {
    if (info_) DeleteControlInfo(info_);
    ModuleUnloadOccuring();
    DeleteCaptureConfiguration(configuration_);
  }
  SceneCapture(const SceneCapture&) = delete;
  SceneCapture& operator=(const SceneCapture&) = delete;

  FennixConfiguration* Configuration() const { return configuration_; }
  platform::model::ModelBrowser& Browser() { return *browser_; }
  // The native windows of the scene's chrome windows, in the mediator's order.
  intptr_t FirstWindow() const { return windows_.empty() ? 0 : windows_.front(); }
  intptr_t ChromeWindow(size_t index) const { return index < windows_.size() ? windows_[index] : 0; }

  // Captures the window; returns the module's result.
  int Capture(intptr_t window) {
    if (info_) DeleteControlInfo(info_);
    info_ = nullptr;
    int32_t maxItems = maxItemCount;
    CaptureParameters params{&maxItems, configuration_, &scriptFlag, &otherFlag};
    return CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(window), &params, &info_);
  }
  // The whole document (or one element without children), in UTF-8.
  std::string Write(const char16_t* controlId = nullptr) {
    TestStream stream;
    int result = WriteControlInfo(stream, info_, controlId ? 0 : 1, controlId);
    EXPECT_EQ(result, 0);
    return stream.Utf8();
  }
  // Capture and write in one go; fails the test on a non-zero result.
  std::string CaptureAndWrite(intptr_t window) {
    int result = Capture(window);
    EXPECT_EQ(result, 0);
    return result == 0 ? Write() : std::string();
  }
  TessivaneControlInfo Info() const { return info_; }

  int32_t maxItemCount = -1;
  int32_t scriptFlag = 1;
  int32_t otherFlag = 1;

 private:
  platform::model::Scene scene_;
  std::vector<intptr_t> windows_;
  std::unique_ptr<platform::model::ModelBrowser> browser_;
  platform::model::ScopedBackend backend_;
  FennixConfiguration* configuration_ = nullptr;
  TessivaneControlInfo info_ = nullptr;
};

}  // namespace tessivane::testing
