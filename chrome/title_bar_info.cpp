/*
 * Captures a top-level window's title bar and its four caption buttons from the window system,
 * then writes them out as properties. CaptureTitleBar uses the extended title-bar message on
 * version 6.0 or later, which also reports each part's rectangle, and GetTitleBarInfo otherwise.
 * On the older path ComputeButtonRects derives the rectangles from styles and system metrics, so
 * it must run after the presence flags are set. WriteTitleBarProperties writes the visibility and,
 * only for a visible bar, its rectangle and each present button's enabled flag and rectangle.
 */
#include "chrome/title_bar_info.h"

#include "output/property_writers.h"

namespace tessivane {

namespace {

using namespace platform;

// True on 6.0 or later: the mask requires the major version, minor version and service pack major
// each to be greater than or equal to the values set here.
bool IsVistaOrLater(WindowSystem& windows) {
  OSVERSIONINFOEXW version;
  version.dwOSVersionInfoSize = OSVERSIONINFOEXW::kWin32Size;
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 0;
  version.wServicePackMajor = 0;
  DWORDLONG conditions = 0;
  conditions = WindowSystem::VerSetConditionMask(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
  conditions = WindowSystem::VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
  conditions = WindowSystem::VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return windows.VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                                    conditions);
}

// A part carrying either state counts as absent; unavailable alone means present but disabled.
constexpr DWORD kHiddenStates = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;

// The caption buttons' rectangles as older systems draw them, from styles and metrics.
void ComputeButtonRects(WindowSystem& windows, HWND window, TitleBarInfo& info) {
  DWORD style = static_cast<DWORD>(windows.GetWindowLongW(window, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(windows.GetWindowLongW(window, GWL_EXSTYLE));
  RECT windowRect;
  if (!windows.GetWindowRect(window, &windowRect)) return;
  bool tool = exStyle & WS_EX_TOOLWINDOW;
  bool sizing = style & WS_THICKFRAME;
  // Tool windows use the small caption size; t is the top frame thickness, which depends on
  // whether the window can be resized.
  int w = windows.GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
  int h = windows.GetSystemMetrics(tool ? SM_CYSMSIZE : SM_CYSIZE);
  int t = windows.GetSystemMetrics(sizing ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
  // extent is the width of the caption buttons. Example: SM_CXSIZE 18 with a system menu and
  // minimize box gives s = 16 and extent 18 + 34 = 52.
  int extent = 0;
  if (tool) {
    extent = (style & WS_SYSMENU) ? windows.GetSystemMetrics(SM_CXSMSIZE) : 0;
  } else {
    int s = windows.GetSystemMetrics(SM_CXSIZE) - 2;
    extent = (style & WS_SYSMENU) ? s + 2 : 0;
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      extent += 2 * s + 2;
    } else if (exStyle & WS_EX_CONTEXTHELP) {
      extent += s + 2;
    }
  }
  // r is the distance from the window's right edge to the first button's left edge.
  int r = windows.GetSystemMetrics(sizing ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME) + extent;
  // Saturating: the window may be placed anywhere.
  auto button = [&](int32_t left) {
    int32_t top = SaturatingAdd(windowRect.top, t);
    // Each button is w - 2 wide and h + 2 tall, starting t below the window's top.
    return Rect{left, top, SaturatingAdd(left, int64_t{w} - 2), SaturatingAdd(top, int64_t{h} + 2)};
  };
  // remaining is the close button's distance from the right edge. With w 18 and r 56, minimize
  // starts at right - 56, maximize at right - 39 and close at right - 20.
  int remaining = r;
  if (info.hasMinimize) {
    info.minimizeRect = button(SaturatingSub(windowRect.right, r));
    remaining = r - w;
    if (info.hasMaximize) {
      info.maximizeRect = button(SaturatingAdd(info.minimizeRect.right, 1));
      remaining = r - 2 * w;
    }
  } else if (info.hasHelp) {
    info.helpRect = button(SaturatingSub(windowRect.right, r));
    remaining = r - w;
  }
  if (info.hasClose) info.closeRect = button(SaturatingSub(windowRect.right, remaining));
}

}  // namespace

void TitleBarInfo::CaptureTitleBar(WindowSystem& windows, HWND window) {
  bool vista = IsVistaOrLater(windows);
  // Index 0 is the bar itself and indices 2 to 5 are the buttons; on the older path parts stays
  // zeroed and unused.
  DWORD states[CCHILDREN_TITLEBAR + 1] = {};
  RECT titleBar;
  RECT parts[CCHILDREN_TITLEBAR + 1] = {};
  if (vista) {
    TITLEBARINFOEX record;
    // The size field must be set before the message is sent.
    record.cbSize = TITLEBARINFOEX::kWin32Size;
    // A window that does not answer has told nothing: its title bar stays unknown rather
    // than reading the empty record as a shown bar with four usable buttons.
    if (windows.SendMessageW(window, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&record)) == 0) {
      return;
    }
    titleBar = record.rcTitleBar;
    for (int i = 0; i <= CCHILDREN_TITLEBAR; ++i) {
      states[i] = record.rgstate[i];
      parts[i] = record.rgrect[i];
    }
  } else {
    TITLEBARINFO record;
    record.cbSize = TITLEBARINFO::kWin32Size;
    // A failed call returns before any member is touched.
    if (!windows.GetTitleBarInfo(window, &record)) return;
    titleBar = record.rcTitleBar;
    for (int i = 0; i <= CCHILDREN_TITLEBAR; ++i) states[i] = record.rgstate[i];
  }

  // The bar counts as visible only when it is neither unavailable, invisible nor offscreen.
  visible = (states[0] & (STATE_SYSTEM_UNAVAILABLE | kHiddenStates)) == 0 ? 1 : 0;
  // An invisible bar leaves rect at its earlier value.
  if (visible) rect = titleBar;
  struct Button {
    int index;
    int* present;
    int* enabled;
    Rect* rect;
  } buttons[] = {
      {2, &hasMinimize, &minimizeEnabled, &minimizeRect},
      {3, &hasMaximize, &maximizeEnabled, &maximizeRect},
      {4, &hasHelp, &helpEnabled, &helpRect},
      {5, &hasClose, &closeEnabled, &closeRect},
  };
  // Index 1 is never read.
  for (const Button& button : buttons) {
    DWORD state = states[button.index];
    *button.present = (state & kHiddenStates) == 0 ? 1 : 0;
    *button.enabled = *button.present && (state & STATE_SYSTEM_UNAVAILABLE) == 0 ? 1 : 0;
    // On the older path rectangles are left for ComputeButtonRects.
    if (vista && *button.present) *button.rect = parts[button.index];
  }
  // Must follow the loop: ComputeButtonRects reads hasMinimize, hasMaximize, hasHelp and hasClose.
  if (!vista) ComputeButtonRects(windows, window, *this);

  MENUBARINFO menu;
  menu.cbSize = MENUBARINFO::kWin32Size;
  // The system menu rectangle changes only when the call succeeds and reports a non-empty bar.
  if (windows.GetMenuBarInfo(window, OBJID_SYSMENU, 0, &menu) && !WindowSystem::IsRectEmpty(&menu.rcBar)) {
    systemMenuRect = menu.rcBar;
  }
}

void TitleBarInfo::WriteTitleBarProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  WriteBoolProperty(xml, stream, prop::kTitleBarVisible, 0, visible);
  if (!visible) return;
  WriteRectProperty(xml, stream, prop::kTitleBarRectangle, 0, rect);
  struct Button {
    std::u16string_view has;
    std::u16string_view enabledName;
    std::u16string_view rectName;
    int present;
    int enabled;
    const Rect& rect;
  } buttons[] = {
      {prop::kTitleBarHasMinimizeButton, prop::kTitleBarMinimizeButtonEnabled,
       prop::kTitleBarMinimizeButtonRectangle, hasMinimize, minimizeEnabled, minimizeRect},
      {prop::kTitleBarHasMaximizeButton, prop::kTitleBarMaximizeButtonEnabled,
       prop::kTitleBarMaximizeButtonRectangle, hasMaximize, maximizeEnabled, maximizeRect},
      {prop::kTitleBarHasHelpButton, prop::kTitleBarHelpButtonEnabled,
       prop::kTitleBarHelpButtonRectangle, hasHelp, helpEnabled, helpRect},
      {prop::kTitleBarHasCloseButton, prop::kTitleBarCloseButtonEnabled,
       prop::kTitleBarCloseButtonRectangle, hasClose, closeEnabled, closeRect},
  };
  for (const Button& button : buttons) {
    WriteBoolProperty(xml, stream, button.has, 0, button.present);
    // An absent button writes only its presence flag.
    if (!button.present) continue;
    WriteBoolProperty(xml, stream, button.enabledName, 0, button.enabled);
    WriteRectProperty(xml, stream, button.rectName, 0, button.rect);
  }
}

}  // namespace tessivane
