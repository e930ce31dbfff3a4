// Ranges and the window selection.

#include <gtest/gtest.h>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;
using testing::OneWindowBrowser;

// body: "Hello " <b>"bold"</b> " world"
class RangeTest : public ::testing::Test {
 protected:
  // The body has three children: the text "Hello " (0), the b element (1) and the text " world"
  // (2). The stated selection runs from offset 1 in the first text to offset 3 in the last.
  RangeTest() {
    DocumentBuilder page;
    body = page.Element(page.Element(0, u"html"), u"body");
    hello = page.Text(body, u"Hello ");
    bold = page.Element(body, u"b");
    boldText = page.Text(bold, u"bold");
    world = page.Text(body, u" world");
    page.data.selection = {RangeData{hello, 1, world, 3}};
    browser = std::make_unique<ModelBrowser>(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  }
  // Document 1 is the page, because OneWindowBrowser puts the chrome document at 0.
  platform::Node& N(NodeIndex index) { return *browser->Document(1).Node(index).NodePtr(); }
  platform::Document& Doc() { return *browser->Document(1).DocumentNode().DocumentPtr(); }

  std::unique_ptr<ModelBrowser> browser;
  NodeIndex body, hello, bold, boldText, world;
};

TEST_F(RangeTest, TheStatedSelectionIsKept) {
  auto selection = Doc().DefaultView()->GetSelection();
  ASSERT_EQ(selection->RangeCount(), 1u);
  // Offset 1 of "Hello " gives "ello ", then the whole "bold", then the first three characters of
  // " world" give " wo".
  EXPECT_EQ(selection->ToString(), u"ello bold wo");
  EXPECT_EQ(selection->AnchorNode()->Identity(), N(hello).Identity());
  EXPECT_EQ(selection->AnchorOffset(), 1u);
  EXPECT_EQ(selection->FocusNode()->Identity(), N(world).Identity());
  EXPECT_EQ(selection->FocusOffset(), 3u);
}

TEST_F(RangeTest, SettingARangeOnTheSelection) {
  auto range = Doc().CreateRange();
  EXPECT_TRUE(range->Collapsed());
  EXPECT_TRUE(range->SetStart(N(boldText), 2));
  EXPECT_TRUE(range->SetEnd(N(world), 6));
  EXPECT_EQ(range->ToString(), u"ld world");
  // " world" has 6 characters, so 6 is its last boundary; 7 is refused and the end stays at 6.
  EXPECT_FALSE(range->SetEnd(N(world), 7));  // beyond the text
  EXPECT_EQ(range->EndOffset(), 6u);
  auto selection = Doc().DefaultView()->GetSelection();
  selection->RemoveAllRanges();
  EXPECT_EQ(selection->RangeCount(), 0u);
  EXPECT_FALSE(selection->AnchorNode());
  ASSERT_TRUE(selection->AddRange(*range));
  // The selection holds the range itself and survives until changed again.
  auto again = browser->Document(1).Window().GetSelection();
  EXPECT_EQ(again->GetRangeAt(0)->StartContainer()->Identity(), N(boldText).Identity());
  EXPECT_EQ(again->ToString(), u"ld world");
}

TEST_F(RangeTest, BoundariesBetweenChildrenAndCollapsing) {
  auto range = Doc().CreateRange();
  // In an element, offsets count children, so offsets 1 to 2 of the body enclose only the b
  // element.
  ASSERT_TRUE(range->SetStart(N(body), 1));  // before <b>
  ASSERT_TRUE(range->SetEnd(N(body), 2));    // after <b>
  EXPECT_EQ(range->ToString(), u"bold");
  // The body has three children, so 3 is its last valid offset and 4 is refused.
  EXPECT_FALSE(range->SetStart(N(body), 4));
  // A start after the end collapses the range there.
  ASSERT_TRUE(range->SetStart(N(world), 2));
  EXPECT_TRUE(range->Collapsed());
  // The collapse moves the end as well, into the new start's container.
  EXPECT_EQ(range->EndContainer()->Identity(), N(world).Identity());
  ASSERT_TRUE(range->SelectNodeContents(N(bold)));
  EXPECT_EQ(range->ToString(), u"bold");
  ASSERT_TRUE(range->SelectNodeContents(N(body)));
  // Selecting the body's contents concatenates the text of every descendant.
  EXPECT_EQ(range->ToString(), u"Hello bold world");
}

}  // namespace
}  // namespace tessivane::platform::model
