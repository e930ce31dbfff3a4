#pragma once

// The in-memory browser model's plain data: what a scene states about a browser process
// (chrome windows, document shells, documents with their nodes, boxes, styles, form state,
// accessibility facts, focus). A scene loader or a test fills a BrowserData; ModelBrowser
// (model_browser.h) takes it over and serves the platform interfaces from it, deriving the
// rest as a browser would (docs/model.md lists every derivation).
//
// Everything is stored flat: nodes live in their document's `nodes` array and refer to each
// other by index, documents and shells live in the browser's arrays. Nothing here nests by
// value, so no algorithm over the data needs to recurse, however deep the tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace tessivane::platform::model {

using NodeIndex = uint32_t;
using DocumentIndex = uint32_t;
using DocShellIndex = uint32_t;
// "No node", "no document", "no shell".
inline constexpr uint32_t kNone = UINT32_MAX;

// A node anywhere in the browser: its document and its index in that document's `nodes`.
struct NodeRef {
  DocumentIndex document = kNone;
  NodeIndex node = kNone;
  friend bool operator==(const NodeRef&, const NodeRef&) = default;
};

enum class NodeKind : uint8_t {
  kDocument,  // only nodes[0] of a document
  kElement,
  kText,
  kComment,
};

// The namespace of an element; it decides which facets the element offers.
enum class Namespace : uint8_t {
  kHTML,   // XHTML namespace: every element of an HTML document's markup
  kXUL,    // chrome elements
  kSVG,
  kXBL,    // only "children" insertion points inside anonymous content
  kOther,  // any other XML namespace
  kMathML,
};

// One attribute, or one stated computed-style value (name = CSS property).
struct AttributeData {
  std::u16string name;
  std::u16string value;
  friend bool operator==(const AttributeData&, const AttributeData&) = default;
};

// The layout box of an element, as layout reports it. Coordinates are fractional CSS
// pixels relative to the top left corner of the element's document's viewport (what
// getBoundingClientRect answers); the model moves them when it scrolls.
struct BoxData {
  DOMRect rect;                    // the border box
  std::vector<DOMRect> lineRects;  // one per line box (inline elements); empty: just `rect`
  double borderTop = 0;            // border widths
  double borderRight = 0;
  double borderBottom = 0;
  double borderLeft = 0;
  double verticalScrollbarWidth = 0;     // width of the element's own vertical scroll bar
  double horizontalScrollbarHeight = 0;  // height of its own horizontal scroll bar
  int32_t scrollTop = 0;
  int32_t scrollLeft = 0;
  std::optional<int32_t> scrollWidth;   // unset: the client width (nothing overflows)
  std::optional<int32_t> scrollHeight;  // unset: the client height
};

// Live state of a form control that may differ from its markup.
struct FormStateData {
  // INPUT, TEXTAREA, XUL "textbox": the current value. Unset: the "value" attribute (INPUT,
  // XUL textbox) or the text content (TEXTAREA).
  std::optional<std::u16string> value;
  // INPUT check box or radio button. Unset: the "checked" attribute is present.
  std::optional<bool> checked;
  // OPTION. Unset: the "selected" attribute is present; a single-choice list with no
  // selected option selects its first enabled option.
  std::optional<bool> selected;
  // Text selection of INPUT (text types), TEXTAREA and XUL "textbox", in UTF-16 code units.
  // Unset: 0.
  std::optional<int32_t> selectionStart;
  std::optional<int32_t> selectionEnd;
};

// Accessibility facts of one node. The accessible tree itself is derived from the
// (flattened) document tree; see docs/model.md.
struct AccessibleData {
  std::optional<bool> present;     // unset: elements with a box and documents have one
  std::optional<uint32_t> state;   // accessible_state bits; unset: derived
  std::optional<Rect> bounds;      // screen rectangle; unset: the element's box on screen
  // The list accessible that stands between a drop-down select and its items in the
  // browser's tree (its DOM node is the select itself); unset: none.
  struct List {
    std::optional<uint32_t> state;  // unset: 0
    std::optional<Rect> bounds;     // unset: the element's bounds
  };
  std::optional<List> list;
};

// The view and geometry of a XUL "tree" element.
struct TreeColumnData {
  std::u16string id;
  bool primary = false;  // the column that shows the hierarchy (twisties, indentation)
  int32_t x = 0;         // left edge relative to the tree's box, CSS pixels
  int32_t width = 0;
};

struct TreeRowData {
  std::vector<std::u16string> cells;  // one text per column, in column order
  int32_t level = 0;                  // 0 for top-level rows
  bool container = false;
  bool open = false;
  bool empty = false;  // a container without children
  bool selected = false;
};

struct TreeData {
  std::vector<TreeColumnData> columns;
  std::vector<TreeRowData> rows;  // every row of the view, in view order
  int32_t firstVisibleRow = 0;
  int32_t pageLength = 0;  // number of rows the body can show
  int32_t bodyTop = 0;     // top of the first visible row relative to the tree's box
  int32_t rowHeight = 0;
  int32_t indentation = 0;  // per level, in the primary column
  int32_t twistyWidth = 0;
  int32_t currentIndex = -1;
};

// What a plug-in shows page scripts, as checked compact JSON for the script host
// (docs/scene-format.md): a Java applet's component graph and a Flash movie's answers to
// its script entry points. Empty: none.
struct PluginData {
  std::string javaApplet;
  std::string flashMovie;
};

// The facts that few nodes state (form controls, popups, trees, plug-ins, stated
// accessibility, link addresses), kept apart so that the other nodes pay one pointer for them.
struct NodeRareData {
  FormStateData form;
  std::optional<std::u16string> popupState;
  std::optional<std::u16string> address;
  std::optional<TreeData> tree;
  AccessibleData accessible;
  std::shared_ptr<const PluginData> plugin;
};

// One node of a document. A capture reads the members from `kind` to `box` of every element
// (the model's nodes hold them in a few adjacent cache lines); the others come after them.
struct NodeData {
  NodeData() = default;
  NodeData(const NodeData& other);
  NodeData& operator=(const NodeData& other);
  NodeData(NodeData&&) noexcept = default;
  NodeData& operator=(NodeData&&) noexcept = default;
  ~NodeData();

  NodeKind kind = NodeKind::kElement;
  Namespace ns = Namespace::kHTML;
  // FRAME, IFRAME, OBJECT and XUL "browser"/"iframe" elements: the document shell that
  // shows the hosted document.
  DocShellIndex docShell = kNone;

  // Elements: the qualified name as written in the source ("div", "xul:button", "button").
  // HTML elements of HTML documents report it in upper case as their tag name.
  std::u16string name;
  // Elements: attributes in source order; names are unique.
  std::vector<AttributeData> attributes;
  // Elements: stated computed-style values (property name -> computed value). Properties not
  // stated are derived (docs/model.md).
  std::vector<AttributeData> style;
  // Explicit child nodes, in order. Every node is the child of at most one node.
  std::vector<NodeIndex> children;
  // Elements: the layout box; unset when the element has none (display "none", not rendered,
  // not in a shown document).
  std::optional<BoxData> box;
  // Chrome elements: anonymous (bound) content, in order. Its top nodes report this element
  // as their parent but are not among its child nodes. An element named "children" in the
  // XBL namespace inside it marks where the explicit children are shown.
  std::vector<NodeIndex> anonymousChildren;
  // Text and comment nodes: their data.
  std::u16string text;

  // The rarely stated facts. Each has a reader, which answers the unstated default without
  // making anything, and an editor, which makes the node's rare part on first use:
  // - form: live form state;
  // - popupState: XUL popups: "closed", "showing", "open" or "hiding"; unset: "closed";
  // - address: links (HTML <a> and <area>, SVG <a>): the address the browser gives the link,
  //   which answers for it in place of the model's resolution of its attribute; unset: the
  //   attribute resolved against the document's address (docs/scene-format.md);
  // - tree: XUL "tree" elements: the tree view;
  // - accessible: stated accessibility facts;
  // - plugin: APPLET, EMBED and OBJECT elements: what the plug-in shows page scripts (null:
  //   no plug-in facts).
  const FormStateData& Form() const { return rare_ ? rare_->form : kNoRareData.form; }
  const std::optional<std::u16string>& PopupState() const {
    return rare_ ? rare_->popupState : kNoRareData.popupState;
  }
  const std::optional<std::u16string>& Address() const { return rare_ ? rare_->address : kNoRareData.address; }
  const std::optional<TreeData>& Tree() const { return rare_ ? rare_->tree : kNoRareData.tree; }
  const AccessibleData& Accessible() const { return rare_ ? rare_->accessible : kNoRareData.accessible; }
  const std::shared_ptr<const PluginData>& Plugin() const { return rare_ ? rare_->plugin : kNoRareData.plugin; }
  FormStateData& EditForm() { return Rare().form; }
  std::optional<std::u16string>& EditPopupState() { return Rare().popupState; }
  std::optional<std::u16string>& EditAddress() { return Rare().address; }
  std::optional<TreeData>& EditTree() { return Rare().tree; }
  AccessibleData& EditAccessible() { return Rare().accessible; }
  std::shared_ptr<const PluginData>& EditPlugin() { return Rare().plugin; }

 private:
  static const NodeRareData kNoRareData;
  NodeRareData& Rare();

  std::unique_ptr<NodeRareData> rare_;
};

// The viewport (window) of a document, CSS pixels.
struct ViewportData {
  double innerScreenX = 0;  // screen position of the viewport's top left corner
  double innerScreenY = 0;
  int32_t width = 0;   // innerWidth: including a vertical scroll bar
  int32_t height = 0;  // innerHeight: including a horizontal scroll bar
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  // What the exact scroll position adds to scrollX and scrollY (a page can leave it between
  // pixels); 0 once the model scrolls.
  double scrollFractionX = 0;
  double scrollFractionY = 0;
  std::optional<int32_t> scrollWidth;   // size of the scrolled content; unset: client size
  std::optional<int32_t> scrollHeight;
  int32_t verticalScrollbarWidth = 0;  // space the viewport's own scroll bars take
  int32_t horizontalScrollbarHeight = 0;
};

struct RangeData {
  NodeIndex startNode = kNone;
  uint32_t startOffset = 0;
  NodeIndex endNode = kNone;
  uint32_t endOffset = 0;
};

enum class DocumentKind : uint8_t {
  kHTML,  // an HTML document (it offers the HTML-document interface)
  kXUL,   // a chrome document
  kXML,   // any other document (XML, SVG, an image shown alone, ...)
};

struct DocumentData {
  DocumentKind kind = DocumentKind::kHTML;
  std::u16string url;
  // Unset: the text of the first "title" element (HTML, white space collapsed) or the root
  // element's "title" attribute (XUL).
  std::optional<std::u16string> title;
  std::u16string readyState = u"complete";
  std::u16string designMode = u"off";
  // nodes[0] is the document node (kind kDocument); the document element is its element
  // child. Nodes that no chain of children reaches from nodes[0] are detached.
  std::vector<NodeData> nodes;
  ViewportData viewport;
  std::vector<RangeData> selection;  // the ranges of the window's selection
};

struct DocShellData {
  DocumentIndex document = kNone;  // the document the shell shows
  bool content = true;             // false for the shell of a chrome window
  uint32_t busyFlags = 0;          // non-zero while loading
};

// A top-level chrome window.
struct ChromeWindowData {
  HWND nativeHandle = nullptr;  // the handle of its native window (the window system's)
  bool visible = true;          // the base window's visibility
  DocShellIndex chromeShell = kNone;
  // The top-level content shells (one per browser of the window), in forward order. The
  // shells of their frames follow each of them in enumerations, derived from the documents.
  std::vector<DocShellIndex> contentShells;
};

struct FocusData {
  NodeRef element;                  // the focused element; unset when none
  DocumentIndex window = kNone;     // the document whose window is focused
};

struct BrowserData {
  std::vector<DocumentData> documents;
  std::vector<DocShellData> docShells;
  std::vector<ChromeWindowData> windows;  // in the window mediator's order
  FocusData focus;
};

// Checks the structure of `data`: indexes in range, nodes[0] of each document a document
// node and no other, every node the child of at most one node, no cycles, each shell shown
// by at most one window or frame element. Answers the first problem found, or nothing.
std::optional<std::string> Validate(const BrowserData& data);

}  // namespace tessivane::platform::model
