#pragma once

// The accessible tree of the model, derived from each document's flattened tree (anonymous
// content in place of a chrome element's children, explicit children at its insertion
// point), with the facts a scene states about single nodes. A node whose scene states a
// list accessible (a drop-down select) has that list as its only child, and the list holds
// the node's derived children.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/accessibility.h"
#include "platform/model/model_browser.h"

namespace tessivane::platform::model {

class ModelAccessible final : public Counted<Accessible> {
 public:
  ModelAccessible(ModelDocument& document, NodeIndex node, bool list = false);
  platform::Ref<Accessible> Parent() override;
  int32_t ChildCount() override;
  platform::Ref<Accessible> GetChildAt(int32_t index) override;
  platform::Ref<platform::Node> DOMNode() override;
  std::optional<Rect> Bounds() override;
  std::optional<uint32_t> State() override;
  platform::Ref<Accessible> ChildAtPoint(int32_t x, int32_t y) override;
  platform::Ref<Accessible> DeepestChildAtPoint(int32_t x, int32_t y) override;

  ModelDocument& Document() const { return *document_; }
  NodeIndex Node() const { return node_; }

 private:
  ModelAccessible* ChildAt(int32_t index);
  ModelAccessible* ChildContaining(int32_t x, int32_t y);
  // The node's stated list accessible, which this accessible shows as its only child.
  bool HasList() const;

  ModelDocument* document_;
  NodeIndex node_;
  bool list_;  // this is the list accessible of node_
};

// Accessible relations of one document, rebuilt after the document changed.
class AccessibleTree {
 public:
  // The accessible of a node, or nullptr when it has none.
  ModelAccessible* Of(ModelDocument& document, NodeIndex node);
  // The stated list accessible of a node that has an accessible, or nullptr.
  ModelAccessible* ListOf(ModelDocument& document, NodeIndex node);
  // Parent accessible's node within the document (kNone for the document's own accessible)
  // and the children's nodes, in order.
  NodeIndex ParentNode(ModelDocument& document, NodeIndex node);
  const std::vector<NodeIndex>& ChildNodes(ModelDocument& document, NodeIndex node);

 private:
  void Update(ModelDocument& document);

  uint64_t generation_ = UINT64_MAX;
  std::vector<uint8_t> has_;
  std::vector<NodeIndex> parent_;
  std::vector<std::vector<NodeIndex>> children_;
  std::vector<uint32_t> objectOf_;
  std::vector<uint32_t> listObjectOf_;
  std::deque<ModelAccessible> objects_;
};

}  // namespace tessivane::platform::model
