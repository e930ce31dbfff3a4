#pragma once

// One node of the in-memory model. A single object serves every view of a node (node,
// element, HTML element, document, HTML document, and an element's attribute map and
// computed style), so one identity number serves them all and those views cost no
// allocation. The control facets and attributes are small objects made for each request
// and freed with their last reference; node lists and box objects are made on first
// request and kept with the node.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dom.h"
#include "platform/model/model.h"

namespace tessivane::platform::model {

class ModelBrowser;
class ModelDocument;
struct NodeCache;
struct NodeExtras;

// The style properties whose values the model derives when a scene states none: a capture
// reads every one of them of every element.
enum class StyleSlot : uint8_t { kPosition, kDisplay, kVisibility, kOverflow, kOverflowX, kOverflowY, kZIndex };
inline constexpr size_t kStyleSlots = 7;
// The slot of a property name, or kStyleSlots for any other name.
size_t StyleSlotOf(std::u16string_view property);

// A capture reads the tree links, the identity and the members of `data` up to the box of
// every node it walks: they come first, and a node starts on a cache line (its 384 bytes
// are six lines), so that they fill the first three lines and the box the next two.
class alignas(64) ModelNode final : public HTMLElement,
                                    public HTMLDocument,
                                    public NamedNodeMap,
                                    public CSSStyleDeclaration {
 public:
  ModelNode(ModelDocument& document, NodeIndex index, NodeData data);
  ~ModelNode();
  ModelNode(const ModelNode&) = delete;
  ModelNode& operator=(const ModelNode&) = delete;

  // Tree links derived from the children lists: the parent (the bound element for top
  // anonymous nodes), the position in the parent's list and whether that list is the
  // anonymous one.
  NodeIndex parent = kNone;
  uint32_t position = 0;
  bool anonymous = false;
  // An HTML script element runs once, when it first becomes part of its document.
  bool scriptStarted = false;

 private:
  // Beside the links, in the line the interface pointers start.
  NodeIndex index_;
  ModelDocument* document_;
  uintptr_t identity_;

 public:
  // The node's state; page-changing operations change it.
  NodeData data;

  ModelDocument& OwnerModelDocument() const { return *document_; }
  NodeIndex Index() const { return index_; }
  NodeRef ModelRef() const;
  ModelBrowser& Browser() const;

  // Plain pointers to the node's interfaces (no reference taken).
  platform::Node* NodePtr() { return static_cast<HTMLElement*>(this); }
  platform::Element* ElementPtr() { return static_cast<HTMLElement*>(this); }
  platform::Document* DocumentPtr() { return static_cast<HTMLDocument*>(this); }

  bool IsElement() const { return data.kind == NodeKind::kElement; }
  bool IsText() const { return data.kind == NodeKind::kText; }
  bool IsHTMLElement() const { return IsElement() && data.ns == Namespace::kHTML; }
  bool IsXULElement() const { return IsElement() && data.ns == Namespace::kXUL; }
  // The element's name without prefix.
  std::u16string_view LocalNameView() const;
  // True for an HTML element with this lower-case local name (compared ignoring ASCII case).
  bool IsHTML(std::u16string_view localName) const;
  // True for a XUL element with this local name.
  bool IsXUL(std::u16string_view localName) const;
  // Attribute lookup by exact name; nullptr when absent.
  const std::u16string* FindAttribute(std::u16string_view name) const;
  // The position of an attribute as the DOM looks it up (HTML elements of HTML documents
  // match the name in lower case); the number of attributes when absent.
  size_t AttributeIndex(std::u16string_view name) const;
  // A stated computed-style value; nullptr when the scene states none.
  const std::u16string* FindStyle(std::u16string_view property) const;
  // The same for a derived property, found through the node's cached values (where
  // the stated style holds it) without comparing names.
  const std::u16string* StatedStyle(StyleSlot slot);
  const std::u16string* StatedStyle(const NodeCache& cache, StyleSlot slot) const;
  // The computed value of a property (stated or derived); it stays valid until the node or
  // its ancestors change.
  std::u16string_view ComputedStyleValue(std::u16string_view property);
  // The list (children or anonymous children) that holds this node, or nullptr.
  const std::vector<NodeIndex>* SiblingList() const;
  NodeExtras& Extras();
  // Hints for the processor, which a walk gives for the nodes it will visit next, so that
  // their cache misses overlap instead of following each other: PrefetchNode asks for the
  // node's lines a capture reads (all but the last) and its cached values; PrefetchLists,
  // once those lines are in, for the blocks the node's lists point to. Nothing is read
  // but the node's own list pointers.
  void PrefetchNode() const;
  void PrefetchLists() const;

  // Node.
  void AddRef() override;
  void Release() override;
  uintptr_t Identity() override { return identity_; }
  std::u16string NodeName() override;
  std::u16string LocalName() override;
  std::u16string NamespaceURI() override;
  uint16_t NodeType() override;
  std::u16string NodeValue() override;
  platform::Ref<platform::Node> ParentNode() override;
  platform::Ref<NodeList> ChildNodes() override;
  platform::Ref<platform::Node> FirstChild() override;
  platform::Ref<platform::Node> NextSibling() override;
  bool HasChildNodes() override;
  std::u16string TextContent() override;
  bool SetTextContent(const std::u16string& text) override;
  platform::Ref<platform::Document> OwnerDocument() override;
  platform::Ref<platform::Node> AppendChild(platform::Node& child) override;
  platform::Ref<platform::Node> RemoveChild(platform::Node& child) override;
  bool DispatchEvent(Event& event) override;
  platform::Ref<platform::Element> AsElement() override;
  platform::Ref<HTMLElement> AsHTMLElement() override;
  platform::Ref<platform::Document> AsDocument() override;
  platform::Ref<HTMLDocument> AsHTMLDocument() override;
  platform::Ref<XULElement> AsXULElement() override;
  platform::Ref<XULLabeledControlElement> AsXULLabeledControlElement() override;
  platform::Ref<XULButtonElement> AsXULButtonElement() override;
  platform::Ref<XULCheckboxElement> AsXULCheckboxElement() override;
  platform::Ref<XULTextBoxElement> AsXULTextBoxElement() override;
  platform::Ref<XULMenuListElement> AsXULMenuListElement() override;
  platform::Ref<XULPopupElement> AsXULPopupElement() override;
  platform::Ref<HTMLButtonElement> AsHTMLButtonElement() override;
  platform::Ref<HTMLInputElement> AsHTMLInputElement() override;
  platform::Ref<HTMLTextAreaElement> AsHTMLTextAreaElement() override;
  platform::Ref<HTMLSelectElement> AsHTMLSelectElement() override;
  platform::Ref<HTMLOptionElement> AsHTMLOptionElement() override;
  platform::Ref<HTMLOptGroupElement> AsHTMLOptGroupElement() override;
  platform::Ref<HTMLAnchorElement> AsHTMLAnchorElement() override;
  platform::Ref<HTMLImageElement> AsHTMLImageElement() override;
  platform::Ref<HTMLFrameElement> AsHTMLFrameElement() override;
  platform::Ref<HTMLIFrameElement> AsHTMLIFrameElement() override;
  platform::Ref<HTMLObjectElement> AsHTMLObjectElement() override;
  platform::Ref<HTMLEmbedElement> AsHTMLEmbedElement() override;
  platform::Ref<HTMLAppletElement> AsHTMLAppletElement() override;
  platform::Ref<HTMLTableCellElement> AsHTMLTableCellElement() override;
  platform::Ref<HTMLLabelElement> AsHTMLLabelElement() override;
  platform::Ref<HTMLMapElement> AsHTMLMapElement() override;

  // Element.
  std::u16string TagName() override;
  std::u16string Id() override;
  platform::Ref<NamedNodeMap> Attributes() override;
  bool HasAttribute(const std::u16string& name) override;
  std::u16string GetAttribute(const std::u16string& name) override;
  void SetAttribute(const std::u16string& name, const std::u16string& value) override;
  std::u16string InnerHTML() override;
  DOMRect GetBoundingClientRect() override;
  std::vector<DOMRect> GetClientRects() override;
  int32_t ClientTop() override;
  int32_t ClientLeft() override;
  int32_t ClientWidth() override;
  int32_t ClientHeight() override;
  int32_t ScrollTop() override;
  int32_t ScrollLeft() override;
  int32_t ScrollWidth() override;
  int32_t ScrollHeight() override;
  void ScrollIntoView(bool alignToTop) override;
  bool IsHTMLOrSVGElement() override;
  std::u16string ForeignLinkAddress() override;

  // HTMLElement (Title also serves Document).
  std::u16string Title() override;
  int32_t OffsetTop() override;
  int32_t OffsetLeft() override;
  int32_t OffsetWidth() override;
  int32_t OffsetHeight() override;
  platform::Ref<platform::Element> OffsetParent() override;
  bool IsContentEditable() override;

  // Document.
  platform::Ref<platform::Element> DocumentElement() override;
  std::u16string URL() override;
  std::u16string ReadyState() override;
  platform::Ref<platform::Element> GetElementById(const std::u16string& id) override;
  platform::Ref<platform::Element> CreateElement(const std::u16string& tagName) override;
  platform::Ref<Range> CreateRange() override;
  platform::Ref<Event> CreateEvent(const std::u16string& kind) override;
  platform::Ref<DOMWindow> DefaultView() override;
  platform::Ref<NodeList> GetAnonymousNodes(platform::Element& element) override;
  platform::Ref<platform::Element> GetAnonymousElementByAttribute(platform::Element& element,
                                                                  const std::u16string& name,
                                                                  const std::u16string& value) override;
  size_t NodeCountHint() override;

  // HTMLDocument.
  platform::Ref<HTMLElement> Body() override;
  std::u16string DesignMode() override;

  // NamedNodeMap: the element's attributes (Element::Attributes answers the node itself).
  uint32_t Length() override;
  platform::Ref<Attr> Item(uint32_t index) override;
  platform::Ref<Attr> GetNamedItem(const std::u16string& name) override;

  // CSSStyleDeclaration: the element's computed style (DOMWindow::GetComputedStyle answers
  // the node itself).
  std::u16string GetPropertyValue(const std::u16string& property) override;

 private:
  // Offsets relative to the offset parent, before rounding.
  double OffsetCoordinate(bool vertical);

  std::unique_ptr<NodeExtras> extras_;
};

// The model node behind an interface pointer of this model, or nullptr for a foreign one.
ModelNode* AsModelNode(platform::Node& node);

}  // namespace tessivane::platform::model
