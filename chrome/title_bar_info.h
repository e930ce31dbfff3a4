#pragma once

#include "output/rect.h"
#include "platform/window_system.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// The native title bar of a top-level window: shown or not, its rectangle and its four
// caption buttons, as the window system reports them.
struct TitleBarInfo {
  virtual ~TitleBarInfo() = default;

  int visible = 0;
  Rect rect;
  int hasMinimize = 0, minimizeEnabled = 0;
  int hasMaximize = 0, maximizeEnabled = 0;
  int hasHelp = 0, helpEnabled = 0;
  int hasClose = 0, closeEnabled = 0;
  Rect minimizeRect, maximizeRect, helpRect, closeRect;
  Rect systemMenuRect;

  void CaptureTitleBar(platform::WindowSystem& windows, platform::HWND window);
  void WriteTitleBarProperties(const XMLUtilWrapper& xml, XMLStream stream) const;
};

}  // namespace tessivane
