#pragma once

// Turns the live state of the browser window Marionette drives into a scene: the chrome
// collector in the chrome context, the content collector in the content context, joined
// into one scene document that the scene loader turns into the in-memory model, exactly as
// it loads scene files.

#include <string>
#include <vector>

#include <json/value.h>

#include "platform/gecko/marionette_client.h"
#include "platform/model/scene_loader.h"

namespace tessivane::gecko {

// The native window handle given to the live browser window.
inline constexpr int kLiveWindowHandle = 4100;

struct LiveSnapshot {
  Json::Value scene;                // scene JSON (docs/scene-format.md)
  std::vector<std::string> notes;   // documents the collectors could not read, and why
};

// Two round trips, one per context, and a third for the accessibility service's facts when
// the page holds select lists (platform/gecko/live_accessibility.h). Throws
// LiveBrowserError; the client is left in the content context.
LiveSnapshot CollectLiveScene(MarionetteClient& client);

// Loads collected scene JSON; a scene the loader refuses becomes
// LiveBrowserError(kCollectorFailed) with the loader's message.
platform::model::Scene LoadLiveScene(const Json::Value& scene);

// A "file://" URL for a local file (made absolute, percent-encoded).
std::string FileUrl(const std::string& path);

}  // namespace tessivane::gecko
