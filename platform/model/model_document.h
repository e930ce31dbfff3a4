#pragma once

// A document of the model: its nodes, its window, selection, ranges, events, accessible
// tree, and the per-node values that follow from the tree (offset parent, scroll offsets
// of ancestors, inherited visibility, where the stated style holds the derived
// properties), recomputed in one linear pass after each change.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/model/model_accessibility.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_node.h"
#include "platform/model/model_ranges.h"
#include "platform/model/stable_array.h"

namespace tessivane::platform::model {

// Values of one node that follow from the tree, recomputed after each change. 32 bytes, so
// that two share a cache line.
struct NodeCache {
  // Where each slot's property lies in the node's stated style: so a style read finds its
  // entry without comparing names (each name a heap string of its own, a cache miss on a
  // large page) and knows an unstated property without reading the list at all.
  static constexpr uint8_t kNotStated = 0xFF;
  static constexpr uint8_t kFar = 0xFE;  // stated past the positions a byte holds: search the list

  double ancestorScrollX = 0;          // sum of the ancestors' own scroll offsets
  double ancestorScrollY = 0;
  NodeIndex offsetParent = kNone;      // what offsetParent answers (HTML elements), or kNone
  NodeIndex visibilityFrom = kNone;    // the node (or ancestor) whose style states visibility
  uint8_t stated[kStyleSlots] = {kNotStated, kNotStated, kNotStated, kNotStated, kNotStated, kNotStated, kNotStated};
  uint8_t underFixed : 1 = 0;          // the node or an ancestor has position "fixed"
  uint8_t inDocument : 1 = 0;          // reachable from the document node by child links
  uint8_t connected : 1 = 0;           // reachable through child or anonymous links
};
static_assert(sizeof(NodeCache) == 32);

class ModelDOMWindow final : public Counted<DOMWindow> {
 public:
  explicit ModelDOMWindow(ModelDocument& document);
  platform::Ref<platform::Document> GetDocument() override;
  platform::Ref<DOMWindow> Parent() override;
  platform::Ref<platform::Element> FrameElement() override;
  platform::Ref<platform::DocShell> GetDocShell() override;
  platform::Ref<CSSStyleDeclaration> GetComputedStyle(platform::Element& element) override;
  platform::Ref<Selection> GetSelection() override;
  int32_t InnerWidth() override;
  int32_t InnerHeight() override;
  int32_t ScrollX() override;
  int32_t ScrollY() override;
  double ExactScrollX() override;
  double ExactScrollY() override;
  int32_t ScrollMaxX() override;
  int32_t ScrollMaxY() override;
  double InnerScreenX() override;
  double InnerScreenY() override;

 private:
  ModelDocument* document_;
};

class ModelDocument {
 public:
  ModelDocument(ModelBrowser& browser, DocumentIndex index, DocumentData data);
  ~ModelDocument();
  ModelDocument(const ModelDocument&) = delete;
  ModelDocument& operator=(const ModelDocument&) = delete;

  ModelBrowser& Browser() const { return *browser_; }
  DocumentIndex Index() const { return index_; }
  // The document's state except its nodes (which live in Node()).
  DocumentData& Info() { return info_; }
  bool IsHTML() const { return info_.kind == DocumentKind::kHTML; }
  NodeIndex NodeCount() const { return static_cast<NodeIndex>(nodes_.size()); }
  ModelNode& Node(NodeIndex index) { return nodes_[index]; }
  ModelNode& DocumentNode() { return nodes_[0]; }
  // Adds a detached node; answers its index.
  NodeIndex AddNode(NodeData data);

  // Marks the tree, attributes or scroll offsets as changed.
  void Changed() { ++generation_; }
  uint64_t Generation() const { return generation_; }
  const NodeCache& Cache(NodeIndex node) {
    if (cacheGeneration_ != generation_) UpdateCache();
    return cache_[node];
  }
  // Asks the processor to load a node's cached values, when they are made (a hint only:
  // nothing is read or computed).
  void PrefetchCache(NodeIndex node) const {
    if (node < cache_.size()) __builtin_prefetch(&cache_[node]);
  }
  NodeIndex DocumentElement();  // kNone without one
  NodeIndex Body();             // the BODY or FRAMESET child of an HTML root, or kNone
  NodeIndex ElementById(const std::u16string& id);
  // The first HTML "title" element in tree order (explicit children only), or kNone.
  NodeIndex TitleElement();
  // The shells of the frame elements in the document's tree (explicit children only), in
  // tree order.
  const std::vector<DocShellIndex>& FrameShells();

  // Child nodes in the flattened tree: anonymous content (with insertion points replaced
  // by the explicit children) when there is any, the explicit children otherwise.
  void FlattenedChildren(NodeIndex node, std::vector<NodeIndex>& out);

  ModelDOMWindow& Window() { return window_; }
  ModelSelection& Selection() { return selection_; }
  ModelRange& NewRange();
  ModelEvent& NewEvent(bool mouse);
  AccessibleTree& Accessibility() { return accessibility_; }
  // The base address for relative URLs.
  const std::u16string& BaseURL() const { return info_.url; }

  // Moves the boxes of `node`'s descendants (or of the whole document when `node` is
  // kNone) by (dx, dy), except fixed-position subtrees, together with the screen origins
  // of documents shown by the moved frames.
  void MoveBoxes(NodeIndex node, double dx, double dy);
  // Moves this document's screen origin and those of the documents inside it.
  void MoveScreenOrigin(double dx, double dy);

 private:
  void UpdateCache();

  ModelBrowser* browser_;
  DocumentIndex index_;
  DocumentData info_;
  StableArray<ModelNode> nodes_;
  uint64_t generation_ = 0;
  uint64_t cacheGeneration_ = UINT64_MAX;
  std::vector<NodeCache> cache_;
  NodeIndex documentElement_ = kNone;
  NodeIndex body_ = kNone;
  NodeIndex title_ = kNone;
  std::vector<DocShellIndex> frameShells_;
  std::unordered_map<std::u16string, NodeIndex> ids_;
  ModelDOMWindow window_;
  ModelSelection selection_;
  std::deque<ModelRange> ranges_;
  std::deque<ModelEvent> events_;
  AccessibleTree accessibility_;
};

}  // namespace tessivane::platform::model
