#pragma once

// A loaded scene installed as the process's backend, read through the platform interfaces
// as the module reads it.
#include <gtest/gtest.h>

#include <string>

#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "platform/services.h"
#include "platform/window_system.h"

namespace tessivane::testing {

class InstalledScene {
 public:
  explicit InstalledScene(platform::model::Scene scene)
      : scene_(std::move(scene)),
        browser_(std::move(scene_.browser)),
        backend_(browser_, scene_.windowSystem.get()) {}

  const platform::Services& Services() const { return *platform::GetServices(); }
  platform::WindowSystem& Windows() const { return *Services().windowSystem; }
  platform::model::ModelBrowser& Browser() { return browser_; }

  // The chrome document of the mediator's first window.
  platform::Ref<platform::Document> ChromeDocument() const {
    auto windows = Services().windowMediator->GetXULWindows();
    return windows.empty() ? nullptr : windows.front()->GetDocShell()->GetDocument();
  }
  platform::Ref<platform::Element> ChromeElement(const std::u16string& id) const {
    return ChromeDocument()->GetElementById(id);
  }

 private:
  platform::model::Scene scene_;
  platform::model::ModelBrowser browser_;
  platform::model::ScopedBackend backend_;
};

inline std::string Example(const char* name) {
  return std::string(TESSIVANE_EXAMPLES_DIR) + "/" + name;
}

}  // namespace tessivane::testing
