#include "tools/host_scene.h"

#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"

namespace tessivane::host {

using namespace platform::model;

struct HostScene::State {
  Scene scene;
  std::unique_ptr<ModelBrowser> browser;
};

HostScene::HostScene(const std::string& path) : state_(std::make_unique<State>()) {
  state_->scene = LoadSceneFile(path);
  for (const ChromeWindowData& window : state_->scene.browser.windows) {
    if (window.visible && state_->scene.windowSystem &&
        state_->scene.windowSystem->IsWindowVisible(window.nativeHandle)) {
      defaultWindow_ = reinterpret_cast<intptr_t>(window.nativeHandle);
      break;
    }
  }
  state_->browser = std::make_unique<ModelBrowser>(std::move(state_->scene.browser));
  InstallBackend(*state_->browser, state_->scene.windowSystem.get());
}

HostScene::~HostScene() { UninstallBackend(); }

}  // namespace tessivane::host
