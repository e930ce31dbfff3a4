/*
 * Loads a scene file, picks a default window from it, and installs a model browser built from the
 * scene as the backend for the object's lifetime. State keeps the scene and its window system, the
 * browser and the optional script host alive together.
 */
#include "tools/host_scene.h"

#include <iostream>

#include "platform/jsdom/node_script_host.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"

namespace tessivane::host {

using namespace platform::model;

struct HostScene::State {
  Scene scene;
  std::unique_ptr<ModelBrowser> browser;
  std::unique_ptr<platform::jsdom::NodeScriptHost> scripts;
};

HostScene::HostScene(const std::string& path, bool scripts) : state_(std::make_unique<State>()) {
  state_->scene = LoadSceneFile(path);
  for (const ChromeWindowData& window : state_->scene.browser.windows) {
    // A window is chosen only when its own visible flag and the window system agree; without a
    // window system none is chosen and the default stays 0.
    if (window.visible && state_->scene.windowSystem &&
        state_->scene.windowSystem->IsWindowVisible(window.nativeHandle)) {
      defaultWindow_ = reinterpret_cast<intptr_t>(window.nativeHandle);
      break;
    }
  }
  // This must follow the window search, which reads scene.browser before it is moved out.
  state_->browser = std::make_unique<ModelBrowser>(std::move(state_->scene.browser));
  // The host never looks nodes up by key; a large page's keys would stay for nothing.
  state_->scene.nodeKeys = {};
  state_->scene.documentKeys = {};
  if (scripts) {
    platform::jsdom::NodeScriptHostOptions options;
    options.report = [](const std::string& problem) { std::cerr << "tessivane: " << problem << "\n"; };
    state_->scripts = std::make_unique<platform::jsdom::NodeScriptHost>(std::move(options));
    state_->browser->SetScriptHost(state_->scripts.get());
  }
  InstallBackend(*state_->browser, state_->scene.windowSystem.get());
}

HostScene::~HostScene() {
  // The backend is removed and the script host detached before state_ destroys the browser and
  // scripts.
  UninstallBackend();
  if (state_->browser) state_->browser->SetScriptHost(nullptr);
}

}  // namespace tessivane::host
