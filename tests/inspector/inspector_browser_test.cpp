// Inspector pages opened in a real headless Firefox and used as a person would: rows and
// the picture clicked with the pointer, the search box typed into.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "live/shared_browser.h"
#include "platform/model/scene_loader.h"
#include "support/scene_capture.h"
#include "tools/inspector/inspector_page.h"

namespace tessivane::testing {
namespace {

using gecko::MarionetteClient;
using inspector::InspectorSource;
using test::SharedBrowser;

// What the page shows, read from its DOM. Positions are relative to the picture's stage,
// so they do not depend on how the panes are scrolled.
constexpr char kPageState[] = R"JS(
  const stage = document.getElementById("stage").getBoundingClientRect();
  const box = (id) => {
    const node = document.getElementById(id);
    if (node.hidden) return null;
    const r = node.getBoundingClientRect();
    return [r.left - stage.left, r.top - stage.top, r.width, r.height];
  };
  const row = document.querySelector(".row.selected .id");
  return {
    ready: document.documentElement.dataset.ready || "",
    errors: Array.from(document.querySelectorAll("#errors li"), (li) => li.textContent),
    count: Number(document.getElementById("object-count").dataset.count),
    rows: Number(document.getElementById("tree").dataset.rows),
    selected: document.getElementById("detail-id").textContent,
    selectedRow: row ? row.textContent : "",
    highlight: box("highlight"),
    title: document.title,
    injected: document.querySelectorAll("img:not(#screenshot), [onerror], script:not([nonce]):not(#capture-data)").length,
    status: document.getElementById("status").textContent,
  };
)JS";

struct Captured {
  std::string xml;
  Json::Value data;  // the page's data, as the generator embedded it
};

Captured CaptureScene(platform::model::Scene scene) {
  SceneCapture capture(std::move(scene));
  Captured result;
  result.xml = capture.CaptureAndWrite(capture.FirstWindow());
  return result;
}

class InspectorInBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/tessivane-inspector-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  MarionetteClient& Client() { return SharedBrowser::Get().Client(); }

  // Writes the page for a capture and loads it; answers the page's data.
  Json::Value Open(const std::string& xml, const std::string& name) {
    const std::string html = inspector::BuildInspectorPage(InspectorSource{name, xml, std::nullopt});
    const std::string path = folder_ + "/" + name + ".html";
    std::ofstream(path, std::ios::binary) << html;
    Client().SetContext(MarionetteClient::Context::kContent);
    Client().Navigate("file://" + path);
    const std::string open = "<script id=\"capture-data\" type=\"application/json\">";
    const size_t begin = html.find(open) + open.size();
    const std::string text = html.substr(begin, html.find("</script>", begin) - begin);
    Json::Value data;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &data, &errors)) << errors;
    return data;
  }

  Json::Value State() { return Client().ExecuteScript(kPageState); }

  // A real pointer click at a point of the viewport.
  void ClickAt(double x, double y) {
    Json::Value move(Json::objectValue), down(Json::objectValue), up(Json::objectValue);
    move["type"] = "pointerMove";
    move["x"] = static_cast<int>(std::lround(x));
    move["y"] = static_cast<int>(std::lround(y));
    move["origin"] = "viewport";
    down["type"] = "pointerDown";
    down["button"] = 0;
    up["type"] = "pointerUp";
    up["button"] = 0;
    Json::Value source(Json::objectValue);
    source["type"] = "pointer";
    source["id"] = "mouse";
    source["parameters"]["pointerType"] = "mouse";
    source["actions"].append(move);
    source["actions"].append(down);
    source["actions"].append(up);
    Json::Value parameters(Json::objectValue);
    parameters["actions"].append(source);
    Client().Command("WebDriver:PerformActions", parameters);
    Client().Command("WebDriver:ReleaseActions");
  }

  // Clicks the element the selector names, in its middle.
  void ClickElement(const std::string& selector) {
    Json::Value arguments(Json::arrayValue);
    arguments.append(selector);
    Json::Value r = Client().ExecuteScript(
        "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];",
        arguments);
    ClickAt(r[0].asDouble(), r[1].asDouble());
  }

  // Brings the object's row into view (the tree draws only the rows in view) and clicks it.
  void ClickRow(int index) {
    Json::Value arguments(Json::arrayValue);
    arguments.append(index);
    Client().ExecuteScript(R"JS(
      const tree = document.getElementById("tree");
      tree.scrollTop = Math.max(0, arguments[0] * 20 - 100);
      tree.dispatchEvent(new Event("scroll"));
      return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    )JS", arguments);
    ClickElement(".row[data-index=\"" + std::to_string(index) + "\"] .type");
  }

  // Clicks the picture at a screen point, given where the stage shows the screen point
  // (originX, originY); the picture pane is first scrolled so that the point is in view.
  void ClickPicture(int screenX, int screenY, double originX, double originY) {
    Json::Value arguments(Json::arrayValue);
    arguments.append(screenX - originX);
    arguments.append(screenY - originY);
    Json::Value at = Client().ExecuteScript(R"JS(
      const pane = document.getElementById("picture-pane");
      const stage = document.getElementById("stage");
      pane.scrollLeft = Math.max(0, stage.offsetLeft + arguments[0] - pane.clientWidth / 2);
      pane.scrollTop = Math.max(0, stage.offsetTop + arguments[1] - pane.clientHeight / 2);
      // The whole viewport coordinate inside the screen point's pixel; the stage may sit at
      // a fraction of a pixel.
      const r = stage.getBoundingClientRect();
      return [Math.ceil(r.left + arguments[0]), Math.ceil(r.top + arguments[1])];
    )JS", arguments);
    ClickAt(at[0].asDouble(), at[1].asDouble());
  }

  static inline std::string folder_;
};

// The index of the first object of this type whose "Text" is `text` ("" for any).
int FindObject(const Json::Value& data, const std::string& type, const std::string& text) {
  const Json::Value& objects = data["objects"];
  for (Json::ArrayIndex i = 0; i < objects.size(); ++i) {
    if (objects[i]["type"].asString() != type) continue;
    if (text.empty()) return static_cast<int>(i);
    for (const Json::Value& prop : objects[i]["props"]) {
      if (data["names"][prop[0].asUInt()].asString() == "Text" && prop[3].asString() == text) {
        return static_cast<int>(i);
      }
    }
  }
  return -1;
}

std::vector<int> ScreenRect(const Json::Value& data, int index) {
  for (const Json::Value& prop : data["objects"][index]["props"]) {
    if (data["names"][prop[0].asUInt()].asString() == "Screen Relative Rectangle") {
      return {prop[3][0].asInt(), prop[3][1].asInt(), prop[3][2].asInt(), prop[3][3].asInt()};
    }
  }
  return {};
}

void ExpectBox(const Json::Value& box, double left, double top, double width, double height) {
  ASSERT_TRUE(box.isArray()) << box;
  EXPECT_NEAR(box[0].asDouble(), left, 0.5) << box;
  EXPECT_NEAR(box[1].asDouble(), top, 0.5) << box;
  EXPECT_NEAR(box[2].asDouble(), width, 0.5) << box;
  EXPECT_NEAR(box[3].asDouble(), height, 0.5) << box;
}

TEST_F(InspectorInBrowser, SampleCaptureTreeSelectionPictureAndSearch) {
  const Captured capture = CaptureScene(platform::model::LoadSceneFile(TESSIVANE_EXAMPLES_DIR "/browser.json"));
  const Json::Value data = Open(capture.xml, "browser");
  size_t envelopes = 0;
  for (size_t at = capture.xml.find("<OBJECT>"); at != std::string::npos; at = capture.xml.find("<OBJECT>", at + 1)) {
    ++envelopes;
  }

  // Loaded without script errors, with every captured object, the first one selected.
  Json::Value state = State();
  EXPECT_EQ(state["ready"].asString(), "true");
  EXPECT_TRUE(state["errors"].empty()) << state["errors"];
  EXPECT_EQ(state["count"].asUInt(), envelopes);
  const std::string windowId = data["objects"][0]["id"].asString();
  EXPECT_EQ(state["selected"].asString(), windowId);
  // Folded below the second level: the window and its children only.
  Json::ArrayIndex secondLevel = 0;
  for (const Json::Value& object : data["objects"]) secondLevel += object["parent"].asInt() <= 0 ? 1 : 0;
  EXPECT_EQ(state["rows"].asUInt(), secondLevel);
  ClickElement("#expand-all");
  EXPECT_EQ(State()["rows"].asUInt(), envelopes);

  // A scene's picture is drawn from the window's top left corner.
  const std::vector<int> window = ScreenRect(data, 0);
  ASSERT_EQ(window.size(), 4u);
  ExpectBox(State()["highlight"], 0, 0, window[2] - window[0], window[3] - window[1]);
  const double originX = window[0], originY = window[1];

  // A row clicked in the tree: its object is selected and its rectangle outlined in place.
  const int edit = FindObject(data, "EditBox", "Ada Lovelace");
  ASSERT_GT(edit, 0);
  const std::vector<int> editRect = ScreenRect(data, edit);
  ClickRow(edit);
  state = State();
  EXPECT_EQ(state["selected"].asString(), data["objects"][edit]["id"].asString());
  ExpectBox(state["highlight"], editRect[0] - originX, editRect[1] - originY, editRect[2] - editRect[0],
            editRect[3] - editRect[1]);

  // Clicks in the picture select the deepest visible object under the point.
  const int item = FindObject(data, "ListBoxItem", "Insurance");
  const int list = data["objects"][item]["parent"].asInt();
  const int content = FindObject(data, "Window", "Sample order form");
  ASSERT_GT(item, 0);
  ASSERT_GT(content, 0);
  struct Click {
    int object;  // expected
    int x, y;    // screen point
  };
  const std::vector<int> itemRect = ScreenRect(data, item), listRect = ScreenRect(data, list);
  const Click clicks[] = {
      {item, (itemRect[0] + itemRect[2]) / 2, (itemRect[1] + itemRect[3]) / 2},
      {list, listRect[2] - 3, listRect[1] + 1},  // right of the items: the list itself
      {edit, editRect[0], editRect[3] - 1},      // the rectangle's first column and last row
      {content, 900, 600},                       // nothing of the page there
      {0, window[2] - 2, window[3] - 2},         // the window's frame
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(data["objects"][click.object]["id"].asString());
    ClickPicture(click.x, click.y, originX, originY);
    state = State();
    EXPECT_EQ(state["selected"].asString(), data["objects"][click.object]["id"].asString()) << state["status"];
    // The tree follows: the object's row is shown selected.
    EXPECT_EQ(state["selectedRow"].asString(), data["objects"][click.object]["id"].asString());
  }

  // Typing an id into the search box finds that object and shows it in the tree.
  ClickElement("#fold");
  const std::string itemId = data["objects"][item]["id"].asString();
  Json::Value search = Client().Command("WebDriver:FindElement", [] {
    Json::Value p(Json::objectValue);
    p["using"] = "css selector";
    p["value"] = "#search";
    return p;
  }());
  Json::Value keys(Json::objectValue);
  keys["id"] = search["value"]["element-6066-11e4-a52e-4f735466cecf"];
  keys["text"] = itemId + "\xee\x80\x87";  // and Enter
  Client().Command("WebDriver:ElementSendKeys", keys);
  state = State();
  EXPECT_EQ(state["selected"].asString(), itemId);
  EXPECT_EQ(state["selectedRow"].asString(), itemId);
  ExpectBox(state["highlight"], itemRect[0] - originX, itemRect[1] - originY, itemRect[2] - itemRect[0],
            itemRect[3] - itemRect[1]);
  EXPECT_TRUE(state["errors"].empty()) << state["errors"];
}

TEST_F(InspectorInBrowser, HostileTextsAreShownAsText) {
  // A page whose title, link text and attribute value try to become markup or script.
  const std::string hostile = "</script><img src=x onerror=\"document.title='owned'\"><script>document.title='owned'</script>";
  const std::string scene = R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 800, 600], "thread": 7, "style": ["WS_VISIBLE"],
                 "text": "\u2028</script>"}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 800, 600], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 800, 560],
       "contentDocument": {"type": "html", "url": "https://example.com/", "title": "T", "root": {"tag": "html",
         "box": [0, 0, 800, 560], "children": [{"tag": "body", "box": [0, 0, 800, 560], "children": [
           {"tag": "a", "attrs": {"href": "x.html", "title": ")" + Json::valueToQuotedString(hostile.c_str()).substr(1) +
                                  R"(}, "box": [8, 8, 300, 20], "children": [)" +
                                  Json::valueToQuotedString(hostile.c_str()) + R"(]}]}]}}}]}}}]})";
  const Captured capture = CaptureScene(platform::model::LoadSceneText(scene, "hostile"));
  ASSERT_NE(capture.xml.find("onerror"), std::string::npos) << capture.xml;
  const Json::Value data = Open(capture.xml, "hostile");

  Json::Value state = State();
  EXPECT_EQ(state["ready"].asString(), "true");
  EXPECT_TRUE(state["errors"].empty()) << state["errors"];
  EXPECT_EQ(state["injected"].asInt(), 0);
  EXPECT_EQ(state["title"].asString(), "Capture inspector \xe2\x80\x94 hostile");
  const int link = FindObject(data, "HTMLLink", "");
  ASSERT_GT(link, 0);
  ClickElement("#expand-all");
  ClickRow(link);
  // The attribute's value appears in the properties as the very text the page holds.
  Json::Value arguments(Json::arrayValue);
  arguments.append(hostile);
  Json::Value shown = Client().ExecuteScript(R"JS(
    return Array.from(document.querySelectorAll("#detail-body td.value"), (td) => td.textContent)
                .filter((text) => text === arguments[0]).length;
  )JS", arguments);
  EXPECT_GE(shown.asInt(), 1);
  state = State();
  EXPECT_EQ(state["injected"].asInt(), 0);
  EXPECT_NE(state["title"].asString(), "owned");
  EXPECT_TRUE(state["errors"].empty()) << state["errors"];
}

// An element that is not visible writes no "Visible" property: the inspector shows it as
// not visible, beside one that is.
TEST_F(InspectorInBrowser, AnElementWithoutTheVisiblePropertyIsShownAsNotVisible) {
  const std::string scene = R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 800, 600], "thread": 7, "style": ["WS_VISIBLE"], "text": "T"}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 800, 600], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 800, 560],
       "contentDocument": {"type": "html", "url": "https://example.com/", "title": "T", "root": {"tag": "html",
         "box": [0, 0, 800, 560], "children": [{"tag": "body", "box": [0, 0, 800, 560], "children": [
           {"tag": "a", "attrs": {"href": "x.html"}, "box": [8, 8, 300, 20], "children": ["shown"]},
           {"tag": "a", "attrs": {"href": "y.html"}, "style": {"visibility": "hidden"}, "box": [8, 40, 300, 20],
            "children": ["hidden"]}]}]}}}]}}}]})";
  const Captured capture = CaptureScene(platform::model::LoadSceneText(scene, "hidden"));
  const Json::Value data = Open(capture.xml, "hidden");
  ASSERT_EQ(State()["ready"].asString(), "true");
  // The link whose "Href" ends in the file name.
  auto link = [&](const std::string& file) {
    const Json::Value& objects = data["objects"];
    for (Json::ArrayIndex i = 0; i < objects.size(); ++i) {
      if (objects[i]["type"].asString() != "HTMLLink") continue;
      for (const Json::Value& prop : objects[i]["props"]) {
        const std::string value = prop[3].isString() ? prop[3].asString() : "";
        if (data["names"][prop[0].asUInt()].asString() == "Href" && value.ends_with("/" + file)) {
          return static_cast<int>(i);
        }
      }
    }
    return -1;
  };
  const int shown = link("x.html");
  const int hidden = link("y.html");
  ASSERT_GT(shown, 0);
  ASSERT_GT(hidden, 0);
  ClickElement("#expand-all");
  ClickRow(shown);
  const std::string status = State()["status"].asString();
  EXPECT_EQ(status.rfind("Screen Relative Rectangle ", 0), 0u) << status;
  EXPECT_EQ(status.find("(not visible)"), std::string::npos) << status;
  ClickRow(hidden);
  EXPECT_NE(State()["status"].asString().find("(not visible)"), std::string::npos) << State()["status"];
}

// The host's command over a live page: the picture is the window's screenshot, and the
// captured rectangles fall on the pixels of the controls they describe.
TEST_F(InspectorInBrowser, LiveCaptureShowsTheScreenshotUnderTheRectangles) {
  const std::string page = folder_ + "/target.html", inspected = folder_ + "/live.html";
  std::ofstream(page) << "<!DOCTYPE html><html><head><title>Target page</title><style>"
                         "body { margin: 0; background: #fff; }"
                         "#target { position: absolute; left: 200px; top: 150px; width: 120px; height: 40px;"
                         " background: #f00; border: 0; color: #f00; }</style></head>"
                         "<body><button id=\"target\">Press</button></body></html>";
  const std::string command = std::string(TESSIVANE_HOST_PATH) + " --firefox --file " + page + " --inspect " +
                              inspected + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  ASSERT_EQ(pclose(pipe), 0) << output;

  std::ifstream file(inspected, std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Client().SetContext(MarionetteClient::Context::kContent);
  Client().Navigate("file://" + inspected);
  const std::string open = "<script id=\"capture-data\" type=\"application/json\">";
  const size_t begin = html.find(open) + open.size();
  const std::string text = html.substr(begin, html.find("</script>", begin) - begin);
  Json::Value data;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &data, nullptr));
  ASSERT_TRUE(data["picture"]["src"].asString().rfind("data:image/png;base64,", 0) == 0);

  Json::Value state = State();
  EXPECT_EQ(state["ready"].asString(), "true");
  EXPECT_TRUE(state["errors"].empty()) << state["errors"];
  Json::Value picture = Client().ExecuteScript(R"JS(
    const image = document.getElementById("screenshot");
    return image.decode().then(() => [image.hidden, document.getElementById("drawing").hidden,
                                      image.naturalWidth, image.naturalHeight]);
  )JS");
  EXPECT_FALSE(picture[0].asBool());
  EXPECT_TRUE(picture[1].asBool());
  EXPECT_EQ(picture[2].asInt(), data["picture"]["width"].asInt());
  EXPECT_EQ(picture[3].asInt(), data["picture"]["height"].asInt());

  // The window's picture starts at the captured window's corner.
  const std::vector<int> window = ScreenRect(data, 0);
  ASSERT_EQ(window.size(), 4u);
  const int button = FindObject(data, "PushButton", "Press");
  ASSERT_GT(button, 0);
  const std::vector<int> rect = ScreenRect(data, button);
  ASSERT_EQ(rect[2] - rect[0], 120);
  ASSERT_EQ(rect[3] - rect[1], 40);
  ClickElement("#expand-all");
  ClickRow(button);
  state = State();
  EXPECT_EQ(state["selected"].asString(), data["objects"][button]["id"].asString());
  ExpectBox(state["highlight"], rect[0] - window[0], rect[1] - window[1], 120, 40);

  // The screenshot's pixels just inside the outline are the red button's, just outside
  // they are the white page's.
  Json::Value colours = Client().ExecuteScript(R"JS(
    const image = document.getElementById("screenshot");
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const g = canvas.getContext("2d");
    g.drawImage(image, 0, 0);
    const [x, y, w, h] = arguments[0];
    const at = (px, py) => Array.from(g.getImageData(px, py, 1, 1).data.slice(0, 3));
    return [at(x + 2, y + 2), at(x + w - 3, y + h - 3), at(x - 3, y - 3), at(x + w + 2, y + h + 2)];
  )JS", [&] {
    Json::Value arguments(Json::arrayValue);
    arguments.append(state["highlight"]);
    return arguments;
  }());
  const auto red = [](const Json::Value& c) { return c[0].asInt() > 200 && c[1].asInt() < 60 && c[2].asInt() < 60; };
  const auto white = [](const Json::Value& c) { return c[0].asInt() > 230 && c[1].asInt() > 230 && c[2].asInt() > 230; };
  EXPECT_TRUE(red(colours[0]) && red(colours[1])) << colours;
  EXPECT_TRUE(white(colours[2]) && white(colours[3])) << colours;

  // A click on the button's pixels selects it.
  ClickRow(0);
  ClickPicture(rect[0] + 10, rect[1] + 10, window[0], window[1]);
  EXPECT_EQ(State()["selected"].asString(), data["objects"][button]["id"].asString());
  EXPECT_TRUE(State()["errors"].empty());
}

}  // namespace
}  // namespace tessivane::testing

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new tessivane::test::SharedBrowser());
  return RUN_ALL_TESTS();
}
