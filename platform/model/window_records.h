#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

// Plain records of the simulated window system: what a scene states about native windows,
// menus, threads and the machine. WindowSystemModel answers the Win32 calls from them and
// derives the rest (docs/window-system.md lists every derivation). All rectangles are
// screen coordinates with right and bottom as coordinates; all handles are plain integers
// chosen by the scene (see HwndFromValue).
namespace tessivane::platform::model {

// Distances from the window rectangle's edges inwards to the client area.
struct Insets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// The restored position and the remembered minimized and maximized positions.
// The show command is not stored: it follows WS_MINIMIZE / WS_MAXIMIZE of the style.
struct NativePlacement {
  UINT flags = 0;                       // WPF_* as GetWindowPlacement reports them
  POINT minPosition{-1, -1};            // ptMinPosition; -1, -1 when never set
  POINT maxPosition{-1, -1};            // ptMaxPosition; -1, -1 when never set
  std::optional<RECT> normalRect;       // rcNormalPosition; absent: the window rectangle
};

// The title bar as GetTitleBarInfo and WM_GETTITLEBARINFOEX report it, part by part
// (index TITLEBAR_PART_*: 0 the bar, 1 reserved, 2 minimize, 3 maximize, 4 help, 5 close).
struct NativeTitleBar {
  RECT rect;                                          // rcTitleBar
  std::array<DWORD, CCHILDREN_TITLEBAR + 1> states{};  // rgstate: STATE_SYSTEM_* bits
  std::array<RECT, CCHILDREN_TITLEBAR + 1> rects{};    // rgrect (message form only)
};

// A window's menu bar (OBJID_MENU) or system-menu bar (OBJID_SYSMENU) as GetMenuBarInfo
// reports it. Item rectangles live in the menu's items; an item is the focused one when its
// state has MFS_HILITE.
struct NativeMenuBar {
  HMENU menu = nullptr;          // null: the window has no such bar (GetMenuBarInfo fails)
  RECT rect;                     // rcBar for item 0
  bool barFocused = false;       // fBarFocused: the bar is in menu mode
  HWND openPopup = nullptr;      // hwndMenu reported for the focused item with a submenu
};

// One native window. Children are ordered by the order in which windows are added to the
// model (first added = top of the z-order = first child).
struct NativeWindow {
  HWND handle = nullptr;         // non-null, unique; printed as a signed decimal integer
  HWND parent = nullptr;         // null (or the desktop): a top-level window
  HWND owner = nullptr;          // top-level windows: the owning window, if any
  std::u16string className;      // GetClassNameW, matched by FindWindowExW ignoring case
  std::u16string text;           // GetWindowTextW
  RECT windowRect;               // GetWindowRect
  Insets clientInsets;           // client area = windowRect shrunk by these
  DWORD style = 0;               // WS_*: WS_VISIBLE is the visible flag, WS_DISABLED the
                                 // disabled flag, WS_MINIMIZE/WS_MAXIMIZE the show state
  DWORD exStyle = 0;             // WS_EX_*
  DWORD processId = 0;           // owning process (GetWindowThreadProcessId)
  DWORD threadId = 0;            // owning thread
  NativePlacement placement;
  std::optional<NativeTitleBar> titleBar;  // absent: derived from styles and metrics
  NativeMenuBar menuBar;         // OBJID_MENU (GetMenu answers its menu)
  NativeMenuBar systemMenu;      // OBJID_SYSMENU
  bool answersMessages = true;   // false: a hung window; SendMessageW leaves answers unfilled
};

// One entry of a native menu.
struct NativeMenuItem {
  UINT type = MFT_STRING;        // MFT_* (MFT_SEPARATOR for a separator)
  UINT state = MFS_ENABLED;      // MFS_* (MFS_GRAYED, MFS_CHECKED, MFS_HILITE, ...)
  UINT id = 0;                   // command id (wID), e.g. SC_CLOSE in a system menu
  HMENU submenu = nullptr;       // the menu this item opens, if any
  std::u16string text;           // item text, with "&" mnemonics and "\t" accelerators as
                                 // Windows stores them
  RECT rect;                     // rectangle GetMenuBarInfo reports for this item
};

struct NativeMenu {
  HMENU handle = nullptr;        // non-null, unique
  std::vector<NativeMenuItem> items;
};

// What GetGUIThreadInfo reports for one thread.
struct GuiThreadState {
  DWORD flags = 0;               // GUI_*
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND menuOwner = nullptr;
  HWND moveSize = nullptr;
  HWND caret = nullptr;
  RECT caretRect;
};

// The operating system the windows run on. Default: Windows 7 Service Pack 1.
struct OsVersion {
  DWORD major = 6;
  DWORD minor = 1;
  DWORD build = 7601;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  WORD servicePackMajor = 1;
  WORD servicePackMinor = 0;
};

// GetSystemMetrics values by index. Defaults: Windows 7, Aero theme, 96 DPI, one
// 1920 x 1080 monitor with the task bar (40 pixels) at the bottom. Indexes without a value
// (and those out of range) answer 0.
class SystemMetrics {
 public:
  SystemMetrics();
  int32_t Get(int index) const;
  // Ignored for an index outside 0 .. SM_CMETRICS - 1.
  void Set(int index, int32_t value);

 private:
  std::array<int32_t, SM_CMETRICS> values_{};
};

// Machine-wide facts.
struct WindowSystemSettings {
  DWORD currentProcessId = 1000;    // GetCurrentProcessId: the browser's process
  HWND foregroundWindow = nullptr;  // its thread is the one GetGUIThreadInfo(0, ...) reads
  SystemMetrics metrics;
  OsVersion version;
};

// The desktop window every model starts with. Scenes may change its fields but not make
// it a child.
inline constexpr intptr_t kDefaultDesktopHandle = 0x10010;
inline constexpr char16_t kDesktopClassName[] = u"#32769";

}  // namespace tessivane::platform::model
