#pragma once

// The model side of the page-script protocol: a document's state as the JSON request the
// Node.js host reconciles its mirror with, and the changes it answers applied back to the
// model (docs/page-scripts.md describes both).

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/model.h"

namespace tessivane::platform::model {
class ModelDocument;
}

namespace tessivane::platform::jsdom {

// Appends `text` as a JSON string literal: every code unit outside printable ASCII as a
// \u escape, so that lone surrogates travel unchanged.
void AppendJsonString(std::string& out, std::u16string_view text);

// What the Node.js side's mirror of one document holds, as this side last sent it, so that
// a run sends only the node entries that differ from it.
struct MirrorRecord {
  // Per node index: the entry last sent; empty: not in the mirror; "?": in the mirror but
  // possibly different (a script changed it), to be sent again.
  std::vector<std::string> entries;
  std::vector<uint32_t> seen;  // the walk that last reached each node
  uint32_t walk = 0;
  bool sent = false;  // false: the next request sends the whole document
  std::u16string url;
  bool html = true;

  void Reset() { *this = MirrorRecord(); }
  // After an answer was applied: what the script changed is sent again next time (the
  // model may have clamped it), and the nodes it made are in the mirror.
  void NoteChanges(const Json::Value& changes, model::NodeIndex countBefore, model::NodeIndex countAfter);
};

// The "run" request for a script in `document`: the node entries reachable from its document
// node that differ from `record` (all of them the first time), with their attributes, text,
// children, form state and scroll offsets, the nodes that left the document, the viewport
// scroll, and the script with its carrier element. Updates `record` to what it sends.
std::string BuildRunRequest(model::ModelDocument& document, uint64_t documentKey, model::NodeIndex carrier,
                            const std::u16string& script, int timeoutMs, MirrorRecord& record);

// Applies the "changes" member of an answer. False (with `error`) when the changes were
// malformed; whatever could be applied soundly has been, and the model stays a forest.
bool ApplyChanges(model::ModelDocument& document, const Json::Value& changes, std::string& error);

}  // namespace tessivane::platform::jsdom
