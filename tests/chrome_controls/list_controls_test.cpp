// Chrome drop-down lists, trees and list boxes with their entry records.
#include <gtest/gtest.h>

#include <string>

#include "chrome_controls/chrome_scene.h"

namespace tessivane::testing {
namespace {

// Boxes are x, y, width, height and are written as left, top, right, bottom. The label box [12,
// 102, 120, 20] becomes the edit box 12,102,132,122, the drop marker becomes the button, and the
// open popup becomes the list. The separator counts as one of four entries, which puts "100%" at
// index 2.
const char kMenuList[] = R"({"tag": "menulist", "id": "zoom", "box": [10, 100, 150, 24], "anonymous": [
    {"tag": "xul:hbox", "class": "menulist-label-box", "box": [12, 102, 120, 20]},
    {"tag": "xul:dropmarker", "class": "menulist-dropmarker", "box": [140, 102, 18, 20]}],
  "children": [{"tag": "menupopup", "popupState": "open", "box": [10, 124, 150, 60], "children": [
    {"tag": "menuitem", "box": [10, 104, 150, 20], "attrs": {"label": "50%"}},
    {"tag": "menuseparator", "box": [10, 124, 150, 4]},
    {"tag": "menuitem", "box": [10, 128, 150, 20], "attrs": {"label": "100%", "selected": "true"}},
    {"tag": "menuitem", "box": [10, 148, 150, 20], "attrs": {"label": "200%", "disabled": "true"}}]}]})";

TEST(ChromeMenuList, ComboBoxPropertiesAndEntryRecords) {
  std::string xml = CaptureChrome(kMenuList);
  std::string list = PropertiesOf(xml, "zoom");
  // Top Visible Item Index is 1 because the first entry starts at y 104, above the list's top at
  // 124, and the separator is the first to start at 124. Without readonly, Editable is TRUE. Text
  // is the selected entry's label.
  EXPECT_NE(list.find(RectProp("EditBox Rectangle", 12, 102, 132, 122) + RectProp("Button Rectangle", 140, 102, 158, 122) +
                      RectProp("ListBox Rectangle", 10, 124, 160, 184) +
                      RectProp("ListBox Client Rectangle", 10, 124, 160, 184) + Prop("Button Visible", "BOOL", "TRUE") +
                      Prop("ListBox Visible", "BOOL", "TRUE") + Prop("Editable", "BOOL", "TRUE") +
                      Prop("Number of Items", "INT", "4") + Prop("Selected Index", "INT", "2") +
                      Prop("Top Visible Item Index", "INT", "1") + Prop("ComboBox Focused", "BOOL", "FALSE") +
                      Prop("EditBox Focused", "BOOL", "FALSE") + Prop("ListBox Focused", "BOOL", "FALSE") +
                      Prop("Multiple Lines", "BOOL", "FALSE") + Prop("Read Only", "BOOL", "FALSE") +
                      Prop("Password", "BOOL", "FALSE") + Prop("Selection Begin Position", "INT", "0") +
                      Prop("Selection End Position", "INT", "0") + Prop("Text", "STRING", "100%")),
            std::string::npos)
      << list;
  // A plain drop-down list gets no Name Override, unlike the URL bar.
  EXPECT_EQ(list.find("Name Override"), std::string::npos);
  // Every popup child gets a record, the separator included.
  EXPECT_EQ(CountOf(xml, "<TYPE>ListBoxItem</TYPE>"), 4u);
  // A separator is an entry without text; a disabled entry says so.
  EXPECT_NE(xml.find("<ID>4100:XUL:menulist:#:1</ID><TYPE>ListBoxItem</TYPE><PROPERTIES>" +
                     Prop("Subtype", "STRING", "ListBoxItem") + Prop("Text", "STRING", "") + Prop("Index", "INT", "1")),
            std::string::npos)
      << xml;
  // The last entry's [10, 148, 150, 20] is written as 10,148,160,168, with Enabled FALSE from
  // "disabled".
  EXPECT_NE(xml.find(Prop("Text", "STRING", "200%") + Prop("Index", "INT", "3") +
                     RectProp("Screen Relative Rectangle", 10, 148, 160, 168) + Prop("Selected", "BOOL", "FALSE") +
                     Prop("Enabled", "BOOL", "FALSE") + Prop("Visible", "BOOL", "TRUE") + "</PROPERTIES>"),
            std::string::npos)
      << xml;
}

TEST(ChromeMenuList, EditableListReportsItsInputField) {
  // The input field is an anonymous grandchild. Focusing it by its key "font-input" still marks
  // the drop-down list itself as focused.
  std::string xml = CaptureChrome(R"({"tag": "menulist", "id": "font", "box": [10, 100, 150, 24],
      "attrs": {"editable": "true", "readonly": "true", "multiline": "true"}, "anonymous": [
        {"tag": "xul:hbox", "class": "menulist-editable-box textbox-input-box", "box": [12, 102, 110, 20], "children": [
          {"tag": "html:input", "class": "menulist-editable-input", "key": "font-input", "box": [12, 102, 110, 20],
           "value": "Serif typed", "selection": [2, 5]}]}],
      "children": [{"tag": "menupopup", "children": [
        {"tag": "menuitem", "attrs": {"label": "Serif", "selected": "true"}}]}]})",
                                  "font-input");
  std::string list = PropertiesOf(xml, "font");
  EXPECT_NE(list.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos) << list;
  // The edit box is the anonymous hbox, 12,102,122,122. With no drop marker, and a popup that has
  // neither a box nor an open state, the button and list get zero rectangles and are not visible.
  // Read-only makes Editable FALSE. The text and the 2..5 selection come from the input field, not
  // from the selected entry "Serif".
  EXPECT_NE(list.find(RectProp("EditBox Rectangle", 12, 102, 122, 122) + RectProp("Button Rectangle", 0, 0, 0, 0) +
                      RectProp("ListBox Rectangle", 0, 0, 0, 0) + RectProp("ListBox Client Rectangle", 0, 0, 0, 0) +
                      Prop("Button Visible", "BOOL", "FALSE") + Prop("ListBox Visible", "BOOL", "FALSE") +
                      Prop("Editable", "BOOL", "FALSE") + Prop("Number of Items", "INT", "1") +
                      Prop("Selected Index", "INT", "0") + Prop("Top Visible Item Index", "INT", "0") +
                      Prop("ComboBox Focused", "BOOL", "TRUE") + Prop("EditBox Focused", "BOOL", "TRUE") +
                      Prop("ListBox Focused", "BOOL", "FALSE") + Prop("Multiple Lines", "BOOL", "TRUE") +
                      Prop("Read Only", "BOOL", "TRUE") + Prop("Password", "BOOL", "FALSE") +
                      Prop("Selection Begin Position", "INT", "2") + Prop("Selection End Position", "INT", "5") +
                      Prop("Text", "STRING", "Serif typed")),
            std::string::npos)
      << list;
  // A hidden entry is recorded without "Visible".
  EXPECT_NE(xml.find(RectProp("Screen Relative Rectangle", 0, 0, 0, 0) + Prop("Selected", "BOOL", "TRUE") +
                     "</PROPERTIES>"),
            std::string::npos)
      << xml;
}

// Rows 1 and 2 are nested open containers and row 3 is an empty container. firstVisibleRow 1 with
// pageLength 2 shows rows 1 to 3. The JSON text "a\\b" decodes to the cell text a\b.
const char kTree[] = R"({"tag": "tree", "id": "places", "box": [10, 200, 300, 100], "attrs": {"seltype": "multiple"},
  "children": [{"tag": "treecols", "box": [10, 200, 300, 24], "children": [
    {"tag": "label", "box": [10, 200, 100, 24], "attrs": {"value": "Name"}}]}],
  "anonymous": [{"tag": "xul:treerows", "box": [10, 224, 300, 76], "anonymous": [
    {"tag": "xul:scrollbar", "box": [293, 224, 17, 76]}]}],
  "tree": {"columns": [{"id": "name", "primary": true, "x": 0, "width": 283}],
    "rows": [{"cells": ["Top/Level"], "container": true, "open": true},
             {"cells": ["a\\b"], "level": 1, "container": true, "open": true},
             {"cells": ["leaf"], "level": 2, "selected": true},
             {"cells": ["Other"], "container": true, "empty": true},
             {"cells": ["below"]}],
    "firstVisibleRow": 1, "pageLength": 2, "bodyTop": 24, "rowHeight": 18, "indentation": 16, "twistyWidth": 16}})";

// Builds the expected record for one shown row. Each row spans 10 to 293 across, the tree's x plus
// the 283-pixel column, and 18 down. The row, text and line rectangles all share that span. A
// twisty whose left equals its right means no expansion box.
std::string TreeItem(int row, const std::string& text, const std::string& path, bool selected, bool expanded,
                     bool hasChildren, int top, int twistyLeft, int twistyRight) {
  // Turns a bool into the TRUE/FALSE text the records use.
  auto flag = [](bool value) { return std::string(value ? "TRUE" : "FALSE"); };
  return "<OBJECT><ID>4100:XUL:tree:#:" + std::to_string(row) + "</ID><TYPE>TreeItem</TYPE><PROPERTIES>" +
         Prop("Subtype", "STRING", "TreeItem") + Prop("Visible", "BOOL", "TRUE") +
         RectProp("Screen Relative Rectangle", 10, top, 293, top + 18) + Prop("Text", "STRING", text) +
         Prop("Item Path", "STRING", path) + Prop("Selected", "BOOL", flag(selected)) +
         Prop("Expanded", "BOOL", flag(expanded)) + Prop("Has Children", "BOOL", flag(hasChildren), true) +
         HiddenRectProp("Text Rectangle", 10, top, 293, top + 18) + HiddenRectProp("Line Rectangle", 10, top, 293, top + 18) +
         Prop("Has Expansion Box", "BOOL", flag(twistyRight > twistyLeft), true) +
         HiddenRectProp("Expansion Rectangle", twistyLeft, top, twistyRight, top + 18) + "</PROPERTIES></OBJECT>";
}

TEST(ChromeTree, ShownRowsWithEscapedItemPaths) {
  std::string xml = CaptureChrome(kTree);
  // seltype "multiple" sets both Row Select and Multiple Selections. Three items are counted, the
  // shown page, not all five rows. Row tops are 200 plus bodyTop 24, giving 224 for row 1, then
  // 242 and 260 at 18 per row. Twisties start at 10 plus level times 16 (26, 42, 10) and are 16
  // wide; the leaf's is empty. In paths, "/" inside a name becomes "\/", a backslash doubles, and
  // levels join with "/".
  EXPECT_NE(xml.find(Prop("Number of Accessible Items", "INT", "3") + Prop("Select Causes Expand", "BOOL", "FALSE") +
                     Prop("Row Select", "BOOL", "TRUE") + Prop("Multiple Selections", "BOOL", "TRUE")),
            std::string::npos)
      << xml;
  // Rows 1 to 3 show; the path of a row scrolled below its shown parent still starts at
  // the top level, which is scrolled out. The rows come first among the tree's children,
  // before its child elements (the column header's label). An empty container has children
  // as far as the record tells: it is a container.
  EXPECT_NE(xml.find("<PROP><NAME>Multiple Selections</NAME><HIDDEN>FALSE</HIDDEN><TYPE>BOOL</TYPE><VALUE>TRUE</VALUE>"
                     "</PROP></PROPERTIES><CHILDREN>" +
                     TreeItem(1, "a\\b", "Top\\/Level/a\\\\b", false, true, true, 224, 26, 42) +
                     TreeItem(2, "leaf", "Top\\/Level/a\\\\b/leaf", true, false, false, 242, 42, 42) +
                     TreeItem(3, "Other", "Other", false, false, true, 260, 10, 26) + "<OBJECT><ID>4100:XUL:label:#</ID>"),
            std::string::npos)
      << xml;
  // The hidden rows 0 and 4 get no records.
  EXPECT_EQ(CountOf(xml, "<TYPE>TreeItem</TYPE>"), 3u);
}

// With no "tree" record there are no rows to count or write.
TEST(ChromeTree, TreeWithoutViewHasNoItemsAndCellSelectionIsNotRowSelect) {
  std::string xml = CaptureChrome(R"({"tag": "tree", "id": "bare", "box": [10, 200, 300, 100],
                                      "attrs": {"seltype": "cell"}})");
  // seltype "cell" turns Row Select off and does not count as multiple selection.
  EXPECT_NE(xml.find(Prop("Number of Accessible Items", "INT", "0") + Prop("Select Causes Expand", "BOOL", "FALSE") +
                     Prop("Row Select", "BOOL", "FALSE") + Prop("Multiple Selections", "BOOL", "FALSE")),
            std::string::npos)
      << xml;
  EXPECT_EQ(CountOf(xml, "<TYPE>TreeItem</TYPE>"), 0u);
}

// `attrs` fills the attribute braces as raw JSON and `items` fills the children array. Every list
// box shares the box [10, 320, 200, 60].
std::string ListBox(const std::string& id, const std::string& attrs, const std::string& items = "") {
  return R"({"tag": "listbox", "id": ")" + id + R"(", "box": [10, 320, 200, 60], "attrs": {)" + attrs +
         R"(}, "children": [)" + items + "]}";
}

TEST(ChromeListBox, EntriesAndSelectionMode) {
  std::string xml = CaptureChrome(
      ListBox("lb", R"("seltype": "single")", R"(
        {"tag": "listitem", "box": [10, 320, 200, 20], "attrs": {"label": "One", "selected": "true"}},
        {"tag": "description", "box": [10, 340, 200, 20]},
        {"tag": "listitem", "box": [10, 340, 200, 20], "attrs": {"label": "Two", "disabled": "true"}},
        {"tag": "listitem", "attrs": {"label": "Three", "disabled": "false"}})") +
      "," + ListBox("multi", R"("seltype": "multiple")") + "," + ListBox("upper", R"("seltype": "MULTIPLE")") + "," +
      ListBox("plain", ""));
  // The description child is not an entry. Four children give three items, and entries are indexed
  // 0 to 2, skipping it.
  EXPECT_NE(PropertiesOf(xml, "lb").find(Prop("Number of Items", "INT", "3") +
                                         Prop("Multiple Selections", "BOOL", "FALSE")),
            std::string::npos)
      << xml;
  EXPECT_NE(PropertiesOf(xml, "multi").find(Prop("Multiple Selections", "BOOL", "TRUE")), std::string::npos);
  // The seltype match is case-sensitive, so "MULTIPLE" does not give multiple selections.
  EXPECT_NE(PropertiesOf(xml, "upper").find(Prop("Multiple Selections", "BOOL", "FALSE")), std::string::npos);
  // Without a seltype or children, the list box has no items and single selection.
  EXPECT_NE(PropertiesOf(xml, "plain").find(Prop("Number of Items", "INT", "0") +
                                            Prop("Multiple Selections", "BOOL", "FALSE")),
            std::string::npos);
  // The shared start of each entry record, right after the ID suffix that carries the entry's
  // index.
  std::string head = "<TYPE>ListBoxItem</TYPE><PROPERTIES>" + Prop("Subtype", "STRING", "ListBoxItem");
  // [10, 320, 200, 20] is written as 10,320,210,340. An enabled entry has no Enabled record
  // between Selected and Visible.
  EXPECT_NE(xml.find(":0</ID>" + head + Prop("Text", "STRING", "One") + Prop("Index", "INT", "0") +
                     RectProp("Screen Relative Rectangle", 10, 320, 210, 340) + Prop("Selected", "BOOL", "TRUE") +
                     Prop("Visible", "BOOL", "TRUE") + "</PROPERTIES>"),
            std::string::npos)
      << xml;
  // The disabled entry adds Enabled FALSE between Selected and Visible.
  EXPECT_NE(xml.find(":1</ID>" + head + Prop("Text", "STRING", "Two") + Prop("Index", "INT", "1") +
                     RectProp("Screen Relative Rectangle", 10, 340, 210, 360) + Prop("Selected", "BOOL", "FALSE") +
                     Prop("Enabled", "BOOL", "FALSE") + Prop("Visible", "BOOL", "TRUE") + "</PROPERTIES>"),
            std::string::npos)
      << xml;
  // "disabled" other than "true" leaves the entry enabled; an entry without a box is not visible.
  EXPECT_NE(xml.find(":2</ID>" + head + Prop("Text", "STRING", "Three") + Prop("Index", "INT", "2") +
                     RectProp("Screen Relative Rectangle", 0, 0, 0, 0) + Prop("Selected", "BOOL", "FALSE") +
                     "</PROPERTIES>"),
            std::string::npos)
      << xml;
}

}  // namespace
}  // namespace tessivane::testing
