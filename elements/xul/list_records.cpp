#include "elements/xul/list_records.h"

#include <limits>

#include "output/property_writers.h"

namespace tessivane {

void WriteChromeListItem(const XMLUtilWrapper& xml, XMLStream stream, const ListBoxItem& item) {
  xml.WriteTag(stream, u"<OBJECT>");
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", item.id);
  xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", u"ListBoxItem");
  xml.WriteTag(stream, u"<PROPERTIES>");
  WriteProperty(xml, stream, u"Subtype", 0, u"STRING", u"ListBoxItem");
  WriteStringProperty(xml, stream, u"Text", 0, item.text);
  WriteIntProperty(xml, stream, u"Index", 0, item.index);
  WriteRectProperty(xml, stream, u"Screen Relative Rectangle", 0, item.rect);
  WriteBoolProperty(xml, stream, u"Selected", 0, item.selected);
  if (!item.enabled) WriteBoolProperty(xml, stream, u"Enabled", 0, 0);
  if (item.visible) WriteBoolProperty(xml, stream, u"Visible", 0, 1);
  xml.WriteTag(stream, u"</PROPERTIES>");
  xml.WriteTag(stream, u"</OBJECT>");
}

int32_t ParseDecimal(const std::u16string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value >= kLimit ? kLimit - 1 : value);
}

void FFComboBoxInfo::WriteProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  WriteRectProperty(xml, stream, u"EditBox Rectangle", 0, editBoxRect);
  WriteRectProperty(xml, stream, u"Button Rectangle", 0, buttonRect);
  WriteRectProperty(xml, stream, u"ListBox Rectangle", 0, listBoxRect);
  WriteRectProperty(xml, stream, u"ListBox Client Rectangle", 0, listBoxClientRect);
  WriteBoolProperty(xml, stream, u"Button Visible", 0, buttonVisible);
  WriteBoolProperty(xml, stream, u"ListBox Visible", 0, listBoxVisible);
  WriteBoolProperty(xml, stream, u"Editable", 0, editable);
  WriteIntProperty(xml, stream, u"Number of Items", 0, numberOfItems);
  WriteIntProperty(xml, stream, u"Selected Index", 0, selectedIndex);
  WriteIntProperty(xml, stream, u"Top Visible Item Index", 0, topVisibleItemIndex);
  WriteBoolProperty(xml, stream, u"ComboBox Focused", 0, comboBoxFocused);
  WriteBoolProperty(xml, stream, u"EditBox Focused", 0, editBoxFocused);
  WriteBoolProperty(xml, stream, u"ListBox Focused", 0, listBoxFocused);
  WriteBoolProperty(xml, stream, u"Multiple Lines", 0, multipleLines);
  WriteBoolProperty(xml, stream, u"Read Only", 0, readOnly);
  WriteBoolProperty(xml, stream, u"Password", 0, password);
  WriteIntProperty(xml, stream, u"Selection Begin Position", 0, selectionBegin);
  WriteIntProperty(xml, stream, u"Selection End Position", 0, selectionEnd);
  WriteStringProperty(xml, stream, u"Text", 0, text);
  horizontalBar.WriteScrollbarProperties(xml, stream);
  verticalBar.WriteScrollbarProperties(xml, stream);
}

void FFComboBoxInfo::WriteItems(const XMLUtilWrapper& xml, XMLStream stream) const {
  for (const ListBoxItem& item : items) WriteChromeListItem(xml, stream, item);
}

}  // namespace tessivane
