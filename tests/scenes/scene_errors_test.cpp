// Scenes that must not load: each fails with a message naming the file, the JSON path of the
// offending value and the problem, and nothing crashes on the way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/model/scene_loader.h"
#include "scenes/installed_scene.h"

namespace tessivane::testing {
namespace {

using platform::model::LoadSceneFile;
using platform::model::LoadSceneText;
using platform::model::SceneError;

// One case in the table: a description for failure output, the scene text, and a fragment the
// error message must contain.
struct BadScene {
  const char* what;
  std::string json;
  std::string message;  // expected part of the message
};

// A chrome document with the given root element inside one window.
std::string WithRoot(const std::string& root) {
  // Wraps the given root in one window with handle 4100 and one chrome document, so node cases
  // need no surrounding scene.
  return R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"root": )" + root +
         "}}]}";
}

// Returns the SceneError message, or "(loaded)" if loading succeeds. Other exception types are not
// caught and fail the test.
std::string LoadError(const std::string& json) {
  try {
    // The name "scene.json" is given so that every message can be checked to start with it.
    LoadSceneText(json, "scene.json");
  } catch (const SceneError& e) {
    return e.what();
  }
  return "(loaded)";
}

// Each fragment is matched as a substring, so cases can check just the path or the problem. Syntax
// errors also carry line and column, as in the first entry.
const BadScene kBadScenes[] = {
    {"syntax error", R"({"windows": [{"handle": 4100},, ]})",
     "scene.json:1:31: $.windows[1]: malformed JSON"},
    {"unterminated", R"({"windows": [{"handle": 4100})", "scene.json:1:"},
    {"trailing text", R"({} {})", "malformed JSON"},
    {"comment", "{} // no comments", "malformed JSON"},
    {"member twice", R"({"system": {"process": 1, "process": 2}})", "$.system: malformed JSON: Duplicate key"},
    {"not an object", "[]", "scene.json: $: expected an object, got an array"},
    {"unknown top-level field", R"({"window": []})", "scene.json: $.window: unknown field \"window\""},
    {"unknown node field", WithRoot(R"({"tag": "window", "children": [{"tag": "box", "stlye": {}}]})"),
     "$.chrome[0].document.root.children[0].stlye: unknown field \"stlye\""},
    {"unknown version", R"({"version": 2})", "$.version: unknown scene format version"},
    {"rect of wrong type", R"({"windows": [{"handle": 4100, "rect": "0 0 10 10"}]})",
     "$.windows[0].rect: expected an array of 4 integers [x, y, width, height], got a string"},
    {"fractional window rect", R"({"windows": [{"handle": 4100, "rect": [0, 0, 10.5, 10]}]})",
     "$.windows[0].rect[2]: expected an integer, got a number"},
    {"negative box size", WithRoot(R"({"tag": "window", "box": [0, 0, -1, 10]})"),
     "$.chrome[0].document.root.box: width and height must not be negative"},
    {"handle out of range", R"({"windows": [{"handle": 4294967296}]})",
     "$.windows[0].handle: the integer 4294967296 is out of range"},
    {"boolean as string", R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "visible": "yes", "document": {}}]})",
     "$.chrome[0].visible: expected a boolean, got a string"},
    {"node of wrong type", WithRoot(R"({"tag": "window", "children": [5]})"),
     "$.chrome[0].document.root.children[0]: expected a node (a string or an object), got a number"},
    {"node without tag", WithRoot(R"({"tag": "window", "children": [{"id": "x"}]})"),
     "root.children[0]: a node needs \"tag\""},
    {"root not an element", WithRoot(R"("text")"), "$.chrome[0].document.root: the document element must be an element"},
    {"root and nodes", R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"root": {"tag": "a"}, "nodes": []}}]})",
     "$.chrome[0].document.nodes: a document has \"root\" or \"nodes\", not both"},
    {"attribute twice", WithRoot(R"({"tag": "window", "id": "a", "attrs": {"id": "b"}})"),
     "$.chrome[0].document.root.attrs: the attribute \"id\" is given twice"},
    {"box facts without a box", WithRoot(R"({"tag": "window", "border": 1})"),
     "$.chrome[0].document.root.border: an element without a \"box\" has no \"border\""},
    {"unknown style flag", R"({"windows": [{"handle": 4100, "style": ["WS_VISIBLE", "WS_VISIBEL"]}]})",
     "$.windows[0].style[1]: unknown window style \"WS_VISIBEL\""},
    {"unknown metric", R"({"system": {"metrics": {"SM_CXSCREN": 10}}})",
     "$.system.metrics.SM_CXSCREN: unknown system metric"},
    {"unknown choice", R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"type": "svg"}}]})",
     "$.chrome[0].document.type: \"svg\" is not one of \"html\", \"xul\", \"xml\""},
    {"client outside the window", R"({"windows": [{"handle": 4100, "rect": [0, 0, 100, 100], "client": [10, 10, 100, 10]}]})",
     "$.windows[0].client: the client area must lie inside the window rectangle"},
    {"desktop handle", R"({"windows": [{"handle": 65552}]})", "$.windows[0].handle: handle 65552 is the desktop window's"},
    {"menu rectangle of a submenu",
     R"({"windows": [{"handle": 4100, "systemMenu": {"items": [{"submenu": {"rect": [0, 0, 1, 1]}}]}}]})",
     "$.windows[0].systemMenu.items[0].submenu.rect: only menu bars and system menus have \"rect\""},
    {"owner of a child window", R"({"windows": [{"handle": 4100, "children": [{"handle": 4101, "owner": 4100}]}]})",
     "$.windows[0].children[0].owner: only top-level windows have an owner"},
    {"parent in a nested node", WithRoot(R"({"tag": "window", "children": [{"tag": "box", "parent": "x"}]})"),
     "root.children[0].parent: only entries of a flat \"nodes\" list name their parent"},
    {"flat entry without parent",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [{"tag": "a"}, {"tag": "b"}]}}]})",
     "$.chrome[0].document.nodes[1]: every entry after the first needs \"parent\" or \"anonymousParent\""},
    {"flat root with parent",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [{"tag": "a", "key": "a", "parent": "a"}]}}]})",
     "$.chrome[0].document.nodes[0].parent: the first entry of \"nodes\" is the document element"},
    {"text entry in a flat list",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [{"tag": "a"}, "text"]}}]})",
     "$.chrome[0].document.nodes[1]: entries of a flat \"nodes\" list are elements"},
    {"flat text entry without parent",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [{"tag": "a"}, {"text": "t"}]}}]})",
     "$.chrome[0].document.nodes[1]: every entry after the first needs \"parent\""},
    {"flat list starting with text",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [{"text": "t"}]}}]})",
     "$.chrome[0].document.nodes[0]: the first entry of a flat \"nodes\" list is the document element"},
    {"parent of a nested text", WithRoot(R"({"tag": "window", "children": [{"text": "t", "parent": "x"}]})"),
     "root.children[0].parent: only entries of a flat \"nodes\" list name their parent"},

    // Duplicates.
    {"window handle twice", R"({"windows": [{"handle": 4100, "children": [{"handle": 4100}]}]})",
     "$.windows[0].children[0].handle: window handle 4100 is used twice (first at $.windows[0])"},
    {"menu handle twice",
     R"({"windows": [{"handle": 4100, "systemMenu": {"handle": 9, "items": [{"submenu": {"handle": 9}}]}}]})",
     "$.windows[0].systemMenu.items[0].submenu.handle: menu handle 9 is used twice (first at $.windows[0].systemMenu.handle)"},
    {"thread twice", R"({"threads": [{"id": 7}, {"id": 7}]})",
     "$.threads[1].id: thread 7 is listed twice (first at $.threads[0])"},
    {"key twice", WithRoot(R"({"tag": "window", "key": "k", "children": [{"tag": "box", "key": "k"}]})"),
     "$.chrome[0].document.root.children[0].key: the key \"k\" is used twice (first at $.chrome[0].document.root.key)"},
    {"two chrome windows on one window",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {}}, {"window": 4100, "document": {}}]})",
     "$.chrome[1].window: window 4100 has two chrome windows"},

    // Dangling references.
    {"focus names no node",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"root": {"tag": "a", "key": "name"}}}],
        "focus": {"element": "nmae"}})",
     "$.focus.element: no node has the key \"nmae\""},
    {"focus names a document",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"key": "d"}}], "focus": {"element": "d"}})",
     "$.focus.element: the key \"d\" names a document, not a node"},
    {"owner missing", R"({"windows": [{"handle": 4100, "owner": 999}]})", "$.windows[0].owner: no window has the handle 999"},
    {"thread focus missing", R"({"threads": [{"id": 7, "focus": 999}]})", "$.threads[0].focus: no window has the handle 999"},
    {"foreground missing", R"({"system": {"foreground": 999}})", "$.system.foreground: no window has the handle 999"},
    {"chrome window missing", R"({"chrome": [{"window": 999, "document": {}}]})",
     "$.chrome[0].window: no window has the handle 999"},
    {"thread missing", R"({"windows": [{"handle": 4100, "thread": 8}]})", "$.windows[0].thread: no thread has the id 8"},
    {"no thread at all", R"({"threads": [], "windows": [{"handle": 4100}]})",
     "$.windows[0]: the window needs a thread, and \"threads\" lists none"},
    {"flat parent missing",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [{"tag": "a"}, {"tag": "b", "parent": "zz"}]}}]})",
     "$.chrome[0].document.nodes[1].parent: no node has the key \"zz\""},
    {"flat parent in another document",
     R"({"windows": [{"handle": 4100}, {"handle": 4200}], "chrome": [
        {"window": 4100, "document": {"root": {"tag": "a", "key": "other"}}},
        {"window": 4200, "document": {"nodes": [{"tag": "a"}, {"tag": "b", "parent": "other"}]}}]})",
     "$.chrome[1].document.nodes[1].parent: the key \"other\" names a node of another document"},
    {"selection in another document",
     R"({"windows": [{"handle": 4100}, {"handle": 4200}], "chrome": [
        {"window": 4100, "document": {"root": {"tag": "a", "key": "other"}}},
        {"window": 4200, "document": {"root": {"tag": "a", "key": "mine"},
          "selection": [{"start": ["mine", 0], "end": ["other", 0]}]}}]})",
     "$.chrome[1].document.selection[0].end[0]: the node is in another document"},

    // Cycles.
    {"owner cycle", R"({"windows": [{"handle": 4100, "owner": 4200}, {"handle": 4200, "owner": 4100}]})",
     "the owners of window 4100 form a cycle"},
    {"flat parent cycle",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [
        {"tag": "a"}, {"tag": "b", "key": "b", "parent": "c"}, {"tag": "c", "key": "c", "parent": "b"}]}}]})",
     "$.chrome[0].document.nodes[1].parent: the parent \"c\" makes the entry its own ancestor (a cycle)"},
    {"flat entry its own parent",
     R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"nodes": [
        {"tag": "a"}, {"tag": "b", "key": "b", "parent": "b"}]}}]})",
     "$.chrome[0].document.nodes[1].parent: the parent \"b\" makes the entry its own ancestor"},
};

TEST(SceneErrors, EachBadSceneFailsWithFilePathAndProblem) {
  for (const BadScene& bad : kBadScenes) {
    std::string message = LoadError(bad.json);
    // On a miss, the case's description, the actual message and the expected fragment are all
    // printed.
    EXPECT_NE(message.find(bad.message), std::string::npos)
        << bad.what << "\n  got:      " << message << "\n  expected: " << bad.message;
    // Apart from the fragment, every message must begin with the file name.
    EXPECT_EQ(message.rfind("scene.json", 0), 0u) << bad.what << ": " << message;
  }
}

TEST(SceneErrors, AMissingFileIsNamed) {
  try {
    // No such file exists, so the message must start with the path, followed by "cannot open".
    LoadSceneFile("/nonexistent/scene.json");
    FAIL() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("/nonexistent/scene.json: cannot open", 0), 0u) << e.what();
  }
}

TEST(SceneErrors, NestingBeyondTheLimitIsRefusedWithoutExhaustingTheStack) {
  // 100,000 levels would overflow the JSON reader's recursion; the loader refuses first.
  std::string deep = R"({"windows": [{"handle": 4100}], "chrome": [{"window": 4100, "document": {"root": )";
  // This depth is far past the 512-level limit the message names.
  constexpr int kLevels = 100000;
  // Each level opens a node object and its children array; the loop below closes them in reverse.
  for (int i = 0; i < kLevels; ++i) deep += R"({"tag": "div", "children": [)";
  for (int i = 0; i < kLevels; ++i) deep += "]}";
  // Closes the root's document, the chrome entry, the chrome array and the outer object.
  deep += "}}]}";
  std::string message = LoadError(deep);
  EXPECT_NE(message.find("JSON nested deeper than 512 levels"), std::string::npos) << message.substr(0, 300);
  // The message also points to the flat "nodes" list and gives the path down to the third level.
  EXPECT_NE(message.find("flat \"nodes\" list"), std::string::npos);
  EXPECT_NE(message.find("$.chrome[0].document.root.children[0].children[0]"), std::string::npos);
}

// Every cut of the main sample, and the sample with one byte changed here and there, either
// loads or fails with a message; none may crash (the sanitizer build checks the rest).
TEST(SceneErrors, DamagedSamplesFailCleanly) {
  // Read in binary so the text is kept byte for byte.
  std::ifstream file(Example("browser.json"), std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  // The sample must be large enough for several cuts and changed bytes below.
  ASSERT_GT(text.size(), 1000u);
  int failures = 0;
  // Every prefix 211 bytes apart, starting with the empty text at cut 0: 0, 211, 422 and so on.
  // The whole file is never tried, so each cut must fail.
  for (size_t cut = 0; cut < text.size(); cut += 211) {
    EXPECT_NE(LoadError(text.substr(0, cut)), "(loaded)") << "cut at " << cut;
  }
  // Ten replacement characters, used in turn.
  const char replacements[] = {'}', ']', '"', ',', '0', '-', 'x', '\\', '{', '['};
  // Every 127th byte is replaced, and n picks the character in rotation. At 0 it is '}', at 127
  // ']', and at 1270 (n = 10) '}' again.
  for (size_t at = 0, n = 0; at < text.size(); at += 127, ++n) {
    std::string damaged = text;
    damaged[at] = replacements[n % sizeof replacements];
    // A changed byte may still leave a valid scene, so a load is not an error here; failures are
    // only counted.
    if (LoadError(damaged) != "(loaded)") ++failures;
  }
  // At least one of the changed copies must have failed to load.
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace tessivane::testing
