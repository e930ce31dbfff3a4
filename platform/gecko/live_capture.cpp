#include "platform/gecko/live_capture.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <json/reader.h>

#include "platform/gecko/collector_scripts.h"
#include "platform/gecko/live_accessibility.h"

namespace tessivane::gecko {

namespace {

using Clock = std::chrono::steady_clock;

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

// The collectors answer JSON text; an answer that is not JSON fails the collection.
Json::Value ParseAnswer(const Json::Value& answer) {
  Json::Value value;
  std::string errors;
  if (!ParseCollectorAnswer(answer, value, errors)) {
    throw LiveBrowserError(kCollectorFailed, "a collector's answer is not JSON: " + errors);
  }
  return value;
}

// The entries with these keys in a collected document's node lists, frames' documents
// included, found in one pass.
std::map<std::string, Json::Value*> FindFlatEntries(Json::Value& document, const Json::Value& requests) {
  std::map<std::string, Json::Value*> found;
  for (const Json::Value& request : requests) found.emplace(request["key"].asString(), nullptr);
  size_t missing = found.size();
  std::vector<Json::Value*> documents{&document};
  while (!documents.empty() && missing > 0) {
    Json::Value& at = *documents.back();
    documents.pop_back();
    for (Json::Value& entry : at["nodes"]) {
      const Json::Value& key = entry["key"];
      if (key.isString()) {
        auto wanted = found.find(key.asString());
        if (wanted != found.end() && !wanted->second) {
          wanted->second = &entry;
          --missing;
        }
      }
      if (entry.isMember("contentDocument")) documents.push_back(&entry["contentDocument"]);
    }
  }
  return found;
}

// Leaves the frame a collection entered, also when it failed; a closed connection has no
// frame to leave.
class TopFrameGuard {
 public:
  explicit TopFrameGuard(MarionetteClient& client) : client_(client) {}
  ~TopFrameGuard() {
    try {
      if (client_.Connected()) client_.SwitchToTopFrame();
    } catch (const LiveBrowserError&) {
      // Already failing: the first error is the one reported.
    }
  }
  TopFrameGuard(const TopFrameGuard&) = delete;
  TopFrameGuard& operator=(const TopFrameGuard&) = delete;

 private:
  MarionetteClient& client_;
};

// Documents of frames of another origin: the collector runs again inside each (Marionette
// enters the frame through the window.frames indices the collector reported), and its
// answer becomes the frame element's document. A frame that went away in between, or that
// Marionette cannot enter, leaves a note; a lost browser ends the collection. Answers the
// focus found inside each collected frame, by the frame element's key.
std::map<std::string, Json::Value> CollectRemoteFrames(MarionetteClient& client, Json::Value& content,
                                                       std::vector<std::string>& notes) {
  // One collected document and the frames of another origin its collector listed.
  struct Listing {
    Json::Value* document;
    Json::Value requests;  // [{"key", "frames", "what"}]
    Json::Value chain;     // frame indices from the tab's page down to `document`
  };
  std::map<std::string, Json::Value> focus;
  if (content["remote"].empty()) return focus;
  std::vector<Listing> listings{{&content["document"], content["remote"], Json::Value(Json::arrayValue)}};
  int collected = 0;
  TopFrameGuard guard(client);
  while (!listings.empty()) {
    Listing listing = std::move(listings.back());
    listings.pop_back();
    std::map<std::string, Json::Value*> entries = FindFlatEntries(*listing.document, listing.requests);
    for (const Json::Value& request : listing.requests) {
      Json::Value chain = listing.chain;
      for (const Json::Value& index : request["frames"]) chain.append(index);
      const std::string key = request["key"].asString();
      Json::Value* entry = entries[key];
      if (!entry || chain.empty()) continue;
      // Keys unique in the whole scene: the page's are "c" and base-36 digits.
      Json::Value arguments(Json::arrayValue);
      arguments.append("f" + std::to_string(++collected) + ".");
      Json::Value answer;
      try {
        client.SwitchToTopFrame();
        for (const Json::Value& index : chain) client.SwitchToFrame(index.asInt());
        answer = ParseAnswer(client.ExecuteScript(ContentCollectorScript(), arguments));
      } catch (const LiveBrowserError& error) {
        if (error.Code() != kCommandFailed && error.Code() != kPageScriptFailed) throw;
        notes.push_back("the document of " + request["what"].asString() + " could not be collected: " + error.what());
        continue;
      }
      if (!answer.isObject() || !answer["document"].isObject()) {
        throw LiveBrowserError(kCollectorFailed, "the collector's answer inside a frame is not a document");
      }
      for (const Json::Value& note : answer["errors"]) notes.push_back(note.asString());
      focus[key] = std::move(answer["focus"]);
      // Adding the member leaves the other entries where they are.
      Json::Value& document = (*entry)["contentDocument"];
      document = std::move(answer["document"]);
      if (!answer["remote"].empty()) listings.push_back({&document, std::move(answer["remote"]), chain});
    }
  }
  return focus;
}

}  // namespace

bool ParseCollectorAnswer(const Json::Value& answer, Json::Value& value, std::string& errors) {
  if (!answer.isString()) {
    value = answer;
    return true;
  }
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["stackLimit"] = platform::model::kSceneMaxJsonDepth;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string& text = answer.asString();
  return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

LiveSnapshot CollectLiveScene(MarionetteClient& client, LiveCollectTimes* times) {
  LiveCollectTimes ignored;
  LiveCollectTimes& spent = times ? *times : ignored;
  Clock::time_point start = Clock::now();
  auto lap = [&start](double& stage) {
    Clock::time_point now = Clock::now();
    stage = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
  };
  LiveSnapshot snapshot;
  client.SetContext(MarionetteClient::Context::kChrome);
  Json::Value chromeArguments(Json::arrayValue);
  chromeArguments.append(kLiveWindowHandle);
  Json::Value chrome = ParseAnswer(client.ExecuteScript(ChromeCollectorScript(), chromeArguments));
  lap(spent.chrome);
  client.SetContext(MarionetteClient::Context::kContent);
  Json::Value contentArguments(Json::arrayValue);
  contentArguments.append("c");
  Json::Value answer = client.ExecuteScript(ContentCollectorScript(), contentArguments);
  lap(spent.content);
  Json::Value content = ParseAnswer(answer);
  answer = Json::Value();
  if (!chrome.isObject() || !chrome["scene"].isObject() || !content.isObject() || !content["document"].isObject()) {
    throw LiveBrowserError(kCollectorFailed, "the collectors' answer is not a scene");
  }
  lap(spent.parse);
  snapshot.scene = std::move(chrome["scene"]);
  for (const Json::Value& note : content["errors"]) snapshot.notes.push_back(note.asString());
  // Before the frames of other origins join the page: the accessibility collector reads
  // the documents this round trip read.
  CollectLiveAccessibility(client, content["document"], snapshot.notes);
  lap(spent.accessibility);
  std::map<std::string, Json::Value> frameFocus = CollectRemoteFrames(client, content, snapshot.notes);
  lap(spent.frames);

  Json::Value& chromeRoot = snapshot.scene["chrome"][0]["document"]["root"];
  Json::Value* browser = FindKeyedNode(chromeRoot, "live-selected-browser");
  if (!browser) throw LiveBrowserError(kCollectorFailed, "the browser window shows no selected tab");
  (*browser)["contentDocument"] = std::move(content["document"]);

  // The focus: the page's focused element, or the URL bar's input field.
  const std::string where = chrome["focus"].asString();
  Json::Value focus(Json::objectValue);
  if (where == "content") {
    const Json::Value* page = &content["focus"];
    // A frame of another origin that holds the focus: the focus inside it.
    for (auto inner = frameFocus.find((*page)["element"].asString()); inner != frameFocus.end();
         inner = frameFocus.find((*page)["element"].asString())) {
      page = &inner->second;
    }
    if (page->isMember("element")) focus["element"] = (*page)["element"];
    else if ((*page)["document"].isString()) focus["document"] = (*page)["document"];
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
