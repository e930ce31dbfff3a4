// Layout values derived from the stated boxes: client and scroll metrics, offset parents
// and offsets, computed style defaults, and scrolling into view.

#include <gtest/gtest.h>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;
using testing::OneWindowBrowser;

// Viewport 800 x 600 at screen (100, 200), 1500 pixels of content, a 15-pixel scroll bar.
// A relatively positioned scrolling division holds two paragraphs, one below its visible
// part; a table cell, a fixed box, an inline span and an element without box complete it.
class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() {
    DocumentBuilder page;
    page.Viewport(100, 200, 800, 600, 1500, 15);
    html = page.Element(0, u"html");
    page.Box(html, 0, 0, 785, 1500);
    body = page.Element(html, u"body");
    page.Box(body, 8, 8, 777, 1492);
    scroller = page.Element(body, u"div", {{u"id", u"scroller"}});
    BoxData& box = page.Box(scroller, 20, 50, 320, 250);
    box.borderTop = box.borderRight = box.borderBottom = box.borderLeft = 2;
    box.verticalScrollbarWidth = 15;
    box.scrollHeight = 600;
    page.Style(scroller, u"position", u"relative");
    page.Style(scroller, u"overflow-y", u"auto");
    other = page.Element(scroller, u"p");
    page.Box(other, 22, 60, 300, 90);
    inside = page.Element(scroller, u"p");
    page.Box(inside, 22, 400, 300, 430);
    NodeIndex table = page.Element(body, u"table");
    page.Box(table, 8, 300, 400, 340);
    NodeIndex row = page.Element(page.Element(table, u"tbody"), u"tr");
    cell = page.Element(row, u"td");
    page.Box(cell, 10, 302, 200, 338);
    inCell = page.Element(cell, u"span");
    page.Box(inCell, 12, 305, 60, 320);
    absoluteInCell = page.Element(cell, u"span");
    page.Box(absoluteInCell, 30, 310, 50, 330);
    page.Style(absoluteInCell, u"position", u"absolute");
    fixed = page.Element(body, u"div");
    page.Box(fixed, 0, 0, 800, 30);
    page.Style(fixed, u"position", u"fixed");
    inFixed = page.Element(fixed, u"a");
    page.Box(inFixed, 15, 10, 60, 25);
    inlineSpan = page.Element(body, u"span");
    BoxData& inlineBox = page.Box(inlineSpan, 8, 350, 100, 370);
    inlineBox.borderTop = inlineBox.borderLeft = 3;
    noBox = page.Element(body, u"div");
    far = page.Element(body, u"p");
    page.Box(far, 8, 1200, 777, 1250);
    browser = std::make_unique<ModelBrowser>(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  }
  ModelNode& N(NodeIndex index) { return browser->Document(1).Node(index); }
  ViewportData& Viewport() { return browser->Document(1).Info().viewport; }

  std::unique_ptr<ModelBrowser> browser;
  NodeIndex html, body, scroller, other, inside, cell, inCell, absoluteInCell, fixed, inFixed, inlineSpan, noBox,
      far;
};

TEST_F(LayoutTest, ClientMetricsComeFromBordersAndScrollBars) {
  EXPECT_EQ(N(scroller).ClientTop(), 2);
  EXPECT_EQ(N(scroller).ClientLeft(), 2);
  EXPECT_EQ(N(scroller).ClientWidth(), 300 - 4 - 15);
  EXPECT_EQ(N(scroller).ClientHeight(), 200 - 4);
  EXPECT_EQ(N(scroller).ScrollHeight(), 600);
  EXPECT_EQ(N(scroller).ScrollWidth(), N(scroller).ClientWidth());  // nothing overflows sideways
  EXPECT_EQ(N(scroller).ScrollTop(), 0);
  // Inline boxes and elements without a box have no client area.
  EXPECT_EQ(N(inlineSpan).ClientTop(), 0);
  EXPECT_EQ(N(inlineSpan).ClientWidth(), 0);
  EXPECT_EQ(N(noBox).ClientHeight(), 0);
  EXPECT_EQ(N(noBox).GetBoundingClientRect(), DOMRect{});
  EXPECT_TRUE(N(noBox).GetClientRects().empty());
  // The root element reports the viewport.
  EXPECT_EQ(N(html).ClientWidth(), 785);
  EXPECT_EQ(N(html).ClientHeight(), 600);
  EXPECT_EQ(N(html).ScrollHeight(), 1500);
  auto window = N(0).DefaultView();
  EXPECT_EQ(window->ScrollMaxY(), 900);
  EXPECT_EQ(window->ScrollMaxX(), 0);
  EXPECT_EQ(window->InnerScreenX(), 100);
}

TEST_F(LayoutTest, OffsetParentFollowsPositioningAndTableRules) {
  struct Case {
    const char* name;
    NodeIndex element;
    NodeIndex expected;  // kNone: no offset parent
  } cases[] = {
      {"child of a positioned division", inside, scroller},
      {"static element in a cell", inCell, cell},
      {"positioned element in a cell skips the cell", absoluteInCell, body},
      {"the division itself", scroller, body},
      {"fixed element", fixed, kNone},
      {"element without box", noBox, kNone},
      {"body", body, kNone},
      {"root", html, kNone},
  };
  for (const Case& c : cases) {
    auto parent = N(c.element).OffsetParent();
    if (c.expected == kNone) {
      EXPECT_FALSE(parent) << c.name;
    } else {
      ASSERT_TRUE(parent) << c.name;
      EXPECT_EQ(parent->Identity(), N(c.expected).Identity()) << c.name;
    }
  }
}

TEST_F(LayoutTest, OffsetsAreRelativeToTheOffsetParentsPaddingEdge) {
  EXPECT_EQ(N(inside).OffsetTop(), 400 - 52);
  EXPECT_EQ(N(inside).OffsetLeft(), 0);
  EXPECT_EQ(N(inside).OffsetWidth(), 278);
  EXPECT_EQ(N(inside).OffsetHeight(), 30);
  EXPECT_EQ(N(inCell).OffsetTop(), 3);  // the cell has no border
  EXPECT_EQ(N(scroller).OffsetTop(), 50);  // the body reference is the document origin
  EXPECT_EQ(N(far).OffsetTop(), 1200);
  // The body's own offsets are 0; a fixed box answers its box, and what lies inside it is
  // measured from it, whatever the viewport's scroll.
  Viewport().scrollY = 300;
  EXPECT_EQ(N(body).OffsetTop(), 0);
  EXPECT_EQ(N(body).OffsetLeft(), 0);
  EXPECT_EQ(N(fixed).OffsetTop(), 0);
  EXPECT_EQ(N(inFixed).OffsetTop(), 10);
  EXPECT_EQ(N(inFixed).OffsetLeft(), 15);
}

TEST_F(LayoutTest, ScrollIntoViewScrollsTheNearestScrollerAndMovesItsContent) {
  N(inside).ScrollIntoView(false);
  // The paragraph's bottom now meets the bottom of the division's client area.
  EXPECT_EQ(N(scroller).ScrollTop(), 430 - 248);
  EXPECT_EQ(N(inside).GetBoundingClientRect().bottom, 248);
  EXPECT_EQ(N(other).GetBoundingClientRect().top, 60 - 182);
  EXPECT_EQ(N(scroller).GetBoundingClientRect().top, 50);  // the scroller itself stays
  EXPECT_EQ(Viewport().scrollY, 0);                        // already visible in the viewport
  // Offsets are layout positions and do not change with scrolling.
  EXPECT_EQ(N(inside).OffsetTop(), 348);
}

TEST_F(LayoutTest, ScrollIntoViewScrollsTheViewportExceptFixedBoxes) {
  N(far).ScrollIntoView(false);
  EXPECT_EQ(Viewport().scrollY, 650);
  EXPECT_EQ(N(0).DefaultView()->ScrollY(), 650);
  EXPECT_EQ(N(html).ScrollTop(), 650);
  EXPECT_EQ(N(far).GetBoundingClientRect().bottom, 600);
  EXPECT_EQ(N(scroller).GetBoundingClientRect().top, 50 - 650);
  EXPECT_EQ(N(fixed).GetBoundingClientRect().top, 0);
  EXPECT_EQ(N(far).OffsetTop(), 1200);
  // Bringing back an element near the top clamps the scroll position at 0.
  N(other).ScrollIntoView(false);
  EXPECT_EQ(Viewport().scrollY, 0);
  EXPECT_EQ(N(far).GetBoundingClientRect().top, 1200);
}

TEST_F(LayoutTest, ComputedStyleDefaultsAndInheritedVisibility) {
  auto window = N(0).DefaultView();
  auto style = [&](NodeIndex n, const char16_t* property) {
    return window->GetComputedStyle(*N(n).ElementPtr())->GetPropertyValue(property);
  };
  EXPECT_EQ(style(scroller, u"position"), u"relative");
  EXPECT_EQ(style(scroller, u"overflow-y"), u"auto");
  EXPECT_EQ(style(scroller, u"overflow-x"), u"visible");
  EXPECT_EQ(style(inside, u"position"), u"static");
  EXPECT_EQ(style(inside, u"z-index"), u"auto");
  EXPECT_EQ(style(scroller, u"display"), u"block");
  EXPECT_EQ(style(inlineSpan, u"display"), u"inline");
  EXPECT_EQ(style(cell, u"display"), u"table-cell");
  EXPECT_EQ(style(inside, u"color"), u"");
  EXPECT_EQ(style(inside, u"visibility"), u"visible");
  N(scroller).data.style.push_back({u"visibility", u"hidden"});
  N(other).data.style.push_back({u"visibility", u"visible"});
  browser->Document(1).Changed();
  EXPECT_EQ(style(inside, u"visibility"), u"hidden");
  EXPECT_EQ(style(other, u"visibility"), u"visible");
}

// Offset parents and stated styles are worked out once per change of the document: moving,
// removing and adding elements, and a changed style list, show in the next answers.
TEST_F(LayoutTest, OffsetParentsAndStylesFollowChangesOfThePage) {
  ModelDocument& document = browser->Document(1);
  auto offsetParent = [&](NodeIndex n) -> NodeIndex {
    auto parent = N(n).OffsetParent();
    return parent ? AsModelNode(*parent)->Index() : kNone;
  };
  ASSERT_EQ(offsetParent(inCell), cell);

  N(scroller).AppendChild(*N(inCell).NodePtr());
  EXPECT_EQ(offsetParent(inCell), scroller);
  EXPECT_EQ(N(inCell).OffsetTop(), 305 - 52);
  N(scroller).RemoveChild(*N(inCell).NodePtr());
  EXPECT_EQ(offsetParent(inCell), kNone);  // detached

  auto made = N(0).CreateElement(u"p");
  ModelNode& added = *AsModelNode(*made);
  added.data.box.emplace().rect = {12, 330, 60, 336};
  document.Changed();
  EXPECT_EQ(offsetParent(added.Index()), kNone);
  N(cell).AppendChild(*added.NodePtr());
  EXPECT_EQ(offsetParent(added.Index()), cell);
  EXPECT_EQ(N(added.Index()).OffsetTop(), 330 - 302);

  // The division no longer states its position: its children's offset parent is the body,
  // and the property after it in the list is still found.
  auto& style = N(scroller).data.style;
  style.erase(style.begin());
  document.Changed();
  EXPECT_EQ(offsetParent(inside), body);
  EXPECT_EQ(N(scroller).ComputedStyleValue(u"position"), u"static");
  EXPECT_EQ(N(scroller).ComputedStyleValue(u"overflow-y"), u"auto");
  style.push_back({u"position", u"fixed"});
  document.Changed();
  EXPECT_EQ(offsetParent(scroller), kNone);
  EXPECT_EQ(offsetParent(inside), scroller);
  EXPECT_EQ(N(inside).OffsetTop(), 400 - 52);  // measured from the fixed box, its offset parent
}

// A stated property is found wherever its element's list holds it: first of equal names,
// past hundreds of others, and the shorthand behind overflow-x and overflow-y.
TEST(StatedStyle, DerivedPropertiesAreFoundAnywhereInTheList) {
  DocumentBuilder page;
  NodeIndex html = page.Element(0, u"html");
  page.Box(html, 0, 0, 800, 600);
  NodeIndex body = page.Element(html, u"body");
  page.Box(body, 0, 0, 800, 600);
  NodeIndex crowded = page.Element(body, u"div");
  page.Box(crowded, 10, 10, 400, 400);
  for (int k = 0; k < 300; ++k) {
    const std::string name = "x-" + std::to_string(k);
    page.Style(crowded, std::u16string(name.begin(), name.end()), u"v");
  }
  page.Style(crowded, u"position", u"absolute");
  page.Style(crowded, u"visibility", u"hidden");
  page.Style(crowded, u"overflow", u"scroll");
  NodeIndex inner = page.Element(crowded, u"span");
  page.Box(inner, 20, 30, 40, 50);
  page.Style(inner, u"overflow", u"hidden");
  page.Style(inner, u"overflow", u"auto");
  page.Style(inner, u"overflow-y", u"clip");
  page.Style(inner, u"z-index", u"4");
  ModelBrowser browser(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  ModelDocument& document = browser.Document(1);

  struct Case {
    NodeIndex node;
    std::u16string_view property;
    std::u16string_view value;
  } cases[] = {
      {crowded, u"position", u"absolute"},  {crowded, u"visibility", u"hidden"}, {crowded, u"overflow-x", u"scroll"},
      {crowded, u"x-299", u"v"},            {crowded, u"display", u"block"},     {crowded, u"z-index", u"auto"},
      {inner, u"overflow", u"hidden"},      {inner, u"overflow-x", u"hidden"},   {inner, u"overflow-y", u"clip"},
      {inner, u"visibility", u"hidden"},    {inner, u"z-index", u"4"},           {inner, u"position", u"static"},
      {inner, u"display", u"inline"},       {inner, u"x-299", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(document.Node(c.node).ComputedStyleValue(c.property), c.value)
        << c.node << " " << std::string(c.property.begin(), c.property.end());
  }
  auto parent = document.Node(inner).OffsetParent();
  ASSERT_TRUE(parent);
  EXPECT_EQ(AsModelNode(*parent)->Index(), crowded);
  EXPECT_EQ(document.Node(inner).OffsetTop(), 20);
}

// A page whose iframe shows a document taller than the frame.
TEST(FrameScrolling, ScrollIntoViewContinuesIntoTheParentDocument) {
  DocumentBuilder outer;
  outer.Viewport(100, 200, 800, 600, 1500);
  NodeIndex html = outer.Element(0, u"html");
  NodeIndex body = outer.Element(html, u"body");
  NodeIndex frame = outer.Element(body, u"iframe");
  BoxData& frameBox = outer.Box(frame, 100, 1000, 500, 1300);
  frameBox.borderTop = frameBox.borderLeft = frameBox.borderRight = frameBox.borderBottom = 2;
  outer[frame].docShell = 2;
  DocumentBuilder inner(DocumentKind::kHTML, u"http://example.test/inner.html");
  inner.Viewport(202, 1202, 396, 296, 1000);
  NodeIndex innerBody = inner.Element(inner.Element(0, u"html"), u"body");
  NodeIndex target = inner.Element(innerBody, u"p");
  inner.Box(target, 0, 500, 100, 520);

  BrowserData data = OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {outer.data});
  data.documents.push_back(inner.data);
  data.docShells.push_back(DocShellData{2, true, 0});
  ModelBrowser browser(std::move(data));
  ModelDocument& innerDocument = browser.Document(2);
  innerDocument.Node(target).ScrollIntoView(false);

  EXPECT_EQ(innerDocument.Info().viewport.scrollY, 224);
  EXPECT_EQ(innerDocument.Node(target).GetBoundingClientRect().bottom, 296);
  ModelDocument& outerDocument = browser.Document(1);
  EXPECT_EQ(outerDocument.Info().viewport.scrollY, 1298 - 600);
  EXPECT_EQ(outerDocument.Node(frame).GetBoundingClientRect().top, 1000 - 698);
  // The frame's document moved on screen with its frame.
  EXPECT_EQ(innerDocument.Window().InnerScreenY(), 1202 - 698);
  EXPECT_EQ(innerDocument.Window().Parent()->GetDocument()->Identity(), outerDocument.DocumentNode().Identity());
  EXPECT_EQ(innerDocument.Window().FrameElement()->Identity(), outerDocument.Node(frame).Identity());
  EXPECT_FALSE(outerDocument.Window().Parent());  // shown by the chrome: a top-level content window
}

}  // namespace
}  // namespace tessivane::platform::model
