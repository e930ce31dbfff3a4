#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/rect.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// Kinds of a menu, written as "Menu Type".
enum FFMenuKind : int32_t { kMenuContext = 1, kMenuBar = 2, kMenuSystem = 3 };
const char16_t* MenuKindText(int32_t kind);

// Kinds of a menu entry, written as "Subtype" and "MenuItem Type".
enum FFMenuItemKind : int32_t {
  kMenuItemSeparator = 1,
  kMenuItemSubmenu = 2,
  kMenuItemCommand = 3,
  kMenuItemControl = 4,
};
const char16_t* MenuItemKindText(int32_t kind);

// One entry of a menu, written as an object of its own after the menu's children.
struct MenuItemInfo {
  std::u16string id;
  int32_t kind = 0;
  Rect rect;
  std::u16string text;
  std::u16string submenuControlId;
  int enabled = 1;
  int focused = 0;
  int visible = 1;
  int checked = 0;
  int submenuOpen = 0;

  void Write(const XMLUtilWrapper& xml, XMLStream stream) const;
};

// A native menu with its entries, as the window system reports it.
struct MenuInfo {
  struct MDIButton {
    int present = 0;
    int enabled = 0;
    Rect rect;
  };

  int32_t kind = 0;
  Rect itemRect;
  Rect barRect;
  int visible = 0;
  int focused = 0;  // the bar's focused state; its lowest bit is reported
  int submenuOpen = 0;
  MDIButton minimize, restore, close;
  std::vector<MenuItemInfo> items;

  // Every focused entry records the open submenu's control id.
  void SetSubmenuControlId(const std::u16string& id);
  void WriteProperties(const XMLUtilWrapper& xml, XMLStream stream) const;
  void WriteItems(const XMLUtilWrapper& xml, XMLStream stream) const;
};

}  // namespace tessivane
