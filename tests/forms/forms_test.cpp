// Buttons, inputs, text areas and select lists of a page through the exported functions:
// their own property records, list items and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "snapshot/element_paths.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include <json/writer.h>

namespace tessivane::testing {
namespace {

// The page starts at (100, 250) on screen.
struct FormPage {
  // The body is keyed "body" and spans 783 x 500; with the page at (100, 250), an element at (10,
  // 20) lands at (110, 270) on screen.
  FormPage() : body(scene.pages[0].Root("html").Add("body").Key("body").Box(0, 0, 783, 500)) {}
  BrowserScene scene;
  SceneNode body;
};

// The object of the element with this id attribute.
std::string ObjectWithTagId(const std::string& all, const std::string& tagId) {
  // Only the first record with that Tag Id counts; the object is taken from the nearest object
  // start before it, and an absent id gives an empty string, which later finds fail on.
  size_t at = all.find(Prop("Tag Id", "STRING", tagId));
  if (at == std::string::npos) return std::string();
  size_t start = all.rfind("<OBJECT><ID>", at);
  return ObjectAt(all, start);
}

// The properties after the element's attribute records: from `first` to the end of the list.
std::string OwnProperties(const std::string& object, const std::string& firstName) {
  // The slice ends at the first </PROPERTIES> anywhere in the object; "(missing)" stands in when
  // either marker is absent, so an equality check fails with a readable value.
  size_t start = object.find("<PROP><NAME>" + firstName + "</NAME>");
  size_t end = object.find("</PROPERTIES>");
  return start == std::string::npos || end == std::string::npos ? "(missing)" : object.substr(start, end - start);
}

// Records of an input element in their written order; Src is always an empty URL here.
std::string InputBlock(const std::string& type, const std::string& value, const std::string& name = "",
                       bool readOnly = false) {
  return Prop("Read Only", "BOOL", readOnly ? "TRUE" : "FALSE") + Prop("Input Type", "STRING", type) +
         Prop("Input Value", "STRING", value) + Prop("Name", "STRING", name) + Prop("Src", "URL", "");
}

TEST(Forms, ButtonsTakeTheirTextFromContentValueOrType) {
  FormPage page;
  page.body.Add("button").Id("image-submit").Attr("type", "SUBMIT").Attr("name", "go").Box(0, 0, 40, 20)
      .Add("img").Attr("src", "go.png").Box(2, 2, 10, 10);
  page.body.Add("button").Id("worded").Attr("type", "button").Attr("value", "v").Box(0, 30, 40, 20)
      .AddText(" Send ").Add("b");
  page.body.Add("input").Id("plain").Attr("type", "button").Box(0, 60, 40, 20);
  page.body.Add("input").Id("reset").Attr("type", "reset").Attr("disabled", "").Box(0, 90, 40, 20);
  page.body.Add("input").Id("valued").Attr("type", "submit").Attr("value", "Order").Box(0, 120, 40, 20);
  BrowserCapture run(page.scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);

  const std::string imageSubmit = ObjectWithTagId(all, "image-submit");
  // The type attribute "SUBMIT" is written lowercased; the button's only content is an image, so
  // the text comes from the type.
  EXPECT_NE(imageSubmit.find(Prop("Subtype", "STRING", "BrowserPushButton")), std::string::npos);
  EXPECT_NE(imageSubmit.find("<TYPE>PushButton</TYPE>"), std::string::npos);
  // A button element's block has no Read Only or Src record, unlike the input elements in the
  // cases below.
  EXPECT_EQ(OwnProperties(imageSubmit, "Input Type"),
            Prop("Input Type", "STRING", "submit") + Prop("Input Value", "STRING", "") + Prop("Name", "STRING", "go") +
                Prop("Text", "STRING", "Submit"));
  // The content text wins over the value "v" and keeps its surrounding spaces.
  EXPECT_EQ(OwnProperties(ObjectWithTagId(all, "worded"), "Text"), Prop("Text", "STRING", " Send "));

  struct Case {
    const char* id;
    std::string type;
    std::string value;
    std::string text;
  };
  // plain: a button type with no value gives an empty text; reset: the type gives "Reset"; valued:
  // the value gives "Order".
  for (const Case& c : {Case{"plain", "button", "", ""}, Case{"reset", "reset", "", "Reset"},
                        Case{"valued", "submit", "Order", "Order"}}) {
    const std::string object = ObjectWithTagId(all, c.id);
    EXPECT_EQ(OwnProperties(object, "Read Only"), InputBlock(c.type, c.value) + Prop("Text", "STRING", c.text))
        << c.id;
  }
  // Only the disabled reset gets an Enabled record, set to FALSE; plain has none at all.
  EXPECT_NE(ObjectWithTagId(all, "reset").find(Prop("Enabled", "BOOL", "FALSE")), std::string::npos);
  EXPECT_EQ(ObjectWithTagId(all, "plain").find("<NAME>Enabled</NAME>"), std::string::npos);
}

TEST(Forms, AButtonsTextIsEveryTextBelowItInDocumentOrder) {
  // Text in nested elements and in a nested button, a comment (no text), an inline frame's
  // fallback content (which the page walk does not enter) and the elements past the depth
  // bound (which it leaves out) all count, and a later button starts afresh.
  FormPage page;
  // The outer text gathers A, B from the div, C and D from the nested button, E from the frame's
  // fallback paragraph, and F, giving "ABCDEF"; the comment adds nothing.
  SceneNode outer = page.body.Add("button").Id("outer").Box(0, 0, 200, 100);
  outer.AddText("A").AddComment("not text");
  outer.Add("div").Style("position", "relative").Box(0, 0, 10, 10).AddText("B");
  outer.Add("button").Id("inner").Box(0, 20, 50, 20).AddText("C").Add("span").AddText("D");
  SceneNode frame = outer.Add("iframe").Id("frame").Box(0, 40, 50, 20);
  frame.Add("p").AddText("E");
  // "H" sits in the frame's own document, so it belongs to "framed" alone and not to "outer".
  frame.ContentDocument().Type("html").Root("html").Add("body").Box(0, 0, 50, 20).Add("button").Id("framed").AddText("H");
  outer.AddText("F");
  page.body.Add("button").Id("after").Box(0, 120, 40, 20).AddText("G");
  // Buttons nested past the depth bound: the deepest made ones still count the text below.
  SceneNode deep = page.body.Add("button").Id("deep").Box(0, 150, 40, 20);
  // A chain of 1011 buttons, "deep" plus 1010 nested ones, with the text only at the bottom.
  for (int level = 0; level < 1010; ++level) deep = deep.Add("button").Box(0, 150, 40, 20);
  deep.AddText("bottom");
  BrowserCapture run(page.scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);

  for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
           {"outer", "ABCDEF"}, {"inner", "CD"}, {"framed", "H"}, {"after", "G"}, {"deep", "bottom"}}) {
    const std::string object = ObjectWithTagId(all, id);
    const size_t text_at = object.find("<PROP><NAME>Text</NAME>");
    ASSERT_NE(text_at, std::string::npos) << id;
    // Adding 7, the length of "</PROP>", cuts out exactly the first Text record.
    EXPECT_EQ(object.substr(text_at, object.find("</PROP>", text_at) + 7 - text_at), Prop("Text", "STRING", text))
        << id;
  }
  // Every button the depth bound lets the walk make reports the text below the bound.
  size_t bottoms = 0;
  // Searching again from at + 1 counts each occurrence once.
  for (size_t at = all.find(Prop("Text", "STRING", "bottom")); at != std::string::npos;
       at = all.find(Prop("Text", "STRING", "bottom"), at + 1)) {
    ++bottoms;
  }
  // Exactly kMaxElementDepth buttons of the chain are written, and each reports the bottom text.
  EXPECT_EQ(bottoms, kMaxElementDepth);
}

TEST(Forms, RadioAndCheckButtonsTakeTheFollowingWordsAndALabel) {
  FormPage page;
  page.body.Add("input").Id("radio").Attr("type", "radio").Attr("name", "size").Box(0, 0, 10, 10);
  page.body.AddText("  Large \n");
  page.body.Add("input").Id("check").Attr("type", "checkbox").Checked(true).Box(0, 20, 10, 10);
  page.body.Add("span").Box(12, 20, 40, 10).AddText("Gift");
  BrowserCapture run(page.scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);

  // The radio takes the following text node "  Large \n" trimmed to "Large", the default value
  // "on" and its name.
  const std::string radio = ObjectWithTagId(all, "radio");
  EXPECT_NE(radio.find("<TYPE>RadioButton</TYPE>"), std::string::npos);
  EXPECT_EQ(OwnProperties(radio, "Read Only"),
            InputBlock("radio", "on", "size") + Prop("Text", "STRING", "Large") + Prop("Checked", "BOOL", "FALSE") +
                Prop("Tristate", "BOOL", "FALSE") + Prop("Indeterminate", "BOOL", "FALSE"));
  // The check box is followed by a span rather than a text node and gets an empty text.
  const std::string check = ObjectWithTagId(all, "check");
  EXPECT_NE(check.find(Prop("Subtype", "STRING", "BrowserCheckButton")), std::string::npos);
  EXPECT_EQ(OwnProperties(check, "Text"), Prop("Text", "STRING", "") + Prop("Checked", "BOOL", "TRUE") +
                                              Prop("Tristate", "BOOL", "FALSE") +
                                              Prop("Indeterminate", "BOOL", "FALSE"));
}

TEST(Forms, EditBoxesWriteTheirTextSelectionAndAutocompleteState) {
  FormPage page;
  // The "<" in the value is escaped as "&lt;" both in Input Value and in Text.
  page.body.Add("input").Id("secret").Attr("type", "password").Attr("maxlength", "12").Value("pa<ss")
      .Selection(1, 3).Box(0, 0, 100, 20);
  SceneNode form = page.body.Add("form").Attr("autocomplete", "OFF");
  form.Add("input").Key("focused").Id("focused").Box(0, 30, 100, 20);
  page.body.Add("input").Id("generic").Attr("type", "file").Box(0, 60, 100, 20);
  page.scene.builder.Focus("focused");
  BrowserCapture run(page.scene);
  const std::string all = run.capture.CaptureAndWrite(kBrowserWindow);

  // The last two records are hidden; the field is not focused, so no autocomplete check is asked
  // for.
  EXPECT_EQ(OwnProperties(ObjectWithTagId(all, "secret"), "Read Only"),
            InputBlock("password", "pa&lt;ss") + Prop("Password", "BOOL", "TRUE") +
                Prop("Multiple Lines", "BOOL", "FALSE") + Prop("Text", "STRING", "pa&lt;ss") +
                Prop("Selection Begin Position", "INT", "1") + Prop("Selection End Position", "INT", "3") +
                Prop("Maximum Length", "INT", "12") + Prop("RequiresAutoCompleteCheck", "BOOL", "FALSE", true) +
                Prop("AutoComplete ListBox Visible", "BOOL", "FALSE", true));
  // Focused, yet the form's autocomplete="OFF" keeps the check FALSE, where the first case of the
  // next test gives TRUE.
  const std::string focused = ObjectWithTagId(all, "focused");
  EXPECT_NE(focused.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos) << focused;
  EXPECT_NE(focused.find(Prop("RequiresAutoCompleteCheck", "BOOL", "FALSE", true)), std::string::npos);

  const std::string generic = ObjectWithTagId(all, "generic");
  EXPECT_NE(generic.find("<TYPE>HTMLElement</TYPE>"), std::string::npos);
  EXPECT_NE(generic.find(Prop("Subtype", "STRING", "InputHTMLElement")), std::string::npos);
  // A file input falls back to the generic element type and has only the input records.
  EXPECT_EQ(OwnProperties(generic, "Read Only"), InputBlock("file", ""));
}

// Only a focused field looks for the browser's autocomplete pop-up, and only pop-ups of the
// browser's own process count.
TEST(Forms, AFocusedEditBoxReportsTheAutocompletePopup) {
  struct Case {
    bool focused;
    bool ownProcess;
    std::string needsCheck;
    std::string visible;
  };
  // Focused in the browser's process: both TRUE; focused with the pop-up in another process: check
  // TRUE, list not visible; unfocused: both FALSE.
  for (const Case& c : {Case{true, true, "TRUE", "TRUE"}, Case{true, false, "TRUE", "FALSE"},
                        Case{false, true, "FALSE", "FALSE"}}) {
    FormPage page;
    page.body.Add("input").Key("field").Id("field").Box(0, 0, 100, 20);
    if (c.focused) page.scene.builder.Focus("field");
    // Process 1000 stands for the browser's own, 55 for another.
    page.scene.builder.Thread(9).Process(c.ownProcess ? 1000 : 55);
    // The pop-up window starts at (100, 270), right below the field, which spans (100, 250) to
    // (200, 270) on screen.
    page.scene.builder.Window(4300).Class("MozillaDropShadowWindowClass").Rect(100, 270, 100, 80).Thread(9);
    BrowserCapture run(page.scene);
    const std::string field = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "field");
    EXPECT_NE(field.find(Prop("RequiresAutoCompleteCheck", "BOOL", c.needsCheck, true) +
                         Prop("AutoComplete ListBox Visible", "BOOL", c.visible, true)),
              std::string::npos)
        << c.focused << c.ownProcess << field;
  }
}

TEST(Forms, TextAreaShrinksItsClientAreaAndOffersSelectRange) {
  FormPage page;
  page.body.Add("textarea").Key("area").Id("notes").Attr("name", "n").Value("Hello world").Selection(2, 4)
      .Box(10, 20, 200, 100).Border(1);
  BrowserCapture run(page.scene);
  std::string area = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "notes");
  EXPECT_NE(area.find("<TYPE>EditBox</TYPE>"), std::string::npos);
  EXPECT_NE(area.find(Prop("Subtype", "STRING", "BrowserEditBox") +
                      Prop("Supported Control Commands", "STRING", ";SelectRange", true)),
            std::string::npos);
  // The box (10, 20, 200 x 100) is (110, 270)-(310, 370) on screen; with border 1, the client area
  // starts two pixels in at the left and top and keeps the outer right and bottom.
  EXPECT_NE(area.find(RectProp("Screen Relative Rectangle", 110, 270, 310, 370) +
                      RectProp("Screen Relative Client Rectangle", 112, 272, 310, 370)),
            std::string::npos)
      << area;
  EXPECT_EQ(OwnProperties(area, "Read Only"),
            Prop("Read Only", "BOOL", "FALSE") + Prop("Multiple Lines", "BOOL", "TRUE") +
                Prop("Password", "BOOL", "FALSE") + Prop("Text", "STRING", "Hello world") + Prop("Name", "STRING", "n") +
                Prop("Selection Begin Position", "INT", "2") + Prop("Selection End Position", "INT", "4"));

  // The positions come first; the command selects, restarts and is not repeated.
  const std::string id = FindId(area, "HTML", "TEXTAREA");
  FennixConfiguration* configuration = run.capture.Configuration();
  AddCommand(configuration, id, u"BeginPosition", u" 3");
  AddCommand(configuration, id, u"EndPosition", u"5x");
  AddCommand(configuration, id, u"SelectRange", u"");
  // With commands pending, the capture returns -521 rather than 0.
  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -521);
  // SelectRange is renamed NoOp so that a later capture does not run it again; the two positions
  // stay as given.
  EXPECT_EQ(Commands(configuration, id),
            (std::vector<std::string>{"BeginPosition= 3", "EndPosition=5x", "NoOp=SelectRange"}));
  area = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "notes");
  // " 3" was read as 3 and "5x" as 5.
  EXPECT_NE(area.find(Prop("Selection Begin Position", "INT", "3") + Prop("Selection End Position", "INT", "5")),
            std::string::npos);
}

TEST(Forms, SelectRangeBeforeThePositionsSelectsToTheEnd) {
  FormPage page;
  page.body.Add("textarea").Id("notes").Value("Hello world").Selection(2, 4).Box(10, 20, 200, 100);
  BrowserCapture run(page.scene);
  const std::string id = FindId(run.capture.CaptureAndWrite(kBrowserWindow), "HTML", "TEXTAREA");
  FennixConfiguration* configuration = run.capture.Configuration();
  AddCommand(configuration, id, u"SelectRange", u"");
  AddCommand(configuration, id, u"BeginPosition", u"3");
  EXPECT_EQ(run.capture.Capture(kBrowserWindow), -521);
  const std::string area = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "notes");
  // -1 as the DOM takes it: past the end of the text.
  EXPECT_NE(area.find(Prop("Selection Begin Position", "INT", "11") + Prop("Selection End Position", "INT", "11")),
            std::string::npos)
      << area;
}

TEST(Forms, OverflowingTextAreaLaysOutItsVerticalBar) {
  FormPage page;
  // The scroll height 400 exceeds the 100-pixel box, while the scroll width equals the width, so
  // only a vertical bar appears.
  page.body.Add("textarea").Id("long").Value("text").Box(0, 0, 200, 100).ScrollSize(200, 400)
      .Scroll(0, 100);
  BrowserCapture run(page.scene);
  const std::string area = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "long");
  // Client area (102, 252) plus the 200 x 100 client size; the bar to its right, 17 wide
  // with 17-pixel arrows: a 66-pixel track, 16 above the thumb, 33 below it.
  auto part = [](const std::string& name, int top, int bottom) {
    return Prop("Vertical Scroll Bar " + name + " Visible", "BOOL", "TRUE", true) +
           Prop("Vertical Scroll Bar " + name + " Enabled", "BOOL", "TRUE", true) +
           HiddenRectProp("Vertical Scroll Bar " + name + " Rectangle", 302, top, 319, bottom);
  };
  // Maximum 400 is the scroll height and position 100 the scroll offset; the thumb is 17 tall,
  // from 285 to 302.
  EXPECT_NE(area.find(Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                      Prop("Vertical Scroll Bar Enabled", "BOOL", "TRUE", true) +
                      HiddenRectProp("Vertical Scroll Bar Rectangle", 302, 252, 319, 352) +
                      Prop("Vertical Scroll Bar Minimum Scroll Position", "INT", "0", true) +
                      Prop("Vertical Scroll Bar Maximum Scroll Position", "INT", "400", true) +
                      Prop("Vertical Scroll Bar Page Size", "INT", "0", true) +
                      Prop("Vertical Scroll Bar Scroll Position", "INT", "100", true) +
                      Prop("Vertical Scroll Bar Tracking Scroll Position", "INT", "100", true) +
                      part("Top Arrow", 252, 269) + part("Page Up Region", 269, 285) + part("Thumb", 285, 302) +
                      part("Page Down Region", 302, 335) + part("Bottom Arrow", 335, 352) + "</PROPERTIES>"),
            std::string::npos)
      << area;
  EXPECT_EQ(area.find("Horizontal Scroll Bar"), std::string::npos);
}

// A drop-down of three options, the second selected.
SceneNode AddCombo(SceneNode& body, bool open) {
  // On screen the select spans (110, 260)-(210, 280); the three 18-tall options stack from y 281,
  // 299 and 317.
  SceneNode select = body.Add("select").Key("select").Id("combo").Attr("name", "fruit").Box(10, 10, 100, 20);
  select.Add("option").Box(10, 31, 98, 18).AddText("Apple");
  select.Add("option").Attr("selected", "").Box(10, 49, 98, 18).AddText("Banana");
  select.Add("option").Box(10, 67, 98, 18).AddText("Cherry");
  if (open) select.AccessibleState(platform::accessible_state::kExpanded);
  return select;
}

std::vector<std::string> ItemTexts(const std::string& object) {
  std::vector<std::string> texts;
  // Matches only items whose Text record directly follows the Subtype record, and collects their
  // texts in written order.
  const std::string head = "<TYPE>ListBoxItem</TYPE><PROPERTIES>" + Prop("Subtype", "STRING", "ListBoxItem") +
                           "<PROP><NAME>Text</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>";
  for (size_t at = object.find(head); at != std::string::npos; at = object.find(head, at + 1)) {
    size_t start = at + head.size();
    texts.push_back(object.substr(start, object.find("</VALUE>", start) - start));
  }
  return texts;
}

TEST(Forms, AClosedComboBoxWritesOnlyItsSelectedAndRequestedItems) {
  FormPage page;
  AddCombo(page.body, false);
  BrowserCapture run(page.scene);
  std::string combo = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "combo");
  EXPECT_NE(combo.find("<TYPE>ComboBox</TYPE>"), std::string::npos);
  EXPECT_NE(combo.find(Prop("Supported Control Commands", "STRING", ";Find", true)), std::string::npos);
  // Client area: the box less one pixel; the button is the last scroll-bar width of it.
  EXPECT_EQ(OwnProperties(combo, "Name"),
            Prop("Name", "STRING", "fruit") + Prop("Number of Items", "INT", "3") +
                RectProp("EditBox Rectangle", 111, 261, 192, 279) + RectProp("Button Rectangle", 192, 261, 209, 279) +
                RectProp("ListBox Rectangle", 0, 0, 0, 0) + RectProp("ListBox Client Rectangle", 0, 0, 0, 0) +
                Prop("Button Visible", "BOOL", "TRUE") + Prop("ListBox Visible", "BOOL", "FALSE") +
                Prop("Editable", "BOOL", "FALSE") + Prop("Selected Index", "INT", "1") +
                Prop("Top Visible Item Index", "INT", "0") + Prop("ComboBox Focused", "BOOL", "FALSE") +
                Prop("EditBox Focused", "BOOL", "FALSE") + Prop("ListBox Focused", "BOOL", "FALSE") +
                Prop("Password", "BOOL", "FALSE") + Prop("Multiple Lines", "BOOL", "FALSE") +
                Prop("Read Only", "BOOL", "FALSE") + Prop("Selection Begin Position", "INT", "0") +
                Prop("Selection End Position", "INT", "0") + Prop("Text", "STRING", "Banana"));
  const std::string id = FindId(combo, "HTML", "SELECT");
  // The item's id is the select's id plus ":" and its index; while closed its rectangle is all
  // zero and it is not visible.
  EXPECT_NE(combo.find("<OBJECT><ID>" + id + ":1</ID><TYPE>ListBoxItem</TYPE><PROPERTIES>" +
                       Prop("Subtype", "STRING", "ListBoxItem") + Prop("Text", "STRING", "Banana") +
                       Prop("Index", "INT", "1") + RectProp("Screen Relative Rectangle", 0, 0, 0, 0) +
                       Prop("Selected", "BOOL", "TRUE") + Prop("Enabled", "BOOL", "TRUE") +
                       Prop("Visible", "BOOL", "FALSE") + "</PROPERTIES></OBJECT>"),
            std::string::npos)
      << combo;
  EXPECT_EQ(ItemTexts(combo), (std::vector<std::string>{"Banana"}));

  // "Find" widens the items written: by text ignoring case, and by index.
  FennixConfiguration* configuration = run.capture.Configuration();
  // "Cherry" matches "cHERRY" despite the case, " 0" reads as index 0, and Banana stays as the
  // selected item.
  AddCommand(configuration, id, u"Find", u"");
  AddCommand(configuration, id, u"Text", u"cHERRY");
  AddCommand(configuration, id, u"Index", u" 0");
  combo = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "combo");
  EXPECT_EQ(ItemTexts(combo), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
  // Unlike SelectRange, Find and its arguments are left in the list as given.
  EXPECT_EQ(Commands(configuration, id), (std::vector<std::string>{"Find=", "Text=cHERRY", "Index= 0"}));
}

// The open list is as tall as the combo box's first accessible child: here the first
// option, so one row shows and the list scrolls.
TEST(Forms, AnOpenComboBoxShowsItsListBelowTheElement) {
  FormPage page;
  AddCombo(page.body, true);
  BrowserCapture run(page.scene);
  const std::string combo = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "combo");
  EXPECT_NE(combo.find(Prop("Focused", "BOOL", "TRUE")), std::string::npos);
  // The list starts at the element's bottom, y 280, and is 20 tall: an 18-tall client area, one
  // option, inside a one-pixel edge on each side.
  EXPECT_NE(combo.find(RectProp("ListBox Rectangle", 110, 280, 211, 300) +
                       RectProp("ListBox Client Rectangle", 111, 281, 209, 299) + Prop("Button Visible", "BOOL", "TRUE") +
                       Prop("ListBox Visible", "BOOL", "TRUE") + Prop("Editable", "BOOL", "FALSE") +
                       Prop("Selected Index", "INT", "1") + Prop("Top Visible Item Index", "INT", "0") +
                       Prop("ComboBox Focused", "BOOL", "FALSE") + Prop("EditBox Focused", "BOOL", "FALSE") +
                       Prop("ListBox Focused", "BOOL", "TRUE")),
            std::string::npos)
      << combo;
  // Maximum 54 is three options of 18, and the page size 18 is one option.
  EXPECT_NE(combo.find(HiddenRectProp("Vertical Scroll Bar Rectangle", 209, 281, 226, 299) +
                       Prop("Vertical Scroll Bar Minimum Scroll Position", "INT", "0", true) +
                       Prop("Vertical Scroll Bar Maximum Scroll Position", "INT", "54", true) +
                       Prop("Vertical Scroll Bar Page Size", "INT", "18", true) +
                       Prop("Vertical Scroll Bar Scroll Position", "INT", "0", true)),
            std::string::npos);
  // Apple's rectangle is its own box moved to the screen, (110, 281) to (208, 299).
  EXPECT_NE(combo.find(Prop("Text", "STRING", "Apple") + Prop("Index", "INT", "0") +
                       RectProp("Screen Relative Rectangle", 110, 281, 208, 299)),
            std::string::npos);
  // Apple lies within the list and Banana is the selection; Cherry is neither and is left out.
  EXPECT_EQ(ItemTexts(combo), (std::vector<std::string>{"Apple", "Banana"}));
}

TEST(Forms, AComboBoxNearTheScreenBottomOpensUpwards) {
  FormPage page;
  AddCombo(page.body, true);
  // The pop-up list, topmost: the window just above the element ends where the element starts.
  page.scene.builder.Window(4300).Class("MozillaDropShadowWindowClass").Rect(110, 100, 100, 160).Thread(7);
  Json::Value root = page.scene.builder.Raw();
  Json::Value& windows = root["windows"];
  Json::Value popup = windows[windows.size() - 1];
  // Moves every window one place down the array, from the last to the second, then puts the pop-up
  // first, making it topmost.
  for (Json::ArrayIndex i = windows.size() - 1; i > 0; --i) windows[i] = windows[i - 1];
  windows[0] = popup;
  BrowserCapture run(platform::model::LoadSceneText(Json::writeString(Json::StreamWriterBuilder(), root), "popup"));
  const std::string combo = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "combo");
  // The list now starts at 99, one pixel above the pop-up window's top, and keeps the 20-pixel
  // height of the downward case.
  EXPECT_NE(combo.find(RectProp("ListBox Rectangle", 110, 99, 211, 119) +
                       RectProp("ListBox Client Rectangle", 111, 100, 209, 118)),
            std::string::npos)
      << combo;
  // No option lies in the list's area: only the selected one is written.
  EXPECT_EQ(ItemTexts(combo), (std::vector<std::string>{"Banana"}));
}

TEST(Forms, ListBoxScrollBarIsEnabledOnlyPastItsRows) {
  // count items: the group plus count - 1 options, so 20 is the last count with the bar disabled.
  for (int count : {20, 21}) {
    FormPage page;
    SceneNode select = page.body.Add("select").Id("list").Attr("size", "1").Attr("multiple", "")
                           .Box(0, 0, 100, 100);
    SceneNode group = select.Add("optgroup").Attr("label", "Fruit").Box(0, 0, 80, 18);
    for (int i = 0; i < count - 1; ++i) {
      // Options 18 tall stacked below the 18-tall group row.
      group.Add("option").Box(0, 18 * (i + 1), 80, 18).AddText("Item " + std::to_string(i));
    }
    BrowserCapture run(page.scene);
    const std::string list = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "list");
    EXPECT_NE(list.find("<TYPE>ListBox</TYPE>"), std::string::npos);
    EXPECT_NE(list.find(Prop("Number of Items", "INT", std::to_string(count))), std::string::npos) << count;
    EXPECT_NE(list.find(Prop("Vertical Scroll Bar Visible", "BOOL", "TRUE", true) +
                        Prop("Vertical Scroll Bar Enabled", "BOOL", count > 20 ? "TRUE" : "FALSE", true)),
              std::string::npos)
        << count << list;
    EXPECT_NE(list.find(Prop("Multiple Selections", "BOOL", "TRUE") + "</PROPERTIES>"), std::string::npos);
    // The group: never selected, never enabled.
    EXPECT_NE(list.find(Prop("Text", "STRING", "Fruit") + Prop("Index", "INT", "0")), std::string::npos);
    // The group is item 0, written as neither selected nor enabled.
    EXPECT_NE(list.find(Prop("Selected", "BOOL", "FALSE") + Prop("Enabled", "BOOL", "FALSE")), std::string::npos);
  }
}

TEST(Forms, ASelectWithoutOptionsHasNoItems) {
  FormPage page;
  // No options: zero items and no item records, though the size attribute asks for four rows.
  page.body.Add("select").Id("empty").Attr("size", "4").Box(0, 0, 100, 60);
  BrowserCapture run(page.scene);
  const std::string list = ObjectWithTagId(run.capture.CaptureAndWrite(kBrowserWindow), "empty");
  EXPECT_NE(list.find(Prop("Number of Items", "INT", "0")), std::string::npos);
  EXPECT_TRUE(ItemTexts(list).empty());
}

}  // namespace
}  // namespace tessivane::testing
