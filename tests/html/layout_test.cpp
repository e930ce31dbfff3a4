// Document coordinates, stacking contexts and the regrouping of
// positioned elements.
#include <gtest/gtest.h>

#include "elements/html/css_codes.h"
#include "elements/html/stacking_context.h"
#include "page_fixture.h"
#include "support/fake_capture_context.h"

namespace tessivane::testing {
namespace {

// A document coordinate is where the element's border box lies in its document: the
// bounding rectangle plus the document's scroll, whatever the element's offset parents,
// positioned or scrolled ancestors, the body's margins or borders in between.
TEST(Visibility, DocumentCoordinatesAreTheBoxPlusTheDocumentsScroll) {
  // The page is scrolled by (30, 400), so each expected coordinate is the box's own plus that
  // scroll.
  PageScene scene;
  scene.Page().ViewportScroll(30, 400);
  SceneNode body = scene.Page().Root("html").Box(-30, -400, 800, 2000).Add("body").Key("body")
                       .Box(10, -370, 740, 1900);
  body.Add("a").Key("link").Box(40, -370, 20, 10);
  // The body's offset parent chain is not summed again: the link sits where its box is.
  SceneNode outer = body.Add("div").Key("outer").Style("position", "relative").Box(-30, -300, 400, 400).Border(3);
  outer.Add("a").Key("inBordered").Box(-10.5, -280.6, 10, 10);
  SceneNode sidebar = body.Add("div").Key("sidebar").Style("position", "fixed").Box(0, 0, 200, 600);
  SceneNode scroller = sidebar.Add("div").Key("scroller").Style("overflow", "auto").Box(0, 0, 200, 600)
                           .ScrollSize(200, 3000).Scroll(0, 300);
  scroller.Add("a").Key("inSidebar").Box(10, -20, 50, 10);
  SceneNode cell = body.Add("table").Box(0, 600, 200, 100).Add("tbody").Add("tr").Add("td").Box(5, 610, 50, 20);
  cell.Add("a").Key("inCell").Box(8.5, 615.49, 10, 10);
  body.Add("span").Key("noBox").Style("position", "relative");
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  // Traces: link left 40+30=70 and top -370+400=30. "sidebar" at box (0, 0) gets (30, 400).
  // "inSidebar" gets 10+30=40 and -20+400=380. "inCell" gets 8.5+30=38.5, rounding to 39, and
  // 615.49+400=1015.49, rounding to 1015.
  struct Case {
    const char* key;
    int32_t top, left;
    bool visible;
  } cases[] = {
      {"link", 30, 70, true},
      {"outer", 100, 0, true},
      {"inBordered", 119, 20, true},  // -280.6 + 400 rounds to 119, -10.5 + 30 to 20
      {"sidebar", 400, 30, true},     // fixed: where it shows now
      {"inSidebar", 380, 40, true},   // the scroller's own scroll is in its box already
      {"inCell", 1015, 39, true},
      {"noBox", 0, 0, false},         // no box, no place in the document
  };
  for (const Case& c : cases) {
    FFHTMLElement* element = capture.Element(c.key);
    ASSERT_NE(element, nullptr) << c.key;
    EXPECT_EQ(element->GetDocumentTop(), c.top) << c.key;
    EXPECT_EQ(element->GetDocumentLeft(), c.left) << c.key;
    EXPECT_EQ(element->IsVisible(), c.visible) << c.key;
  }
}

// A page element standing in for the walker's, with what stacking reads.
FFHTMLElement* Positioned(int32_t position, int32_t zIndex, const char16_t* tag = u"SPAN",
                          int32_t overflow = kOverflowVisible) {
  // Builds an element with no node, setting only the tag, position, z-index and overflow. The
  // caller must hand it to a parent with `AddChild`, which owns it from then on.
  FFHTMLElementInfo info(DetachedTestContext(), nullptr);
  info.tagName = tag;
  info.position = position;
  info.zIndex = zIndex;
  info.overflowX = info.overflowY = overflow;
  return new FFHTMLElementGeneric(info);
}

// Minimal root element: always visible, never hidden, id "host", type `kXULBrowser`. Writing and
// property capture do nothing and return 0.
class HostElement : public FFElement {
 public:
  HostElement() : FFElement(DetachedTestContext()) {}
  bool IsVisible() const override { return true; }
  std::u16string_view GetId() const override { return id_; }
  FFElementType GetElementType() const override { return kXULBrowser; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override { return 0; }
  bool IsHidden() const override { return false; }

 private:
  std::u16string id_ = u"host";
};

// `AddElement` returns a new context for an element that opens one, otherwise null. Here d (z -1),
// b and e (z 2) and the overflow-hidden "clip" open contexts. "plain" is static with no clipping,
// so it opens none and is not listed among the members.
TEST(StackingContext, MembersAreOrderedByZIndexEachFollowedByItsOwnContext) {
  HostElement host;  // owns the elements
  auto add = [&](FFHTMLElement* element) {
    host.AddChild(element);
    return element;
  };
  FFStackingContext root;
  FFHTMLElement* a = add(Positioned(kPositionRelative, 0));
  FFHTMLElement* b = add(Positioned(kPositionAbsolute, 2));
  FFHTMLElement* c = add(Positioned(kPositionRelative, 0));
  FFHTMLElement* d = add(Positioned(kPositionRelative, -1));
  FFHTMLElement* e = add(Positioned(kPositionFixed, 2));
  FFHTMLElement* clip = add(Positioned(kPositionStatic, 0, u"DIV", kOverflowHidden));
  FFHTMLElement* plain = add(Positioned(kPositionStatic, 7));

  EXPECT_EQ(root.AddElement(a), nullptr);  // z-index 0, no clipping: opens nothing
  FFStackingContext* ofB = root.AddElement(b);
  EXPECT_EQ(root.AddElement(c), nullptr);
  EXPECT_NE(root.AddElement(d), nullptr);
  EXPECT_NE(root.AddElement(e), nullptr);
  FFStackingContext* ofClip = root.AddElement(clip);
  EXPECT_EQ(root.AddElement(plain), nullptr);  // neither positioned nor clipping
  ASSERT_NE(ofB, nullptr);
  ASSERT_NE(ofClip, nullptr);

  FFHTMLElement* f = add(Positioned(kPositionAbsolute, -5));
  FFHTMLElement* g = add(Positioned(kPositionAbsolute, 1));
  // g is added before f, yet f (z -5) is collected first because it has the lower z-index.
  ofB->AddElement(g);
  ofB->AddElement(f);
  FFHTMLElement* h = add(Positioned(kPositionAbsolute, 0));
  ofClip->AddElement(h);

  // Equal z-indexes keep their order; a member with 2 goes after both zeros.
  EXPECT_EQ(root.GetMembers(), (std::vector<FFHTMLElement*>{d, a, c, clip, b, e}));
  std::vector<FFHTMLElement*> negative, other;
  root.CollectByZOrder(negative, other);
  // A negative member inside a positive context still goes to the negative list.
  EXPECT_EQ(negative, (std::vector<FFHTMLElement*>{d, f}));
  // Each member is followed by its own context's non-negative members: "clip" by h, and b by g.
  // e's context is empty.
  EXPECT_EQ(other, (std::vector<FFHTMLElement*>{a, c, clip, h, b, g, e}));
}

TEST(StackingContext, DeeplyNestedContextsAreCollectedAndDestroyedWithoutRecursion) {
  HostElement host;
  auto root = std::make_unique<FFStackingContext>();
  FFStackingContext* current = root.get();
  // Deep enough that recursing once per nesting level could exhaust the stack, both when
  // collecting and when `reset` destroys the chain.
  const int depth = 100000;
  for (int i = 0; i < depth; ++i) {
    FFHTMLElement* element = Positioned(kPositionAbsolute, 1);
    host.AddChild(element);
    current = current->AddElement(element);
    ASSERT_NE(current, nullptr);
  }
  std::vector<FFHTMLElement*> negative, other;
  root->CollectByZOrder(negative, other);
  EXPECT_EQ(other.size(), static_cast<size_t>(depth));
  root.reset();
}

TEST(Regrouping, NegativeMembersGoToTheFrontInPaintingOrderOthersToTheEnd) {
  HostElement host;
  FFHTMLElement* wrapper = Positioned(kPositionStatic, 0);
  host.AddChild(wrapper);
  std::vector<FFHTMLElement*> fixed;
  // Fixed elements with z-indexes -1, 3, -2 and 0 go under a static wrapper, alongside a scrolling
  // div that is not positioned.
  for (int32_t z : {-1, 3, -2, 0}) {
    FFHTMLElement* element = Positioned(kPositionFixed, z);
    wrapper->AddChild(element);
    fixed.push_back(element);
  }
  FFHTMLElement* unmoved = Positioned(kPositionStatic, 0, u"DIV", kOverflowScroll);
  wrapper->AddChild(unmoved);
  for (FFElement* element : {static_cast<FFElement*>(wrapper), static_cast<FFElement*>(unmoved)}) {
    ASSERT_EQ(element->Capture(), 0);
  }
  // Captured and post-processed before regrouping; the unpositioned div gets no new parent.
  for (FFHTMLElement* element : fixed) ASSERT_EQ(element->Capture(), 0);
  ASSERT_EQ(host.PostProcess(), 0);
  EXPECT_EQ(unmoved->GetNewParent(), nullptr);

  std::vector<std::unique_ptr<FFStackingContext>> contexts;
  contexts.push_back(std::make_unique<FFStackingContext>());
  for (FFHTMLElement* element : fixed) contexts.back()->AddElement(element);
  contexts.back()->AddElement(unmoved);
  RegroupByStackingContexts(contexts);

  std::vector<FFElement*> children(host.GetChildren().begin(), host.GetChildren().end());
  // Negatives go before the wrapper in painting order: -2 (`fixed[2]`), then -1 (`fixed[0]`). The
  // others go after it: 0 (`fixed[3]`), then 3 (`fixed[1]`). Only the unmoved div stays under the
  // wrapper.
  EXPECT_EQ(children, (std::vector<FFElement*>{fixed[2], fixed[0], wrapper, fixed[3], fixed[1]}));
  std::vector<FFElement*> left(wrapper->GetChildren().begin(), wrapper->GetChildren().end());
  EXPECT_EQ(left, (std::vector<FFElement*>{unmoved}));
  for (FFHTMLElement* element : fixed) EXPECT_EQ(element->GetParent(), &host);
}

TEST(Regrouping, TheWalkerCarriesContextsDownThePage) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  body.Add("div").Key("a").Style("position", "relative").Style("z-index", "2").Box(0, 0, 10, 10)
      .Add("div").Key("b").Style("position", "absolute").Style("z-index", "-1").Box(0, 0, 10, 10);
  body.Add("div").Key("c").Style("position", "relative").Box(0, 0, 10, 10)
      .Add("span").Key("d").Style("position", "absolute").Box(0, 0, 10, 10);
  PageCapture capture(scene);
  FFStackingContext root;
  // Walks with the root context, so the walker files each positioned element into a context as it
  // goes.
  ASSERT_EQ(WalkContentDocument(capture.Generator(), capture.Host(), capture.Host(), capture.Document(), &root), 0);
  FFHTMLElement* a = capture.Element("a");
  FFHTMLElement* b = capture.Element("b");
  FFHTMLElement* c = capture.Element("c");
  FFHTMLElement* d = capture.Element("d");
  // "c" opens no context, so "d" joins the root one.
  EXPECT_EQ(root.GetMembers(), (std::vector<FFHTMLElement*>{c, d, a}));
  std::vector<FFHTMLElement*> negative, other;
  root.CollectByZOrder(negative, other);
  // "b" sits in a's positive context but is still collected into the negative list.
  EXPECT_EQ(negative, (std::vector<FFHTMLElement*>{b}));
  EXPECT_EQ(other, (std::vector<FFHTMLElement*>{c, d, a}));
}

}  // namespace
}  // namespace tessivane::testing
