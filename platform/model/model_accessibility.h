#pragma once

// The accessible tree of the model, derived from each document's flattened tree (anonymous
// content in place of a chrome element's children, explicit children at its insertion
// point), with the facts a scene states about single nodes.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/accessibility.h"
#include "platform/model/model_browser.h"

namespace tessivane::platform::model {

class ModelAccessible final : public Counted<Accessible> {
 public:
  ModelAccessible(ModelDocument& document, NodeIndex node);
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

  ModelDocument* document_;
  NodeIndex node_;
};

// Accessible relations of one document, rebuilt after the document changed.
class AccessibleTree {
 public:
  // The accessible of a node, or nullptr when it has none.
  ModelAccessible* Of(ModelDocument& document, NodeIndex node);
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
  std::deque<ModelAccessible> objects_;
};

}  // namespace tessivane::platform::model
