// Live capture of generated local pages in a real headless Firefox, beside one bare content
// collector round trip in the same browser (the collector kept in the browser, called as the
// capture calls it; and, for comparison, its whole text sent) and beside reading the same
// properties with one WebDriver call per element; then where the browser's share goes.
// Run by hand: build/bin/live_benchmark [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/gecko/collector_scripts.h"
#include "platform/gecko/firefox_launcher.h"
#include "platform/gecko/kept_collector.h"
#include "platform/gecko/live_capture.h"
#include "platform/gecko/live_script_host.h"
#include "platform/model/model_browser.h"
#include "tessivane.h"
#include "benchmarks/generated_page.h"
#include "benchmarks/wall_timing.h"

using namespace tessivane;
using Clock = std::chrono::steady_clock;

namespace {

using tessivane::bench::Median;
using tessivane::bench::TimeMs;

// The whole live capture, as the command-line host does it: both collectors, the model,
// the capture through the exported functions and the written document.
struct Stages {
  gecko::LiveCollectTimes collect;  // chrome round trip, content round trip, parse
  double scene = 0, load = 0, capture = 0, write = 0;  // load: the scene loader and the model browser
  // Minor page faults of the process: collecting (both collectors, parse), the model
  // (scene loader and model), the capture, writing, freeing. Fresh memory the allocator
  // maps for a capture shows here.
  long collectFaults = 0, modelFaults = 0, captureFaults = 0, writeFaults = 0, freeFaults = 0;
};

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// `stream` is reset and reused, as a host does between test steps (and as the capture
// benchmark measures): writing into memory already touched is what a host's steps see.
// `snapshot` is kept between captures as well, as the command-line host keeps it: each
// collection reads the browser's answers into the memory the last one used.
size_t CaptureOnce(gecko::MarionetteClient& client, gecko::LiveSnapshot& snapshot, ZorXMLStream* stream,
                   Stages& stages) {
  Clock::time_point start = Clock::now();
  long faults = MinorFaults();
  auto lap = [&](double& stage) {
    Clock::time_point now = Clock::now();
    stage = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
  };
  auto faultLap = [&faults](long& stage) {
    long now = MinorFaults();
    stage = now - faults;
    faults = now;
  };
  gecko::CollectLiveScene(client, snapshot, &stages.collect);
  faultLap(stages.collectFaults);
  start = Clock::now();
  platform::model::Scene scene = gecko::LoadLiveScene(snapshot);
  lap(stages.scene);
  platform::model::ModelBrowser model(std::move(scene.browser), snapshot.modelMemory);
  lap(stages.load);
  stages.load += stages.scene;
  faultLap(stages.modelFaults);
  gecko::LiveScriptHost host(client, model);
  model.SetScriptHost(&host);
  platform::model::ScopedBackend backend(model, scene.windowSystem.get());
  FennixConfiguration* configuration = nullptr;
  CreateCaptureConfiguration(&configuration);
  int32_t maxItems = -1, scriptFlag = 1, otherFlag = 1;
  CaptureParameters params{&maxItems, configuration, &scriptFlag, &otherFlag};
  TessivaneControlInfo info = nullptr;
  if (CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(gecko::kLiveWindowHandle), &params, &info) != 0) {
    std::fprintf(stderr, "capture failed\n");
  }
  lap(stages.capture);
  faultLap(stages.captureFaults);
  ResetStream(stream);
  WriteControlInfo(stream, info, 1, nullptr);
  int size = 0;
  CalculateStreamSize(stream, &size);
  lap(stages.write);
  faultLap(stages.writeFaults);
  DeleteControlInfo(info);
  ModuleUnloadOccuring();
  DeleteCaptureConfiguration(configuration);
  return static_cast<size_t>(size);
}


// Where the browser's share of a capture goes, each a median of `runs` round trips: the two
// context switches, each collector's round trip, its own run time inside the browser
// (performance.now() around its body), the size of its answer, and what Marionette charges
// for taking a script of the collector's length: a short script, a script of the same
// length that is all comment (transport), and the collector's text after a "return"
// (transport and compiling, nothing run).
void PrintSplit(gecko::MarionetteClient& client, int runs) {
  using Context = gecko::MarionetteClient::Context;
  struct Collector {
    const char* name;
    Context context;
    const char* script;
    Json::Value arguments;
    const gecko::KeptCollector& kept;
  };
  Json::Value chromeArguments(Json::arrayValue), contentArguments(Json::arrayValue);
  chromeArguments.append(gecko::kLiveWindowHandle);
  contentArguments.append("c");
  const Collector collectors[] = {
      {"chrome", Context::kChrome, gecko::ChromeCollectorScript(), chromeArguments, gecko::ChromeCollector()},
      {"content", Context::kContent, gecko::ContentCollectorScript(), contentArguments, gecko::ContentCollector()}};
  std::vector<double> toChrome, toContent;
  for (int run = 0; run < runs; ++run) {
    toChrome.push_back(TimeMs([&] { client.SetContext(Context::kChrome); }));
    toContent.push_back(TimeMs([&] { client.SetContext(Context::kContent); }));
  }
  std::printf("          split (medians): SetContext to chrome %.2f ms, to content %.2f ms\n", Median(toChrome),
              Median(toContent));
  for (const Collector& collector : collectors) {
    client.SetContext(collector.context);
    const std::string body = collector.script;
    const std::string timed = "const tessivaneStart = performance.now();\n"
                              "const tessivaneAnswer = (function () {\n" + body + "\n}).apply(this, arguments);\n"
                              "return [performance.now() - tessivaneStart, tessivaneAnswer.length];";
    const std::string comment = "return 1;\n/*" + std::string(body.size() > 12 ? body.size() - 12 : 0, 'x') + "*/";
    const std::string compiled = "return 1;\n" + body;
    std::vector<double> roundTrip, kept, inside, shortTrip, shortKept, commentTrip, compiledTrip;
    double answerBytes = 0;
    for (int run = 0; run < runs; ++run) {
      roundTrip.push_back(TimeMs([&] { client.ExecuteScriptTree(body, collector.arguments); }));
      kept.push_back(TimeMs([&] { gecko::RunKeptCollector(client, collector.kept, collector.arguments); }));
      Json::Value answer = client.ExecuteScript(timed, collector.arguments);
      inside.push_back(answer[0].asDouble());
      answerBytes = answer[1].asDouble();
      shortTrip.push_back(TimeMs([&] { client.ExecuteScript("return 1;"); }));
      shortKept.push_back(TimeMs([&] { client.ExecuteScriptTree("return 1;", Json::Value(Json::arrayValue), gecko::kCollectorSandbox); }));
      commentTrip.push_back(TimeMs([&] { client.ExecuteScript(comment); }));
      compiledTrip.push_back(TimeMs([&] { client.ExecuteScript(compiled); }));
    }
    std::printf("          %-7s collector: round trip %.2f ms (kept in the browser %.2f ms), run inside the browser "
                "%.2f ms, answer %.1f KB, script %.1f KB; short script %.2f ms (in the named sandbox %.2f ms), "
                "same length as comment %.2f ms, same text not run %.2f ms\n",
                collector.name, Median(roundTrip), Median(kept), Median(inside), answerBytes / 1024.0,
                body.size() / 1024.0, Median(shortTrip), Median(shortKept), Median(commentTrip), Median(compiledTrip));
  }
  client.SetContext(Context::kContent);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  CaptureInit(u"/opt/host");
  std::unique_ptr<gecko::FirefoxBrowser> browser = gecko::FirefoxBrowser::Launch();
  gecko::MarionetteClient& client = browser->Client();
  std::string folder = browser->ProfileDirectory();
  std::printf("%-9s %14s %14s %10s %18s %12s %18s %12s %14s %12s\n", "elements", "collector ms", "capture ms", "ratio",
              "per-element ms", "document KB", "text sent ms", "ratio to it", "paired ratio", "share ms");
  for (int elements : {1000, 10000}) {
    std::string path = folder + "/page-" + std::to_string(elements) + ".html";
    std::ofstream(path) << tessivane::bench::GeneratedPage(elements);
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    client.Navigate(gecko::FileUrl(path));
    Json::Value prefix(Json::arrayValue);
    prefix.append("c");
    std::vector<double> bare, sent, whole;
    std::vector<Stages> stages(static_cast<size_t>(runs));
    size_t documentBytes = 0, answerBytes = 0;
    // One stream per page, put in use by one untimed capture, as in a host's later steps.
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    gecko::LiveSnapshot snapshot;
    Stages untimed;
    CaptureOnce(client, snapshot, stream, untimed);
    // Each run: the bare collector, then the capture, both starting in the content context,
    // where a host's step leaves the browser after acting on the page (the capture then
    // switches once, to the chrome context).
    for (int run = 0; run < runs; ++run) {
      client.SetContext(gecko::MarionetteClient::Context::kContent);
      bare.push_back(TimeMs([&] {
        answerBytes = gecko::RunKeptCollector(client, gecko::ContentCollector(), prefix).root().asStringView().size();
      }));
      client.SetContext(gecko::MarionetteClient::Context::kContent);
      Stages& timed = stages[static_cast<size_t>(run)];
      long faults = MinorFaults();
      whole.push_back(TimeMs([&] { documentBytes = CaptureOnce(client, snapshot, stream, timed); }));
      timed.freeFaults = MinorFaults() - faults - timed.collectFaults - timed.modelFaults - timed.captureFaults -
                         timed.writeFaults;
    }
    // The collector's whole text sent each time, in a series of its own (a fresh sandbox and
    // a compiled script each time leave the browser garbage that would fall on the next).
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    for (int run = 0; run < runs; ++run) {
      sent.push_back(TimeMs([&] { client.ExecuteScriptTree(gecko::ContentCollectorScript(), prefix); }));
    }
    DeleteStream(stream);
    auto stage = [&stages](auto member) {
      std::vector<double> values;
      for (const Stages& one : stages) values.push_back(member(one));
      return Median(values);
    };
    // One WebDriver call per element reading its box and computed style; at most 1,000
    // elements are read and the time scaled to the whole page.
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    int count = client.ExecuteScript("return document.body.getElementsByTagName('*').length;").asInt();
    int sample = std::min(count, 1000);
    double perCall = TimeMs([&] {
      for (int i = 0; i < sample; ++i) {
        Json::Value index(Json::arrayValue);
        index.append(i);
        client.ExecuteScript(
            "const e = document.body.getElementsByTagName('*')[arguments[0]]; const r = e.getBoundingClientRect();"
            "const s = getComputedStyle(e); return [r.x, r.y, r.width, r.height, s.display, s.position, s.visibility,"
            "s.overflowX, s.overflowY, s.zIndex, e.attributes.length];",
            index);
      }
    }) / sample;
    double collector = Median(bare), capture = Median(whole);
    // Paired: each capture against the bare collector timed right before it, so a drift of
    // the browser's round trip between series falls on both sides.
    std::vector<double> pairedRatio, pairedShare;
    for (size_t run = 0; run < whole.size(); ++run) {
      pairedRatio.push_back(whole[run] / bare[run]);
      pairedShare.push_back(whole[run] - bare[run]);
    }
    std::printf("%-9d %14.1f %14.1f %10.2f %18.1f %12.0f %18.1f %12.2f %14.2f %12.1f\n", count, collector, capture,
                capture / collector, perCall * count, documentBytes / 1024.0, Median(sent), capture / Median(sent),
                Median(pairedRatio), Median(pairedShare));
    // What the stages leave of the whole: freeing the collected JSON, the model and the capture.
    std::vector<double> rest;
    for (size_t run = 0; run < stages.size(); ++run) {
      const Stages& one = stages[run];
      rest.push_back(whole[run] - one.collect.chrome - one.collect.content - one.collect.parse - one.collect.frames -
                     one.load - one.capture - one.write);
    }
    std::printf("          stages (medians): chrome %.1f ms, content collector %.1f ms (answer %.0f KB), parse %.1f ms, "
                "model %.1f ms (scene loader %.1f ms), capture %.1f ms, write %.1f ms, freeing %.1f ms\n",
                stage([](const Stages& s) { return s.collect.chrome; }),
                stage([](const Stages& s) { return s.collect.content; }), answerBytes / 1024.0,
                stage([](const Stages& s) { return s.collect.parse; }), stage([](const Stages& s) { return s.load; }),
                stage([](const Stages& s) { return s.scene; }),
                stage([](const Stages& s) { return s.capture; }), stage([](const Stages& s) { return s.write; }),
                Median(rest));
    std::printf("          chrome stage (medians): switch %.2f ms, round trip %.2f ms, answer parsed %.2f ms\n",
                stage([](const Stages& s) { return s.collect.chromeSwitch; }),
                stage([](const Stages& s) { return s.collect.chromeRoundTrip; }),
                stage([](const Stages& s) { return s.collect.chrome - s.collect.chromeSwitch - s.collect.chromeRoundTrip; }));
    std::printf("          minor page faults per capture (medians): collecting %.0f, model %.0f, capture %.0f, "
                "write %.0f, freeing %.0f\n",
                stage([](const Stages& s) { return double(s.collectFaults); }),
                stage([](const Stages& s) { return double(s.modelFaults); }),
                stage([](const Stages& s) { return double(s.captureFaults); }),
                stage([](const Stages& s) { return double(s.writeFaults); }),
                stage([](const Stages& s) { return double(s.freeFaults); }));
    PrintSplit(client, runs);
  }
  return 0;
}
