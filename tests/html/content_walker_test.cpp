// The page walker: element tree, document stream, element paths (checked with a real XPath
// engine), forced nodes, point and element query results, and a page 100,000 levels deep.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <map>

#include "elements/element_factory.h"
#include "page_fixture.h"
#include "support/fake_capture_context.h"

namespace tessivane::testing {
namespace {

// Copies the element's children into a vector so a whole child list can be compared with one
// EXPECT_EQ.
std::vector<FFElement*> ChildrenOf(const FFElement& element) {
  return {element.GetChildren().begin(), element.GetChildren().end()};
}

TEST(ContentWalker, BuildsTheTreeAndRecordsEveryElementInTheDocumentStream) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  // The comment node, and the div and text under it, get no element here, but the div still shows
  // up in the stream with an empty REFID.
  body.AddComment("note").Add("div").AddText("text");
  body.Add("a").Key("first").Box(0, 0, 5, 5);
  body.Add("div").Add("a").Key("second").Box(0, 10, 5, 5);
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  FFHTMLElement* first = capture.Element("first");
  FFHTMLElement* second = capture.Element("second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Nodes without an element pass their place on to their children.
  EXPECT_EQ(ChildrenOf(capture.Host()), (std::vector<FFElement*>{first, second}));
  // Builds an opening record; a node that got no element carries an empty REFID, and a created one
  // carries its element's id.
  auto record = [](const std::string& name, const std::string& id) {
    return "<HTMLELEMENT><NAME>" + name + "</NAME><REFID>" + id + "</REFID>";
  };
  const std::string end = "</HTMLELEMENT>";
  // Six closing tags follow the records: the div under the comment, each link, the second div,
  // body and html, while the comment and text nodes leave no record.
  EXPECT_EQ(capture.Host().stream,
            record("HTML", "") + record("BODY", "") + record("DIV", "") + end +
                record("A", ToUtf8(first->GetId())) + end + record("DIV", "") +
                record("A", ToUtf8(second->GetId())) + end + end + end + end);
  EXPECT_TRUE(capture.Host().pointResults.empty());
  // Finish must succeed and leave no platform reference held, so the walk and finish between them
  // release every node they took.
  EXPECT_EQ(capture.Finish(), 0);
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
}

// Mirrors the page as an XML document whose elements carry the page node's identity.
void Mirror(platform::Node& pageNode, pugi::xml_node into) {
  // Uses an explicit stack rather than recursion. Children are pushed in reverse, so they pop in
  // document order and XPath positions in the mirror match the page.
  std::vector<std::pair<platform::Ref<platform::Node>, pugi::xml_node>> pending{
      {platform::MakeRef(&pageNode), into}};
  while (!pending.empty()) {
    auto [node, parent] = pending.back();
    pending.pop_back();
    auto element = node->AsElement();
    // Text and comment nodes are skipped, as the paths count only element siblings.
    if (!element) continue;
    pugi::xml_node mirrored = parent.append_child(ToUtf8(node->LocalName()).c_str());
    // The id attribute is written only when non-empty, so id predicates never match an element
    // that has none.
    if (!element->Id().empty()) mirrored.append_attribute("id") = ToUtf8(element->Id()).c_str();
    // The identity attribute lets the test check that an XPath picked the exact page node, not
    // just one with the same shape.
    mirrored.append_attribute("identity") = std::to_string(node->Identity()).c_str();
    std::vector<platform::Ref<platform::Node>> children;
    for (auto child = node->FirstChild(); child; child = child->NextSibling()) children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, mirrored});
  }
}

TEST(ContentWalker, BothPathsSelectTheirElementAsXPath) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("div");
  SceneNode quoted = body.Add("div").Id("it's");
  quoted.Add("a").Key("q1");
  quoted.Add("span").Add("a").Key("q2");
  quoted.Add("a").Key("q3");
  SceneNode both = body.Add("p").Id("say \"it's\"");
  both.Add("a").Key("b1").Id("inner");
  both.Add("a").Key("b2");
  body.Add("span");
  body.Add("a").Key("plain");
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  struct Case {
    const char* key;
    const char* full;
    const char* element;
  } cases[] = {
      {"q1", "html[1]/body[1]/div[2]/a[1]", "div[@id=\"it's\"]/a[1]"},
      {"q2", "html[1]/body[1]/div[2]/span[1]/a[1]", "div[@id=\"it's\"]/span[1]/a[1]"},
      {"q3", "html[1]/body[1]/div[2]/a[2]", "div[@id=\"it's\"]/a[2]"},
      {"b1", "html[1]/body[1]/p[1]/a[1]", "a[@id='inner']"},
      {"b2", "html[1]/body[1]/p[1]/a[2]", "p[@id=concat('say \"it', \"'\", 's\"')]/a[2]"},
      {"plain", "html[1]/body[1]/a[1]", "html[1]/body[1]/a[1]"},
  };
  pugi::xml_document mirror;
  Mirror(*capture.Document().DocumentElement(), mirror);
  for (const Case& c : cases) {
    FFHTMLElement* element = capture.Element(c.key);
    ASSERT_NE(element, nullptr) << c.key;
    EXPECT_EQ(ToUtf8(element->GetFullElementPath()), c.full) << c.key;
    EXPECT_EQ(ToUtf8(element->GetElementPath()), c.element) << c.key;
    // Each path, prefixed with //, must select exactly one mirrored node, and that node must carry
    // the same identity as the page node.
    for (const std::u16string& path : {element->GetFullElementPath(), element->GetElementPath()}) {
      pugi::xpath_node_set found = mirror.select_nodes(("//" + ToUtf8(path)).c_str());
      ASSERT_EQ(found.size(), 1u) << ToUtf8(path);
      EXPECT_EQ(found.first().node().attribute("identity").as_ullong(), capture.Node(c.key).Identity())
          << ToUtf8(path);
    }
  }
}

TEST(ContentWalker, OrdinalsStayRightPastManyDifferentlyNamedSiblings) {
  // More distinct names under one node than the short list of names holds, each name
  // twice, so that the counts carry over when the walk switches to its map.
  const char* names[] = {"div", "span", "p", "em", "b", "i", "u", "s", "h1", "h2", "h3", "h4"};
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  for (int round = 1; round <= 2; ++round) {
    // The second round's span is the fourteenth child of body but must still read span[2], as
    // ordinals count per name.
    for (const char* name : names) body.Add(name).Add("a").Key(name + std::to_string(round));
  }
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);
  for (int round = 1; round <= 2; ++round) {
    for (const char* name : names) {
      FFHTMLElement* link = capture.Element(name + std::to_string(round));
      ASSERT_NE(link, nullptr) << name << round;
      EXPECT_EQ(ToUtf8(link->GetFullElementPath()),
                "html[1]/body[1]/" + std::string(name) + "[" + std::to_string(round) + "]/a[1]");
    }
  }
}

TEST(ContentWalker, ForcedNodesPointAndElementResults) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body").Key("body");
  SceneNode outer = body.Add("span").Key("outer");
  outer.Add("a").Key("hit").Box(0, 0, 50, 20).AddText("target");
  body.Add("div").Key("queried").Attr("title", "q").AddText("found");
  body.Add("section").Key("positioned").Style("position", "relative");
  body.Add("div").Key("clipping").Style("overflow-y", "scroll");
  body.Add("span").Key("plain");
  PageCapture capture(scene);
  FFSnapshotGenerator& generator = capture.Generator();
  // The hit path from the point's node up to (not including) the root.
  for (const char* key : {"hit", "outer", "body"}) generator.PendingPoints().insert(capture.Node(key).Identity());
  QueryResultInfo found, missing;
  found.query = u"//div[@title='q']";
  missing.query = u"//nothing";
  // Queried is the first div under body, so div[1] names it; div[9] matches no node, so that
  // result is never filled.
  generator.PendingElementResults()[u"html[1]/body[1]/div[1]"].push_back(&found);
  generator.PendingElementResults()[u"html[1]/body[1]/div[9]"].push_back(&missing);
  ASSERT_EQ(capture.Walk(), 0);

  struct Case {
    const char* key;
    bool made;
  } cases[] = {{"body", true}, {"outer", true}, {"hit", true}, {"queried", true},
               {"positioned", true}, {"clipping", true}, {"plain", false}};
  for (const Case& c : cases) EXPECT_EQ(capture.Element(c.key) != nullptr, c.made) << c.key;
  // These two were made only for the point path and the query, and are expected to be hidden.
  EXPECT_TRUE(capture.Element("outer")->IsHidden());
  EXPECT_TRUE(capture.Element("queried")->IsHidden());
  // The walk removes what it meets from both pending collections, so nothing is left.
  EXPECT_TRUE(generator.PendingPoints().empty());
  EXPECT_TRUE(generator.PendingElementResults().empty());

  // The point names the deepest element on the path.
  EXPECT_EQ(capture.Host().pointResults, (std::vector<std::string>{ToUtf8(capture.Element("hit")->GetId())}));
  // Kind 1 with an element result holds the queried div's markup with an upper-case tag; the
  // unmatched path leaves kind at 0.
  EXPECT_EQ(found.kind, 1);
  EXPECT_EQ(found.resultType, QueryResultInfo::ResultType::Element);
  EXPECT_EQ(ToUtf8(found.value), "<DIV title=\"q\">found</DIV>");
  EXPECT_EQ(missing.kind, 0);
}

TEST(ContentWalker, ElementsDropTheirNodesAsTheirCaptureEndsUnlessTheyNeedThemLater) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  // The label names a control made after it; the table's rows ask it for their indexes.
  body.Add("label").Key("label").Attr("for", "field").AddText("Name");
  SceneNode table = body.Add("table").Key("table");
  table.Add("tr").Key("row").Style("position", "relative").Add("td").Key("cell").Style("position", "relative");
  table.Add("tr").Key("row2").Style("position", "relative");
  body.Add("input").Key("field").Id("field").Attr("type", "text");
  body.Add("a").Key("link").Box(0, 0, 5, 5);
  // A span given a label too long to live inside the element must still free it when deleted
  // (the sanitizer build reports a leak otherwise).
  body.Add("label").Key("long").AddText("A label longer than a string holds").Add("span").Key("span").Style("position", "relative");
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  std::map<std::string, FFHTMLElement*> elements;
  for (const char* key : {"label", "table", "row", "cell", "row2", "field", "link", "long", "span"}) {
    elements[key] = capture.Element(key);
    ASSERT_NE(elements[key], nullptr) << key;
    const std::string name = key;
    // The first label keeps its node to find its control, the table keeps it for its rows, and the
    // long label keeps it too. Every other element drops its node when its own capture ends.
    const bool late = name == "label" || name == "table" || name == "long";
    EXPECT_EQ(elements[key]->GetNode() != nullptr, late) << key;
  }
  // The field's label is set only when the label is post-processed, so it is still empty after the
  // walk.
  EXPECT_TRUE(elements["field"]->GetLabel().empty());

  // The generator's post-processing finishes the late ones in the order they were made.
  EXPECT_EQ(capture.Generator().PostProcessSnapshot(), 0);
  for (const auto& [key, element] : elements) EXPECT_EQ(element->GetNode(), nullptr) << key;
  EXPECT_EQ(ToUtf8(elements["field"]->GetLabel()), "Name");
  EXPECT_EQ(ToUtf8(elements["span"]->GetLabel()), "A label longer than a string holds");
  // Row2 is the table's second row, so its zero-based Row Index is 1.
  EXPECT_NE(capture.Write(*elements["row2"]).find(Prop("Row Index", "INT", "1", true)), std::string::npos);
  // The host's own node is released by hand, after which no platform reference may remain.
  capture.Host().ReleaseNode();
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
}

// Links, images, inputs and elements of unknown tags keep their texts (tag name, id, label)
// and attributes in the capture's arena; made outside a capture (no generator) they keep
// them on the heap and free them when deleted (LeakSanitizer checks). Either way they write
// the same records.
TEST(ContentWalker, PageElementsMadeOutsideACaptureWriteTheSameAndFreeTheirTexts) {
  // Nine thousand characters forces every text and attribute past any short inline store.
  const std::string longText(9000, 'z');
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("a").Key("A").Attr("id", "a" + longText).Attr("href", longText).Attr("title", "t&" + longText).Attr("onclick", "go()").Box(0, 0, 5, 5);
  body.Add("img").Key("IMG").Attr("src", longText).Attr("usemap", "#" + longText);
  body.Add("input").Key("INPUT").Attr("type", "text").Attr("name", longText).Value("v&" + longText);
  body.Add("x-widget").Key("X-WIDGET").Attr("id", "w").Attr("title", longText).Box(0, 0, 5, 5);
  PageCapture capture(scene);
  const struct {
    const char* key;
    std::string tagId;
  } cases[] = {{"A", "a" + longText}, {"IMG", ""}, {"INPUT", ""}, {"X-WIDGET", "w"}};
  for (const auto& [key, tagId] : cases) {
    std::string written[2];
    // Pass 0 builds the element against a detached fake context, and pass 1 builds it against the
    // capture's generator. The records from both passes must match.
    for (int inCapture = 0; inCapture < 2; ++inCapture) {
      FakeCaptureContext detached;
      FFHTMLElementInfo info(inCapture ? static_cast<FFCaptureContext&>(capture.Generator()) : detached,
                             capture.NodeRef(key));
      info.tagName = std::u16string(key, key + std::char_traits<char>::length(key));
      info.forceCapture = true;  // the walk's choice for an element of no listed tag
      std::unique_ptr<FFElement> element(FFElementFactory::GetInstance().CreateHTMLElement(info));
      ASSERT_NE(element, nullptr) << key;
      ASSERT_EQ(element->Capture(), 0) << key;
      element->PostProcess();
      // The label has an ampersand so that the written record shows its escaping.
      element->AsPageElement()->SetLabel(u"l&" + std::u16string(longText.begin(), longText.end()));
      const std::string whole = capture.Write(*element);
      // Only the part from the Tag Name property onward is compared. If that property is missing,
      // min turns the npos into the string's size, so the substr gives an empty string and the
      // checks below fail.
      written[inCapture] = whole.substr(std::min(whole.size(), whole.find("<PROP><NAME>Tag Name")));
    }
    EXPECT_EQ(written[0], written[1]) << key;
    EXPECT_EQ(written[0].find(Prop("Tag Name", "STRING", key)), 0u) << key;
    EXPECT_NE(written[0].find(Prop("Tag Id", "STRING", tagId)), std::string::npos) << key;
    EXPECT_NE(written[0].find(Prop("Label", "STRING", "l&amp;" + longText)), std::string::npos) << key;
    // The long text must appear more than once, in attributes as well as the label, so the
    // attributes were written in full.
    EXPECT_GT(CountOf(written[0], longText), 1u) << key;
  }
}

TEST(ContentWalker, CaptureFailureEndsTheWalk) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("a").Key("first").Box(0, 0, 5, 5);
  body.Add("a").Key("second").Box(0, 0, 5, 5);
  PageCapture capture(scene);
  FFHTMLElementInfo info(capture.Generator(), capture.NodeRef("first"));
  info.tagName = u"A";
  // A generic element built from the same info gives the id that the walk will assign to first.
  const std::u16string id(FFHTMLElementGeneric(info).GetId());
  // Registers a control command for that id, so capturing first fails.
  ASSERT_EQ(AddControlCommand(capture.Configuration(), id.c_str(), u"ScrollIntoViewSimple", u"", u""), 0);
  // The walk returns the failure code and stops, so second is never made.
  EXPECT_EQ(capture.Walk(), -521);
  EXPECT_EQ(capture.Element("second"), nullptr);
}

TEST(ContentWalker, APage100000LevelsDeepIsWalkedPostProcessedAndWritten) {
  constexpr int kDepth = 100000;
  PageScene scene;
  SceneDocument& page = scene.Page();
  // The page is built with the Flat calls, which name a parent by key, down to a depth of 100,000.
  page.FlatRoot("html").Key("n0");
  page.Flat("body", "n0").Key("n1");
  std::string parent = "n1";
  for (int level = 0; level < kDepth; ++level) {
    std::string key = "d" + std::to_string(level);
    SceneNode div = page.Flat("div", parent).Key(key);
    // Every 25,000th level is positioned (and so gets an element).
    if (level % 25000 == 24999) div.Style("position", "relative").Box(0, 0, 10, 10);
    parent = key;
  }
  page.Flat("a", parent).Key("bottom").Id("bottom").Box(0, 0, 5, 5);
  PageCapture capture(scene);

  // Builds the full path the walk should give bottom: html, body, one div[1] per level, then the
  // link.
  std::u16string fullPath = u"html[1]/body[1]";
  for (int level = 0; level < kDepth; ++level) fullPath += u"/div[1]";
  fullPath += u"/a[1]";
  QueryResultInfo result;
  capture.Generator().PendingElementResults()[fullPath].push_back(&result);
  capture.Generator().PendingPoints().insert(capture.Node("bottom").Identity());

  ASSERT_EQ(capture.Walk(), 0);
  FFHTMLElement* bottom = capture.Element("bottom");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->GetFullElementPath(), fullPath);
  EXPECT_EQ(ToUtf8(bottom->GetElementPath()), "a[@id='bottom']");
  EXPECT_EQ(result.kind, 1);
  EXPECT_EQ(capture.Host().pointResults.size(), 1u);
  int depth = 0;
  for (FFElement* element = bottom; element != &capture.Host(); element = element->GetParent()) ++depth;
  EXPECT_EQ(depth, 5);  // four positioned levels and the link
  // Every node on the chain closes once in the stream: html, body, each div and the link, which
  // makes kDepth plus three.
  EXPECT_EQ(CountOf(capture.Host().stream, "</HTMLELEMENT>"), static_cast<size_t>(kDepth + 3));

  ASSERT_EQ(capture.Finish(), 0);
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
  std::string written = capture.Write(capture.Host(), true);
  // Six objects are written: the host, the four positioned divs and the link.
  EXPECT_EQ(CountOf(written, "<OBJECT>"), 6u);
  EXPECT_EQ(CountOf(written, "<NAME>Tag Id</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>bottom</VALUE>"), 1u);
}

}  // namespace
}  // namespace tessivane::testing
