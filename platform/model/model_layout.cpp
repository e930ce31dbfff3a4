// Layout values of model elements: computed style defaults, client, scroll and offset
// metrics derived from the stated boxes, and scrolling an element into view.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "platform/model/model_document.h"
#include "platform/model/model_facets.h"
#include "platform/saturating.h"

namespace tessivane::platform::model {

using namespace std::string_view_literals;

namespace {

using platform::Ref;
using platform::SaturatedRound;
using platform::SaturatingSub;

// Saturating: a scene may state any box, and the values are 32-bit.
int32_t Round(double value) { return SaturatedRound(value); }

struct DisplayDefault {
  std::u16string_view tag;
  std::u16string_view display;
};

// The browser's default style sheet, as far as "display" goes.
constexpr DisplayDefault kDisplayDefaults[] = {
    {u"address", u"block"}, {u"article", u"block"}, {u"aside", u"block"}, {u"blockquote", u"block"},
    {u"body", u"block"}, {u"center", u"block"}, {u"dd", u"block"}, {u"details", u"block"},
    {u"dialog", u"block"}, {u"dir", u"block"}, {u"div", u"block"}, {u"dl", u"block"}, {u"dt", u"block"},
    {u"fieldset", u"block"}, {u"figcaption", u"block"}, {u"figure", u"block"}, {u"footer", u"block"},
    {u"form", u"block"}, {u"frame", u"block"}, {u"frameset", u"block"}, {u"h1", u"block"}, {u"h2", u"block"},
    {u"h3", u"block"}, {u"h4", u"block"}, {u"h5", u"block"}, {u"h6", u"block"}, {u"header", u"block"},
    {u"hr", u"block"}, {u"html", u"block"}, {u"legend", u"block"}, {u"listing", u"block"}, {u"main", u"block"},
    {u"menu", u"block"}, {u"nav", u"block"}, {u"ol", u"block"}, {u"optgroup", u"block"}, {u"option", u"block"},
    {u"p", u"block"}, {u"plaintext", u"block"}, {u"pre", u"block"}, {u"section", u"block"},
    {u"summary", u"block"}, {u"ul", u"block"}, {u"xmp", u"block"}, {u"li", u"list-item"},
    {u"table", u"table"}, {u"caption", u"table-caption"}, {u"colgroup", u"table-column-group"},
    {u"col", u"table-column"}, {u"thead", u"table-header-group"}, {u"tbody", u"table-row-group"},
    {u"tfoot", u"table-footer-group"}, {u"tr", u"table-row"}, {u"td", u"table-cell"}, {u"th", u"table-cell"},
    {u"button", u"inline-block"}, {u"input", u"inline-block"}, {u"meter", u"inline-block"},
    {u"progress", u"inline-block"}, {u"select", u"inline-block"}, {u"textarea", u"inline-block"},
    {u"area", u"none"}, {u"base", u"none"}, {u"basefont", u"none"}, {u"datalist", u"none"}, {u"head", u"none"},
    {u"link", u"none"}, {u"meta", u"none"}, {u"noembed", u"none"}, {u"noframes", u"none"}, {u"noscript", u"none"},
    {u"param", u"none"}, {u"script", u"none"}, {u"style", u"none"}, {u"template", u"none"}, {u"title", u"none"},
};

std::u16string_view DefaultDisplay(ModelNode& node) {
  if (node.data.ns == Namespace::kXUL) return u"-moz-box"sv;
  if (node.data.ns != Namespace::kHTML) return u"inline"sv;
  // Every capture asks this of every element several times: one hash look-up of the tag
  // lower-cased on the stack, where a scan of the table would compare dozens of names.
  static const std::unordered_map<std::u16string_view, std::u16string_view> kByTag = [] {
    std::unordered_map<std::u16string_view, std::u16string_view> byTag;
    for (const DisplayDefault& entry : kDisplayDefaults) byTag.emplace(entry.tag, entry.display);
    return byTag;
  }();
  const std::u16string_view tag = node.LocalNameView();
  char16_t lower[16];
  if (tag.size() > std::size(lower)) return u"inline"sv;
  for (size_t i = 0; i < tag.size(); ++i) {
    lower[i] = tag[i] >= u'A' && tag[i] <= u'Z' ? static_cast<char16_t>(tag[i] - u'A' + u'a') : tag[i];
  }
  auto found = kByTag.find(std::u16string_view(lower, tag.size()));
  return found == kByTag.end() ? u"inline"sv : found->second;
}

bool IsRootElement(ModelNode& node) { return node.OwnerModelDocument().DocumentElement() == node.Index(); }

// Replaced elements keep their own box, borders and client area even when they are inline.
bool IsReplaced(ModelNode& node) {
  if (node.data.ns != Namespace::kHTML) return false;
  static constexpr std::u16string_view kReplaced[] = {u"img", u"iframe", u"embed", u"object", u"video",
                                                     u"audio", u"canvas", u"applet"};
  const std::u16string_view tag = node.LocalNameView();
  for (std::u16string_view replaced : kReplaced) {
    if (EqualsAsciiLowered(replaced, tag)) return true;
  }
  return false;
}

// A non-replaced inline box: it has no client area of its own.
bool IsInline(ModelNode& node) {
  return node.ComputedStyleValue(u"display"sv) == u"inline"sv && !IsReplaced(node);
}

// The offset parent's index, or kNone: found once per change of the document, since a
// capture asks for it several times per element (its own offsets, its offset parent,
// the offsets of the elements inside it).
NodeIndex OffsetParentIndex(ModelNode& node) { return node.OwnerModelDocument().Cache(node.Index()).offsetParent; }

// How far to scroll an area [areaStart, areaEnd) so that [start, end) shows: aligned to the
// start or end edge, or by the least amount that shows it.
enum class Align { kStart, kEnd, kMinimal };

double ScrollDelta(double start, double end, double areaStart, double areaEnd, Align align) {
  switch (align) {
    case Align::kStart: return start - areaStart;
    case Align::kEnd: return end - areaEnd;
    case Align::kMinimal:
      if (start < areaStart) return start - areaStart;
      if (end > areaEnd) return std::min(end - areaEnd, start - areaStart);
      return 0;
  }
  return 0;
}

int32_t Clamp(double value, int32_t maximum) {
  return std::clamp(Round(value), 0, std::max(0, maximum));
}

}  // namespace

namespace {

constexpr std::u16string_view kSlotNames[kStyleSlots] = {u"position"sv, u"display"sv,    u"visibility"sv, u"overflow"sv,
                                                         u"overflow-x"sv, u"overflow-y"sv, u"z-index"sv};

}  // namespace

// Several reads per element in every capture: the length and one letter rule out all names
// but one, then one comparison of known length.
size_t StyleSlotOf(std::u16string_view property) {
  auto slot = [&](StyleSlot candidate) {
    const std::u16string_view name = kSlotNames[static_cast<size_t>(candidate)];
    return std::memcmp(property.data(), name.data(), name.size() * sizeof(char16_t)) == 0
               ? static_cast<size_t>(candidate)
               : kStyleSlots;
  };
  switch (property.size()) {
    case 7:
      if (property[0] == u'd') return slot(StyleSlot::kDisplay);
      if (property[0] == u'z') return slot(StyleSlot::kZIndex);
      break;
    case 8:
      if (property[0] == u'p') return slot(StyleSlot::kPosition);
      if (property[0] == u'o') return slot(StyleSlot::kOverflow);
      break;
    case 10:
      if (property[0] == u'v') return slot(StyleSlot::kVisibility);
      if (property[9] == u'x') return slot(StyleSlot::kOverflowX);
      if (property[9] == u'y') return slot(StyleSlot::kOverflowY);
      break;
  }
  return kStyleSlots;
}

const std::u16string* ModelNode::StatedStyle(const NodeCache& cache, StyleSlot slot) const {
  const auto k = static_cast<size_t>(slot);
  const uint8_t at = cache.stated[k];
  if (at == NodeCache::kNotStated) return nullptr;
  // A position past the list would mean a change of the style not followed by Changed().
  if (at == NodeCache::kFar || at >= data.style.size()) return FindStyle(kSlotNames[k]);
  return &data.style[at].value;
}

const std::u16string* ModelNode::StatedStyle(StyleSlot slot) { return StatedStyle(document_->Cache(index_), slot); }

std::u16string_view ModelNode::ComputedStyleValue(std::u16string_view property) {
  if (!IsElement()) return {};
  const size_t slot = StyleSlotOf(property);
  if (slot == kStyleSlots) {
    const std::u16string* stated = FindStyle(property);
    return stated ? std::u16string_view(*stated) : std::u16string_view();
  }
  const NodeCache& cache = document_->Cache(index_);
  if (const std::u16string* stated = StatedStyle(cache, static_cast<StyleSlot>(slot))) return *stated;
  switch (static_cast<StyleSlot>(slot)) {
    case StyleSlot::kVisibility: {
      if (cache.visibilityFrom == kNone) return u"visible"sv;
      return *document_->Node(cache.visibilityFrom).StatedStyle(StyleSlot::kVisibility);
    }
    case StyleSlot::kOverflowX:
    case StyleSlot::kOverflowY:
      if (const std::u16string* shorthand = StatedStyle(cache, StyleSlot::kOverflow)) return *shorthand;
      return u"visible"sv;
    case StyleSlot::kOverflow: return u"visible"sv;
    case StyleSlot::kPosition: return u"static"sv;
    case StyleSlot::kZIndex: return u"auto"sv;
    case StyleSlot::kDisplay: return DefaultDisplay(*this);
  }
  return {};
}

DOMRect ModelNode::GetBoundingClientRect() { return data.box ? data.box->rect : DOMRect{}; }

std::vector<DOMRect> ModelNode::GetClientRects() {
  if (!data.box) return {};
  if (data.box->lineRects.empty()) return {data.box->rect};
  return data.box->lineRects;
}

int32_t ModelNode::ClientTop() { return data.box && !IsInline(*this) ? Round(data.box->borderTop) : 0; }

int32_t ModelNode::ClientLeft() { return data.box && !IsInline(*this) ? Round(data.box->borderLeft) : 0; }

int32_t ModelNode::ClientWidth() {
  if (!IsElement()) return 0;
  if (IsRootElement(*this)) {
    const ViewportData& viewport = document_->Info().viewport;
    return SaturatingSub(viewport.width, viewport.verticalScrollbarWidth);
  }
  if (!data.box || IsInline(*this)) return 0;
  const BoxData& box = *data.box;
  return std::max(0, Round(box.rect.Width() - box.borderLeft - box.borderRight - box.verticalScrollbarWidth));
}

int32_t ModelNode::ClientHeight() {
  if (!IsElement()) return 0;
  if (IsRootElement(*this)) {
    const ViewportData& viewport = document_->Info().viewport;
    return SaturatingSub(viewport.height, viewport.horizontalScrollbarHeight);
  }
  if (!data.box || IsInline(*this)) return 0;
  const BoxData& box = *data.box;
  return std::max(0, Round(box.rect.Height() - box.borderTop - box.borderBottom - box.horizontalScrollbarHeight));
}

int32_t ModelNode::ScrollTop() {
  if (IsElement() && IsRootElement(*this)) return document_->Info().viewport.scrollY;
  return data.box ? data.box->scrollTop : 0;
}

int32_t ModelNode::ScrollLeft() {
  if (IsElement() && IsRootElement(*this)) return document_->Info().viewport.scrollX;
  return data.box ? data.box->scrollLeft : 0;
}

int32_t ModelNode::ScrollWidth() {
  if (IsElement() && IsRootElement(*this)) return document_->Info().viewport.scrollWidth.value_or(ClientWidth());
  return data.box ? data.box->scrollWidth.value_or(ClientWidth()) : 0;
}

int32_t ModelNode::ScrollHeight() {
  if (IsElement() && IsRootElement(*this)) return document_->Info().viewport.scrollHeight.value_or(ClientHeight());
  return data.box ? data.box->scrollHeight.value_or(ClientHeight()) : 0;
}

Ref<platform::Element> ModelNode::OffsetParent() {
  NodeIndex parentIndex = OffsetParentIndex(*this);
  return parentIndex == kNone ? nullptr : Ref<platform::Element>(document_->Node(parentIndex).ElementPtr());
}

double ModelNode::OffsetCoordinate(bool vertical) {
  // The body's offsets are 0, as are those of an element without a box.
  if (!IsHTMLElement() || !data.box || index_ == document_->Body()) return 0;
  const NodeCache& cache = document_->Cache(index_);
  double own = vertical ? data.box->rect.top : data.box->rect.left;
  NodeIndex parentIndex = OffsetParentIndex(*this);
  // A fixed box has no offset parent and does not move with scrolling.
  if (parentIndex == kNone && cache.underFixed) return own;
  // Offsets are layout positions: undo the scrolling of every ancestor between the element
  // and its offset parent (and of the viewport when that is the reference).
  double unscrolled = own + (vertical ? cache.ancestorScrollY : cache.ancestorScrollX);
  if (parentIndex == kNone || parentIndex == document_->Body()) {
    const ViewportData& viewport = document_->Info().viewport;
    return unscrolled + (vertical ? viewport.scrollY : viewport.scrollX);
  }
  ModelNode& offsetParent = document_->Node(parentIndex);
  const NodeCache& parentCache = document_->Cache(parentIndex);
  const BoxData& parentBox = *offsetParent.data.box;
  double parentEdge = vertical ? parentBox.rect.top + parentBox.borderTop + parentCache.ancestorScrollY
                               : parentBox.rect.left + parentBox.borderLeft + parentCache.ancestorScrollX;
  return unscrolled - parentEdge;
}

int32_t ModelNode::OffsetTop() { return Round(OffsetCoordinate(true)); }

int32_t ModelNode::OffsetLeft() { return Round(OffsetCoordinate(false)); }

int32_t ModelNode::OffsetWidth() { return IsHTMLElement() && data.box ? Round(data.box->rect.Width()) : 0; }

int32_t ModelNode::OffsetHeight() { return IsHTMLElement() && data.box ? Round(data.box->rect.Height()) : 0; }

void ModelNode::ScrollIntoView(bool alignToTop) {
  if (!IsElement() || !data.box) return;
  if (ScriptHost* host = Browser().GetScriptHost()) host->OnScrollIntoView(*this, alignToTop);
  const Align block = alignToTop ? Align::kStart : Align::kEnd;
  ModelBrowser& browser = Browser();
  ModelDocument* document = document_;
  DOMRect target = data.box->rect;
  NodeIndex from = parent;
  // A fixed box moves with nothing outside it; scrolling stops at its fixed ancestor.
  bool fixedInside = false;
  for (NodeIndex n = index_; n != kNone; n = document->Node(n).parent) {
    const std::u16string* position = document->Node(n).FindStyle(u"position"sv);
    if (position && *position == u"fixed"sv) {
      fixedInside = true;
      break;
    }
  }
  auto shift = [&](double dx, double dy) {
    target.left -= dx;
    target.right -= dx;
    target.top -= dy;
    target.bottom -= dy;
  };
  while (true) {
    for (NodeIndex a = from; a != kNone; a = document->Node(a).parent) {
      ModelNode& area = document->Node(a);
      if (!area.IsElement() || !area.data.box || IsRootElement(area)) continue;
      if (fixedInside && area.FindStyle(u"position"sv) && *area.FindStyle(u"position"sv) == u"fixed"sv) break;
      if (area.ComputedStyleValue(u"overflow-x"sv) == u"visible"sv && area.ComputedStyleValue(u"overflow-y"sv) == u"visible"sv) {
        continue;  // not a scroll container
      }
      BoxData& box = *area.data.box;
      const double left = box.rect.left + box.borderLeft;
      const double top = box.rect.top + box.borderTop;
      const int32_t width = area.ClientWidth();
      const int32_t height = area.ClientHeight();
      int32_t newTop = Clamp(box.scrollTop + ScrollDelta(target.top, target.bottom, top, top + height, block),
                             SaturatingSub(area.ScrollHeight(), height));
      int32_t newLeft =
          Clamp(box.scrollLeft + ScrollDelta(target.left, target.right, left, left + width, Align::kMinimal),
                SaturatingSub(area.ScrollWidth(), width));
      const int64_t dx = int64_t{newLeft} - box.scrollLeft;
      const int64_t dy = int64_t{newTop} - box.scrollTop;
      if (dx == 0 && dy == 0) continue;
      box.scrollLeft = newLeft;
      box.scrollTop = newTop;
      document->MoveBoxes(a, -static_cast<double>(dx), -static_cast<double>(dy));
      shift(static_cast<double>(dx), static_cast<double>(dy));
    }
    if (fixedInside) return;
    ViewportData& viewport = document->Info().viewport;
    ModelDOMWindow& window = document->Window();
    const int32_t clientWidth = SaturatingSub(viewport.width, viewport.verticalScrollbarWidth);
    const int32_t clientHeight = SaturatingSub(viewport.height, viewport.horizontalScrollbarHeight);
    int32_t newY = Clamp(viewport.scrollY + ScrollDelta(target.top, target.bottom, 0, clientHeight, block),
                         window.ScrollMaxY());
    int32_t newX = Clamp(viewport.scrollX + ScrollDelta(target.left, target.right, 0, clientWidth, Align::kMinimal),
                         window.ScrollMaxX());
    const int64_t dx = int64_t{newX} - viewport.scrollX;
    const int64_t dy = int64_t{newY} - viewport.scrollY;
    if (dx != 0 || dy != 0) {
      viewport.scrollX = newX;
      viewport.scrollY = newY;
      viewport.scrollFractionX = viewport.scrollFractionY = 0;
      document->MoveBoxes(kNone, -static_cast<double>(dx), -static_cast<double>(dy));
      shift(static_cast<double>(dx), static_cast<double>(dy));
    }
    // Continue in the document that shows this one through a frame.
    NodeRef host = browser.HostOf(browser.ShellOf(document->Index()));
    if (host.document == kNone) return;
    ModelDocument& hostDocument = browser.Document(host.document);
    if (hostDocument.Info().kind == DocumentKind::kXUL) return;  // chrome does not scroll for pages
    ModelNode& frame = hostDocument.Node(host.node);
    if (!frame.data.box) return;
    const double originX = frame.data.box->rect.left + frame.data.box->borderLeft;
    const double originY = frame.data.box->rect.top + frame.data.box->borderTop;
    shift(-originX, -originY);
    if (const std::u16string* position = frame.FindStyle(u"position"sv); position && *position == u"fixed"sv) return;
    document = &hostDocument;
    from = frame.parent;
    // A frame inside a fixed box: scroll only within that box.
    fixedInside = hostDocument.Cache(host.node).underFixed;
  }
}

}  // namespace tessivane::platform::model
