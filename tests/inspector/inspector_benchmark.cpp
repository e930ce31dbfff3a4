// How fast an inspector page of a large capture opens and answers in headless Firefox.
// Usage: inspector_benchmark [OBJECTS [RUNS]] (default 10000 objects, 5 runs). Captures a
// synthetic page of at least OBJECTS captured objects through the exported functions,
// writes its inspector page, opens it RUNS times in a warm browser and times what a person
// does with it. Prints the figures; checks nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/gecko/firefox_launcher.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "platform/unicode.h"
#include "tessivane.h"
#include "tools/inspector/inspector_page.h"

namespace {

using namespace tessivane;
using Clock = std::chrono::steady_clock;

// The synthetic scene's window handle; the scene text spells the same value, and Capture passes it
// as the handle to capture.
constexpr int64_t kWindow = 4100;

// A page of `elements` elements below the body, four children each: forms, links, buttons
// and positioned blocks, each of which the capture makes an object of.
std::string SyntheticScene(int elements) {
  // Element i takes kind i % 4: e1 is a link, e2 an input, e3 a button, e4 a positioned div, and
  // so on.
  static const char* const kKinds[] = {
      R"("tag": "div", "style": {"position": "relative"})",
      R"("tag": "a", "attrs": {"href": "item.html"}, "children": ["Item link"])",
      R"("tag": "input", "attrs": {"type": "text", "name": "field"}, "value": "text")",
      R"("tag": "button", "children": ["Press"])",
  };
  std::string nodes = R"([{"tag": "html", "key": "root", "box": [0, 0, 1000, 5000]},
    {"tag": "body", "key": "e0", "parent": "root", "box": [0, 0, 1000, 5000]})";
  // Element i hangs under e((i-1)/4), a tree of four children per node: e1..e4 under the body e0,
  // e5..e8 under e1. Boxes are spread by i: e1 sits at (7, 13), e130 at (10, 1690).
  for (int i = 1; i <= elements; ++i) {
    const int x = (i * 7) % 900, y = (i * 13) % 5000;
    nodes += ",{\"key\": \"e" + std::to_string(i) + "\", \"parent\": \"e" + std::to_string((i - 1) / 4) +
             "\", \"box\": [" + std::to_string(x) + ", " + std::to_string(y) + ", 80, 20], " + kKinds[i % 4] + "}";
  }
  // One thread focused on the window, whose chrome document holds a browser; its content document
  // takes the nodes, and the "]" appended after them closes the node array.
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 1024, 768], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 1024, 768], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 1024, 728],
       "contentDocument": {"type": "html", "url": "https://example.com/", "nodes": )" +
         nodes + "]}}]}}}]}";
}

// The control-info document of the scene, through the exported functions.
std::string Capture(const std::string& sceneText) {
  platform::model::Scene scene = platform::model::LoadSceneText(sceneText, "synthetic page");
  platform::model::ModelBrowser browser(std::move(scene.browser));
  // The scene's browser is the backend only while this function runs; the exported functions below
  // see it through that scope.
  platform::model::ScopedBackend backend(browser, scene.windowSystem.get());
  FennixConfiguration* configuration = nullptr;
  CreateCaptureConfiguration(&configuration);
  CaptureInit(u"/opt/host");
  int32_t maxItems = -1;
  CaptureParameters params{&maxItems, configuration, nullptr, nullptr};
  TessivaneControlInfo info = nullptr;
  std::string xml;
  // If the capture fails, `xml` stays empty; main then counts no objects and stops growing the
  // page.
  if (CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(kWindow), &params, &info) == 0) {
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    WriteControlInfo(stream, info, 1, nullptr);
    int size = 0;
    CalculateStreamSize(stream, &size);
    // The stream size is in bytes; the buffer holds half as many UTF-16 units plus one, and its
    // capacity is passed back in bytes.
    std::vector<char16_t> buffer(static_cast<size_t>(size) / 2 + 1);
    int count = 0;
    CopyStreamToBuffer(stream, buffer.data(), static_cast<int>(buffer.size() * 2), &count);
    // `count` is taken as the number of UTF-16 units copied.
    xml = platform::Utf16ToUtf8(std::u16string_view(buffer.data(), static_cast<size_t>(count)));
    DeleteStream(stream);
    DeleteControlInfo(info);
  }
  // Runs whether or not the capture succeeded, before the configuration is freed.
  ModuleUnloadOccuring();
  DeleteCaptureConfiguration(configuration);
  return xml;
}

size_t CountObjects(const std::string& xml) {
  size_t count = 0;
  // Steps past each match by 8, the length of "<OBJECT>".
  for (size_t at = xml.find("<OBJECT>"); at != std::string::npos; at = xml.find("<OBJECT>", at + 8)) ++count;
  return count;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Takes the upper middle for an even count: {3, 1, 4, 2} sorts to {1, 2, 3, 4} and gives 3. An
  // empty list gives 0.
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each step runs what a click or a key runs, then waits for the frame that shows it.
constexpr char kSteps[] = R"JS(
  const id = arguments[0];
  return (async () => {
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const timed = async (action) => { const start = performance.now(); action(); await frame();
                                    return Math.round(performance.now() - start); };
  const $ = (id) => document.getElementById(id);
  const search = $("search");
  const result = {};
  result.expandAll = await timed(() => $("expand-all").click());
  result.scrollTree = await timed(() => { $("tree").scrollTop = $("tree").scrollHeight / 2;
                                          $("tree").dispatchEvent(new Event("scroll")); });
  result.searchById = await timed(() => { search.value = id;
                                          search.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter"})); });
  result.nextMatch = await timed(() => search.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter"})));
  result.allRectangles = await timed(() => $("show-all").click());
  const stage = $("stage").getBoundingClientRect();
  result.pictureClick = await timed(() => $("stage").dispatchEvent(
      new MouseEvent("click", {bubbles: true, clientX: stage.left + 300, clientY: stage.top + 300})));
  result.fold = await timed(() => $("fold").click());
  result.selected = $("detail-id").textContent;
  return result;
  })();
)JS";

}  // namespace

int main(int argc, char** argv) {
  // std::stoul and std::stoi throw on arguments that are not numbers.
  const size_t wanted = argc > 1 ? std::stoul(argv[1]) : 10000;
  const int runs = argc > 2 ? std::stoi(argv[2]) : 5;

  // The capture makes objects of most elements; grow the page until it reaches the count.
  int elements = static_cast<int>(wanted);
  std::string xml;
  // At most five captures. Each shortfall scales the element count by wanted/objects and adds 16:
  // wanted 10000, with 7500 objects from 10000 elements, gives 13349 elements next.
  for (int attempt = 0; attempt < 5; ++attempt) {
    xml = Capture(SyntheticScene(elements));
    const size_t objects = CountObjects(xml);
    if (objects >= wanted || objects == 0) break;
    elements = static_cast<int>(static_cast<double>(elements) * wanted / objects) + 16;
  }
  // If all five attempts fell short, the benchmark goes on with fewer objects than asked for and
  // reports the count it got.
  const size_t objects = CountObjects(xml);
  const auto built = Clock::now();
  // Only building the page is timed, not writing it to disk.
  const std::string html = inspector::BuildInspectorPage({"synthetic page", xml, std::nullopt});
  const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
  char folder[] = "/tmp/tessivane-inspector-benchmark-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string page = std::string(folder) + "/page.html", small = std::string(folder) + "/small.html";
  std::ofstream(page, std::ios::binary) << html;
  // A page built from an empty capture gives the browser something cheap to show between runs.
  std::ofstream(small, std::ios::binary) << inspector::BuildInspectorPage({"warm-up", "", std::nullopt});
  std::printf("page elements %d, captured objects %zu, capture document %.1f MiB, page %.1f MiB, page built in %.0f ms\n",
              elements, objects, xml.size() / 1048576.0, html.size() / 1048576.0, buildMs);

  int status = 0;
  try {
    auto browser = gecko::FirefoxBrowser::Launch();
    gecko::MarionetteClient& client = browser->Client();
    // This first load absorbs the browser's start-up, so no run's timing includes it.
    client.Navigate("file://" + small);  // the browser's own start-up is not the page's
    std::vector<double> navigate, ready;
    Json::Value steps;
    const std::string lastId = [&] {
      // The id of the last `<OBJECT>` envelope; 12 is the length of "<OBJECT><ID>". kSteps
      // searches for it.
      const size_t at = xml.rfind("<OBJECT><ID>") + 12;
      return xml.substr(at, xml.find("</ID>", at) - at);
    }();
    for (int run = 0; run < runs; ++run) {
      // Each run leaves the big page first, so the timed navigation is a fresh load, not a reload.
      client.Navigate("file://" + small);
      const auto start = Clock::now();
      client.Navigate("file://" + page);
      navigate.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      // Reads, in order: the page's own ready time, the number of listed errors, the object count
      // it shows, and its performance marks.
      Json::Value state = client.ExecuteScript(
          "return [Number(document.documentElement.dataset.readyMs), document.querySelectorAll('#errors li').length,"
          " Number(document.getElementById('object-count').dataset.count),"
          " performance.getEntriesByType('mark').map((m) => m.name.replace('inspector-', '') + ' ' +"
          " Math.round(m.startTime)).join(', ')];");
      std::printf("run %d: page script marks (ms after navigation start): %s\n", run + 1, state[3].asCString());
      ready.push_back(state[0].asDouble());
      // Errors on the page, or a count that differs from the capture's, fail the benchmark; the
      // remaining runs still go on.
      if (state[1].asInt() != 0 || state[2].asUInt64() != objects) {
        std::fprintf(stderr, "the page reported %d errors and %llu objects\n", state[1].asInt(),
                     static_cast<unsigned long long>(state[2].asUInt64()));
        status = 1;
      }
      Json::Value arguments(Json::arrayValue);
      arguments.append(lastId);
      // The id becomes arguments[0] of the step script, which types it into the search box.
      steps = client.ExecuteScript(kSteps, arguments);
      std::printf("run %d: opened in %.0f ms (navigation to load event), ready %.0f ms after navigation start; "
                  "expand all %d, scroll %d, search by id %d, next match %d, all rectangles %d, picture click %d, "
                  "fold %d ms\n",
                  run + 1, navigate.back(), ready.back(), steps["expandAll"].asInt(), steps["scrollTree"].asInt(),
                  steps["searchById"].asInt(), steps["nextMatch"].asInt(), steps["allRectangles"].asInt(),
                  steps["pictureClick"].asInt(), steps["fold"].asInt());
      // An empty detail id after the steps means nothing ended up selected, which counts as a
      // failure.
      if (steps["selected"].asString().empty()) status = 1;
    }
    std::printf("median: opened in %.0f ms, ready %.0f ms\n", Median(navigate), Median(ready));
  } catch (const gecko::LiveBrowserError& error) {
    std::fprintf(stderr, "inspector_benchmark: %s\n", error.what());
    status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
