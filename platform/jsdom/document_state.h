#pragma once

// The model side of the page-script protocol: a document's state as the JSON request the
// Node.js host reconciles its mirror with, and the changes it answers applied back to the
// model (docs/page-scripts.md describes both).

#include <json/json.h>

#include <cstdint>
#include <string>

#include "platform/model/model.h"

namespace tessivane::platform::model {
class ModelDocument;
}

namespace tessivane::platform::jsdom {

// Appends `text` as a JSON string literal: every code unit outside printable ASCII as a
// \u escape, so that lone surrogates travel unchanged.
void AppendJsonString(std::string& out, std::u16string_view text);

// The "run" request for a script in `document`: the nodes reachable from its document
// node with their attributes, text, children, form state and scroll offsets, the viewport
// scroll, and the script with its carrier element.
std::string BuildRunRequest(model::ModelDocument& document, uint64_t documentKey, model::NodeIndex carrier,
                            const std::u16string& script, int timeoutMs);

// Applies the "changes" member of an answer. False (with `error`) when the changes were
// malformed; whatever could be applied soundly has been, and the model stays a forest.
bool ApplyChanges(model::ModelDocument& document, const Json::Value& changes, std::string& error);

}  // namespace tessivane::platform::jsdom
