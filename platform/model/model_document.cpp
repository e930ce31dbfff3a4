/*
 * Holds one document's nodes and derives from their child lists what the data does not state: each
 * node's parent and position, plus a per-generation cache of the document element, body, ids,
 * title, frame shells and per-node layout facts. Cached getters compare cacheGeneration_ with
 * generation_ and rebuild everything in one pass when they differ; AddNode and MoveBoxes call
 * Changed() after editing. MoveBoxes and MoveScreenOrigin shift geometry down through hosted
 * documents. ModelDOMWindow answers window queries from the document's viewport data and the
 * browser's shell-to-host links.
 */
#include "platform/model/model_document.h"

#include <algorithm>

#include "platform/model/model_facets.h"
#include "platform/model/model_shell.h"
#include "platform/saturating.h"

namespace tessivane::platform::model {

using namespace std::string_view_literals;

ModelDocument::ModelDocument(ModelBrowser& browser, DocumentIndex index, DocumentData data)
    : browser_(&browser), index_(index), nodes_(data.nodes.size(), browser.Memory()), window_(*this), selection_(*this) {
  // The nodes are moved out first, so info_ takes the document's other facts without a second copy
  // of the node list.
  std::vector<NodeData> nodes = std::move(data.nodes);
  info_ = std::move(data);
  info_.nodes.clear();
  for (NodeIndex n = 0; n < nodes.size(); ++n) nodes_.emplace_back(*this, n, std::move(nodes[n]));
  // Parent, position and anonymity come only from the parents' lists: position is the index within
  // the explicit or the anonymous list. A node listed under two parents keeps the last one.
  for (NodeIndex n = 0; n < nodes_.size(); ++n) {
    const NodeData& node = nodes_[n].data;
    for (uint32_t k = 0; k < node.children.size(); ++k) {
      ModelNode& child = nodes_[node.children[k]];
      child.parent = n;
      child.position = k;
      child.anonymous = false;
    }
    for (uint32_t k = 0; k < node.anonymousChildren.size(); ++k) {
      ModelNode& child = nodes_[node.anonymousChildren[k]];
      child.parent = n;
      child.position = k;
      child.anonymous = true;
    }
  }
  // A stated range is made even when Set rejects it, but only accepted ranges join the selection.
  for (const RangeData& stated : info_.selection) {
    ModelRange& range = NewRange();
    if (range.Set({stated.startNode, stated.startOffset}, {stated.endNode, stated.endOffset})) selection_.Add(range);
  }
}

ModelDocument::~ModelDocument() = default;

NodeIndex ModelDocument::AddNode(NodeData data) {
  auto index = static_cast<NodeIndex>(nodes_.size());
  nodes_.emplace_back(*this, index, std::move(data));
  Changed();
  return index;
}

// All five cached lookups share the single rebuild in UpdateCache.
NodeIndex ModelDocument::DocumentElement() {
  if (cacheGeneration_ != generation_) UpdateCache();
  return documentElement_;
}

NodeIndex ModelDocument::Body() {
  if (cacheGeneration_ != generation_) UpdateCache();
  return body_;
}

NodeIndex ModelDocument::ElementById(const std::u16string& id) {
  if (cacheGeneration_ != generation_) UpdateCache();
  auto it = ids_.find(id);
  return it == ids_.end() ? kNone : it->second;
}

NodeIndex ModelDocument::TitleElement() {
  if (cacheGeneration_ != generation_) UpdateCache();
  return title_;
}

const std::vector<DocShellIndex>& ModelDocument::FrameShells() {
  if (cacheGeneration_ != generation_) UpdateCache();
  return frameShells_;
}

// Recomputes every cached fact in one pre-order pass; the generation is recorded first, so a
// lookup made during the rebuild does not start another one.
void ModelDocument::UpdateCache() {
  cacheGeneration_ = generation_;
  const NodeIndex count = NodeCount();
  cache_.assign(count, NodeCache{});
  ids_.clear();
  frameShells_.clear();
  documentElement_ = kNone;
  body_ = kNone;
  title_ = kNone;
  // The document element is node 0's first element child; text or comment children before it are
  // skipped.
  for (NodeIndex child : nodes_[0].data.children) {
    if (nodes_[child].IsElement()) {
      documentElement_ = child;
      break;
    }
  }
  // A body exists only in HTML documents whose root is an HTML "html" element: the first "body" or
  // "frameset" child, so for html > head, frameset the frameset is the body.
  if (IsHTML() && documentElement_ != kNone && nodes_[documentElement_].IsHTML(u"html"sv)) {
    for (NodeIndex child : nodes_[documentElement_].data.children) {
      if (nodes_[child].IsHTML(u"body"sv) || nodes_[child].IsHTML(u"frameset"sv)) {
        body_ = child;
        break;
      }
    }
  }

  // What offsetParent needs of a node's ancestors, as each node hands it to its children:
  // the nearest of them that is positioned or the body, and the nearest that is either or a
  // table cell or table (an element that is not positioned itself takes that one).
  struct OffsetCandidates {
    NodeIndex positionedOrBody = kNone;
    NodeIndex nearest = kNone;
  };
  std::vector<OffsetCandidates> forChildren(count);

  // Parents before children: a pre-order walk from every root (the document node first,
  // then detached subtrees).
  std::vector<NodeIndex> stack;
  auto visit = [&](NodeIndex root) {
    stack.push_back(root);
    while (!stack.empty()) {
      NodeIndex n = stack.back();
      stack.pop_back();
      ModelNode& node = nodes_[n];
      NodeCache& entry = cache_[n];
      OffsetCandidates above;
      // Of all parentless nodes only node 0 counts as in the document and connected; detached
      // subtree roots are neither.
      if (node.parent == kNone) {
        entry.inDocument = entry.connected = (n == 0);
      } else {
        const NodeCache& up = cache_[node.parent];
        const ModelNode& parent = nodes_[node.parent];
        above = forChildren[node.parent];
        // Sums the scroll offsets of all ancestors' boxes, never the node's own: a parent scrolled
        // 10 down under a grandparent scrolled 5 gives 15.
        entry.ancestorScrollX = up.ancestorScrollX + (parent.data.box ? parent.data.box->scrollLeft : 0);
        entry.ancestorScrollY = up.ancestorScrollY + (parent.data.box ? parent.data.box->scrollTop : 0);
        entry.underFixed = up.underFixed;
        entry.visibilityFrom = up.visibilityFrom;
        // Anonymous content stays connected but leaves the document, and every descendant inherits
        // that.
        entry.inDocument = up.inDocument && !node.anonymous;
        entry.connected = up.connected;
      }
      OffsetCandidates& below = forChildren[n];
      below = above;
      if (node.IsElement()) {
        const auto& style = node.data.style;
        // Each known style slot records the index of its first declaration, clamped to kFar when
        // the index does not fit the byte marker; names without a slot are ignored.
        for (size_t k = 0; k < style.size(); ++k) {
          const size_t slot = StyleSlotOf(style[k].name);
          // The first of equal names wins, as in FindStyle.
          if (slot < kStyleSlots && entry.stated[slot] == NodeCache::kNotStated) {
            entry.stated[slot] = k < NodeCache::kFar ? static_cast<uint8_t>(k) : NodeCache::kFar;
          }
        }
        // Only a stated position other than "static" makes an element positioned; an unstated one
        // is not.
        const std::u16string* position = node.StatedStyle(entry, StyleSlot::kPosition);
        const bool positioned = position && *position != u"static"sv;
        const bool fixed = position && *position == u"fixed"sv;
        if (fixed) entry.underFixed = true;
        // visibilityFrom points at the nearest element, this one included, that states visibility.
        if (entry.stated[static_cast<size_t>(StyleSlot::kVisibility)] != NodeCache::kNotStated) entry.visibilityFrom = n;
        // A static element takes the nearest positioned ancestor, body, td, th or table; a
        // positioned one skips the table elements. For a span in a td of a table in a relative
        // div: static gives the td, absolute gives the div.
        if (node.IsHTMLElement() && node.data.box && n != documentElement_ && n != body_ && !fixed) {
          entry.offsetParent = positioned ? above.positionedOrBody : above.nearest;
        }
        // The body and positioned elements become both candidates for descendants; table elements
        // only the nearer one.
        if (positioned || n == body_) {
          below.positionedOrBody = below.nearest = n;
        } else if (node.IsHTML(u"td"sv) || node.IsHTML(u"th"sv) || node.IsHTML(u"table"sv)) {
          below.nearest = n;
        }
      }
      // Anonymous content lies after a node's explicit children on the stack, so the nodes
      // in the document come in the order of a walk over explicit children alone.
      if (entry.inDocument && node.data.docShell != kNone) frameShells_.push_back(node.data.docShell);
      // try_emplace keeps the first element in walk order for each id, and empty ids are never
      // indexed; the title is likewise the first HTML "title".
      if (entry.inDocument && node.IsElement()) {
        if (const std::u16string* id = node.FindAttribute(u"id"sv); id && !id->empty()) ids_.try_emplace(*id, n);
        if (title_ == kNone && node.IsHTML(u"title"sv)) title_ = n;
      }
      // Pushing in reverse makes the first child pop first.
      const auto& anonymous = node.data.anonymousChildren;
      for (auto it = anonymous.rbegin(); it != anonymous.rend(); ++it) stack.push_back(*it);
      const auto& children = node.data.children;
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  };
  // The document's tree is walked before the detached roots, so its nodes come first in
  // frameShells_ and win duplicate ids.
  visit(0);
  for (NodeIndex n = 1; n < count; ++n) {
    if (nodes_[n].parent == kNone) visit(n);
  }
}

// Appends without clearing out. Anonymous content, when present, replaces the explicit children;
// an XBL "children" element inside it expands in place into the explicit children of the bound
// element.
void ModelDocument::FlattenedChildren(NodeIndex node, std::vector<NodeIndex>& out) {
  const NodeData& data = nodes_[node].data;
  const auto& list = data.anonymousChildren.empty() ? data.children : data.anonymousChildren;
  for (NodeIndex child : list) {
    ModelNode& candidate = nodes_[child];
    if (candidate.IsElement() && candidate.data.ns == Namespace::kXBL && candidate.LocalNameView() == u"children"sv) {
      // The insertion point shows the explicit children of the element whose anonymous
      // content holds it.
      NodeIndex n = child;
      while (n != kNone && !nodes_[n].anonymous) n = nodes_[n].parent;
      // The bound element is the parent of the nearest node, the insertion point itself included,
      // that is anonymous; without such a node the insertion point adds nothing.
      if (n != kNone && nodes_[n].parent != kNone) {
        const auto& explicitChildren = nodes_[nodes_[n].parent].data.children;
        out.insert(out.end(), explicitChildren.begin(), explicitChildren.end());
      }
    } else {
      out.push_back(child);
    }
  }
}

ModelRange& ModelDocument::NewRange() { return ranges_.emplace_back(*this, 0); }

ModelEvent& ModelDocument::NewEvent(bool mouse) { return events_.emplace_back(*browser_, mouse); }

// Shifts the boxes and line boxes of every descendant of the node, or of the whole document for
// kNone, but never the node's own box.
void ModelDocument::MoveBoxes(NodeIndex node, double dx, double dy) {
  std::vector<NodeIndex> stack;
  auto pushChildren = [&](NodeIndex n) {
    const NodeData& data = nodes_[n].data;
    stack.insert(stack.end(), data.children.begin(), data.children.end());
    stack.insert(stack.end(), data.anonymousChildren.begin(), data.anonymousChildren.end());
  };
  pushChildren(node == kNone ? 0 : node);
  while (!stack.empty()) {
    ModelNode& current = nodes_[stack.back()];
    stack.pop_back();
    // Both skips drop the whole subtree: nodes under a non-element or a fixed element do not move.
    if (!current.IsElement()) continue;
    if (const std::u16string* position = current.FindStyle(u"position"sv); position && *position == u"fixed"sv) continue;
    if (current.data.box) {
      auto shift = [&](DOMRect& rect) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
      };
      shift(current.data.box->rect);
      for (DOMRect& line : current.data.box->lineRects) shift(line);
    }
    // A frame's document keeps its own boxes and moves its screen origin instead.
    if (current.data.docShell != kNone) {
      DocumentIndex hosted = browser_->DocShell(current.data.docShell).data.document;
      if (hosted != kNone) browser_->Document(hosted).MoveScreenOrigin(dx, dy);
    }
    pushChildren(current.Index());
  }
  Changed();
}

// Shifts the inner screen position of this document and, through a worklist, of every document
// hosted by any of their nodes, detached ones included.
void ModelDocument::MoveScreenOrigin(double dx, double dy) {
  std::vector<DocumentIndex> work{index_};
  while (!work.empty()) {
    ModelDocument& document = browser_->Document(work.back());
    work.pop_back();
    document.info_.viewport.innerScreenX += dx;
    document.info_.viewport.innerScreenY += dy;
    for (NodeIndex n = 0; n < document.NodeCount(); ++n) {
      DocShellIndex shell = document.nodes_[n].data.docShell;
      if (shell == kNone) continue;
      DocumentIndex hosted = browser_->DocShell(shell).data.document;
      if (hosted != kNone) work.push_back(hosted);
    }
  }
}

ModelDOMWindow::ModelDOMWindow(ModelDocument& document) : Counted(document.Browser()), document_(&document) {}

platform::Ref<platform::Document> ModelDOMWindow::GetDocument() {
  return platform::Ref<platform::Document>(document_->DocumentNode().DocumentPtr());
}

// The window of the document whose element hosts this document's shell; null for a top document
// and for one hosted in a XUL document.
platform::Ref<DOMWindow> ModelDOMWindow::Parent() {
  ModelBrowser& browser = Browser();
  NodeRef host = browser.HostOf(browser.ShellOf(document_->Index()));
  if (host.document == kNone) return nullptr;
  ModelDocument& hostDocument = browser.Document(host.document);
  // A chrome element (a browser) is the boundary between content and chrome.
  if (hostDocument.Info().kind == DocumentKind::kXUL) return nullptr;
  return platform::Ref<DOMWindow>(&hostDocument.Window());
}

platform::Ref<platform::Element> ModelDOMWindow::FrameElement() {
  // Going through Parent makes a chrome-hosted document answer null here as well.
  if (!Parent()) return nullptr;
  ModelBrowser& browser = Browser();
  NodeRef host = browser.HostOf(browser.ShellOf(document_->Index()));
  return platform::Ref<platform::Element>(browser.Node(host).ElementPtr());
}

platform::Ref<platform::DocShell> ModelDOMWindow::GetDocShell() {
  DocShellIndex shell = Browser().ShellOf(document_->Index());
  if (shell == kNone) return nullptr;
  return platform::Ref<platform::DocShell>(&Browser().DocShell(shell));
}

platform::Ref<CSSStyleDeclaration> ModelDOMWindow::GetComputedStyle(platform::Element& element) {
  ModelNode* node = AsModelNode(element);
  // Only elements of this document answer; the node itself serves as its computed style
  // declaration.
  if (!node || &node->OwnerModelDocument() != document_) return nullptr;
  return platform::Ref<CSSStyleDeclaration>(static_cast<CSSStyleDeclaration*>(node));
}

platform::Ref<Selection> ModelDOMWindow::GetSelection() { return platform::Ref<Selection>(&document_->Selection()); }

int32_t ModelDOMWindow::InnerWidth() { return document_->Info().viewport.width; }
int32_t ModelDOMWindow::InnerHeight() { return document_->Info().viewport.height; }
int32_t ModelDOMWindow::ScrollX() { return document_->Info().viewport.scrollX; }
int32_t ModelDOMWindow::ScrollY() { return document_->Info().viewport.scrollY; }
double ModelDOMWindow::ExactScrollX() {
  const ViewportData& viewport = document_->Info().viewport;
  // The integer scroll position plus its stated fraction.
  return viewport.scrollX + viewport.scrollFractionX;
}
double ModelDOMWindow::ExactScrollY() {
  const ViewportData& viewport = document_->Info().viewport;
  return viewport.scrollY + viewport.scrollFractionY;
}

// The client width leaves out the vertical scrollbar, and an unstated scroll width means no
// overflow. Width 800, scrollbar 15, scroll width 1200 gives 1200 − 785 = 415; any negative result
// becomes 0.
int32_t ModelDOMWindow::ScrollMaxX() {
  const ViewportData& viewport = document_->Info().viewport;
  int32_t client = platform::SaturatingSub(viewport.width, viewport.verticalScrollbarWidth);
  return std::max(0, platform::SaturatingSub(viewport.scrollWidth.value_or(client), client));
}

// Same as ScrollMaxX, along the height with the horizontal scrollbar.
int32_t ModelDOMWindow::ScrollMaxY() {
  const ViewportData& viewport = document_->Info().viewport;
  int32_t client = platform::SaturatingSub(viewport.height, viewport.horizontalScrollbarHeight);
  return std::max(0, platform::SaturatingSub(viewport.scrollHeight.value_or(client), client));
}

double ModelDOMWindow::InnerScreenX() { return document_->Info().viewport.innerScreenX; }
double ModelDOMWindow::InnerScreenY() { return document_->Info().viewport.innerScreenY; }

}  // namespace tessivane::platform::model
