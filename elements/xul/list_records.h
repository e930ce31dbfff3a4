#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chrome/scroll_bar_info.h"
#include "output/rect.h"
#include "output/result_records.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// An entry of a chrome list (list box, URL bar results, drop-down list): "Enabled" only when
// it is disabled, "Visible" only when it shows.
void WriteChromeListItem(const XMLUtilWrapper& xml, XMLStream stream, const ListBoxItem& item);

// A decimal attribute value ("curpos", "maxpos"); 0 when it is not a number, saturated to
// 32 bits.
int32_t ParseDecimal(const std::u16string& text);

// The parts of a chrome combo box (the URL bar, a drop-down list) and its entries.
struct FFComboBoxInfo {
  Rect editBoxRect;
  Rect buttonRect;
  Rect listBoxRect;
  Rect listBoxClientRect;
  int editable = 0;
  int buttonVisible = 0;
  int listBoxVisible = 0;
  int32_t numberOfItems = 0;
  int32_t selectedIndex = -1;
  int32_t topVisibleItemIndex = 0;
  int comboBoxFocused = 0;
  int editBoxFocused = 0;
  int listBoxFocused = 0;
  int multipleLines = 0;
  int readOnly = 0;
  int password = 0;
  int32_t selectionBegin = 0;
  int32_t selectionEnd = 0;
  std::u16string text;
  FFScrollBarInfo horizontalBar{FFScrollBarInfo::kHorizontal};
  FFScrollBarInfo verticalBar{FFScrollBarInfo::kVertical};
  std::vector<ListBoxItem> items;

  // From "EditBox Rectangle" to "Text", then both scroll-bar blocks, horizontal first.
  void WriteProperties(const XMLUtilWrapper& xml, XMLStream stream) const;
  void WriteItems(const XMLUtilWrapper& xml, XMLStream stream) const;
};

}  // namespace tessivane
