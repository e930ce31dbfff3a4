// Loading stays linear and off the C++ stack: very wide and very deep documents load.
#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <string>

#include "platform/model/scene_builder.h"
#include "platform/model/scene_loader.h"

namespace tessivane::testing {
namespace {

using namespace platform::model;

// Serves as both the row count of the wide scene and the level count of the deep scenes.
constexpr int kElements = 100000;

// Processor time of the process, printed for orientation; speed goals live in the benchmarks.
double ProcessorSeconds() {
  // Uses the CPU time the process has consumed, so the printed figure does not count time the
  // process spent waiting.
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Opens a scene with one window, 4100, whose browser element carries a content document keyed
// "page". Callers append that document's "root" or "nodes" and close every bracket left open here.
std::string Prefix() {
  return R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"root": {"tag": "window",
    "children": [{"tag": "browser", "box": [0, 0, 800, 600], "contentDocument": {"key": "page", )";
}

TEST(LargeScenes, AHundredThousandElementsLoad) {
  // Gives the body one div per row, and each div one text child.
  std::string text = Prefix() + R"("root": {"tag": "html", "children": [{"tag": "body", "children": [)";
  for (int i = 0; i < kElements; ++i) {
    if (i > 0) text += ',';
    text += R"({"tag": "div", "box": [8, )" + std::to_string(i * 20) + R"(, 784, 20], "children": ["row )" +
            std::to_string(i) + "\"]}";
  }
  // Closes the body's children, then each object and array left open by the body, html and the
  // prefix, innermost first.
  text += "]}]}}}]}}}]}";

  double start = ProcessorSeconds();
  Scene scene = LoadSceneText(text, "wide");
  double seconds = ProcessorSeconds() - start;
  std::cout << "100,000 elements loaded in " << seconds << " s\n";

  // 3 + 2 × 100000 = 200003 nodes.
  const DocumentData& page = scene.browser.documents[scene.DocumentByKey("page")];
  // The document node, html, body, and an element with its text per row.
  EXPECT_EQ(page.nodes.size(), 3u + 2u * kElements);
  // The final text node belongs to the last row, which the assertion relies on.
  const NodeData& last = page.nodes.back();
  EXPECT_EQ(last.text, u"row " + std::u16string(u"99999"));
}

TEST(LargeScenes, AHundredThousandLevelsDeepLoadFromTheFlatList) {
  // Each node names its parent by key, so the nesting lives in the keys while the JSON stays a
  // flat list a few brackets deep.
  std::string text = Prefix() + R"("nodes": [{"tag": "html", "key": "n0"})";
  for (int i = 1; i < kElements; ++i) {
    text += R"(, {"tag": "div", "key": "n)" + std::to_string(i) + R"(", "parent": "n)" + std::to_string(i - 1) + "\"}";
  }
  text += "]}}]}}}]}";

  double start = ProcessorSeconds();
  Scene scene = LoadSceneText(text, "deep");
  double seconds = ProcessorSeconds() - start;
  std::cout << "100,000 levels loaded in " << seconds << " s\n";

  const DocumentData& page = scene.browser.documents[scene.DocumentByKey("page")];
  int depth = 0;
  // Starts at the document node and follows first children; at() throws if a level ends early
  // instead of reading past the vector.
  for (NodeIndex n = page.nodes[0].children.at(0);; n = page.nodes[n].children.at(0)) {
    ++depth;
    if (page.nodes[n].children.empty()) {
      EXPECT_EQ(n, scene.NodeByKey("n99999").node);
      break;
    }
  }
  // The html element plus 99999 divs.
  EXPECT_EQ(depth, kElements);
}

// Nested elements whose deepest one adds `tail`; the JSON depth is 2 * levels + 2 + the
// depth of `tail`.
std::string NestedScene(int levels, const std::string& tail) {
  std::string text = R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"root": )";
  for (int i = 1; i < levels; ++i) text += R"({"tag": "box", "children": [)";
  text += R"({"tag": "box", "key": "deepest", )" + tail + "}";
  for (int i = 1; i < levels; ++i) text += "]}";
  return text + "}}]}";
}

TEST(LargeScenes, NestingUpToTheLimitLoadsAndOneLevelMoreIsRefused) {
  // Checks that 254 levels still lands at this limit.
  ASSERT_EQ(kSceneMaxJsonDepth, 512);
  Scene scene = LoadSceneText(NestedScene(254, R"("box": [0, 0, 1, 1])"), "512 levels");
  EXPECT_TRUE(scene.NodeDataByKey("deepest").box.has_value());
  try {
    // Uses the same levels as the box tail, but the nested attrs array adds one more bracket,
    // which crosses the limit.
    LoadSceneText(NestedScene(254, R"("attrs": [["a", "b"]])"), "513 levels");
    FAIL() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("JSON nested deeper than 512 levels"), std::string::npos) << e.what();
  }
}

TEST(LargeScenes, TheBuilderWritesDeepDocumentsFlat) {
  SceneBuilder builder;
  builder.Window(4100);
  SceneDocument document = builder.Chrome(4100);
  // Each Flat call names its parent's key, so the builder writes a flat list however deep the
  // tree.
  document.FlatRoot("window").Key("k0");
  for (int i = 1; i < kElements; ++i) {
    document.Flat("box", "k" + std::to_string(i - 1)).Key("k" + std::to_string(i));
  }
  Scene scene = builder.Build();
  NodeRef deepest = scene.NodeByKey("k99999");
  EXPECT_TRUE(scene.browser.documents[deepest.document].nodes[deepest.node].children.empty());
  NodeRef parent = scene.NodeByKey("k99998");
  // Shows the parent link was kept: the next-to-last node has exactly one child, the deepest node.
  EXPECT_EQ(scene.browser.documents[parent.document].nodes[parent.node].children,
            (std::vector<NodeIndex>{deepest.node}));
}

}  // namespace
}  // namespace tessivane::testing
