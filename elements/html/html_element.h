#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/element_arena.h"
#include "elements/element_info.h"
#include "elements/html/attribute_list.h"
#include "elements/ff_element.h"
#include "output/rect.h"
#include "platform/platform.h"

namespace tessivane {

class FFDocumentHost;
class FFLayoutCache;

// Any element of a web page: its node, id, tag, paths, rectangles, visibility, clipping
// parent, z-index and attributes, the scroll-into-view command and its markup.
class FFHTMLElement : public FFElement {
 public:
  explicit FFHTMLElement(const FFHTMLElementInfo& info);
  ~FFHTMLElement() override;

  bool IsVisible() const override { return visible_; }
  std::u16string_view GetId() const override { return id_.View(); }
  int WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int PerformControlCommands() override;
  int CaptureProperties() override;
  void PostProcessElement() override;
  void ReleaseNode() override;
  // Called by the page walk as the element's capture ends (queries answered): post-processes
  // the element and drops its node while both are still in the cache, or, for classes that
  // need their node or the whole tree later, leaves that to the generator's late list.
  void FinishCapture();
  bool IsHidden() const override { return hidden_; }
  FFHTMLElement* AsPageElement() override { return this; }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  virtual void SetLabel(const std::u16string& label) {
    label_ = FFArenaText(TextArena(), label);
    if (!label_.InArena()) SetInert(false);
  }
  // The element's markup as WriteHTMLToStream writes it: from the live node while it is
  // held, else from the captured tag and attributes.
  std::u16string BuildMarkup() const;

  platform::Node* GetNode() const { return node_.get(); }
  std::u16string_view GetTagName() const { return tagName_.View(); }
  std::u16string_view GetTagId() const { return tagId_.View(); }
  std::u16string GetElementPath() const { return elementPath_.ToString(); }
  std::u16string GetFullElementPath() const { return fullElementPath_.ToString(); }
  // The paths, shared with the element's ancestors (set by the page walker once made).
  void SetPaths(SharedPath fullElementPath, SharedPath elementPath) {
    fullElementPath_ = std::move(fullElementPath);
    elementPath_ = std::move(elementPath);
  }
  std::u16string_view GetLabel() const { return label_.View(); }
  const Rect& GetScreenRect() const { return screenRect_; }
  const Rect& GetScreenClientRect() const { return screenClientRect_; }
  int32_t GetDocumentTop() const { return documentTop_; }
  int32_t GetDocumentLeft() const { return documentLeft_; }
  int32_t GetPosition() const { return position_; }
  int32_t GetDisplay() const { return display_; }
  int32_t GetOverflowX() const { return overflowX_; }
  int32_t GetOverflowY() const { return overflowY_; }
  int32_t GetZIndex() const { return zIndex_; }
  bool IsPositioned() const { return positioned_; }
  bool ClipsContent() const { return clipsContent_; }
  bool IsFocused() const { return focused_; }
  bool IsEnabled() const { return enabled_; }
  bool HasClippingParent() const { return hasClippingParent_; }
  std::u16string_view GetClippingParentId() const;
  const FFAttributeList& GetAttributes() const { return attributes_; }
  // The element that post-processing chose to clip this one (positioned elements only):
  // the stacking regrouping moves this element under it. Null: stays where it is.
  FFElement* GetNewParent() const { return clippingParent_; }

  // The frame or browser showing this element's document (null for a top-level document),
  // and the same element as a document host.
  FFElement* GetEnclosingHostElement();
  FFDocumentHost* GetDocumentHost();
  // Layout values shared by the elements of one document walk; set by the walker for the
  // capture (null: each element computes its own).
  void SetLayoutCache(FFLayoutCache* cache) { layoutCache_ = cache; }
  // BODY, HTML, FRAMESET or a frame: elements that stand for the document itself.
  static bool IsDocumentLevel(const FFElement* element);

 protected:
  // The walker's layout values while the element captures (else null).
  FFLayoutCache* GetLayoutCache() const { return layoutCache_; }
  // True for classes that read their node, or other elements, after their own capture:
  // their post-processing waits until the whole tree is made.
  virtual bool PostProcessesLate() const { return false; }
  // True when deleting the element would free and release nothing (see FFElement::SetInert).
  // Classes answer for their own members, through HoldsNothingToFreeHere for the shared
  // ones; a class that does not answer is always destroyed.
  virtual bool HoldsNothingToFree() const { return false; }
  bool HoldsNothingToFreeHere() const;
  // Where the element's captured texts go: its capture's arena (null: the heap).
  FFElementArena* TextArena() const;
  // "Browser" followed by the archetype: the subtype of the browser's own form controls.
  std::u16string BrowserSubType() const;

  // The texts, paths and attributes live in the capture's arena (the heap without one), so
  // that deleting a captured element frees nothing of its own; the tag name of a known tag
  // is the constant's. The flags and style codes are single bytes and the class holds no
  // holes: the capture writes nearly every member and the write reads them again once the
  // element has left the cache, so each line saved is memory traffic saved on a large page.
  platform::Ref<platform::Node> node_;
  FFArenaText id_;
  FFArenaText tagName_;
  FFArenaText tagId_;
  SharedPath elementPath_;
  SharedPath fullElementPath_;
  FFAttributeList attributes_;
  FFArenaText label_;
  FFElement* clippingParent_ = nullptr;  // not owning
  // The element whose id "Clipping Parent" names (an ancestor in the same capture): held
  // rather than a copy of its id, which every element of a frame would otherwise carry.
  const FFElement* clippingParentIdOf_ = nullptr;
  Rect screenRect_;
  Rect screenClientRect_;
  int32_t documentTop_ = 0;
  int32_t documentLeft_ = 0;
  int32_t zIndex_ = 0;
  bool positioned_ = false;
  bool hidden_ = false;
  bool visible_ = false;
  bool focused_ = false;
  bool enabled_ = false;
  bool transient_ = false;
  bool hasClippingParent_ = false;
  bool clipsContent_ = false;
  bool visibilityHidden_ = false;  // computed "visibility" is "hidden" or "collapse"
  bool notRendered_ = false;       // in skipped content (FFHTMLElementInfo::notRendered)
  // Style codes (elements/html/css_codes.h), all small.
  uint8_t position_ = 1;
  uint8_t display_ = 1;
  uint8_t overflowX_ = 1;
  uint8_t overflowY_ = 1;

 private:
  // Ancestor shortcuts taken at capture, so that the upward searches of capture and
  // post-processing cost constant time whatever the depth of the page.
  void LinkToAncestors();
  void FindClippingParent(const Rect& rect, int visible);
  // Scrolls the node into view; 0, or the scroll command's failure code.
  int ScrollNodeIntoView();

  bool hostKnown_ = false;
  int32_t chainDepth_ = 0;                  // depth among the page-element ancestors
  FFLayoutCache* layoutCache_ = nullptr;
  FFElement* hostElement_ = nullptr;        // FindEnclosingBrowser at capture
  FFHTMLElement* climbStop_ = nullptr;      // nearest positioned or clipping ancestor-or-self
  FFHTMLElement* climbParent_ = nullptr;    // parent, when an upward walk may go on to it
  FFHTMLElement* clipScan_ = nullptr;       // nearest clipping ancestor-or-self in the document
  FFHTMLElement* positionedScan_ = nullptr; // nearest positioned ancestor-or-self in the document
};

// A page element that no specialised class covers.
class FFHTMLElementGeneric : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLElementGeneric; }

 protected:
  bool HoldsNothingToFree() const override { return HoldsNothingToFreeHere(); }
};

}  // namespace tessivane
