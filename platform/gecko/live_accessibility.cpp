/*
 * Finds the select, optgroup and option entries of every collected document, runs the
 * accessibility collector once, and writes each fact it answers into the matching entry as that
 * entry's "accessible" object. Documents are visited depth first, in the collectors' order, so the
 * answer's document list pairs with them by position. Inside each document, the facts pair with
 * its targets by position too. A document whose count, address or readiness does not match is
 * skipped with a note, and the model derives its facts.
 */
#include "platform/gecko/live_accessibility.h"

#include <memory>
#include <string_view>

#include <json/value.h>

#include "platform/gecko/kept_collector.h"
#include "platform/gecko/live_capture.h"
#include "platform/model/scene_loader.h"

namespace tessivane::gecko {

using platform::model::JsonTree;
using platform::model::JsonValue;

namespace {

// A page element whose accessibility the capture reads (the script's READ set).
bool IsTarget(const JsonValue& entry, bool htmlDocument) {
  if (!entry.isObject() || !entry["tag"].isString()) return false;
  const JsonValue& ns = entry["ns"];
  // A string "ns" must be "html". Without one, the element counts only in an HTML document, so an
  // unnamespaced "option" in an XML document is not a target.
  if (ns.isString() ? ns.asStringView() != "html" : !htmlDocument) return false;
  std::string_view tag = entry["tag"].asStringView();
  // Keeps only what follows the last colon, so "h:option" is tested as "option".
  if (size_t colon = tag.rfind(':'); colon != std::string_view::npos) tag.remove_prefix(colon + 1);
  return tag == "select" || tag == "optgroup" || tag == "option";
}

// {"state", "bounds"} from [state, x, y, width, height] at `first`.
JsonValue Facts(JsonTree& tree, const JsonValue& fact, size_t first) {
  // The caller guarantees at least first + 5 entries, because it only passes facts of size 5 or
  // 10.
  return tree.Object({{"state", fact[first]},
                      {"bounds", tree.Array({fact[first + 1], fact[first + 2], fact[first + 3], fact[first + 4]})}});
}

std::string DocumentName(const JsonValue& document) {
  return document["url"].isString() ? document["url"].asString() : std::string("a document");
}

// Documents in the collectors' order: a document, then its frames' documents in document
// order, depth first.
std::vector<JsonValue*> DocumentsInOrder(JsonValue& contentDocument) {
  std::vector<JsonValue*> order;
  std::vector<JsonValue*> stack{&contentDocument};
  std::vector<JsonValue*> frames;
  while (!stack.empty()) {
    JsonValue* document = stack.back();
    stack.pop_back();
    if (!document->isObject()) continue;
    order.push_back(document);
    frames.clear();
    if (JsonValue* nodes = document->find("nodes"); nodes && nodes->isArray()) {
      for (JsonValue& entry : *nodes) {
        if (JsonValue* inner = entry.find("contentDocument")) frames.push_back(inner);
      }
    }
    // Frames are pushed in reverse so the first frame is popped first. A page A with frames B and
    // C, where B holds D, yields A, B, D, C.
    stack.insert(stack.end(), frames.rbegin(), frames.rend());
  }
  return order;
}

std::vector<JsonValue*> TargetsOf(JsonValue& document) {
  std::vector<JsonValue*> targets;
  // Only a document typed "html" lets elements without a string "ns" count as HTML.
  const bool html = document["type"].asStringView() == "html";
  if (JsonValue* nodes = document.find("nodes"); nodes && nodes->isArray()) {
    for (JsonValue& entry : *nodes) {
      if (IsTarget(entry, html)) targets.push_back(&entry);
    }
  }
  return targets;
}

}  // namespace

std::vector<std::vector<JsonValue*>> AccessibilityTargets(JsonValue& contentDocument) {
  std::vector<std::vector<JsonValue*>> targets;
  for (JsonValue* document : DocumentsInOrder(contentDocument)) targets.push_back(TargetsOf(*document));
  return targets;
}

void ApplyAccessibilityFacts(JsonTree& tree, JsonValue& contentDocument, const JsonValue& answer,
                             std::vector<std::string>& notes) {
  const JsonValue& reported = answer["documents"];
  // A missing or empty document list leaves every derivation in place, without a note.
  if (!reported.isArray() || reported.empty()) return;
  std::vector<JsonValue*> documents = DocumentsInOrder(contentDocument);
  // Pairing by position would give facts to the wrong documents, so one note covers the whole page
  // and nothing is applied.
  if (reported.size() != documents.size()) {
    notes.push_back("the accessibility service saw other frames than the collector (the page changed); "
                    "accessibility states and bounds are derived");
    return;
  }
  for (size_t d = 0; d < reported.size(); ++d) {
    JsonValue& document = *documents[d];
    const JsonValue& answered = reported[d];
    std::vector<JsonValue*> targets = TargetsOf(document);
    // A document without targets is skipped before the readiness check, so it never adds a note.
    if (targets.empty()) continue;
    const JsonValue& facts = answered["facts"];
    if (!answered["ready"].asBool()) {
      notes.push_back("the accessibility service had not built the tree of " + DocumentName(document) +
                      " in time; its accessibility states and bounds are derived");
      continue;
    }
    // The address and the fact count both guard the positional pairing of facts with targets.
    if (!(answered["url"] == document["url"]) || !facts.isArray() || facts.size() != targets.size()) {
      notes.push_back("the page " + DocumentName(document) +
                      " changed between the collector and the accessibility service; its accessibility states "
                      "and bounds are derived");
      continue;
    }
    for (size_t i = 0; i < facts.size(); ++i) {
      const JsonValue& fact = facts[i];
      JsonValue accessible;
      // A null fact marks the element as absent for the service. Five entries give state and
      // bounds. Ten entries add the second five as the "list" facts, e.g. [s, x, y, w, h, s2, x2,
      // y2, w2, h2].
      if (fact.isNull()) {
        accessible = tree.Object({{"present", JsonValue(false)}});
      } else if (fact.isArray() && fact.size() == 5) {
        accessible = Facts(tree, fact, 0);
      } else if (fact.isArray() && fact.size() == 10) {
        accessible = Facts(tree, fact, 0);
        tree.Set(accessible, "list", Facts(tree, fact, 5));
      } else {
        continue;  // the scene loader would refuse it; the model derives this element's facts
      }
      tree.Set(*targets[i], "accessible", accessible);
    }
  }
}

void CollectLiveAccessibility(MarionetteClient& client, JsonTree& tree, JsonValue& contentDocument,
                              std::vector<std::string>& notes) {
  bool any = false;
  // If no document has a target, no round trip is made.
  for (const auto& targets : AccessibilityTargets(contentDocument)) any = any || !targets.empty();
  if (!any) return;  // the service is not started for a page that needs nothing from it
  Json::Value arguments(Json::arrayValue);
  // The collector's only argument is the longest wait, in milliseconds, for the service's tree.
  arguments.append(kAccessibilityWaitMs);
  std::optional<JsonTree> facts;
  std::string errors;
  try {
    JsonTree answer = RunKeptCollector(client, AccessibilityCollector(), arguments);
    facts = ParseCollectorAnswer(std::move(answer), errors);
  } catch (const LiveBrowserError& error) {
    // Any other code, such as a lost browser, ends the whole collection.
    if (error.Code() != kPageScriptFailed && error.Code() != kCommandFailed) throw;
    notes.push_back(std::string("the accessibility service could not be read (") + error.what() +
                    "); accessibility states and bounds are derived");
    return;
  }
  if (!facts) return;  // handled as a malformed answer: the model derives the facts
  // The facts' values become the tree's before the documents take them.
  JsonValue answer = tree.Graft(std::move(*facts));
  ApplyAccessibilityFacts(tree, contentDocument, answer, notes);
}

}  // namespace tessivane::gecko
