/*
 * Turns captured list and combo-box state into XML records. WriteChromeListItem emits one OBJECT
 * block per entry. FFComboBoxInfo writes its fields as properties of the owning element, then its
 * entries through WriteChromeListItem. ParseDecimal turns attribute text into a saturated 32-bit
 * number. Every writer only appends to the given stream in a fixed order, so the order of calls is
 * the order of the output.
 */
#include "elements/xul/list_records.h"

#include <limits>

#include "output/property_writers.h"

namespace tessivane {

void WriteChromeListItem(const XMLUtilWrapper& xml, XMLStream stream, const ListBoxItem& item) {
  xml.WriteTag(stream, u"<OBJECT>");
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", item.id);
  xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", u"ListBoxItem");
  xml.WriteTag(stream, u"<PROPERTIES>");
  // The subtype is always the literal ListBoxItem, and Selected and the rectangle are written for
  // every entry, unlike the two conditional flags below.
  WriteProperty(xml, stream, prop::kSubtype, 0, u"STRING", u"ListBoxItem");
  WriteStringProperty(xml, stream, prop::kText, 0, item.text);
  WriteIntProperty(xml, stream, prop::kIndex, 0, item.index);
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, item.rect);
  WriteBoolProperty(xml, stream, prop::kSelected, 0, item.selected);
  if (!item.enabled) WriteBoolProperty(xml, stream, prop::kEnabled, 0, 0);
  if (item.visible) WriteBoolProperty(xml, stream, prop::kVisible, 0, 1);
  xml.WriteTag(stream, u"</PROPERTIES>");
  xml.WriteTag(stream, u"</OBJECT>");
}

int32_t ParseDecimal(const std::u16string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  // Leading spaces and tabs are skipped first and at most one sign is taken, so "  +42" gives 42.
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  // kLimit is one past INT32_MAX, so a negative value can reach INT32_MIN exactly while positives
  // are cut back to INT32_MAX; capping inside the loop keeps long digit runs from overflowing the
  // 64-bit sum.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  // Parsing stops at the first non-digit, so "12px" gives 12 and text with no leading digit gives
  // 0.
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    if (value > kLimit) value = kLimit;
  }
  // Example: "-3000000000" is capped at 2147483648 and returns -2147483648, while "3000000000"
  // returns 2147483647.
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value >= kLimit ? kLimit - 1 : value);
}

void FFComboBoxInfo::WriteProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  WriteRectProperty(xml, stream, prop::kEditBoxRectangle, 0, editBoxRect);
  WriteRectProperty(xml, stream, prop::kButtonRectangle, 0, buttonRect);
  WriteRectProperty(xml, stream, prop::kListBoxRectangle, 0, listBoxRect);
  WriteRectProperty(xml, stream, prop::kListBoxClientRectangle, 0, listBoxClientRect);
  WriteBoolProperty(xml, stream, prop::kButtonVisible, 0, buttonVisible);
  WriteBoolProperty(xml, stream, prop::kListBoxVisible, 0, listBoxVisible);
  WriteBoolProperty(xml, stream, prop::kEditable, 0, editable);
  WriteIntProperty(xml, stream, prop::kNumberOfItems, 0, numberOfItems);
  WriteIntProperty(xml, stream, prop::kSelectedIndex, 0, selectedIndex);
  WriteIntProperty(xml, stream, prop::kTopVisibleItemIndex, 0, topVisibleItemIndex);
  WriteBoolProperty(xml, stream, prop::kComboBoxFocused, 0, comboBoxFocused);
  WriteBoolProperty(xml, stream, prop::kEditBoxFocused, 0, editBoxFocused);
  WriteBoolProperty(xml, stream, prop::kListBoxFocused, 0, listBoxFocused);
  WriteBoolProperty(xml, stream, prop::kMultipleLines, 0, multipleLines);
  WriteBoolProperty(xml, stream, prop::kReadOnly, 0, readOnly);
  WriteBoolProperty(xml, stream, prop::kPassword, 0, password);
  WriteIntProperty(xml, stream, prop::kSelectionBeginPosition, 0, selectionBegin);
  WriteIntProperty(xml, stream, prop::kSelectionEndPosition, 0, selectionEnd);
  WriteStringProperty(xml, stream, prop::kText, 0, text);
  horizontalBar.WriteScrollbarProperties(xml, stream);
  verticalBar.WriteScrollbarProperties(xml, stream);
}

void FFComboBoxInfo::WriteItems(const XMLUtilWrapper& xml, XMLStream stream) const {
  // One OBJECT per entry in captured order; an empty list writes nothing.
  for (const ListBoxItem& item : items) WriteChromeListItem(xml, stream, item);
}

}  // namespace tessivane
