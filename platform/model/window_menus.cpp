#include <utility>

#include "platform/model/window_system_model.h"
#include "platform/model/window_text.h"

// Menu bars, system menus and menu items.
namespace tessivane::platform::model {

namespace {

// Submenus nest a few levels in practice; the bound keeps a command search on a deep or
// cyclic scene from exhausting the stack.
constexpr int kMaxMenuDepth = 256;

bool HasText(const NativeMenuItem& item) {
  return (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) == 0;
}

// A command search as Windows does it: each item with a submenu is searched inside first;
// when nothing inside matches, the item itself (the last such in the menu) is the fallback,
// used only when no plain item of the menu has the id.
const NativeMenuItem* FindByCommand(const WindowSystemModel& model, const NativeMenu& menu,
                                    UINT id, int depth) {
  const NativeMenuItem* fallback = nullptr;
  for (const NativeMenuItem& item : menu.items) {
    if (item.submenu != nullptr) {
      const NativeMenu* submenu = model.FindNativeMenu(item.submenu);
      if (submenu != nullptr && depth < kMaxMenuDepth) {
        if (const NativeMenuItem* inside = FindByCommand(model, *submenu, id, depth + 1)) {
          return inside;
        }
      }
      if (item.id == id) fallback = &item;
    } else if (item.id == id) {
      return &item;
    }
  }
  return fallback;
}

}  // namespace

const NativeMenuItem* WindowSystemModel::FindMenuItem(HMENU menu, UINT item,
                                                      bool byPosition) const {
  const NativeMenu* found = FindNativeMenu(menu);
  if (found == nullptr) return nullptr;
  if (byPosition) return item < found->items.size() ? &found->items[item] : nullptr;
  return FindByCommand(*this, *found, item, 0);
}

HMENU WindowSystemModel::GetMenu(HWND window) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // Child windows have no menu bar.
  if (found == nullptr || !IsTopLevel(*found)) return nullptr;
  return found->menuBar.menu;
}

bool WindowSystemModel::GetMenuBarInfo(HWND window, LONG idObject, LONG idItem,
                                       MENUBARINFO* info) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr || info == nullptr || info->cbSize != MENUBARINFO::kWin32Size) {
    return false;
  }
  const NativeMenuBar* bar = nullptr;
  if (idObject == OBJID_MENU) {
    if (!IsTopLevel(*found)) return false;
    bar = &found->menuBar;
  } else if (idObject == OBJID_SYSMENU) {
    bar = &found->systemMenu;
  } else {
    // Pop-up menu windows (OBJID_CLIENT) are not part of the model.
    return false;
  }
  const NativeMenu* menu = FindNativeMenu(bar->menu);
  if (menu == nullptr || idItem < 0 || static_cast<size_t>(idItem) > menu->items.size()) {
    return false;
  }
  info->hMenu = bar->menu;
  info->fBarFocused = bar->barFocused;
  if (idItem == 0) {
    info->rcBar = bar->rect;
    info->fFocused = bar->barFocused;
    info->hwndMenu = bar->barFocused ? bar->openPopup : nullptr;
  } else {
    const NativeMenuItem& item = menu->items[static_cast<size_t>(idItem) - 1];
    info->rcBar = item.rect;
    info->fFocused = (item.state & MFS_HILITE) != 0;
    info->hwndMenu = info->fFocused && item.submenu != nullptr ? bar->openPopup : nullptr;
  }
  return true;
}

int WindowSystemModel::GetMenuItemCount(HMENU menu) {
  const NativeMenu* found = FindNativeMenu(menu);
  return found == nullptr ? -1 : static_cast<int>(found->items.size());
}

bool WindowSystemModel::GetMenuItemInfoW(HMENU menu, UINT item, bool byPosition,
                                         MENUITEMINFOW* info) {
  if (info == nullptr || (info->cbSize != MENUITEMINFOW::kWin32Size &&
                          info->cbSize != MENUITEMINFOW::kWin32SizeBefore2000)) {
    return false;
  }
  const NativeMenuItem* found = FindMenuItem(menu, item, byPosition);
  if (found == nullptr) return false;
  const UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = found->type;
  if (mask & MIIM_STATE) info->fState = found->state;
  if (mask & MIIM_ID) info->wID = found->id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = found->submenu;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    // Without a buffer (or with size 0) only the length is reported; otherwise the text is
    // copied, cut to the buffer, and cch becomes the number of characters copied.
    std::u16string_view text = HasText(*found) ? std::u16string_view(found->text) : u"";
    if (info->dwTypeData == nullptr || info->cch == 0) {
      info->cch = static_cast<UINT>(text.size());
    } else {
      int room = info->cch > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(info->cch);
      info->cch = static_cast<UINT>(CopyTextOut(text, info->dwTypeData, room));
    }
  }
  return true;
}

int WindowSystemModel::GetMenuStringW(HMENU menu, UINT item, char16_t* buffer, int maxCount,
                                      UINT flags) {
  const NativeMenuItem* found = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (found == nullptr || !HasText(*found)) {
    CopyTextOut(u"", buffer, maxCount);
    return 0;
  }
  if (buffer == nullptr || maxCount <= 0) return static_cast<int>(found->text.size());
  return CopyTextOut(found->text, buffer, maxCount);
}

UINT WindowSystemModel::GetMenuState(HMENU menu, UINT item, UINT flags) {
  const NativeMenuItem* found = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (found == nullptr) return MENU_STATE_NONE;
  const UINT bits = found->type | found->state;
  if (found->submenu == nullptr) return bits;
  // An item with a submenu: its flags in the low byte, the submenu's item count above.
  const NativeMenu* submenu = FindNativeMenu(found->submenu);
  UINT count = submenu == nullptr ? 0 : static_cast<UINT>(submenu->items.size());
  return (count << 8) | ((bits | MF_POPUP) & 0xFF);
}

}  // namespace tessivane::platform::model
