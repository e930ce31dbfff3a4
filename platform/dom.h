#pragma once

// The browser's document object model as the module reads it: nodes, elements, documents
// and their windows, for chrome (XUL) and content (HTML) alike. Interfaces that only some
// nodes offer (an input field, a XUL text box, ...) are facets: a node hands them out
// through its As...() accessors, and a null answer means "the node lacks the interface".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/geometry.h"
#include "platform/ref.h"

namespace tessivane::platform {

class Node;
class NodeList;
class Attr;
class NamedNodeMap;
class Element;
class HTMLElement;
class Document;
class HTMLDocument;
class DOMWindow;
class DocShell;
class CSSStyleDeclaration;
class Range;
class Selection;
class Event;
// Facets (html_elements.h, xul.h).
class XULElement;
class XULLabeledControlElement;
class XULButtonElement;
class XULCheckboxElement;
class XULTextBoxElement;
class XULMenuListElement;
class XULPopupElement;
class HTMLButtonElement;
class HTMLInputElement;
class HTMLTextAreaElement;
class HTMLSelectElement;
class HTMLOptionElement;
class HTMLOptGroupElement;
class HTMLAnchorElement;
class HTMLImageElement;
class HTMLFrameElement;
class HTMLIFrameElement;
class HTMLObjectElement;
class HTMLEmbedElement;
class HTMLAppletElement;
class HTMLTableCellElement;
class HTMLLabelElement;
class HTMLMapElement;

// DOM node types (the values of nodeType).
namespace node_type {
inline constexpr uint16_t kElement = 1;
inline constexpr uint16_t kAttribute = 2;
inline constexpr uint16_t kText = 3;
inline constexpr uint16_t kCDataSection = 4;
inline constexpr uint16_t kProcessingInstruction = 7;
inline constexpr uint16_t kComment = 8;
inline constexpr uint16_t kDocument = 9;
inline constexpr uint16_t kDocumentType = 10;
inline constexpr uint16_t kDocumentFragment = 11;
}  // namespace node_type

// Namespace URIs as the DOM reports them.
namespace namespace_uri {
inline constexpr char16_t kHTML[] = u"http://www.w3.org/1999/xhtml";
inline constexpr char16_t kXUL[] = u"http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul";
inline constexpr char16_t kSVG[] = u"http://www.w3.org/2000/svg";
inline constexpr char16_t kXBL[] = u"http://www.mozilla.org/xbl";
inline constexpr char16_t kMathML[] = u"http://www.w3.org/1998/Math/MathML";
}  // namespace namespace_uri

// Any node of a document, the document itself included.
class TESSIVANE_PLATFORM_API Node : public RefCounted {
 public:
  // The node's canonical identity: the same number for every interface of one node, and
  // stable while the backend lives.
  virtual uintptr_t Identity() = 0;

  virtual std::u16string NodeName() = 0;   // "DIV" in HTML documents, "xul:button", "#text"
  virtual std::u16string LocalName() = 0;  // the name without prefix; empty for non-elements
  virtual std::u16string NamespaceURI() = 0;
  virtual uint16_t NodeType() = 0;         // node_type::k...
  virtual std::u16string NodeValue() = 0;  // text of text and comment nodes; empty otherwise
  virtual Ref<Node> ParentNode() = 0;      // anonymous content answers its bound element
  virtual Ref<NodeList> ChildNodes() = 0;  // explicit children only
  virtual Ref<Node> FirstChild() = 0;
  virtual Ref<Node> NextSibling() = 0;
  virtual bool HasChildNodes() = 0;
  virtual std::u16string TextContent() = 0;  // empty for documents, as the DOM says
  virtual bool SetTextContent(const std::u16string& text) = 0;
  virtual Ref<Document> OwnerDocument() = 0;  // null for a document

  // Inserts `child` as the last child (moving it from its old place); answers the child or
  // null when the insertion is not allowed. A script element that becomes part of a
  // document runs through the backend's script host.
  virtual Ref<Node> AppendChild(Node& child) = 0;
  // Removes a child of this node; null when `child` is not one.
  virtual Ref<Node> RemoveChild(Node& child) = 0;
  // Dispatches an initialised event at this node; false when the event was not initialised.
  virtual bool DispatchEvent(Event& event) = 0;

  // Facets.
  virtual Ref<Element> AsElement() = 0;
  virtual Ref<HTMLElement> AsHTMLElement() = 0;  // elements in the XHTML namespace
  virtual Ref<Document> AsDocument() = 0;
  virtual Ref<HTMLDocument> AsHTMLDocument() = 0;  // HTML documents only
  virtual Ref<XULElement> AsXULElement() = 0;      // elements in the XUL namespace
  virtual Ref<XULLabeledControlElement> AsXULLabeledControlElement() = 0;
  virtual Ref<XULButtonElement> AsXULButtonElement() = 0;
  virtual Ref<XULCheckboxElement> AsXULCheckboxElement() = 0;
  virtual Ref<XULTextBoxElement> AsXULTextBoxElement() = 0;
  virtual Ref<XULMenuListElement> AsXULMenuListElement() = 0;
  virtual Ref<XULPopupElement> AsXULPopupElement() = 0;
  virtual Ref<HTMLButtonElement> AsHTMLButtonElement() = 0;
  virtual Ref<HTMLInputElement> AsHTMLInputElement() = 0;
  virtual Ref<HTMLTextAreaElement> AsHTMLTextAreaElement() = 0;
  virtual Ref<HTMLSelectElement> AsHTMLSelectElement() = 0;
  virtual Ref<HTMLOptionElement> AsHTMLOptionElement() = 0;
  virtual Ref<HTMLOptGroupElement> AsHTMLOptGroupElement() = 0;
  virtual Ref<HTMLAnchorElement> AsHTMLAnchorElement() = 0;
  virtual Ref<HTMLImageElement> AsHTMLImageElement() = 0;
  virtual Ref<HTMLFrameElement> AsHTMLFrameElement() = 0;
  virtual Ref<HTMLIFrameElement> AsHTMLIFrameElement() = 0;
  virtual Ref<HTMLObjectElement> AsHTMLObjectElement() = 0;
  virtual Ref<HTMLEmbedElement> AsHTMLEmbedElement() = 0;
  virtual Ref<HTMLAppletElement> AsHTMLAppletElement() = 0;
  virtual Ref<HTMLTableCellElement> AsHTMLTableCellElement() = 0;
  virtual Ref<HTMLLabelElement> AsHTMLLabelElement() = 0;
  virtual Ref<HTMLMapElement> AsHTMLMapElement() = 0;

 protected:
  ~Node() = default;
};

// An ordered list of nodes (child nodes, anonymous nodes).
class TESSIVANE_PLATFORM_API NodeList : public RefCounted {
 public:
  virtual uint32_t Length() = 0;
  virtual Ref<Node> Item(uint32_t index) = 0;  // null past the end

 protected:
  ~NodeList() = default;
};

class TESSIVANE_PLATFORM_API Attr : public RefCounted {
 public:
  virtual std::u16string Name() = 0;  // qualified name as written
  virtual std::u16string Value() = 0;

 protected:
  ~Attr() = default;
};

// An element's attributes, in the element's own order.
class TESSIVANE_PLATFORM_API NamedNodeMap : public RefCounted {
 public:
  virtual uint32_t Length() = 0;
  virtual Ref<Attr> Item(uint32_t index) = 0;                    // null past the end
  virtual Ref<Attr> GetNamedItem(const std::u16string& name) = 0;  // null when absent

 protected:
  ~NamedNodeMap() = default;
};

// An element of any namespace. Layout values are in CSS pixels of the element's document.
class TESSIVANE_PLATFORM_API Element : public Node {
 public:
  virtual std::u16string TagName() = 0;  // upper case for HTML elements of HTML documents
  virtual std::u16string Id() = 0;
  virtual Ref<NamedNodeMap> Attributes() = 0;
  virtual bool HasAttribute(const std::u16string& name) = 0;
  virtual std::u16string GetAttribute(const std::u16string& name) = 0;  // empty when absent
  virtual void SetAttribute(const std::u16string& name, const std::u16string& value) = 0;
  virtual std::u16string InnerHTML() = 0;

  // The border box relative to the viewport; all zeros for an element without a box.
  virtual DOMRect GetBoundingClientRect() = 0;
  // One rectangle per box (line boxes of an inline element); empty without a box.
  virtual std::vector<DOMRect> GetClientRects() = 0;
  virtual int32_t ClientTop() = 0;
  virtual int32_t ClientLeft() = 0;
  virtual int32_t ClientWidth() = 0;
  virtual int32_t ClientHeight() = 0;
  virtual int32_t ScrollTop() = 0;
  virtual int32_t ScrollLeft() = 0;
  virtual int32_t ScrollWidth() = 0;
  virtual int32_t ScrollHeight() = 0;
  // Scrolls the element's scrollable ancestors and the viewport; `alignToTop` false aligns
  // the element's bottom edge with the bottom of each scrolled area.
  virtual void ScrollIntoView(bool alignToTop) = 0;
  // True for elements in the XHTML or SVG namespace.
  virtual bool IsHTMLOrSVGElement() = 0;
  // The address a link outside HTML (an SVG <a>) leads to, as the browser resolves it for
  // navigation: its "href", else its "xlink:href", resolved against the element's base
  // address (`new URL(reference, element.baseURI).href`); empty when it has neither. HTML
  // links answer theirs through HTMLAnchorElement::Href.
  virtual std::u16string ForeignLinkAddress() = 0;

 protected:
  ~Element() = default;
};

// An element in the XHTML namespace.
class TESSIVANE_PLATFORM_API HTMLElement : public Element {
 public:
  virtual std::u16string Title() = 0;
  virtual int32_t OffsetTop() = 0;
  virtual int32_t OffsetLeft() = 0;
  virtual int32_t OffsetWidth() = 0;
  virtual int32_t OffsetHeight() = 0;
  virtual Ref<Element> OffsetParent() = 0;
  virtual bool IsContentEditable() = 0;

 protected:
  ~HTMLElement() = default;
};

class TESSIVANE_PLATFORM_API Document : public Node {
 public:
  virtual Ref<Element> DocumentElement() = 0;
  virtual std::u16string Title() = 0;
  virtual std::u16string URL() = 0;
  virtual std::u16string ReadyState() = 0;  // "loading", "interactive" or "complete"
  virtual Ref<Element> GetElementById(const std::u16string& id) = 0;
  // A new element that belongs to this document but is not yet in its tree. In an HTML
  // document the element is an HTML element.
  virtual Ref<Element> CreateElement(const std::u16string& tagName) = 0;
  virtual Ref<Range> CreateRange() = 0;
  // "MouseEvents" (and "MouseEvent") make a mouse event, "Events"/"HTMLEvents" a plain
  // one; null for other kinds.
  virtual Ref<Event> CreateEvent(const std::u16string& kind) = 0;
  virtual Ref<DOMWindow> DefaultView() = 0;
  // Anonymous (bound) content of a chrome element; null when it has none.
  virtual Ref<NodeList> GetAnonymousNodes(Element& element) = 0;
  // The first element of the anonymous content of `element` (searched in tree order, at any
  // depth) whose attribute `name` equals `value`.
  virtual Ref<Element> GetAnonymousElementByAttribute(Element& element, const std::u16string& name,
                                                      const std::u16string& value) = 0;
  // At least as many nodes as the document holds, where the backend knows it without a walk;
  // 0 when it does not. Walkers size their node-keyed tables with it.
  virtual size_t NodeCountHint() { return 0; }

 protected:
  ~Document() = default;
};

class TESSIVANE_PLATFORM_API HTMLDocument : public Document {
 public:
  virtual Ref<HTMLElement> Body() = 0;
  virtual std::u16string DesignMode() = 0;  // "on" while the document is being edited

 protected:
  ~HTMLDocument() = default;
};

// The window object of a document.
class TESSIVANE_PLATFORM_API DOMWindow : public RefCounted {
 public:
  virtual Ref<Document> GetDocument() = 0;
  // The window of the document that holds this window's frame element; null for a
  // top-level window (where the DOM's own `parent` answers the window itself).
  virtual Ref<DOMWindow> Parent() = 0;
  virtual Ref<Element> FrameElement() = 0;  // null for a top-level window
  virtual Ref<DocShell> GetDocShell() = 0;
  virtual Ref<CSSStyleDeclaration> GetComputedStyle(Element& element) = 0;
  virtual Ref<Selection> GetSelection() = 0;
  virtual int32_t InnerWidth() = 0;   // viewport width including a vertical scroll bar
  virtual int32_t InnerHeight() = 0;  // viewport height including a horizontal scroll bar
  virtual int32_t ScrollX() = 0;
  virtual int32_t ScrollY() = 0;
  // The scroll position as the page has it, between pixels too (ScrollX, ScrollY round it).
  virtual double ExactScrollX() { return ScrollX(); }
  virtual double ExactScrollY() { return ScrollY(); }
  virtual int32_t ScrollMaxX() = 0;
  virtual int32_t ScrollMaxY() = 0;
  // Screen position of the viewport's top left corner.
  virtual double InnerScreenX() = 0;
  virtual double InnerScreenY() = 0;

 protected:
  ~DOMWindow() = default;
};

// Computed style of one element.
class TESSIVANE_PLATFORM_API CSSStyleDeclaration : public RefCounted {
 public:
  // The computed value of a property ("position", "overflow-x", "z-index", ...); empty for a
  // property the backend does not know.
  virtual std::u16string GetPropertyValue(const std::u16string& property) = 0;

 protected:
  ~CSSStyleDeclaration() = default;
};

}  // namespace tessivane::platform
