/*
 * Turns a model document into the "run" request that the Node.js side reconciles its mirror with,
 * and applies the changes it answers back to the model. BuildRunRequest walks the tree from the
 * document node and writes each node as a compact JSON entry. A MirrorRecord holds the entries
 * last sent, so only entries that differ, plus the nodes no longer reached, go out again.
 * ApplyChanges adds the script's new nodes, rebuilds the child lists it names, breaks any cycle
 * this made, then applies attributes, text, form state and scroll offsets. NoteChanges then marks
 * what the script touched, so the next request resends it.
 */
#include "platform/jsdom/document_state.h"

#include <algorithm>
#include <vector>

#include "platform/model/model_document.h"
#include "platform/unicode.h"

namespace tessivane::platform::jsdom {

using model::kNone;
using model::ModelDocument;
using model::ModelNode;
using model::NodeData;
using model::NodeIndex;
using model::NodeKind;

namespace {

void AppendNumber(std::string& out, int64_t value) { out += std::to_string(value); }

// Always writes a leading comma, so a key may only follow an object's first member; AppendNode
// opens each object with "i" for this reason. The key is not escaped, so only literal keys are
// passed.
void AppendKey(std::string& out, const char* key) {
  out += ",\"";
  out += key;
  out += "\":";
}

// Members at their default are left out, so equal node state always gives byte-identical text,
// which is what BuildRunRequest compares to skip unchanged nodes.
void AppendNode(std::string& out, ModelDocument& document, ModelNode& node, bool rootElement) {
  const NodeData& data = node.data;
  out += "{\"i\":";
  AppendNumber(out, node.Index());
  AppendKey(out, "k");
  AppendNumber(out, static_cast<int>(data.kind));
  if (data.kind == NodeKind::kElement) {
    AppendKey(out, "n");
    AppendJsonString(out, data.name);
    if (data.ns != model::Namespace::kHTML) {
      AppendKey(out, "s");
      AppendNumber(out, static_cast<int>(data.ns));
    }
    if (!data.attributes.empty()) {
      AppendKey(out, "a");
      // Attributes go out as one flat array of alternating names and values, e.g.
      // ["id","a","class","b"]; ApplyAttributes reads the same layout back.
      out += '[';
      bool first = true;
      for (const model::AttributeData& attribute : data.attributes) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, attribute.name);
        out += ',';
        AppendJsonString(out, attribute.value);
      }
      out += ']';
    }
    const model::FormStateData& form = data.Form();
    if (form.value) {
      AppendKey(out, "v");
      AppendJsonString(out, *form.value);
    }
    if (form.checked) {
      AppendKey(out, "x");
      out += *form.checked ? "true" : "false";
    }
    if (form.selected) {
      AppendKey(out, "l");
      out += *form.selected ? "true" : "false";
    }
    // Both ends are written when either is set, with a missing one sent as 0: start 3 with no end
    // gives "ss":3,"se":0.
    if (form.selectionStart || form.selectionEnd) {
      AppendKey(out, "ss");
      AppendNumber(out, form.selectionStart.value_or(0));
      AppendKey(out, "se");
      AppendNumber(out, form.selectionEnd.value_or(0));
    }
    // What a plug-in shows page scripts, as the scene's JSON text (the host makes the
    // objects once and keeps them while the text stays the same).
    if (data.Plugin()) {
      if (!data.Plugin()->javaApplet.empty()) {
        AppendKey(out, "j");
        // The plug-in strings are held as UTF-8, and AppendJsonString takes UTF-16.
        AppendJsonString(out, Utf8ToUtf16(data.Plugin()->javaApplet));
      }
      if (!data.Plugin()->flashMovie.empty()) {
        AppendKey(out, "m");
        AppendJsonString(out, Utf8ToUtf16(data.Plugin()->flashMovie));
      }
    }
    // The root element's offsets are the viewport's, sent apart.
    if (data.box && !rootElement && (data.box->scrollTop != 0 || data.box->scrollLeft != 0)) {
      AppendKey(out, "st");
      AppendNumber(out, data.box->scrollTop);
      AppendKey(out, "sl");
      AppendNumber(out, data.box->scrollLeft);
    }
  } else if (data.kind != NodeKind::kDocument) {
    AppendKey(out, "t");
    AppendJsonString(out, data.text);
  }
  if (!data.children.empty()) {
    AppendKey(out, "c");
    out += '[';
    // Children are listed by node index rather than nested, so each node's entry stands alone and
    // can be sent or skipped by itself.
    for (size_t k = 0; k < data.children.size(); ++k) {
      if (k > 0) out += ',';
      AppendNumber(out, data.children[k]);
    }
    out += ']';
  }
  out += '}';
  (void)document;
}

std::u16string Text(const Json::Value& value) {
  return value.isString() ? Utf8ToUtf16(value.asString()) : std::u16string();
}

bool IsIndex(const Json::Value& value) { return value.isInt64() || value.isUInt64(); }

// Keeps the result within 0 and the maximum; a negative maximum counts as 0. Wanting 500 with
// maximum 300 gives 300; wanting 500 with maximum -20 gives 0.
int32_t ClampOffset(int64_t wanted, int64_t maximum) {
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::max<int64_t>(0, maximum)));
}

// Only a node with form state gets the node's part for it.
void ApplyForm(NodeData& data, const Json::Value& entry) {
  // A member that is absent or of the wrong type leaves that field as it was, and EditForm is
  // reached only for members that are present.
  if (entry.isMember("v") && entry["v"].isString()) data.EditForm().value = Text(entry["v"]);
  if (entry.isMember("x") && entry["x"].isBool()) data.EditForm().checked = entry["x"].asBool();
  if (entry.isMember("l") && entry["l"].isBool()) data.EditForm().selected = entry["l"].asBool();
  if (entry.isMember("ss") && entry["ss"].isInt()) data.EditForm().selectionStart = entry["ss"].asInt();
  if (entry.isMember("se") && entry["se"].isInt()) data.EditForm().selectionEnd = entry["se"].asInt();
}

// Replaces the whole list: ["id","a","","x","lone"] keeps only id="a", because the pair with an
// empty name is skipped and the unpaired last item is dropped. A non-array value has size 0 and so
// leaves no attributes.
void ApplyAttributes(NodeData& data, const Json::Value& list) {
  data.attributes.clear();
  // Writing k + 1 < size, not k < size - 1, keeps an empty list from wrapping the unsigned size
  // below zero.
  for (Json::ArrayIndex k = 0; k + 1 < list.size(); k += 2) {
    std::u16string name = Text(list[k]);
    if (name.empty()) continue;
    data.attributes.push_back({std::move(name), Text(list[k + 1])});
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\u";
      out += kHex[(c >> 12) & 0xF];
      out += kHex[(c >> 8) & 0xF];
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    }
  }
  out += '"';
}

// The request is written member by member, and then the node entries follow in tree order. Only
// entries that differ from record.entries are written, and "g" lists the indices that were in the
// mirror but were not reached this time.
std::string BuildRunRequest(ModelDocument& document, uint64_t documentKey, NodeIndex carrier,
                            const std::u16string& script, int timeoutMs, MirrorRecord& record) {
  const model::DocumentData& info = document.Info();
  const bool html = info.kind == model::DocumentKind::kHTML;
  // Another page in the same document slot: the mirror is made afresh.
  if (record.sent && (record.url != info.url || record.html != html)) record.Reset();
  // A fresh or reset record has no entries, so every node differs and the whole document is sent;
  // "full" tells the other side to start its mirror afresh.
  const bool full = !record.sent;
  std::string out = "{\"op\":\"run\",\"doc\":";
  out += std::to_string(documentKey);
  if (full) out += ",\"full\":true";
  out += ",\"kind\":";
  out += html ? "\"html\"" : "\"xml\"";
  out += ",\"url\":";
  AppendJsonString(out, info.url);
  out += ",\"count\":";
  AppendNumber(out, document.NodeCount());
  out += ",\"vp\":[";
  AppendNumber(out, info.viewport.scrollX);
  out += ',';
  AppendNumber(out, info.viewport.scrollY);
  out += "],\"timeout\":";
  AppendNumber(out, timeoutMs);
  out += ",\"carrier\":";
  AppendNumber(out, carrier);
  out += ",\"text\":";
  AppendJsonString(out, script);
  out += ",\"nodes\":[";

  // The record only grows, so entries of indices past the current count remain and are reported as
  // gone below.
  const size_t count = document.NodeCount();
  if (record.entries.size() < count) {
    record.entries.resize(count);
    record.seen.resize(count, 0);
  }
  // Each walk gets a new stamp. seen starts at 0 and the first stamp is 1, so a node that has
  // never been reached never matches.
  const uint32_t walk = ++record.walk;
  const NodeIndex rootElement = document.DocumentElement();
  std::string entry;
  // Node 0 is the document node; nodes that it does not reach are neither sent nor kept in the
  // mirror.
  std::vector<NodeIndex> stack{0};
  bool first = true;
  while (!stack.empty()) {
    ModelNode& node = document.Node(stack.back());
    stack.pop_back();
    const NodeIndex index = node.Index();
    record.seen[index] = walk;
    entry.clear();
    AppendNode(entry, document, node, index == rootElement);
    // A "?" entry left by NoteChanges can never equal a real entry, which always starts with '{',
    // so such nodes are always resent.
    if (entry != record.entries[index]) {
      if (!first) out += ',';
      first = false;
      out += entry;
      // After the swap, `entry` holds the old text; it is cleared at the top of the next pass.
      record.entries[index].swap(entry);
    }
    const auto& children = node.data.children;
    // Children are pushed in reverse so that they pop in document order, making the walk
    // pre-order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  out += ']';
  // Nodes of the mirror that the document no longer reaches.
  bool firstGone = true;
  // A node is reported gone only if the mirror held it (its entry is non-empty) and this walk
  // missed it; clearing the entry keeps it from being reported again.
  for (size_t index = 0; index < record.entries.size(); ++index) {
    if (record.seen[index] == walk || record.entries[index].empty()) continue;
    out += firstGone ? ",\"g\":[" : ",";
    firstGone = false;
    AppendNumber(out, static_cast<int64_t>(index));
    record.entries[index].clear();
  }
  if (!firstGone) out += ']';
  out += '}';
  record.sent = true;
  record.url = info.url;
  record.html = html;
  return out;
}

// Growing to countAfter first lets the loop below index the script's new nodes.
void MirrorRecord::NoteChanges(const Json::Value& changes, NodeIndex countBefore, NodeIndex countAfter) {
  if (entries.size() < countAfter) {
    entries.resize(countAfter);
    seen.resize(countAfter, 0);
  }
  const Json::Value& nodes = changes["nodes"];
  if (nodes.isArray()) {
    for (const Json::Value& change : nodes) {
      if (!IsIndex(change["i"]) || change["i"].asUInt64() >= entries.size()) continue;
      std::string& entry = entries[static_cast<size_t>(change["i"].asUInt64())];
      // Nodes that the mirror never held stay empty, so a change to one of them does not put it
      // into the mirror.
      if (!entry.empty()) entry = "?";
    }
  }
  // The script's new nodes are already in the mirror on the other side; "?" both marks them
  // present and has them resent, or reported gone if they are not reached.
  for (NodeIndex index = countBefore; index < countAfter; ++index) entries[index] = "?";
}

// The steps run in a fixed order: first nodes are created, then child lists are rebuilt and cycles
// broken, then attributes, text and form state are set, and scroll offsets come last. A bad part
// sets `sound` to false and is skipped, while the rest still applies.
bool ApplyChanges(ModelDocument& document, const Json::Value& changes, std::string& error) {
  if (!changes.isObject()) {
    error = "the changes are not an object";
    return false;
  }
  // References of this size or more can only name nodes that the script added, which resolve
  // reaches through negative values.
  const NodeIndex existing = document.NodeCount();
  bool sound = true;

  // Nodes the script made, in the order the host numbered them.
  const Json::Value& added = changes["added"];
  std::vector<NodeIndex> addedIndex;
  if (added.isArray()) {
    for (const Json::Value& entry : added) {
      NodeData data;
      // A missing or non-integer kind counts as 3; any kind other than 1 or 2 becomes a comment.
      const int kind = entry["k"].isInt() ? entry["k"].asInt() : 3;
      if (kind == 1) {
        data.kind = NodeKind::kElement;
        data.name = Text(entry["n"]);
        const int ns = entry["s"].isInt() ? entry["s"].asInt() : 0;
        // Out-of-range namespace numbers are clamped: -4 gives 0, and anything past kOther gives
        // kOther.
        data.ns = static_cast<model::Namespace>(std::clamp(ns, 0, static_cast<int>(model::Namespace::kOther)));
        ApplyAttributes(data, entry["a"]);
        ApplyForm(data, entry);
      } else {
        data.kind = kind == 2 ? NodeKind::kText : NodeKind::kComment;
        data.text = Text(entry["t"]);
      }
      if (data.kind == NodeKind::kElement && data.name.empty()) data.name = u"invalid-name";
      // addedIndex[k] is the model index of added[k]; it has one slot per entry, which the "c"
      // loop below relies on.
      addedIndex.push_back(document.AddNode(std::move(data)));
    }
  }
  const NodeIndex count = document.NodeCount();
  // Positive values name existing nodes, and negative values name added ones: -1 is added[0] and
  // -3 is added[2], if at least three were added. Anything else yields kNone.
  auto resolve = [&](const Json::Value& ref) -> NodeIndex {
    if (!ref.isInt64()) return kNone;
    const int64_t value = ref.asInt64();
    // 0 is excluded, so the document node can never be made a child.
    if (value > 0 && value < existing) return static_cast<NodeIndex>(value);
    if (value < 0 && -1 - value < static_cast<int64_t>(addedIndex.size())) return addedIndex[-1 - value];
    return kNone;
  };

  // New child lists: first every old child of a changed list is let go, then the lists
  // are filled; a node claimed twice stays with its first claimant.
  struct NewList {
    NodeIndex parent;
    const Json::Value* refs;
  };
  std::vector<NewList> lists;
  const Json::Value& nodes = changes["nodes"];
  if (nodes.isArray()) {
    for (const Json::Value& entry : nodes) {
      // Index 0 passes this check, so the document node's child list can be replaced.
      if (!IsIndex(entry["i"]) || entry["i"].asUInt64() >= existing) {
        sound = false;
        continue;
      }
      if (entry.isMember("c") && entry["c"].isArray()) {
        lists.push_back({static_cast<NodeIndex>(entry["i"].asUInt64()), &entry["c"]});
      }
    }
  }
  if (added.isArray()) {
    for (Json::ArrayIndex k = 0; k < added.size(); ++k) {
      if (added[k]["c"].isArray()) lists.push_back({addedIndex[k], &added[k]["c"]});
    }
  }
  // Every old child is detached before any list is filled, so a node can move from one changed
  // list to another, whatever order the lists come in.
  for (const NewList& list : lists) {
    ModelNode& parent = document.Node(list.parent);
    if (!parent.IsElement() && parent.data.kind != NodeKind::kDocument) continue;
    for (NodeIndex child : parent.data.children) {
      ModelNode& node = document.Node(child);
      // Anonymous children keep their parent link, so the filling pass below refuses them.
      if (node.parent == list.parent && !node.anonymous) node.parent = kNone;
    }
    parent.data.children.clear();
  }
  for (const NewList& list : lists) {
    ModelNode& parent = document.Node(list.parent);
    if (!parent.IsElement() && parent.data.kind != NodeKind::kDocument) continue;
    for (const Json::Value& ref : *list.refs) {
      const NodeIndex child = resolve(ref);
      // A reference that does not resolve, that names the parent itself, or that names a node
      // which still has a parent is dropped. This keeps the first claimant of a node, and it also
      // covers children of unchanged lists.
      if (child == kNone || child == list.parent || document.Node(child).parent != kNone) {
        sound = false;
        continue;
      }
      ModelNode& node = document.Node(child);
      node.parent = list.parent;
      // Positions are always list offsets; the cycle break below erases by them.
      node.position = static_cast<uint32_t>(parent.data.children.size());
      node.anonymous = false;
      parent.data.children.push_back(child);
    }
  }
  // A malformed answer must not leave a cycle behind: walk up from every changed parent,
  // remembering which nodes are known to end at a root.
  if (!lists.empty()) {
    enum : uint8_t { kUnknown, kEnds, kOnPath };
    // A new cycle must contain a new link, and every new link points to a changed parent, so
    // walking up from those parents finds any new cycle. State is sized to include the added
    // nodes.
    std::vector<uint8_t> state(count, kUnknown);
    std::vector<NodeIndex> path;
    for (const NewList& list : lists) {
      path.clear();
      NodeIndex at = list.parent;
      // The walk stops at a root, at a node already known to end at a root, or at a node on the
      // current path.
      while (at != kNone && state[at] == kUnknown) {
        state[at] = kOnPath;
        path.push_back(at);
        at = document.Node(at).parent;
      }
      // For example, if A's list took B and B's list took A, walking from A marks A and then B,
      // reaches A again while it is on the path, and detaches A from B.
      if (at != kNone && state[at] == kOnPath) {
        // Break the cycle at the node that closed it.
        ModelNode& node = document.Node(at);
        auto& siblings = document.Node(node.parent).data.children;
        siblings.erase(siblings.begin() + node.position);
        // The siblings after the removed one are renumbered so that positions stay equal to list
        // offsets.
        for (uint32_t k = node.position; k < siblings.size(); ++k) document.Node(siblings[k]).position = k;
        node.parent = kNone;
        sound = false;
      }
      // Once any cycle is broken, the whole path ends at a root, so later walks can stop on it.
      for (NodeIndex n : path) state[n] = kEnds;
    }
  }

  // Attributes, text and form state.
  if (nodes.isArray()) {
    for (const Json::Value& entry : nodes) {
      if (!IsIndex(entry["i"]) || entry["i"].asUInt64() >= existing) continue;
      ModelNode& node = document.Node(static_cast<NodeIndex>(entry["i"].asUInt64()));
      if (node.IsElement()) {
        // A missing "a" keeps the attributes, while an empty array clears them.
        if (entry["a"].isArray()) ApplyAttributes(node.data, entry["a"]);
        ApplyForm(node.data, entry);
      } else if ((node.IsText() || node.data.kind == NodeKind::kComment) && entry["t"].isString()) {
        node.data.text = Text(entry["t"]);
      }
    }
  }
  document.Changed();

  // Scroll offsets last: they move the boxes of the tree as it now stands.
  if (nodes.isArray()) {
    for (const Json::Value& entry : nodes) {
      if (!IsIndex(entry["i"]) || entry["i"].asUInt64() >= existing) continue;
      // An axis that is absent reads as 0 through asInt64 on a null value, so it scrolls that axis
      // to its start.
      if (!entry["st"].isInt() && !entry["sl"].isInt()) continue;
      ModelNode& node = document.Node(static_cast<NodeIndex>(entry["i"].asUInt64()));
      if (!node.IsElement() || !node.data.box || node.Index() == document.DocumentElement()) continue;
      model::BoxData& box = *node.data.box;
      // For example, with a scroll height of 1000, a client height of 400 and "st" 900, top
      // becomes 600. The subtraction is done in 64 bits.
      const int32_t top = ClampOffset(entry["st"].asInt64(), int64_t{node.ScrollHeight()} - node.ClientHeight());
      const int32_t left = ClampOffset(entry["sl"].asInt64(), int64_t{node.ScrollWidth()} - node.ClientWidth());
      const int32_t dx = left - box.scrollLeft;
      const int32_t dy = top - box.scrollTop;
      if (dx == 0 && dy == 0) continue;
      box.scrollLeft = left;
      box.scrollTop = top;
      // Boxes move against the scroll: moving scrollTop from 0 to 600 shifts them by -600.
      document.MoveBoxes(node.Index(), -dx, -dy);
    }
  }
  const Json::Value& viewport = changes["vp"];
  // The viewport moves only when both coordinates are integers.
  if (viewport.isArray() && viewport.size() == 2 && viewport[0].isInt() && viewport[1].isInt()) {
    model::ViewportData& view = document.Info().viewport;
    const int32_t x = ClampOffset(viewport[0].asInt64(), document.Window().ScrollMaxX());
    const int32_t y = ClampOffset(viewport[1].asInt64(), document.Window().ScrollMaxY());
    const int32_t dx = x - view.scrollX;
    const int32_t dy = y - view.scrollY;
    if (dx != 0 || dy != 0) {
      view.scrollX = x;
      view.scrollY = y;
      document.MoveBoxes(kNone, -dx, -dy);
    }
  }
  document.Changed();
  // Any change that had to be skipped makes the result false, and the caller then resets the
  // mirror.
  if (!sound) error = "the page-script host answered changes that do not fit the document";
  return sound;
}

}  // namespace tessivane::platform::jsdom
