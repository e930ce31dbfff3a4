#pragma once

#include <cstdint>

namespace tessivane {

// The type code of every concrete element class; the host sees its archetype name.
enum FFElementType : int32_t {
  kXULWindow = 0,  // also FFXULTabModalPrompt
  kXULButton = 1,
  kXULRadioButton = 2,
  kXULCheckButton = 3,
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
  kXULDescription = 15,
  kXULLabel = 16,
  kXULTab = 17,
  kXULTabItem = 18,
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
  kSystemMenu = 47,
  kXULButtonAppMenu = 48,
  kHTMLProgress = 49,
  kHTMLCanvas = 50,
  kHTMLAudio = 51,
  kHTMLVideo = 52,
};

inline constexpr int32_t kElementTypeCount = 53;

// True for the types of page elements (FFHTMLElement and its classes); the others are the
// browser's own (chrome) elements.
constexpr bool IsPageElementType(int32_t type) {
  return (type >= kHTMLAnchor && type <= kHTMLLabel) || (type >= kHTMLProgress && type <= kHTMLVideo);
}

// The archetype name of a type code; "UNKNOWN" for any code outside the table.
const char16_t* ArchetypeName(int32_t type);

}  // namespace tessivane
