// Captures of one page that changes between them: what an element's place depends on (its
// offset parents, the borders of positioned boxes) follows the changed tree.
#include <gtest/gtest.h>

#include <string>

#include "content/content_page.h"
#include "platform/model/model_document.h"

namespace tessivane::testing {
namespace {

std::string Coordinates(int left, int top) {
  return Prop("Document Relative Left Coordinate", "INT", std::to_string(left)) +
         Prop("Document Relative Top Coordinate", "INT", std::to_string(top));
}

TEST(PageChanges, DocumentCoordinatesFollowMovedAndAddedElements) {
  ContentPage page;
  // A positioned box with a 5-pixel border and a table cell: offset parents whose borders
  // must not shift what lies inside them.
  SceneNode outer = page.body.Add("div").Id("outer").Key("outer").Style("position", "relative").Box(50, 40, 300, 200)
                        .Border(5);
  outer.Add("a").Id("moved").Key("moved").Attr("href", "a.html").Box(80, 70, 40, 20);
  page.body.Add("table").Box(10, 300, 300, 100).Add("tbody").Add("tr").Add("td").Key("cell").Box(20, 310, 200, 50);
  page.Capture();
  BrowserCapture& run = *page.run;
  EXPECT_NE(page.Object("moved").find(Coordinates(80, 70)), std::string::npos) << page.Object("moved");

  run.Node("cell").AppendChild(*run.Node("moved").NodePtr());
  page.xml = MaskIdentities(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(page.Object("moved").find(Coordinates(80, 70) + Prop("Element Path", "STRING", "a[@id=&apos;moved&apos;]") +
                                      Prop("Full Element Path", "STRING",
                                           "html[1]/body[1]/table[1]/tbody[1]/tr[1]/td[1]/a[1]")),
            std::string::npos)
      << page.Object("moved");

  // An element made by the page, given a box, inside the bordered box.
  auto added = run.Node("outer").OwnerModelDocument().DocumentNode().CreateElement(u"a");
  added->SetAttribute(u"id", u"added");
  platform::model::ModelNode& node = *platform::model::AsModelNode(*added);
  node.data.box.emplace().rect = {100, 100, 120, 120};
  run.Node("outer").AppendChild(*added);
  page.xml = MaskIdentities(run.capture.CaptureAndWrite(kBrowserWindow));
  EXPECT_NE(page.Object("added").find(Coordinates(100, 100)), std::string::npos) << page.Object("added");
  EXPECT_NE(page.Object("moved").find(Coordinates(80, 70)), std::string::npos) << page.Object("moved");
  EXPECT_EQ(run.capture.Browser().OutstandingReferences(), 1);  // the test's own reference
}

}  // namespace
}  // namespace tessivane::testing
