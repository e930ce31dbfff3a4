/*
 * Implements DOM-style ranges, selections and event setup over the model's node tree. A boundary
 * point is a node index with an offset: characters for text and comment nodes, children for other
 * nodes. ModelRange keeps its start no later than its end. It orders points with
 * CompareBoundaryPoints, which compares the ancestor chains of the two nodes. ToString walks the
 * tree from the root to gather the text between the two points. ModelSelection keeps ranges in the
 * order they were added and tells the script host about the first one.
 */
#include "platform/model/model_ranges.h"

#include <algorithm>

#include "platform/model/model_document.h"

namespace tessivane::platform::model {

using platform::Ref;

namespace {

// The largest offset a boundary point in this node may have: characters for text and comments,
// children for any other node.
uint32_t NodeLength(ModelNode& node) {
  if (node.data.kind == NodeKind::kText || node.data.kind == NodeKind::kComment) {
    return static_cast<uint32_t>(node.data.text.size());
  }
  return static_cast<uint32_t>(node.data.children.size());
}

// The node and its ancestors, the root first.
std::vector<NodeIndex> Chain(ModelDocument& document, NodeIndex node) {
  std::vector<NodeIndex> chain;
  // Follows parent links up to kNone; for a top anonymous node the parent is its bound element, so
  // the chain continues through it.
  for (NodeIndex n = node; n != kNone; n = document.Node(n).parent) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

// Returns -1, 0 or 1. Within one node the offsets decide: offsets 2 and 5 give -1.
int CompareBoundaryPoints(ModelDocument& document, BoundaryPoint a, BoundaryPoint b) {
  if (a.node == b.node) return a.offset < b.offset ? -1 : a.offset > b.offset ? 1 : 0;
  std::vector<NodeIndex> chainA = Chain(document, a.node);
  std::vector<NodeIndex> chainB = Chain(document, b.node);
  size_t common = 0;
  while (common < chainA.size() && common < chainB.size() && chainA[common] == chainB[common]) ++common;
  // a's node is an ancestor of b's, so chainB[common] is the child of a's node on the way to b.
  // With that child at position 1, a.offset 1 lies before it (-1) and a.offset 2 lies after it
  // (1).
  if (common == chainA.size()) {  // a's node contains b's node
    uint32_t child = document.Node(chainB[common]).position;
    return a.offset <= child ? -1 : 1;
  }
  if (common == chainB.size()) {  // b's node contains a's node
    uint32_t child = document.Node(chainA[common]).position;
    return b.offset <= child ? 1 : -1;
  }
  // The first differing entries of the two chains share a parent, so their positions order the
  // points.
  return document.Node(chainA[common]).position < document.Node(chainB[common]).position ? -1 : 1;
}

// ---- Range ------------------------------------------------------------------------------

ModelRange::ModelRange(ModelDocument& document, NodeIndex start)
    : Counted(document.Browser()), document_(&document), start_{start, 0}, end_{start, 0} {}

// Gives nullopt for a node of another model or document, or for an offset past NodeLength.
std::optional<BoundaryPoint> ModelRange::Point(platform::Node& nodeInterface, uint32_t offset) {
  ModelNode* node = AsModelNode(nodeInterface);
  if (!node || &node->OwnerModelDocument() != document_ || offset > NodeLength(*node)) return std::nullopt;
  return BoundaryPoint{node->Index(), offset};
}

namespace {

NodeIndex RootOf(ModelDocument& document, NodeIndex node) {
  while (document.Node(node).parent != kNone) node = document.Node(node).parent;
  return node;
}

}  // namespace

bool ModelRange::SetStart(platform::Node& node, uint32_t offset) {
  std::optional<BoundaryPoint> point = Point(node, offset);
  if (!point) return false;
  start_ = *point;
  // If the new start is in another tree or after the end, the end moves to the start, collapsing
  // the range; SetEnd does the reverse.
  if (RootOf(*document_, start_.node) != RootOf(*document_, end_.node) ||
      CompareBoundaryPoints(*document_, start_, end_) > 0) {
    end_ = start_;
  }
  return true;
}

bool ModelRange::SetEnd(platform::Node& node, uint32_t offset) {
  std::optional<BoundaryPoint> point = Point(node, offset);
  if (!point) return false;
  end_ = *point;
  if (RootOf(*document_, start_.node) != RootOf(*document_, end_.node) ||
      CompareBoundaryPoints(*document_, start_, end_) > 0) {
    start_ = end_;
  }
  return true;
}

bool ModelRange::SelectNodeContents(platform::Node& nodeInterface) {
  ModelNode* node = AsModelNode(nodeInterface);
  if (!node || &node->OwnerModelDocument() != document_) return false;
  start_ = {node->Index(), 0};
  end_ = {node->Index(), NodeLength(*node)};
  return true;
}

bool ModelRange::Set(BoundaryPoint start, BoundaryPoint end) {
  // Unlike SetStart and SetEnd, this takes raw indices, checks them against NodeCount, and rejects
  // a bad pair instead of collapsing the range.
  auto valid = [&](BoundaryPoint p) { return p.node < document_->NodeCount() && p.offset <= NodeLength(document_->Node(p.node)); };
  if (!valid(start) || !valid(end) || RootOf(*document_, start.node) != RootOf(*document_, end.node) ||
      CompareBoundaryPoints(*document_, start, end) > 0) {
    return false;
  }
  start_ = start;
  end_ = end;
  return true;
}

Ref<platform::Node> ModelRange::StartContainer() { return Ref<platform::Node>(document_->Node(start_.node).NodePtr()); }

Ref<platform::Node> ModelRange::EndContainer() { return Ref<platform::Node>(document_->Node(end_.node).NodePtr()); }

bool ModelRange::Collapsed() { return start_.node == end_.node && start_.offset == end_.offset; }

std::u16string ModelRange::ToString() {
  ModelDocument& document = *document_;
  std::u16string text;
  if (start_.node == end_.node) {
    ModelNode& node = document.Node(start_.node);
    // Both ends in one text node: a single substring, with start.offset <= end.offset because the
    // range keeps its ends ordered.
    if (node.IsText()) return node.data.text.substr(start_.offset, end_.offset - start_.offset);
  }
  // Walk the tree in order; the start and end are met either inside a text node or between
  // the children of an element.
  bool inside = false;
  // An exit step revisits an element after its children, where an offset equal to its child count
  // is met.
  struct Step {
    NodeIndex node;
    bool exit;
  };
  auto reached = [&](NodeIndex container, uint32_t offset, const BoundaryPoint& point) {
    return point.node == container && point.offset == offset;
  };
  std::vector<Step> stack{{RootOf(document, start_.node), false}};
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    ModelNode& node = document.Node(step.node);
    if (step.exit) {
      uint32_t length = static_cast<uint32_t>(node.data.children.size());
      if (reached(step.node, length, start_)) inside = true;
      if (reached(step.node, length, end_)) return text;
      continue;
    }
    // Entering a node passes the point (parent, position), just before it. A node from an
    // anonymous list is skipped here because its position does not count in the children list.
    if (node.parent != kNone && !node.anonymous) {
      if (reached(node.parent, node.position, start_)) inside = true;
      if (reached(node.parent, node.position, end_)) return text;
    }
    if (node.IsText()) {
      const std::u16string& data = node.data.text;
      if (step.node == start_.node) {
        inside = true;
        // The start lies inside this text node: from here on, text is collected, beginning at the
        // start offset.
        text += data.substr(start_.offset);
      } else if (step.node == end_.node) {
        text += data.substr(0, end_.offset);
        return text;
      } else if (inside) {
        text += data;
      }
      continue;
    }
    stack.push_back({step.node, true});
    const auto& children = node.data.children;
    // Children are pushed in reverse so that they are popped in document order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, false});
  }
  // Reached only when the walk never meets the end point; the text gathered so far is returned.
  return text;
}

// ---- Selection --------------------------------------------------------------------------

ModelSelection::ModelSelection(ModelDocument& document) : Counted(document.Browser()), document_(&document) {}

Ref<Range> ModelSelection::GetRangeAt(uint32_t index) {
  // An index past the last range gives null.
  return index < ranges_.size() ? Ref<Range>(ranges_[index]) : nullptr;
}

bool ModelSelection::AddRange(Range& rangeInterface) {
  auto* range = dynamic_cast<ModelRange*>(&rangeInterface);
  if (!range) return false;
  ranges_.push_back(range);
  // The host hears only of the first range added, with the nodes and offsets of its start and end.
  if (ScriptHost* host = document_->Browser().GetScriptHost(); host && ranges_.size() == 1) {
    host->OnRangeSelected(*document_, document_->Node(range->Start().node), range->Start().offset,
                          document_->Node(range->End().node), range->End().offset);
  }
  return true;
}

Ref<platform::Node> ModelSelection::AnchorNode() {
  if (ranges_.empty()) return nullptr;
  // The anchor is the start of the first range, and the focus is the end of the last range.
  return Ref<platform::Node>(document_->Node(ranges_.front()->Start().node).NodePtr());
}

uint32_t ModelSelection::AnchorOffset() { return ranges_.empty() ? 0 : ranges_.front()->Start().offset; }

Ref<platform::Node> ModelSelection::FocusNode() {
  if (ranges_.empty()) return nullptr;
  return Ref<platform::Node>(document_->Node(ranges_.back()->End().node).NodePtr());
}

uint32_t ModelSelection::FocusOffset() { return ranges_.empty() ? 0 : ranges_.back()->End().offset; }

std::u16string ModelSelection::ToString() {
  std::u16string text;
  // Each range's text is joined in the order the ranges were added, with no separator.
  for (ModelRange* range : ranges_) text += range->ToString();
  return text;
}

// ---- Events -----------------------------------------------------------------------------

void ModelEvent::InitEvent(const std::u16string& type, bool canBubble, bool cancelable) {
  // Changes only the type and flags in init_, so any mouse fields set earlier stay; InitMouseEvent
  // replaces init_ whole.
  type_ = type;
  init_.type = type;
  init_.canBubble = canBubble;
  init_.cancelable = cancelable;
}

// Without mouse_ set, the event does not answer as a mouse event and this gives null.
Ref<MouseEvent> ModelEvent::AsMouseEvent() { return mouse_ ? Ref<MouseEvent>(this) : nullptr; }

void ModelEvent::InitMouseEvent(const MouseEventInit& init) {
  init_ = init;
  type_ = init.type;
}

}  // namespace tessivane::platform::model
