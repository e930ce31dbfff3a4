#pragma once

#include <cstdint>

#include "platform/geometry.h"

// The native window system as the module sees it: the USER32 and KERNEL32 calls it makes,
// under their Win32 names and with their Win32 meaning, with every structure reduced to
// the fields that are read. Backends (the in-memory model, later a live bridge) implement
// WindowSystem; the module never reaches the window system any other way.
namespace tessivane::platform {

// ---- Win32 scalar types -----------------------------------------------------------------

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using DWORDLONG = uint64_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using RECT = Rect;
using POINT = Point;
// A menu handle: opaque and pointer-sized, like HWND.
using HMENU = void*;

// Handles are plain integers chosen by whoever made the window or menu; these convert.
inline HWND HwndFromValue(intptr_t value) { return reinterpret_cast<HWND>(value); }
inline intptr_t HwndValue(HWND window) { return reinterpret_cast<intptr_t>(window); }
inline HMENU HmenuFromValue(intptr_t value) { return reinterpret_cast<HMENU>(value); }
inline intptr_t HmenuValue(HMENU menu) { return reinterpret_cast<intptr_t>(menu); }

// EnumThreadWindows callback: return false to stop the enumeration.
using WNDENUMPROC = bool (*)(HWND window, LPARAM data);

// ---- Window styles (GWL_STYLE) ----------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;  // style bit 18: the sizing border
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles (GWL_EXSTYLE).
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// GetWindowLongW indexes.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

// GetAncestor flags.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

// WINDOWPLACEMENT show commands.
inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
// WINDOWPLACEMENT flags.
inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// WINDOWINFO dwWindowStatus.
inline constexpr DWORD WS_ACTIVECAPTION = 0x0001;

// GUITHREADINFO flags.
inline constexpr DWORD GUI_CARETBLINKING = 0x0001;
inline constexpr DWORD GUI_INMOVESIZE = 0x0002;
inline constexpr DWORD GUI_INMENUMODE = 0x0004;
inline constexpr DWORD GUI_SYSTEMMENUMODE = 0x0008;
inline constexpr DWORD GUI_POPUPMENUMODE = 0x0010;

// ---- System metrics (GetSystemMetrics indexes) ------------------------------------------

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CXSIZEFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYSIZEFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_CMOUSEBUTTONS = 43;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXSMSIZE = 52;
inline constexpr int SM_CYSMSIZE = 53;
inline constexpr int SM_CXMENUSIZE = 54;
inline constexpr int SM_CYMENUSIZE = 55;
inline constexpr int SM_CXMINIMIZED = 57;
inline constexpr int SM_CYMINIMIZED = 58;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;
inline constexpr int SM_MOUSEWHEELPRESENT = 75;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
inline constexpr int SM_CXFOCUSBORDER = 83;
inline constexpr int SM_CYFOCUSBORDER = 84;
inline constexpr int SM_CXPADDEDBORDER = 92;
// One past the last index that has a value (as SM_CMETRICS on Windows 7).
inline constexpr int SM_CMETRICS = 97;

// ---- Accessibility states of title-bar and menu parts ------------------------------------

inline constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001;
inline constexpr DWORD STATE_SYSTEM_FOCUSED = 0x00000004;
inline constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
inline constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;
inline constexpr DWORD STATE_SYSTEM_OFFSCREEN = 0x00010000;
inline constexpr DWORD STATE_SYSTEM_FOCUSABLE = 0x00100000;

// Title-bar parts: entry 0 the bar, 1 reserved, then the four caption buttons.
inline constexpr int CCHILDREN_TITLEBAR = 5;
inline constexpr int TITLEBAR_PART_BAR = 0;
inline constexpr int TITLEBAR_PART_RESERVED = 1;
inline constexpr int TITLEBAR_PART_MINIMIZE = 2;
inline constexpr int TITLEBAR_PART_MAXIMIZE = 3;
inline constexpr int TITLEBAR_PART_HELP = 4;
inline constexpr int TITLEBAR_PART_CLOSE = 5;

// ---- Menus -------------------------------------------------------------------------------

// GetMenuBarInfo object ids.
inline constexpr LONG OBJID_SYSMENU = -1;
inline constexpr LONG OBJID_MENU = -3;
inline constexpr LONG OBJID_CLIENT = -4;

// MF_* flags: item lookup (GetMenuStringW, GetMenuState) and the bits GetMenuState returns.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;

// MENUITEMINFO fType.
inline constexpr UINT MFT_STRING = 0x0000;
inline constexpr UINT MFT_BITMAP = 0x0004;
inline constexpr UINT MFT_MENUBARBREAK = 0x0020;
inline constexpr UINT MFT_MENUBREAK = 0x0040;
inline constexpr UINT MFT_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MFT_SEPARATOR = 0x0800;
inline constexpr UINT MFT_RIGHTORDER = 0x2000;
inline constexpr UINT MFT_RIGHTJUSTIFY = 0x4000;

// MENUITEMINFO fState.
inline constexpr UINT MFS_ENABLED = 0x0000;
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_DISABLED = 0x0003;
inline constexpr UINT MFS_CHECKED = 0x0008;
inline constexpr UINT MFS_HILITE = 0x0080;
inline constexpr UINT MFS_DEFAULT = 0x1000;

// MENUITEMINFO fMask.
inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_TYPE = 0x0010;
inline constexpr UINT MIIM_STRING = 0x0040;
inline constexpr UINT MIIM_FTYPE = 0x0100;

// System-menu command ids.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// GetMenuState's answer for an item that does not exist.
inline constexpr UINT MENU_STATE_NONE = 0xFFFFFFFF;

// ---- Messages ----------------------------------------------------------------------------

inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_GETTITLEBARINFOEX = 0x033F;  // 831

// ---- Operating-system version ------------------------------------------------------------

// VerifyVersionInfoW type bits.
inline constexpr DWORD VER_MINORVERSION = 0x0001;
inline constexpr DWORD VER_MAJORVERSION = 0x0002;
inline constexpr DWORD VER_BUILDNUMBER = 0x0004;
inline constexpr DWORD VER_PLATFORMID = 0x0008;
inline constexpr DWORD VER_SERVICEPACKMINOR = 0x0010;
inline constexpr DWORD VER_SERVICEPACKMAJOR = 0x0020;
// VerSetConditionMask conditions.
inline constexpr BYTE VER_EQUAL = 1;
inline constexpr BYTE VER_GREATER = 2;
inline constexpr BYTE VER_GREATER_EQUAL = 3;
inline constexpr BYTE VER_LESS = 4;
inline constexpr BYTE VER_LESS_EQUAL = 5;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// ---- Reduced structures ------------------------------------------------------------------
// Each keeps its Win32 size field; kWin32Size is the value a caller stores there (the size of
// the full 32-bit Win32 structure). Calls that check the size on Windows check it here too.

struct WINDOWPLACEMENT {
  static constexpr UINT kWin32Size = 44;
  UINT length = 0;
  UINT flags = 0;    // WPF_*
  UINT showCmd = 0;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

struct WINDOWINFO {
  static constexpr DWORD kWin32Size = 60;
  DWORD cbSize = 0;
  RECT rcWindow;  // screen coordinates
  RECT rcClient;  // screen coordinates
  DWORD dwStyle = 0;
  DWORD dwExStyle = 0;
  DWORD dwWindowStatus = 0;  // WS_ACTIVECAPTION when the window is active
  UINT cxWindowBorders = 0;
  UINT cyWindowBorders = 0;
};

struct TITLEBARINFO {
  static constexpr DWORD kWin32Size = 44;
  DWORD cbSize = 0;
  RECT rcTitleBar;  // screen coordinates
  DWORD rgstate[CCHILDREN_TITLEBAR + 1] = {};  // indexed by TITLEBAR_PART_*
};

// The message form (WM_GETTITLEBARINFOEX, Windows Vista and later) adds the parts' rectangles.
struct TITLEBARINFOEX {
  static constexpr DWORD kWin32Size = 140;
  DWORD cbSize = 0;
  RECT rcTitleBar;
  DWORD rgstate[CCHILDREN_TITLEBAR + 1] = {};
  RECT rgrect[CCHILDREN_TITLEBAR + 1] = {};  // entries 2 to 5: the buttons, screen coordinates
};

struct MENUBARINFO {
  static constexpr DWORD kWin32Size = 32;
  DWORD cbSize = 0;
  RECT rcBar;          // item 0: the bar; item i: the bar's item i (screen coordinates)
  HMENU hMenu = nullptr;
  HWND hwndMenu = nullptr;   // the open submenu's window, when the focused item opened one
  bool fBarFocused = false;  // the bar is in menu mode (bit 0 of the Win32 bit field)
  bool fFocused = false;     // item i: it is the focused item; item 0: as fBarFocused
};

struct MENUITEMINFOW {
  static constexpr UINT kWin32Size = 48;
  static constexpr UINT kWin32SizeBefore2000 = 44;  // without hbmpItem; also accepted
  UINT cbSize = 0;
  UINT fMask = 0;   // MIIM_*: which of the fields below are read
  UINT fType = 0;   // MFT_*
  UINT fState = 0;  // MFS_*
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  char16_t* dwTypeData = nullptr;  // MIIM_STRING: buffer for the text, or null to ask its length
  UINT cch = 0;                    // in: buffer size in characters; out: text length
};

struct GUITHREADINFO {
  static constexpr DWORD kWin32Size = 48;
  DWORD cbSize = 0;
  DWORD flags = 0;  // GUI_*
  HWND hwndActive = nullptr;
  HWND hwndFocus = nullptr;
  HWND hwndCapture = nullptr;
  HWND hwndMenuOwner = nullptr;
  HWND hwndMoveSize = nullptr;
  HWND hwndCaret = nullptr;
  RECT rcCaret;  // client coordinates of hwndCaret
};

struct OSVERSIONINFOEXW {
  static constexpr DWORD kWin32Size = 284;
  DWORD dwOSVersionInfoSize = 0;
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  WORD wServicePackMajor = 0;
  WORD wServicePackMinor = 0;
};

// ---- The interface -----------------------------------------------------------------------

class __attribute__((visibility("default"))) WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Window tests and geometry.
  // True when the window and every parent up to the desktop have WS_VISIBLE.
  virtual bool IsWindowVisible(HWND window) = 0;
  virtual bool IsWindowEnabled(HWND window) = 0;
  virtual bool IsWindow(HWND window) = 0;
  virtual bool GetWindowRect(HWND window, RECT* rect) = 0;
  // Client coordinates: left and top are 0.
  virtual bool GetClientRect(HWND window, RECT* rect) = 0;
  virtual bool ClientToScreen(HWND window, POINT* point) = 0;
  // Fails unless placement->length is WINDOWPLACEMENT::kWin32Size.
  virtual bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) = 0;
  virtual bool GetWindowInfo(HWND window, WINDOWINFO* info) = 0;
  // Copies at most maxCount - 1 characters and a terminating zero; returns the count copied.
  virtual int GetWindowTextW(HWND window, char16_t* buffer, int maxCount) = 0;
  virtual int GetWindowTextLengthW(HWND window) = 0;
  virtual int GetClassNameW(HWND window, char16_t* buffer, int maxCount) = 0;
  // GWL_STYLE or GWL_EXSTYLE; 0 for anything else or an invalid window.
  virtual LONG GetWindowLongW(HWND window, int index) = 0;
  virtual int GetSystemMetrics(int index) = 0;
  virtual HWND WindowFromPoint(POINT point) = 0;

  // Window tree, threads and processes.
  virtual HWND GetDesktopWindow() = 0;
  // GA_PARENT: the parent (the desktop for a top-level window, none for the desktop);
  // GA_ROOT: the top-level window above; GA_ROOTOWNER: GA_ROOT, then up the owners.
  virtual HWND GetAncestor(HWND window, UINT flags) = 0;
  // A child's parent, a pop-up's owner, otherwise none.
  virtual HWND GetParent(HWND window) = 0;
  // Thread 0 stands for the foreground thread. Fails unless info->cbSize is 48.
  virtual bool GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) = 0;
  // Returns the thread id (0 for an invalid window); stores the process id when asked.
  virtual DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) = 0;
  // The next child of parent (the desktop when null) after childAfter (from the first when
  // null) in z-order whose class and text match; null className or windowName matches all.
  // Both compare ignoring case.
  virtual HWND FindWindowExW(HWND parent, HWND childAfter, const char16_t* className,
                             const char16_t* windowName) = 0;
  // The thread's top-level windows in z-order; false when there is none or the callback
  // stopped the enumeration.
  virtual bool EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM data) = 0;
  virtual DWORD GetCurrentProcessId() = 0;

  // Title and menu bars.
  virtual bool GetTitleBarInfo(HWND window, TITLEBARINFO* info) = 0;
  // idObject OBJID_MENU or OBJID_SYSMENU; idItem 0 for the bar, i for its item i.
  virtual bool GetMenuBarInfo(HWND window, LONG idObject, LONG idItem, MENUBARINFO* info) = 0;
  virtual HMENU GetMenu(HWND window) = 0;
  // -1 for an invalid menu.
  virtual int GetMenuItemCount(HMENU menu) = 0;
  virtual bool GetMenuItemInfoW(HMENU menu, UINT item, bool byPosition, MENUITEMINFOW* info) = 0;
  // flags MF_BYPOSITION or MF_BYCOMMAND. maxCount 0 asks for the length.
  virtual int GetMenuStringW(HMENU menu, UINT item, char16_t* buffer, int maxCount,
                             UINT flags) = 0;
  // MF_* bits of the item; for an item with a submenu the low byte holds them and the next
  // byte the submenu's item count. MENU_STATE_NONE when there is no such item.
  virtual UINT GetMenuState(HMENU menu, UINT item, UINT flags) = 0;
  // Understands WM_GETTITLEBARINFOEX (lParam: TITLEBARINFOEX*), WM_GETTEXT and
  // WM_GETTEXTLENGTH; anything else answers 0.
  virtual LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // Operating-system version test, as VerifyVersionInfoW: the fields named in typeMask are
  // compared with the running system by the conditions in conditionMask.
  virtual bool VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask,
                                  DWORDLONG conditionMask) = 0;

  // Pure helpers, the same for every backend.
  static DWORDLONG VerSetConditionMask(DWORDLONG conditionMask, DWORD typeMask, BYTE condition);
  static bool IsRectEmpty(const RECT* rect);
  static bool EqualRect(const RECT* first, const RECT* second);
  // An empty or missing overlap stores the empty rectangle (all zero) and answers false.
  static bool IntersectRect(RECT* result, const RECT* first, const RECT* second);
  static bool OffsetRect(RECT* rect, int dx, int dy);
  static bool SetRectEmpty(RECT* rect);
  static bool PtInRect(const RECT* rect, POINT point);
};

// ---- Pure helpers ------------------------------------------------------------------------

inline DWORDLONG WindowSystem::VerSetConditionMask(DWORDLONG conditionMask, DWORD typeMask,
                                                   BYTE condition) {
  // Three bits per field, in the order of the VER_* type bits; one field per call (the
  // highest bit named), as the original.
  condition &= 0x07;
  if (condition == 0) return conditionMask;
  for (int bit = 7; bit >= 0; --bit) {
    if (typeMask & (DWORD{1} << bit)) {
      return conditionMask | (DWORDLONG{condition} << (bit * 3));
    }
  }
  return conditionMask;
}

inline bool WindowSystem::IsRectEmpty(const RECT* rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

inline bool WindowSystem::EqualRect(const RECT* first, const RECT* second) {
  return first != nullptr && second != nullptr && *first == *second;
}

inline bool WindowSystem::SetRectEmpty(RECT* rect) {
  if (rect == nullptr) return false;
  *rect = RECT{};
  return true;
}

inline bool WindowSystem::IntersectRect(RECT* result, const RECT* first, const RECT* second) {
  if (result == nullptr || first == nullptr || second == nullptr) return false;
  if (IsRectEmpty(first) || IsRectEmpty(second) || first->left >= second->right ||
      second->left >= first->right || first->top >= second->bottom ||
      second->top >= first->bottom) {
    *result = RECT{};
    return false;
  }
  // Computed before storing: result may be one of the inputs.
  RECT overlap{first->left > second->left ? first->left : second->left,
               first->top > second->top ? first->top : second->top,
               first->right < second->right ? first->right : second->right,
               first->bottom < second->bottom ? first->bottom : second->bottom};
  *result = overlap;
  return true;
}

inline bool WindowSystem::OffsetRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return false;
  // Wraps around like the 32-bit original instead of overflowing.
  auto shift = [](int32_t value, int delta) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
  };
  rect->left = shift(rect->left, dx);
  rect->right = shift(rect->right, dx);
  rect->top = shift(rect->top, dy);
  rect->bottom = shift(rect->bottom, dy);
  return true;
}

inline bool WindowSystem::PtInRect(const RECT* rect, POINT point) {
  return rect != nullptr && point.x >= rect->left && point.x < rect->right &&
         point.y >= rect->top && point.y < rect->bottom;
}

}  // namespace tessivane::platform
