/*
 * Captures chrome text boxes and the URL bar. ReadTextBoxState reads a node's text box interface.
 * For the URL bar, the drop marker, the edit box and the open result list are also read, and
 * everything goes into one combo box record. Each CaptureProperties fills its fields from the live
 * nodes only after the base class capture succeeds, and the write methods then emit those fields.
 * In the URL bar, CaptureResultList sets scrollPosition_ before CaptureEntries runs, because
 * CaptureEntries needs it to find the top visible entry.
 */
#include "elements/xul/text_boxes.h"

#include <algorithm>

#include "elements/attributes_map.h"
#include "elements/xul/text_box_state.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "platform/services.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

// The vertical bar of a chrome list from its screen rectangle and the "curpos" and
// "maxpos" of the scroll bar element; the page is the height of the scrolled area.
void LayOutListScrollBar(const Rect& barRect, int32_t position, int32_t maximum, int32_t page,
                         FFScrollBarInfo& verticalBar, FFScrollBarInfo& horizontalBar) {
  // Window-system metrics are kept except the bar width, which is taken from the bar element
  // itself.
  ScrollBarMetrics metrics = ScrollBarMetrics::FromWindowSystem();
  metrics.verticalBarWidth = RectWidth(barRect);
  ScrollAxisState vertical;
  vertical.alwaysShown = true;
  // A negative page counts as zero.
  vertical.clientSize = std::max(page, 0);
  // The scrolled extent is the maximum plus one page, widened to 64 bits and capped at INT32_MAX.
  // With curpos 40, maxpos 120 and a 200-pixel page, this gives client 200, scroll size 320 and
  // offset 40.
  vertical.scrollSize = static_cast<int32_t>(
      std::min<int64_t>(int64_t{std::max(maximum, 0)} + vertical.clientSize, INT32_MAX));
  // The position is kept within 0 and the maximum, so a curpos of 150 with maxpos 120 becomes 120.
  vertical.scrollOffset = std::clamp(position, 0, std::max(maximum, 0));
  // The bar is laid out to the right of a client area that ends where the bar starts.
  Rect client{barRect.left, barRect.top, barRect.left, barRect.bottom};
  LayOutScrollBars(client, vertical, ScrollAxisState{}, metrics, verticalBar, horizontalBar);
  // The page size is set only when the layout enabled the bar.
  if (verticalBar.enabled) verticalBar.pageSize = vertical.clientSize;
}

}  // namespace

// When the node has no text box interface, the result has available false and every other field at
// its default.
TextBoxState ReadTextBoxState(platform::Node& node, const FFCaptureContext& context) {
  TextBoxState state;
  auto box = node.AsXULTextBoxElement();
  if (!box) return state;
  state.available = true;
  // A missing selection end point reads as 0.
  state.selectionBegin = box->SelectionStart().value_or(0);
  state.selectionEnd = box->SelectionEnd().value_or(0);
  state.disabled = box->Disabled();
  state.text = box->Value();
  auto field = box->InputField();
  // Focus is judged on the inner input field rather than the box, and is false when there is no
  // such field.
  state.inputFocused = field && context.IsFocusNode(*field);
  return state;
}

int FFXULTextBox::CaptureProperties() {
  // Any error from the base capture is returned before the node is read.
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  platform::Node* node = GetNode();
  if (!node) return 0;
  TextBoxState state = ReadTextBoxState(*node, GetContext());
  // When the node is no text box, the text and selection from the previous capture stay as they
  // were.
  if (state.available) {
    selectionBegin_ = state.selectionBegin;
    selectionEnd_ = state.selectionEnd;
    enabled_ = state.disabled ? 0 : 1;
    text_ = std::move(state.text);
    // Focus is only ever raised here, never cleared, so focus found by the base capture stays.
    if (!focused_ && state.inputFocused) focused_ = 1;
  }
  // The attribute flags are read even when the node has no text box interface.
  if (auto element = node->AsElement()) {
    multipleLines_ = AttributeIsTrue(*element, u"multiline");
    readOnly_ = AttributeIsTrue(*element, u"readonly");
    // The password flag needs the exact type value "password".
    password_ = element->HasAttribute(u"type") && element->GetAttribute(u"type") == u"password";
  }
  return 0;
}

int FFXULTextBox::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  WriteIntProperty(xml, stream, prop::kSelectionBeginPosition, 0, selectionBegin_);
  WriteIntProperty(xml, stream, prop::kSelectionEndPosition, 0, selectionEnd_);
  WriteBoolProperty(xml, stream, prop::kMultipleLines, 0, multipleLines_);
  WriteBoolProperty(xml, stream, prop::kReadOnly, 0, readOnly_);
  WriteBoolProperty(xml, stream, prop::kPassword, 0, password_);
  return 0;
}

int FFXULUrlBar::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // The record and scroll position are reset first, so nothing from an earlier capture survives,
  // such as entries of a list that has since closed.
  combo_ = FFComboBoxInfo{};
  scrollPosition_ = 0;
  platform::Node* node = GetNode();
  if (!node) return 0;

  if (auto children = AnonymousChildNodes(*node)) {
    const uint32_t count = children->Length();
    for (uint32_t i = 0; i < count; ++i) {
      auto child = children->Item(i);
      auto element = child ? child->AsElement() : nullptr;
      if (!element) continue;
      std::u16string tag = TagName(*element);
      if (tag == u"dropmarker") {
        ComputeScreenRect(*element, combo_.buttonRect);
        combo_.buttonVisible = BoxShown(*element) ? 1 : 0;
      } else if (tag == u"hbox") {
        // With several "hbox" children, the last one's rectangle is kept.
        ComputeScreenRect(*element, combo_.editBoxRect);
      }
    }
  }

  CaptureResultList(*node);

  TextBoxState state = ReadTextBoxState(*node, GetContext());
  if (state.available) {
    // Text and selection go into the combo record rather than into fields of this element.
    combo_.text = std::move(state.text);
    combo_.selectionBegin = state.selectionBegin;
    combo_.selectionEnd = state.selectionEnd;
    enabled_ = state.disabled ? 0 : 1;
    combo_.editBoxFocused = state.inputFocused ? 1 : 0;
    if (!focused_ && state.inputFocused) focused_ = 1;
  }
  if (auto element = node->AsElement()) {
    combo_.readOnly = AttributeIsTrue(*element, u"readonly");
    combo_.multipleLines = AttributeIsTrue(*element, u"multiline");
    combo_.password = element->HasAttribute(u"type") && element->GetAttribute(u"type") == u"password";
  }
  // Editability is simply the inverse of the read-only attribute.
  combo_.editable = combo_.readOnly ? 0 : 1;
  // This is copied after the input-field check, so focus in the inner field also counts as focus
  // on the combo box.
  combo_.comboBoxFocused = focused_;
  // The result list never takes the keyboard focus: typing stays in the edit box.
  combo_.listBoxFocused = 0;
  return 0;
}

void FFXULUrlBar::CaptureResultList(platform::Node& node) {
  auto document = node.OwnerDocument();
  // The result list is found by a fixed id in the owner document, not among the URL bar's own
  // children.
  auto popup = document ? document->GetElementById(u"PopupAutoCompleteRichResult") : nullptr;
  if (!popup) return;
  auto popupState = popup->AsXULPopupElement();
  // A popup that is closed or not shown leaves the list invisible, with no entries.
  if (!popupState || popupState->State() != u"open" || !BoxShown(*popup)) return;
  combo_.listBoxVisible = 1;
  ComputeScreenRect(*popup, combo_.listBoxRect);
  // The client rectangle starts out equal to the outer rectangle.
  combo_.listBoxClientRect = combo_.listBoxRect;

  auto list = FirstAnonymousChildWithTag(*popup, u"richlistbox");
  if (!list) return;
  auto scrollBox = FirstAnonymousChildWithTag(*list, u"scrollbox");
  auto scrollBar = FirstAnonymousChildWithTag(*list, u"scrollbar");
  if (scrollBar && BoxShown(*scrollBar)) {
    Rect barRect;
    ComputeScreenRect(*scrollBar, barRect);
    // The page height comes from the scroll box when there is one, otherwise from the whole popup.
    Rect page = combo_.listBoxRect;
    if (scrollBox) ComputeScreenRect(*scrollBox, page);
    // scrollPosition_ stays 0 when the bar is missing or hidden, so the top visible entry is then
    // the first.
    scrollPosition_ = ParseDecimal(scrollBar->GetAttribute(u"curpos"));
    int32_t maximum = ParseDecimal(scrollBar->GetAttribute(u"maxpos"));
    LayOutListScrollBar(barRect, scrollPosition_, maximum, RectHeight(page), combo_.verticalBar,
                        combo_.horizontalBar);
  }
  // Entries are read even when no scroll bar is shown.
  CaptureEntries(*list);
}

void FFXULUrlBar::CaptureEntries(platform::Element& list) {
  // Entries come from the accessibility tree; without the service, or without an accessible for
  // the list, no entries are recorded.
  const platform::Services* services = platform::GetServices();
  platform::AccessibilityService* accessibility = services ? services->accessibility : nullptr;
  auto accessible = accessibility ? accessibility->GetAccessibleFor(list) : nullptr;
  if (!accessible) return;
  const int32_t childCount = accessible->ChildCount();
  int32_t entries = 0;
  int32_t entryHeight = 0;
  for (int32_t i = 0; i < childCount; ++i) {
    auto child = accessible->GetChildAt(i);
    auto domNode = child ? child->DOMNode() : nullptr;
    auto entry = domNode ? domNode->AsElement() : nullptr;
    // Only result entries count; the list's own scroll bar is an accessible child too.
    if (!entry || TagName(*entry) != u"richlistitem") continue;
    const bool selected = AttributeIsTrue(*entry, u"selected");
    // The selected index counts every entry, including those past the limit; when several are
    // selected, the last one wins.
    if (selected) combo_.selectedIndex = entries;
    // With maxItemCount_ 2, entries 0 and 1 are recorded and later ones are only counted; with 0,
    // none is recorded.
    const bool recorded = maxItemCount_ < 0 || entries < maxItemCount_;
    // The first entry's rectangle is measured even when it is not recorded, because its height is
    // needed below.
    if (recorded || entries == 0) {
      ListBoxItem item;
      ComputeScreenRect(*entry, item.rect);
      if (entries == 0) entryHeight = RectHeight(item.rect);
      if (recorded) {
        // Ids join the control id and the entry's position, as in "<id>:0", "<id>:1".
        item.id = controlId_ + u":" + FormatInt(entries);
        // The shown text is the entry's "url" attribute.
        item.text = entry->GetAttribute(u"url");
        item.index = entries;
        item.selected = selected ? 1 : 0;
        item.enabled = 1;
        item.visible = IsRectEmpty(item.rect) ? 0 : 1;
        combo_.items.push_back(std::move(item));
      }
    }
    ++entries;
  }
  // The count includes entries beyond the limit.
  combo_.numberOfItems = entries;
  // Entries are of equal height, so the scroll position counts whole entries scrolled out.
  if (entries > 0 && entryHeight > 0) {
    // A scroll position of 90 with 30-pixel entries gives index 3, clamped to the last entry.
    combo_.topVisibleItemIndex = std::clamp(std::max(scrollPosition_, 0) / entryHeight, 0, entries - 1);
  }
}

int FFXULUrlBar::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  // A fixed name override is written before the combo box properties.
  WriteStringProperty(xml, stream, prop::kNameOverride, 1, u"NavigationField");
  combo_.WriteProperties(xml, stream);
  return 0;
}

int FFXULUrlBar::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  // Item records come from the entries that CaptureEntries recorded in the combo record.
  combo_.WriteItems(xml, stream);
  return 0;
}

}  // namespace tessivane
