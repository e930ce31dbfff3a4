#pragma once

// Turns the live state of the browser window Marionette drives into a scene: the chrome
// collector in the chrome context, the content collector in the content context, joined
// into one scene document that the scene loader turns into the in-memory model, exactly as
// it loads scene files.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gecko/marionette_client.h"
#include "platform/model/json_tree.h"
#include "platform/model/model_memory.h"
#include "platform/model/scene_loader.h"

namespace tessivane::gecko {

// The native window handle given to the live browser window.
inline constexpr int kLiveWindowHandle = 4100;

struct LiveSnapshot {
  platform::model::JsonTree scene;  // scene JSON (docs/scene-format.md)
  std::vector<std::string> notes;   // documents the collectors could not read, and why
  // Trees the scene's values lie in besides its own: the page's answer and the answers from
  // inside frames of another origin. A collection into the same snapshot refills every tree
  // in the memory it kept from the last one.
  platform::model::JsonTree page;
  std::vector<platform::model::JsonTree> frames;
  // The scene loader's working memory, kept for the next load (LoadLiveScene below).
  platform::model::SceneLoadMemory loading;
  // The node arrays of the model made from the last collection, for the next model
  // (pass it to platform::model::ModelBrowser).
  std::shared_ptr<platform::model::ModelMemory> modelMemory = std::make_shared<platform::model::ModelMemory>();
};

// A collector's answer: its JSON text parsed (an answer that is not text passes as it is).
// Nothing, with the reader's complaint in `errors`, when the text is not JSON.
std::optional<platform::model::JsonTree> ParseCollectorAnswer(platform::model::JsonTree answer, std::string& errors);
// The same in place: `answer`'s root, the text, becomes the parsed answer. False, with the
// reader's complaint in `errors` and `answer` empty, when the text is not JSON.
bool ParseCollectorAnswerInPlace(platform::model::JsonTree& answer, std::string& errors);

// Where one collection's time went, in milliseconds (the live benchmark reports it).
struct LiveCollectTimes {
  double chrome = 0;   // the chrome collector beyond the batch: its answer parsed (and sent whole)
  double chromeSwitch = 0;     // of it: context switches (none: they run inside the batch)
  double chromeRoundTrip = 0;  // of it: the round trip of a chrome collector sent whole
  double content = 0;  // both collectors' batch, and a content collector sent whole
  double parse = 0;    // the content answer parsed and joined to the chrome's
  double frames = 0;   // documents of frames of another origin, collected inside them
  double accessibility = 0;  // the accessibility service's facts (platform/gecko/live_accessibility.h)
};

// One batch of commands for both collectors (MarionetteClient::Batch: the chrome collector
// runs in the browser's process while the page's process runs the content collector), one
// round trip more per frame of another origin, and one for the accessibility service's
// facts when the page holds select lists. The collectors are kept in the browser
// (platform/gecko/kept_collector.h), so a document's first collection sends their text and
// later ones a short call. The client is left on the tab's page in the content context.
// Throws LiveBrowserError.
LiveSnapshot CollectLiveScene(MarionetteClient& client, LiveCollectTimes* times = nullptr);
// The same into `snapshot`, replacing what it held: a host that collects again and again
// (every capture of a test run) keeps one snapshot, so each collection reads the browser's
// answers into memory the last one already touched. On failure `snapshot` is empty.
void CollectLiveScene(MarionetteClient& client, LiveSnapshot& snapshot, LiveCollectTimes* times = nullptr);

// Loads collected scene JSON; a scene the loader refuses becomes
// LiveBrowserError(kCollectorFailed) with the loader's message.
platform::model::Scene LoadLiveScene(const platform::model::JsonTree& scene);
// The same for a snapshot, in the loader memory it keeps, and without the scene's tables of
// keys (nothing on the live path looks nodes up by key).
platform::model::Scene LoadLiveScene(LiveSnapshot& snapshot);

// A "file://" URL for a local file (made absolute, percent-encoded).
std::string FileUrl(const std::string& path);

}  // namespace tessivane::gecko
