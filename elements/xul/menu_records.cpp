/*
 * Maps menu and menu-entry kinds to their text and writes MenuInfo and MenuItemInfo records. A
 * menu writes its own properties through WriteProperties, then each entry as an OBJECT block
 * through MenuItemInfo::Write. SetSubmenuControlId links focused entries to an open submenu and
 * has to run before writing for the link to appear.
 */
#include "elements/xul/menu_records.h"

#include "output/property_writers.h"

namespace tessivane {

const char16_t* MenuKindText(int32_t kind) {
  switch (kind) {
    case kMenuContext: return u"Context";
    case kMenuBar: return u"MenuBar";
    case kMenuSystem: return u"System";
    // Any other value, including the kind 0 of an unfilled record, is written as UNKNOWN.
    default: return u"UNKNOWN";
  }
}

const char16_t* MenuItemKindText(int32_t kind) {
  switch (kind) {
    case kMenuItemSeparator: return u"Separator";
    case kMenuItemSubmenu: return u"Submenu";
    case kMenuItemCommand: return u"Command";
    case kMenuItemControl: return u"Control";
    default: return u"UNKNOWN";
  }
}

void MenuItemInfo::Write(const XMLUtilWrapper& xml, XMLStream stream) const {
  const char16_t* kindText = MenuItemKindText(kind);
  xml.WriteTag(stream, u"<OBJECT>");
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", id);
  xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", u"MenuItem");
  xml.WriteTag(stream, u"<PROPERTIES>");
  WriteProperty(xml, stream, prop::kSubtype, 0, u"STRING", kindText);
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, rect);
  // Text, submenu id, Enabled and Focused appear only when they differ from the usual case, while
  // Visible and Checked are written for every entry.
  if (!text.empty()) WriteStringProperty(xml, stream, prop::kText, 0, text);
  if (!submenuControlId.empty()) {
    WriteStringProperty(xml, stream, prop::kSubMenuControlId, 0, submenuControlId);
  }
  if (!enabled) WriteBoolProperty(xml, stream, prop::kEnabled, 0, 0);
  if (focused) WriteBoolProperty(xml, stream, prop::kFocused, 0, 1);
  WriteProperty(xml, stream, prop::kMenuItemType, 0, u"STRING", kindText);
  WriteBoolProperty(xml, stream, prop::kVisible, 0, visible);
  WriteBoolProperty(xml, stream, prop::kChecked, 0, checked);
  xml.WriteTag(stream, u"</PROPERTIES>");
  xml.WriteTag(stream, u"</OBJECT>");
}

void MenuInfo::SetSubmenuControlId(const std::u16string& id) {
  for (MenuItemInfo& item : items) {
    // Only focused entries take the id; an empty id is stored as well but does not mark them open.
    if (!item.focused) continue;
    item.submenuControlId = id;
    if (!id.empty()) item.submenuOpen = 1;
  }
  // The menu itself is marked as having an open submenu even when no entry is focused or the id is
  // empty.
  submenuOpen = 1;
}

void MenuInfo::WriteProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  // A context menu reports its item rectangle and other kinds their bar rectangle; the same
  // rectangle also serves as the client rectangle.
  const Rect& shown = kind == kMenuContext ? itemRect : barRect;
  WriteStringProperty(xml, stream, prop::kMenuType, 0, MenuKindText(kind));
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, shown);
  WriteRectProperty(xml, stream, prop::kScreenRelativeClientRectangle, 0, shown);
  WriteBoolProperty(xml, stream, prop::kTransient, 0, kind == kMenuContext);
  if (kind == kMenuBar) {
    struct Row {
      std::u16string_view has;
      std::u16string_view enabled;
      std::u16string_view rect;
      const MDIButton& button;
    } rows[] = {
        {prop::kMDIHasMinimizeButton, prop::kMDIMinimizeButtonEnabled, prop::kMDIMinimizeButtonRectangle, minimize},
        {prop::kMDIHasRestoreButton, prop::kMDIRestoreButtonEnabled, prop::kMDIRestoreButtonRectangle, restore},
        {prop::kMDIHasCloseButton, prop::kMDICloseButtonEnabled, prop::kMDICloseButtonRectangle, close},
    };
    // The Has flag is written for each of the three buttons, and its Enabled and Rectangle
    // properties only when that button is present.
    for (const Row& row : rows) {
      WriteBoolProperty(xml, stream, row.has, 1, row.button.present);
      if (!row.button.present) continue;
      WriteBoolProperty(xml, stream, row.enabled, 1, row.button.enabled);
      WriteRectProperty(xml, stream, row.rect, 1, row.button.rect);
    }
  }
  WriteBoolProperty(xml, stream, prop::kDrawnInClientArea, 1, 0);
  WriteBoolProperty(xml, stream, prop::kVisible, 0, visible);
  // Example: a focused value of 3 writes 1, and 2 writes 0.
  WriteBoolProperty(xml, stream, prop::kFocused, 0, focused & 1);
  WriteBoolProperty(xml, stream, prop::kTabsAllowed, 0, 0);
  WriteBoolProperty(xml, stream, prop::kHorizontalScrollBarVisible, 1, 0);
  WriteBoolProperty(xml, stream, prop::kVerticalScrollBarVisible, 1, 0);
}

void MenuInfo::WriteItems(const XMLUtilWrapper& xml, XMLStream stream) const {
  // Entries are written in vector order.
  for (const MenuItemInfo& item : items) item.Write(xml, stream);
}

}  // namespace tessivane
