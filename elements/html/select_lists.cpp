/*
 * Captures SELECT elements as list items and lays out list-box and drop-down geometry.
 * PerformControlCommands collects the item texts and indexes requested by the configuration.
 * CaptureProperties turns options and option groups into items_, each with a screen box from the
 * accessibility service. WriteItemRecordsToStream then writes only the items that are selected,
 * inside the list rectangle or requested, so the requested sets must be filled before it runs. The
 * list-box and combo-box subclasses run the base capture first, which hides both scroll bars, and
 * then lay out their own vertical bar.
 */
#include "elements/html/select_lists.h"

#include <algorithm>
#include <string>

#include "elements/html/browser_control.h"
#include "elements/html/form_controls.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::Ref;

// Only A to Z are folded; every other code unit, including non-ASCII letters, compares by its raw
// value.
char16_t FoldAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

platform::AccessibilityService* Accessibility() {
  const platform::Services* services = platform::GetServices();
  return services ? services->accessibility : nullptr;
}

// The screen box of an option or option group as the accessibility service reports it;
// zeros when it cannot tell.
Rect ItemRect(platform::Node& node) {
  // The result is an all-zero Rect when there is no service, no accessible object, or no bounds.
  platform::AccessibilityService* service = Accessibility();
  auto accessible = service ? service->GetAccessibleFor(node) : nullptr;
  if (!accessible) return Rect{};
  return accessible->Bounds().value_or(Rect{});
}

// A list's vertical scroll bar beside `client`: arrows at both ends, and between them the
// page regions and a thumb sized by the visible share of the list (at least one arrow long).
void LayOutListScrollBar(FFScrollBarInfo& bar, const Rect& client, const ScrollBarMetrics& metrics,
                         int32_t offset, int32_t scrollSize, int32_t visibleSize, int enabled) {
  const int32_t cx = metrics.verticalBarWidth;
  const int32_t cy = metrics.verticalArrowHeight;
  bar.visible = 1;
  bar.enabled = enabled;
  bar.rect = client;
  // The bar starts at the client's right edge and extends one bar width to the right, with the
  // client's top and bottom.
  bar.rect.left = client.right;
  bar.rect.right = SaturatingAdd(client.right, cx);
  bar.minimum = 0;
  bar.maximum = scrollSize;
  bar.pageSize = visibleSize;
  bar.position = bar.trackingPosition = offset;
  // Part edges are computed in 64 bits and saturated: the list may sit at any coordinate.
  const int64_t top = bar.rect.top;
  const int64_t bottom = bar.rect.bottom;
  // The two arrows are each one arrow height tall, one at each end of the bar.
  SetScrollPart(bar, FFScrollBarInfo::kFirstArrow, true, bar.rect.top, SaturatingAdd(top, cy), 1, enabled);
  SetScrollPart(bar, FFScrollBarInfo::kSecondArrow, true, SaturatingSub(bottom, cy), bar.rect.bottom, 1, enabled);
  // The track is the height between the arrows. For example, top 100, bottom 300 and arrow height
  // 17 give (300-17)-(100+17) = 166.
  const int64_t track = (bottom - cy) - (top + cy);
  // When the track is exactly one arrow high, the thumb fills it and no page regions are set.
  if (track == cy) {
    SetScrollPart(bar, FFScrollBarInfo::kThumb, true, SaturatingAdd(top, cy), SaturatingAdd(top, 2 * int64_t{cy}),
                  1, 1);
    return;
  }
  // When the track is shorter than an arrow, only the arrows are laid out.
  if (track < cy) return;
  int32_t before = 0;
  int32_t after = 0;
  // The before and after lengths place the thumb: it starts "before" units below the first arrow.
  ScrollPageLengths(static_cast<double>(track), offset, scrollSize, visibleSize, before, after);
  const int64_t thumbStart = top + cy + before;
  // The thumb is never shorter than one arrow height, even when the visible share is tiny.
  const int64_t thumbEnd = thumbStart + std::max<int64_t>(track - after - before, cy);
  // A page region flag is set only when the bar is enabled and the region is longer than 3 units.
  SetScrollPart(bar, FFScrollBarInfo::kFirstPageRegion, true, SaturatingAdd(top, cy), SaturateToInt32(thumbStart),
                enabled && before > 3, enabled);
  SetScrollPart(bar, FFScrollBarInfo::kThumb, true, SaturateToInt32(thumbStart), SaturateToInt32(thumbEnd), enabled,
                enabled);
  SetScrollPart(bar, FFScrollBarInfo::kSecondPageRegion, true, SaturateToInt32(thumbEnd), SaturatingSub(bottom, cy),
                enabled && after > 3, enabled);
}

}  // namespace

// Folding makes "Apple" and "apple" compare equal, and makes "a" sort before "B", although 'B'
// comes before 'a' by code unit.
bool ItemTextLess::operator()(const std::u16string& a, const std::u16string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return FoldAscii(x) < FoldAscii(y); });
}

// ---- SELECT ----

FFHTMLSelect::FFHTMLSelect(const FFHTMLElementInfo& info) : FFHTMLElement(info) {
  if (node_) select_ = node_->AsHTMLSelectElement();
}

// The typed pointer is dropped before the base releases the node, so select_ never outlives node_.
void FFHTMLSelect::ReleaseNode() {
  select_.reset();
  FFHTMLElement::ReleaseNode();
}

int FFHTMLSelect::PerformControlCommands() {
  int result = FFHTMLElement::PerformControlCommands();
  if (result != 0) return result;
  FFCaptureContext& context = GetContext();
  const CaptureConfigurationWrapper& configuration = context.GetConfiguration();
  // Only commands for this element's id are read. "Text" and "Index" fill the requested sets;
  // other command names are ignored here.
  for (const ControlCommand& command :
       configuration.ReadControlCommands(context.GetConfigurationHandle(), std::u16string(GetId()))) {
    if (command.name == u"Text") {
      requestedTexts_.insert(command.value);
    } else if (command.name == u"Index") {
      requestedIndexes_.insert(LeadingInteger(command.value));
    }
  }
  return 0;
}

int FFHTMLSelect::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // Shrinks the client box by 1 on each side. For example, (10,20,110,40) becomes (11,21,109,39).
  screenClientRect_ = DeflateRect(screenClientRect_, 1, 1, 1, 1);
  if (select_) {
    enabled_ = select_->Disabled() ? 0 : 1;
    name_ = select_->Name();
  }
  if (auto element = node_ ? node_->AsElement() : nullptr) {
    contentWidth_ = element->ClientWidth();
    contentHeight_ = element->ClientHeight();
    scrollTop_ = element->ScrollTop();
    scrollHeight_ = element->ScrollHeight();
  }
  // Options directly under the SELECT, option groups, and the options inside those groups are
  // walked. A group's options follow the group item, so indexes follow document order. The walk
  // stops at the first nonzero result.
  for (Ref<platform::Node> child = node_ ? node_->FirstChild() : nullptr; child && result == 0;
       child = child->NextSibling()) {
    if (auto option = child->AsHTMLOptionElement()) {
      result = AddItemFromOption(*option, ItemRect(*child));
    } else if (auto group = child->AsHTMLOptGroupElement()) {
      result = AddItemFromNode(*group, ItemRect(*child));
      for (Ref<platform::Node> member = result == 0 ? child->FirstChild() : nullptr;
           member && result == 0; member = member->NextSibling()) {
        if (auto inner = member->AsHTMLOptionElement()) {
          result = AddItemFromOption(*inner, ItemRect(*member));
        }
      }
    }
  }
  // With no items, itemCount_ keeps whatever value it had before.
  if (!items_.empty()) itemCount_ = static_cast<int32_t>(items_.size());
  // Both bars start hidden; the list box and combo box re-lay the vertical bar afterwards.
  if (result == 0) verticalBar_.visible = horizontalBar_.visible = 0;
  return result;
}

void FFHTMLSelect::AppendItem(std::u16string text, const Rect& rect, int selected, int enabled) {
  auto item = std::make_unique<ListBoxItem>();
  item->index = static_cast<int32_t>(items_.size());
  // For example, the element id "sel3" gives item ids "sel3:0", "sel3:1", and so on.
  item->id = std::u16string(GetId()) + u":" + FormatInt(item->index);
  item->text = std::move(text);
  item->rect = rect;
  item->selected = selected;
  item->enabled = enabled;
  // Visibility comes from the whole element, not from the single item.
  item->visible = IsVisible() ? 1 : 0;
  items_.push_back(std::move(item));
}

int FFHTMLSelect::AddItemFromOption(platform::HTMLOptionElement& option, const Rect& rect) {
  AppendItem(option.Text(), rect, option.Selected() ? 1 : 0, option.Disabled() ? 0 : 1);
  return 0;
}

int FFHTMLSelect::AddItemFromNode(platform::HTMLOptGroupElement& group, const Rect& rect) {
  // A group label becomes an item that is never selected and always disabled.
  AppendItem(group.Label(), rect, 0, 0);
  return 0;
}

int FFHTMLSelect::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kName, 0, name_);
  WriteIntProperty(xml, stream, prop::kNumberOfItems, 0, itemCount_);
  verticalBar_.WriteScrollbarProperties(xml, stream);
  horizontalBar_.WriteScrollbarProperties(xml, stream);
  return 0;
}

int FFHTMLSelect::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  const Rect list = GetListBoxRect();
  for (const auto& item : items_) {
    // An item is written if any one condition holds: it is selected, its box meets the list
    // rectangle, its index was requested, or its text was requested.
    const bool wanted = item->selected || RectsIntersect(item->rect, list) ||
                        requestedIndexes_.count(item->index) != 0 ||
                        requestedTexts_.count(item->text) != 0;
    if (wanted) WriteListItem(xml, stream, *item);
  }
  return 0;
}

// ---- list box ----

int FFHTMLSelectListBox::CaptureProperties() {
  int result = FFHTMLSelect::CaptureProperties();
  if (result != 0) return result;
  int32_t size = 0;
  if (select_) {
    multiple_ = select_->Multiple() ? 1 : 0;
    // A missing size attribute reads as 0.
    size = select_->Size().value_or(0);
  }
  // The right and bottom edges come from the content size, replacing the edges set by the 1-unit
  // shrink.
  screenClientRect_.right = SaturatingAdd(screenClientRect_.left, contentWidth_);
  screenClientRect_.bottom = SaturatingAdd(screenClientRect_.top, contentHeight_);
  // When the element reports no scroll, the offset is taken from the first item's position. For
  // example, client top 200 and first item top 150 give 50.
  if (scrollTop_ == 0 && !items_.empty()) {
    scrollTop_ = SaturatingSub(screenClientRect_.top, items_.front()->rect.top);
  }
  // A size of 0 or 1 counts as 20 rows. The bar is enabled only when there are more items than
  // rows; for example, size 5 with 8 items enables it.
  const int32_t rows = size <= 1 ? 20 : size;
  LayOutListScrollBar(verticalBar_, screenClientRect_, ScrollBarMetrics::FromWindowSystem(), scrollTop_,
                      scrollHeight_, contentHeight_, itemCount_ > rows ? 1 : 0);
  return 0;
}

int FFHTMLSelectListBox::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLSelect::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kMultipleSelections, 0, multiple_);
  return 0;
}

// ---- combo box ----

int FFHTMLSelectComboBox::CaptureProperties() {
  int result = FFHTMLSelect::CaptureProperties();
  if (result != 0) return result;
  if (select_) {
    selectedIndex_ = select_->SelectedIndex();
    // A negative selected index skips the lookup, so text_ keeps its previous value.
    auto options = selectedIndex_ >= 0 ? select_->Options() : nullptr;
    auto selected = options ? options->Item(static_cast<uint32_t>(selectedIndex_)) : nullptr;
    if (auto option = selected ? selected->AsHTMLOptionElement() : nullptr) text_ = option->Text();
  }
  const int32_t cx = ScrollBarMetrics::FromWindowSystem().verticalBarWidth;
  editBoxRect_ = buttonRect_ = screenClientRect_;
  // The button is the right strip, one bar width wide. For example, client edges 10 and 110 with a
  // width of 17 give an edit box ending at 93 and a button starting at 93.
  editBoxRect_.right = SaturatingSub(screenClientRect_.right, cx);
  buttonRect_.left = SaturatingSub(screenClientRect_.right, cx);

  platform::AccessibilityService* service = Accessibility();
  auto accessible = service && node_ ? service->GetAccessibleFor(*node_) : nullptr;
  if (accessible) {
    // Without an accessible object, listBoxVisible_ keeps its previous value.
    listBoxVisible_ = (accessible->State().value_or(0) & platform::accessible_state::kExpanded) ? 1 : 0;
  }
  // When the drop-down is open, the top visible item is the first item whose box meets the list
  // client rectangle, or 0 if none does. When it is closed, every item's box is cleared and the
  // item is marked hidden.
  if (listBoxVisible_) {
    LayOutDropDown(*accessible);
    topVisibleItemIndex_ = 0;
    for (const auto& item : items_) {
      if (RectsIntersect(item->rect, listBoxClientRect_)) {
        topVisibleItemIndex_ = item->index;
        break;
      }
    }
  } else {
    for (const auto& item : items_) {
      item->rect = Rect{};
      item->visible = 0;
    }
  }
  comboBoxFocused_ = focused_;
  // The list counts as focused only when it is open and the element itself is not focused. Either
  // kind of focus marks the whole element as focused.
  listBoxFocused_ = listBoxVisible_ && !focused_ ? 1 : 0;
  if (comboBoxFocused_ || listBoxFocused_) focused_ = 1;
  return 0;
}

void FFHTMLSelectComboBox::LayOutDropDown(platform::Accessible& accessible) {
  const Rect& element = screenRect_;
  // The pop-up list opens below the element unless the window just above the element
  // ends at the element: then the list is that window, above.
  int32_t clientTop = SaturatingAdd(element.bottom, 1);
  const platform::Services* services = platform::GetServices();
  if (platform::WindowSystem* windows = services ? services->windowSystem : nullptr) {
    // The test point is at the element's horizontal middle, two units above its top.
    const platform::POINT above{SaturateToInt32(element.left + (int64_t{element.right} - element.left) / 2),
                                SaturatingSub(element.top, 2)};
    platform::RECT window{};
    platform::HWND found = windows->WindowFromPoint(above);
    // Accepts a window whose bottom lies less than 3 units below the element's top, which means
    // the window ends at the element.
    if (found && windows->GetWindowRect(found, &window) && int64_t{window.bottom} - element.top < 3) {
      clientTop = window.top;
    }
  }
  listBoxClientRect_.top = clientTop;
  if (accessible.ChildCount() > 0) {
    auto first = accessible.GetChildAt(0);
    if (auto bounds = first ? first->Bounds() : std::nullopt) {
      // The client height is the height of the accessible object's first child.
      listBoxClientRect_.bottom = SaturatingAdd(clientTop, int64_t{bounds->bottom} - bounds->top);
    }
  }
  if (!items_.empty()) {
    const Rect& first = items_.front()->rect;
    // For example, a client top of 321 and a first item top of 300 give a scroll offset of 21. The
    // scroll height spans from the first item's top to the last item's bottom.
    scrollHeight_ = SaturatingSub(items_.back()->rect.bottom, first.top);
    contentWidth_ = RectWidth(first);
    scrollTop_ = SaturatingSub(clientTop, first.top);
  }
  listBoxClientRect_.left = SaturatingAdd(element.left, 1);
  listBoxClientRect_.right = SaturatingAdd(listBoxClientRect_.left, contentWidth_);
  // The list box frame is one unit wider than the client on each side vertically, and runs from
  // the element's left edge to one unit past its right edge.
  listBoxRect_ = Rect{element.left, SaturatingSub(clientTop, 1), SaturatingAdd(element.right, 1),
                      SaturatingAdd(listBoxClientRect_.bottom, 1)};
  const int32_t visibleHeight = RectHeight(listBoxClientRect_);
  // The vertical bar is laid out only when the items are taller than the visible list; otherwise
  // it stays hidden from the base capture.
  if (scrollHeight_ > visibleHeight) {
    LayOutListScrollBar(verticalBar_, listBoxClientRect_, ScrollBarMetrics::FromWindowSystem(),
                        scrollTop_, scrollHeight_, visibleHeight, 1);
  }
}

int FFHTMLSelectComboBox::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLSelect::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteRectProperty(xml, stream, prop::kEditBoxRectangle, 0, editBoxRect_);
  WriteRectProperty(xml, stream, prop::kButtonRectangle, 0, buttonRect_);
  WriteRectProperty(xml, stream, prop::kListBoxRectangle, 0, listBoxRect_);
  WriteRectProperty(xml, stream, prop::kListBoxClientRectangle, 0, listBoxClientRect_);
  // The button, editable, password, multi-line, read-only and selection values are fixed, because
  // this combo box never has an editable text box.
  WriteBoolProperty(xml, stream, prop::kButtonVisible, 0, 1);
  WriteBoolProperty(xml, stream, prop::kListBoxVisible, 0, listBoxVisible_);
  WriteBoolProperty(xml, stream, prop::kEditable, 0, 0);
  WriteIntProperty(xml, stream, prop::kSelectedIndex, 0, selectedIndex_);
  WriteIntProperty(xml, stream, prop::kTopVisibleItemIndex, 0, topVisibleItemIndex_);
  WriteBoolProperty(xml, stream, prop::kComboBoxFocused, 0, comboBoxFocused_);
  WriteBoolProperty(xml, stream, prop::kEditBoxFocused, 0, 0);
  WriteBoolProperty(xml, stream, prop::kListBoxFocused, 0, listBoxFocused_);
  WriteBoolProperty(xml, stream, prop::kPassword, 0, 0);
  WriteBoolProperty(xml, stream, prop::kMultipleLines, 0, 0);
  WriteBoolProperty(xml, stream, prop::kReadOnly, 0, 0);
  WriteIntProperty(xml, stream, prop::kSelectionBeginPosition, 0, 0);
  WriteIntProperty(xml, stream, prop::kSelectionEndPosition, 0, 0);
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  return 0;
}

}  // namespace tessivane
