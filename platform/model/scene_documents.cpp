// The browser side of a scene: chrome windows, documents with their shells, nodes, focus.

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/model/scene_loader_impl.h"
#include "platform/unicode.h"

namespace tessivane::platform::model::scene {

namespace {

// Each enum indexes the name array that follows it, and its Count value sizes that array. Collect
// is handed the array, so the names must stay in enum order.
enum ChromeField { kWindow, kVisible, kDocument, kChromeFieldCount };
constexpr std::array<std::string_view, kChromeFieldCount> kChromeFields = {
    "window", "visible", "document"};

enum DocumentField {
  kDocKey, kType, kUrl, kTitle, kReadyState, kDesignMode, kBusy, kViewport, kSelection,
  kRoot, kNodes, kDocumentFieldCount
};
// A document has either "root" (nested form) or "nodes" (flat form), never both.
constexpr std::array<std::string_view, kDocumentFieldCount> kDocumentFields = {
    "key", "type", "url", "title", "readyState", "designMode", "busy", "viewport",
    "selection", "root", "nodes"};

// "exactScroll" holds the scroll position before it is rounded to "scroll".
enum ViewportField { kScreen, kSize, kScroll, kScrollSize, kScrollbars, kExactScroll, kViewportFieldCount };
constexpr std::array<std::string_view, kViewportFieldCount> kViewportFields = {
    "screen", "size", "scroll", "scrollSize", "scrollbars", "exactScroll"};

enum RangeField { kStart, kEnd, kRangeFieldCount };
constexpr std::array<std::string_view, kRangeFieldCount> kRangeFields = {"start", "end"};

// "scrollbars", "scroll" and "scrollSize" here belong to the element's box, apart from the
// viewport fields of the same names. An element's "selection" is its text selection as a start and
// end pair, unlike a document's list of ranges.
enum ElementField {
  kTag, kNs, kKey, kId, kClass, kAttrs, kBox, kRects, kBorder, kScrollbarsOfBox, kScrollOfBox,
  kScrollSizeOfBox, kStyle, kValue, kChecked, kSelected, kTextSelection, kPopupState, kAddress,
  kTree, kAccessible, kContentDocument, kChildren, kAnonymous, kParent, kAnonymousParent,
  kJava, kFlash, kElementFieldCount
};
constexpr std::array<std::string_view, kElementFieldCount> kElementFields = {
    "tag", "ns", "key", "id", "class", "attrs", "box", "rects", "border", "scrollbars",
    "scroll", "scrollSize", "style", "value", "checked", "selected", "selection", "popupState",
    "address", "tree", "accessible", "contentDocument", "children", "anonymous", "parent",
    "anonymousParent", "java", "flash"};

// Texts and comments share one enum. kTextData names "text" in one array and "comment" in the
// other.
enum TextField { kTextData, kTextKey, kTextParent, kTextFieldCount };
constexpr std::array<std::string_view, kTextFieldCount> kTextFields = {"text", "key", "parent"};
constexpr std::array<std::string_view, kTextFieldCount> kCommentFields = {"comment", "key", "parent"};

// "list" holds the state and bounds of a list part, using the fields below.
enum AccessibleField { kPresent, kState, kBounds, kList, kAccessibleFieldCount };
constexpr std::array<std::string_view, kAccessibleFieldCount> kAccessibleFields = {
    "present", "state", "bounds", "list"};
enum AccessibleListField { kListState, kListBounds, kAccessibleListFieldCount };
constexpr std::array<std::string_view, kAccessibleListFieldCount> kAccessibleListFields = {"state", "bounds"};

enum TreeField {
  kColumns, kRows, kFirstVisibleRow, kPageLength, kBodyTop, kRowHeight, kIndentation,
  kTwistyWidth, kCurrentIndex, kTreeFieldCount
};
constexpr std::array<std::string_view, kTreeFieldCount> kTreeFields = {
    "columns", "rows", "firstVisibleRow", "pageLength", "bodyTop", "rowHeight",
    "indentation", "twistyWidth", "currentIndex"};

enum ColumnField { kColumnId, kPrimary, kColumnX, kColumnWidth, kColumnFieldCount };
constexpr std::array<std::string_view, kColumnFieldCount> kColumnFields = {
    "id", "primary", "x", "width"};

// Rows hold cells, level and four flags. "selected" feeds the tree selection's count.
enum RowField { kCells, kLevel, kContainer, kOpen, kEmpty, kRowSelected, kRowFieldCount };
constexpr std::array<std::string_view, kRowFieldCount> kRowFields = {
    "cells", "level", "container", "open", "empty", "selected"};

enum FocusField { kFocusElement, kFocusDocument, kFocusFieldCount };
constexpr std::array<std::string_view, kFocusFieldCount> kFocusFields = {"element", "document"};

// Elements without their own namespace inherit this one. An XML document gives kOther.
Namespace NamespaceOfDocument(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::kXUL:
      return Namespace::kXUL;
    case DocumentKind::kHTML:
      return Namespace::kHTML;
    case DocumentKind::kXML:
      return Namespace::kOther;
  }
  return Namespace::kOther;
}

// Attributes are few per element; sorting pays only for long lists.
const AttributeData* FindDuplicateName(const std::vector<AttributeData>& attributes) {
  // With at most 16 attributes, pairwise comparison costs at most 120 checks. It answers the later
  // of the first pair found, in the given order.
  if (attributes.size() <= 16) {
    for (size_t i = 0; i < attributes.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (attributes[i].name == attributes[j].name) return &attributes[i];
      }
    }
    return nullptr;
  }
  // Sorting pointers leaves the originals in order. Any of the duplicates may be answered, but
  // only its name is used.
  std::vector<const AttributeData*> sorted;
  sorted.reserve(attributes.size());
  for (const AttributeData& attribute : attributes) sorted.push_back(&attribute);
  std::sort(sorted.begin(), sorted.end(),
            [](const AttributeData* a, const AttributeData* b) { return a->name < b->name; });
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i]->name == sorted[i - 1]->name) return sorted[i];
  }
  return nullptr;
}

// The number of nodes written below `top` (itself included), not counting hosted documents:
// reserving them up front spares the node list its regrowth.
size_t CountNodes(const JsonValue& top) {
  size_t count = 0;
  // An explicit stack replaces recursion, so deeply nested JSON does not exhaust the call stack.
  std::vector<const JsonValue*> stack{&top};
  while (!stack.empty()) {
    const JsonValue* node = stack.back();
    stack.pop_back();
    ++count;
    // Strings count as text nodes but have no children. "contentDocument" is not followed, because
    // hosted documents keep their own node lists.
    if (!node->isObject()) continue;
    for (const char* list : {"children", "anonymous"}) {
      const JsonValue& children = (*node)[list];
      if (!children.isArray()) continue;
      for (const JsonValue& child : children) stack.push_back(&child);
    }
  }
  return count;
}

}  // namespace

// ---- Chrome windows and documents ----

void SceneLoaderImpl::ReadChromeWindows(const JsonValue& value, const JsonPath& at) {
  // Every entry needs "window" and "document".
  ExpectArray(value, at);
  for (size_t i = 0; i < value.size(); ++i) {
    const JsonPath* path = Keep(at.Element(i));
    auto fields = Collect(value[i], *path, kChromeFields);
    if (!fields.Has(kWindow)) Fail(*path, "a chrome window needs a \"window\"");
    if (!fields.Has(kDocument)) Fail(*path, "a chrome window needs a \"document\"");
    JsonPath windowPath = fields.PathOf(kWindow);
    // The handle must lie in 1..INT32_MAX and must name a window of the scene, as ExpectWindow
    // checks.
    int64_t handle = Int(*fields[kWindow], windowPath, 1, INT32_MAX);
    ExpectWindow(handle, windowPath);
    // A native window can carry only one chrome window.
    for (const ChromeWindowData& other : browser_.windows) {
      if (HwndValue(other.nativeHandle) == handle) {
        Fail(windowPath, "window " + std::to_string(handle) + " has two chrome windows");
      }
    }
    ChromeWindowData window;
    window.nativeHandle = HwndFromValue(static_cast<intptr_t>(handle));
    if (fields.Has(kVisible)) {
      JsonPath visiblePath = fields.PathOf(kVisible);
      window.visible = Bool(*fields[kVisible], visiblePath);
    }
    // The index is taken before the push so that the origin marks the document as chrome and
    // DefaultViewport can find the window.
    size_t index = browser_.windows.size();
    browser_.windows.push_back(std::move(window));
    DocumentOrigin origin;
    origin.chromeWindow = index;
    // AddDocument only queues the document. Its contents are read later by RunNodeWork. The path
    // is kept because the queued item holds a pointer to it.
    browser_.windows[index].chromeShell =
        AddDocument(*fields[kDocument], *Keep(fields.PathOf(kDocument)), origin);
  }
}

DocShellIndex SceneLoaderImpl::AddDocument(const JsonValue& value, const JsonPath& at,
                                           DocumentOrigin origin) {
  // The document and shell slots are taken now so their indices are known before the document is
  // read.
  auto document = static_cast<DocumentIndex>(browser_.documents.size());
  browser_.documents.emplace_back();
  auto shell = static_cast<DocShellIndex>(browser_.docShells.size());
  DocShellData shellData;
  shellData.document = document;
  // A document without a chrome window is hosted by an element, so its shell is a content shell.
  shellData.content = origin.chromeWindow == SIZE_MAX;
  browser_.docShells.push_back(shellData);
  // Runs parallel to browser_.documents and is indexed by DocumentIndex. Hosted documents hold
  // SIZE_MAX.
  chromeWindowOfDocument_.push_back(origin.chromeWindow);
  // A browser of a chrome document is one of the window's top-level content shells.
  if (origin.host.document != kNone) {
    // Only documents hosted directly by a chrome document become content shells of the window.
    // Frames within content documents do not.
    size_t window = chromeWindowOfDocument_[origin.host.document];
    if (window != SIZE_MAX) browser_.windows[window].contentShells.push_back(shell);
  }
  // The JSON value and path are stored as pointers, so both must outlive the queued work.
  documentWork_.push_back(DocumentItem{&value, &at, document, shell, origin});
  return shell;
}

ViewportData SceneLoaderImpl::DefaultViewport(const DocumentOrigin& origin) const {
  ViewportData viewport;
  if (origin.chromeWindow != SIZE_MAX) {
    HWND handle = browser_.windows[origin.chromeWindow].nativeHandle;
    // The chrome viewport is the client area of the native window. Take a window rect of 100, 100,
    // 900, 700 with insets left 8, top 31, right 8, bottom 8. This gives a screen origin of (108,
    // 131) and a size of 784×561.
    const NativeWindow& window = windows_[windowByHandle_.at(HwndValue(handle))].window;
    const Rect& outer = window.windowRect;
    const Insets& insets = window.clientInsets;
    viewport.innerScreenX = outer.left + insets.left;
    viewport.innerScreenY = outer.top + insets.top;
    viewport.width = (outer.right - insets.right) - (outer.left + insets.left);
    viewport.height = (outer.bottom - insets.bottom) - (outer.top + insets.top);
  } else if (origin.host.document != kNone) {
    // The host node and its document were read before this document was queued, so the host's box
    // and its document's viewport are already set.
    const DocumentData& hostDocument = browser_.documents[origin.host.document];
    const NodeData& host = hostDocument.nodes[origin.host.node];
    viewport.innerScreenX = hostDocument.viewport.innerScreenX;
    viewport.innerScreenY = hostDocument.viewport.innerScreenY;
    // Without a box, the hosted viewport keeps the host document's origin and ViewportData's
    // default size.
    if (host.box) {
      const BoxData& box = *host.box;
      viewport.innerScreenX += box.rect.left + box.borderLeft;
      viewport.innerScreenY += box.rect.top + box.borderTop;
      // Take a host document at (108, 131) and a box at 10, 20, sized 300×200, with 2-pixel
      // borders. This gives an origin of (120, 153) and a size of 296×196. A border wider than the
      // box gives 0, not a negative size.
      double width = box.rect.Width() - box.borderLeft - box.borderRight;
      double height = box.rect.Height() - box.borderTop - box.borderBottom;
      viewport.width = static_cast<int32_t>(std::lround(std::max(0.0, width)));
      viewport.height = static_cast<int32_t>(std::lround(std::max(0.0, height)));
    }
  }
  return viewport;
}

void SceneLoaderImpl::ReadDocument(const DocumentItem& item) {
  const JsonPath& at = *item.path;
  auto fields = Collect(*item.json, at, kDocumentFields);
  DocumentData& document = browser_.documents[item.document];
  // A document is chrome exactly when its origin names a chrome window.
  bool chrome = item.origin.chromeWindow != SIZE_MAX;

  if (fields.Has(kDocKey)) {
    JsonPath keyPath = fields.PathOf(kDocKey);
    // Document keys and node keys share one table across the whole scene. A key used for both a
    // document and a node fails as a duplicate.
    RegisterKey(String(*fields[kDocKey], keyPath),
                KeyTarget{true, NodeRef{item.document, kNone}, Keep(keyPath)}, keyPath);
  }
  // The default kind is XUL for chrome and HTML for hosted documents. "type" overrides it.
  document.kind = chrome ? DocumentKind::kXUL : DocumentKind::kHTML;
  if (fields.Has(kType)) {
    JsonPath path = fields.PathOf(kType);
    constexpr DocumentKind kinds[] = {DocumentKind::kHTML, DocumentKind::kXUL, DocumentKind::kXML};
    // Choice answers the index of the matched option, so kinds must list the options in the same
    // order.
    document.kind = kinds[Choice(*fields[kType], path, {"html", "xul", "xml"})];
  }
  document.url = u"about:blank";
  if (fields.Has(kUrl)) {
    JsonPath path = fields.PathOf(kUrl);
    document.url = Text(*fields[kUrl], path);
  }
  if (fields.Has(kTitle)) {
    JsonPath path = fields.PathOf(kTitle);
    document.title = Text(*fields[kTitle], path);
  }
  if (fields.Has(kReadyState)) {
    JsonPath path = fields.PathOf(kReadyState);
    document.readyState = Text(*fields[kReadyState], path);
  }
  if (fields.Has(kDesignMode)) {
    JsonPath path = fields.PathOf(kDesignMode);
    document.designMode = Choice(*fields[kDesignMode], path, {"off", "on"}) == 1 ? u"on" : u"off";
  }
  if (fields.Has(kBusy)) {
    JsonPath path = fields.PathOf(kBusy);
    // Busy flags go on the document's shell, not on the document.
    browser_.docShells[item.shell].busyFlags = UInt32(*fields[kBusy], path);
  }

  // Defaults come first, and each stated field overrides only its own values. Giving only "scroll"
  // keeps the default origin and size.
  ViewportData viewport = DefaultViewport(item.origin);
  if (fields.Has(kViewport)) {
    JsonPath viewportPath = fields.PathOf(kViewport);
    auto stated = Collect(*fields[kViewport], viewportPath, kViewportFields);
    if (stated.Has(kScreen)) {
      JsonPath path = stated.PathOf(kScreen);
      auto screen = NumberPair(*stated[kScreen], path);
      viewport.innerScreenX = screen[0];
      viewport.innerScreenY = screen[1];
    }
    // Answers nullopt when the field is absent. When nonNegative is set, a negative value in
    // either half fails.
    auto pair = [&](size_t field, bool nonNegative) -> std::optional<std::array<int32_t, 2>> {
      if (!stated.Has(field)) return std::nullopt;
      JsonPath path = stated.PathOf(field);
      auto value = IntPair(*stated[field], path);
      if (nonNegative && (value[0] < 0 || value[1] < 0)) Fail(path, "must not be negative");
      return value;
    };
    if (auto size = pair(kSize, true)) {
      viewport.width = (*size)[0];
      viewport.height = (*size)[1];
    }
    if (auto scroll = pair(kScroll, false)) {
      viewport.scrollX = (*scroll)[0];
      viewport.scrollY = (*scroll)[1];
    }
    if (stated.Has(kExactScroll)) {
      // A page may leave its scroll between pixels; "scroll" holds it rounded.
      JsonPath path = stated.PathOf(kExactScroll);
      auto exact = NumberPair(*stated[kExactScroll], path);
      // Measured against "scroll", whether stated or default. With scroll [0, 120], exactScroll
      // [0, 120.4] gives a fraction of 0.4, while [0, 121.2] fails. A NaN fraction also fails the
      // negated test.
      const double fractionX = exact[0] - viewport.scrollX, fractionY = exact[1] - viewport.scrollY;
      if (!(fractionX > -1 && fractionX < 1 && fractionY > -1 && fractionY < 1)) {
        Fail(path, "must lie within a pixel of \"scroll\"");
      }
      viewport.scrollFractionX = fractionX;
      viewport.scrollFractionY = fractionY;
    }
    if (auto scrollSize = pair(kScrollSize, true)) {
      viewport.scrollWidth = (*scrollSize)[0];
      viewport.scrollHeight = (*scrollSize)[1];
    }
    if (auto scrollbars = pair(kScrollbars, true)) {
      viewport.verticalScrollbarWidth = (*scrollbars)[0];
      viewport.horizontalScrollbarHeight = (*scrollbars)[1];
    }
  }
  document.viewport = viewport;

  NodeData documentNode;
  documentNode.kind = NodeKind::kDocument;
  // The document node is always node 0, so elements start at index 1 and the root's parent is 0.
  document.nodes.push_back(std::move(documentNode));

  if (fields.Has(kSelection)) {
    const JsonPath* selectionPath = Keep(fields.PathOf(kSelection));
    const JsonValue& ranges = *fields[kSelection];
    ExpectArray(ranges, *selectionPath);
    for (size_t i = 0; i < ranges.size(); ++i) {
      const JsonPath* rangePath = Keep(selectionPath->Element(i));
      auto range = Collect(ranges[i], *rangePath, kRangeFields);
      // The range index is the range's position in document.selection. Keys are turned into nodes
      // later by ResolveSelections, once every key is known.
      SelectionLink link{item.document, document.selection.size(), {}, {}, nullptr, nullptr};
      RangeData data;
      for (size_t field : {kStart, kEnd}) {
        if (!range.Has(field)) {
          Fail(*rangePath, "a range needs \"" + std::string(kRangeFields[field]) + "\"");
        }
        // Kept, because the link stores this path pointer beyond this function.
        const JsonPath* boundaryPath = Keep(range.PathOf(field));
        const JsonValue& boundary = *range[field];
        if (!boundary.isArray() || boundary.size() != 2) {
          Fail(*boundaryPath, "expected [key, offset], got " + std::string(DescribeType(boundary)));
        }
        JsonPath keyPath = boundaryPath->Element(0);
        JsonPath offsetPath = boundaryPath->Element(1);
        std::string_view key = String(boundary[0], keyPath);
        // Offsets are stored as given. Only the keys are resolved later.
        uint32_t offset = UInt32(boundary[1], offsetPath);
        if (field == kStart) {
          link.startKey = key;
          link.startPath = boundaryPath;
          data.startOffset = offset;
        } else {
          link.endKey = key;
          link.endPath = boundaryPath;
          data.endOffset = offset;
        }
      }
      document.selection.push_back(data);
      selectionLinks_.push_back(link);
    }
  }

  if (fields.Has(kRoot) && fields.Has(kNodes)) {
    Fail(fields.PathOf(kNodes), "a document has \"root\" or \"nodes\", not both");
  }
  Namespace inherited = NamespaceOfDocument(document.kind);
  if (fields.Has(kRoot)) {
    const JsonPath* rootPath = Keep(fields.PathOf(kRoot));
    const JsonValue& root = *fields[kRoot];
    if (!root.isObject() || !root.isMember("tag")) {
      Fail(*rootPath, "the document element must be an element (an object with \"tag\")");
    }
    // Reserving up front spares the node list from growing. The count includes the root itself.
    document.nodes.reserve(1 + CountNodes(root));
    // The root is read with parent 0 (the document node) and as a nested, non-flat item.
    work_.nodeWork.push_back(NodeItem{&root, rootPath, item.document, 0, inherited, false, false, false, false});
  } else if (fields.Has(kNodes)) {
    const JsonPath* nodesPath = Keep(fields.PathOf(kNodes));
    const JsonValue& entries = *fields[kNodes];
    ExpectArray(entries, *nodesPath);
    // An empty list leaves the document with only its document node.
    if (entries.empty()) return;
    size_t count = 1;
    for (const JsonValue& entry : entries) count += CountNodes(entry);
    document.nodes.reserve(count);
    // Most entries have a key: the table grows once.
    work_.keys.Reserve(entries.size());
    // The first entry is the document element; the others find their parents by key once
    // every key is known.
    size_t base = work_.nodeWork.size();
    int64_t i = 0;
    for (const JsonValue& entry : entries) {
      bool first = i == 0;
      bool anonymous = entry.isObject() && entry.isMember("anonymousParent");
      // The first entry is placed under the document node directly. The others get kNone and are
      // attached later through the links they record.
      work_.nodeWork.push_back(NodeItem{&entry, Keep(nodesPath->Element(i++)), item.document,
                                   first ? 0 : kNone, inherited, false, anonymous, true, first});
    }
    // Reversed so that the first entry is popped first and is numbered right after the document
    // node.
    std::reverse(work_.nodeWork.begin() + static_cast<std::ptrdiff_t>(base), work_.nodeWork.end());
  }
}

// ---- Nodes ----

void SceneLoaderImpl::RunNodeWork() {
  // Both queues are stacks worked in a loop, not by recursion. A queued document is read before
  // any remaining node, and its nodes then sit on top of the host document's remaining nodes, so
  // they are all read first.
  while (!work_.nodeWork.empty() || !documentWork_.empty()) {
    if (!documentWork_.empty()) {
      // Copied before popping, because ReadDocument may push new work.
      DocumentItem item = documentWork_.back();
      documentWork_.pop_back();
      ReadDocument(item);
      continue;
    }
    NodeItem item = work_.nodeWork.back();
    work_.nodeWork.pop_back();
    ReadNode(item);
  }
}

void SceneLoaderImpl::QueueChildren(const JsonValue& list, const JsonPath& at,
                                    DocumentIndex document, NodeIndex parent, bool anonymous,
                                    Namespace inherited, bool inAnonymous) {
  ExpectArray(list, at);
  // Arrays are walked with iterators: indexing a JSON array is a map lookup. The items are
  // reversed on the work stack so that they are read first to last.
  size_t base = work_.nodeWork.size();
  int64_t i = 0;
  for (const JsonValue& child : list) {
    // Each child carries its parent's index, the namespace to inherit, and whether it goes into
    // the parent's anonymous list.
    work_.nodeWork.push_back(NodeItem{&child, Keep(at.Element(i++)), document, parent, inherited,
                                 inAnonymous, anonymous, false, false});
  }
  std::reverse(work_.nodeWork.begin() + static_cast<std::ptrdiff_t>(base), work_.nodeWork.end());
}

void SceneLoaderImpl::ReadNode(const NodeItem& item) {
  const JsonValue& json = *item.json;
  const JsonPath& at = *item.path;
  // Nodes are numbered in the order they are read: document order, anonymous content after
  // the explicit children of its element.
  std::vector<NodeData>& nodes = browser_.documents[item.document].nodes;
  // The new node's index is the current size. It is recorded in the parent's list before
  // emplace_back, which may move the vector and leave the parent reference dangling.
  auto index = static_cast<NodeIndex>(nodes.size());
  ++work_.nodesRead;
  if (item.parent != kNone) {
    // The parent has already been read, because its ReadElement queued this item.
    NodeData& parent = nodes[item.parent];
    (item.anonymous ? parent.anonymousChildren : parent.children).push_back(index);
  }
  NodeData& node = nodes.emplace_back();
  // Text and comment entries may follow the document element in a flat list, so that text
  // keeps its place between the elements of its parent.
  bool flatText = json.isObject() && (json.isMember("text") || json.isMember("comment"));
  // A flat entry must be an element, except that later entries may be texts or comments. A bare
  // string in a flat list fails.
  if (item.flatEntry && !(json.isObject() && json.isMember("tag")) && (item.firstEntry || !flatText)) {
    Fail(at, item.firstEntry ? "the first entry of a flat \"nodes\" list is the document element (an object with \"tag\")"
                             : "entries of a flat \"nodes\" list are elements, texts or comments (objects with \"tag\", \"text\" or \"comment\")");
  }
  // A bare string is a text node without a key. It is allowed only in nested lists.
  if (json.isString()) {
    node.kind = NodeKind::kText;
    node.text = Text(json, at);
  } else if (!json.isObject()) {
    Fail(at, "expected a node (a string or an object), got " + std::string(DescribeType(json)));
  } else if (json.isMember("tag")) {
    ReadElement(item, index, node);
  } else if (json.isMember("text") || json.isMember("comment")) {
    bool text = json.isMember("text");
    auto fields = Collect(json, at, text ? kTextFields : kCommentFields);
    node.kind = text ? NodeKind::kText : NodeKind::kComment;
    JsonPath dataPath = fields.PathOf(kTextData);
    // The path is built even when the field is absent, so the message points at where it belongs.
    if (!fields.Has(kTextData)) Fail(dataPath, "expected a string, got null");
    node.text = Text(*fields[kTextData], dataPath);
    if (fields.Has(kTextKey)) {
      JsonPath keyPath = fields.PathOf(kTextKey);
      RegisterKey(String(*fields[kTextKey], keyPath),
                  KeyTarget{false, NodeRef{item.document, index}, Keep(keyPath)}, keyPath);
    }
    // A parent field is required exactly for flat entries and refused for nested ones.
    if (fields.Has(kTextParent) != item.flatEntry) {
      Fail(item.flatEntry ? at : fields.PathOf(kTextParent),
           item.flatEntry ? "every entry after the first needs \"parent\" or \"anonymousParent\""
                          : "only entries of a flat \"nodes\" list name their parent");
    }
    if (item.flatEntry) {
      const JsonPath* path = Keep(fields.PathOf(kTextParent));
      // Texts and comments are always attached as explicit children, never as anonymous ones.
      work_.flatLinks.push_back(FlatLink{item.document, index, String(*fields[kTextParent], *path), false, path});
    }
  } else {
    Fail(at, "a node needs \"tag\" (an element), \"text\" or \"comment\"");
  }
}

void SceneLoaderImpl::ReadElement(const NodeItem& item, NodeIndex index, NodeData& node) {
  const JsonPath& at = *item.path;
  auto fields = Collect(*item.json, at, kElementFields);
  node.kind = NodeKind::kElement;

  JsonPath tagPath = fields.PathOf(kTag);
  if (!fields.Has(kTag)) Fail(tagPath, "expected a string, got null");
  std::string_view tag = String(*fields[kTag], tagPath);
  // The tag, prefix included, becomes the node name. "html:div" keeps that whole name.
  if (tag.empty()) Fail(tagPath, "an element needs a non-empty tag");
  node.name = Utf8ToUtf16(tag);

  if (fields.Has(kKey)) {
    JsonPath keyPath = fields.PathOf(kKey);
    RegisterKey(String(*fields[kKey], keyPath),
                KeyTarget{false, NodeRef{item.document, index}, Keep(keyPath)}, keyPath);
  }

  if (fields.Has(kNs)) {
    JsonPath path = fields.PathOf(kNs);
    constexpr Namespace spaces[] = {Namespace::kHTML, Namespace::kXUL, Namespace::kSVG,
                                    Namespace::kXBL, Namespace::kOther, Namespace::kMathML};
    // An explicit "ns" comes first, then the tag's prefix, then "svg". After those, "children"
    // within anonymous content is XBL. Otherwise the namespace is inherited from the parent, or
    // from the document kind for the root.
    node.ns = spaces[Choice(*fields[kNs], path, {"html", "xul", "svg", "xbl", "other", "mathml"})];
  } else if (tag.starts_with("html:")) {
    node.ns = Namespace::kHTML;
  } else if (tag.starts_with("xul:")) {
    node.ns = Namespace::kXUL;
  } else if (tag.starts_with("svg:") || tag == "svg") {
    node.ns = Namespace::kSVG;
  } else if (tag.starts_with("xbl:") || (tag == "children" && item.inAnonymous)) {
    node.ns = Namespace::kXBL;
  } else {
    node.ns = item.inherited;
  }

  // Attributes: "id", "class", then "attrs" in their order.
  if (fields.Has(kId)) {
    JsonPath path = fields.PathOf(kId);
    node.attributes.push_back({u"id", Text(*fields[kId], path)});
  }
  if (fields.Has(kClass)) {
    JsonPath path = fields.PathOf(kClass);
    node.attributes.push_back({u"class", Text(*fields[kClass], path)});
  }
  if (fields.Has(kAttrs)) {
    JsonPath attrsPath = fields.PathOf(kAttrs);
    const JsonValue& attrs = *fields[kAttrs];
    if (attrs.isObject()) {
      // Name order, as documented: JSON objects keep no order of their own.
      std::vector<const JsonValue*>& sorted = work_.memberScratch;
      sorted.clear();
      for (const JsonValue& attribute : attrs) sorted.push_back(&attribute);
      std::sort(sorted.begin(), sorted.end(),
                [](const JsonValue* a, const JsonValue* b) { return a->key() < b->key(); });
      for (const JsonValue* attribute : sorted) {
        std::string_view name = attribute->key();
        JsonPath path = attrsPath.Member(name);
        node.attributes.push_back({Utf8ToUtf16(name), ScalarText(*attribute, path)});
      }
    } else if (attrs.isArray()) {
      int64_t i = 0;
      for (const JsonValue& pair : attrs) {
        JsonPath path = attrsPath.Element(i++);
        if (!pair.isArray() || pair.size() != 2) {
          Fail(path, "expected [name, value], got " + std::string(DescribeType(pair)));
        }
        JsonPath namePath = path.Element(0);
        JsonPath valuePath = path.Element(1);
        std::string_view name = String(pair[0], namePath);
        // The array form refuses an empty name.
        if (name.empty()) Fail(namePath, "an attribute needs a name");
        node.attributes.push_back({Utf8ToUtf16(name), ScalarText(pair[1], valuePath)});
      }
    } else {
      Fail(attrsPath, "expected an object or an array of [name, value] pairs, got " +
                          std::string(DescribeType(attrs)));
    }
  }
  // Covers "id" and "class" too, so an "id" given in "attrs" as well fails. The message points at
  // "attrs" when there is one.
  if (const AttributeData* twice = FindDuplicateName(node.attributes)) {
    Fail(fields.Has(kAttrs) ? fields.PathOf(kAttrs) : at,
         "the attribute \"" + Utf16ToUtf8(twice->name) + "\" is given twice");
  }

  // Layout box.
  if (fields.Has(kBox)) {
    BoxData box;
    JsonPath path = fields.PathOf(kBox);
    box.rect = FractionalRect(*fields[kBox], path);
    if (fields.Has(kRects)) {
      JsonPath rectsPath = fields.PathOf(kRects);
      const JsonValue& rects = *fields[kRects];
      ExpectArray(rects, rectsPath);
      for (size_t i = 0; i < rects.size(); ++i) {
        JsonPath rectPath = rectsPath.Element(i);
        box.lineRects.push_back(FractionalRect(rects[i], rectPath));
      }
    }
    if (fields.Has(kBorder)) {
      JsonPath borderPath = fields.PathOf(kBorder);
      const JsonValue& border = *fields[kBorder];
      std::array<double, 4> widths{};
      // A single number sets all four sides. true and false are not taken as numbers.
      if (border.isNumeric() && !border.isBool()) {
        widths.fill(Number(border, borderPath));
      } else if (border.isArray() && border.size() == 4) {
        for (size_t i = 0; i < 4; ++i) {
          JsonPath widthPath = borderPath.Element(i);
          widths[i] = Number(border[i], widthPath);
        }
      } else {
        Fail(borderPath, "expected a number or [top, right, bottom, left], got " +
                             std::string(DescribeType(border)));
      }
      if (std::any_of(widths.begin(), widths.end(), [](double w) { return w < 0; })) {
        Fail(borderPath, "border widths must not be negative");
      }
      // Array order is top, right, bottom, left.
      box.borderTop = widths[0];
      box.borderRight = widths[1];
      box.borderBottom = widths[2];
      box.borderLeft = widths[3];
    }
    if (fields.Has(kScrollbarsOfBox)) {
      JsonPath scrollbarsPath = fields.PathOf(kScrollbarsOfBox);
      auto sizes = NumberPair(*fields[kScrollbarsOfBox], scrollbarsPath);
      if (sizes[0] < 0 || sizes[1] < 0) Fail(scrollbarsPath, "must not be negative");
      box.verticalScrollbarWidth = sizes[0];
      box.horizontalScrollbarHeight = sizes[1];
    }
    if (fields.Has(kScrollOfBox)) {
      JsonPath scrollPath = fields.PathOf(kScrollOfBox);
      // Scroll offsets may be negative, unlike the scroll size and the scrollbar sizes.
      auto scroll = IntPair(*fields[kScrollOfBox], scrollPath);
      box.scrollLeft = scroll[0];
      box.scrollTop = scroll[1];
    }
    if (fields.Has(kScrollSizeOfBox)) {
      JsonPath sizePath = fields.PathOf(kScrollSizeOfBox);
      auto size = IntPair(*fields[kScrollSizeOfBox], sizePath);
      if (size[0] < 0 || size[1] < 0) Fail(sizePath, "must not be negative");
      box.scrollWidth = size[0];
      box.scrollHeight = size[1];
    }
    node.box = std::move(box);
  } else {
    // These fields describe the box, so an element without "box" may not give them.
    for (size_t field : {kRects, kBorder, kScrollbarsOfBox, kScrollOfBox, kScrollSizeOfBox}) {
      if (fields.Has(field)) {
        Fail(fields.PathOf(field), "an element without a \"box\" has no \"" +
                                       std::string(kElementFields[field]) + "\"");
      }
    }
  }

  if (fields.Has(kStyle)) {
    JsonPath stylePath = fields.PathOf(kStyle);
    const JsonValue& style = *fields[kStyle];
    ExpectObject(style, stylePath);
    bool overflow = false;
    for (const JsonValue& member : style) {
      std::string_view property = member.key();
      JsonPath path = stylePath.Member(property);
      node.style.push_back({Utf8ToUtf16(property), ScalarText(member, path)});
      // Flags the shorthand so that its axes can be filled in once every property is known.
      overflow = overflow || property == "overflow";
    }
    if (overflow) {
      // The shorthand stands for both axes unless they are given themselves.
      std::u16string value;
      for (const AttributeData& entry : node.style) {
        // Object keys are unique, so exactly one entry matches.
        if (entry.name == u"overflow") value = entry.value;
      }
      for (const char16_t* axis : {u"overflow-x", u"overflow-y"}) {
        bool given = std::any_of(node.style.begin(), node.style.end(),
                                 [&](const AttributeData& entry) { return entry.name == axis; });
        // With {"overflow": "hidden", "overflow-y": "auto"}, overflow-x is added as hidden and
        // overflow-y stays auto.
        if (!given) node.style.push_back({axis, value});
      }
    }
  }

  // Live form state.
  if (fields.Has(kValue)) {
    JsonPath path = fields.PathOf(kValue);
    node.EditForm().value = Text(*fields[kValue], path);
  }
  if (fields.Has(kChecked)) {
    JsonPath path = fields.PathOf(kChecked);
    node.EditForm().checked = Bool(*fields[kChecked], path);
  }
  if (fields.Has(kSelected)) {
    JsonPath path = fields.PathOf(kSelected);
    node.EditForm().selected = Bool(*fields[kSelected], path);
  }
  if (fields.Has(kTextSelection)) {
    JsonPath path = fields.PathOf(kTextSelection);
    auto selection = IntPair(*fields[kTextSelection], path);
    // Requires 0 <= start <= end. [3, 1] fails, while [2, 2] is an empty selection.
    if (selection[0] < 0 || selection[1] < selection[0]) {
      Fail(path, "expected 0 <= start <= end");
    }
    node.EditForm().selectionStart = selection[0];
    node.EditForm().selectionEnd = selection[1];
  }
  if (fields.Has(kPopupState)) {
    JsonPath path = fields.PathOf(kPopupState);
    constexpr const char16_t* states[] = {u"closed", u"showing", u"open", u"hiding"};
    // The strings in states are listed in the same order as the choices.
    node.EditPopupState() = states[Choice(*fields[kPopupState], path, {"closed", "showing", "open", "hiding"})];
  }
  // The address the browser gives a link (recorded from a live page).
  if (fields.Has(kAddress)) {
    JsonPath path = fields.PathOf(kAddress);
    node.EditAddress() = Text(*fields[kAddress], path);
  }
  if (fields.Has(kTree)) {
    JsonPath path = fields.PathOf(kTree);
    node.EditTree() = ReadTree(*fields[kTree], path);
  }
  if (fields.Has(kJava) || fields.Has(kFlash)) {
    // One plugin object holds both the Java applet and the Flash movie when both are given.
    auto plugin = std::make_shared<PluginData>();
    if (fields.Has(kJava)) {
      JsonPath path = fields.PathOf(kJava);
      plugin->javaApplet = ReadJavaApplet(*fields[kJava], path);
    }
    if (fields.Has(kFlash)) {
      JsonPath path = fields.PathOf(kFlash);
      plugin->flashMovie = ReadFlashMovie(*fields[kFlash], path);
    }
    node.EditPlugin() = std::move(plugin);
  }
  if (fields.Has(kAccessible)) {
    JsonPath path = fields.PathOf(kAccessible);
    const JsonValue& accessible = *fields[kAccessible];
    // The boolean short form sets only presence. The object form may add state, bounds and a list
    // part.
    if (accessible.isBool()) {
      node.EditAccessible().present = accessible.asBool();
    } else {
      auto facts = Collect(accessible, path, kAccessibleFields);
      if (facts.Has(kPresent)) {
        JsonPath presentPath = facts.PathOf(kPresent);
        node.EditAccessible().present = Bool(*facts[kPresent], presentPath);
      }
      if (facts.Has(kState)) {
        JsonPath statePath = facts.PathOf(kState);
        node.EditAccessible().state = Flags(*facts[kState], statePath, StateNames());
      }
      if (facts.Has(kBounds)) {
        JsonPath boundsPath = facts.PathOf(kBounds);
        node.EditAccessible().bounds = WholeRect(*facts[kBounds], boundsPath);
      }
      if (facts.Has(kList)) {
        JsonPath listPath = facts.PathOf(kList);
        auto listFacts = Collect(*facts[kList], listPath, kAccessibleListFields);
        // Stating "list", even as an empty object, creates the list part.
        AccessibleData::List& list = node.EditAccessible().list.emplace();
        if (listFacts.Has(kListState)) {
          JsonPath statePath = listFacts.PathOf(kListState);
          list.state = Flags(*listFacts[kListState], statePath, StateNames());
        }
        if (listFacts.Has(kListBounds)) {
          JsonPath boundsPath = listFacts.PathOf(kListBounds);
          list.bounds = WholeRect(*listFacts[kListBounds], boundsPath);
        }
      }
    }
  }

  // Flat entries name their parent; nested nodes have theirs.
  bool hasParent = fields.Has(kParent);
  bool hasAnonymousParent = fields.Has(kAnonymousParent);
  if (!item.flatEntry) {
    for (size_t field : {kParent, kAnonymousParent}) {
      if (fields.Has(field)) {
        Fail(fields.PathOf(field), "only entries of a flat \"nodes\" list name their parent");
      }
    }
  } else if (item.firstEntry) {
    if (hasParent || hasAnonymousParent) {
      Fail(fields.PathOf(hasParent ? kParent : kAnonymousParent),
           "the first entry of \"nodes\" is the document element and has no parent");
    }
  } else {
    // Equal flags mean both are given or neither is, and each case gets its own message.
    if (hasParent == hasAnonymousParent) {
      Fail(at, hasParent ? "an entry has \"parent\" or \"anonymousParent\", not both"
                         : "every entry after the first needs \"parent\" or \"anonymousParent\"");
    }
    size_t field = hasParent ? kParent : kAnonymousParent;
    const JsonPath* path = Keep(fields.PathOf(field));
    // The parent is found by key after all nodes are read. "anonymousParent" files the entry under
    // anonymous content.
    work_.flatLinks.push_back(FlatLink{item.document, index, String(*fields[field], *path), !hasParent, path});
  }

  // Children are queued last so that they are read before the anonymous content.
  if (fields.Has(kAnonymous)) {
    // Anonymous content is pushed first, so the children pushed above it are popped and read
    // before it.
    node.anonymousChildren.reserve(fields[kAnonymous]->size());
    QueueChildren(*fields[kAnonymous], *Keep(fields.PathOf(kAnonymous)), item.document, index,
                  true, node.ns, true);
  }
  if (fields.Has(kChildren)) {
    node.children.reserve(fields[kChildren]->size());
    // Children keep the element's inAnonymous flag, while anonymous content above always sets it.
    QueueChildren(*fields[kChildren], *Keep(fields.PathOf(kChildren)), item.document, index,
                  false, node.ns, item.inAnonymous);
  }
  if (fields.Has(kContentDocument)) {
    // Adding a document may move the documents (not their nodes); `node` is not used after.
    // The hosted document is read later and its viewport defaults to this node's box.
    DocShellIndex shell = AddDocument(*fields[kContentDocument], *Keep(fields.PathOf(kContentDocument)),
                                      DocumentOrigin{NodeRef{item.document, index}, SIZE_MAX});
    // Indexed again through browser_.documents, because AddDocument may have moved the documents.
    browser_.documents[item.document].nodes[index].docShell = shell;
  }
}

TreeData SceneLoaderImpl::ReadTree(const JsonValue& value, const JsonPath& at) {
  // Every tree field is optional. Absent numbers keep TreeData's defaults.
  auto fields = Collect(value, at, kTreeFields);
  TreeData tree;
  if (fields.Has(kColumns)) {
    JsonPath columnsPath = fields.PathOf(kColumns);
    ExpectArray(*fields[kColumns], columnsPath);
    int64_t i = 0;
    for (const JsonValue& columnJson : *fields[kColumns]) {
      JsonPath columnPath = columnsPath.Element(i++);
      auto column = Collect(columnJson, columnPath, kColumnFields);
      TreeColumnData data;
      if (column.Has(kColumnId)) {
        JsonPath path = column.PathOf(kColumnId);
        data.id = Text(*column[kColumnId], path);
      }
      if (column.Has(kPrimary)) {
        JsonPath path = column.PathOf(kPrimary);
        data.primary = Bool(*column[kPrimary], path);
      }
      if (column.Has(kColumnX)) {
        JsonPath path = column.PathOf(kColumnX);
        data.x = Int32(*column[kColumnX], path);
      }
      if (column.Has(kColumnWidth)) {
        JsonPath path = column.PathOf(kColumnWidth);
        // Column widths must lie in 0..INT32_MAX, while "x" takes any 32-bit value.
        data.width = static_cast<int32_t>(Int(*column[kColumnWidth], path, 0, INT32_MAX));
      }
      tree.columns.push_back(std::move(data));
    }
  }
  if (fields.Has(kRows)) {
    JsonPath rowsPath = fields.PathOf(kRows);
    ExpectArray(*fields[kRows], rowsPath);
    int64_t i = 0;
    for (const JsonValue& rowJson : *fields[kRows]) {
      JsonPath rowPath = rowsPath.Element(i++);
      auto row = Collect(rowJson, rowPath, kRowFields);
      TreeRowData data;
      if (row.Has(kCells)) {
        JsonPath cellsPath = row.PathOf(kCells);
        ExpectArray(*row[kCells], cellsPath);
        int64_t c = 0;
        for (const JsonValue& cell : *row[kCells]) {
          JsonPath cellPath = cellsPath.Element(c++);
          // A row's cells are not checked against the number of columns.
          data.cells.push_back(Text(cell, cellPath));
        }
      }
      if (row.Has(kLevel)) {
        JsonPath path = row.PathOf(kLevel);
        // Levels must not be negative. GetParentIndex compares them to find parents.
        data.level = static_cast<int32_t>(Int(*row[kLevel], path, 0, INT32_MAX));
      }
      const std::pair<size_t, bool TreeRowData::*> flags[] = {{kContainer, &TreeRowData::container},
                                                               {kOpen, &TreeRowData::open},
                                                               {kEmpty, &TreeRowData::empty},
                                                               {kRowSelected, &TreeRowData::selected}};
      for (auto [field, member] : flags) {
        if (!row.Has(field)) continue;
        JsonPath path = row.PathOf(field);
        // Each flag given sets its member through the member pointer. Absent flags keep their
        // defaults.
        data.*member = Bool(*row[field], path);
      }
      tree.rows.push_back(std::move(data));
    }
  }
  const std::pair<size_t, int32_t TreeData::*> numbers[] = {
      {kFirstVisibleRow, &TreeData::firstVisibleRow}, {kPageLength, &TreeData::pageLength},
      {kBodyTop, &TreeData::bodyTop},                 {kRowHeight, &TreeData::rowHeight},
      {kIndentation, &TreeData::indentation},         {kTwistyWidth, &TreeData::twistyWidth},
      {kCurrentIndex, &TreeData::currentIndex}};
  for (auto [field, member] : numbers) {
    if (!fields.Has(field)) continue;
    JsonPath path = fields.PathOf(field);
    // These numbers take any 32-bit value. The box object saturates its geometry arithmetic.
    tree.*member = Int32(*fields[field], path);
  }
  return tree;
}

// ---- Keys and references ----

void SceneLoaderImpl::RegisterKey(std::string_view key, KeyTarget target, const JsonPath& at) {
  // An empty key is refused. The duplicate message names where the key was first used.
  if (key.empty()) Fail(at, "a key must not be empty");
  // One table serves every document of the scene, so each key must be unique across the whole
  // scene.
  auto [slot, added] = work_.keys.Insert(key, target);
  if (!added) {
    Fail(at, "the key \"" + std::string(key) + "\" is used twice (first at " +
                 slot->target.path->ToString() + ")");
  }
}

const SceneLoaderImpl::KeyTarget* SceneLoaderImpl::FindKey(std::string_view key) const {
  return work_.keys.Find(key);
}

NodeRef SceneLoaderImpl::NodeForKey(std::string_view key, const JsonPath& at) const {
  const KeyTarget* target = FindKey(key);
  if (!target) Fail(at, "no node has the key \"" + std::string(key) + "\"");
  // A key that names a document cannot stand for a node.
  if (target->document) Fail(at, "the key \"" + std::string(key) + "\" names a document, not a node");
  return target->node;
}

void SceneLoaderImpl::AttachFlatEntries() {
  for (const FlatLink& link : work_.flatLinks) {
    // Links are worked in read order, so flat children are added after any nested children of
    // their parent.
    NodeRef parent = NodeForKey(link.parentKey, *link.path);
    if (parent.document != link.document) {
      Fail(*link.path, "the key \"" + std::string(link.parentKey) +
                           "\" names a node of another document");
    }
    NodeData& parentNode = browser_.documents[parent.document].nodes[parent.node];
    // The parent must be an element. A text or comment cannot have children.
    if (parentNode.kind != NodeKind::kElement) {
      Fail(*link.path, "the key \"" + std::string(link.parentKey) + "\" names a text node");
    }
    (link.anonymous ? parentNode.anonymousChildren : parentNode.children).push_back(link.node);
  }
  // Each document's entries are checked together, with one parent table per document.
  std::vector<size_t>& order = work_.linkOrder;
  order.resize(work_.flatLinks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort groups each document's links together and keeps read order within each group.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return work_.flatLinks[a].document < work_.flatLinks[b].document;
  });
  for (size_t begin = 0; begin < order.size();) {
    size_t end = begin;
    while (end < order.size() && work_.flatLinks[order[end]].document == work_.flatLinks[order[begin]].document) ++end;
    CheckFlatCycles(std::span(order).subspan(begin, end - begin));
    begin = end;
  }
}

void SceneLoaderImpl::CheckFlatCycles(std::span<const size_t> links) {
  // Every link in the span belongs to one document.
  const std::vector<NodeData>& nodes = browser_.documents[work_.flatLinks[links.front()].document].nodes;
  std::vector<NodeIndex>& parent = work_.parents;
  parent.assign(nodes.size(), kNone);
  for (NodeIndex n = 0; n < nodes.size(); ++n) {
    // The parent table is rebuilt from the children lists, so it holds nested and flat links
    // alike.
    for (NodeIndex child : nodes[n].children) parent[child] = n;
    for (NodeIndex child : nodes[n].anonymousChildren) parent[child] = n;
  }
  // Every entry must reach the document node; a climb that meets itself is a cycle.
  std::vector<uint8_t>& state = work_.climbState;  // 0 unknown, 1 on this climb, 2 reaches the top
  state.assign(nodes.size(), 0);
  // The document node is the top, and every climb must end there.
  state[0] = 2;
  std::vector<NodeIndex>& climb = work_.climb;
  for (size_t link : links) {
    climb.clear();
    NodeIndex n = work_.flatLinks[link].node;
    // Climbs until it meets a node already known or a node without a parent. With A under B and B
    // under A, the climb from A reaches A again while A is still marked 1.
    while (n != kNone && state[n] == 0) {
      state[n] = 1;
      climb.push_back(n);
      n = parent[n];
    }
    // kNone means the chain ended without reaching the document node.
    if (n == kNone || state[n] == 1) {
      const FlatLink& looped = work_.flatLinks[link];
      Fail(*looped.path, "the parent \"" + std::string(looped.parentKey) +
                             "\" makes the entry its own ancestor (a cycle)");
    }
    // Marking the whole climb as reaching the top lets later climbs stop early. Each node is
    // climbed through at most once.
    for (NodeIndex visited : climb) state[visited] = 2;
  }
}

void SceneLoaderImpl::ResolveSelections() {
  for (const SelectionLink& link : selectionLinks_) {
    RangeData& range = browser_.documents[link.document].selection[link.range];
    JsonPath startKey = link.startPath->Element(0);
    JsonPath endKey = link.endPath->Element(0);
    NodeRef start = NodeForKey(link.startKey, startKey);
    NodeRef end = NodeForKey(link.endKey, endKey);
    // Both boundaries must lie in the range's own document.
    if (start.document != link.document) Fail(startKey, "the node is in another document");
    if (end.document != link.document) Fail(endKey, "the node is in another document");
    range.startNode = start.node;
    range.endNode = end.node;
  }
}

void SceneLoaderImpl::ReadFocus(const JsonValue& value, const JsonPath& at) {
  auto fields = Collect(value, at, kFocusFields);
  FocusData& focus = browser_.focus;
  if (fields.Has(kFocusElement)) {
    JsonPath path = fields.PathOf(kFocusElement);
    NodeRef element = NodeForKey(String(*fields[kFocusElement], path), path);
    if (browser_.documents[element.document].nodes[element.node].kind != NodeKind::kElement) {
      Fail(path, "the focused node must be an element");
    }
    focus.element = element;
    // The element's document becomes the focused window. A "document" field, read next, overrides
    // only the window. For example, an element in document 2 with a document key naming document 0
    // gives window 0 and keeps the element.
    focus.window = element.document;
  }
  if (fields.Has(kFocusDocument)) {
    JsonPath path = fields.PathOf(kFocusDocument);
    std::string_view key = String(*fields[kFocusDocument], path);
    const KeyTarget* target = FindKey(key);
    if (!target) Fail(path, "no document has the key \"" + std::string(key) + "\"");
    if (!target->document) Fail(path, "the key \"" + std::string(key) + "\" names a node, not a document");
    focus.window = target->node.document;
  }
}

// ---- The key table ----

void KeyTable::Grow(size_t capacity) {
  // Rehashes every used slot into fresh slots. Keys are views, so the table keeps no copy of their
  // text.
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  size_ = 0;
  for (const Slot& slot : old) {
    // A null data pointer marks an empty slot. RegisterKey refuses empty keys.
    if (slot.key.data()) Insert(slot.key, slot.target);
  }
}

void KeyTable::Reserve(size_t count) {
  // At most half full, so probes stay short.
  size_t needed = 2 * (size_ + count);
  if (needed <= slots_.size()) return;
  // Capacity is a power of two, at least 64, so the mask in the probe loop works. With 40 keys and
  // 10 more to come, 100 slots are needed, so the capacity becomes 128.
  size_t capacity = 64;
  while (capacity < needed) capacity *= 2;
  Grow(capacity);
}

std::pair<KeyTable::Slot*, bool> KeyTable::Insert(std::string_view key, const KeyTarget& target) {
  // Grows before the table passes half full. With 32 keys in 64 slots, the 33rd key reserves 32
  // more, which makes 128 slots.
  if (2 * (size_ + 1) > slots_.size()) Reserve(std::max<size_t>(1, size_));
  // Linear probing wraps with the mask. An empty slot always exists, because the table stays at
  // most half full.
  for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[at];
    if (!slot.key.data()) {
      slot = Slot{key, target};
      ++size_;
      return {&slot, true};
    }
    // A duplicate answers the existing slot and false, leaving that slot unchanged.
    if (slot.key == key) return {&slot, false};
  }
}

const KeyTarget* KeyTable::Find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[at];
    // Only Clear removes keys, so an empty slot ends every probe chain.
    if (!slot.key.data()) return nullptr;
    if (slot.key == key) return &slot.target;
  }
}

void KeyTable::Clear() {
  // Room for the last load's keys, no more.
  size_t capacity = 64;
  while (capacity < 2 * size_) capacity *= 2;
  if (slots_.size() > capacity) {
    // A larger table is shrunk to that size. A smaller one is only emptied in place, which keeps
    // its allocation.
    std::vector<Slot>(capacity).swap(slots_);
  } else {
    std::fill(slots_.begin(), slots_.end(), Slot{});
  }
  size_ = 0;
}

}  // namespace tessivane::platform::model::scene
