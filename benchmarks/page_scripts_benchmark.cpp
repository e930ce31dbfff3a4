// What queries cost on the main sample (examples/browser.json) once the Node.js script host
// is running: the same capture and write without queries and with them. And what three
// queries add to the capture of a recorded page of 20,000 elements, mirror included, beside
// what jsdom alone takes to build that page from its markup and answer them (docs/performance.md).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "benchmarks/generated_page.h"
#include "benchmarks/wall_timing.h"
#include "platform/gecko/firefox_launcher.h"
#include "platform/gecko/live_capture.h"
#include "platform/jsdom/node_process.h"
#include "platform/jsdom/node_script_host.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "tessivane.h"

namespace {

using namespace tessivane::platform::model;
using tessivane::bench::Median;
using tessivane::bench::TimeMs;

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

// The scene's first visible browser window, as the command-line host picks it.
intptr_t VisibleWindow(const Scene& scene) {
  for (const ChromeWindowData& chrome : scene.browser.windows) {
    if (chrome.visible && scene.windowSystem->IsWindowVisible(chrome.nativeHandle)) {
      return reinterpret_cast<intptr_t>(chrome.nativeHandle);
    }
  }
  return 0;
}

void CaptureMainSample(benchmark::State& state, std::vector<std::u16string> queries) {
  Scene scene = LoadSceneFile(TESSIVANE_SOURCE_DIR "/examples/browser.json");
  const intptr_t window = VisibleWindow(scene);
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

// The generated page of 20,000 elements (a body of 2,000 groups), its markup and its scene
// as Firefox records it. The scene is recorded once and kept in the temporary folder.
constexpr int kRecordedElements = 20000;
const char* const kRecordedQueries[] = {"count(//a)", "//input", "string(//title)"};

std::string TemporaryPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

std::string MarkupFile() {
  const std::string path = TemporaryPath("page-scripts-" + std::to_string(kRecordedElements) + ".html");
  std::ofstream(path) << tessivane::bench::GeneratedPage(kRecordedElements);
  return path;
}

std::string RecordedScene(const std::string& markup) {
  const std::string path = TemporaryPath("page-scripts-" + std::to_string(kRecordedElements) + ".json");
  if (std::filesystem::exists(path)) return path;
  auto browser = tessivane::gecko::FirefoxBrowser::Launch();
  tessivane::gecko::MarionetteClient& client = browser->Client();
  client.SetContext(tessivane::gecko::MarionetteClient::Context::kContent);
  client.Navigate(tessivane::gecko::FileUrl(markup));
  tessivane::gecko::LiveSnapshot snapshot = tessivane::gecko::CollectLiveScene(client);
  std::ofstream(path) << WriteJson(snapshot.scene.root()) << "\n";
  return path;
}

// jsdom alone, in its own Node.js process with jsdom loaded: asked "stock" or "host", it
// builds the page from its markup and answers the queries, with jsdom's own XPath evaluator
// or the page-script host's, and says how many milliseconds that took.
class JsdomAlone {
 public:
  explicit JsdomAlone(const std::string& markup) {
    std::string queries = "[";
    for (const char* query : kRecordedQueries) {
      queries += std::string(queries.size() > 1 ? "," : "") + "\"" + query + "\"";
    }
    queries += "]";
    // The page-script host's true console.assert costs nothing; the same here, so that only
    // jsdom is measured.
    const std::string program =
        "const source = '" TESSIVANE_SOURCE_DIR "';"
        "const { JSDOM, VirtualConsole } = require(source + '/node_modules/jsdom');"
        "const { installXPath } = require(source + '/platform/jsdom/xpath_order');"
        "const assert = console.assert; console.assert = function (v) { if (!v) assert.apply(console, arguments); };"
        "const markup = require('fs').readFileSync(process.argv[1], 'utf8');"
        "const queries = " + queries + ";"
        "require('readline').createInterface({ input: process.stdin }).on('line', (how) => {"
        "  const start = process.hrtime.bigint();"
        "  const window = new JSDOM(markup, { runScripts: 'outside-only', virtualConsole: new VirtualConsole() }).window;"
        "  if (how === 'host') installXPath(window);"
        "  for (const query of queries) {"
        "    const result = window.document.evaluate(query, window.document, null, 0, null);"
        "    if (result.resultType === 4) while (result.iterateNext());"
        "  }"
        "  console.log(Number(process.hrtime.bigint() - start) / 1e6);"
        "  window.close();"
        "});";
    std::string error;
    node_.Start({"node", "-e", program, markup}, error);
  }
  // Milliseconds for one page and its queries; 0 when Node.js could not tell.
  double Measure(const char* how) {
    std::string line;
    if (!node_.WriteLine(how) || !node_.ReadLine(line, 600000)) return 0;
    return std::atof(line.c_str());
  }

 private:
  tessivane::platform::jsdom::LineProcess node_;
};

// Per iteration, in turns: the host forgets its mirrors, the recorded page is captured and
// written once without queries and once with the three (the page mirrored afresh), and jsdom
// alone builds the page and answers them, with its own evaluator and with the host's. The
// iteration's time is what the queries added; the counters set its median beside jsdom's.
void RecordedPageThreeQueries(benchmark::State& state) {
  const std::string markup = MarkupFile();
  Scene scene = LoadSceneFile(RecordedScene(markup));
  const auto window = reinterpret_cast<TessivaneWindowHandle>(VisibleWindow(scene));
  ModelBrowser browser(std::move(scene.browser));
  tessivane::platform::jsdom::NodeScriptHost host;
  if (!host.Start()) {
    state.SkipWithError("Node.js with jsdom is not available");
    return;
  }
  browser.SetScriptHost(&host);
  ScopedBackend backend(browser, scene.windowSystem.get());
  FennixConfiguration* plain = nullptr;
  FennixConfiguration* querying = nullptr;
  CreateCaptureConfiguration(&plain);
  CreateCaptureConfiguration(&querying);
  for (const char* query : kRecordedQueries) {
    AddQuery(querying, std::u16string(query, query + std::strlen(query)).c_str());
  }
  CaptureInit(u"/opt/host");
  auto capture = [&](FennixConfiguration* configuration) {
    int32_t maxItems = -1;
    CaptureParameters params{&maxItems, configuration, nullptr, nullptr};
    TessivaneControlInfo info = nullptr;
    bool done = CaptureControlInfo(window, &params, &info) == 0;
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    if (done) done = WriteControlInfo(stream, info, 1, nullptr) == 0;
    DeleteStream(stream);
    DeleteControlInfo(info);
    return done;
  };
  JsdomAlone jsdom(markup);
  std::vector<double> added, alone, aloneHostXPath, nodeCpu;
  for (auto _ : state) {
    host.Forget();
    bool done = true;
    const double without = TimeMs([&] { done = capture(plain) && done; });
    const double nodeBefore = ProcessCpuSeconds(host.ProcessId());
    const double with = TimeMs([&] { done = capture(querying) && done; });
    nodeCpu.push_back((ProcessCpuSeconds(host.ProcessId()) - nodeBefore) * 1000.0);
    if (!done) {
      state.SkipWithError("capture failed");
      break;
    }
    added.push_back(with - without);
    state.SetIterationTime((with - without) / 1000.0);
    alone.push_back(jsdom.Measure("stock"));
    aloneHostXPath.push_back(jsdom.Measure("host"));
  }
  ModuleUnloadOccuring();
  DeleteCaptureConfiguration(plain);
  DeleteCaptureConfiguration(querying);
  browser.SetScriptHost(nullptr);
  if (added.empty()) return;
  state.counters["added_ms"] = Median(added);
  state.counters["node_cpu_ms"] = Median(nodeCpu);  // the Node.js side's share of it
  state.counters["jsdom_alone_ms"] = Median(alone);
  state.counters["jsdom_alone_host_xpath_ms"] = Median(aloneHostXPath);
  state.counters["added_per_alone"] = Median(alone) > 0 ? Median(added) / Median(alone) : 0;
  state.counters["added_per_alone_host_xpath"] =
      Median(aloneHostXPath) > 0 ? Median(added) / Median(aloneHostXPath) : 0;
}

}  // namespace

BENCHMARK(MainSampleWithoutQueries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MainSampleWithQueries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RecordedPageThreeQueries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
