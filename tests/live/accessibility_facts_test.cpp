// Pairing the accessibility service's answer with the collected page, without a browser:
// documents in the collectors' order (frames after their page), select lists and their
// items of the HTML namespace only, and a page that changed between the two reads keeps
// the model's derivation with a note.
#include <gtest/gtest.h>

#include "platform/gecko/live_accessibility.h"

namespace tessivane::platform::model {
void PrintTo(const JsonValue& value, std::ostream* out) { *out << WriteJson(value); }
}  // namespace tessivane::platform::model

namespace tessivane::gecko {
namespace {

using platform::model::JsonTree;
using platform::model::JsonValue;

JsonTree Parse(const std::string& text) {
  platform::model::JsonParseError error;
  std::optional<JsonTree> tree = JsonTree::Parse(text, 64, &error);
  EXPECT_TRUE(tree.has_value()) << error.problem << " at " << error.offset;
  return tree ? std::move(*tree) : JsonTree();
}

// The answer joins the page's tree, as the live backend grafts it.
void Apply(JsonTree& page, const std::string& answer, std::vector<std::string>& notes) {
  JsonValue facts = page.Graft(Parse(answer));
  ApplyAccessibilityFacts(page, page.root(), facts, notes);
}

// A page with a drop-down and its option, an SVG element named option, and two frames: the
// first holds a list box, the second nothing the capture reads.
JsonTree Page() {
  return Parse(R"({"key": "c0", "type": "html", "url": "file:///p.html", "nodes": [
    {"tag": "html", "key": "c1"},
    {"tag": "select", "key": "c2", "parent": "c1"},
    {"tag": "option", "key": "c3", "parent": "c2"},
    {"tag": "option", "ns": "svg", "key": "c4", "parent": "c1"},
    {"tag": "iframe", "key": "c5", "parent": "c1", "contentDocument": {
      "key": "c6", "type": "xml", "url": "file:///f.xhtml", "nodes": [
        {"tag": "h:html", "ns": "html", "key": "c7"},
        {"tag": "h:select", "ns": "html", "key": "c8", "parent": "c7"},
        {"tag": "select", "key": "c9", "parent": "c7"}]}},
    {"tag": "iframe", "key": "c10", "parent": "c1", "contentDocument": {
      "key": "c11", "type": "html", "url": "file:///g.html", "nodes": [{"tag": "html", "key": "c12"}]}}]})");
}

const JsonValue& Entry(const JsonValue& page, const std::string& key) {
  for (const JsonValue& entry : page["nodes"]) {
    if (entry["key"] == key) return entry;
  }
  return Entry(page["nodes"][4]["contentDocument"], key);
}

TEST(AccessibilityFacts, TargetsFollowTheCollectorsOrder) {
  JsonTree page = Page();
  auto targets = AccessibilityTargets(page.root());
  ASSERT_EQ(targets.size(), 3u);
  ASSERT_EQ(targets[0].size(), 2u);
  EXPECT_EQ((*targets[0][0])["key"], "c2");
  EXPECT_EQ((*targets[0][1])["key"], "c3");
  ASSERT_EQ(targets[1].size(), 1u);  // the prefixed XHTML select; the one of no namespace is not HTML
  EXPECT_EQ((*targets[1][0])["key"], "c8");
  EXPECT_TRUE(targets[2].empty());
}

TEST(AccessibilityFacts, FactsBecomeTheScenesAccessibleObjects) {
  JsonTree page = Page();
  std::vector<std::string> notes;
  Apply(page, R"({"documents": [
    {"url": "file:///p.html", "ready": true, "facts": [[1074791424, 1, 2, 3, 4, 32768, 1, 6, 3, 40], [3145728, 5, 6, 7, 8]]},
    {"url": "file:///f.xhtml", "ready": true, "facts": [null]},
    {"url": "file:///g.html", "ready": true, "facts": []}]})", notes);
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(Entry(page.root(), "c2")["accessible"],
            Parse(R"({"state": 1074791424, "bounds": [1, 2, 3, 4], "list": {"state": 32768, "bounds": [1, 6, 3, 40]}})").root());
  EXPECT_EQ(Entry(page.root(), "c3")["accessible"], Parse(R"({"state": 3145728, "bounds": [5, 6, 7, 8]})").root());
  EXPECT_FALSE(Entry(page.root(), "c4").isMember("accessible"));
  EXPECT_EQ(Entry(page.root(), "c8")["accessible"], Parse(R"({"present": false})").root());
}

TEST(AccessibilityFacts, ADocumentThatChangedOrWasNotReadyKeepsTheDerivation) {
  struct Case {
    const char* answer;
    size_t notes;
    bool dropDown, option, frameList;  // which of c2, c3, c8 take facts
  };
  const Case cases[] = {
      // The frame gained a select between the reads: the page keeps its facts, the frame not.
      {R"({"documents": [{"url": "file:///p.html", "ready": true, "facts": [[1, 1, 1, 1, 1], [2, 2, 2, 2, 2]]},
                         {"url": "file:///f.xhtml", "ready": true, "facts": [null, null]},
                         {"url": "file:///g.html", "ready": true, "facts": []}]})", 1, true, true, false},
      // The frame navigated elsewhere.
      {R"({"documents": [{"url": "file:///p.html", "ready": true, "facts": [[1, 1, 1, 1, 1], [2, 2, 2, 2, 2]]},
                         {"url": "file:///other.html", "ready": true, "facts": [null]},
                         {"url": "file:///g.html", "ready": true, "facts": []}]})", 1, true, true, false},
      // The service had not built the page's tree in time.
      {R"({"documents": [{"url": "file:///p.html", "ready": false},
                         {"url": "file:///f.xhtml", "ready": false},
                         {"url": "file:///g.html", "ready": false}]})", 2, false, false, false},
      // A frame more or less: nothing can be paired.
      {R"({"documents": [{"url": "file:///p.html", "ready": true, "facts": [[1, 1, 1, 1, 1], [2, 2, 2, 2, 2]]}]})", 1,
       false, false, false},
      // A malformed entry is left out; the others stand.
      {R"({"documents": [{"url": "file:///p.html", "ready": true, "facts": [[1, 1, 1], [2, 2, 2, 2, 2]]},
                         {"url": "file:///f.xhtml", "ready": true, "facts": [[3, 3, 3, 3, 3]]},
                         {"url": "file:///g.html", "ready": true, "facts": []}]})", 0, false, true, true},
  };
  for (const Case& test : cases) {
    JsonTree page = Page();
    std::vector<std::string> notes;
    Apply(page, test.answer, notes);
    EXPECT_EQ(notes.size(), test.notes) << test.answer;
    EXPECT_EQ(Entry(page.root(), "c2").isMember("accessible"), test.dropDown) << test.answer;
    EXPECT_EQ(Entry(page.root(), "c3").isMember("accessible"), test.option) << test.answer;
    EXPECT_EQ(Entry(page.root(), "c8").isMember("accessible"), test.frameList) << test.answer;
  }
}

}  // namespace
}  // namespace tessivane::gecko
