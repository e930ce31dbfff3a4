/*
 * Works out a window's title bar, meaning its rectangle, the state of each part and the button
 * rectangles, from its styles, extended styles, system metrics and system menu, unless the window
 * states one itself. `GetTitleBarInfo` and the `WM_GETTITLEBARINFOEX` message both go through
 * `EffectiveTitleBar`; only the message also hands back the button rectangles. `SendMessageW`
 * additionally answers the text messages, and only for windows marked as answering messages.
 */
#include <utility>

#include "platform/model/window_system_model.h"
#include "platform/model/window_text.h"

// Title bars: the stated ones, or the Windows rules applied to a window's styles; both
// call forms and the messages the model answers.
namespace tessivane::platform::model {

namespace {

// `WS_CAPTION` is `WS_BORDER | WS_DLGFRAME`, so a window with only one of the two bits has no
// caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

}  // namespace

NativeTitleBar WindowSystemModel::EffectiveTitleBar(const NativeWindow& window) const {
  // A stated title bar is returned as it is, with none of the rules below applied.
  if (window.titleBar) return *window.titleBar;

  const SystemMetrics& metrics = settings_.metrics;
  const DWORD style = window.style;
  const DWORD exStyle = window.exStyle;
  const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  NativeTitleBar bar;

  // The bar spans the window inside its frame, one caption high; the system-menu icon at
  // its left is not part of it.
  int frameX = 0;
  int frameY = 0;
  const bool thickFrame =
      (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
  const bool dialogFrame =
      (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
  const int padding = metrics.Get(SM_CXPADDEDBORDER);
  if (thickFrame) {
    frameX = metrics.Get(SM_CXSIZEFRAME) + padding;
    frameY = metrics.Get(SM_CYSIZEFRAME) + padding;
  } else if (dialogFrame) {
    frameX = metrics.Get(SM_CXFIXEDFRAME) + padding;
    frameY = metrics.Get(SM_CYFIXEDFRAME) + padding;
  } else if ((style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP))) {
    frameX = metrics.Get(SM_CXBORDER);
    frameY = metrics.Get(SM_CYBORDER);
  }
  RECT inside = window.windowRect;
  // A minimized window's bar starts at its outer edge, with no frame offset.
  if (!(style & WS_MINIMIZE)) {
    inside.left += frameX;
    inside.right -= frameX;
    inside.top += frameY;
  }
  bar.rect = RECT{inside.left, inside.top, inside.right,
                  inside.top + metrics.Get(tool ? SM_CYSMCAPTION : SM_CYCAPTION)};
  // The system-menu icon's width is kept out of the bar only for windows that are not tool
  // windows.
  if (!tool && (style & WS_SYSMENU)) bar.rect.left += metrics.Get(SM_CXSIZE);

  // Part states.
  auto& states = bar.states;
  states[TITLEBAR_PART_BAR] = STATE_SYSTEM_FOCUSABLE;
  // Without a caption, every part is invisible and the bar also gets no button rectangles.
  if (!HasCaption(style)) {
    states[TITLEBAR_PART_BAR] |= STATE_SYSTEM_INVISIBLE;
    for (int part = TITLEBAR_PART_RESERVED; part <= TITLEBAR_PART_CLOSE; ++part) {
      states[part] = STATE_SYSTEM_INVISIBLE;
    }
    return bar;
  }
  states[TITLEBAR_PART_RESERVED] = STATE_SYSTEM_INVISIBLE;
  // Without a system menu, no buttons show, not even close.
  if (!(style & WS_SYSMENU)) {
    for (int part = TITLEBAR_PART_MINIMIZE; part <= TITLEBAR_PART_CLOSE; ++part) {
      states[part] = STATE_SYSTEM_INVISIBLE;
    }
    return bar;
  }
  const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  if (!boxes) {
    states[TITLEBAR_PART_MINIMIZE] = STATE_SYSTEM_INVISIBLE;
    states[TITLEBAR_PART_MAXIMIZE] = STATE_SYSTEM_INVISIBLE;
  } else {
    // With one box, the other is drawn but unusable.
    if (!(style & WS_MINIMIZEBOX)) states[TITLEBAR_PART_MINIMIZE] = STATE_SYSTEM_UNAVAILABLE;
    if (!(style & WS_MAXIMIZEBOX)) states[TITLEBAR_PART_MAXIMIZE] = STATE_SYSTEM_UNAVAILABLE;
  }
  // The help button shows only without minimize and maximize boxes.
  if (!(exStyle & WS_EX_CONTEXTHELP) || boxes) {
    states[TITLEBAR_PART_HELP] = STATE_SYSTEM_INVISIBLE;
  }
  // The close button follows the system menu's Close entry.
  if (const NativeMenu* menu = FindNativeMenu(window.systemMenu.menu)) {
    for (const NativeMenuItem& item : menu->items) {
      if (item.id == SC_CLOSE && (item.state & MFS_GRAYED)) {
        states[TITLEBAR_PART_CLOSE] = STATE_SYSTEM_UNAVAILABLE;
      }
    }
  }

  // Button rectangles, right to left from the bar's right edge: close, then maximize and
  // minimize, or help.
  const int width = metrics.Get(tool ? SM_CXSMSIZE : SM_CXSIZE);
  const int height = metrics.Get(tool ? SM_CYSMSIZE : SM_CYSIZE);
  // Example: with the bar's right edge at 500 and a button width of 30, close gets 470–500,
  // maximize 440–470 and minimize 410–440. Invisible parts are skipped, but unavailable ones still
  // get a rectangle.
  int right = bar.rect.right;
  for (int part : {TITLEBAR_PART_CLOSE, TITLEBAR_PART_MAXIMIZE, TITLEBAR_PART_MINIMIZE,
                   TITLEBAR_PART_HELP}) {
    if (states[part] & STATE_SYSTEM_INVISIBLE) continue;
    bar.rects[part] = RECT{right - width, bar.rect.top, right, bar.rect.top + height};
    right -= width;
  }
  return bar;
}

bool WindowSystemModel::GetTitleBarInfo(HWND window, TITLEBARINFO* info) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // The caller must set `cbSize` to the Win32 structure size.
  if (found == nullptr || info == nullptr || info->cbSize != TITLEBARINFO::kWin32Size) {
    return false;
  }
  NativeTitleBar bar = EffectiveTitleBar(*found);
  info->rcTitleBar = bar.rect;
  // The states cover the bar and each part, indexes 0 to `CCHILDREN_TITLEBAR`.
  for (int part = 0; part <= CCHILDREN_TITLEBAR; ++part) info->rgstate[part] = bar.states[part];
  return true;
}

LRESULT WindowSystemModel::SendMessageW(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // A window that does not answer messages returns 0 for every message.
  if (found == nullptr || !found->answersMessages) return 0;
  switch (message) {
    case WM_GETTITLEBARINFOEX: {
      auto* info = reinterpret_cast<TITLEBARINFOEX*>(lParam);
      // A wrong `cbSize` answers 0 and leaves the structure as it was; success answers 1.
      if (info == nullptr || info->cbSize != TITLEBARINFOEX::kWin32Size) return 0;
      NativeTitleBar bar = EffectiveTitleBar(*found);
      info->rcTitleBar = bar.rect;
      for (int part = 0; part <= CCHILDREN_TITLEBAR; ++part) {
        info->rgstate[part] = bar.states[part];
        info->rgrect[part] = bar.rects[part];
      }
      return 1;
    }
    case WM_GETTEXT: {
      // A buffer size beyond the `int` range is clamped rather than cast, so it cannot turn
      // negative. A null buffer in `lParam` copies nothing and answers 0.
      int maxCount = wParam > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wParam);
      return CopyTextOut(found->text, reinterpret_cast<char16_t*>(lParam), maxCount);
    }
    case WM_GETTEXTLENGTH:
      // The length counts UTF-16 units and excludes the terminator.
      return static_cast<LRESULT>(found->text.size());
    default:
      return 0;
  }
}

}  // namespace tessivane::platform::model
