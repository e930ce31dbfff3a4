// Links, images, image maps, labels, scrolling blocks, progress bars and media elements.
#include <gtest/gtest.h>

#include <string>

#include "content/content_page.h"

namespace tessivane::testing {
namespace {

// Expected value of the Clipping Parent record for elements placed straight in the body, as the
// link and the labelled element below show.
const std::string kHostId = "4100:XUL:tabbrowser:#";
// A Supported Control Commands record with an empty value; a full element object carries it twice,
// once after the subtype and again after the full element path.
const std::string kNoCommands = Prop("Supported Control Commands", "STRING", "", true);

// Pins the whole link object. Attribute records follow in byte order of their names as written, so
// [ONCLICK] comes before [href]. Attribute values are escaped. Href is resolved against the
// document's address, while [href] keeps the raw text.
TEST(Links, LinkOverTwoLinesIsWrittenExactlyWithOneRectanglePerLine) {
  ContentPage page;
  // Screen coordinates are document coordinates shifted by (100, 250): the box (10, 10, 200.6, 40)
  // becomes 110, 260, 310, 300. Each LineRect becomes one entry of the RECTANGLES list.
  page.body.Add("a").Id("wrap").Attr("href", "next.html").Attr("ONCLICK", "go(1)").Attr("title", "Next <page>")
      .Box(10, 10, 200.6, 40).LineRect(10.6, 10, 190, 20).LineRect(10, 30, 50, 20).AddText("Read on");
  page.Capture();

  EXPECT_EQ(page.Object("wrap"),
            "<OBJECT><ID>4100:HTML:A:#</ID><TYPE>HTMLLink</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                Prop("Subtype", "STRING", "BrowserHTMLLink") + kNoCommands + Prop("Visible", "BOOL", "TRUE") +
                RectProp("Screen Relative Rectangle", 110, 260, 310, 300) + Prop("Tag Name", "STRING", "A") +
                Prop("Tag Id", "STRING", "wrap") + Prop("Document Relative Left Coordinate", "INT", "10") +
                Prop("Document Relative Top Coordinate", "INT", "10") +
                Prop("Element Path", "STRING", "a[@id=&apos;wrap&apos;]") +
                Prop("Full Element Path", "STRING", "html[1]/body[1]/a[1]") + kNoCommands +
                Prop("Clipping Parent", "STRING", kHostId, true) + Prop("Z-Index", "INT", "0", true) +
                Prop("[ONCLICK]", "STRING", "go(1)") + Prop("[href]", "URL", "next.html") +
                Prop("[id]", "STRING", "wrap") + Prop("[title]", "STRING", "Next &lt;page&gt;") +
                Prop("Href", "URL", "https://example.com/next.html") + Prop("On Click", "STRING", "go(1)") +
                Prop("Title", "STRING", "Next &lt;page&gt;") +
                // Left and top rounded, right and bottom cut: 10.6 -> 11, 200.6 -> 200.
                Rects({{111, 260, 300, 280}, {110, 280, 160, 300}}) + "</PROPERTIES>");
}

// Checks how children change a link's outer rectangle as against its list of line rectangles. Also
// checks that a link hidden by style, or one with no box at all, still writes a RECTANGLES list.
TEST(Links, ChildrenWidenTheLinkAndHiddenOrBoxlessLinksStillWriteTheirRectangles) {
  ContentPage page;
  // An image taller than the text line it sits on.
  SceneNode tall = page.body.Add("a").Id("tall").Box(10, 100, 40, 20);
  // The image (10, 90, 40, 50) lands at 110, 340, 150, 390 on screen. That contains the link's own
  // 110, 350, 150, 370, so the outer rectangle equals the image's.
  tall.Add("img").Box(10, 90, 40, 50);
  // A child beside the line widens the link but is no line of its own.
  SceneNode beside = page.body.Add("a").Id("beside").Box(10, 200, 40, 20);
  // On screen the span runs from 400 to 420, which stretches the outer rectangle's right edge from
  // 150 to 420, yet the rectangle list keeps only the link's own box.
  beside.Add("span").Box(300, 200, 20, 20);
  // Hidden by style: the object is expected to drop the Visible record entirely rather than write
  // FALSE, while its box still yields a line rectangle.
  page.body.Add("a").Id("hidden").Box(10, 300, 40, 20).Style("visibility", "hidden");
  // No Box call: the object is still written, with no Visible record and an empty RECTANGLES list.
  page.body.Add("a").Id("boxless");
  page.Capture();

  std::string link = page.Object("tall");
  // The Visible record, the Screen Relative Rectangle and Tag Name must sit next to each other in
  // this order, so the union rectangle is checked in its place.
  EXPECT_NE(link.find(Prop("Visible", "BOOL", "TRUE") + RectProp("Screen Relative Rectangle", 110, 340, 150, 390) +
                      Prop("Tag Name", "STRING", "A")),
            std::string::npos)
      << link;
  // Own is given the link's last attribute record, and the expected text starts right after it. A
  // link without href, onclick or title still writes those three records, empty. They are followed
  // by its own line rectangle and then the image's.
  EXPECT_EQ(page.Own("tall", Prop("[id]", "STRING", "tall")),
            Prop("Href", "URL", "") + Prop("On Click", "STRING", "") + Prop("Title", "STRING", "") +
                Rects({{110, 350, 150, 370}, {110, 340, 150, 390}}) + "</PROPERTIES>");

  EXPECT_NE(page.Object("beside").find(RectProp("Screen Relative Rectangle", 110, 450, 420, 470)), std::string::npos);
  // A link writes no client rectangle, even when a child widens it.
  EXPECT_EQ(CountOf(page.Object("beside"), "<NAME>Screen Relative Client Rectangle</NAME>"), 0u);
  EXPECT_NE(page.Own("beside", Prop("[id]", "STRING", "beside")).find(Rects({{110, 450, 150, 470}})),
            std::string::npos);

  std::string hidden = page.Object("hidden");
  EXPECT_EQ(CountOf(hidden, "<NAME>Visible</NAME>"), 0u) << hidden;
  EXPECT_NE(hidden.find(Rects({{110, 550, 150, 570}})), std::string::npos) << hidden;

  std::string boxless = page.Object("boxless");
  EXPECT_EQ(CountOf(boxless, "<NAME>Visible</NAME>"), 0u);
  EXPECT_NE(boxless.find("<RECTANGLES></RECTANGLES></PROPERTIES>"), std::string::npos) << boxless;
}

// Elements in the svg namespace get path steps built from local-name() tests, which select them by
// local name. Either href or xlink:href supplies the link address.
TEST(Links, AnSvgLinkHasItsAddressItsPlaceAndAPathThatSelectsIt) {
  ContentPage page;
  SceneNode svg = page.body.Add("svg").Namespace("svg").Box(20, 30, 200, 100);
  // The document coordinates expected are the link's own left and top (30, 40), not offsets from
  // the svg's box at (20, 30).
  svg.Add("a").Namespace("svg").Id("plain").Attr("href", "next.html").Box(30, 40, 50, 20);
  svg.Add("a").Namespace("svg").Id("xlinked").Attr("xlink:href", "/old.html").Box(30, 70, 50, 20);
  page.Capture();

  EXPECT_NE(page.Object("plain").find(Prop("Document Relative Left Coordinate", "INT", "30") +
                                      Prop("Document Relative Top Coordinate", "INT", "40") +
                                      Prop("Element Path", "STRING",
                                           "*[local-name(.)=&apos;a&apos;][@id=&apos;plain&apos;]") +
                                      Prop("Full Element Path", "STRING",
                                           "html[1]/body[1]/*[local-name(.)=&apos;svg&apos;][1]/"
                                           "*[local-name(.)=&apos;a&apos;][1]")),
            std::string::npos)
      << page.Object("plain");
  EXPECT_NE(page.Own("plain", Prop("[id]", "STRING", "plain")).find(Prop("Href", "URL", "https://example.com/next.html")),
            std::string::npos)
      << page.Object("plain");
  EXPECT_NE(page.Own("xlinked", Prop("[id]", "STRING", "xlinked")).find(Prop("Href", "URL", "https://example.com/old.html")),
            std::string::npos)
      << page.Object("xlinked");
}

// A link's recorded address (the browser's, which a live page resolves against its base
// address and percent-encodes) is its Href, whatever its attribute would resolve to; a link
// without one resolves its attribute against the document's address (https://example.com/).
TEST(Links, TheRecordedAddressWinsOverTheAttribute) {
  // Each link below pairs an attribute with a different recorded address, or has none, so the
  // cases table shows which one Href reports.
  ContentPage page;
  page.body.Add("a").Id("based").Attr("href", "x y.html").Address("https://base.test/docs/x%20y.html").Box(10, 10, 40, 20);
  // An attribute that differs from the recorded address only in letter case and an explicit
  // default port still loses to it.
  page.body.Add("a").Id("canonical").Attr("href", "HTTPS://Example.TEST:443").Address("https://example.test/")
      .Box(10, 40, 40, 20);
  // Without a recorded address the attribute is resolved, and the expected Href keeps the space
  // unencoded.
  page.body.Add("a").Id("unrecorded").Attr("href", "x y.html").Box(10, 70, 40, 20);
  SceneNode svg = page.body.Add("svg").Namespace("svg").Box(10, 100, 200, 100);
  svg.Add("a").Namespace("svg").Id("svg-href").Attr("href", "y.html").Address("https://base.test/docs/y.html")
      .Box(20, 110, 50, 20);
  svg.Add("a").Namespace("svg").Id("svg-xlink").Attr("xlink:href", "../z.html").Address("https://base.test/z.html")
      .Box(20, 140, 50, 20);
  svg.Add("a").Namespace("svg").Id("svg-unrecorded").Attr("xlink:href", "../z.html").Box(20, 170, 50, 20);
  page.Capture();

  struct Case {
    const char* id;
    const char* href;
  } cases[] = {
      {"based", "https://base.test/docs/x%20y.html"},
      {"canonical", "https://example.test/"},
      {"unrecorded", "https://example.com/x y.html"},
      {"svg-href", "https://base.test/docs/y.html"},
      {"svg-xlink", "https://base.test/z.html"},
      {"svg-unrecorded", "https://example.com/z.html"},
  };
  for (const Case& c : cases) {
    // Counting exactly one Href record also catches an object that writes it more than once.
    EXPECT_EQ(CountOf(page.Own(c.id, Prop("[id]", "STRING", c.id)), Prop("Href", "URL", c.href)), 1u)
        << c.id << ": " << page.Object(c.id);
  }
}

// What the browser lays out but does not render is not visible, though it keeps its box;
// nor is what visibility: collapse hides.
// (The containers are positioned so that each gets an element of its own.)
TEST(Visibility, ClosedDetailsAndHiddenContentAreNotVisible) {
  ContentPage page;
  // A details element without the open attribute. Only the details box, its first summary and what
  // lies inside that summary are expected to stay visible.
  SceneNode closed = page.body.Add("details").Id("closed").Style("position", "relative").Box(10, 10, 300, 20);
  closed.Add("a").Id("beforeSummary").Attr("href", "a.html").Box(10, 10, 40, 20);
  closed.Add("summary").Id("summary").Style("position", "relative").Box(10, 10, 300, 20).Add("a").Id("inSummary").Attr("href", "s.html")
      .Box(20, 10, 40, 20);
  // A second summary is treated like the rest of the closed content, not as a summary.
  closed.Add("summary").Id("secondSummary").Style("position", "relative").Box(10, 30, 300, 20);
  closed.Add("div").Id("body").Style("position", "relative").Box(10, 30, 300, 20).Add("a").Id("deep").Attr("href", "d.html").Box(10, 30, 40, 20);
  SceneNode open = page.body.Add("details").Id("open").Style("position", "relative").Attr("open", "").Box(10, 60, 300, 40);
  open.Add("summary").Box(10, 60, 300, 20);
  open.Add("a").Id("shown").Attr("href", "o.html").Box(10, 80, 40, 20);
  // content-visibility: hidden leaves the container itself visible but not the link inside it.
  SceneNode skipped = page.body.Add("div").Id("skipped").Style("position", "relative").Style("content-visibility", "hidden").Box(10, 120, 300, 40);
  skipped.Add("a").Id("skippedLink").Attr("href", "k.html").Box(10, 120, 40, 20);
  // visibility: collapse on a link counts as not visible.
  page.body.Add("a").Id("collapsed").Attr("href", "c.html").Style("visibility", "collapse").Box(10, 170, 40, 20);
  page.Capture();

  struct Case {
    const char* id;
    bool visible;
  } cases[] = {
      {"closed", true},         {"beforeSummary", false}, {"summary", true},     {"inSummary", true},
      {"secondSummary", false}, {"body", false},          {"deep", false},       {"open", true},
      {"shown", true},          {"skipped", true},        {"skippedLink", false}, {"collapsed", false},
  };
  for (const Case& c : cases) {
    std::string object = page.Object(c.id);
    // ASSERT ends the test at the first missing object, since counting records in an empty string
    // would make the checks below report wrong results.
    ASSERT_FALSE(object.empty()) << c.id;
    // Only a Visible TRUE record is counted, so a missing Visible record and a FALSE one both read
    // as not visible.
    EXPECT_EQ(CountOf(object, Prop("Visible", "BOOL", "TRUE")), c.visible ? 1u : 0u) << c.id << object;
    // Every object, visible or not, still writes exactly one Screen Relative Rectangle.
    EXPECT_EQ(CountOf(object, "<NAME>Screen Relative Rectangle</NAME>"), 1u) << c.id;
  }
}

// An image with usemap and ismap gets an element object of its own. The map and its area are
// written as plain elements with an all-zero screen rectangle, whatever boxes they were given.
TEST(Images, ImageMapPartsClaimNoScreenSpace) {
  ContentPage page;
  page.body.Add("img").Id("plan").Attr("src", "plan.png").Attr("usemap", "#rooms").Attr("ismap", "")
      .Box(10, 10, 200, 100);
  SceneNode map = page.body.Add("map").Id("rooms").Attr("name", "rooms").Style("position", "relative")
                      .Box(10, 10, 200, 100);
  map.Add("area").Id("kitchen").Attr("href", "kitchen.html").Style("position", "relative").Box(10, 10, 50, 50);
  page.Capture();

  std::string image = page.Object("plan");
  // rfind(prefix, 0) == 0 tests that the object starts with prefix, because the backward search
  // may only begin at position 0.
  EXPECT_EQ(image.rfind("<OBJECT><ID>4100:HTML:IMG:#</ID><TYPE>HTMLElement</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                            Prop("Subtype", "STRING", "ImgHTMLElement"),
                        0),
            0u)
      << image;
  // [usemap] is the last attribute in byte order, so what follows it is the image's own records.
  // Use Map keeps the raw #rooms, while Src is resolved against the document's address.
  EXPECT_EQ(page.Own("plan", Prop("[usemap]", "URL", "#rooms")),
            Prop("Is Map", "BOOL", "TRUE") + Prop("Use Map", "URL", "#rooms") +
                Prop("Src", "URL", "https://example.com/plan.png") + "</PROPERTIES>");

  for (const char* id : {"rooms", "kitchen"}) {
    std::string part = page.Object(id);
    // Both were given boxes at 10, 10, yet each rectangle is expected to be all zero.
    EXPECT_NE(part.find(RectProp("Screen Relative Rectangle", 0, 0, 0, 0)), std::string::npos) << part;
    EXPECT_EQ(CountOf(part, "<NAME>Screen Relative Client Rectangle</NAME>"), 0u) << part;
    // Only the start of the id is fixed, since the map and area tags differ.
    EXPECT_EQ(part.rfind("<OBJECT><ID>4100:HTML:", 0), 0u);
    EXPECT_NE(part.find(Prop("Subtype", "STRING", "HTMLElement")), std::string::npos) << part;
  }
}

// A label's text is gathered from its own text and its descendants' text. It is written as a Label
// record on the element it goes to.
TEST(Labels, LabelTextGoesToTheNamedControlOrElseToTheFirstChildElement) {
  ContentPage page;
  page.body.Add("a").Id("named").Box(10, 10, 50, 20);
  SceneNode byFor = page.body.Add("label").Id("l1").Attr("for", "named");
  byFor.AddText("First ");
  // The bold child's text joins the label's own, giving First name.
  byFor.Add("b").AddText("name");
  // Names a span, which gets no element: the label's first child element takes the text.
  page.body.Add("span").Id("uncaptured");
  SceneNode fallback = page.body.Add("label").Id("l2").Attr("for", "uncaptured");
  fallback.AddText("Pick ");
  // The link's own text joins the label's, so this link is labelled Pick me.
  fallback.Add("a").Id("inside").Box(10, 40, 50, 20).AddText("me");
  // Only the first child element takes the fallback; this one gets no Label.
  fallback.Add("a").Id("second").Box(10, 70, 50, 20);
  // Only the first child element is tried, even when it has no element.
  SceneNode firstOnly = page.body.Add("label").Id("l3");
  firstOnly.AddText("Text");
  firstOnly.Add("span");
  firstOnly.Add("a").Id("after-span").Box(10, 100, 50, 20);
  // No text: nothing is labelled.
  page.body.Add("label").Id("l4").Attr("for", "empty-target").Add("a").Id("empty-target").Box(10, 130, 50, 20);
  page.Capture();

  // Reads the first Label record's VALUE text, or returns (none) when the object has no Label
  // record.
  auto label = [&](const std::string& id) {
    std::string object = page.Object(id);
    size_t at = object.find("<NAME>Label</NAME>");
    if (at == std::string::npos) return std::string("(none)");
    // 7 is the length of <VALUE>, so value points just past the opening tag.
    size_t value = object.find("<VALUE>", at) + 7;
    return object.substr(value, object.find("</VALUE>", value) - value);
  };
  EXPECT_EQ(label("named"), "First name");
  EXPECT_EQ(label("inside"), "Pick me");
  EXPECT_EQ(label("second"), "(none)");
  EXPECT_EQ(label("after-span"), "(none)");
  EXPECT_EQ(label("empty-target"), "(none)");
  // The record sits between the clipping parent and the z-index.
  EXPECT_NE(page.Object("named").find(Prop("Clipping Parent", "STRING", kHostId, true) +
                                      Prop("Label", "STRING", "First name") + Prop("Z-Index", "INT", "0", true)),
            std::string::npos);
  // The label itself gets an element object, though it was given no box.
  std::string labelObject = page.Object("l1");
  EXPECT_EQ(labelObject.rfind("<OBJECT><ID>4100:HTML:LABEL:#</ID><TYPE>HTMLElement</TYPE><HIDDEN>FALSE</HIDDEN>"
                              "<PROPERTIES>" + Prop("Subtype", "STRING", "BrowserHTMLElement"), 0),
            0u)
      << labelObject;
}

TEST(Blocks, ScrollBarsFollowOverflowAndContent) {
  ContentPage page;
  // 200 x 100 with a 1-pixel border and a 17-pixel vertical bar inside it.
  auto block = [&](const std::string& id) {
    return page.body.Add("div").Id(id).Box(10, 10, 200, 100).Border(1).Scrollbars(17, 0);
  };
  // Screen box: 110, 260, 310, 360. The client area is 1 in from each side and 17 more from the
  // right: 111, 261, 292, 359. The bar fills 292 to 309 between the same top and bottom.
  block("forced").Style("overflow-y", "scroll");
  block("fits").Style("overflow", "auto");
  // A scroll height of 294 exceeds the 98-pixel inner height, and 98 is already scrolled, so this
  // block gets an enabled bar.
  block("overflows").Style("overflow-y", "auto").ScrollSize(181, 294).Scroll(0, 98);
  page.Capture();

  // Forced but nothing to scroll: the bar shows, disabled, with no range or parts.
  EXPECT_EQ(page.Own("forced", Prop("[id]", "STRING", "forced")),
            Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                Prop("Vertical Scroll Bar Enabled", "BOOL", "FALSE", true) +
                "<PROP><NAME>Vertical Scroll Bar Rectangle</NAME><HIDDEN>TRUE</HIDDEN><TYPE>RECT</TYPE><VALUE>"
                "<RECT><LEFT>292</LEFT><TOP>261</TOP><RIGHT>309</RIGHT><BOTTOM>359</BOTTOM></RECT></VALUE></PROP>"
                "</PROPERTIES>");
  // The client area lies inside the border, left of the bar.
  EXPECT_NE(page.Object("forced").find(RectProp("Screen Relative Rectangle", 110, 260, 310, 360) +
                                       RectProp("Screen Relative Client Rectangle", 111, 261, 292, 359)),
            std::string::npos)
      << page.Object("forced");
  // overflow: auto with no ScrollSize writes nothing after its last attribute: no scroll bar
  // records at all.
  EXPECT_EQ(page.Own("fits", Prop("[id]", "STRING", "fits")), "</PROPERTIES>");

  std::string overflows = page.Own("overflows", Prop("[id]", "STRING", "overflows"));
  // The two flags must come first, straight after [id].
  EXPECT_EQ(overflows.rfind(Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                                Prop("Vertical Scroll Bar Enabled", "BOOL", "TRUE", true),
                            0),
            0u)
      << overflows;
  // The maximum is the scroll height passed to ScrollSize, 294, and the position is the 98 passed
  // to Scroll.
  EXPECT_NE(overflows.find(Prop("Vertical Scroll Bar Minimum Scroll Position", "INT", "0", true) +
                           Prop("Vertical Scroll Bar Maximum Scroll Position", "INT", "294", true) +
                           Prop("Vertical Scroll Bar Page Size", "INT", "0", true) +
                           Prop("Vertical Scroll Bar Scroll Position", "INT", "98", true)),
            std::string::npos)
      << overflows;
  EXPECT_NE(overflows.find(Prop("Vertical Scroll Bar Thumb Visible", "BOOL", "TRUE", true)), std::string::npos);
  // Only the vertical axis writes records; this search rejects any record whose name holds
  // Horizontal.
  EXPECT_EQ(CountOf(overflows, "Horizontal"), 0u);
}

TEST(Progress, ValuesAreReadFromTheStartOfTheAttributeText) {
  ContentPage page;
  // No value or max attribute: both read as -1.
  page.body.Add("progress").Id("none").Box(10, 10, 100, 10);
  // The upper-case VALUE is still read. Leading white space is skipped and reading stops at kg,
  // giving 0.25, while 2e1 reads as 20.
  page.body.Add("progress").Id("set").Attr("VALUE", " 0.25kg").Attr("max", "2e1").Box(10, 30, 100, 10);
  // Text with no number at its start, and an empty max, both read as 0.
  page.body.Add("progress").Id("words").Attr("value", "half").Attr("max", "").Box(10, 50, 100, 10);
  page.Capture();

  std::string object = page.Object("none");
  EXPECT_EQ(object.rfind("<OBJECT><ID>4100:HTML:PROGRESS:#</ID><TYPE>ProgressBar</TYPE><HIDDEN>FALSE</HIDDEN>"
                         "<PROPERTIES>" + Prop("Subtype", "STRING", "BrowserProgressBar"), 0),
            0u)
      << object;
  struct Case {
    const char* id;
    const char* lastAttribute;
    const char* value;
    const char* maximum;
  } cases[] = {{"none", "id", "-1", "-1"}, {"set", "max", "0.25", "20"}, {"words", "value", "0", "0"}};
  for (const Case& c : cases) {
    // For set the attributes sort as [VALUE], [id], [max], so [max] is last; for words, [value]
    // sorts after [max].
    std::string last = c.lastAttribute == std::string("id") ? Prop("[id]", "STRING", c.id)
                       : c.lastAttribute == std::string("max") ? Prop("[max]", "STRING", "2e1")
                                                               : Prop("[value]", "STRING", "half");
    // Minimum Value is 0 in each case, and it follows Value and Maximum Value.
    EXPECT_EQ(page.Own(c.id, last), Prop("Value", "DOUBLE", c.value) + Prop("Maximum Value", "DOUBLE", c.maximum) +
                                        Prop("Minimum Value", "DOUBLE", "0") + "</PROPERTIES>")
        << c.id;
  }
}

TEST(Media, MediaElementsAreNeverTransmuted) {
  ContentPage page;
  // Canvas and video have boxes and audio has none; all three expect the same records.
  page.body.Add("canvas").Id("canvas").Box(10, 10, 100, 100);
  page.body.Add("audio").Id("audio");
  page.body.Add("video").Id("video").Box(10, 120, 100, 100);
  page.Capture();
  for (const char* id : {"canvas", "audio", "video"}) {
    // The only record after [id] is Enable Auto Transmutation set to FALSE.
    EXPECT_EQ(page.Own(id, Prop("[id]", "STRING", id)),
              Prop("Enable Auto Transmutation", "BOOL", "FALSE", true) + "</PROPERTIES>")
        << id;
    // The subtype stays the plain HTMLElement for each of them.
    EXPECT_NE(page.Object(id).find(Prop("Subtype", "STRING", "HTMLElement")), std::string::npos) << id;
  }
}

}  // namespace
}  // namespace tessivane::testing
