// The host's JSON share of a live capture without the browser's noise: a collected live
// scene (the generated pages of 1,000 and 10,000 elements) parsed, loaded into the model and
// freed in a loop, beside JsonCpp parsing and freeing the same text.
//   build/bin/live_scene_benchmark [runs]               collects the scenes in Firefox first
//                                                       and saves them in the temporary folder
//   build/bin/live_scene_benchmark [runs] SCENE.json... reads saved scenes, no browser
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <json/reader.h>

#include "benchmarks/generated_page.h"
#include "benchmarks/wall_timing.h"
#include "platform/gecko/firefox_launcher.h"
#include "platform/gecko/live_capture.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"

using namespace tessivane;
using platform::model::JsonTree;
using tessivane::bench::Median;
using tessivane::bench::TimeMs;

namespace {

// Collects the generated pages in a headless Firefox; answers the saved scenes' paths.
std::vector<std::string> RecordScenes() {
  std::unique_ptr<gecko::FirefoxBrowser> browser = gecko::FirefoxBrowser::Launch();
  gecko::MarionetteClient& client = browser->Client();
  std::vector<std::string> paths;
  for (int elements : {1000, 10000}) {
    std::string page = browser->ProfileDirectory() + "/page-" + std::to_string(elements) + ".html";
    std::ofstream(page) << bench::GeneratedPage(elements);
    client.SetContext(gecko::MarionetteClient::Context::kContent);
    client.Navigate(gecko::FileUrl(page));
    gecko::LiveSnapshot snapshot = gecko::CollectLiveScene(client);
    std::string path = (std::filesystem::temp_directory_path() / ("live-scene-" + std::to_string(elements) + ".json")).string();
    std::ofstream(path) << platform::model::WriteJson(snapshot.scene.root()) << "\n";
    std::printf("saved %s\n", path.c_str());
    paths.push_back(path);
  }
  return paths;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return std::move(text).str();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::vector<std::string> paths(argv + std::min(argc, 2), argv + argc);
  if (paths.empty()) paths = RecordScenes();
  std::printf("%-24s %8s %10s %10s %10s %10s %10s %12s %12s\n", "scene", "KB", "parse ms", "load ms", "model ms",
              "free ms", "total ms", "JsonCpp ms", "JsonCpp free");
  for (const std::string& path : paths) {
    const std::string text = ReadFile(path);
    std::vector<double> parse, load, model, release, jsoncpp, jsoncppFree;
    for (int run = 0; run < runs; ++run) {
      std::optional<JsonTree> tree;
      parse.push_back(TimeMs([&] { tree = JsonTree::Parse(text, platform::model::kSceneMaxJsonDepth, nullptr); }));
      if (!tree) {
        std::fprintf(stderr, "%s is not JSON\n", path.c_str());
        return 1;
      }
      std::optional<platform::model::Scene> scene;
      load.push_back(TimeMs([&] { scene = platform::model::LoadSceneTree(tree->root(), path); }));
      std::unique_ptr<platform::model::ModelBrowser> browser;
      model.push_back(TimeMs([&] { browser = std::make_unique<platform::model::ModelBrowser>(std::move(scene->browser)); }));
      release.push_back(TimeMs([&] {
        browser.reset();
        scene.reset();
        tree.reset();
      }));
    }
    // Apart from the runs above, so that neither heap's leftovers slow the other.
    for (int run = 0; run < runs; ++run) {
        // The reader the live backend used before: JsonCpp's, its values freed one by one.
        auto value = std::make_unique<Json::Value>();
        jsoncpp.push_back(TimeMs([&] {
          Json::CharReaderBuilder builder;
          std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
          std::string errors;
          reader->parse(text.data(), text.data() + text.size(), value.get(), &errors);
        }));
        jsoncppFree.push_back(TimeMs([&] { value.reset(); }));
    }
    double total = Median(parse) + Median(load) + Median(model) + Median(release);
    std::printf("%-24s %8.0f %10.2f %10.2f %10.2f %10.2f %10.2f %12.2f %12.2f\n",
                std::filesystem::path(path).filename().c_str(), text.size() / 1024.0, Median(parse), Median(load),
                Median(model), Median(release), total, Median(jsoncpp), Median(jsoncppFree));
  }
  return 0;
}
