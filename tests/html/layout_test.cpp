// Document coordinates with the scroll correction, stacking contexts and the regrouping of
// positioned elements.
#include <gtest/gtest.h>

#include "elements/html/css_codes.h"
#include "elements/html/stacking_context.h"
#include "page_fixture.h"

namespace tessivane::testing {
namespace {

TEST(Visibility, ScrolledAncestorsCorrectDocumentCoordinatesExceptForFixedOnes) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  SceneNode scroller = body.Add("div").Key("scroller").Style("overflow", "auto").Box(0, 0, 300, 200)
                           .Border(2).ScrollSize(296, 1000).Scroll(0, 50);
  scroller.Add("a").Key("normal").Box(10, 40, 20, 10);
  scroller.Add("span").Key("fixed").Style("position", "fixed").Box(5, 5, 20, 10);
  scroller.Add("span").Key("loose").Style("position", "absolute").Box(0, 30, 10, 10);
  scroller.Add("div").Key("pos").Style("position", "relative").Box(0, 60, 100, 100)
      .Add("span").Key("abs").Style("position", "absolute").Box(0, 120, 10, 10);
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  struct Case {
    const char* key;
    int32_t top, left;
    Rect rect;
  } cases[] = {
      // Laid out 90 below the document's top (40 on screen + 50 scrolled away); the
      // correction takes the scroller's 50 off and adds its 2-pixel border.
      {"normal", 42, 12, {110, 240, 130, 250}},
      // Fixed: no correction at all.
      {"fixed", 5, 5, {105, 205, 125, 215}},
      // Absolute without a positioned ancestor: the correction climbs to the body at once.
      {"loose", 80, 0, {100, 230, 110, 240}},
      // Absolute in a relative box: corrected from the node above that box (the scroller).
      {"abs", 122, 2, {100, 320, 110, 330}},
  };
  for (const Case& c : cases) {
    FFHTMLElement* element = capture.Element(c.key);
    ASSERT_NE(element, nullptr) << c.key;
    EXPECT_EQ(element->GetDocumentTop(), c.top) << c.key;
    EXPECT_EQ(element->GetDocumentLeft(), c.left) << c.key;
    EXPECT_EQ(element->GetScreenRect(), c.rect) << c.key;
    EXPECT_TRUE(element->IsVisible()) << c.key;
  }
}

// Document coordinates add up the offsets along the offset-parent chain. The walk meets each
// offset parent before the elements inside it, so a parent's own sum is asked for again when
// the first element inside it is captured, and taken as known by the next ones.
TEST(Visibility, DocumentCoordinatesSumTheOffsetParentChain) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  SceneNode outer = body.Add("div").Key("outer").Style("position", "relative").Box(0, 100, 400, 400).Border(3);
  SceneNode inner = outer.Add("div").Key("inner").Style("position", "relative").Box(10, 150, 300, 300).Border(2);
  inner.Add("a").Key("first").Box(20, 180, 10, 10);
  inner.Add("a").Key("second").Box(40, 200, 10, 10);
  outer.Add("a").Key("beside").Box(50, 120, 10, 10);
  SceneNode cell = body.Add("table").Key("table").Box(0, 600, 200, 100).Add("tbody").Add("tr").Add("td");
  cell.Key("cell").Box(5, 610, 50, 20).Add("a").Key("inCell").Box(8, 615, 10, 10);
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  struct Case {
    const char* key;
    int32_t top, left;
  } cases[] = {
      {"outer", 100, 0},
      {"inner", 147, 7},    // 47 and 7 inside the outer box's 3-pixel border
      {"first", 175, 15},   // 28 and 8 inside the inner box's 2-pixel border
      {"second", 195, 35},  // the inner box's sum, now known
      {"beside", 117, 47},
      {"inCell", 615, 8},   // 5 and 3 inside the cell, whose offset parent is its table
  };
  for (const Case& c : cases) {
    FFHTMLElement* element = capture.Element(c.key);
    ASSERT_NE(element, nullptr) << c.key;
    EXPECT_EQ(element->GetDocumentTop(), c.top) << c.key;
    EXPECT_EQ(element->GetDocumentLeft(), c.left) << c.key;
  }
}

// A page element standing in for the walker's, with what stacking reads.
FFHTMLElement* Positioned(int32_t position, int32_t zIndex, const char16_t* tag = u"SPAN",
                          int32_t overflow = kOverflowVisible) {
  FFHTMLElementInfo info(nullptr, nullptr);
  info.tagName = tag;
  info.position = position;
  info.zIndex = zIndex;
  info.overflowX = info.overflowY = overflow;
  return new FFHTMLElementGeneric(info);
}

class HostElement : public FFElement {
 public:
  HostElement() : FFElement(nullptr) {}
  bool IsVisible() const override { return true; }
  std::u16string_view GetId() const override { return id_; }
  FFElementType GetElementType() const override { return kXULBrowser; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override { return 0; }
  bool IsHidden() const override { return false; }

 private:
  std::u16string id_ = u"host";
};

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
  EXPECT_EQ(other, (std::vector<FFHTMLElement*>{a, c, clip, h, b, g, e}));
}

TEST(StackingContext, DeeplyNestedContextsAreCollectedAndDestroyedWithoutRecursion) {
  HostElement host;
  auto root = std::make_unique<FFStackingContext>();
  FFStackingContext* current = root.get();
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
  for (FFHTMLElement* element : fixed) ASSERT_EQ(element->Capture(), 0);
  ASSERT_EQ(host.PostProcess(), 0);
  EXPECT_EQ(unmoved->GetNewParent(), nullptr);

  std::vector<std::unique_ptr<FFStackingContext>> contexts;
  contexts.push_back(std::make_unique<FFStackingContext>());
  for (FFHTMLElement* element : fixed) contexts.back()->AddElement(element);
  contexts.back()->AddElement(unmoved);
  RegroupByStackingContexts(contexts);

  std::vector<FFElement*> children(host.GetChildren().begin(), host.GetChildren().end());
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
  ASSERT_EQ(WalkContentDocument(capture.Generator(), capture.Host(), capture.Host(), capture.Document(), &root), 0);
  FFHTMLElement* a = capture.Element("a");
  FFHTMLElement* b = capture.Element("b");
  FFHTMLElement* c = capture.Element("c");
  FFHTMLElement* d = capture.Element("d");
  // "c" opens no context, so "d" joins the root one.
  EXPECT_EQ(root.GetMembers(), (std::vector<FFHTMLElement*>{c, d, a}));
  std::vector<FFHTMLElement*> negative, other;
  root.CollectByZOrder(negative, other);
  EXPECT_EQ(negative, (std::vector<FFHTMLElement*>{b}));
  EXPECT_EQ(other, (std::vector<FFHTMLElement*>{c, d, a}));
}

}  // namespace
}  // namespace tessivane::testing
