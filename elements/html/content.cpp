/*
 * Captures and writes the properties that anchors, images, labels, image maps, scrollable blocks,
 * progress bars and media elements add on top of FFHTMLElement. Each CaptureProperties override
 * runs the base capture first and returns its nonzero result unchanged before reading its own
 * node. Each WritePropertiesToStream override writes the base properties first and then its own.
 * Anchors move their line boxes by the document host's client origin and grow their area by child
 * elements. Labels do their work in PostProcessElement, finding captured elements for DOM nodes
 * through the capture context.
 */
#include "elements/html/content.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "elements/html/document_host.h"
#include "elements/html/visibility_info.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::Node;
using platform::Ref;

// Saturates instead of wrapping: 2147483600 + 100 computed in 64 bits becomes 2147483647, not a
// negative number.
int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Each edge is summed in 64 bits and then clamped, so shifting a rectangle near the int32 limits
// by the host origin cannot overflow.
Rect Offset(const Rect& rect, int32_t x, int32_t y) {
  return Rect{Clamp(int64_t{rect.left} + x), Clamp(int64_t{rect.top} + y),
              Clamp(int64_t{rect.right} + x), Clamp(int64_t{rect.bottom} + y)};
}

// Smallest rectangle holding both; an empty one counts for nothing.
Rect Enclose(const Rect& a, const Rect& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The number at the start of the text, read as wcstod reads it (0 when there is none).
// Only ASCII can belong to a number, so anything else ends it.
double ParseLeadingDouble(std::u16string_view text) {
  // Copying stops at the first NUL or non-ASCII unit, and strtod reads the longest numeric prefix:
  // "42.5%" gives 42.5, "abc" gives 0.
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) {
    if (c == 0 || c > 0x7F) break;
    narrow += static_cast<char>(c);
  }
  return std::strtod(narrow.c_str(), nullptr);
}

// The node values of every text node below `root`, in tree order, without recursion.
std::u16string DescendantText(Node& root) {
  // Pre-order walk: descend to the first child when there is one, otherwise take the next sibling,
  // climbing parents until one has a sibling. For root > (<b>"x"</b>, "y") it visits b, then "x",
  // climbs back to b, then moves to "y", giving "xy".
  std::u16string text;
  Ref<Node> current = root.FirstChild();
  const uintptr_t rootIdentity = root.Identity();
  while (current) {
    if (current->NodeType() == platform::node_type::kText) text += current->NodeValue();
    if (Ref<Node> child = current->FirstChild()) {
      current = std::move(child);
      continue;
    }
    while (current) {
      if (Ref<Node> next = current->NextSibling()) {
        current = std::move(next);
        break;
      }
      Ref<Node> parent = current->ParentNode();
      // Reaching root (compared by Identity) or a parentless node sets current to null, which ends
      // both loops, so root's own siblings are never visited.
      current = parent && parent->Identity() != rootIdentity ? std::move(parent) : nullptr;
    }
  }
  return text;
}

// Hands the text to the page element captured for a node; false when there is none.
bool LabelNode(FFCaptureContext& context, Node& node, const std::u16string& text) {
  // A node with no captured element, or whose element is not a page element, gets no label.
  FFElement* found = context.FindElementForNode(node);
  FFHTMLElement* element = found ? found->AsPageElement() : nullptr;
  if (!element) return false;
  element->SetLabel(text);
  return true;
}

}  // namespace

// ---- FFHTMLAnchor

FFHTMLAnchor::~FFHTMLAnchor() = default;

int FFHTMLAnchor::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // Without a node the base properties still stand, but there is no href, title or rectangle data.
  if (!node_) return 0;

  if (auto anchor = node_->AsHTMLAnchorElement()) {
    href_ = FFArenaText(TextArena(), anchor->Href());
  } else if (auto element = node_->AsElement()) {
    // A link outside the XHTML namespace (an SVG <a>): the platform resolves it, against the
    // element's own base address, as the browser does for navigation.
    href_ = FFArenaText(TextArena(), element->ForeignLinkAddress());
  }
  // Only the first onclick and title attributes count, matched ignoring ASCII case. The loop stops
  // once both are found. onClick_ and title_ stay views into attributes_.
  bool haveOnClick = false, haveTitle = false;
  for (const auto& [name, value] : attributes_) {
    if (!haveOnClick && EqualsIgnoringAsciiCase(name, u"onclick")) {
      onClick_ = value;
      haveOnClick = true;
    } else if (!haveTitle && EqualsIgnoringAsciiCase(name, u"title")) {
      title_ = value;
      haveTitle = true;
    }
    if (haveOnClick && haveTitle) break;
  }

  // Line boxes, from viewport to screen coordinates.
  FFDocumentHost* host = GetDocumentHost();
  // Without a host the offset is zero, so line boxes stay in viewport coordinates.
  const Rect hostRect = host ? host->GetBrowserClientRect() : Rect{};
  std::vector<Rect> rectangles;
  if (auto element = node_->AsElement()) {
    for (const platform::DOMRect& line : element->GetClientRects()) {
      Rect rect = Offset(ConvertClientRect(line), hostRect.left, hostRect.top);
      if (!IsRectEmpty(rect)) rectangles.push_back(rect);
    }
  }

  // Child elements may stick out of the lines (an image taller than the text): the link
  // covers them, and a child overlapping a line counts as a rectangle of its own.
  FFLayoutCache* cache = GetLayoutCache();
  // The area starts from the base capture's screenRect_ and grows by each non-empty child
  // rectangle; screenClientRect_ gets the same value.
  Rect enclosing = screenRect_;
  for (Ref<Node> child = node_->FirstChild(); child; child = child->NextSibling()) {
    if (!child->AsHTMLElement()) continue;
    Rect rect = ComputeVisibility(*child, host, cache).rect;
    if (IsRectEmpty(rect)) continue;
    // Only the original line boxes are compared, and break adds a child at most once. Example:
    // line (0,0,100,20) and child image (10,0,40,50) intersect, so the image becomes a second
    // rectangle and the area's bottom grows to 50.
    const size_t lines = rectangles.size();
    for (size_t i = 0; i < lines; ++i) {
      if (!IsRectEmpty(IntersectRects(rect, rectangles[i]))) {
        rectangles.push_back(rect);
        break;
      }
    }
    enclosing = Enclose(enclosing, rect);
  }
  screenRect_ = enclosing;
  screenClientRect_ = enclosing;

  FFElement* hostElement = GetEnclosingHostElement();
  // Visible only if the grown area is non-empty, the enclosing host element exists and is visible,
  // and the element is neither visibility-hidden nor not rendered.
  visible_ = !IsRectEmpty(screenRect_) && hostElement && hostElement->IsVisible() &&
                     !visibilityHidden_ && !notRendered_
                 ? 1
                 : 0;
  // With no non-empty line box, a non-empty area becomes the single rectangle, so RECTANGLES is
  // not empty for a link that takes up space.
  if (rectangles.empty() && !IsRectEmpty(screenRect_)) rectangles.push_back(screenRect_);
  rectangles_ = FFArenaArray<Rect>(TextArena(), rectangles);
  return 0;
}

int FFHTMLAnchor::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  // RECTANGLES is written also when empty, one rectangle per stored entry.
  WriteUrlProperty(xml, stream, prop::kHref, 0, href_.Text());
  WriteStringProperty(xml, stream, prop::kOnClick, 0, XMLText::Terminated(onClick_));
  WriteStringProperty(xml, stream, prop::kTitle, 0, XMLText::Terminated(title_));
  xml.WriteTag(stream, u"<RECTANGLES>");
  for (const Rect& rect : rectangles_) WriteRect(xml, stream, rect);
  xml.WriteTag(stream, u"</RECTANGLES>");
  return 0;
}

// ---- FFHTMLImg

FFHTMLImg::FFHTMLImg(const FFHTMLElementInfo& info)
    : FFHTMLElement(info), image_(info.node ? info.node->AsHTMLImageElement() : nullptr) {}

FFHTMLImg::~FFHTMLImg() = default;

int FFHTMLImg::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // For a node that is not an image element, isMap_ stays 0 and both texts stay empty.
  if (image_) {
    isMap_ = image_->IsMap() ? 1 : 0;
    useMap_ = FFArenaText(TextArena(), image_->UseMap());
    src_ = FFArenaText(TextArena(), image_->Src());
  }
  return 0;
}

void FFHTMLImg::ReleaseNode() {
  // The image reference is dropped before the base release, because HoldsNothingToFree requires
  // image_ to be null.
  image_.reset();
  FFHTMLElement::ReleaseNode();
}

int FFHTMLImg::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kIsMap, 0, isMap_);
  WriteUrlProperty(xml, stream, prop::kUseMap, 0, useMap_.Text());
  WriteUrlProperty(xml, stream, prop::kSrc, 0, src_.Text());
  return 0;
}

// ---- FFHTMLLabel

FFHTMLLabel::~FFHTMLLabel() = default;

void FFHTMLLabel::PostProcessElement() {
  FFHTMLElement::PostProcessElement();
  // Runs late, after the whole tree exists, so the labeled control's element has already been
  // made. A label with empty text labels nothing.
  if (!node_) return;
  std::u16string text = DescendantText(*node_);
  if (text.empty()) return;

  FFCaptureContext& context = GetContext();
  auto label = node_->AsHTMLLabelElement();
  std::u16string target = label ? label->HtmlFor() : std::u16string();
  // The htmlFor target, found by id in the owner document, wins. When it is missing or has no
  // captured page element, the first HTML element child is tried.
  if (!target.empty()) {
    Ref<platform::Document> document = node_->OwnerDocument();
    Ref<platform::Element> control = document ? document->GetElementById(target) : nullptr;
    if (control && LabelNode(context, *control, text)) return;
  }
  for (Ref<Node> child = node_->FirstChild(); child; child = child->NextSibling()) {
    if (!child->AsHTMLElement()) continue;
    LabelNode(context, *child, text);
    // Only the first HTML element child is tried, even when LabelNode finds no element for it.
    return;
  }
}

// ---- FFHTMLMap and FFHTMLArea

FFHTMLMap::~FFHTMLMap() = default;

int FFHTMLMap::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // Image-map parts claim no screen space, so the base capture's rectangles are zeroed. name_ is
  // read only from a map element.
  screenRect_ = Rect{};
  screenClientRect_ = Rect{};
  if (auto map = node_ ? node_->AsHTMLMapElement() : nullptr) name_ = map->Name();
  return 0;
}

FFHTMLArea::~FFHTMLArea() = default;

int FFHTMLArea::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  screenRect_ = Rect{};
  screenClientRect_ = Rect{};
  return 0;
}

// ---- FFHTMLDiv

FFHTMLDiv::~FFHTMLDiv() = default;

int FFHTMLDiv::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  auto element = node_ ? node_->AsElement() : nullptr;
  if (!element) return 0;
  // The element's client and scroll measures feed ComputeElementScrollBars. Along with the display
  // and overflow codes, it fills both bars and returns the client rectangle left over.
  ElementScrollMetrics layout;
  layout.clientTop = element->ClientTop();
  layout.clientLeft = element->ClientLeft();
  layout.clientWidth = element->ClientWidth();
  layout.clientHeight = element->ClientHeight();
  layout.scrollTop = element->ScrollTop();
  layout.scrollLeft = element->ScrollLeft();
  layout.scrollWidth = element->ScrollWidth();
  layout.scrollHeight = element->ScrollHeight();
  ScrollBars bars;
  screenClientRect_ = ComputeElementScrollBars(screenRect_, display_, overflowX_, overflowY_, layout,
                                               ScrollBarMetrics::FromWindowSystem(), bars.vertical,
                                               bars.horizontal);
  // A block with no visible bar frees its bars, so HoldsNothingToFree can hold and nothing is
  // written for them.
  if (bars.vertical.visible || bars.horizontal.visible) {
    bars_ = std::make_unique<ScrollBars>(bars);
  } else {
    bars_.reset();
  }
  return 0;
}

int FFHTMLDiv::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  if (bars_) {
    bars_->vertical.WriteScrollbarProperties(xml, stream);
    bars_->horizontal.WriteScrollbarProperties(xml, stream);
  }
  return 0;
}

// ---- FFHTMLProgress

FFHTMLProgress::~FFHTMLProgress() = default;

int FFHTMLProgress::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // Only the first max and value attributes count. A missing one keeps -1. "50px" reads as 50
  // through ParseLeadingDouble.
  bool haveMax = false, haveValue = false;
  for (const auto& [name, text] : attributes_) {
    if (!haveMax && EqualsIgnoringAsciiCase(name, u"max")) {
      maximum_ = ParseLeadingDouble(text);
      haveMax = true;
    } else if (!haveValue && EqualsIgnoringAsciiCase(name, u"value")) {
      value_ = ParseLeadingDouble(text);
      haveValue = true;
    }
    if (haveMax && haveValue) break;
  }
  return 0;
}

int FFHTMLProgress::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteDoubleProperty(xml, stream, prop::kValue, 0, value_);
  WriteDoubleProperty(xml, stream, prop::kMaximumValue, 0, maximum_);
  // The minimum is always written as 0.
  WriteDoubleProperty(xml, stream, prop::kMinimumValue, 0, 0.0);
  return 0;
}

// ---- Media

int WriteMediaProperties(FFHTMLElement& element, const XMLUtilWrapper& xml, XMLStream stream) {
  // The qualified call skips virtual dispatch, so the subclasses' overrides that call this helper
  // do not recurse into themselves. Automatic transmutation is then written as off.
  int result = element.FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kEnableAutoTransmutation, 1, 0);
  return 0;
}

FFHTMLCanvas::~FFHTMLCanvas() = default;
int FFHTMLCanvas::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteMediaProperties(*this, xml, stream);
}

FFHTMLAudio::~FFHTMLAudio() = default;
int FFHTMLAudio::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteMediaProperties(*this, xml, stream);
}

FFHTMLVideo::~FFHTMLVideo() = default;
int FFHTMLVideo::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteMediaProperties(*this, xml, stream);
}

}  // namespace tessivane
