// Menu bars and menu items: the reads the system-menu capture makes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_scene.h"

namespace tessivane::platform::model {
namespace {

using namespace testing;

// Each test gets its own model with the browser scene, so changes made by one test do not leak
// into another.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override { BuildBrowserScene(model); }

  // Sets the expected structure size first; any other size makes GetMenuBarInfo fail.
  bool BarInfo(HWND window, LONG object, LONG item, MENUBARINFO* info) {
    info->cbSize = MENUBARINFO::kWin32Size;
    return model.GetMenuBarInfo(window, object, item, info);
  }

  WindowSystemModel model;
};

// Item 0 is the bar itself; items 1 to 5 are the menu's items, so item 2 is Move with the row
// rectangle {108, 102, 300, 124} and item 6 is past the end.
TEST_F(Menus, SystemMenuBarAndItsItems) {
  MENUBARINFO info;
  ASSERT_TRUE(BarInfo(H(kMain), OBJID_SYSMENU, 0, &info));
  EXPECT_EQ(info.rcBar, (RECT{108, 58, 124, 74}));
  EXPECT_EQ(info.hMenu, M(kSystemMenu));
  EXPECT_FALSE(info.fBarFocused);
  EXPECT_FALSE(info.fFocused);

  ASSERT_TRUE(BarInfo(H(kMain), OBJID_SYSMENU, 2, &info));
  EXPECT_EQ(info.rcBar, (RECT{108, 102, 300, 124}));
  EXPECT_FALSE(info.fFocused);
  ASSERT_TRUE(BarInfo(H(kMain), OBJID_SYSMENU, 5, &info));  // Close carries MFS_HILITE
  EXPECT_TRUE(info.fFocused);
  // No pop-up is open, so no menu window is reported.
  EXPECT_EQ(info.hwndMenu, nullptr);

  EXPECT_FALSE(BarInfo(H(kMain), OBJID_SYSMENU, 6, &info));
  EXPECT_FALSE(BarInfo(H(kMain), OBJID_SYSMENU, -1, &info));
  EXPECT_FALSE(BarInfo(H(kDialog), OBJID_SYSMENU, 0, &info));  // no system menu stated
  EXPECT_FALSE(BarInfo(H(kMain), OBJID_MENU, 0, &info));       // no menu bar
  EXPECT_FALSE(BarInfo(H(kMain), OBJID_CLIENT, 0, &info));
  // A structure size other than the expected one is refused.
  info.cbSize = 28;
  EXPECT_FALSE(model.GetMenuBarInfo(H(kMain), OBJID_SYSMENU, 0, &info));
}

// With the bar focused, item 0 reports both fBarFocused and fFocused; fFocused for an item follows
// MFS_HILITE, and hwndMenu reports the open pop-up window.
TEST_F(Menus, FocusedBarReportsTheOpenPopup) {
  NativeWindow* main = model.FindNativeWindow(H(kMain));
  main->systemMenu.barFocused = true;
  main->systemMenu.openPopup = H(0x7001);
  NativeMenu* menu = model.FindNativeMenu(M(kSystemMenu));
  // Vector index 4 is Close and index 2 is Size, which GetMenuBarInfo numbers 5 and 3.
  menu->items[4].state &= ~MFS_HILITE;
  menu->items[2].state |= MFS_HILITE;  // "Size", which has a submenu

  MENUBARINFO info;
  ASSERT_TRUE(BarInfo(H(kMain), OBJID_SYSMENU, 0, &info));
  EXPECT_TRUE(info.fBarFocused);
  EXPECT_TRUE(info.fFocused);
  ASSERT_TRUE(BarInfo(H(kMain), OBJID_SYSMENU, 3, &info));
  EXPECT_TRUE(info.fFocused);
  EXPECT_EQ(info.hwndMenu, H(0x7001));
  ASSERT_TRUE(BarInfo(H(kMain), OBJID_SYSMENU, 5, &info));
  EXPECT_FALSE(info.fFocused);
}

// A menu bar stated for a child window is ignored: GetMenu gives null and OBJID_MENU fails, while
// the main window's two-item bar answers item 2.
TEST_F(Menus, MenuBarOnlyForTopLevelWindows) {
  NativeMenu bar;
  bar.handle = M(0x6001);
  bar.items = {Item(u"&File", 1), Item(u"&Edit", 2)};
  model.AddMenu(bar);
  model.FindNativeWindow(H(kMain))->menuBar.menu = M(0x6001);
  model.FindNativeWindow(H(kContent))->menuBar.menu = M(0x6001);

  EXPECT_EQ(model.GetMenu(H(kMain)), M(0x6001));
  EXPECT_EQ(model.GetMenu(H(kContent)), nullptr);
  MENUBARINFO info;
  EXPECT_TRUE(BarInfo(H(kMain), OBJID_MENU, 2, &info));
  EXPECT_FALSE(BarInfo(H(kContent), OBJID_MENU, 0, &info));
}

// One item as the system-menu capture reads it.
struct ItemRead {
  int kind;  // 1 separator, 2 submenu, 3 command
  std::u16string text;
  bool enabled;
  bool checked;
  // Defaulted equality lets whole item lists be compared with EXPECT_EQ.
  bool operator==(const ItemRead&) const = default;
};

// Reads each position three ways: GetMenuItemInfoW for type and submenu, GetMenuStringW twice
// (first for the length, then for the text) and GetMenuState for the flags.
std::vector<ItemRead> ReadItems(WindowSystem& system, HMENU menu) {
  std::vector<ItemRead> items;
  for (int i = 0; i < system.GetMenuItemCount(menu); ++i) {
    ItemRead read{};
    MENUITEMINFOW info;
    info.cbSize = MENUITEMINFOW::kWin32Size;
    info.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;  // 0x105
    EXPECT_TRUE(system.GetMenuItemInfoW(menu, i, true, &info));
    // A separator is reported as such even if it had a submenu; otherwise a submenu handle makes
    // it kind 2.
    read.kind = (info.fType & MFT_SEPARATOR) ? 1 : info.hSubMenu != nullptr ? 2 : 3;
    int length = system.GetMenuStringW(menu, i, nullptr, 0, MF_BYPOSITION);
    // One extra slot for the terminator; for "&Close\tAlt+F4" the length 13 gives a buffer of 14,
    // and the resize keeps the 13 characters the second call reports.
    std::u16string text(length + 1, u'\0');
    text.resize(system.GetMenuStringW(menu, i, text.data(), length + 1, MF_BYPOSITION));
    read.text = text;
    UINT state = system.GetMenuState(menu, i, MF_BYPOSITION);
    // The not-found answer is tested first so that its bits are never read as grayed, disabled or
    // checked flags.
    read.enabled = !(state != MENU_STATE_NONE && (state & (MF_GRAYED | MF_DISABLED)));
    read.checked = state != MENU_STATE_NONE && (state & MF_CHECKED);
    items.push_back(read);
  }
  return items;
}

// Close carries MFS_DEFAULT and MFS_HILITE yet reads as enabled and unchecked; the separator reads
// as enabled.
TEST_F(Menus, ItemKindsTextsAndStates) {
  std::vector<ItemRead> expected = {
      {3, u"&Restore", false, false}, {3, u"&Move", true, false}, {2, u"&Size", true, false},
      {1, u"", true, false},          {3, u"&Close\tAlt+F4", true, false},
  };
  EXPECT_EQ(ReadItems(model, M(kSystemMenu)), expected);
  std::vector<ItemRead> submenu = {{3, u"&Small", true, false}, {3, u"&Large", true, true}};
  EXPECT_EQ(ReadItems(model, M(kSizeSubmenu)), submenu);
}

// A submenu item's state carries the submenu's item count from bit 8 upward with MF_POPUP: Size's
// submenu has 2 items, giving (2 << 8) | MF_POPUP. A bad position or an unknown menu gives
// MENU_STATE_NONE, and an unknown menu has count -1.
TEST_F(Menus, MenuStateOfASubmenuItemCarriesItsCount) {
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), 2, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), 3, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), 0, MF_BYPOSITION), MFS_GRAYED);
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), 9, MF_BYPOSITION), MENU_STATE_NONE);
  EXPECT_EQ(model.GetMenuState(M(0x9999), 0, MF_BYPOSITION), MENU_STATE_NONE);
  EXPECT_EQ(model.GetMenuItemCount(M(0x9999)), -1);
}

TEST_F(Menus, CommandLookupSearchesSubmenusFirst) {
  // An id inside a submenu is found through the parent menu.
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), 0x102, MF_BYCOMMAND), MFS_CHECKED);
  char16_t text[16];
  // "&Large" is 6 characters and fits the 16-slot buffer.
  EXPECT_EQ(model.GetMenuStringW(M(kSystemMenu), 0x102, text, 16, MF_BYCOMMAND), 6);
  EXPECT_EQ(std::u16string(text), u"&Large");
  // The item with a submenu answers for its own id when nothing inside has it.
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), SC_SIZE, MF_BYCOMMAND), (2u << 8) | MF_POPUP);
  EXPECT_EQ(model.GetMenuState(M(kSystemMenu), 0x4242, MF_BYCOMMAND), MENU_STATE_NONE);

  // A plain item of the same menu wins over an earlier submenu item with that id.
  NativeMenu menu;
  menu.handle = M(0x6002);
  // Both items have id 7; the plain item answers MFS_CHECKED, where the popup item would have
  // answered (2 << 8) | MF_POPUP.
  menu.items = {Item(u"Popup", 7, MFS_ENABLED, M(kSizeSubmenu)), Item(u"Plain", 7, MFS_CHECKED)};
  model.AddMenu(menu);
  EXPECT_EQ(model.GetMenuState(M(0x6002), 7, MF_BYCOMMAND), MFS_CHECKED);
}

// With MIIM_STRING and no buffer, cch receives the text length: "&Move" gives 5.
TEST_F(Menus, ItemTextThroughItemInfo) {
  MENUITEMINFOW info;
  info.cbSize = MENUITEMINFOW::kWin32Size;
  info.fMask = MIIM_STRING | MIIM_ID;
  ASSERT_TRUE(model.GetMenuItemInfoW(M(kSystemMenu), 1, true, &info));
  EXPECT_EQ(info.cch, 5u);  // no buffer: the length
  EXPECT_EQ(info.wID, SC_MOVE);

  // A 4-slot buffer takes 3 characters and the terminator, and cch becomes the 3 copied.
  char16_t buffer[4];
  info.dwTypeData = buffer;
  info.cch = 4;
  ASSERT_TRUE(model.GetMenuItemInfoW(M(kSystemMenu), 1, true, &info));
  EXPECT_EQ(std::u16string(buffer), u"&Mo");
  EXPECT_EQ(info.cch, 3u);

  info.cch = 4;
  // A separator has no text: cch 0 and an emptied buffer.
  ASSERT_TRUE(model.GetMenuItemInfoW(M(kSystemMenu), 3, true, &info));  // separator
  EXPECT_EQ(info.cch, 0u);
  EXPECT_EQ(buffer[0], u'\0');

  // By command, with the size of the structure before Windows 2000.
  MENUITEMINFOW byCommand;
  // The smaller structure size is accepted along with the current one.
  byCommand.cbSize = MENUITEMINFOW::kWin32SizeBefore2000;
  byCommand.fMask = MIIM_STATE | MIIM_FTYPE;
  ASSERT_TRUE(model.GetMenuItemInfoW(M(kSystemMenu), SC_CLOSE, false, &byCommand));
  EXPECT_EQ(byCommand.fState, MFS_DEFAULT | MFS_HILITE);
  EXPECT_EQ(byCommand.fType, MFT_STRING);

  // Any other size fails, and position 5 is past the last item, which is at position 4.
  byCommand.cbSize = 40;
  EXPECT_FALSE(model.GetMenuItemInfoW(M(kSystemMenu), SC_CLOSE, false, &byCommand));
  byCommand.cbSize = MENUITEMINFOW::kWin32Size;
  EXPECT_FALSE(model.GetMenuItemInfoW(M(kSystemMenu), 5, true, &byCommand));
}

// A null buffer gets the full length 13; a 6-slot buffer gets 5 characters plus the terminator; a
// separator and a position past the end both return 0.
TEST_F(Menus, MenuStringsAreCutToTheBuffer) {
  char16_t buffer[6];
  EXPECT_EQ(model.GetMenuStringW(M(kSystemMenu), 4, nullptr, 0, MF_BYPOSITION), 13);
  EXPECT_EQ(model.GetMenuStringW(M(kSystemMenu), 4, buffer, 6, MF_BYPOSITION), 5);
  EXPECT_EQ(std::u16string(buffer), u"&Clos");
  EXPECT_EQ(model.GetMenuStringW(M(kSystemMenu), 3, buffer, 6, MF_BYPOSITION), 0);
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(model.GetMenuStringW(M(kSystemMenu), 9, buffer, 6, MF_BYPOSITION), 0);
}

}  // namespace
}  // namespace tessivane::platform::model
