#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "output/rect.h"
#include "platform/platform.h"
#include "snapshot/node_map.h"

namespace tessivane {

class FFDocumentHost;

// Where a page element lies: document-relative coordinates, screen rectangle, visibility.
struct FFVisibilityInfo {
  virtual ~FFVisibilityInfo() = default;
  int32_t documentTop = 0;
  int32_t documentLeft = 0;
  int visible = 0;
  Rect rect;
};

// The layout engine's fractional rectangle in whole pixels: left and top rounded
// (value + 0.5, truncated), right and bottom truncated.
Rect ConvertClientRect(const platform::DOMRect& rect);

// Layout values of one document that many elements' computations share: offset sums
// along offset-parent chains, scroll corrections along ancestor chains and computed
// positions. Each node's value is computed once, so a page of any depth costs linear
// time. The values stay valid while the page does not change (the whole capture).
class FFLayoutCache {
 public:
  // body and root: the hosted document's body and root element, where scroll
  // corrections end. Either may be null.
  FFLayoutCache(platform::Node* body, platform::Node* root) : body_(body), root_(root) {}
  FFLayoutCache(const FFLayoutCache&) = delete;
  FFLayoutCache& operator=(const FFLayoutCache&) = delete;

  bool IsBodyOrRoot(platform::Node& node) const;
  // The position code of a node's computed style (1 for non-elements).
  int32_t PositionCode(platform::Node& node);
  // Records the position code its caller has read from the node's computed style, so
  // that the style is not read again. Only the last noted node is kept (the walk notes
  // each node just before capturing it): a table entry per node would cost a cache miss
  // per node on a large page, and ancestors' codes are asked for rarely (absolutely
  // positioned elements), then read once and kept.
  void NotePositionCode(platform::Node& node, int32_t code) {
    notedIdentity_ = node.Identity();
    notedCode_ = code;
    hasNoted_ = true;
  }
  // Sum of offsetTop and offsetLeft of the element and its offset parents. Only the offset
  // parents' sums are kept: most elements are no one's offset parent, and an element
  // asked for as one later has its sum computed then.
  std::pair<int32_t, int32_t> OffsetSum(platform::HTMLElement& element);
  // Where the scroll correction of an absolutely positioned element starts, given its
  // parent: one node above the nearest positioned ancestor, or the body or root element.
  platform::Ref<platform::Node> AbsoluteStart(platform::Ref<platform::Node> parent);
  // What scrolled ancestors from p up to the body or root take away (scroll offsets) and
  // add (borders of unoffset ancestors): the amounts to add to top and left.
  std::pair<int32_t, int32_t> ScrollCorrection(platform::Ref<platform::Node> p);

 private:
  struct Sum {
    int64_t top = 0;
    int64_t left = 0;
    bool done = false;  // false while the value is being computed
  };
  struct Start {
    platform::Ref<platform::Node> node;
    bool done = false;
  };
  platform::Node* body_;
  platform::Node* root_;
  uintptr_t notedIdentity_ = 0;
  int32_t notedCode_ = 0;
  bool hasNoted_ = false;
  NodeMap<int32_t> positions_;
  NodeMap<Sum> offsets_;
  NodeMap<Sum> corrections_;
  NodeMap<Start> starts_;
  // The climbs' work lists, kept from one call to the next so that a climb allocates
  // nothing once they have grown. (None of the climbs calls itself.)
  std::vector<platform::Ref<platform::HTMLElement>> offsetChain_;
  std::vector<platform::Ref<platform::Node>> correctionChain_;
  std::vector<uintptr_t> startChain_;
};

// The visibility computation of one page node inside its document host (null for a
// top-level document). Without a cache, a temporary one serves the call.
FFVisibilityInfo ComputeVisibility(platform::Node& node, FFDocumentHost* host,
                                   FFLayoutCache* cache);

}  // namespace tessivane
