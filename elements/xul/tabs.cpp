/*
 * Builds and captures a browser tab strip. FFXULTab::CaptureProperties reads the strip's two
 * scroll arrows into a scroll-bar record and finds the element that holds the tabs. It creates and
 * captures an FFXULTabItem child for each tab, then derives scroll positions from which tabs fall
 * inside the item area. Each FFXULTabItem reads its label, selected and pinned state when
 * constructed and adds its close button as a child it captures itself. StepBelow and
 * OrdinalAmongSameTag give these created elements their paths.
 */
#include "elements/xul/tabs.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "elements/xul/buttons.h"
#include "elements/attributes_map.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "base/xpath_literal.h"

namespace tessivane {

namespace {

// The context of a chrome node one step below an element with the given paths.
FFXULElementInfo StepBelow(FFCaptureContext& context, platform::Ref<platform::Element> node,
                           const SharedPath& elementPath, const SharedPath& fullPath,
                           int ordinal) {
  FFXULElementInfo info(context, node);
  info.tagName = FFXULElement::TagName(*node);
  info.tagId = node->GetAttribute(u"id");
  // Each step is tag[ordinal]/, e.g. toolbarbutton[2]/. The full path always extends the parent's,
  // but an element with an id restarts its short path as //tag[@id=...]/, with the id quoted as an
  // XPath literal.
  std::u16string step = info.tagName + u"[" + FormatInt(ordinal) + u"]/";
  info.fullElementPath = SharedPath(fullPath, step);
  info.elementPath = info.tagId.empty()
                         ? SharedPath(elementPath, step)
                         : SharedPath(u"//" + info.tagName + u"[@id=" + XPathLiteral(info.tagId, XPathLiteralStyle::kCompact) + u"]/");
  return info;
}

// 1-based position of `node` among the children of `parent` with its tag.
int OrdinalAmongSameTag(platform::Node& parent, platform::Node& node) {
  // Nodes are matched by Identity(), and only element children with the same tag are counted, so
  // children box, button and the target button give 2.
  const std::u16string tag = FFXULElement::TagName(node);
  const uintptr_t identity = node.Identity();
  auto children = parent.ChildNodes();
  const uint32_t count = children ? children->Length() : 0;
  int ordinal = 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto child = children->Item(i);
    if (!child || !child->AsElement() || FFXULElement::TagName(*child) != tag) continue;
    ++ordinal;
    if (child->Identity() == identity) return ordinal;
  }
  // A node not found among the children is given position 1.
  return 1;
}

}  // namespace

FFXULTabItem::FFXULTabItem(const FFXULElementInfo& info, int32_t index)
    : FFXULElement(info), index_(index) {
  auto element = info.node ? info.node->AsElement() : nullptr;
  if (!element) return;
  // Label, selected and pinned state are read once here, not in CaptureProperties, so they reflect
  // the node when the tab object is created.
  selected_ = AttributeIsTrue(*element, u"selected") ? 1 : 0;
  text_ = element->GetAttribute(u"label");
  pinned_ = AttributeIsTrue(*element, u"pinned") ? 1 : 0;

  // The close button is reached through tab-stack and tab-content; a missing or unshown step on
  // the way means the tab gets no close-button child.
  auto stack = FirstAnonymousChildWithClass(*element, u"tab-stack");
  if (!stack || !BoxShown(*stack)) return;
  auto content = FirstChildWithClass(*stack, u"tab-content");
  if (!content || !BoxShown(*content)) return;
  auto close = FirstChildWithClass(*content, u"tab-close-button");
  // A second class value is tried when the first finds nothing.
  if (!close) close = FirstChildWithClass(*content, u"tab-close-button close-icon");
  if (!close || !BoxShown(*close)) return;
  AddChild(new FFXULToolBarButton(StepBelow(info.context, close, elementPath_, fullElementPath_,
                                            OrdinalAmongSameTag(*content, *close))));
}

int FFXULTabItem::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // The close button is no node of the chrome walk: the tab captures it.
  for (FFElement* child : GetChildren()) {
    // The first failing child stops the loop, and its code is returned.
    if ((result = child->Capture()) != 0) return result;
  }
  return 0;
}

int FFXULTabItem::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  WriteBoolProperty(xml, stream, prop::kSelected, 0, selected_);
  WriteIntProperty(xml, stream, prop::kIndex, 0, index_);
  return 0;
}

int FFXULTab::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  platform::Node* strip = GetNode();
  if (!strip) return 0;

  // The scroll buttons are the bar's arrows.
  struct Arrow {
    const char16_t* className;
    FFScrollBarInfo::Part part;
  } arrows[] = {{u"scrollbutton-up", FFScrollBarInfo::kFirstArrow},
                {u"scrollbutton-down", FFScrollBarInfo::kSecondArrow}};
  // An arrow that exists sets arrowsPresent even when it is not shown; that flag alone selects the
  // scroll-box path below.
  bool arrowsPresent = false;
  for (const Arrow& arrow : arrows) {
    auto button = FirstAnonymousChildWithClass(*strip, arrow.className);
    if (!button) continue;
    arrowsPresent = true;
    if (!BoxShown(*button)) continue;
    FFScrollBarInfo::PartInfo& part = scrollBar_.parts[arrow.part];
    part.visible = 1;
    part.enabled = AttributeIsTrue(*button, u"disabled") ? 0 : 1;
    ComputeScreenRect(*button, part.rect);
    scrollBar_.visible = 1;
    // The bar counts as enabled when any shown arrow is enabled.
    if (part.enabled) scrollBar_.enabled = 1;
  }
  const Rect& first = scrollBar_.parts[FFScrollBarInfo::kFirstArrow].rect;
  const Rect& second = scrollBar_.parts[FFScrollBarInfo::kSecondArrow].rect;
  if (scrollBar_.visible) {
    // The bar rectangle is the union of both arrows, or whichever one is not empty: arrows
    // {0,0,20,30} and {500,0,520,30} give {0,0,520,30}.
    scrollBar_.rect = IsRectEmpty(first) ? second
                      : IsRectEmpty(second)
                          ? first
                          : Rect{std::min(first.left, second.left), std::min(first.top, second.top),
                                 std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
  }

  platform::Ref<platform::Node> from = platform::MakeRef(strip);
  if (arrowsPresent) {
    auto scrollBox = FirstAnonymousChildWithTag(*strip, u"scrollbox");
    if (scrollBox && BoxShown(*scrollBox)) {
      ComputeScreenRect(*scrollBox, itemArea_);
      // The search for the tab container starts from the inner box when there is one, otherwise
      // from the scroll box or the strip itself.
      from = scrollBox;
      auto box = FirstAnonymousChildWithTag(*scrollBox, u"box");
      if (box && BoxShown(*box)) from = box;
    }
  }

  // The tabs are the children of the element that holds them.
  platform::Ref<platform::Node> container;
  // The walk starts at from itself and climbs parents until an element's class is exactly
  // tabbrowser-tabs; without one no tabs are captured.
  for (auto node = from; node; node = node->ParentNode()) {
    auto element = node->AsElement();
    if (element && element->GetAttribute(u"class") == u"tabbrowser-tabs") {
      container = node;
      break;
    }
  }
  if (!container) return 0;
  auto children = container->ChildNodes();
  uint32_t count = children ? children->Length() : 0;
  std::unordered_map<std::u16string, int> ordinals;
  std::vector<FFXULTabItem*> tabs;
  for (uint32_t i = 0; i < count; ++i) {
    auto child = children->Item(i);
    auto element = child ? child->AsElement() : nullptr;
    if (!element) continue;
    // Ordinals count every element child per tag, tabs or not, so each tab's path step matches its
    // position among same-tag siblings; the tab index counts tabs only.
    int ordinal = ++ordinals[TagName(*element)];
    if (element->GetAttribute(u"class") != u"tabbrowser-tab") continue;
    auto* tab = new FFXULTabItem(
        StepBelow(GetContext(), element, elementPath_, fullElementPath_, ordinal),
        static_cast<int32_t>(tabs.size()));
    AddChild(tab);
    tabs.push_back(tab);
    // Each tab is captured at once so its screen rectangle is ready for the scroll count below; a
    // failure returns immediately, and earlier tabs stay as children.
    if ((result = tab->Capture()) != 0) return result;
    // If several tabs are selected, the last one sets the index and text.
    if (tab->IsSelected()) {
      selectedIndex_ = tab->GetIndex();
      text_ = tab->GetText();
    }
  }

  // Scroll positions: tabs shown in the item area, and those scrolled out to the left.
  int32_t shown = 0, scrolledOut = 0;
  bool metShown = false;
  for (FFXULTabItem* tab : tabs) {
    Rect rect = tab->GetScreenRect();
    Rect visible = IntersectRects(rect, itemArea_);
    // Tabs wholly outside the item area count as scrolled out only before the first shown tab;
    // after it they are skipped.
    if (IsRectEmpty(visible)) {
      if (!metShown) ++scrolledOut;
      continue;
    }
    // The first shown tab also counts as scrolled out when it is only partly inside: tabs hidden,
    // clipped, full, full give scrolledOut 2 and shown 3.
    if (!metShown && !(visible == rect)) ++scrolledOut;
    metShown = true;
    ++shown;
  }
  scrollBar_.minimum = 0;
  // maximum is the container's child-node count minus the shown tabs, and position and tracking
  // position both equal the scrolled-out count.
  scrollBar_.maximum = static_cast<int32_t>(count) - shown;
  scrollBar_.position = scrolledOut;
  scrollBar_.trackingPosition = scrolledOut;
  return 0;
}

void FFXULTab::PostProcessElement() {
  std::vector<FFElement*> tabs;
  for (FFElement* child : GetChildren()) child->CollectElementsOfType(kXULTabItem, tabs);
  int32_t width = -1;
  bool differ = false;
  for (FFElement* element : tabs) {
    auto* tab = static_cast<FFXULTabItem*>(element);
    // Pinned and invisible tabs are left out, and the first remaining width is the reference.
    if (tab->IsPinned() || !tab->IsVisible()) continue;
    Rect rect = tab->GetScreenRect();
    int32_t tabWidth = RectWidth(rect);
    if (width < 0) {
      width = tabWidth;
    } else if (tabWidth != width) {
      differ = true;
    }
  }
  // Tabs of different widths are being resized or animated: nothing of them is stable.
  if (!differ) return;
  if (auto* parent = dynamic_cast<FFXULElement*>(GetParent())) {
    // Widths 120, 120 and 96 differ, so the parent gets this element's own override value when one
    // is set, otherwise 0; equal widths leave the parent untouched.
    parent->SetVisibilityOverride(visibilityOverrideSet_ ? visibilityOverrideValue_ : 0);
  }
}

int FFXULTab::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteRectProperty(xml, stream, prop::kItemAreaRectangle, 0, itemArea_);
  WriteIntProperty(xml, stream, prop::kSelectedIndex, 0, selectedIndex_);
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  // Click through is always written as 0, and the scroll-bar block comes last.
  WriteBoolProperty(xml, stream, prop::kClickThrough, 0, 0);
  scrollBar_.WriteScrollbarProperties(xml, stream);
  return 0;
}

}  // namespace tessivane
