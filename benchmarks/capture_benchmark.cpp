// Captures and writes synthetic pages of growing size through the exported functions,
// reporting elements per second. The cost per element must stay flat as pages grow.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "tessivane.h"

namespace {

using namespace tessivane::platform::model;

constexpr int64_t kWindow = 4100;

// One element of the page: a mix of what forms, tables and articles hold.
std::string PageNode(int index, int parent) {
  static const char* const kKinds[] = {
      R"("tag": "div", "style": {"position": "relative"})",
      R"("tag": "a", "attrs": {"href": "item.html"})",
      R"("tag": "input", "attrs": {"type": "text", "name": "field"}, "value": "text")",
      R"("tag": "span")",
      R"("tag": "button", "children": ["Press"])",
      R"("tag": "p", "children": ["Some text of the page."])",
      R"("tag": "img", "attrs": {"src": "a.png", "usemap": "#m"})",
      R"("tag": "div", "style": {"overflow": "hidden"})",
  };
  int x = (index * 7) % 900, y = (index * 13) % 5000;
  return std::string("{\"key\": \"e") + std::to_string(index) + "\", \"parent\": \"e" +
         std::to_string(parent) + "\", \"box\": [" + std::to_string(x) + ", " + std::to_string(y) +
         ", 80, 20], " + kKinds[index % 8] + "}";
}

// A browser window whose content browser shows a page of `elements` elements, four children
// per element below the body.
std::string SyntheticScene(int elements) {
  std::string nodes = R"([{"tag": "html", "key": "root", "box": [0, 0, 1000, 5000]},
    {"tag": "body", "key": "e0", "parent": "root", "box": [0, 0, 1000, 5000]})";
  for (int i = 1; i <= elements; ++i) nodes += "," + PageNode(i, (i - 1) / 4);
  nodes += "]";
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 1024, 768], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 1024, 768], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 1024, 728],
       "contentDocument": {"type": "html", "url": "https://example.com/", "nodes": )" +
         nodes + "}}]}}}]}";
}

void CaptureAndWrite(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Scene scene = LoadSceneText(SyntheticScene(elements), "synthetic page");
  ModelBrowser browser(std::move(scene.browser));
  ScopedBackend backend(browser, scene.windowSystem.get());
  FennixConfiguration* configuration = nullptr;
  CreateCaptureConfiguration(&configuration);
  CaptureInit(u"/opt/host");
  int32_t maxItems = -1;
  CaptureParameters params{&maxItems, configuration, nullptr, nullptr};
  size_t bytes = 0;
  for (auto _ : state) {
    TessivaneControlInfo info = nullptr;
    if (CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(kWindow), &params, &info) != 0) {
      state.SkipWithError("capture failed");
      break;
    }
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    WriteControlInfo(stream, info, 1, nullptr);
    int size = 0;
    CalculateStreamSize(stream, &size);
    bytes = static_cast<size_t>(size);
    DeleteStream(stream);
    DeleteControlInfo(info);
  }
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["document KiB"] = static_cast<double>(bytes) / 1024.0;
  ModuleUnloadOccuring();
  DeleteCaptureConfiguration(configuration);
}

BENCHMARK(CaptureAndWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
