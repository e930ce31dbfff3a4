/*
 * Captures two kinds of menus. FFXULMenu walks a chrome menu's child nodes into MenuItemInfo
 * records and notes whether an entry is active and whether a context pop-up is showing. It then
 * writes menu-level properties and the entries as item records. FFSystemMenu rebuilds a MenuInfo
 * for a window's native system menu through the platform window-system service: first the bar,
 * then each position's rectangle, kind, text and state. Writing is left to MenuInfo.
 */
#include "elements/xul/menus.h"

#include "elements/attributes_map.h"
#include "output/property_writers.h"
#include "platform/window_system.h"
#include "output/text_format.h"

namespace tessivane {

namespace {

int32_t ItemKindOfTag(const std::u16string& tag) {
  if (tag == u"menuseparator") return kMenuItemSeparator;
  if (tag == u"menu" || tag == u"splitmenu") return kMenuItemSubmenu;
  if (tag == u"menuitem") return kMenuItemCommand;
  // 0 marks a tag that is no entry; CaptureItems then either descends into it or skips it.
  return 0;
}

}  // namespace

bool FFXULMenu::IsPopupShown(platform::Node& node) {
  auto popup = node.AsXULPopupElement();
  // Any node that is not a pop-up element counts as not shown.
  if (!popup) return false;
  std::u16string state = popup->State();
  return state == u"open" || state == u"showing";
}

std::u16string FFXULMenu::GetSubType() const {
  return std::u16string(MenuKindText(kind_)) + ArchetypeName(kXULMenu);
}

int FFXULMenu::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // Entries and the active flag are reset so each capture reflects only the current tree.
  items_.clear();
  hasActiveItem_ = false;
  if (platform::Node* node = GetNode()) {
    CaptureItems(*node);
    // Only context menus can be open; bars and other menus report false.
    open_ = kind_ == kMenuContext && IsPopupShown(*node);
  }
  transient_ = kind_ == kMenuContext ? 1 : 0;
  // An active entry makes the menu count as focused even when the base capture did not.
  if (!focused_ && hasActiveItem_) focused_ = 1;
  return 0;
}

void FFXULMenu::CaptureItems(platform::Node& container) {
  // Entries sit among the menu's children, or inside an "hbox" or "vbox" container; they
  // are read in document order.
  struct Level {
    platform::Ref<platform::NodeList> nodes;
    uint32_t next;
    uint32_t count;
  };
  // An explicit stack walks nested boxes depth-first: a box's entries are read before its later
  // siblings, which keeps document order without recursion.
  std::vector<Level> stack;
  auto open = [&](platform::Node& node) {
    auto nodes = node.ChildNodes();
    if (nodes) stack.push_back({nodes, 0, nodes->Length()});
  };
  open(container);
  while (!stack.empty()) {
    Level& level = stack.back();
    // A level whose children are used up is dropped, and its parent resumes at its saved next
    // index.
    if (level.next >= level.count) {
      stack.pop_back();
      continue;
    }
    // The index advances before open() may push a level; push_back can move the vector, so level
    // must not be used after that call.
    auto child = level.nodes->Item(level.next++);
    auto element = child ? child->AsElement() : nullptr;
    if (!element) continue;
    std::u16string tag = TagName(*element);
    int32_t kind = ItemKindOfTag(tag);
    if (kind == 0) {
      // Only hbox and vbox are entered; entries under any other element are not collected.
      if (tag == u"hbox" || tag == u"vbox") open(*element);
      continue;
    }
    MenuItemInfo item;
    item.kind = kind;
    // The index in the id counts separators too, so the third entry of any kind gets controlId_ +
    // ":2".
    item.id = controlId_ + u":" + FormatInt(static_cast<int32_t>(items_.size()));
    ComputeScreenRect(*element, item.rect);
    // An entry the menu does not show (hidden or collapsed: no box) is not visible.
    item.visible = IsRectEmpty(item.rect) ? 0 : 1;
    // Separators keep no text, stay enabled and are never focused or checked.
    if (kind != kMenuItemSeparator) {
      item.text = element->GetAttribute(u"label");
      item.enabled = AttributeIsTrue(*element, u"disabled") ? 0 : 1;
      // _moz-menuactive counts for every kind, the plain active attribute only for submenu
      // entries.
      bool active = element->HasAttribute(u"_moz-menuactive") ||
                    (kind == kMenuItemSubmenu && element->HasAttribute(u"active"));
      item.focused = active ? 1 : 0;
      item.checked = AttributeIsTrue(*element, u"checked") ? 1 : 0;
    }
    if (item.focused) hasActiveItem_ = true;
    items_.push_back(std::move(item));
  }
}

int FFXULMenu::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kMenuType, 0, MenuKindText(kind_));
  WriteBoolProperty(xml, stream, prop::kTabsAllowed, 0, 0);
  // Drawn in client area is true for every kind but context menus, and a bar always reports its
  // three MDI buttons as absent.
  WriteBoolProperty(xml, stream, prop::kDrawnInClientArea, 1, kind_ != kMenuContext);
  if (kind_ == kMenuBar) {
    WriteBoolProperty(xml, stream, prop::kMDIHasMinimizeButton, 1, 0);
    WriteBoolProperty(xml, stream, prop::kMDIHasRestoreButton, 1, 0);
    WriteBoolProperty(xml, stream, prop::kMDIHasCloseButton, 1, 0);
  }
  return 0;
}

int FFXULMenu::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  for (const MenuItemInfo& item : items_) item.Write(xml, stream);
  return 0;
}

std::u16string FFSystemMenu::GetSubType() const {
  return std::u16string(MenuKindText(menu_.kind)) + FFElement::GetSubType();
}

int FFSystemMenu::CaptureProperties() {
  // The id is set first so it holds even when capture stops early below.
  id_ = ownerControlId_ + u":SystemMenu";
  menu_ = MenuInfo{};
  menu_.kind = kMenuSystem;
  const platform::Services* services = platform::GetServices();
  // Without a window-system service the menu stays empty, with only its kind set.
  if (!services || !services->windowSystem) return 0;
  platform::WindowSystem& windows = *services->windowSystem;
  using namespace platform;

  RECT windowRect;
  windows.GetWindowRect(owner_, &windowRect);
  MENUBARINFO bar;
  bar.cbSize = MENUBARINFO::kWin32Size;
  // Item 0 asks for the whole system-menu bar, and cbSize must be set before the call; a failed
  // call leaves the menu empty and not visible.
  if (!windows.GetMenuBarInfo(owner_, OBJID_SYSMENU, 0, &bar)) return 0;
  menu_.barRect = bar.rcBar;
  menu_.itemRect = bar.rcBar;
  menu_.focused = bar.fBarFocused ? 1 : 0;
  int count = windows.GetMenuItemCount(bar.hMenu);
  for (int position = 0; position < count; ++position) {
    MenuItemInfo item;
    item.id = id_ + u":" + FormatInt(position);
    MENUBARINFO itemBar;
    itemBar.cbSize = MENUBARINFO::kWin32Size;
    // Entries are 1-based in GetMenuBarInfo, hence position + 1; on failure the entry keeps an
    // empty rectangle and is not focused.
    if (windows.GetMenuBarInfo(owner_, OBJID_SYSMENU, position + 1, &itemBar)) {
      item.rect = itemBar.rcBar;
      item.focused = itemBar.fFocused ? 1 : 0;
    }
    MENUITEMINFOW info;
    info.cbSize = MENUITEMINFOW::kWin32Size;
    info.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
    // If the kind cannot be read it stays 0 and is written as UNKNOWN.
    if (windows.GetMenuItemInfoW(bar.hMenu, static_cast<UINT>(position), true, &info)) {
      item.kind = (info.fType & MFT_SEPARATOR) ? kMenuItemSeparator
                  : info.hSubMenu                ? kMenuItemSubmenu
                                                 : kMenuItemCommand;
    }
    // The first call, with no buffer, returns the length without the terminator. The second call
    // gets room for it, and the resize drops it, or empties the text when the copy fails.
    int length = windows.GetMenuStringW(bar.hMenu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length > 0) {
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      int copied = windows.GetMenuStringW(bar.hMenu, static_cast<UINT>(position), text.data(),
                                          length + 1, MF_BYPOSITION);
      text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
      item.text = std::move(text);
    }
    UINT state = windows.GetMenuState(bar.hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    // GetMenuState returns -1 for a position it does not know; such an entry is reported enabled
    // and unchecked.
    bool known = state != static_cast<UINT>(-1);
    item.enabled = known && (state & (MF_GRAYED | MF_DISABLED)) ? 0 : 1;
    item.checked = known && (state & MF_CHECKED) ? 1 : 0;
    item.visible = 1;
    menu_.items.push_back(std::move(item));
  }
  menu_.visible = WindowSystem::IsRectEmpty(&menu_.barRect) ? 0 : 1;
  return 0;
}

int FFSystemMenu::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  menu_.WriteProperties(xml, stream);
  return 0;
}

int FFSystemMenu::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  menu_.WriteItems(xml, stream);
  return 0;
}

}  // namespace tessivane
