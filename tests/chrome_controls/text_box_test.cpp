// Chrome text boxes and the URL bar with its auto-complete list.
#include <gtest/gtest.h>

#include <string>

#include "chrome_controls/chrome_scene.h"

namespace tessivane::testing {
namespace {

// `extra` is spliced after the attribute braces, so it must begin with a comma. All text boxes
// share the box [10, 10, 200, 24].
std::string TextBox(const std::string& id, const std::string& attrs, const std::string& extra = "") {
  return R"({"tag": "textbox", "id": ")" + id + R"(", "box": [10, 10, 200, 24], "attrs": {)" + attrs + "}" + extra +
         "}";
}

TEST(ChromeTextBox, WritesTextSelectionAndTheExactFlags) {
  std::string xml = CaptureChrome(
      TextBox("pw", R"("type": "password", "multiline": "true", "readonly": "true")",
              R"(, "value": "secret", "selection": [1, 3],
                 "anonymous": [{"tag": "html:input", "key": "pw-input", "box": [12, 12, 196, 20]}])") +
          "," + TextBox("loose", R"("type": "Password", "multiline": "TRUE", "readonly": "")", R"(, "value": "x")") +
          "," + TextBox("off", R"("disabled": "true")"),
      "pw-input");
  // The focus sits in the inner input field; the password's text is still written.
  std::string pw = PropertiesOf(xml, "pw");
  EXPECT_NE(pw.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos) << pw;
  // The selection [1, 3] is written as given. The three flags are TRUE because each is spelled
  // exactly "password" or "true".
  EXPECT_NE(pw.find(Prop("Text", "STRING", "secret") + Prop("Selection Begin Position", "INT", "1") +
                    Prop("Selection End Position", "INT", "3") + Prop("Multiple Lines", "BOOL", "TRUE") +
                    Prop("Read Only", "BOOL", "TRUE") + Prop("Password", "BOOL", "TRUE")),
            std::string::npos)
      << pw;
  // Values that only differ in case, or are empty, count as false.
  std::string loose = PropertiesOf(xml, "loose");
  // The focus is in pw's inner field, so the loose box is not focused.
  EXPECT_EQ(loose.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos);
  // With no selection given, both positions are 0.
  EXPECT_NE(loose.find(Prop("Text", "STRING", "x") + Prop("Selection Begin Position", "INT", "0") +
                       Prop("Selection End Position", "INT", "0") + Prop("Multiple Lines", "BOOL", "FALSE") +
                       Prop("Read Only", "BOOL", "FALSE") + Prop("Password", "BOOL", "FALSE")),
            std::string::npos)
      << loose;
  // "disabled" set to "true" writes Enabled FALSE.
  EXPECT_NE(PropertiesOf(xml, "off").find(Prop("Enabled", "BOOL", "FALSE")), std::string::npos);
}

// A URL bar with five results, each 30 pixels high, scrolled down by one result.
// `listHeight` is the height of the open list, its scroll box and its scroll bar.
std::string UrlBar(const std::string& popupState, const std::string& readonly = "", int listHeight = 90) {
  // One height is used for the panel, the result list, the scroll box and the scroll bar.
  const std::string height = std::to_string(listHeight);
  std::string items;
  for (int i = 0; i < 5; ++i) {
    if (i) items += ",";
    // Result i lies at y 24 + 30i and is 30 high. Result 0 starts above the panel's top at 54, and
    // result 1 starts at it. Only result 2 is selected.
    items += R"({"tag": "richlistitem", "box": [100, )" + std::to_string(24 + 30 * i) +
             R"(, 383, 30], "attrs": {"url": "http://site)" + std::to_string(i) + R"(.example/")" +
             (i == 2 ? R"(, "selected": "true")" : "") + "}}";
  }
  // The value and the selection [0, 4] belong to the text box itself. The scroll box is marked not
  // accessible and holds only a "children" element. The scroll bar reports position 30 of 60.
  return R"({"tag": "textbox", "id": "urlbar", "box": [100, 30, 400, 24], "value": "http://a.example/",
      "selection": [0, 4], "attrs": {)" + readonly + R"(}, "anonymous": [
        {"tag": "xul:hbox", "box": [102, 32, 370, 20], "children": [
          {"tag": "html:input", "key": "url-input", "box": [102, 32, 370, 20]}]},
        {"tag": "xul:dropmarker", "box": [480, 32, 18, 20]}]},
    {"tag": "panel", "id": "PopupAutoCompleteRichResult", "popupState": ")" +
         popupState + R"(", "box": [100, 54, 400, )" + height + R"(], "anonymous": [
      {"tag": "xul:richlistbox", "box": [100, 54, 400, )" + height + R"(], "children": [)" +
         items + R"(], "anonymous": [
        {"tag": "xul:scrollbox", "box": [100, 54, 383, )" + height + R"(], "accessible": false, "children": [{"tag": "children"}]},
        {"tag": "xul:scrollbar", "box": [483, 54, 17, )" + height + R"(], "attrs": {"curpos": "30", "maxpos": "60"}}]}]})";
}

TEST(ChromeUrlBar, OpenResultListWithItsPartsScrollBarAndRecords) {
  std::string xml = CaptureChrome(UrlBar("open"), "url-input");
  std::string bar = PropertiesOf(xml, "urlbar");
  // The URL bar gets its own subtype and a Name Override, unlike a drop-down list.
  EXPECT_NE(bar.find("<VALUE>XULNavigationField</VALUE>"), std::string::npos) << bar;
  EXPECT_NE(bar.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos);
  // The rectangles come from the anonymous hbox, the drop marker and the panel, whose [100, 54,
  // 400, 90] becomes 100,54,500,144. Top Visible Item Index 1 is the result that starts at the
  // panel's top. Editable is TRUE without readonly.
  EXPECT_NE(bar.find(Prop("Name Override", "STRING", "NavigationField", true) +
                     RectProp("EditBox Rectangle", 102, 32, 472, 52) + RectProp("Button Rectangle", 480, 32, 498, 52) +
                     RectProp("ListBox Rectangle", 100, 54, 500, 144) +
                     RectProp("ListBox Client Rectangle", 100, 54, 500, 144) + Prop("Button Visible", "BOOL", "TRUE") +
                     Prop("ListBox Visible", "BOOL", "TRUE") + Prop("Editable", "BOOL", "TRUE") +
                     Prop("Number of Items", "INT", "5") + Prop("Selected Index", "INT", "2") +
                     Prop("Top Visible Item Index", "INT", "1") + Prop("ComboBox Focused", "BOOL", "TRUE") +
                     Prop("EditBox Focused", "BOOL", "TRUE") + Prop("ListBox Focused", "BOOL", "FALSE") +
                     Prop("Multiple Lines", "BOOL", "FALSE") + Prop("Read Only", "BOOL", "FALSE") +
                     Prop("Password", "BOOL", "FALSE") + Prop("Selection Begin Position", "INT", "0") +
                     Prop("Selection End Position", "INT", "4") + Prop("Text", "STRING", "http://a.example/") +
                     Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                     Prop("Vertical Scroll Bar Enabled", "BOOL", "TRUE", true) +
                     HiddenRectProp("Vertical Scroll Bar Rectangle", 483, 54, 500, 144)),
            std::string::npos)
      << bar;
  // 60 pixels to scroll over a 90-pixel page, 30 scrolled: the thumb sits in the middle
  // of the 56-pixel track between the arrows.
  EXPECT_NE(bar.find(Prop("Vertical Scroll Bar Maximum Scroll Position", "INT", "150", true) +
                     Prop("Vertical Scroll Bar Page Size", "INT", "90", true) +
                     Prop("Vertical Scroll Bar Scroll Position", "INT", "30", true)),
            std::string::npos)
      << bar;
  // The track is 90 less two 17-pixel arrows, which is 56. The thumb is 56 × 90 / 150 ≈ 34 long.
  // At position 30 of 60, the 22 pixels left over split 11 and 11, so the thumb runs from 54 + 17
  // + 11 = 82 to 116.
  EXPECT_NE(bar.find(HiddenRectProp("Vertical Scroll Bar Thumb Rectangle", 483, 82, 500, 116)), std::string::npos)
      << bar;
  // Only a vertical scroll bar is given, so no horizontal scroll-bar records appear.
  EXPECT_EQ(bar.find("Horizontal Scroll Bar"), std::string::npos);

  // With no maximum item count, every result gets a record.
  EXPECT_EQ(CountOf(xml, "<TYPE>ListBoxItem</TYPE>"), 5u);
  // Result 2's [100, 84, 383, 30] is written as 100,84,483,114. Its ID carries the result's index
  // under the text box.
  EXPECT_NE(xml.find("<OBJECT><ID>4100:XUL:textbox:#:2</ID><TYPE>ListBoxItem</TYPE><PROPERTIES>" +
                     Prop("Subtype", "STRING", "ListBoxItem") + Prop("Text", "STRING", "http://site2.example/") +
                     Prop("Index", "INT", "2") + RectProp("Screen Relative Rectangle", 100, 84, 483, 114) +
                     Prop("Selected", "BOOL", "TRUE") + Prop("Visible", "BOOL", "TRUE") +
                     "</PROPERTIES></OBJECT>"),
            std::string::npos)
      << xml;
}

// A list shorter than three arrow lengths (17 each) that still scrolls keeps the scroll-bar
// rules: the thumb keeps its 9 pixels, visible and enabled, even over the bottom arrow, and
// the page regions, no longer than 3 pixels here, are not shown.
TEST(ChromeUrlBar, ShortScrollingListKeepsItsThumb) {
  struct Case {
    int height;
    int thumbTop;  // the track starts below the top arrow, moved by the page-up length
  } cases[] = {{40, 54 + 17 + 1}, {20, 54 + 17 - 5}};  // a track of 6, and of -14 pixels
  for (const Case& c : cases) {
    // Each height replaces the 90 for the panel, list, scroll box and scroll bar. At height 20 the
    // thumb's top, 66, lies above the track's start at 71.
    std::string bar = PropertiesOf(CaptureChrome(UrlBar("open", "", c.height), "url-input"), "urlbar");
    EXPECT_NE(bar.find(Prop("Vertical Scroll Bar Page Up Region Visible", "BOOL", "FALSE", true) +
                       Prop("Vertical Scroll Bar Page Up Region Enabled", "BOOL", "TRUE", true) +
                       Prop("Vertical Scroll Bar Thumb Visible", "BOOL", "TRUE", true) +
                       Prop("Vertical Scroll Bar Thumb Enabled", "BOOL", "TRUE", true) +
                       HiddenRectProp("Vertical Scroll Bar Thumb Rectangle", 483, c.thumbTop, 500, c.thumbTop + 9) +
                       Prop("Vertical Scroll Bar Page Down Region Visible", "BOOL", "FALSE", true) +
                       Prop("Vertical Scroll Bar Page Down Region Enabled", "BOOL", "TRUE", true)),
              std::string::npos)
        << c.height << "\n" << bar;
  }
}

TEST(ChromeUrlBar, MaximumItemCountLimitsTheRecordsNotTheCount) {
  struct Case {
    int32_t maxItemCount;
    size_t records;
  } cases[] = {{-1, 5}, {-7, 5}, {0, 0}, {2, 2}, {5, 5}, {9, 5}};
  for (const Case& c : cases) {
    std::string xml = CaptureChrome(UrlBar("open"), "", c.maxItemCount);
    EXPECT_EQ(CountOf(xml, "<TYPE>ListBoxItem</TYPE>"), c.records) << c.maxItemCount;
    // The count and the selected index stay 5 and 2 whatever the limit.
    EXPECT_NE(xml.find(Prop("Number of Items", "INT", "5") + Prop("Selected Index", "INT", "2")), std::string::npos)
        << c.maxItemCount;
    // The records kept are the first entries.
    if (c.records > 0) {
      EXPECT_NE(xml.find("http://site0.example/"), std::string::npos);
    }
    if (c.records < 5) {
      EXPECT_EQ(xml.find("http://site4.example/"), std::string::npos);
    }
  }
}

TEST(ChromeUrlBar, ClosedListAndReadOnlyBar) {
  // readonly goes into the text box's attributes. No focus is given.
  std::string xml = CaptureChrome(UrlBar("closed", R"("readonly": "true")"));
  // A closed list reports no items, selected index -1 and zero list rectangles, while the drop
  // marker stays visible. Read-only makes Editable FALSE.
  EXPECT_NE(xml.find(RectProp("ListBox Rectangle", 0, 0, 0, 0) + RectProp("ListBox Client Rectangle", 0, 0, 0, 0) +
                     Prop("Button Visible", "BOOL", "TRUE") + Prop("ListBox Visible", "BOOL", "FALSE") +
                     Prop("Editable", "BOOL", "FALSE") + Prop("Number of Items", "INT", "0") +
                     Prop("Selected Index", "INT", "-1") + Prop("Top Visible Item Index", "INT", "0") +
                     Prop("ComboBox Focused", "BOOL", "FALSE") + Prop("EditBox Focused", "BOOL", "FALSE")),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(Prop("Read Only", "BOOL", "TRUE")), std::string::npos);
  EXPECT_EQ(CountOf(xml, "<TYPE>ListBoxItem</TYPE>"), 0u);
  // With the list closed, no vertical scroll-bar records appear.
  EXPECT_EQ(xml.find("Vertical Scroll Bar"), std::string::npos);
}

}  // namespace
}  // namespace tessivane::testing
