/*
 * Derives and serves the accessible tree of a model document. AccessibleTree caches, for one
 * document generation, which nodes have an accessible and each one's accessible parent and
 * children, and rebuilds that cache on the first query after the generation changes. Accessible
 * objects are made lazily by Of and ListOf and found again through per-node slots. ModelAccessible
 * answers parent, children, bounds, state and hit tests from that cache; a frame element's one
 * child is the root accessible of its hosted document, and a drop-down select's stated list
 * accessible sits between the select and its children.
 */
#include "platform/model/model_accessibility.h"

#include <cmath>

#include "platform/model/model_document.h"
#include "platform/model/model_facets.h"
#include "platform/model/model_shell.h"

namespace tessivane::platform::model {

using platform::Ref;

namespace {

// std::lround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
int32_t Round(double value) { return static_cast<int32_t>(std::lround(value)); }

bool Contains(const Rect& rect, int32_t x, int32_t y) {
  // Half-open: for Rect{0, 0, 10, 10} the point (10, 5) is outside.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The document shown by a frame or browser element, or kNone.
DocumentIndex HostedDocument(ModelDocument& document, NodeIndex node) {
  DocShellIndex shell = document.Node(node).data.docShell;
  // kNone also when the shell shows no document.
  return shell == kNone ? kNone : document.Browser().DocShell(shell).data.document;
}

}  // namespace

// ---- Tree -------------------------------------------------------------------------------

void AccessibleTree::Update(ModelDocument& document) {
  generation_ = document.Generation();
  const NodeIndex count = document.NodeCount();
  has_.assign(count, 0);
  parent_.assign(count, kNone);
  children_.assign(count, {});
  // The object slots only grow and are never reset, so a node keeps the same accessible object
  // across rebuilds.
  if (objectOf_.size() < count) objectOf_.resize(count, kNone);
  if (listObjectOf_.size() < count) listObjectOf_.resize(count, kNone);
  // The document node always has an accessible; parent_[0] stays kNone.
  has_[0] = 1;
  struct Step {
    NodeIndex node;
    NodeIndex accessibleAncestor;
  };
  std::vector<Step> stack{{0, kNone}};
  std::vector<NodeIndex> flattened;
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    ModelNode& node = document.Node(step.node);
    // An element without an accessible passes its own ancestor on: a span with a box inside a
    // boxless div gets the div's nearest accessible ancestor as parent.
    NodeIndex ancestor = step.node == 0 ? 0 : step.accessibleAncestor;
    if (step.node != 0) {
      // Text and comment nodes never have accessibles, and nothing under them is walked.
      if (!node.IsElement()) continue;
      // A stated `present` overrides the default, which is having a layout box.
      if (node.data.Accessible().present.value_or(node.data.box.has_value())) {
        has_[step.node] = 1;
        parent_[step.node] = ancestor;
        children_[ancestor].push_back(step.node);
        ancestor = step.node;
      }
      if (node.data.docShell != kNone) continue;  // a frame shows its document, not its children
    }
    flattened.clear();
    document.FlattenedChildren(step.node, flattened);
    // Pushed in reverse so they pop in order, which keeps each children_ list in flattened
    // document order.
    for (auto it = flattened.rbegin(); it != flattened.rend(); ++it) stack.push_back({*it, ancestor});
  }
}

ModelAccessible* AccessibleTree::Of(ModelDocument& document, NodeIndex node) {
  if (generation_ != document.Generation()) Update(document);
  // Null for nodes past the document's end and for nodes without an accessible.
  if (node >= has_.size() || !has_[node]) return nullptr;
  if (objectOf_[node] == kNone) {
    objectOf_[node] = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back(document, node);
  }
  return &objects_[objectOf_[node]];
}

ModelAccessible* AccessibleTree::ListOf(ModelDocument& document, NodeIndex node) {
  // The list object has its own slot, so the select's accessible and its list are two objects
  // sharing one node.
  if (!Of(document, node) || !document.Node(node).data.Accessible().list) return nullptr;
  if (listObjectOf_[node] == kNone) {
    listObjectOf_[node] = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back(document, node, true);
  }
  return &objects_[listObjectOf_[node]];
}

NodeIndex AccessibleTree::ParentNode(ModelDocument& document, NodeIndex node) {
  if (generation_ != document.Generation()) Update(document);
  // kNone for the document node, for nodes without accessibles and for indexes out of range.
  return node < parent_.size() ? parent_[node] : kNone;
}

const std::vector<NodeIndex>& AccessibleTree::ChildNodes(ModelDocument& document, NodeIndex node) {
  if (generation_ != document.Generation()) Update(document);
  static const std::vector<NodeIndex> kEmpty;
  return node < children_.size() ? children_[node] : kEmpty;
}

// ---- Accessible -------------------------------------------------------------------------

ModelAccessible::ModelAccessible(ModelDocument& document, NodeIndex node, bool list)
    : Counted(document.Browser()), document_(&document), node_(node), list_(list) {}

bool ModelAccessible::HasList() const {
  // Only the element's own accessible has the list as child; the list object itself and the
  // document never do.
  return !list_ && node_ != 0 && document_->Node(node_).data.Accessible().list.has_value();
}

Ref<Accessible> ModelAccessible::Parent() {
  ModelBrowser& browser = Browser();
  if (node_ == 0) {  // a document's parent is the frame or browser that shows it
    NodeRef host = browser.HostOf(browser.ShellOf(document_->Index()));
    if (host.document == kNone) return nullptr;
    ModelDocument& hostDocument = browser.Document(host.document);
    // A top-level document has no host, so its parent is null.
    return Ref<Accessible>(hostDocument.Accessibility().Of(hostDocument, host.node));
  }
  AccessibleTree& tree = document_->Accessibility();
  if (list_) return Ref<Accessible>(tree.Of(*document_, node_));
  NodeIndex parent = tree.ParentNode(*document_, node_);
  if (parent == kNone) return nullptr;
  ModelAccessible* list = tree.ListOf(*document_, parent);
  // When the accessible parent has a list, its children report the list as their parent, matching
  // ChildAt, where the list in turn lists the select's children.
  return Ref<Accessible>(list ? list : tree.Of(*document_, parent));
}

ModelAccessible* ModelAccessible::ChildAt(int32_t index) {
  if (index < 0) return nullptr;
  // The select's only child is its list; the list object skips this branch and answers the
  // select's accessible children.
  if (HasList()) return index == 0 ? document_->Accessibility().ListOf(*document_, node_) : nullptr;
  if (node_ != 0) {
    DocumentIndex hosted = HostedDocument(*document_, node_);
    if (hosted != kNone) {
      ModelDocument& inner = Browser().Document(hosted);
      // A frame or browser element has exactly one child, the hosted document's root, even if its
      // own nodes have accessibles.
      return index == 0 ? inner.Accessibility().Of(inner, 0) : nullptr;
    }
  }
  const auto& children = document_->Accessibility().ChildNodes(*document_, node_);
  if (index >= static_cast<int32_t>(children.size())) return nullptr;
  return document_->Accessibility().Of(*document_, children[index]);
}

int32_t ModelAccessible::ChildCount() {
  // Must agree with ChildAt case by case, since ChildContaining walks indexes below ChildCount.
  if (HasList()) return 1;
  if (node_ != 0 && HostedDocument(*document_, node_) != kNone) return 1;
  return static_cast<int32_t>(document_->Accessibility().ChildNodes(*document_, node_).size());
}

Ref<Accessible> ModelAccessible::GetChildAt(int32_t index) { return Ref<Accessible>(ChildAt(index)); }

Ref<platform::Node> ModelAccessible::DOMNode() { return Ref<platform::Node>(document_->Node(node_).NodePtr()); }

std::optional<Rect> ModelAccessible::Bounds() {
  ModelNode& node = document_->Node(node_);
  // The list falls back to its element's stated bounds, then to its element's box.
  if (list_ && node.data.Accessible().list->bounds) return node.data.Accessible().list->bounds;
  if (node.data.Accessible().bounds) return node.data.Accessible().bounds;
  const ViewportData& viewport = document_->Info().viewport;
  if (node_ == 0) {
    int32_t x = Round(viewport.innerScreenX);
    int32_t y = Round(viewport.innerScreenY);
    // The document covers its whole viewport, scroll bars included.
    return Rect{x, y, x + viewport.width, y + viewport.height};
  }
  if (!node.data.box) return std::nullopt;
  const DOMRect& rect = node.data.box->rect;
  // Each edge is rounded after adding the screen offset: innerScreenX 100.4 and rect.left 10.3
  // give 111.
  return Rect{Round(viewport.innerScreenX + rect.left), Round(viewport.innerScreenY + rect.top),
              Round(viewport.innerScreenX + rect.right), Round(viewport.innerScreenY + rect.bottom)};
}

std::optional<uint32_t> ModelAccessible::State() {
  ModelNode& node = document_->Node(node_);
  if (list_) return node.data.Accessible().list->state.value_or(0u);
  // A stated state replaces every derived bit.
  if (node.data.Accessible().state) return node.data.Accessible().state;
  if (node_ == 0) return 0u;
  uint32_t state = 0;
  const std::optional<BoxData>& box = node.data.box;
  // Invisible without a box, with a zero-sized box, or when the computed visibility is anything
  // but "visible".
  if (!box || box->rect.Width() <= 0 || box->rect.Height() <= 0 || node.ComputedStyleValue(u"visibility") != u"visible") {
    state |= accessible_state::kInvisible;
  }
  if (Browser().Focus().element == node.ModelRef()) state |= accessible_state::kFocused;
  if (auto input = node.AsHTMLInputElement()) {
    std::u16string type = input->Type();
    if ((type == u"checkbox" || type == u"radio") && input->Checked()) state |= accessible_state::kChecked;
  }
  if (auto option = node.AsHTMLOptionElement(); option && option->Selected()) state |= accessible_state::kSelected;
  // XUL elements count as disabled only with disabled="true"; the HTML form controls listed here
  // are disabled by the attribute's presence, whatever its value.
  bool disabled = node.IsXULElement() ? node.GetAttribute(u"disabled") == u"true"
                                      : (node.IsHTML(u"input") || node.IsHTML(u"button") || node.IsHTML(u"select") ||
                                         node.IsHTML(u"textarea") || node.IsHTML(u"option")) &&
                                            node.HasAttribute(u"disabled");
  if (disabled) state |= accessible_state::kUnavailable;
  return state;
}

ModelAccessible* ModelAccessible::ChildContaining(int32_t x, int32_t y) {
  // Later children paint over earlier ones.
  for (int32_t i = ChildCount() - 1; i >= 0; --i) {
    ModelAccessible* child = ChildAt(i);
    if (!child) continue;
    std::optional<Rect> bounds = child->Bounds();
    if (bounds && Contains(*bounds, x, y)) return child;
  }
  return nullptr;
}

Ref<Accessible> ModelAccessible::ChildAtPoint(int32_t x, int32_t y) {
  std::optional<Rect> bounds = Bounds();
  if (!bounds || !Contains(*bounds, x, y)) return nullptr;
  ModelAccessible* child = ChildContaining(x, y);
  // Looks one level down only; the point must lie in this accessible's own bounds first.
  return Ref<Accessible>(child ? child : this);
}

Ref<Accessible> ModelAccessible::DeepestChildAtPoint(int32_t x, int32_t y) {
  std::optional<Rect> bounds = Bounds();
  if (!bounds || !Contains(*bounds, x, y)) return nullptr;
  ModelAccessible* current = this;
  while (ModelAccessible* child = current->ChildContaining(x, y)) current = child;
  return Ref<Accessible>(current);
}

}  // namespace tessivane::platform::model
