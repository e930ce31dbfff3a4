#include "platform/gecko/live_capture.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <json/reader.h>

#include "platform/gecko/collector_scripts.h"
#include "platform/gecko/live_accessibility.h"

namespace tessivane::gecko {

namespace {

// The element of a nested scene node tree with this key (the chrome document is shallow:
// its shape is fixed, so an explicit stack of a few dozen entries suffices).
Json::Value* FindKeyedNode(Json::Value& root, const std::string& key) {
  std::vector<Json::Value*> stack{&root};
  while (!stack.empty()) {
    Json::Value* node = stack.back();
    stack.pop_back();
    if (!node->isObject()) continue;
    if ((*node)["key"] == key) return node;
    for (const char* list : {"children", "anonymous"}) {
      if (!node->isMember(list)) continue;
      for (Json::Value& child : (*node)[list]) stack.push_back(&child);
    }
  }
  return nullptr;
}

// The content collector answers JSON text.
Json::Value ParseAnswer(const Json::Value& answer) {
  if (!answer.isString()) return answer;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["stackLimit"] = platform::model::kSceneMaxJsonDepth;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string& text = answer.asString();
  Json::Value value;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
    throw LiveBrowserError(kCollectorFailed, "the content collector's answer is not JSON: " + errors);
  }
  return value;
}

}  // namespace

LiveSnapshot CollectLiveScene(MarionetteClient& client) {
  LiveSnapshot snapshot;
  client.SetContext(MarionetteClient::Context::kChrome);
  Json::Value chromeArguments(Json::arrayValue);
  chromeArguments.append(kLiveWindowHandle);
  Json::Value chrome = client.ExecuteScript(ChromeCollectorScript(), chromeArguments);
  client.SetContext(MarionetteClient::Context::kContent);
  Json::Value contentArguments(Json::arrayValue);
  contentArguments.append("c");
  Json::Value content = ParseAnswer(client.ExecuteScript(ContentCollectorScript(), contentArguments));
  if (!chrome.isObject() || !chrome["scene"].isObject() || !content.isObject() || !content["document"].isObject()) {
    throw LiveBrowserError(kCollectorFailed, "the collectors' answer is not a scene");
  }
  snapshot.scene = std::move(chrome["scene"]);
  for (const Json::Value& note : content["errors"]) snapshot.notes.push_back(note.asString());
  CollectLiveAccessibility(client, content["document"], snapshot.notes);

  Json::Value& chromeRoot = snapshot.scene["chrome"][0]["document"]["root"];
  Json::Value* browser = FindKeyedNode(chromeRoot, "live-selected-browser");
  if (!browser) throw LiveBrowserError(kCollectorFailed, "the browser window shows no selected tab");
  (*browser)["contentDocument"] = std::move(content["document"]);

  // The focus: the page's focused element, or the URL bar's input field.
  const std::string where = chrome["focus"].asString();
  Json::Value focus(Json::objectValue);
  if (where == "content") {
    const Json::Value& page = content["focus"];
    if (page.isMember("element")) focus["element"] = page["element"];
    else if (page["document"].isString()) focus["document"] = page["document"];
  } else if (where != "chrome" && !where.empty()) {
    focus["element"] = where;
  }
  if (!focus.empty()) snapshot.scene["focus"] = focus;
  return snapshot;
}

platform::model::Scene LoadLiveScene(const Json::Value& scene) {
  try {
    return platform::model::LoadSceneValue(scene, "live browser");
  } catch (const platform::model::SceneError& error) {
    throw LiveBrowserError(kCollectorFailed, std::string("the collected browser state is not a sound scene: ") + error.what());
  }
}

std::string FileUrl(const std::string& path) {
  std::error_code ignored;
  std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolute) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 15]);
    }
  }
  return url;
}

}  // namespace tessivane::gecko
