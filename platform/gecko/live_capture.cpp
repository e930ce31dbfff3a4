#include "platform/gecko/live_capture.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <json/value.h>

#include "platform/gecko/kept_collector.h"
#include "platform/gecko/live_accessibility.h"
#include "platform/gecko/lone_surrogates.h"

namespace tessivane::gecko {

namespace {

using Clock = std::chrono::steady_clock;
using platform::model::JsonTree;
using platform::model::JsonValue;

// The element of a nested scene node tree with this key (the chrome document is shallow:
// its shape is fixed, so an explicit stack of a few dozen entries suffices).
JsonValue* FindKeyedNode(JsonValue& root, std::string_view key) {
  std::vector<JsonValue*> stack{&root};
  while (!stack.empty()) {
    JsonValue* node = stack.back();
    stack.pop_back();
    if (!node->isObject()) continue;
    if ((*node)["key"] == key) return node;
    for (const char* list : {"children", "anonymous"}) {
      JsonValue* children = node->find(list);
      if (!children) continue;
      for (JsonValue& child : *children) stack.push_back(&child);
    }
  }
  return nullptr;
}

// The collectors answer JSON text; an answer that is not JSON fails the collection.
void ParseAnswer(JsonTree& answer) {
  std::string errors;
  if (!ParseCollectorAnswerInPlace(answer, errors)) {
    throw LiveBrowserError(kCollectorFailed, "a collector's answer is not JSON: " + errors);
  }
}

// The entries with these keys in a collected document's node lists, frames' documents
// included, found in one pass.
std::map<std::string, JsonValue*, std::less<>> FindFlatEntries(JsonValue& document, const JsonValue& requests) {
  std::map<std::string, JsonValue*, std::less<>> found;
  for (const JsonValue& request : requests) found.emplace(request["key"].asString(), nullptr);
  size_t missing = found.size();
  std::vector<JsonValue*> documents{&document};
  while (!documents.empty() && missing > 0) {
    JsonValue& at = *documents.back();
    documents.pop_back();
    JsonValue* nodes = at.find("nodes");
    if (!nodes) continue;
    for (JsonValue& entry : *nodes) {
      const JsonValue& key = entry["key"];
      if (key.isString()) {
        auto wanted = found.find(key.asStringView());
        if (wanted != found.end() && !wanted->second) {
          wanted->second = &entry;
          --missing;
        }
      }
      if (JsonValue* inner = entry.find("contentDocument")) documents.push_back(inner);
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
// answer, read into one of `frames` (kept from the last collection, so refilled in place),
// becomes the frame element's document in `tree`. A frame that went away in between, or
// that Marionette cannot enter, leaves a note; a lost browser ends the collection. Answers
// the focus found inside each collected frame, by the frame element's key.
std::map<std::string, JsonValue, std::less<>> CollectRemoteFrames(MarionetteClient& client, JsonTree& tree,
                                                                  std::vector<JsonTree>& frames,
                                                                  std::vector<std::string>& notes) {
  // One collected document and the frames of another origin its collector listed.
  struct Listing {
    JsonValue* document;
    JsonValue requests;        // [{"key", "frames", "what"}]
    std::vector<int> chain;    // frame indices from the tab's page down to `document`
  };
  std::map<std::string, JsonValue, std::less<>> focus;
  JsonValue& content = tree.root();
  size_t used = 0;
  // The trees no frame filled this time go.
  struct Trim {
    std::vector<JsonTree>& frames;
    size_t& used;
    ~Trim() { frames.resize(std::min(used, frames.size())); }
  } trim{frames, used};
  if (content["remote"].empty()) return focus;
  std::vector<Listing> listings{{content.find("document"), content["remote"], {}}};
  int collected = 0;
  TopFrameGuard guard(client);
  while (!listings.empty()) {
    Listing listing = std::move(listings.back());
    listings.pop_back();
    auto entries = FindFlatEntries(*listing.document, listing.requests);
    for (const JsonValue& request : listing.requests) {
      std::vector<int> chain = listing.chain;
      for (const JsonValue& index : request["frames"]) chain.push_back(static_cast<int>(index.asInt64()));
      std::string_view key = request["key"].asStringView();
      auto entry = entries.find(key);
      if (entry == entries.end() || !entry->second || chain.empty()) continue;
      // Keys unique in the whole scene: the page's are "c" and base-36 digits.
      Json::Value arguments(Json::arrayValue);
      arguments.append("f" + std::to_string(++collected) + ".");
      if (frames.size() <= used) frames.resize(used + 1);
      JsonTree& answerTree = frames[used];
      try {
        client.SwitchToTopFrame();
        for (int index : chain) client.SwitchToFrame(index);
        RunKeptCollector(client, ContentCollector(), arguments, answerTree);
        ParseAnswer(answerTree);
      } catch (const LiveBrowserError& error) {
        if (error.Code() != kCommandFailed && error.Code() != kPageScriptFailed) throw;
        notes.push_back("the document of " + request["what"].asString() + " could not be collected: " + error.what());
        continue;
      }
      ++used;
      // The frame element takes the answer's document; the answer's tree lives as long as
      // `tree` (both belong to one snapshot).
      JsonValue answer = answerTree.root();
      if (!answer.isObject() || !answer["document"].isObject()) {
        throw LiveBrowserError(kCollectorFailed, "the collector's answer inside a frame is not a document");
      }
      for (const JsonValue& note : answer["errors"]) notes.push_back(note.asString());
      focus[std::string(key)] = answer["focus"];
      JsonValue& document = tree.Set(*entry->second, "contentDocument", answer["document"]);
      if (!answer["remote"].empty()) listings.push_back({&document, answer["remote"], chain});
    }
  }
  return focus;
}

}  // namespace

bool ParseCollectorAnswerInPlace(JsonTree& answer, std::string& errors) {
  if (!answer.root().isString()) return true;
  platform::model::JsonParseError problem;
  bool parsed;
  if (std::string_view text = answer.root().asStringView(); HasLoneSurrogateEscape(text)) {
    // Half an emoji in the page's text, escaped by the collector's serializer: read as
    // U+FFFD from a copy (rare: the usual answer is parsed where it stands).
    std::string copy(text);
    ReplaceLoneSurrogateEscapes(copy.data(), copy.size());
    parsed = answer.Refill(copy, 0, platform::model::kSceneMaxJsonDepth, &problem);
  } else {
    parsed = answer.ParseRootString(platform::model::kSceneMaxJsonDepth, &problem);
  }
  if (parsed) return true;
  errors = problem.tooDeep ? "nested deeper than " + std::to_string(platform::model::kSceneMaxJsonDepth) + " levels"
                           : problem.problem;
  errors += " (at byte " + std::to_string(problem.offset) + ")";
  return false;
}

std::optional<JsonTree> ParseCollectorAnswer(JsonTree answer, std::string& errors) {
  if (!ParseCollectorAnswerInPlace(answer, errors)) return std::nullopt;
  return answer;
}

LiveSnapshot CollectLiveScene(MarionetteClient& client, LiveCollectTimes* times) {
  LiveSnapshot snapshot;
  CollectLiveScene(client, snapshot, times);
  return snapshot;
}

namespace {

void Collect(MarionetteClient& client, LiveSnapshot& snapshot, LiveCollectTimes& spent) {
  using Context = MarionetteClient::Context;
  Clock::time_point start = Clock::now();
  auto lap = [&start](double& stage) {
    Clock::time_point now = Clock::now();
    stage = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
  };
  snapshot.notes.clear();
  spent.chromeSwitch = spent.chromeRoundTrip = 0;
  // Both collectors in one batch: the content collector first, so that the page's process
  // runs it while the browser's own process switches to the chrome context, runs the chrome
  // collector and switches back. The chrome collector's time then hides inside the page's,
  // and the client ends where the frames and the accessibility facts are collected.
  JsonTree& chrome = snapshot.scene;
  JsonTree& content = snapshot.page;
  Json::Value contentArguments(Json::arrayValue);
  contentArguments.append("c");
  Json::Value chromeArguments(Json::arrayValue);
  chromeArguments.append(kLiveWindowHandle);
  std::vector<MarionetteClient::BatchCommand> batch;
  if (client.CurrentContext() != Context::kContent) batch.push_back(MarionetteClient::SetContextCommand(Context::kContent));
  batch.push_back(KeptCollectorCall(ContentCollector(), contentArguments, content));
  batch.push_back(MarionetteClient::SetContextCommand(Context::kChrome));
  batch.push_back(KeptCollectorCall(ChromeCollector(), chromeArguments, chrome));
  batch.push_back(MarionetteClient::SetContextCommand(Context::kContent));
  client.Batch(batch);
  lap(spent.content);
  // A collector the window or the document does not hold yet (the first collection in it)
  // answered null: its whole text goes once, on its own.
  if (chrome.root().isNull()) {
    client.SetContext(Context::kChrome);
    InstallKeptCollector(client, ChromeCollector(), chromeArguments, chrome);
    client.SetContext(Context::kContent);
    lap(spent.chromeRoundTrip);
  }
  ParseAnswer(chrome);
  lap(spent.chrome);
  spent.chrome += spent.chromeRoundTrip;
  if (content.root().isNull()) {
    InstallKeptCollector(client, ContentCollector(), contentArguments, content);
    double sent = 0;
    lap(sent);
    spent.content += sent;
  }
  ParseAnswer(content);
  if (!content.root().isObject() || !content.root()["document"].isObject()) {
    throw LiveBrowserError(kCollectorFailed, "the content collector's answer is not a document");
  }
  lap(spent.parse);
  for (const JsonValue& note : content.root()["errors"]) snapshot.notes.push_back(note.asString());
  // Before the frames of other origins join the page: the accessibility collector reads
  // the documents this round trip read.
  CollectLiveAccessibility(client, content, *content.root().find("document"), snapshot.notes);
  lap(spent.accessibility);
  auto frameFocus = CollectRemoteFrames(client, content, snapshot.frames, snapshot.notes);
  lap(spent.frames);
  if (!chrome.root().isObject() || !chrome.root()["scene"].isObject()) {
    throw LiveBrowserError(kCollectorFailed, "the chrome collector's answer is not a scene");
  }

  // The scene is the chrome collector's, with the page in the selected browser.
  const std::string where = chrome.root()["focus"].asString();
  JsonTree& scene = snapshot.scene;
  scene.root() = JsonValue(scene.root()["scene"]);
  const JsonValue page = content.root();
  JsonValue* chromeRoot = nullptr;
  if (JsonValue* windows = scene.root().find("chrome"); windows && windows->isArray() && !windows->empty()) {
    if (JsonValue* document = (*windows)[0].find("document")) chromeRoot = document->find("root");
  }
  JsonValue* browser = chromeRoot ? FindKeyedNode(*chromeRoot, "live-selected-browser") : nullptr;
  if (!browser) throw LiveBrowserError(kCollectorFailed, "the browser window shows no selected tab");
  scene.Set(*browser, "contentDocument", page["document"]);

  // The focus: the page's focused element, or the URL bar's input field.
  std::vector<std::pair<std::string_view, JsonValue>> focus;
  if (where == "content") {
    JsonValue focused = page["focus"];
    // A frame of another origin that holds the focus: the focus inside it.
    for (auto inner = frameFocus.find(focused["element"].asStringView()); inner != frameFocus.end();
         inner = frameFocus.find(focused["element"].asStringView())) {
      focused = inner->second;
    }
    if (focused.isMember("element")) focus.emplace_back("element", focused["element"]);
    else if (focused["document"].isString()) focus.emplace_back("document", focused["document"]);
  } else if (where != "chrome" && !where.empty()) {
    focus.emplace_back("element", scene.String(where));
  }
  if (!focus.empty()) scene.Set(scene.root(), "focus", scene.Object(focus));
}

}  // namespace

void CollectLiveScene(MarionetteClient& client, LiveSnapshot& snapshot, LiveCollectTimes* times) {
  LiveCollectTimes ignored;
  try {
    Collect(client, snapshot, times ? *times : ignored);
  } catch (...) {
    // Nothing half-collected stays behind (the trees keep their memory).
    snapshot.scene.Clear();
    snapshot.page.Clear();
    snapshot.frames.clear();
    snapshot.notes.clear();
    throw;
  }
}

namespace {

platform::model::Scene LoadCollected(const JsonTree& scene, const platform::model::SceneLoadOptions& options) {
  try {
    return platform::model::LoadSceneTree(scene.root(), "live browser", options);
  } catch (const platform::model::SceneError& error) {
    throw LiveBrowserError(kCollectorFailed, std::string("the collected browser state is not a sound scene: ") + error.what());
  }
}

}  // namespace

platform::model::Scene LoadLiveScene(const JsonTree& scene) { return LoadCollected(scene, {}); }

platform::model::Scene LoadLiveScene(LiveSnapshot& snapshot) {
  return LoadCollected(snapshot.scene, {&snapshot.loading, false});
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
