#include <string>
#include <vector>

#include "platform/model/model.h"

namespace tessivane::platform::model {

namespace {

std::string Where(DocumentIndex document, NodeIndex node) {
  return "document " + std::to_string(document) + " node " + std::to_string(node);
}

// Checks one document's tree links: every node has at most one parent (explicit or
// anonymous) and following children from nodes[0] never comes back to a node already met.
// With single parents, a cycle shows up as a group of nodes with parents that nodes[0]
// never reaches; those are accepted as detached only when a parentless node heads them.
std::optional<std::string> ValidateDocument(const BrowserData& data, DocumentIndex d) {
  const DocumentData& document = data.documents[d];
  const auto count = static_cast<NodeIndex>(document.nodes.size());
  if (count == 0 || document.nodes[0].kind != NodeKind::kDocument) {
    return "document " + std::to_string(d) + ": nodes[0] must be the document node";
  }
  std::vector<NodeIndex> parent(count, kNone);
  for (NodeIndex n = 0; n < count; ++n) {
    const NodeData& node = document.nodes[n];
    if (n != 0 && node.kind == NodeKind::kDocument) {
      return Where(d, n) + ": only nodes[0] may be a document node";
    }
    if (node.kind != NodeKind::kElement && node.kind != NodeKind::kDocument &&
        (!node.children.empty() || !node.anonymousChildren.empty())) {
      return Where(d, n) + ": a text or comment node cannot have children";
    }
    if (node.kind == NodeKind::kElement && node.name.empty()) {
      return Where(d, n) + ": an element needs a name";
    }
    if (node.docShell != kNone && node.docShell >= data.docShells.size()) {
      return Where(d, n) + ": document shell " + std::to_string(node.docShell) + " does not exist";
    }
    for (const auto* list : {&node.children, &node.anonymousChildren}) {
      for (NodeIndex child : *list) {
        if (child >= count) {
          return Where(d, n) + ": child " + std::to_string(child) + " does not exist";
        }
        if (child == 0) return Where(d, n) + ": the document node cannot be a child";
        if (parent[child] != kNone) {
          return Where(d, child) + ": is the child of both node " + std::to_string(parent[child]) +
                 " and node " + std::to_string(n);
        }
        parent[child] = n;
      }
    }
  }
  // Every node must reach a parentless node by climbing; a climb longer than the node count
  // runs in a cycle. Marking the nodes already known to end well keeps this linear.
  std::vector<uint8_t> state(count, 0);  // 0 unknown, 1 on the current climb, 2 ends well
  std::vector<NodeIndex> climb;
  for (NodeIndex start = 0; start < count; ++start) {
    climb.clear();
    NodeIndex n = start;
    while (n != kNone && state[n] == 0) {
      state[n] = 1;
      climb.push_back(n);
      n = parent[n];
    }
    if (n != kNone && state[n] == 1) return Where(d, n) + ": is its own ancestor";
    for (NodeIndex visited : climb) state[visited] = 2;
  }
  for (const RangeData& range : document.selection) {
    if (range.startNode >= count || range.endNode >= count) {
      return "document " + std::to_string(d) + ": a selection range names a missing node";
    }
  }
  return std::nullopt;
}

// A frame (or browser element) whose shell shows its own document or a document that
// contains it would make the frames nest without end. The documents and the frames that
// show documents form a graph; a depth-first walk with an explicit stack finds any cycle.
std::optional<std::string> ValidateFrameNesting(const BrowserData& data) {
  struct Edge {
    NodeIndex node;
    DocShellIndex shell;
    DocumentIndex shown;
  };
  const size_t count = data.documents.size();
  std::vector<std::vector<Edge>> edges(count);
  for (DocumentIndex d = 0; d < count; ++d) {
    const auto& nodes = data.documents[d].nodes;
    for (NodeIndex n = 0; n < nodes.size(); ++n) {
      const DocShellIndex s = nodes[n].docShell;
      if (s == kNone || data.docShells[s].document == kNone) continue;
      edges[d].push_back(Edge{n, s, data.docShells[s].document});
    }
  }
  std::vector<uint8_t> state(count, 0);  // 0 unvisited, 1 on the current path, 2 done
  std::vector<std::pair<DocumentIndex, size_t>> path;  // document, next edge
  for (DocumentIndex start = 0; start < count; ++start) {
    if (state[start] != 0) continue;
    state[start] = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
      auto& [d, next] = path.back();
      if (next == edges[d].size()) {
        state[d] = 2;
        path.pop_back();
        continue;
      }
      const Edge edge = edges[d][next++];
      if (state[edge.shown] == 1) {
        return Where(d, edge.node) + ": its document shell " + std::to_string(edge.shell) + " shows document " +
               std::to_string(edge.shown) +
               (edge.shown == d ? ", the frame's own document" : ", which contains the frame's document") +
               " (frames would nest without end)";
      }
      if (state[edge.shown] == 0) {
        state[edge.shown] = 1;
        path.push_back({edge.shown, 0});
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Validate(const BrowserData& data) {
  for (DocumentIndex d = 0; d < data.documents.size(); ++d) {
    if (auto problem = ValidateDocument(data, d)) return problem;
  }
  std::vector<uint8_t> shellUsed(data.docShells.size(), 0);
  for (DocShellIndex s = 0; s < data.docShells.size(); ++s) {
    const DocShellData& shell = data.docShells[s];
    if (shell.document != kNone && shell.document >= data.documents.size()) {
      return "document shell " + std::to_string(s) + ": document " + std::to_string(shell.document) +
             " does not exist";
    }
  }
  auto claim = [&](DocShellIndex s, const std::string& who) -> std::optional<std::string> {
    if (s >= data.docShells.size()) return who + ": document shell " + std::to_string(s) + " does not exist";
    if (shellUsed[s]) return who + ": document shell " + std::to_string(s) + " is already used";
    shellUsed[s] = 1;
    return std::nullopt;
  };
  for (size_t w = 0; w < data.windows.size(); ++w) {
    const ChromeWindowData& window = data.windows[w];
    const std::string who = "window " + std::to_string(w);
    if (window.chromeShell == kNone) return who + ": has no chrome shell";
    if (auto problem = claim(window.chromeShell, who)) return problem;
    if (data.docShells[window.chromeShell].content) return who + ": its chrome shell is a content shell";
    for (DocShellIndex s : window.contentShells) {
      if (s >= data.docShells.size()) return who + ": document shell " + std::to_string(s) + " does not exist";
      if (!data.docShells[s].content) return who + ": content shell " + std::to_string(s) + " is a chrome shell";
    }
  }
  // A frame's shell is claimed by its element; a top-level content shell may be named both by
  // its window and by the browser element that shows it.
  for (DocumentIndex d = 0; d < data.documents.size(); ++d) {
    const auto& nodes = data.documents[d].nodes;
    for (NodeIndex n = 0; n < nodes.size(); ++n) {
      DocShellIndex s = nodes[n].docShell;
      if (s == kNone) continue;
      if (!data.docShells[s].content) return Where(d, n) + ": shows chrome shell " + std::to_string(s);
      if (shellUsed[s] == 2) return Where(d, n) + ": document shell " + std::to_string(s) + " is already used";
      shellUsed[s] = 2;
    }
  }
  if (auto problem = ValidateFrameNesting(data)) return problem;
  const FocusData& focus = data.focus;
  if (focus.element.document != kNone || focus.element.node != kNone) {
    if (focus.element.document >= data.documents.size() ||
        focus.element.node >= data.documents[focus.element.document].nodes.size() ||
        data.documents[focus.element.document].nodes[focus.element.node].kind != NodeKind::kElement) {
      return std::string("focus: the focused element does not exist");
    }
  }
  if (focus.window != kNone && focus.window >= data.documents.size()) {
    return std::string("focus: the focused window's document does not exist");
  }
  return std::nullopt;
}

}  // namespace tessivane::platform::model
