/*
 * Computes an element's scroll bar geometry and writes it out as capture properties.
 * ComputeElementScrollBars finds the client rectangle from the element's screen rectangle and
 * layout sizes, and turns the two overflow codes into one ScrollAxisState per axis.
 * LayOutScrollBars then places the vertical bar against the client's right edge and the horizontal
 * bar below its bottom edge, using sizes from ScrollBarMetrics::FromWindowSystem. LayOutBar fills
 * each FFScrollBarInfo's visibility, range and part rectangles. WriteScrollbarProperties later
 * emits those values in the fixed order of the name tables.
 */
#include "chrome/scroll_bar_info.h"

#include <algorithm>
#include <cstdint>

#include "output/property_writers.h"
#include "platform/services.h"
#include "platform/window_system.h"

namespace tessivane {

namespace {

// The 23 property names of each orientation, in writing order: the bar's three, the
// range's five, then visible, enabled and rectangle of each part.
constexpr int kNameCount = 23;

// The entries must stay in the order that the position constants below expect. Part p's three
// names start at kFirstPartName + 3 * p, so the part order here has to agree with
// FFScrollBarInfo's part indices.
constexpr std::u16string_view kVerticalNames[kNameCount] = {
    prop::kVerticalScrollBarVisible,
    prop::kVerticalScrollBarEnabled,
    prop::kVerticalScrollBarRectangle,
    prop::kVerticalScrollBarMinimumScrollPosition,
    prop::kVerticalScrollBarMaximumScrollPosition,
    prop::kVerticalScrollBarPageSize,
    prop::kVerticalScrollBarScrollPosition,
    prop::kVerticalScrollBarTrackingScrollPosition,
    prop::kVerticalScrollBarTopArrowVisible,
    prop::kVerticalScrollBarTopArrowEnabled,
    prop::kVerticalScrollBarTopArrowRectangle,
    prop::kVerticalScrollBarPageUpRegionVisible,
    prop::kVerticalScrollBarPageUpRegionEnabled,
    prop::kVerticalScrollBarPageUpRegionRectangle,
    prop::kVerticalScrollBarThumbVisible,
    prop::kVerticalScrollBarThumbEnabled,
    prop::kVerticalScrollBarThumbRectangle,
    prop::kVerticalScrollBarPageDownRegionVisible,
    prop::kVerticalScrollBarPageDownRegionEnabled,
    prop::kVerticalScrollBarPageDownRegionRectangle,
    prop::kVerticalScrollBarBottomArrowVisible,
    prop::kVerticalScrollBarBottomArrowEnabled,
    prop::kVerticalScrollBarBottomArrowRectangle,
};

// Same layout as the vertical table, so one set of position constants serves both orientations.
constexpr std::u16string_view kHorizontalNames[kNameCount] = {
    prop::kHorizontalScrollBarVisible,
    prop::kHorizontalScrollBarEnabled,
    prop::kHorizontalScrollBarRectangle,
    prop::kHorizontalScrollBarMinimumScrollPosition,
    prop::kHorizontalScrollBarMaximumScrollPosition,
    prop::kHorizontalScrollBarPageSize,
    prop::kHorizontalScrollBarScrollPosition,
    prop::kHorizontalScrollBarTrackingScrollPosition,
    prop::kHorizontalScrollBarLeftArrowVisible,
    prop::kHorizontalScrollBarLeftArrowEnabled,
    prop::kHorizontalScrollBarLeftArrowRectangle,
    prop::kHorizontalScrollBarPageLeftRegionVisible,
    prop::kHorizontalScrollBarPageLeftRegionEnabled,
    prop::kHorizontalScrollBarPageLeftRegionRectangle,
    prop::kHorizontalScrollBarThumbVisible,
    prop::kHorizontalScrollBarThumbEnabled,
    prop::kHorizontalScrollBarThumbRectangle,
    prop::kHorizontalScrollBarPageRightRegionVisible,
    prop::kHorizontalScrollBarPageRightRegionEnabled,
    prop::kHorizontalScrollBarPageRightRegionRectangle,
    prop::kHorizontalScrollBarRightArrowVisible,
    prop::kHorizontalScrollBarRightArrowEnabled,
    prop::kHorizontalScrollBarRightArrowRectangle,
};

// Positions in the name tables.
constexpr int kBarVisible = 0;
constexpr int kBarEnabled = 1;
constexpr int kBarRectangle = 2;
constexpr int kMinimum = 3;
constexpr int kMaximum = 4;
constexpr int kPageSize = 5;
constexpr int kPosition = 6;
constexpr int kTrackingPosition = 7;
constexpr int kFirstPartName = 8;  // then three names per part

// Overflow codes.
constexpr int32_t kOverflowVisible = 3;
constexpr int32_t kOverflowHidden = 4;
constexpr int32_t kOverflowAuto = 5;
constexpr int32_t kOverflowScroll = 6;
constexpr int32_t kDisplayInline = 3;

// Parts shorter than this along the bar are not shown; the thumb never gets shorter than
// the minimum.
constexpr int32_t kShortestShownRegion = 3;
constexpr int32_t kShortestThumb = 9;

// Truncation toward zero that saturates instead of overflowing on absurd layout values.
int32_t Truncate(double value) {
  // The negated comparison is also true for NaN, which maps to 0; values at or below -2^31 map to
  // INT32_MIN. For example, 3e9 gives INT32_MAX and -7.9 gives -7.
  if (!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// Only hidden, auto and scroll clip; visible (3) does not.
bool Clips(int32_t overflow) {
  return overflow == kOverflowHidden || overflow == kOverflowAuto || overflow == kOverflowScroll;
}

// Coordinates are computed in 64 bits and saturated into the 32-bit rectangle, so that
// absurd layout values cannot overflow.
int32_t Saturate(int64_t value) {
  // For example, a right edge of 2147483000 plus a bar width of 1000 clamps to INT32_MAX instead
  // of wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// One bar along its axis: a span [start, end) on that axis, with the cross-axis edges
// fixed. `make` turns a span into a rectangle of this bar.
template <typename Make>
void LayOutBar(const ScrollAxisState& axis, int64_t start, int64_t end, int64_t arrowLength,
               Make make, FFScrollBarInfo& bar) {
  // The bar is enabled only when content exceeds the client size. It is visible when the overflow
  // forces it, or when scrolling is possible and needed, so an auto overflow that fits shows no
  // bar.
  bar.enabled = axis.scrollSize > axis.clientSize ? 1 : 0;
  bar.visible = axis.alwaysShown || (axis.possible && bar.enabled) ? 1 : 0;
  if (!bar.visible) return;

  // Both arrows get arrowLength from each end of the span. A bar that is visible but disabled
  // stops after the arrows and leaves its range and other parts unset.
  bar.rect = make(start, end);
  const int64_t firstArrowEnd = start + arrowLength;
  const int64_t secondArrowStart = end - arrowLength;
  bar.parts[FFScrollBarInfo::kFirstArrow] = {1, bar.enabled, make(start, firstArrowEnd)};
  bar.parts[FFScrollBarInfo::kSecondArrow] = {1, bar.enabled, make(secondArrowStart, end)};
  if (!bar.enabled) return;

  bar.minimum = 0;
  bar.maximum = axis.scrollSize;
  bar.position = axis.scrollOffset;
  bar.trackingPosition = axis.scrollOffset;

  // Worked example: a span of 0..200 with 17-pixel arrows gives a track of 166. With scrollSize
  // 1000, clientSize 200 and offset 100, before = trunc(0.1 * 166) = 16 and after = trunc(0.7 *
  // 166) = 116, so the thumb is 166 - 16 - 116 = 34.
  const int64_t track = secondArrowStart - firstArrowEnd;
  const double size = axis.scrollSize;
  const double offset = axis.scrollOffset;
  // An offset of 0 yields exactly 0 pixels before the thumb. A view that reaches the end of the
  // content yields 0 after it, so the thumb touches the arrows at either end.
  const int64_t before = axis.scrollOffset == 0 ? 0 : Truncate(offset / size * static_cast<double>(track));
  const int64_t after = static_cast<double>(axis.clientSize) + offset >= size
                            ? 0
                            : Truncate((size - offset - axis.clientSize) / size * static_cast<double>(track));
  int64_t thumb = track - before - after;
  // The floor applies only to the thumb's length. Its start stays at firstArrowEnd + before.
  if (thumb < kShortestThumb) thumb = kShortestThumb;

  // A page region is marked shown only when it is at least 4 pixels long. Its rectangle is filled
  // in either way.
  bar.parts[FFScrollBarInfo::kFirstPageRegion] = {before > kShortestShownRegion ? 1 : 0, bar.enabled,
                                                  make(firstArrowEnd, firstArrowEnd + before)};
  bar.parts[FFScrollBarInfo::kThumb] = {bar.enabled, bar.enabled,
                                        make(firstArrowEnd + before, firstArrowEnd + before + thumb)};
  bar.parts[FFScrollBarInfo::kSecondPageRegion] = {after > kShortestShownRegion ? 1 : 0, bar.enabled,
                                                   make(secondArrowStart - after, secondArrowStart)};
}

}  // namespace

void FFScrollBarInfo::WriteScrollbarProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  // An orientation other than the two known ones selects no table, and nothing is written.
  const std::u16string_view* names = orientation == kVertical     ? kVerticalNames
                                     : orientation == kHorizontal ? kHorizontalNames
                                                                  : nullptr;
  // A hidden bar writes nothing at all. A disabled bar writes only the bar's own three properties.
  if (!names || !visible) return;
  WriteBoolProperty(xml, stream, names[kBarVisible], 1, visible);
  WriteBoolProperty(xml, stream, names[kBarEnabled], 1, enabled);
  WriteRectProperty(xml, stream, names[kBarRectangle], 1, rect);
  if (!enabled) return;
  WriteIntProperty(xml, stream, names[kMinimum], 1, minimum);
  WriteIntProperty(xml, stream, names[kMaximum], 1, maximum);
  WriteIntProperty(xml, stream, names[kPageSize], 1, pageSize);
  WriteIntProperty(xml, stream, names[kPosition], 1, position);
  WriteIntProperty(xml, stream, names[kTrackingPosition], 1, trackingPosition);
  for (int part = 0; part < kPartCount; ++part) {
    // Each part's names are visible, enabled and rectangle, in that order.
    const std::u16string_view* partNames = names + kFirstPartName + 3 * part;
    WriteBoolProperty(xml, stream, partNames[0], 1, parts[part].visible);
    WriteBoolProperty(xml, stream, partNames[1], 1, parts[part].enabled);
    // Hidden parts still report their visible and enabled flags, but they have no rectangle.
    if (parts[part].visible) WriteRectProperty(xml, stream, partNames[2], 1, parts[part].rect);
  }
}

// Returns the metrics' default values when there are no services or no window system.
ScrollBarMetrics ScrollBarMetrics::FromWindowSystem() {
  ScrollBarMetrics metrics;
  const platform::Services* services = platform::GetServices();
  platform::WindowSystem* windows = services ? services->windowSystem : nullptr;
  if (!windows) return metrics;
  metrics.verticalBarWidth = windows->GetSystemMetrics(platform::SM_CXVSCROLL);
  metrics.verticalArrowHeight = windows->GetSystemMetrics(platform::SM_CYVSCROLL);
  metrics.horizontalArrowWidth = windows->GetSystemMetrics(platform::SM_CXHSCROLL);
  metrics.horizontalBarHeight = windows->GetSystemMetrics(platform::SM_CYHSCROLL);
  return metrics;
}

void LayOutScrollBars(const Rect& client, const ScrollAxisState& vertical,
                      const ScrollAxisState& horizontal, const ScrollBarMetrics& metrics,
                      FFScrollBarInfo& verticalBar, FFScrollBarInfo& horizontalBar) {
  // The vertical bar runs along the client's height, from client.right outward by the bar width.
  // The horizontal bar runs along its width, from client.bottom downward. Neither bar covers the
  // corner where the two meet.
  const int32_t barRight = Saturate(int64_t{client.right} + metrics.verticalBarWidth);
  LayOutBar(
      vertical, client.top, client.bottom, metrics.verticalArrowHeight,
      [&](int64_t top, int64_t bottom) {
        return Rect{client.right, Saturate(top), barRight, Saturate(bottom)};
      },
      verticalBar);
  const int32_t barBottom = Saturate(int64_t{client.bottom} + metrics.horizontalBarHeight);
  LayOutBar(
      horizontal, client.left, client.right, metrics.horizontalArrowWidth,
      [&](int64_t left, int64_t right) {
        return Rect{Saturate(left), client.bottom, Saturate(right), barBottom};
      },
      horizontalBar);
}

Rect ComputeElementScrollBars(const Rect& screenRect, int32_t display, int32_t overflowX,
                              int32_t overflowY, const ElementScrollMetrics& layout,
                              const ScrollBarMetrics& metrics, FFScrollBarInfo& verticalBar,
                              FFScrollBarInfo& horizontalBar) {
  // An inline element keeps its screen rectangle as its client area. Any other element is offset
  // by its clientLeft and clientTop and sized by its clientWidth and clientHeight.
  Rect client = screenRect;
  if (display != kDisplayInline) {
    client.left = Saturate(int64_t{screenRect.left} + layout.clientLeft);
    client.top = Saturate(int64_t{screenRect.top} + layout.clientTop);
    client.right = Saturate(int64_t{client.left} + layout.clientWidth);
    client.bottom = Saturate(int64_t{client.top} + layout.clientHeight);
  }
  ScrollAxisState vertical;
  // As in CSS, visible on one axis acts like auto when the other axis clips. For example,
  // overflowX hidden with overflowY visible still makes a vertical bar possible.
  vertical.alwaysShown = overflowY == kOverflowScroll;
  vertical.possible = overflowY == kOverflowAuto || overflowY == kOverflowScroll ||
                      (overflowY == kOverflowVisible && Clips(overflowX));
  vertical.scrollOffset = layout.scrollTop;
  vertical.scrollSize = layout.scrollHeight;
  vertical.clientSize = layout.clientHeight;
  ScrollAxisState horizontal;
  horizontal.alwaysShown = overflowX == kOverflowScroll;
  horizontal.possible = overflowX == kOverflowAuto || overflowX == kOverflowScroll ||
                        (overflowX == kOverflowVisible && Clips(overflowY));
  horizontal.scrollOffset = layout.scrollLeft;
  horizontal.scrollSize = layout.scrollWidth;
  horizontal.clientSize = layout.clientWidth;
  LayOutScrollBars(client, vertical, horizontal, metrics, verticalBar, horizontalBar);
  // The client rectangle is returned so callers share the area the bars were placed against.
  return client;
}

}  // namespace tessivane
