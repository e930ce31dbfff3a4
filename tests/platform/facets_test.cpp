// Control interfaces of HTML and XUL elements: reflected attributes, live form state,
// select lists, tree views.

#include <gtest/gtest.h>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/model/model_url.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;
using testing::OneWindowBrowser;

// One page holding every kind of control that the tests below look at.
class HtmlControlsTest : public ::testing::Test {
 protected:
  HtmlControlsTest() {
    // The address carries a query and a fragment. Relative addresses below resolve against its
    // directory, and the query and fragment are dropped.
    DocumentBuilder page(DocumentKind::kHTML, u"http://example.test/dir/page.html?q#top");
    html = page.Element(0, u"html");
    body = page.Element(html, u"body");
    form = page.Element(body, u"form", {{u"id", u"f"}, {u"autocomplete", u"off"}});
    // Seven inputs in this order, with types given in mixed case. One type is empty and one is
    // "date", which the tests expect to come back as "text".
    for (const char16_t* type : {u"", u"TEXT", u"number", u"date", u"Checkbox", u"password", u"image"}) {
      inputs.push_back(page.Element(form, u"input", {{u"type", type}}));
    }
    // This replaces all of input 0's attributes, including its type. maxlength " 12x" is expected
    // to read as 12, and an empty readonly still counts as set.
    page[inputs[0]].attributes = {{u"value", u"hello"}, {u"maxlength", u" 12x"}, {u"readonly", u""},
                                  {u"src", u"../img/a.png"}};
    // Live form state overrides the value attribute. The selection end of 99 is beyond the 5
    // characters of "typed".
    page[inputs[0]].EditForm().value = u"typed";
    page[inputs[0]].EditForm().selectionStart = 2;
    page[inputs[0]].EditForm().selectionEnd = 99;
    // The radio button lies outside the form and is tied to it only through form="f". The checked
    // attribute gives its initial state.
    outside = page.Element(body, u"input", {{u"form", u"f"}, {u"type", u"radio"}, {u"checked", u""}});
    textarea = page.Element(body, u"textarea", {{u"name", u"t"}, {u"disabled", u""}});
    page.Text(textarea, u"0123456789");
    // The first option is disabled, the second sits inside an optgroup, and the third is plain.
    select = page.Element(body, u"select", {{u"name", u"s"}});
    NodeIndex a = page.Element(select, u"option", {{u"disabled", u""}});
    page.Text(a, u"  first \n option ");
    NodeIndex group = page.Element(select, u"optgroup", {{u"label", u"Group"}});
    page.Element(group, u"option", {{u"value", u"v2"}, {u"label", u"Second"}});
    page.Element(select, u"option");
    // A list box with a size and two preselected options.
    multi = page.Element(body, u"select", {{u"multiple", u""}, {u"size", u"4"}});
    page.Element(multi, u"option", {{u"selected", u""}});
    page.Element(multi, u"option", {{u"selected", u""}});
    button = page.Element(body, u"button", {{u"type", u"RESET"}, {u"value", u"b"}});
    anchor = page.Element(body, u"a", {{u"href", u"/root/x.html"}});
    image = page.Element(body, u"img", {{u"ismap", u""}, {u"usemap", u"#m"}, {u"src", u"http://cdn.test/i.png"}});
    // The row holds a th, a whitespace text node and a td. CellIndex counts only the cells, so the
    // td is at 1.
    NodeIndex row = page.Element(page.Element(body, u"table"), u"tr");
    page.Element(row, u"th");
    page.Text(row, u" ");
    cell = page.Element(row, u"td");
    label = page.Element(body, u"label", {{u"for", u"x"}});
    // The relative codebase "java/" is resolved against the page's directory.
    object = page.Element(body, u"object", {{u"codebase", u"java/"}, {u"code", u"A.class"}, {u"type", u"application/x-java-applet"}});
    browser = std::make_unique<ModelBrowser>(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  }
  ModelNode& N(NodeIndex index) { return browser->Document(1).Node(index); }

  std::unique_ptr<ModelBrowser> browser;
  NodeIndex html, body, form, outside, textarea, select, multi, button, anchor, image, cell, label, object;
  std::vector<NodeIndex> inputs;
};

TEST_F(HtmlControlsTest, InputTypesAreNormalised) {
  const char16_t* expected[] = {u"text", u"text", u"number", u"text", u"checkbox", u"password", u"image"};
  for (size_t i = 0; i < inputs.size(); ++i) {
    // Types are lower-cased: "" and "date" become "text", "TEXT" becomes "text" and "Checkbox"
    // becomes "checkbox".
    EXPECT_EQ(N(inputs[i]).AsHTMLInputElement()->Type(), expected[i]) << i;
  }
}

TEST_F(HtmlControlsTest, InputReflectsAttributesAndLiveState) {
  auto input = N(inputs[0]).AsHTMLInputElement();
  EXPECT_EQ(input->Value(), u"typed");
  // " 12x" parses as 12 because the leading spaces and the trailing junk are ignored.
  EXPECT_EQ(input->MaxLength(), 12);
  EXPECT_TRUE(input->ReadOnly());
  EXPECT_FALSE(input->Disabled());
  // "../img/a.png" goes up from /dir/ to /img/a.png, and the page's query and fragment are not
  // carried over.
  EXPECT_EQ(input->Src(), u"http://example.test/img/a.png");
  EXPECT_EQ(input->SelectionStart(), 2);
  // The stored end of 99 is clamped to the length of "typed", which is 5.
  EXPECT_EQ(input->SelectionEnd(), 5);  // clamped to the value
  // This input belongs to the form as its ancestor.
  EXPECT_EQ(input->Form()->Id(), u"f");
  auto checkbox = N(inputs[4]).AsHTMLInputElement();
  // A checkbox with no value attribute reports "on". MaxLength is -1 when the attribute is absent.
  EXPECT_EQ(checkbox->Value(), u"on");
  EXPECT_FALSE(checkbox->Checked());
  EXPECT_FALSE(checkbox->SelectionStart());  // no text selection on check boxes
  EXPECT_EQ(checkbox->MaxLength(), -1);
  auto radio = N(outside).AsHTMLInputElement();
  EXPECT_TRUE(radio->Checked());
  EXPECT_EQ(radio->Form()->Id(), u"f");  // owned through its "form" attribute
  // Live state overrides the checked attribute, which is still present.
  N(outside).data.EditForm().checked = false;
  EXPECT_FALSE(radio->Checked());
}

TEST_F(HtmlControlsTest, TextAreaSelectionFollowsTheDomSetters) {
  auto area = N(textarea).AsHTMLTextAreaElement();
  EXPECT_EQ(area->Value(), u"0123456789");
  EXPECT_EQ(area->Name(), u"t");
  EXPECT_TRUE(area->Disabled());
  // One setter call: whether it sets the start or the end, the value passed, and the selection
  // expected afterwards.
  struct Step {
    bool start;
    int32_t value;
    int32_t expectedStart, expectedEnd;
  } steps[] = {
      {true, 3, 3, 3},     // a start beyond the end moves the end
      {false, 7, 3, 7},
      {false, 1, 1, 1},    // an end before the start moves the start
      {false, -1, 1, 10},  // -1 is taken unsigned: the end of the text
      {true, -1, 10, 10},
      {true, 20, 10, 10},
  };
  for (const Step& step : steps) {
    // The setters report success even when they clamp or move the other end.
    EXPECT_TRUE(step.start ? area->SetSelectionStart(step.value) : area->SetSelectionEnd(step.value));
    EXPECT_EQ(area->SelectionStart(), step.expectedStart) << step.value;
    EXPECT_EQ(area->SelectionEnd(), step.expectedEnd) << step.value;
  }
}

TEST_F(HtmlControlsTest, SelectListsFollowTheSelectednessRules) {
  auto list = N(select).AsHTMLSelectElement();
  EXPECT_FALSE(list->Multiple());
  // With no size attribute, Size is 0.
  EXPECT_EQ(list->Size(), 0);
  EXPECT_EQ(list->Name(), u"s");
  auto options = list->Options();
  // Options includes the option inside the optgroup, which gives three.
  ASSERT_EQ(options->Length(), 3u);
  // Nothing selected in a drop-down: the first enabled option is.
  EXPECT_EQ(list->SelectedIndex(), 1);
  auto first = options->Item(0)->AsHTMLOptionElement();
  // Text trims and collapses whitespace. With no label or value attribute, Label and Value fall
  // back to that text.
  EXPECT_EQ(first->Text(), u"first option");
  EXPECT_EQ(first->Label(), u"first option");
  EXPECT_EQ(first->Value(), u"first option");
  EXPECT_TRUE(first->Disabled());
  EXPECT_FALSE(first->Selected());
  auto second = options->Item(1)->AsHTMLOptionElement();
  EXPECT_TRUE(second->Selected());
  EXPECT_EQ(second->Label(), u"Second");
  EXPECT_EQ(second->Value(), u"v2");
  // Index counts options across the optgroup, so the optgroup itself is not counted.
  EXPECT_EQ(second->Index(), 1);
  auto group = N(select).ChildNodes()->Item(1)->AsHTMLOptGroupElement();
  EXPECT_EQ(group->Label(), u"Group");
  // A scene's live selection wins.
  browser->Document(1).Node(N(select).data.children[2]).data.EditForm().selected = true;
  browser->Document(1).Changed();
  EXPECT_EQ(list->SelectedIndex(), 2);
  // In a single-selection list only one option is selected, so the earlier choice is dropped.
  EXPECT_FALSE(second->Selected());
  // A list box keeps every selected option and needs none.
  auto many = N(multi).AsHTMLSelectElement();
  EXPECT_TRUE(many->Multiple());
  EXPECT_EQ(many->Size(), 4);
  EXPECT_TRUE(many->Options()->Item(0)->AsHTMLOptionElement()->Selected());
  EXPECT_TRUE(many->Options()->Item(1)->AsHTMLOptionElement()->Selected());
}

TEST_F(HtmlControlsTest, OtherElementInterfaces) {
  auto htmlButton = N(button).AsHTMLButtonElement();
  // "RESET" is lower-cased.
  EXPECT_EQ(htmlButton->Type(), u"reset");
  EXPECT_EQ(htmlButton->Value(), u"b");
  // "/root/x.html" resolves from the host's root, not from /dir/.
  EXPECT_EQ(N(anchor).AsHTMLAnchorElement()->Href(), u"http://example.test/root/x.html");
  auto img = N(image).AsHTMLImageElement();
  EXPECT_TRUE(img->IsMap());
  EXPECT_EQ(img->UseMap(), u"#m");
  EXPECT_EQ(img->Src(), u"http://cdn.test/i.png");
  // The th is cell 0. The whitespace text between the cells is not counted.
  EXPECT_EQ(N(cell).AsHTMLTableCellElement()->CellIndex(), 1);
  EXPECT_EQ(N(label).AsHTMLLabelElement()->HtmlFor(), u"x");
  auto plugin = N(object).AsHTMLObjectElement();
  // "java/" resolves against /dir/ to give /dir/java/.
  EXPECT_EQ(plugin->CodeBase(), u"http://example.test/dir/java/");
  EXPECT_EQ(plugin->Code(), u"A.class");
  EXPECT_EQ(plugin->Type(), u"application/x-java-applet");
  // The object has no content document, and casting to an interface the element does not implement
  // answers null.
  EXPECT_FALSE(plugin->ContentDocument());
  EXPECT_FALSE(N(anchor).AsHTMLImageElement());
  EXPECT_FALSE(N(body).AsHTMLTableCellElement());
}

TEST(Urls, ResolveAgainstTheDocumentAddress) {
  // A base with a query and a fragment shows which parts each kind of reference keeps or drops.
  const std::u16string base = u"http://example.test/a/b/c.html?x=1#frag";
  struct Case {
    const char16_t* reference;
    const char16_t* expected;
  } cases[] = {
      {u"d.html", u"http://example.test/a/b/d.html"},
      {u"../d.html", u"http://example.test/a/d.html"},
      {u"../../../d.html", u"http://example.test/d.html"},
      {u"./", u"http://example.test/a/b/"},
      {u"/x/./y/../z", u"http://example.test/x/z"},
      {u"//other.test/p", u"http://other.test/p"},
      {u"?y=2", u"http://example.test/a/b/c.html?y=2"},
      {u"#top", u"http://example.test/a/b/c.html?x=1#top"},
      {u"", u"http://example.test/a/b/c.html?x=1"},
      {u"  mailto:someone@example.test ", u"mailto:someone@example.test"},
      {u"javascript:void(0)", u"javascript:void(0)"},
  };
  // For example, "../../../d.html" stops at the root, "?y=2" replaces the query and drops the
  // fragment, "#top" keeps the query, and "" keeps everything except the fragment. Surrounding
  // spaces are trimmed, and references with their own scheme come back unchanged.
  for (const Case& c : cases) EXPECT_EQ(ResolveURL(base, c.reference), c.expected);
  // An about:blank base leaves the relative reference as it is.
  EXPECT_EQ(ResolveURL(u"about:blank", u"x.html"), u"x.html");
  // A base with no path gets a root slash before the reference.
  EXPECT_EQ(ResolveURL(u"http://example.test", u"x.html"), u"http://example.test/x.html");
}

// A recorded link address is the browser's for the reference it was recorded with: it answers
// until the reference changes, and the model then resolves the new one.
TEST(Urls, ARecordedLinkAddressHoldsUntilTheReferenceChanges) {
  DocumentBuilder page(DocumentKind::kHTML, u"http://example.test/dir/page.html");
  NodeIndex root = page.Element(0, u"html");
  NodeIndex link = page.Element(root, u"a", {{u"href", u"x.html"}});
  NodeIndex svgLink = page.Element(root, u"a", {{u"xlink:href", u"x.html"}});
  // This anchor is in the SVG namespace and carries its reference in xlink:href rather than href.
  page[svgLink].ns = Namespace::kSVG;
  // Each link is given a recorded address that differs from what the model would resolve from
  // "x.html" against the page.
  page[link].EditAddress() = u"http://base.test/x.html";
  page[svgLink].EditAddress() = u"http://base.test/x.html";
  ModelBrowser browser(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  ModelNode& html = browser.Document(1).Node(link);
  ModelNode& svg = browser.Document(1).Node(svgLink);

  // Changing attributes other than the reference leaves the recorded address in use.
  html.SetAttribute(u"title", u"other attributes keep it");
  svg.SetAttribute(u"href-lang", u"en");
  EXPECT_EQ(html.AsHTMLAnchorElement()->Href(), u"http://base.test/x.html");
  EXPECT_EQ(svg.ForeignLinkAddress(), u"http://base.test/x.html");
  // "HREF" matches href because HTML attribute names match in lower case. The changed reference
  // discards the recorded address, and "y.html" then resolves against the page's directory.
  html.SetAttribute(u"HREF", u"y.html");
  svg.SetAttribute(u"xlink:href", u"y.html");
  EXPECT_EQ(html.AsHTMLAnchorElement()->Href(), u"http://example.test/dir/y.html");
  EXPECT_EQ(svg.ForeignLinkAddress(), u"http://example.test/dir/y.html");
}

// Chrome controls read through their bindings' attributes.
TEST(XulControls, ButtonsTextBoxesListsAndPopups) {
  DocumentBuilder chrome(DocumentKind::kXUL, u"chrome://browser/content/browser.xul");
  NodeIndex window = chrome.Element(0, u"window");
  // disabled is "TRUE" in capitals, which is not exactly "true", so the button is expected to be
  // enabled.
  NodeIndex button = chrome.Element(window, u"button", {{u"label", u"OK"}, {u"disabled", u"TRUE"}, {u"open", u"true"}});
  NodeIndex checkbox = chrome.Element(window, u"checkbox", {{u"checked", u"true"}});
  // checkState "2" is the mixed state, and autocheck is turned off explicitly.
  NodeIndex mixed = chrome.Element(window, u"checkbox", {{u"checkState", u"2"}, {u"autocheck", u"false"}});
  NodeIndex textbox = chrome.Element(window, u"textbox", {{u"value", u"initial"}});
  // An anonymous HTML input inside the textbox, which the textbox reports as its InputField.
  NodeIndex field = chrome.Anonymous(textbox, u"html:input", {}, Namespace::kHTML);
  NodeIndex list = chrome.Element(window, u"menulist", {{u"editable", u"true"}});
  NodeIndex popup = chrome.Element(list, u"menupopup");
  chrome.Element(popup, u"menuitem", {{u"label", u"One"}, {u"value", u"1"}});
  chrome.Element(popup, u"menuseparator");
  chrome.Element(popup, u"menuitem", {{u"label", u"Two"}, {u"value", u"2"}, {u"selected", u"true"}});
  chrome.Anonymous(list, u"html:input", {}, Namespace::kHTML);
  // Sets the popup's live state, which State() reports below.
  chrome[popup].EditPopupState() = u"open";
  ModelBrowser browser(OneWindowBrowser(chrome.data, {}));
  ModelDocument& document = browser.Document(0);
  auto N = [&](NodeIndex n) -> ModelNode& { return document.Node(n); };

  auto labeled = N(button).AsXULLabeledControlElement();
  EXPECT_EQ(labeled->Label(), u"OK");
  EXPECT_FALSE(labeled->Disabled());  // only exactly "true" disables
  auto xulButton = N(button).AsXULButtonElement();
  EXPECT_TRUE(xulButton->Open());
  // A button with no checkState reports 0. AutoCheck is false on the button but true on a checkbox
  // without the attribute.
  EXPECT_EQ(xulButton->CheckState(), 0);
  EXPECT_FALSE(xulButton->AutoCheck());
  EXPECT_FALSE(N(button).AsXULCheckboxElement());
  auto box = N(checkbox).AsXULCheckboxElement();
  EXPECT_TRUE(box->Checked());
  // checked="true" gives checkState 1.
  EXPECT_EQ(box->CheckState(), 1);
  EXPECT_TRUE(box->AutoCheck());
  EXPECT_EQ(N(mixed).AsXULCheckboxElement()->CheckState(), 2);
  EXPECT_FALSE(N(mixed).AsXULCheckboxElement()->AutoCheck());

  auto text = N(textbox).AsXULTextBoxElement();
  EXPECT_EQ(text->Value(), u"initial");
  // Edited form state overrides the value attribute for Value and the selection.
  N(textbox).data.EditForm().value = u"edited";
  N(textbox).data.EditForm().selectionStart = 1;
  N(textbox).data.EditForm().selectionEnd = 3;
  EXPECT_EQ(text->Value(), u"edited");
  EXPECT_EQ(text->SelectionStart(), 1);
  EXPECT_EQ(text->SelectionEnd(), 3);
  EXPECT_EQ(text->InputField()->Identity(), N(field).Identity());
  EXPECT_TRUE(text->InputField()->AsHTMLInputElement());

  auto menuList = N(list).AsXULMenuListElement();
  // The separator is not counted. "Two", the third child of the popup, is therefore index 1, and
  // its label and value give the list's Label and Value.
  EXPECT_EQ(menuList->SelectedIndex(), 1);
  EXPECT_EQ(menuList->Label(), u"Two");
  EXPECT_EQ(menuList->Value(), u"2");
  EXPECT_TRUE(menuList->Editable());
  EXPECT_TRUE(menuList->InputField());
  EXPECT_EQ(N(popup).AsXULPopupElement()->State(), u"open");
  // A plain window is not a popup, so the cast answers null.
  EXPECT_EQ(N(window).AsXULPopupElement(), nullptr);
}

// A tree of five rows (a container with two children, then two top-level rows) showing
// rows 1 to 3 in a body that starts 20 pixels below the tree's top.
TEST(XulTree, ViewAndCellGeometry) {
  DocumentBuilder chrome(DocumentKind::kXUL, u"chrome://browser/content/places.xul");
  chrome.Viewport(50, 60, 400, 300, 300);
  NodeIndex tree = chrome.Element(chrome.Element(0, u"window"), u"tree", {{u"seltype", u"single"}});
  // Box takes edges: Width 200 below is 210 minus 10. ScreenX 60 and ScreenY 70 are the box's 10
  // and 10 plus the viewport's first two arguments, 50 and 60.
  chrome.Box(tree, 10, 10, 210, 110);
  TreeData view;
  // Each column has an id, whether it is primary, a left position and a width. The name column
  // spans 0 to 120.
  view.columns = {{u"name", true, 0, 120}, {u"url", false, 120, 80}};
  // Each row has its cell texts, a level, and flags for container, open, empty and selected, in
  // that order. The expectations below confirm this: row 0 is an open container, row 4 is an empty
  // container and row 1 is selected.
  view.rows = {{{u"Folder", u""}, 0, true, true, false, false},
               {{u"Child A", u"a"}, 1, false, false, false, true},
               {{u"Child B", u"b"}, 1, false, false, false, false},
               {{u"Top", u"t"}, 0, false, false, false, false},
               {{u"Empty", u""}, 0, true, false, true, false}};
  view.firstVisibleRow = 1;
  view.pageLength = 2;
  view.bodyTop = 20;
  view.rowHeight = 18;
  view.indentation = 16;
  view.twistyWidth = 12;
  chrome[tree].EditTree() = view;
  ModelBrowser browser(OneWindowBrowser(chrome.data, {}));
  ModelNode& node = browser.Document(0).Node(tree);

  auto box = node.AsXULElement()->GetBoxObject();
  EXPECT_EQ(box->ScreenX(), 60);
  EXPECT_EQ(box->ScreenY(), 70);
  EXPECT_EQ(box->Width(), 200);
  auto treeBox = box->AsTreeBoxObject();
  ASSERT_TRUE(treeBox);
  EXPECT_EQ(treeBox->GetFirstVisibleRow(), 1);
  // The last visible row is the first plus the page length: 1 + 2 = 3.
  EXPECT_EQ(treeBox->GetLastVisibleRow(), 3);
  auto view_ = treeBox->GetView();
  auto columns = treeBox->GetColumns();
  ASSERT_EQ(columns->Count(), 2);
  auto primary = columns->GetPrimaryColumn();
  EXPECT_EQ(primary->Id(), u"name");
  EXPECT_EQ(view_->RowCount(), 5);
  EXPECT_EQ(view_->GetCellText(1, *primary), u"Child A");
  EXPECT_EQ(view_->GetCellText(1, *columns->GetColumnAt(1)), u"a");
  EXPECT_EQ(view_->GetLevel(2), 1);
  // A row's parent is the nearest earlier row at a lower level. Row 2's parent is row 0, and the
  // top-level row 3 has none, which gives -1.
  EXPECT_EQ(view_->GetParentIndex(2), 0);
  EXPECT_EQ(view_->GetParentIndex(3), -1);
  EXPECT_TRUE(view_->IsContainer(0) && view_->IsContainerOpen(0));
  EXPECT_TRUE(view_->IsContainerEmpty(4));
  EXPECT_TRUE(view_->GetSelection()->IsSelected(1));
  EXPECT_EQ(view_->GetSelection()->Count(), 1);
  // Row 1 is the first shown: 20 pixels down; indented one level; no twisty (no children).
  EXPECT_EQ(treeBox->GetCoordsForCellItem(1, *primary, u"cell"), (Rect{0, 20, 120, 38}));
  // The twisty starts at indentation × level = 16. It has zero width because row 1 has no
  // children.
  EXPECT_EQ(treeBox->GetCoordsForCellItem(1, *primary, u"twisty"), (Rect{16, 20, 16, 38}));
  // The text starts after the twisty's width, 16 + 12 = 28, even when no twisty is drawn.
  EXPECT_EQ(treeBox->GetCoordsForCellItem(1, *primary, u"text"), (Rect{28, 20, 120, 38}));
  // Row 3 is two rows below the first shown row: 20 + 2 × 18 = 56 to 74.
  EXPECT_EQ(treeBox->GetCoordsForCellItem(3, *primary, u"cell"), (Rect{0, 56, 120, 74}));
  // Row 0 is above firstVisibleRow, so no rectangle is returned.
  EXPECT_FALSE(treeBox->GetCoordsForCellItem(0, *primary, u"cell"));  // scrolled out
  EXPECT_EQ(node.GetAttribute(u"seltype"), u"single");
}

}  // namespace
}  // namespace tessivane::platform::model
