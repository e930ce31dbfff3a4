// What queries cost on the main sample (examples/browser.json) once the Node.js script host
// is running: the same capture and write without queries and with them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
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

// CPU seconds (user and system) that process `pid` has used, from /proc; 0 when unknown.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');  // the command name may hold spaces
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  double ticks = 0;
  // Fields 3 to 13 come first; 14 and 15 are utime and stime.
  for (int k = 3; k <= 15 && fields >> field; ++k) {
    if (k >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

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
  const double nodeCpuBefore = ProcessCpuSeconds(host.ProcessId());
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
  // The Node.js side's share, per capture: wall time of the capturing process is mostly
  // waiting for it.
  state.counters["node_cpu_ms"] = benchmark::Counter(
      (ProcessCpuSeconds(host.ProcessId()) - nodeCpuBefore) * 1000.0 / static_cast<double>(state.iterations()));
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
