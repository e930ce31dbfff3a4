#pragma once

// Collectors the browser keeps: the first run in a document (or in the chrome window) sends
// the collector's whole text, which leaves it compiled as a function in a sandbox of
// Marionette's that lives as long as that document; later runs send a short call. A new
// document has no such sandbox yet, so the call answers that the function is missing and
// the whole text is sent again in the same round trip's place.
//
// The sandbox is not the page's global: its own properties cannot be seen or replaced by
// the page's scripts, and the page's own properties of the window (expandos) cannot be
// seen from it, so a page that defines a global of the function's name changes nothing.

#include <string>

#include <json/value.h>

#include "platform/gecko/marionette_client.h"
#include "platform/model/json_tree.h"

namespace tessivane::gecko {

// Marionette's named sandbox the chrome and content collectors are kept in. The
// accessibility collector is kept in Marionette's "system" sandbox, the one that reaches
// the accessibility service.
inline constexpr char kCollectorSandbox[] = "tessivane-collectors";

// A collector's two texts, made once, and how it runs.
struct KeptCollector {
  // An asynchronous collector (WebDriver:ExecuteAsyncScript) answers through the callback
  // Marionette passes as its last argument.
  KeptCollector(const char* name, const char* body, const char* sandbox, bool async);
  std::string call;     // calls the kept function; answers null when the document has none
  std::string install;  // defines the function from the collector's body and calls it
  const char* sandbox;
  bool async;
};

// The chrome, content and accessibility collectors (script/collect_chrome.js,
// script/collect_content.js, script/collect_accessibility.js).
const KeptCollector& ChromeCollector();
const KeptCollector& ContentCollector();
const KeptCollector& AccessibilityCollector();

// Runs the collector in the current context and frame: its answer as the browser sends it.
// `installed`, when given, tells whether the whole text had to be sent.
platform::model::JsonTree RunKeptCollector(MarionetteClient& client, const KeptCollector& collector,
                                           const Json::Value& arguments, bool* installed = nullptr);
// The same into `into`, reusing the memory it kept (MarionetteClient::CommandTree).
void RunKeptCollector(MarionetteClient& client, const KeptCollector& collector, const Json::Value& arguments,
                      platform::model::JsonTree& into, bool* installed = nullptr);

// The collector's whole text, sent without trying the short call first (after a batch's
// call answered that the collector is missing).
void InstallKeptCollector(MarionetteClient& client, const KeptCollector& collector, const Json::Value& arguments,
                          platform::model::JsonTree& into);

// The short call of a kept collector as one command of a batch (MarionetteClient::Batch),
// answering into `into`: null there means the collector must be sent whole (RunKeptCollector).
MarionetteClient::BatchCommand KeptCollectorCall(const KeptCollector& collector, const Json::Value& arguments,
                                                 platform::model::JsonTree& into);

}  // namespace tessivane::gecko
