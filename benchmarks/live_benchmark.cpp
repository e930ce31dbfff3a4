// Live capture of generated local pages in a real headless Firefox, beside one bare content
// collector round trip in the same browser and beside reading the same properties with one
// WebDriver call per element. Run by hand: build/bin/live_benchmark [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/gecko/collector_scripts.h"
#include "platform/gecko/firefox_launcher.h"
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
  double load = 0, capture = 0, write = 0;
};

// `stream` is reset and reused, as a host does between test steps (and as the capture
// benchmark measures): writing into memory already touched is what a host's steps see.
size_t CaptureOnce(gecko::MarionetteClient& client, ZorXMLStream* stream, Stages& stages) {
  Clock::time_point start = Clock::now();
  auto lap = [&](double& stage) {
    Clock::time_point now = Clock::now();
    stage = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
  };
  gecko::LiveSnapshot snapshot = gecko::CollectLiveScene(client, &stages.collect);
  start = Clock::now();
  platform::model::Scene scene = gecko::LoadLiveScene(snapshot.scene);
  platform::model::ModelBrowser model(std::move(scene.browser));
  lap(stages.load);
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
  ResetStream(stream);
  WriteControlInfo(stream, info, 1, nullptr);
  int size = 0;
  CalculateStreamSize(stream, &size);
  lap(stages.write);
  DeleteControlInfo(info);
  ModuleUnloadOccuring();
  DeleteCaptureConfiguration(configuration);
  return static_cast<size_t>(size);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  CaptureInit(u"/opt/host");
  std::unique_ptr<gecko::FirefoxBrowser> browser = gecko::FirefoxBrowser::Launch();
  gecko::MarionetteClient& client = browser->Client();
  std::string folder = browser->ProfileDirectory();
  std::printf("%-9s %14s %14s %10s %18s %12s\n", "elements", "collector ms", "capture ms", "ratio",
              "per-element ms", "document KB");
  for (int elements : {1000, 10000}) {
    std::string path = folder + "/page-" + std::to_string(elements) + ".html";
    std::ofstream(path) << tessivane::bench::GeneratedPage(elements);
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    client.Navigate(gecko::FileUrl(path));
    Json::Value prefix(Json::arrayValue);
    prefix.append("c");
    std::vector<double> bare, whole;
    std::vector<Stages> stages(static_cast<size_t>(runs));
    size_t documentBytes = 0, answerBytes = 0;
    // One stream per page, put in use by one untimed capture, as in a host's later steps.
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    Stages untimed;
    CaptureOnce(client, stream, untimed);
    for (int run = 0; run < runs; ++run) {
      client.SetContext(gecko::MarionetteClient::Context::kContent);
      bare.push_back(TimeMs([&] { answerBytes = client.ExecuteScript(gecko::ContentCollectorScript(), prefix).asString().size(); }));
      whole.push_back(TimeMs([&] { documentBytes = CaptureOnce(client, stream, stages[static_cast<size_t>(run)]); }));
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
    std::printf("%-9d %14.1f %14.1f %10.2f %18.1f %12.0f\n", count, collector, capture, capture / collector,
                perCall * count, documentBytes / 1024.0);
    // What the stages leave of the whole: freeing the collected JSON, the model and the capture.
    std::vector<double> rest;
    for (size_t run = 0; run < stages.size(); ++run) {
      const Stages& one = stages[run];
      rest.push_back(whole[run] - one.collect.chrome - one.collect.content - one.collect.parse - one.collect.frames -
                     one.load - one.capture - one.write);
    }
    std::printf("          stages (medians): chrome %.1f ms, content collector %.1f ms (answer %.0f KB), parse %.1f ms, "
                "model %.1f ms, capture %.1f ms, write %.1f ms, freeing %.1f ms\n",
                stage([](const Stages& s) { return s.collect.chrome; }),
                stage([](const Stages& s) { return s.collect.content; }), answerBytes / 1024.0,
                stage([](const Stages& s) { return s.collect.parse; }), stage([](const Stages& s) { return s.load; }),
                stage([](const Stages& s) { return s.capture; }), stage([](const Stages& s) { return s.write; }),
                Median(rest));
  }
  return 0;
}
