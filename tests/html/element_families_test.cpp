// The page rows of the element type table against the classes the page walk makes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "elements/element_type.h"
#include "page_fixture.h"

namespace tessivane::testing {
namespace {

// Places each page tag once, with a few variants, and walks the element tree the capture builds.
// It checks that the set of types made equals the page rows of the type table.
TEST(ElementFamilies, ThePageTypesAreExactlyThoseOfThePageClasses) {
  PageScene scene;
  SceneNode body = scene.Page().Root("html").Add("body");
  // A positioned node gets its element even where the factory would otherwise skip it.
  auto add = [&](const char* tag) { return body.Add(tag).Style("position", "relative").Box(0, 0, 10, 10); };
  for (const char* tag : {"a", "embed", "object", "applet", "table", "thead", "tbody", "tfoot", "tr", "td", "th",
                          "label", "audio", "video", "canvas", "button", "img", "map", "area", "div", "span",
                          "textarea", "progress", "select"}) {
    add(tag);
  }
  // A select with multiple is added beside the plain one.
  add("select").Attr("multiple", "");
  for (const char* type : {"text", "checkbox", "radio", "submit", "file"}) add("input").Attr("type", type);
  // Frames are given an html content document with a root.
  add("frame").ContentDocument().Type("html").Root("html");
  add("iframe").ContentDocument().Type("html").Root("html");
  PageCapture capture(scene);
  ASSERT_EQ(capture.Walk(), 0);

  std::set<int32_t> made;
  // Walks every made element with an explicit stack instead of recursion.
  std::vector<FFElement*> pending(capture.Host().GetChildren().begin(), capture.Host().GetChildren().end());
  while (!pending.empty()) {
    FFElement* element = pending.back();
    pending.pop_back();
    const int32_t type = element->GetElementType();
    made.insert(type);
    // Every made element must be a page element and belong to a page type in the table.
    EXPECT_NE(element->AsPageElement(), nullptr) << kElementTypes[type].className;
    EXPECT_TRUE(IsPageElementType(type)) << kElementTypes[type].className;
    pending.insert(pending.end(), element->GetChildren().begin(), element->GetChildren().end());
  }
  std::set<int32_t> pageTypes;
  for (int32_t code = 0; code < kElementTypeCount; ++code) {
    if (IsPageElementType(code)) pageTypes.insert(code);
  }
  // Equality means every page row comes from some tag here, and the walk makes no type outside
  // them.
  EXPECT_EQ(made, pageTypes);
  EXPECT_EQ(capture.Finish(), 0);
}

}  // namespace
}  // namespace tessivane::testing
