// What taking accessibility facts from Firefox's accessibility service costs a live capture:
// on generated local pages of 1,000 and 10,000 elements that hold select lists (one
// drop-down and one list box of five options per 100 elements), in a fresh headless Firefox
// per page so that the service starts there:
//   collector      one bare content collector round trip before the service runs;
//   first a11y     the first accessibility round trip (starts the service, waits for the tree);
//   a11y           later accessibility round trips (median);
//   collector on   the content collector round trip while the service runs (median): what
//                  keeping the service on costs every later read of the page.
// Run by hand: build/bin/live_accessibility_benchmark [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/gecko/collector_scripts.h"
#include "platform/gecko/firefox_launcher.h"
#include "platform/gecko/live_accessibility.h"
#include "platform/gecko/live_capture.h"
#include "benchmarks/wall_timing.h"

using namespace tessivane;

namespace {

std::string GeneratedPage(int elements) {
  // Groups of 100 elements: a division holding two select lists of five options (12
  // elements), 21 paragraphs of four elements and three more.
  std::string group = "<div><select><option>a</option><option selected>b</option><option>c</option><option>d</option>"
                      "<option>e</option></select><select size=\"3\"><option>a</option><option>b</option>"
                      "<option selected>c</option><option>d</option><option>e</option></select>";
  for (int i = 0; i < 21; ++i) group += "<p><a href=\"#x\">link</a><span>note</span><em>more</em></p>";
  group += "<b>x</b><i>y</i><u>z</u></div>";
  std::string page = "<!DOCTYPE html><html><head><title>Generated</title></head><body>";
  for (int i = 0; i < elements / 100; ++i) page += group;
  return page + "</body></html>";
}

using tessivane::bench::Median;
using tessivane::bench::TimeMs;

// The collector's document alone: a tree whose root is the page's document.
platform::model::JsonTree Parsed(platform::model::JsonTree answer) {
  std::string errors;
  platform::model::JsonTree tree = std::move(*gecko::ParseCollectorAnswer(std::move(answer), errors));
  tree.root() = platform::model::JsonValue(tree.root()["document"]);
  return tree;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("%-9s %12s %12s %10s %14s %8s\n", "elements", "collector", "first a11y", "a11y", "collector on",
              "facts");
  for (int elements : {1000, 10000}) {
    std::unique_ptr<gecko::FirefoxBrowser> browser = gecko::FirefoxBrowser::Launch();
    gecko::MarionetteClient& client = browser->Client();
    std::string path = browser->ProfileDirectory() + "/page-" + std::to_string(elements) + ".html";
    std::ofstream(path) << GeneratedPage(elements);
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    client.Navigate(gecko::FileUrl(path));
    Json::Value prefix(Json::arrayValue);
    prefix.append("c");
    platform::model::JsonTree document;
    std::vector<double> before, on, later;
    for (int run = 0; run < runs; ++run) {
      before.push_back(TimeMs([&] { document = client.ExecuteScriptTree(gecko::ContentCollectorScript(), prefix); }));
    }
    platform::model::JsonTree page = Parsed(std::move(document));
    const std::string pageText = platform::model::WriteJson(page.root());
    std::vector<std::string> notes;
    double first = TimeMs([&] { gecko::CollectLiveAccessibility(client, page, page.root(), notes); });
    for (int run = 0; run < runs; ++run) {
      on.push_back(TimeMs([&] { client.ExecuteScript(gecko::ContentCollectorScript(), prefix); }));
      // A fresh copy of the page, without the facts the first read wrote.
      platform::model::JsonTree again = std::move(*platform::model::JsonTree::Parse(pageText, 512, nullptr));
      later.push_back(TimeMs([&] { gecko::CollectLiveAccessibility(client, again, again.root(), notes); }));
    }
    size_t facts = 0;
    for (const auto& targets : gecko::AccessibilityTargets(page.root())) {
      for (const platform::model::JsonValue* target : targets) facts += target->isMember("accessible") ? 1 : 0;
    }
    std::printf("%-9d %12.1f %12.1f %10.1f %14.1f %8zu\n", elements, Median(before), first, Median(later),
                Median(on), facts);
    for (const std::string& note : notes) std::printf("  note: %s\n", note.c_str());
  }
  return 0;
}
