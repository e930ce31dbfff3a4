// What queries cost on the main sample (examples/browser.json) once the Node.js script host
// is running: the same capture and write without queries and with them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/jsdom/node_script_host.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "tessivane.h"

namespace {

using namespace tessivane::platform::model;

void CaptureMainSample(benchmark::State& state, std::vector<std::u16string> queries) {
  Scene scene = LoadSceneFile(TESSIVANE_SOURCE_DIR "/examples/browser.json");
  intptr_t window = 0;
  for (const ChromeWindowData& chrome : scene.browser.windows) {
    if (chrome.visible && scene.windowSystem->IsWindowVisible(chrome.nativeHandle)) {
      window = reinterpret_cast<intptr_t>(chrome.nativeHandle);
      break;
    }
  }
  ModelBrowser browser(std::move(scene.browser));
  tessivane::platform::jsdom::NodeScriptHost host;
  if (!host.Start()) {
    state.SkipWithError("Node.js with jsdom is not available");
    return;
  }
  browser.SetScriptHost(&host);
  ScopedBackend backend(browser, scene.windowSystem.get());
  FennixConfiguration* configuration = nullptr;
  CreateCaptureConfiguration(&configuration);
  for (const std::u16string& query : queries) AddQuery(configuration, query.c_str());
  CaptureInit(u"/opt/host");
  int32_t maxItems = -1;
  CaptureParameters params{&maxItems, configuration, nullptr, nullptr};
  // The first capture starts the mirrors; the goal concerns a running host.
  TessivaneControlInfo info = nullptr;
  CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(window), &params, &info);
  DeleteControlInfo(info);
  for (auto _ : state) {
    info = nullptr;
    if (CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(window), &params, &info) != 0) {
      state.SkipWithError("capture failed");
      break;
    }
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    WriteControlInfo(stream, info, 1, nullptr);
    DeleteStream(stream);
    DeleteControlInfo(info);
  }
  ModuleUnloadOccuring();
  DeleteCaptureConfiguration(configuration);
  browser.SetScriptHost(nullptr);
}

void MainSampleWithoutQueries(benchmark::State& state) { CaptureMainSample(state, {}); }
void MainSampleWithQueries(benchmark::State& state) {
  CaptureMainSample(state, {u"//input", u"count(//a)", u"string(//title)", u"//a/@href"});
}

}  // namespace

BENCHMARK(MainSampleWithoutQueries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MainSampleWithQueries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
