/*
 * Captures a chrome drop-down list into an FFComboBoxInfo and writes it. CaptureProperties resets
 * the record and reads the readonly, droppable and multiline attributes. It then calls
 * CaptureParts for the button, label box and, on editable lists, the input field, and
 * CaptureEntries for the popup's entries. That order matters because entries fill the text only
 * when the input field left it empty. Writing adds the record's properties after the base
 * element's and emits the entries as separate item records.
 */
#include "elements/xul/menu_lists.h"

#include "output/text_format.h"
#include "platform/html_elements.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

// The HasAttribute check keeps an absent attribute from matching, whatever GetAttribute returns
// for it.
bool AttributeIs(platform::Element& element, const char16_t* name, const char16_t* value) {
  return element.HasAttribute(name) && element.GetAttribute(name) == value;
}

platform::Ref<platform::Element> AnonymousWithClass(platform::Element& element, const char16_t* className) {
  auto document = element.OwnerDocument();
  // A node with no owner document yields no anonymous part, so callers skip that part.
  return document ? document->GetAnonymousElementByAttribute(element, u"class", className) : nullptr;
}

}  // namespace

int FFXULMenuList::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // The record is rebuilt on each capture so entries and flags never carry over; a node that is
  // not an element leaves it at these defaults.
  combo_ = FFComboBoxInfo{};
  platform::Node* node = GetNode();
  auto element = node ? node->AsElement() : nullptr;
  if (!element) return 0;

  combo_.readOnly = AttributeIs(*element, u"readonly", u"true");
  // Editable unless droppable is "false" or the list is read-only, e.g. readonly="true" gives
  // readOnly 1 and editable 0.
  combo_.editable = !AttributeIs(*element, u"droppable", u"false") && !combo_.readOnly ? 1 : 0;
  combo_.multipleLines = AttributeIs(*element, u"multiline", u"true");
  CaptureParts(*element);
  if (auto popup = FirstChildWithTag(*element, u"menupopup")) CaptureEntries(*popup);

  // The list's own label is the last fallback, used only when no entry is selected and neither the
  // input field nor an entry supplied text.
  if (combo_.selectedIndex < 0 && combo_.text.empty()) {
    if (auto list = element->AsXULMenuListElement()) combo_.text = list->Label();
  }
  // focused_ may have been raised by CaptureParts when the input field has focus, so this copy
  // must come after it.
  combo_.comboBoxFocused = focused_;
  // An open list takes the keys of a focused drop-down.
  combo_.listBoxFocused = combo_.listBoxVisible && focused_ ? 1 : 0;
  return 0;
}

void FFXULMenuList::CaptureParts(platform::Element& list) {
  if (auto button = AnonymousWithClass(list, u"menulist-dropmarker")) {
    ComputeScreenRect(*button, combo_.buttonRect);
    combo_.buttonVisible = BoxShown(*button) ? 1 : 0;
  }
  auto menuList = list.AsXULMenuListElement();
  const bool editableList = menuList && menuList->Editable();
  auto labelBox = AnonymousWithClass(list, editableList ? u"menulist-editable-box textbox-input-box"
                                                        : u"menulist-label-box");
  if (labelBox) ComputeScreenRect(*labelBox, combo_.editBoxRect);
  if (!editableList) return;

  // An editable list types into its own input field, which reports text, selection and focus.
  auto field = AnonymousWithClass(list, u"menulist-editable-input");
  platform::Ref<platform::Node> input = field ? platform::Ref<platform::Node>(field) : menuList->InputField();
  if (!input) return;
  combo_.editBoxFocused = GetContext().IsFocusNode(*input) ? 1 : 0;
  // Focus inside the input field counts as focus of the whole list.
  if (!focused_ && combo_.editBoxFocused) focused_ = 1;
  if (auto html = input->AsHTMLInputElement()) {
    combo_.text = html->Value();
    // A selection the input cannot report reads as position 0.
    combo_.selectionBegin = html->SelectionStart().value_or(0);
    combo_.selectionEnd = html->SelectionEnd().value_or(0);
  }
}

void FFXULMenuList::CaptureEntries(platform::Element& popup) {
  if (auto state = popup.AsXULPopupElement()) {
    std::u16string shown = state->State();
    if ((shown == u"open" || shown == u"showing") && BoxShown(popup)) {
      combo_.listBoxVisible = 1;
      ComputeScreenRect(popup, combo_.listBoxRect);
      // The popup has no separate client area here, so both rectangles are the same.
      combo_.listBoxClientRect = combo_.listBoxRect;
    }
  }
  // Taken before the loop so that text from an editable list's input field keeps priority over the
  // selected entry's label.
  const bool hasTypedText = !combo_.text.empty();
  int32_t topVisible = -1;
  auto children = popup.ChildNodes();
  const uint32_t count = children ? children->Length() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto child = children->Item(i);
    auto entry = child ? child->AsElement() : nullptr;
    if (!entry) continue;
    std::u16string tag = TagName(*entry);
    if (tag != u"menuitem" && tag != u"menuseparator") continue;
    ListBoxItem item;
    // Indices count only menuitem and menuseparator children, so other children leave no gaps;
    // index 3 gives the id controlId_ + ":3".
    item.index = static_cast<int32_t>(combo_.items.size());
    item.id = controlId_ + u":" + FormatInt(item.index);
    item.text = entry->GetAttribute(u"label");
    ComputeScreenRect(*entry, item.rect);
    item.selected = AttributeIs(*entry, u"selected", u"true") ? 1 : 0;
    item.enabled = AttributeIs(*entry, u"disabled", u"true") ? 0 : 1;
    item.visible = IsRectEmpty(item.rect) ? 0 : 1;
    // The first selected entry sets selectedIndex; later selected entries keep their own Selected
    // flag but do not change it.
    if (item.selected && combo_.selectedIndex < 0) {
      combo_.selectedIndex = item.index;
      if (!hasTypedText) combo_.text = item.text;
    }
    // The top entry is the first shown one whose bottom lies below the list's top edge: with the
    // list top at 100 and entry bottoms 90 and 120 it is index 1. If none qualifies, the default 0
    // stays.
    if (topVisible < 0 && combo_.listBoxVisible && item.visible &&
        item.rect.bottom > combo_.listBoxRect.top) {
      topVisible = item.index;
    }
    combo_.items.push_back(std::move(item));
  }
  combo_.numberOfItems = static_cast<int32_t>(combo_.items.size());
  if (topVisible >= 0) combo_.topVisibleItemIndex = topVisible;
}

int FFXULMenuList::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  combo_.WriteProperties(xml, stream);
  return 0;
}

int FFXULMenuList::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  combo_.WriteItems(xml, stream);
  return 0;
}

}  // namespace tessivane
