#pragma once

// Loads a scene (docs/scene-format.md) into the in-memory model's plain data: the browser's
// documents, shells, chrome windows and focus, and the window system's windows, menus,
// threads and machine settings.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include <json/value.h>

#include "platform/model/json_tree.h"

#include "platform/model/model.h"
#include "platform/model/window_system_model.h"

namespace tessivane::platform::model {

namespace scene {
class SceneLoaderImpl;
}

// A scene that could not be loaded. The message names the file (or the name a builder gave),
// the JSON path of the offending value and the problem.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The result of loading one scene.
struct Scene {
  BrowserData browser;
  std::unique_ptr<WindowSystemModel> windowSystem;
  // The scene's "key" fields: nodes and documents by the names the scene gave them.
  std::unordered_map<std::string, NodeRef> nodeKeys;
  std::unordered_map<std::string, DocumentIndex> documentKeys;

  // The node or document with this key; throws std::out_of_range when there is none.
  NodeRef NodeByKey(const std::string& key) const { return nodeKeys.at(key); }
  DocumentIndex DocumentByKey(const std::string& key) const { return documentKeys.at(key); }
  // The data of a keyed node.
  const NodeData& NodeDataByKey(const std::string& key) const {
    NodeRef ref = NodeByKey(key);
    return browser.documents[ref.document].nodes[ref.node];
  }
};

// Working memory a loader keeps between loads: its work lists, its table of keys and the
// JSON paths it refers to. A host that loads one scene after another (the live backend, once
// per capture) passes the same one each time, so a load reuses the memory the last one
// touched instead of asking the allocator for fresh pages. What it keeps is bounded by what
// the last load used.
class SceneLoadMemory {
 public:
  SceneLoadMemory();
  ~SceneLoadMemory();
  SceneLoadMemory(SceneLoadMemory&&) noexcept;
  SceneLoadMemory& operator=(SceneLoadMemory&&) noexcept;
  struct Lists;

 private:
  friend class scene::SceneLoaderImpl;
  std::unique_ptr<Lists> lists_;
};

struct SceneLoadOptions {
  SceneLoadMemory* memory = nullptr;
  // False leaves the scene's nodeKeys and documentKeys empty: for a host that never looks
  // nodes up by key (a large page's keys would be made for nothing).
  bool keys = true;
};

// JSON nested deeper than this is refused (the JSON reader recurses per level); deep
// documents use the flat node list.
inline constexpr int kSceneMaxJsonDepth = 512;

// All three throw SceneError and never leave a partial scene behind.
Scene LoadSceneFile(const std::string& path);
// `name` stands for the file in messages.
Scene LoadSceneText(std::string_view text, const std::string& name);
Scene LoadSceneTree(const JsonValue& scene, const std::string& name);
Scene LoadSceneTree(const JsonValue& scene, const std::string& name, const SceneLoadOptions& options);
// Scenes built in C++ (scene_builder.h).
Scene LoadSceneValue(const Json::Value& scene, const std::string& name);

}  // namespace tessivane::platform::model
