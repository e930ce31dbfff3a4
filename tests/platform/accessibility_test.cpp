// The accessible tree derived from documents: structure through anonymous content and
// frames, bounds on screen, states, and hit testing.

#include <gtest/gtest.h>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;
using testing::OneWindowBrowser;

// Chrome: a dialog whose buttons sit in its anonymous content, after an insertion point
// that shows its explicit children. Page (screen origin 10, 20): body > div > (p, span),
// an iframe showing a second page, and a hidden division.
class AccessibilityTest : public ::testing::Test {
 protected:
  AccessibilityTest() {
    DocumentBuilder chrome(DocumentKind::kXUL, u"chrome://global/content/dialog.xul");
    chrome.Viewport(0, 0, 400, 300, 300);
    dialog = chrome.Element(0, u"dialog");
    chrome.Box(dialog, 0, 0, 400, 300);
    label = chrome.Element(dialog, u"label");
    chrome.Box(label, 10, 10, 100, 30);
    NodeIndex content = chrome.Anonymous(dialog, u"xul:vbox");
    chrome.Box(content, 0, 0, 400, 250);
    NodeIndex insertionPoint = chrome.Element(content, u"children");
    chrome[insertionPoint].ns = Namespace::kXBL;
    NodeIndex buttons = chrome.Anonymous(dialog, u"xul:hbox");
    chrome.Box(buttons, 0, 250, 400, 300);
    accept = chrome.Element(buttons, u"xul:button", {{u"class", u"dialog-button"}, {u"dlgtype", u"accept"}});
    chrome.Box(accept, 300, 260, 390, 290);

    DocumentBuilder page;
    page.Viewport(10, 20, 800, 600, 600);
    NodeIndex html = page.Element(0, u"html");
    page.Box(html, 0, 0, 800, 600);
    body = page.Element(html, u"body");
    page.Box(body, 0, 0, 800, 600);
    div = page.Element(body, u"div");
    page.Box(div, 0, 0, 400, 200);
    paragraph = page.Element(div, u"p");
    page.Box(paragraph, 10, 10, 200, 50);
    span = page.Element(div, u"span");
    page.Box(span, 100, 30, 300, 60);  // overlaps the paragraph and is painted later
    frame = page.Element(body, u"iframe");
    page.Box(frame, 0, 300, 400, 500);
    page[frame].docShell = 2;
    hidden = page.Element(body, u"div");
    page.Box(hidden, 500, 0, 600, 100);
    page.Style(hidden, u"visibility", u"hidden");
    noBox = page.Element(body, u"div");

    DocumentBuilder inner(DocumentKind::kHTML, u"http://example.test/frame.html");
    inner.Viewport(10, 320, 400, 200, 200);
    NodeIndex innerHtml = inner.Element(0, u"html");
    inner.Box(innerHtml, 0, 0, 400, 200);
    innerButton = inner.Element(innerHtml, u"button");
    inner.Box(innerButton, 20, 20, 120, 50);

    BrowserData data = OneWindowBrowser(chrome.data, {page.data});
    data.documents.push_back(inner.data);
    data.docShells.push_back(DocShellData{2, true, 0});
    browser = std::make_unique<ModelBrowser>(std::move(data));
    services = browser->GetServices(nullptr);
  }
  Ref<Accessible> Of(DocumentIndex document, NodeIndex node) {
    return services.accessibility->GetAccessibleFor(*browser->Document(document).Node(node).NodePtr());
  }
  uintptr_t Id(DocumentIndex document, NodeIndex node) { return browser->Document(document).Node(node).Identity(); }

  std::unique_ptr<ModelBrowser> browser;
  Services services;
  NodeIndex dialog, label, accept, body, div, paragraph, span, frame, hidden, noBox, innerButton;
};

TEST_F(AccessibilityTest, TreeFollowsTheFlattenedChromeTree) {
  // Depth first from the dialog: the anonymous vbox shows the label (through the insertion
  // point), then the anonymous button box with the dialog button.
  std::vector<std::u16string> visited;
  std::vector<Ref<Accessible>> stack{Of(0, dialog)};
  while (!stack.empty()) {
    Ref<Accessible> current = stack.back();
    stack.pop_back();
    visited.push_back(current->DOMNode()->NodeName());
    for (int32_t i = current->ChildCount() - 1; i >= 0; --i) stack.push_back(current->GetChildAt(i));
  }
  EXPECT_EQ(visited, (std::vector<std::u16string>{u"dialog", u"xul:vbox", u"label", u"xul:hbox", u"xul:button"}));
  EXPECT_EQ(Of(0, accept)->Parent()->Parent()->DOMNode()->Identity(), Id(0, dialog));
  EXPECT_EQ(Of(0, dialog)->Parent()->DOMNode()->NodeType(), node_type::kDocument);
}

TEST_F(AccessibilityTest, ElementsWithoutBoxHaveNoAccessibleUnlessStated) {
  EXPECT_FALSE(Of(1, noBox));
  browser->Document(1).Node(noBox).data.EditAccessible().present = true;
  browser->Document(1).Changed();
  ASSERT_TRUE(Of(1, noBox));
  EXPECT_FALSE(Of(1, noBox)->Bounds());
  EXPECT_FALSE(Of(1, div)->GetChildAt(2));
  EXPECT_FALSE(Of(1, div)->GetChildAt(-1));
}

TEST_F(AccessibilityTest, BoundsAreTheBoxOnScreen) {
  EXPECT_EQ(Of(1, paragraph)->Bounds(), (Rect{20, 30, 210, 70}));
  EXPECT_EQ(Of(1, 0)->Bounds(), (Rect{10, 20, 810, 620}));
  EXPECT_EQ(Of(2, innerButton)->Bounds(), (Rect{30, 340, 130, 370}));
  browser->Document(1).Node(paragraph).data.EditAccessible().bounds = Rect{1, 2, 3, 4};
  EXPECT_EQ(Of(1, paragraph)->Bounds(), (Rect{1, 2, 3, 4}));
}

TEST_F(AccessibilityTest, StatesAreDerivedUnlessStated) {
  EXPECT_EQ(*Of(1, paragraph)->State() & accessible_state::kInvisible, 0u);
  EXPECT_NE(*Of(1, hidden)->State() & accessible_state::kInvisible, 0u);
  FocusData focus;
  focus.element = browser->Document(1).Node(paragraph).ModelRef();
  browser->SetFocus(focus);
  EXPECT_NE(*Of(1, paragraph)->State() & accessible_state::kFocused, 0u);
  browser->Document(1).Node(span).data.EditAccessible().state = accessible_state::kExpanded;
  EXPECT_EQ(*Of(1, span)->State(), accessible_state::kExpanded);
}

TEST_F(AccessibilityTest, HitTestingDescendsToTheDeepestTopmostChild) {
  Ref<Accessible> root = Of(1, 0);
  // Inside the paragraph only.
  EXPECT_EQ(root->DeepestChildAtPoint(25, 35)->DOMNode()->Identity(), Id(1, paragraph));
  // Where the span overlaps the paragraph, the later span wins.
  EXPECT_EQ(root->DeepestChildAtPoint(115, 55)->DOMNode()->Identity(), Id(1, span));
  // One step at a time: the direct child, then itself when no child holds the point.
  Ref<Accessible> step = root->ChildAtPoint(25, 35);
  EXPECT_EQ(step->DOMNode()->NodeName(), u"HTML");
  Ref<Accessible> leaf = Of(1, paragraph);
  EXPECT_EQ(leaf->ChildAtPoint(25, 35)->DOMNode()->Identity(), Id(1, paragraph));
  EXPECT_FALSE(leaf->ChildAtPoint(5, 5));
  // Through the frame into its document.
  EXPECT_EQ(root->DeepestChildAtPoint(40, 350)->DOMNode()->Identity(), Id(2, innerButton));
  EXPECT_EQ(Of(2, 0)->Parent()->DOMNode()->Identity(), Id(1, frame));
  EXPECT_FALSE(root->DeepestChildAtPoint(5000, 5000));
}

// A stated list accessible (the browser's own between a drop-down and its items) is the
// node's only child and holds the node's children; it answers for the same DOM node.
TEST_F(AccessibilityTest, AStatedListStandsBetweenANodeAndItsChildren) {
  browser->Document(1).Node(div).data.EditAccessible().list = AccessibleData::List{accessible_state::kInvisible, Rect{5, 6, 7, 8}};
  browser->Document(1).Changed();
  Ref<Accessible> owner = Of(1, div);
  ASSERT_EQ(owner->ChildCount(), 1);
  Ref<Accessible> list = owner->GetChildAt(0);
  ASSERT_TRUE(list);
  EXPECT_FALSE(owner->GetChildAt(1));
  EXPECT_EQ(list->DOMNode()->Identity(), Id(1, div));
  EXPECT_EQ(list->Bounds(), (Rect{5, 6, 7, 8}));
  EXPECT_EQ(list->State(), accessible_state::kInvisible);
  ASSERT_EQ(list->ChildCount(), 2);
  EXPECT_EQ(list->GetChildAt(0)->DOMNode()->Identity(), Id(1, paragraph));
  EXPECT_EQ(list->GetChildAt(1)->DOMNode()->Identity(), Id(1, span));
  EXPECT_EQ(Of(1, span)->Parent().get(), list.get());
  EXPECT_EQ(list->Parent().get(), owner.get());
  EXPECT_EQ(list->GetChildAt(0).get(), Of(1, paragraph).get());

  // Unstated facts: the owner's bounds and no state. Hit tests pass through the list.
  browser->Document(1).Node(div).data.EditAccessible().list = AccessibleData::List{};
  browser->Document(1).Changed();
  list = Of(1, div)->GetChildAt(0);
  EXPECT_EQ(list->Bounds(), Of(1, div)->Bounds());
  EXPECT_EQ(list->State(), 0u);
  EXPECT_EQ(Of(1, 0)->DeepestChildAtPoint(115, 55)->DOMNode()->Identity(), Id(1, span));
}

}  // namespace
}  // namespace tessivane::platform::model
