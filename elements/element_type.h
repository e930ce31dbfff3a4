/*
 * Gives each concrete element class a type code and keeps, in one table indexed by that code, the
 * class name, the archetype name the host sees and the side of the browser the class shows. The
 * enum supplies the codes; kElementTypes must hold exactly one row per code in code order, since
 * lookups index it directly and kElementTypeCount is its length. IsPageElementType and
 * ArchetypeName both bounds-check a code before reading its row, so any int32_t may be passed to
 * them.
 */
#pragma once

#include <cstdint>
#include <iterator>

namespace tessivane {

// The type code of every concrete element class; the host sees its archetype name.
enum FFElementType : int32_t {
  // Zero is a real code, so a zero-initialised code reads as a chrome window rather than as
  // UNKNOWN.
  kXULWindow = 0,  // also FFXULTabModalPrompt
  kXULButton = 1,
  kXULRadioButton = 2,
  kXULCheckButton = 3,
  // Its row reports the archetype "GenericControl", the only code that does.
  kXULToolBar = 4,
  kXULToolBarButton = 5,
  kXULMenu = 6,
  kXULMenuList = 7,
  kXULTextBox = 8,
  kXULBrowser = 9,
  kXULListBox = 10,
  kXULUrlBar = 11,
  kXULTree = 12,
  kXULImage = 13,
  kXULImagePushButton = 14,
  // Both this and kXULLabel report the archetype "Label".
  kXULDescription = 15,
  kXULLabel = 16,
  kXULTab = 17,
  kXULTabItem = 18,
  // First page code: codes 19 to 46 and 49 to 52 are page elements.
  kHTMLAnchor = 19,
  kHTMLFrame = 20,
  kHTMLIFrame = 21,
  kHTMLSelectListBox = 22,
  kHTMLSelectComboBox = 23,
  kHTMLInputPushButton = 24,
  kHTMLInputRadioButton = 25,
  kHTMLInputCheckButton = 26,
  kHTMLInputEditBox = 27,
  kHTMLInputGeneric = 28,
  kHTMLTextArea = 29,
  kHTMLButton = 30,
  kHTMLImg = 31,
  kHTMLEmbed = 32,
  kHTMLObject = 33,
  kHTMLApplet = 34,
  kHTMLElementGeneric = 35,
  kHTMLTable = 36,
  kHTMLTD = 37,
  kHTMLTR = 38,
  kHTMLTHead = 39,
  kHTMLTBody = 40,
  kHTMLTFoot = 41,
  kHTMLTH = 42,
  kHTMLMap = 43,
  kHTMLArea = 44,
  kHTMLDiv = 45,
  kHTMLLabel = 46,
  // A chrome code placed among page codes, so no range test on codes tells the family;
  // IsPageElementType reads the row instead.
  kSystemMenu = 47,
  kXULButtonAppMenu = 48,
  // Page again after the two chrome codes 47 and 48.
  kHTMLProgress = 49,
  kHTMLCanvas = 50,
  kHTMLAudio = 51,
  // Last code; with it the table has 53 rows.
  kHTMLVideo = 52,
};

// Which side of the browser an element type shows: its own user interface (chrome), or a
// page (FFHTMLElement and its classes).
enum class ElementFamily : uint8_t { kChrome, kPage };

// One row per type code, in the order of the codes.
struct ElementTypeRow {
  // Always equals the row's index; lookups rely on that instead of searching.
  FFElementType type;
  const char* className;  // the class of the code (the first, where two share it)
  // Several codes share one name; "Window" covers kXULWindow, kXULBrowser, kHTMLFrame and
  // kHTMLIFrame.
  const char16_t* archetype;
  // What IsPageElementType reads for a code.
  ElementFamily family;
};

// Indexed directly by type code, so a new code needs its row at the matching position; a row out
// of place gives every later code the wrong archetype and family.
inline constexpr ElementTypeRow kElementTypes[] = {
    {kXULWindow, "FFXULWindow", u"Window", ElementFamily::kChrome},
    {kXULButton, "FFXULButton", u"PushButton", ElementFamily::kChrome},
    {kXULRadioButton, "FFXULRadioButton", u"RadioButton", ElementFamily::kChrome},
    {kXULCheckButton, "FFXULCheckButton", u"CheckButton", ElementFamily::kChrome},
    {kXULToolBar, "FFXULToolBar", u"GenericControl", ElementFamily::kChrome},
    {kXULToolBarButton, "FFXULToolBarButton", u"PushButton", ElementFamily::kChrome},
    {kXULMenu, "FFXULMenu", u"Menu", ElementFamily::kChrome},
    {kXULMenuList, "FFXULMenuList", u"ComboBox", ElementFamily::kChrome},
    {kXULTextBox, "FFXULTextBox", u"EditBox", ElementFamily::kChrome},
    {kXULBrowser, "FFXULBrowser", u"Window", ElementFamily::kChrome},
    {kXULListBox, "FFXULListBox", u"ListBox", ElementFamily::kChrome},
    {kXULUrlBar, "FFXULUrlBar", u"NavigationField", ElementFamily::kChrome},
    {kXULTree, "FFXULTree", u"Tree", ElementFamily::kChrome},
    {kXULImage, "FFXULImage", u"Image", ElementFamily::kChrome},
    {kXULImagePushButton, "FFXULImagePushButton", u"PushButton", ElementFamily::kChrome},
    {kXULDescription, "FFXULDescription", u"Label", ElementFamily::kChrome},
    {kXULLabel, "FFXULLabel", u"Label", ElementFamily::kChrome},
    {kXULTab, "FFXULTab", u"TabBar", ElementFamily::kChrome},
    {kXULTabItem, "FFXULTabItem", u"TabItem", ElementFamily::kChrome},
    {kHTMLAnchor, "FFHTMLAnchor", u"HTMLLink", ElementFamily::kPage},
    {kHTMLFrame, "FFHTMLFrame", u"Window", ElementFamily::kPage},
    {kHTMLIFrame, "FFHTMLIFrame", u"Window", ElementFamily::kPage},
    {kHTMLSelectListBox, "FFHTMLSelectListBox", u"ListBox", ElementFamily::kPage},
    {kHTMLSelectComboBox, "FFHTMLSelectComboBox", u"ComboBox", ElementFamily::kPage},
    {kHTMLInputPushButton, "FFHTMLInputPushButton", u"PushButton", ElementFamily::kPage},
    {kHTMLInputRadioButton, "FFHTMLInputRadioButton", u"RadioButton", ElementFamily::kPage},
    {kHTMLInputCheckButton, "FFHTMLInputCheckButton", u"CheckButton", ElementFamily::kPage},
    {kHTMLInputEditBox, "FFHTMLInputEditBox", u"EditBox", ElementFamily::kPage},
    {kHTMLInputGeneric, "FFHTMLInputGeneric", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTextArea, "FFHTMLTextArea", u"EditBox", ElementFamily::kPage},
    {kHTMLButton, "FFHTMLButton", u"PushButton", ElementFamily::kPage},
    {kHTMLImg, "FFHTMLImg", u"HTMLElement", ElementFamily::kPage},
    {kHTMLEmbed, "FFHTMLEmbed", u"HTMLElement", ElementFamily::kPage},
    {kHTMLObject, "FFHTMLObject", u"HTMLElement", ElementFamily::kPage},
    {kHTMLApplet, "FFHTMLApplet", u"HTMLElement", ElementFamily::kPage},
    {kHTMLElementGeneric, "FFHTMLElementGeneric", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTable, "FFHTMLTable", u"HTMLTable", ElementFamily::kPage},
    {kHTMLTD, "FFHTMLTD", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTR, "FFHTMLTR", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTHead, "FFHTMLTHead", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTBody, "FFHTMLTBody", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTFoot, "FFHTMLTFoot", u"HTMLElement", ElementFamily::kPage},
    {kHTMLTH, "FFHTMLTH", u"HTMLElement", ElementFamily::kPage},
    {kHTMLMap, "FFHTMLMap", u"HTMLElement", ElementFamily::kPage},
    {kHTMLArea, "FFHTMLArea", u"HTMLElement", ElementFamily::kPage},
    {kHTMLDiv, "FFHTMLDiv", u"HTMLElement", ElementFamily::kPage},
    {kHTMLLabel, "FFHTMLLabel", u"HTMLElement", ElementFamily::kPage},
    {kSystemMenu, "FFSystemMenu", u"Menu", ElementFamily::kChrome},
    {kXULButtonAppMenu, "FFXULButtonAppMenu", u"Menu", ElementFamily::kChrome},
    {kHTMLProgress, "FFHTMLProgress", u"ProgressBar", ElementFamily::kPage},
    {kHTMLCanvas, "FFHTMLCanvas", u"HTMLElement", ElementFamily::kPage},
    {kHTMLAudio, "FFHTMLAudio", u"HTMLElement", ElementFamily::kPage},
    {kHTMLVideo, "FFHTMLVideo", u"HTMLElement", ElementFamily::kPage},
};

// The number of rows, 53 here, bounding every lookup below; it is not tied to the enum, so a code
// added without a row counts as out of range.
inline constexpr int32_t kElementTypeCount = static_cast<int32_t>(std::size(kElementTypes));

// True for the types of page elements; the others are the browser's own (chrome) elements.
constexpr bool IsPageElementType(int32_t type) {
  // For example 35 answers true, 47 (kSystemMenu) false, and -1 or 53 false without reading the
  // table.
  return type >= 0 && type < kElementTypeCount && kElementTypes[type].family == ElementFamily::kPage;
}

// The archetype name of a type code; "UNKNOWN" for any code outside the table.
constexpr const char16_t* ArchetypeName(int32_t type) {
  // For example 11 answers "NavigationField" and 53 answers "UNKNOWN".
  return type >= 0 && type < kElementTypeCount ? kElementTypes[type].archetype : u"UNKNOWN";
}

}  // namespace tessivane
