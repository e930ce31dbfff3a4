#pragma once

// The accessibility facts of a live page: what Firefox's accessibility service reports for
// the page elements whose accessibility the capture reads (select lists and their items),
// written into the collected content document as the scene's "accessible" objects, so the
// model answers the service's states and bounds instead of deriving them, and a recorded
// scene replays them.

#include <string>
#include <vector>

#include "platform/gecko/marionette_client.h"
#include "platform/model/json_tree.h"

namespace tessivane::gecko {

// The longest wait for the service to build a page's accessible tree after it starts.
inline constexpr int kAccessibilityWaitMs = 2000;

// Element entries of `contentDocument` (the content collector's document, frames through
// their "contentDocument"), per document in the collectors' order, that take accessibility
// facts. Exposed for tests.
std::vector<std::vector<platform::model::JsonValue*>> AccessibilityTargets(platform::model::JsonValue& contentDocument);

// Pairs the accessibility collector's answer with the targets and writes the facts into
// `tree`, which holds both the content document and the answer; a document whose address or
// element count differs (the page changed between the two reads) or that the service had
// not built in time keeps the model's derivation, with a note.
void ApplyAccessibilityFacts(platform::model::JsonTree& tree, platform::model::JsonValue& contentDocument,
                             const platform::model::JsonValue& answer, std::vector<std::string>& notes);

// One round trip in the content context (none when the page has no target): runs
// script/collect_accessibility.js and applies its answer. A script the browser refuses
// leaves the derivation in place with a note; a lost or silent browser throws
// LiveBrowserError.
void CollectLiveAccessibility(MarionetteClient& client, platform::model::JsonTree& tree,
                              platform::model::JsonValue& contentDocument, std::vector<std::string>& notes);

}  // namespace tessivane::gecko
