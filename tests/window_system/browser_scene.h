/*
 * Fills a WindowSystemModel with one fixed scene that the menu, title-bar and window-tree tests
 * start from, and gives them the handle and id constants to check answers against. Window and Item
 * return records preset with common defaults, which BuildBrowserScene adjusts field by field
 * before passing them to AddWindow or AddMenu. The order of the AddWindow calls matters: the tests
 * expect windows, both top-level ones and siblings under one parent, to be listed and hit-tested
 * in the order they were added, first added on top. Menus are added after the windows that name
 * them, the submenu before the menu that points at it, and the thread state and settings come
 * last.
 */
#pragma once

#include <string>

#include "platform/model/window_system_model.h"

// A small native scene shaped like a browser process on Windows 7: the main window with
// two content children (one hosting an applet window), a hidden child, an autocomplete
// pop-up of the browser, a pop-up of another process, a dialog owned by the main window,
// a system menu with a submenu, and the UI thread's GUI state.
namespace tessivane::platform::model::testing {

// Handles stay plain integers in the tests; H and M turn them into handles, and HwndValue turns
// answers back, so expectations can compare integers.
inline HWND H(intptr_t value) { return HwndFromValue(value); }
inline HMENU M(intptr_t value) { return HmenuFromValue(value); }

// Two process and thread pairs, so the tests can tell the browser's windows from the foreign
// pop-up's windows by owner process.
constexpr DWORD kBrowserProcess = 1000;
constexpr DWORD kUiThread = 1004;
constexpr DWORD kOtherProcess = 2000;
constexpr DWORD kOtherThread = 2004;

// Handles.
constexpr intptr_t kMain = 0x1001;
constexpr intptr_t kContent = 0x1002;
constexpr intptr_t kSidebar = 0x1003;
constexpr intptr_t kHiddenChild = 0x1004;
constexpr intptr_t kApplet = 0x1010;
// The autocomplete and foreign pop-ups share a class name, so only the process check can tell them
// apart.
constexpr intptr_t kAutocomplete = 0x2001;
constexpr intptr_t kForeignPopup = 0x2002;
constexpr intptr_t kDialog = 0x3001;
constexpr intptr_t kSystemMenu = 0x5001;
constexpr intptr_t kSizeSubmenu = 0x5002;

// Every window starts in the browser process on the UI thread; a parent of 0 marks a top-level
// window.
inline NativeWindow Window(intptr_t handle, intptr_t parent, std::u16string className,
                           RECT rect, DWORD style) {
  NativeWindow window;
  window.handle = H(handle);
  window.parent = H(parent);
  window.className = std::move(className);
  window.windowRect = rect;
  window.style = style;
  window.processId = kBrowserProcess;
  window.threadId = kUiThread;
  return window;
}

// By default an item is an enabled string item with no submenu.
inline NativeMenuItem Item(std::u16string text, UINT id, UINT state = MFS_ENABLED,
                           HMENU submenu = nullptr, UINT type = MFT_STRING) {
  NativeMenuItem item;
  item.text = std::move(text);
  item.id = id;
  item.state = state;
  item.submenu = submenu;
  item.type = type;
  return item;
}

inline void BuildBrowserScene(WindowSystemModel& model) {
  // Style shared by the visible children; the hidden child uses WS_CHILD alone.
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

  // Added first, so it heads the thread's window list and lies above the main window at points
  // such as (400, 150).
  NativeWindow autocomplete =
      Window(kAutocomplete, 0, u"MozillaDropShadowWindowClass", RECT{200, 130, 600, 300},
             WS_POPUP | WS_VISIBLE);
  // An owner, not a parent: GetParent still reports the main window for this pop-up, but GA_PARENT
  // gives the desktop.
  autocomplete.owner = H(kMain);
  autocomplete.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // Top-most: above the main window in z-order.
  model.AddWindow(autocomplete);

  // The 1000 by 800 window with insets 8, 30, 8, 8 gives a client area of 984 by 762 at screen
  // (108, 80) to (1092, 842).
  NativeWindow main = Window(kMain, 0, u"MozillaWindowClass", RECT{100, 50, 1100, 850},
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  main.text = u"Example Domain - Mozilla Firefox";
  main.clientInsets = Insets{8, 30, 8, 8};
  // GetMenuBarInfo reports this rectangle for item 0 of OBJID_SYSMENU.
  main.systemMenu.menu = M(kSystemMenu);
  main.systemMenu.rect = RECT{108, 58, 124, 74};
  model.AddWindow(main);

  // A hidden child on top of the others.
  model.AddWindow(Window(kHiddenChild, kMain, u"MozillaContentWindowClass",
                         RECT{108, 80, 1092, 842}, WS_CHILD));
  // Content and sidebar split the client area at x = 900; both are added after the hidden child,
  // so they enumerate after it.
  model.AddWindow(Window(kContent, kMain, u"MozillaWindowClass", RECT{108, 80, 900, 842}, child));
  model.AddWindow(Window(kSidebar, kMain, u"MozillaWindowClass", RECT{900, 80, 1092, 842}, child));
  // A grandchild of the main window: its root is the main window, and it holds the focus set
  // below.
  model.AddWindow(Window(kApplet, kContent, u"SunAwtFrame", RECT{200, 200, 500, 400}, child));

  // Not owned by the main window and placed at the screen origin, away from the browser windows.
  NativeWindow foreign = Window(kForeignPopup, 0, u"MozillaDropShadowWindowClass",
                                RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  foreign.processId = kOtherProcess;
  foreign.threadId = kOtherThread;
  model.AddWindow(foreign);

  // Has WS_SYSMENU but no systemMenu record, so the menu tests expect GetMenuBarInfo to fail for
  // it.
  NativeWindow dialog = Window(kDialog, 0, u"MozillaDialogClass", RECT{300, 200, 700, 500},
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  dialog.owner = H(kMain);
  dialog.text = u"Preferences";
  model.AddWindow(dialog);

  // The submenu that the "Size" item of the system menu points at.
  NativeMenu size;
  size.handle = M(kSizeSubmenu);
  // "Large" is checked, so ReadItems reports it as checked.
  size.items = {Item(u"&Small", 0x101), Item(u"&Large", 0x102, MFS_CHECKED)};
  model.AddMenu(size);

  NativeMenu system;
  system.handle = M(kSystemMenu);
  // Restore is grayed, and Close carries MFS_HILITE, which the menu-bar tests read as the focused
  // item.
  system.items = {
      Item(u"&Restore", SC_RESTORE, MFS_GRAYED),
      Item(u"&Move", SC_MOVE),
      Item(u"&Size", SC_SIZE, MFS_ENABLED, M(kSizeSubmenu)),
      Item(u"", 0, MFS_ENABLED, nullptr, MFT_SEPARATOR),
      Item(u"&Close\tAlt+F4", SC_CLOSE, MFS_DEFAULT | MFS_HILITE),
  };
  // Each item is a 22-pixel row starting at y = 80: item i = 1 (Move) gets {108, 102, 300, 124},
  // which GetMenuBarInfo reports as item 2 because its item numbers start at 1.
  for (size_t i = 0; i < system.items.size(); ++i) {
    int top = 80 + static_cast<int>(i) * 22;
    system.items[i].rect = RECT{108, top, 300, top + 22};
  }
  model.AddMenu(system);

  // The focus sits on the applet, so climbing its parents (applet, content, main) reaches the main
  // window.
  GuiThreadState ui;
  ui.active = H(kMain);
  ui.focus = H(kApplet);
  model.SetGuiThread(kUiThread, ui);
  // The current process decides which drop-shadow pop-ups count as the browser's; the foreground
  // window decides which thread GetGUIThreadInfo(0) reads.
  model.Settings().currentProcessId = kBrowserProcess;
  model.Settings().foregroundWindow = H(kMain);
}

}  // namespace tessivane::platform::model::testing
