#pragma once

#include <array>
#include <cstdint>

#include "output/rect.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// One scroll bar of a control: the bar, its five parts and the scroll range, written as
// a block of hidden properties by the element that owns it.
class FFScrollBarInfo {
 public:
  enum Orientation : int { kVertical = 1, kHorizontal = 2 };
  // Parts in their order along the bar.
  enum Part : int { kFirstArrow = 0, kFirstPageRegion = 1, kThumb = 2, kSecondPageRegion = 3, kSecondArrow = 4 };
  static constexpr int kPartCount = 5;

  struct PartInfo {
    int visible = 0;
    int enabled = 0;
    Rect rect;
  };

  explicit FFScrollBarInfo(int orientation) : orientation(orientation) {}
  virtual ~FFScrollBarInfo() = default;

  // The property block: nothing for an unknown orientation or an invisible bar; the
  // range and the parts only for an enabled bar; a part's rectangle only when it shows.
  void WriteScrollbarProperties(const XMLUtilWrapper& xml, XMLStream stream) const;

  int orientation;
  int visible = 0;
  int enabled = 0;
  Rect rect;
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t pageSize = 0;
  int32_t position = 0;
  int32_t trackingPosition = 0;
  std::array<PartInfo, kPartCount> parts{};
};

// The four scroll-bar sizes of the window system's theme.
struct ScrollBarMetrics {
  int32_t verticalBarWidth = 17;      // SM_CXVSCROLL
  int32_t verticalArrowHeight = 17;   // SM_CYVSCROLL
  int32_t horizontalArrowWidth = 17;  // SM_CXHSCROLL
  int32_t horizontalBarHeight = 17;   // SM_CYHSCROLL

  // From the installed window system; the defaults above (the standard theme at 96 DPI)
  // when none is installed.
  static ScrollBarMetrics FromWindowSystem();
};

// How one axis of a scrollable area stands.
struct ScrollAxisState {
  bool alwaysShown = false;  // the bar shows even when nothing overflows
  bool possible = false;     // the bar shows when the content overflows
  int32_t scrollOffset = 0;  // scrollTop / scrollLeft
  int32_t scrollSize = 0;    // scrollHeight / scrollWidth
  int32_t clientSize = 0;    // clientHeight / clientWidth
};

// Lays both bars of a scrollable area out around its client rectangle (screen
// coordinates): the vertical bar to the right of it, the horizontal one below it.
// Thickness and arrow lengths come from the metrics.
void LayOutScrollBars(const Rect& client, const ScrollAxisState& vertical,
                      const ScrollAxisState& horizontal, const ScrollBarMetrics& metrics,
                      FFScrollBarInfo& verticalBar, FFScrollBarInfo& horizontalBar);

// The layout metrics of a scrollable page element.
struct ElementScrollMetrics {
  int32_t clientTop = 0;
  int32_t clientLeft = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  int32_t scrollTop = 0;
  int32_t scrollLeft = 0;
  int32_t scrollWidth = 0;
  int32_t scrollHeight = 0;
};

// The scroll bars of a page element from its screen rectangle, its display and overflow
// codes and its layout metrics. Answers the client rectangle the bars were laid out
// around: the area inside the borders, or the screen rectangle itself for an inline
// element.
Rect ComputeElementScrollBars(const Rect& screenRect, int32_t display, int32_t overflowX,
                              int32_t overflowY, const ElementScrollMetrics& layout,
                              const ScrollBarMetrics& metrics, FFScrollBarInfo& verticalBar,
                              FFScrollBarInfo& horizontalBar);

}  // namespace tessivane
