/*
 * Captures one page element and writes it out. The constructor takes the style codes, paths and
 * tag from the walker's info. CaptureProperties reads focus, id, visibility, rectangles and
 * attributes from the live node, and FinishCapture then post-processes the element and drops its
 * node, or queues it for later. Clipping is settled in two steps: FindClippingParent at capture,
 * from the offset-parent chain, and PostProcessElement for positioned elements. Both read the host
 * and the ancestor shortcuts that LinkToAncestors sets, and those shortcuts are copied from the
 * parent's, so a parent must capture before its children.
 */
#include "elements/html/html_element.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "elements/attributes_map.h"
#include "elements/element_id.h"
#include "elements/html/css_codes.h"
#include "elements/html/document_host.h"
#include "elements/html/markup.h"
#include "elements/html/visibility_info.h"
#include "base/error_codes.h"
#include "output/property_writers.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

// The scroll command could not be carried out (the node is no element). Internal only:
// the element is then captured normally.

constexpr std::u16string_view kScrollIntoViewCommand = u"ScrollIntoViewSimple";

// Attributes whose values are addresses.
constexpr std::u16string_view kUrlAttributes[] = {u"src",   u"url",     u"href",
                                                  u"code",  u"usemap",  u"codebase"};

constexpr std::u16string_view kDocumentLevelTags[] = {u"BODY", u"HTML", u"FRAMESET"};

// Exact, case-sensitive match against the list above.
bool IsUrlAttribute(std::u16string_view name) {
  return std::find(std::begin(kUrlAttributes), std::end(kUrlAttributes), name) !=
         std::end(kUrlAttributes);
}

// Elements that show a document of their own; a parent of one of these types is its child's host
// directly.
bool IsHostType(const FFElement* element) {
  FFElementType type = element->GetElementType();
  return type == kXULBrowser || type == kHTMLFrame || type == kHTMLIFrame;
}

}  // namespace

// Any position other than static counts as positioned, and a "visibility" of hidden or collapse
// later forces visible_ off, whatever ComputeVisibility reports.
FFHTMLElement::FFHTMLElement(const FFHTMLElementInfo& info)
    : FFElement(info.context),
      node_(info.node),
      elementPath_(info.elementPath),
      fullElementPath_(info.fullElementPath),
      zIndex_(info.zIndex),
      positioned_(info.position != kPositionStatic),
      hidden_(info.hidden != 0),
      clipsContent_(tessivane::ClipsContent(info.tagName, info.overflowX, info.overflowY)),
      visibilityHidden_(info.visibility == u"hidden" || info.visibility == u"collapse"),
      notRendered_(info.notRendered),
      position_(static_cast<uint8_t>(info.position)),
      display_(static_cast<uint8_t>(info.display)),
      overflowX_(static_cast<uint8_t>(info.overflowX)),
      overflowY_(static_cast<uint8_t>(info.overflowY)) {
  FFElementArena* arena = &info.context.ElementArena();
  id_ = MakeControlIdText(arena, info.context, u":HTML:", info.tagName, node_.get());
  // A known tag points at its constant in kKnownTags with no copy; an unknown one is copied into
  // the arena.
  const int known = info.KnownTag();
  tagName_ = known != kUnknownTag ? FFArenaText::Constant(kKnownTags[known]) : FFArenaText(arena, info.tagName);
}

FFHTMLElement::~FFHTMLElement() = default;

// Frames count whatever their tag; other elements count only as page elements whose tag is BODY,
// HTML or FRAMESET, compared case-sensitively.
bool FFHTMLElement::IsDocumentLevel(const FFElement* element) {
  if (!element) return false;
  FFElementType type = element->GetElementType();
  if (type == kHTMLFrame || type == kHTMLIFrame) return true;
  auto* page = const_cast<FFElement*>(element)->AsPageElement();
  return page && std::find(std::begin(kDocumentLevelTags), std::end(kDocumentLevelTags),
                           page->tagName_.View()) != std::end(kDocumentLevelTags);
}

std::u16string_view FFHTMLElement::GetClippingParentId() const {
  return clippingParentIdOf_ ? clippingParentIdOf_->GetId() : std::u16string_view();
}

FFElement* FFHTMLElement::GetEnclosingHostElement() {
  // Looked up once and cached; LinkToAncestors fills the cache at capture, so later calls do no
  // search.
  if (!hostKnown_) {
    hostElement_ = FindEnclosingBrowser();
    hostKnown_ = true;
  }
  return hostElement_;
}

FFDocumentHost* FFHTMLElement::GetDocumentHost() {
  FFElement* host = GetEnclosingHostElement();
  return host ? host->AsDocumentHost() : nullptr;
}

FFElementArena* FFHTMLElement::TextArena() const {
  return &GetContext().ElementArena();
}

std::u16string FFHTMLElement::BrowserSubType() const {
  return u"Browser" + std::u16string(ArchetypeName(GetElementType()));
}

void FFHTMLElement::LinkToAncestors() {
  FFElement* parent = GetParent();
  auto* pageParent = parent ? parent->AsPageElement() : nullptr;
  // The host is the parent itself, or the one of a page-element parent.
  if (!parent) {
    hostElement_ = nullptr;
  } else if (IsHostType(parent)) {
    hostElement_ = parent;
  } else if (pageParent) {
    hostElement_ = pageParent->GetEnclosingHostElement();
  } else {
    // A parent that is neither a host nor a page element: the host is searched for from scratch.
    hostElement_ = FindEnclosingBrowser();
  }
  hostKnown_ = true;

  // A child of a page element at depth 3 gets depth 4; an element without a page-element parent
  // starts at 0.
  chainDepth_ = pageParent ? pageParent->chainDepth_ + 1 : 0;
  climbStop_ = positioned_ || clipsContent_ ? this : pageParent ? pageParent->climbStop_ : nullptr;
  // A document-level element gets no climb parent, so the scans below never carry an ancestor from
  // outside its document down into it.
  climbParent_ = pageParent && !IsDocumentLevel(this) ? pageParent : nullptr;
  // Example: for DIV (clips) > P > SPAN, SPAN takes clipScan_ = DIV from P's in one step.
  clipScan_ = clipsContent_ ? this : climbParent_ ? climbParent_->clipScan_ : nullptr;
  positionedScan_ = positioned_ ? this : climbParent_ ? climbParent_->positionedScan_ : nullptr;
}

int FFHTMLElement::CaptureProperties() {
  // Reset on each capture, so a restarted capture starts from the same values.
  focused_ = node_ ? GetContext().IsFocusNode(*node_) : 0;
  transient_ = false;
  enabled_ = true;
  if (node_) {
    if (auto element = node_->AsElement()) tagId_ = FFArenaText(TextArena(), element->Id());
  }

  // Must come before the visibility and clipping steps: both read hostElement_, and
  // FindClippingParent reads the shortcuts.
  LinkToAncestors();
  FFDocumentHost* host = hostElement_ ? hostElement_->AsDocumentHost() : nullptr;
  FFVisibilityInfo visibility;
  if (node_) visibility = ComputeVisibility(*node_, host, layoutCache_);

  // Gets the computed visibility before the hidden and not-rendered overrides below, so such an
  // element is still checked against its container.
  FindClippingParent(visibility.rect, visibility.visible);

  documentTop_ = visibility.documentTop;
  documentLeft_ = visibility.documentLeft;
  visible_ = visibility.visible;
  if (visibilityHidden_ || notRendered_) visible_ = false;
  screenRect_ = visibility.rect;
  // Both start equal, so the client rectangle is written only if something later changes it.
  screenClientRect_ = visibility.rect;

  if (node_) {
    FFAttributesMap map(*node_);
    uint32_t count = map.GetCount();
    if (count != 0) {
      FFAttributeList::Read read;
      read.reserve(count);
      std::u16string name, value;
      for (uint32_t i = 0; i < count; ++i) {
        // Items the map fails to read are skipped, not stored empty.
        if (map.GetItem(i, name, value)) read.emplace_back(std::move(name), std::move(value));
      }
      attributes_ = FFAttributeList(TextArena(), read);
    }
  }
  return 0;
}

void FFHTMLElement::FindClippingParent(const Rect& rect, int visible) {
  // A top-level document has nothing that clips it.
  if (!hostElement_) return;
  // The host is the default clipping parent; the steps below may narrow it to a container in the
  // same document.
  hasClippingParent_ = true;
  clippingParentIdOf_ = hostElement_;
  FFElement* clippingElement = hostElement_;
  if (positioned_) return;  // settled in post-processing

  // The nearest offset parent that has an element in this capture.
  FFCaptureContext& context = GetContext();
  auto html = node_ ? node_->AsHTMLElement() : nullptr;
  platform::Ref<platform::Element> offsetParent = html ? html->OffsetParent() : nullptr;
  // Offset parents with no element in this capture are skipped; only the first one found is
  // examined, then the loop ends.
  while (offsetParent) {
    FFElement* found = context.FindElementForNode(*offsetParent);
    if (!found) {
      auto next = offsetParent->AsHTMLElement();
      offsetParent = next ? next->OffsetParent() : nullptr;
      continue;
    }
    auto* container = found->AsPageElement();
    // A document-level container leaves the host as clipping parent.
    if (container && !IsDocumentLevel(container)) {
      // The direct parent is implied by the tree, so no clipping parent is written for it.
      if (container == GetParent()) {
        hasClippingParent_ = false;
      } else {
        hasClippingParent_ = true;
        clippingParentIdOf_ = container;
        clippingElement = container;
      }
      // A container that does not clip still cuts off what lies outside its client area.
      if (visible && !IsRectEmpty(rect) && !container->clipsContent_) {
        Rect common = IntersectRects(container->screenClientRect_, rect);
        // Example: container client span 0..100 and element 80..120 overlap at 80..100, not equal,
        // so the container clips even when it is the parent.
        if (IsRectEmpty(common) || !(common == rect)) {
          hasClippingParent_ = true;
          clippingParentIdOf_ = container;
          clippingElement = container;
        }
      }
    }
    break;
  }

  // Climbing from the parent, a clipping element met before the clipping parent itself (and
  // before any positioned element) clips this one. The climb's first stop comes from the
  // shortcut; the clipping parent is always an ancestor, so depths tell which comes first.
  if (!hasClippingParent_) return;
  auto* pageParent = GetParent() ? GetParent()->AsPageElement() : nullptr;
  FFHTMLElement* stop = pageParent ? pageParent->climbStop_ : nullptr;
  // A nearest stop that is positioned but does not clip ends the climb, and the clipping parent
  // found above stands.
  if (!stop || !stop->clipsContent_) return;
  auto* pageClipping = clippingElement->AsPageElement();
  // Example: a clipping parent at depth 2 and a clipping stop at depth 4: the stop is nearer and
  // takes over. A clipping element that is no page element is always replaced.
  if (pageClipping && pageClipping->chainDepth_ >= stop->chainDepth_) return;
  clippingParentIdOf_ = stop;
}

void FFHTMLElement::PostProcessElement() {
  // Cleared first, so only positioned elements get a new parent.
  clippingParent_ = nullptr;
  if (!positioned_) return;
  FFElement* host = GetEnclosingHostElement();
  if (!host) return;
  clippingParent_ = host;
  // Fixed elements are clipped only by their document's host.
  if (position_ == kPositionFixed) return;
  // The containing block: this element when relative, else the nearest positioned
  // ancestor; the first clipping element from there up (the block itself when it is an
  // ancestor) clips this element.
  FFHTMLElement* marker = position_ == kPositionRelative ? this
                          : climbParent_                 ? climbParent_->positionedScan_
                                                         : nullptr;
  // No positioned ancestor in this document: the host stays the new parent.
  if (!marker) return;
  // A relative element is its own block, and its own clipping does not count, so the scan starts
  // at its parent; for others the block itself counts when it clips. Example: an absolute SPAN in
  // a relative, clipping DIV gets the DIV.
  FFHTMLElement* clipping = marker == this ? (climbParent_ ? climbParent_->clipScan_ : nullptr)
                                           : marker->clipScan_;
  if (!clipping) return;
  // Both the regrouping parent and the written id change; without a match the id stays the host
  // set by FindClippingParent.
  clippingParent_ = clipping;
  clippingParentIdOf_ = clipping;
}

void FFHTMLElement::ReleaseNode() { node_.reset(); }

void FFHTMLElement::FinishCapture() {
  FFCaptureContext& context = GetContext();
  // When the context keeps page nodes, the element keeps its node and is not post-processed here.
  if (context.KeepsPageNodes()) return;
  if (PostProcessesLate()) {
    context.AddLatePageElement(this);
    return;
  }
  // What post-processing reads was all set by the captures of this element and of its
  // ancestors.
  PostProcessElement();
  // The node goes before the inert check, which needs node_ empty.
  ReleaseNode();
  // Only an element in the arena whose class answers that it holds nothing is marked inert.
  if (IsInArena() && HoldsNothingToFree()) SetInert(true);
}

bool FFHTMLElement::HoldsNothingToFreeHere() const {
  // The id lives in the arena with the element; paths in the arena release nothing. The other
  // texts are on the heap only when the element has no arena.
  return !node_ && tagName_.InArena() && tagId_.InArena() && label_.InArena() && attributes_.InArena() &&
         (elementPath_.InArena() || elementPath_.Empty()) &&
         (fullElementPath_.InArena() || fullElementPath_.Empty());
}

int FFHTMLElement::ScrollNodeIntoView() {
  auto element = node_ ? node_->AsElement() : nullptr;
  // A node that is no element cannot scroll; the failure code makes PerformControlCommands give up
  // on the command.
  if (!element) return ERROR_CCMD_SCROLLINTOVIEW_UNKNOWN;
  element->ScrollIntoView(false);
  return 0;
}

int FFHTMLElement::PerformControlCommands() {
  FFCaptureContext& context = GetContext();
  // Without any commands in the configuration, nothing is looked up.
  if (!context.HasControlCommands()) return 0;
  const CaptureConfigurationWrapper& configuration = context.GetConfiguration();
  ConfigurationHandle handle = context.GetConfigurationHandle();
  const std::u16string id(GetId());
  std::vector<ControlCommand> commands = configuration.ReadControlCommands(handle, id);
  for (size_t index = 0; index < commands.size(); ++index) {
    // Only the first scroll command for this id is acted on, since both outcomes return.
    if (commands[index].name != kScrollIntoViewCommand) continue;
    // A failed scroll returns 0 and leaves the command unchanged, so the element is captured
    // normally.
    if (ScrollNodeIntoView() != 0) return 0;
    // The page moved: mark the command done and have the host capture again.
    configuration.RewriteControlCommand(handle, id, static_cast<int>(index),
                                        ControlCommand{u"NoOp", u"", u""});
    // Without the NoOp rewrite, the restarted capture would find the command again, scroll and
    // restart without end.
    return ERROR_COREMODULE_RESTART_FULLSNAPSHOT;
  }
  return 0;
}

int FFHTMLElement::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFElement::WritePropertiesToStream(xml, stream);
  // A failed base write stops here, before any of this element's own properties.
  if (result != 0) return result;
  // Flags are written only when they differ from their default, so the usual case adds nothing.
  if (visible_) WriteBoolProperty(xml, stream, prop::kVisible, 0, 1);
  if (focused_) WriteBoolProperty(xml, stream, prop::kFocused, 0, 1);
  if (!enabled_) WriteBoolProperty(xml, stream, prop::kEnabled, 0, 0);
  if (transient_) WriteBoolProperty(xml, stream, prop::kTransient, 0, 1);
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, screenRect_);
  if (!(screenRect_ == screenClientRect_)) {
    WriteRectProperty(xml, stream, prop::kScreenRelativeClientRectangle, 0, screenClientRect_);
  }
  WriteStringProperty(xml, stream, prop::kTagName, 0, tagName_.Text());
  WriteStringProperty(xml, stream, prop::kTagId, 0, tagId_.Text());
  WriteIntProperty(xml, stream, prop::kDocumentRelativeLeftCoordinate, 0, documentLeft_);
  WriteIntProperty(xml, stream, prop::kDocumentRelativeTopCoordinate, 0, documentTop_);
  // The paths are kept as shared pieces and written straight from them.
  WriteFilledStringProperty(xml, stream, prop::kElementPath, 0, elementPath_.Length(),
                            [&](char16_t* out) { elementPath_.CopyTo(out); });
  WriteFilledStringProperty(xml, stream, prop::kFullElementPath, 0, fullElementPath_.Length(),
                            [&](char16_t* out) { fullElementPath_.CopyTo(out); });
  WriteStringProperty(xml, stream, prop::kSupportedControlCommands, 1,
                      GetSupportedControlCommands());
  // Written only when capture or post-processing found a clipping parent; the id is read from that
  // element at write time.
  if (hasClippingParent_) {
    const std::u16string_view parentId = GetClippingParentId();
    WriteFilledStringProperty(xml, stream, prop::kClippingParent, 1, parentId.size(),
                              [&](char16_t* out) { std::copy(parentId.begin(), parentId.end(), out); });
  }
  if (!label_.Empty()) WriteStringProperty(xml, stream, prop::kLabel, 0, label_.Text());
  WriteIntProperty(xml, stream, prop::kZIndex, 1, zIndex_);
  // Each attribute goes under its shown name; those listed in kUrlAttributes go through the URL
  // writer, the rest as strings.
  for (const FFAttributeList::Entry& attribute : attributes_.Entries()) {
    const XMLText shown = XMLText::Terminated(attribute.Shown());
    const XMLText value = XMLText::Terminated(attribute.Value());
    if (IsUrlAttribute(attribute.Name())) {
      WriteAttributeUrlProperty(xml, stream, shown, value);
    } else {
      WriteAttributeStringProperty(xml, stream, shown, value);
    }
  }
  return 0;
}

std::u16string FFHTMLElement::BuildMarkup() const {
  std::u16string markup = u"<";
  markup += tagName_.View();
  std::u16string inner;
  auto element = node_ ? node_->AsElement() : nullptr;
  // A held element gives its current attributes and inner HTML; after ReleaseNode only the
  // captured attributes remain and the element is written with no content.
  if (element) {
    FFAttributesMap map(*node_);
    uint32_t count = map.GetCount();
    std::u16string name, value;
    for (uint32_t i = 0; i < count; ++i) {
      // Names that markup cannot carry are dropped by AppendMarkupAttribute.
      if (map.GetItem(i, name, value)) AppendMarkupAttribute(markup, name, value);
    }
    inner = element->InnerHTML();
  } else {
    for (const auto& [name, value] : attributes_) AppendMarkupAttribute(markup, name, value);
  }
  // Example: a DIV with id "a" and text "hi" gives <DIV id="a">hi</DIV>; the closing tag is always
  // written.
  markup += u'>';
  markup += inner;
  markup += u"</";
  markup += tagName_.View();
  markup += u'>';
  return markup;
}

int FFHTMLElement::WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  // Writes BuildMarkup's text as it stands; always returns 0.
  xml.WriteTrustedText(stream, BuildMarkup());
  return 0;
}

}  // namespace tessivane
