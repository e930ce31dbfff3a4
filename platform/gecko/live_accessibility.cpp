#include "platform/gecko/live_accessibility.h"

#include <memory>
#include <string_view>

#include <json/reader.h>

#include "platform/gecko/collector_scripts.h"
#include "platform/gecko/live_capture.h"
#include "platform/model/scene_loader.h"

namespace tessivane::gecko {

namespace {

// A page element whose accessibility the capture reads (the script's READ set).
bool IsTarget(const Json::Value& entry, bool htmlDocument) {
  if (!entry.isObject() || !entry["tag"].isString()) return false;
  const Json::Value& ns = entry["ns"];
  if (ns.isString() ? ns.asString() != "html" : !htmlDocument) return false;
  const std::string name = entry["tag"].asString();
  std::string_view tag = name;
  if (size_t colon = tag.rfind(':'); colon != std::string_view::npos) tag.remove_prefix(colon + 1);
  return tag == "select" || tag == "optgroup" || tag == "option";
}

// {"state", "bounds"} from [state, x, y, width, height] at `first`.
Json::Value Facts(const Json::Value& fact, Json::ArrayIndex first) {
  Json::Value facts(Json::objectValue);
  facts["state"] = fact[first];
  Json::Value& bounds = facts["bounds"] = Json::Value(Json::arrayValue);
  for (Json::ArrayIndex k = first + 1; k < first + 5; ++k) bounds.append(fact[k]);
  return facts;
}

std::string DocumentName(const Json::Value& document) {
  return document["url"].isString() ? document["url"].asString() : std::string("a document");
}

// Documents in the collectors' order: a document, then its frames' documents in document
// order, depth first.
std::vector<Json::Value*> DocumentsInOrder(Json::Value& contentDocument) {
  std::vector<Json::Value*> order;
  std::vector<Json::Value*> stack{&contentDocument};
  std::vector<Json::Value*> frames;
  while (!stack.empty()) {
    Json::Value* document = stack.back();
    stack.pop_back();
    if (!document->isObject()) continue;
    order.push_back(document);
    frames.clear();
    if ((*document)["nodes"].isArray()) {
      for (Json::Value& entry : (*document)["nodes"]) {
        if (entry.isObject() && entry.isMember("contentDocument")) frames.push_back(&entry["contentDocument"]);
      }
    }
    stack.insert(stack.end(), frames.rbegin(), frames.rend());
  }
  return order;
}

std::vector<Json::Value*> TargetsOf(Json::Value& document) {
  std::vector<Json::Value*> targets;
  const bool html = document["type"].asString() == "html";
  if (document["nodes"].isArray()) {
    for (Json::Value& entry : document["nodes"]) {
      if (IsTarget(entry, html)) targets.push_back(&entry);
    }
  }
  return targets;
}

}  // namespace

std::vector<std::vector<Json::Value*>> AccessibilityTargets(Json::Value& contentDocument) {
  std::vector<std::vector<Json::Value*>> targets;
  for (Json::Value* document : DocumentsInOrder(contentDocument)) targets.push_back(TargetsOf(*document));
  return targets;
}

void ApplyAccessibilityFacts(Json::Value& contentDocument, const Json::Value& answer,
                             std::vector<std::string>& notes) {
  const Json::Value& reported = answer["documents"];
  if (!reported.isArray() || reported.empty()) return;
  std::vector<Json::Value*> documents = DocumentsInOrder(contentDocument);
  if (reported.size() != documents.size()) {
    notes.push_back("the accessibility service saw other frames than the collector (the page changed); "
                    "accessibility states and bounds are derived");
    return;
  }
  for (Json::ArrayIndex d = 0; d < reported.size(); ++d) {
    Json::Value& document = *documents[d];
    const Json::Value& answered = reported[d];
    std::vector<Json::Value*> targets = TargetsOf(document);
    if (targets.empty()) continue;
    const Json::Value& facts = answered["facts"];
    if (!answered["ready"].asBool()) {
      notes.push_back("the accessibility service had not built the tree of " + DocumentName(document) +
                      " in time; its accessibility states and bounds are derived");
      continue;
    }
    if (answered["url"] != document["url"] || !facts.isArray() || facts.size() != targets.size()) {
      notes.push_back("the page " + DocumentName(document) +
                      " changed between the collector and the accessibility service; its accessibility states "
                      "and bounds are derived");
      continue;
    }
    for (Json::ArrayIndex i = 0; i < facts.size(); ++i) {
      const Json::Value& fact = facts[i];
      Json::Value accessible(Json::objectValue);
      if (fact.isNull()) {
        accessible["present"] = false;
      } else if (fact.isArray() && (fact.size() == 5 || fact.size() == 10)) {
        accessible = Facts(fact, 0);
        if (fact.size() == 10) accessible["list"] = Facts(fact, 5);
      } else {
        continue;  // the scene loader would refuse it; the model derives this element's facts
      }
      (*targets[i])["accessible"] = std::move(accessible);
    }
  }
}

void CollectLiveAccessibility(MarionetteClient& client, Json::Value& contentDocument,
                              std::vector<std::string>& notes) {
  bool any = false;
  for (const auto& targets : AccessibilityTargets(contentDocument)) any = any || !targets.empty();
  if (!any) return;  // the service is not started for a page that needs nothing from it
  Json::Value parameters(Json::objectValue);
  parameters["script"] = AccessibilityCollectorScript();
  parameters["args"] = Json::Value(Json::arrayValue);
  parameters["args"].append(kAccessibilityWaitMs);
  parameters["sandbox"] = "system";
  Json::Value answer;
  try {
    answer = client.Command("WebDriver:ExecuteAsyncScript", parameters);
  } catch (const LiveBrowserError& error) {
    if (error.Code() != kPageScriptFailed && error.Code() != kCommandFailed) throw;
    notes.push_back(std::string("the accessibility service could not be read (") + error.what() +
                    "); accessibility states and bounds are derived");
    return;
  }
  if (answer.isObject() && answer.size() == 1 && answer.isMember("value")) answer = Json::Value(answer["value"]);
  Json::Value facts;
  std::string errors;
  if (!ParseCollectorAnswer(answer, facts, errors)) facts = Json::Value();  // handled as a malformed answer
  ApplyAccessibilityFacts(contentDocument, facts, notes);
}

}  // namespace tessivane::gecko
