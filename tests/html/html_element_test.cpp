// The page element core: its property list, clipping parent, positioned post-processing,
// the scroll command and the markup.
#include <gtest/gtest.h>

#include "elements/html/content.h"
#include "output/text_format.h"
#include "page_fixture.h"

namespace tessivane::testing {
namespace {

// Expected clipping parent id for an element whose offset parent is the body, i.e. the host's id.
const std::string kHostId = "4100:XUL:browser:#";
const std::string kNoCommands = Prop("Supported Control Commands", "STRING", "", true);

// Returns "(none)" for null, so a null parent in a case table still prints readably.
std::string Id(FFElement* element) { return element ? ToUtf8(element->GetId()) : "(none)"; }

// Three outcomes: "(no element)" when the key was not captured, an empty string when there is no
// clipping parent, otherwise that parent's id.
std::string ClippingParent(PageCapture& capture, const std::string& key) {
  FFHTMLElement* element = capture.Element(key);
  if (!element) return "(no element)";
  return element->HasClippingParent() ? ToUtf8(element->GetClippingParentId()) : "";
}

TEST(HTMLElement, PropertiesAreWrittenInOrderWithAttributesSortedByName) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  // Box left 10.6 and top 20.2 give document coordinates 11 (rounded) and 20. On screen the host
  // offset of (100, 200) is added: right 110.6+100 truncates to 210, bottom 40.2+200 to 240.
  body.Add("a").Key("link").Id("go").Attr("title", "T<1>").Attr("href", "/y").Attr("class", "nav")
      .Attr("Zed", "upper first").Box(10.6, 20.2, 100, 20).AddText("Go");
  PageCapture capture(scene);
  // The order is walk, then look up the element, then finish, and only then write.
  ASSERT_EQ(capture.Walk(), 0);
  FFHTMLElement* link = capture.Element("link");
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(capture.Finish(), 0);
  EXPECT_EQ(MaskIdentities(capture.Write(*link)),
            "<OBJECT><ID>4100:HTML:A:#</ID><TYPE>HTMLLink</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                Prop("Subtype", "STRING", "BrowserHTMLLink") + kNoCommands + Prop("Visible", "BOOL", "TRUE") +
                RectProp("Screen Relative Rectangle", 111, 220, 210, 240) + Prop("Tag Name", "STRING", "A") +
                Prop("Tag Id", "STRING", "go") + Prop("Document Relative Left Coordinate", "INT", "11") +
                Prop("Document Relative Top Coordinate", "INT", "20") +
                Prop("Element Path", "STRING", "a[@id=&apos;go&apos;]") +
                Prop("Full Element Path", "STRING", "html[1]/body[1]/a[1]") + kNoCommands +
                Prop("Clipping Parent", "STRING", kHostId, true) + Prop("Z-Index", "INT", "0", true) +
                // Code-unit order: upper case before lower case.
                Prop("[Zed]", "STRING", "upper first") + Prop("[class]", "STRING", "nav") +
                Prop("[href]", "URL", "/y") + Prop("[id]", "STRING", "go") +
                Prop("[title]", "STRING", "T&lt;1&gt;") +
                // The link's own properties follow the shared list.
                Prop("Href", "URL", "/y") + Prop("On Click", "STRING", "") + Prop("Title", "STRING", "T&lt;1&gt;") +
                "<RECTANGLES><RECT><LEFT>111</LEFT><TOP>220</TOP><RIGHT>210</RIGHT><BOTTOM>240</BOTTOM></RECT>"
                "</RECTANGLES></PROPERTIES></OBJECT>");
  // After `Finish`, every browser reference the capture took has been released.
  EXPECT_EQ(capture.Browser().OutstandingReferences(), 0);
}

TEST(HTMLElement, FlagsFollowFocusVisibilityAndTheHost) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("a").Key("focused").Box(0, 0, 10, 10);
  body.Add("a").Key("hidden").Box(0, 20, 10, 10).Style("visibility", "hidden");
  body.Add("a").Key("boxless");
  body.Add("a").Key("url").Attr("src", "s").Attr("url", "u").Attr("code", "c").Attr("usemap", "#m")
      .Attr("codebase", "b").Attr("SRC", "S").Attr("srcset", "x");
  PageCapture capture(scene);
  // Set before the walk so that the focus state is read during capture.
  capture.Generator().SetFocusNode(capture.NodeRef("focused"));
  ASSERT_EQ(capture.Walk(), 0);

  std::string focused = capture.Write(*capture.Element("focused"));
  EXPECT_EQ(CountOf(focused, Prop("Visible", "BOOL", "TRUE")), 1u);
  EXPECT_EQ(CountOf(focused, Prop("Focused", "BOOL", "TRUE")), 1u);
  EXPECT_EQ(CountOf(focused, "<NAME>Enabled</NAME>"), 0u);
  EXPECT_EQ(CountOf(focused, "<NAME>Screen Relative Client Rectangle</NAME>"), 0u);
  EXPECT_EQ(CountOf(focused, "<NAME>Label</NAME>"), 0u);
  EXPECT_EQ(CountOf(focused, "<NAME>Supported Control Commands</NAME><HIDDEN>TRUE</HIDDEN>"), 2u);

  // On screen, but hidden by its style; and without any box.
  EXPECT_FALSE(capture.Element("hidden")->IsVisible());
  // A screen rectangle is still computed for a style-hidden element: box (0, 20, 10, 10) plus the
  // host offset (100, 200).
  EXPECT_EQ(capture.Element("hidden")->GetScreenRect(), (Rect{100, 220, 110, 230}));
  // The Visible property is left out entirely rather than written as FALSE.
  EXPECT_EQ(CountOf(capture.Write(*capture.Element("hidden")), "<NAME>Visible</NAME>"), 0u);
  EXPECT_FALSE(capture.Element("boxless")->IsVisible());

  // URL typing goes by the exact attribute name.
  std::string url = capture.Write(*capture.Element("url"));
  // The lower-case names src, url, code, usemap and codebase get URL type; "SRC" in another case
  // and "srcset" stay STRING.
  for (const char* name : {"[src]", "[url]", "[code]", "[usemap]", "[codebase]"}) {
    EXPECT_EQ(CountOf(url, std::string("<NAME>") + name + "</NAME><HIDDEN>FALSE</HIDDEN><TYPE>URL"), 1u) << name;
  }
  for (const char* name : {"[SRC]", "[srcset]"}) {
    EXPECT_EQ(CountOf(url, std::string("<NAME>") + name + "</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING"), 1u) << name;
  }

  // Nothing inside a hidden host is visible.
  capture.Host().visible = false;
  FFHTMLElementInfo info(capture.Generator(), capture.NodeRef("focused"));
  info.tagName = u"A";
  FFHTMLAnchor again(info);
  capture.Host().AddChild(&again);
  ASSERT_EQ(again.Capture(), 0);
  EXPECT_FALSE(again.IsVisible());
  // Detached before `again` goes out of scope, since the host holds only a pointer to this stack
  // object.
  capture.Host().RemoveChild(&again);
}

// Captured without a walk: no clipping parent, and the screen rectangle is the bare box (5,
// 6)–(15, 16) with no host offset. Post-processing assigns no new parent.
TEST(HTMLElement, ATopLevelDocumentHasNoClippingParentAndKeepsItsCoordinates) {
  PageScene scene;
  scene.Page().Root("html").Add("body").Add("a").Key("link").Box(5, 6, 10, 10);
  PageCapture capture(scene);
  FFHTMLElementInfo info(capture.Generator(), capture.NodeRef("link"));
  info.tagName = u"A";
  FFHTMLAnchor link(info);
  ASSERT_EQ(link.Capture(), 0);
  EXPECT_FALSE(link.HasClippingParent());
  EXPECT_EQ(link.GetScreenRect(), (Rect{5, 6, 15, 16}));
  link.PostProcessElement();
  EXPECT_EQ(link.GetNewParent(), nullptr);
  EXPECT_EQ(CountOf(capture.Write(link), "Clipping Parent"), 0u);
}

// "outer" is a relative box spanning x 0–400 and y 100–500. "inside" (x 10–60, y 110–130) fits
// inside it. "sticking" reaches x 450, and "outside" starts at x 500, so both name outer. "cut"
// overflows its 50-wide clipping parent, yet gets no clipping parent because that parent is not
// tested again.
TEST(HTMLElement, ClippingParentOfElementsInFlow) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("a").Key("plain").Box(0, 0, 10, 10);
  SceneNode outer = body.Add("div").Key("outer").Style("position", "relative").Box(0, 100, 400, 400);
  outer.Add("a").Key("inside").Box(10, 110, 50, 20);
  outer.Add("a").Key("sticking").Box(350, 110, 100, 20);
  outer.Add("a").Key("outside").Box(500, 600, 10, 10);
  SceneNode mid = outer.Add("div").Key("mid").Style("overflow", "hidden").Box(0, 200, 100, 100);
  mid.Add("a").Key("deep").Box(0, 200, 10, 10);
  SceneNode clipping = body.Add("div").Key("clipping").Style("position", "relative")
                           .Style("overflow", "hidden").Box(0, 600, 50, 50);
  clipping.Add("a").Key("cut").Box(0, 600, 100, 10);
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  const std::string outerId = Id(capture.Element("outer"));
  struct Case {
    const char* key;
    std::string expected;
  } cases[] = {
      {"plain", ToUtf8(capture.Host().GetId())},  // offset parent is the body
      {"inside", ""},                             // its own parent holds it whole
      {"sticking", outerId},                      // the parent cuts part of it away
      {"outside", outerId},                       // entirely outside the parent
      {"deep", Id(capture.Element("mid"))},       // a clipping element below the offset parent
      {"cut", ""},                                // a parent that clips is not tested again
  };
  // Each case compares against the id string, or "" for none.
  for (const Case& c : cases) EXPECT_EQ(ClippingParent(capture, c.key), c.expected) << c.key;
}

// "abs" has "rel" as its containing block, and both sit inside the overflow-hidden "clip". "fixed"
// and "loose" have no containing block below the host. "cliprel" is positioned with overflow auto,
// so it both contains and clips "inner".
TEST(HTMLElement, PositionedElementsFindTheirClippingParentAsTheirCaptureEnds) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  SceneNode clip = body.Add("div").Key("clip").Style("overflow", "hidden").Box(0, 0, 300, 300);
  SceneNode relative = clip.Add("div").Key("rel").Style("position", "relative").Box(0, 0, 100, 100);
  relative.Add("span").Key("abs").Style("position", "absolute").Box(10, 10, 5, 5);
  clip.Add("span").Key("fixed").Style("position", "fixed").Box(0, 0, 5, 5);
  body.Add("span").Key("loose").Style("position", "absolute").Box(0, 0, 5, 5);
  SceneNode clipRel = body.Add("div").Key("cliprel").Style("position", "relative").Style("overflow", "auto")
                          .Box(0, 400, 100, 100);
  clipRel.Add("span").Key("inner").Style("position", "absolute").Box(0, 400, 5, 5);
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);
  FFHTMLElement* clipElement = capture.Element("clip");
  FFHTMLElement* abs = capture.Element("abs");
  ASSERT_NE(abs, nullptr);
  // The walk post-processes each element as its capture ends (its containing block is an
  // ancestor, captured before it); a second post-processing changes nothing.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // The second pass reruns the host's post-processing to show the first pass's parents are
      // unchanged.
      ASSERT_EQ(capture.Host().PostProcess(), 0);
    }
    struct Case {
      const char* key;
      FFElement* parent;
    } cases[] = {
        {"abs", clipElement},                  // above its containing block
        {"rel", clipElement},                  // above itself
        {"fixed", &capture.Host()},            // fixed: the host
        {"loose", &capture.Host()},            // no containing block
        {"inner", capture.Element("cliprel")},  // the containing block clips
    };
    for (const Case& c : cases) {
      FFHTMLElement* element = capture.Element(c.key);
      ASSERT_NE(element, nullptr) << c.key;
      EXPECT_EQ(element->GetNewParent(), c.parent) << c.key << " pass " << pass;
      EXPECT_EQ(ClippingParent(capture, c.key), Id(c.parent)) << c.key << " pass " << pass;
    }
  }

  // The regrouping moves them under their new parents ("clip" is not positioned: it stays).
  FFHTMLElement* relElement = capture.Element("rel");
  FFHTMLElement* fixed = capture.Element("fixed");
  // The regrouping moves "abs" from under "rel" to "clip", after "rel". "fixed" leaves "clip" for
  // the host. "clip" itself stays under the host.
  EXPECT_EQ(capture.Generator().PostProcessSnapshot(), 0);
  std::vector<FFElement*> clipChildren(clipElement->GetChildren().begin(), clipElement->GetChildren().end());
  EXPECT_EQ(clipChildren, (std::vector<FFElement*>{relElement, abs}));
  EXPECT_EQ(fixed->GetParent(), &capture.Host());
  EXPECT_EQ(clipElement->GetParent(), &capture.Host());
}

TEST(HTMLElement, ScrollIntoViewRestartsTheCaptureOnceAndIsThenDone) {
  PageScene scene;
  // The viewport is 600 high and the page 3000, so the link at y 2000 starts out of view.
  scene.Page().ViewportSize(800, 600).ViewportScrollSize(800, 3000);
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("a").Key("far").Box(0, 2000, 10, 10);
  body.AddText("text", "words");
  PageCapture capture(scene);

  FFHTMLElementInfo info(capture.Generator(), capture.NodeRef("far"));
  info.tagName = u"A";
  FFHTMLAnchor link(info);
  const std::u16string id(link.GetId());
  // Three commands under the link's id: an unrelated one first, then two "ScrollIntoViewSimple"
  // entries with different type and value.
  ASSERT_EQ(AddControlCommand(capture.Configuration(), id.c_str(), u"Other", u"", u""), 0);
  ASSERT_EQ(AddControlCommand(capture.Configuration(), id.c_str(), u"ScrollIntoViewSimple", u"", u""), 0);
  ASSERT_EQ(AddControlCommand(capture.Configuration(), id.c_str(), u"ScrollIntoViewSimple", u"t", u"v"), 0);

  // This capture returns -521 instead of 0 and leaves the element uncaptured. Of the stored
  // commands, only the first "ScrollIntoViewSimple" is rewritten to "NoOp" with an empty type.
  // "Other" and the later scroll entry are kept as they were.
  EXPECT_EQ(link.Capture(), -521);
  EXPECT_FALSE(link.IsVisible());  // not captured
  auto commands = capture.Generator().GetConfiguration().ReadControlCommands(capture.Configuration(), id);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].name, u"Other");
  EXPECT_EQ(commands[1].name, u"NoOp");
  EXPECT_EQ(commands[1].type, u"");
  EXPECT_EQ(commands[2].name, u"ScrollIntoViewSimple");  // only the first one is handled
  // The page scrolled the link into the viewport.
  EXPECT_LT(capture.Model("far").GetBoundingClientRect().bottom, 600.5);

  // A text node cannot scroll: nothing is rewritten and the element is captured.
  FFHTMLElementInfo textInfo(capture.Generator(), capture.NodeRef("words"));
  textInfo.tagName = u"#text";
  FFHTMLElementGeneric text(textInfo);
  const std::u16string textId(text.GetId());
  ASSERT_EQ(AddControlCommand(capture.Configuration(), textId.c_str(), u"ScrollIntoViewSimple", u"", u""), 0);
  // With the "#text" tag the same command leaves capture returning 0 and keeps the stored command
  // name unchanged.
  EXPECT_EQ(text.Capture(), 0);
  EXPECT_EQ(capture.Generator().GetConfiguration().ReadControlCommands(capture.Configuration(), textId)[0].name,
            u"ScrollIntoViewSimple");
}

TEST(HTMLElement, MarkupKeepsSourceOrderAndQuotesValues) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  SceneNode link = body.Add("a").Key("link").Attr("title", "say \"hi\" & <go>").Attr("href", "/y");
  link.AddText("Go ").Add("b").AddText("now");
  PageCapture capture(scene);
  // As for a markup write: the walk leaves the nodes to the elements.
  capture.Generator().KeepPageNodes();
  ASSERT_EQ(capture.Walk(), 0);
  XMLUtilWrapper xml;
  TestStream live;
  ASSERT_EQ(capture.Element("link")->WriteHTMLToStream(xml, live), 0);
  // Live markup keeps source order (title before href) and escapes ", &, < and > in values. The
  // inner markup comes straight from the model, including the nested "now".
  const std::string open = "<A title=\"say &quot;hi&quot; &amp; &lt;go&gt;\" href=\"/y\">";
  EXPECT_EQ(live.Utf8(), open + ToUtf8(capture.Model("link").InnerHTML()) + "</A>");
  EXPECT_NE(live.Utf8().find("now"), std::string::npos);

  // Once the node is dropped, the captured attributes (by name) stand in.
  ASSERT_EQ(capture.Host().PostProcess(), 0);
  TestStream released;
  ASSERT_EQ(capture.Element("link")->WriteHTMLToStream(xml, released), 0);
  EXPECT_EQ(released.Utf8(), "<A href=\"/y\" title=\"say &quot;hi&quot; &amp; &lt;go&gt;\"></A>");
}

}  // namespace
}  // namespace tessivane::testing
