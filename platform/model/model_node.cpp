/*
 * Implements the DOM node, element and document interfaces over a ModelDocument's node array,
 * where each node is addressed by NodeIndex and knows its parent and its position in either the
 * parent's children or anonymousChildren list. Edits to the tree (AppendChild, RemoveChild,
 * SetTextContent, SetAttribute) unlink through Detach and then call the document's Changed(), so
 * that values the document caches per change are found again. A subtree that becomes connected has
 * its unstarted HTML scripts handed to the browser's ScriptHost in document order. The XUL and
 * HTML type casts return a fresh ModelFacets wrapper when the node's namespace and local name
 * qualify, and the walk methods prefetch the node a caller will read next.
 */
#include "platform/model/model_node.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "platform/model/model_document.h"
#include "platform/model/model_facets.h"
#include "platform/model/model_shell.h"
#include "platform/model/model_url.h"

namespace tessivane::platform::model {

using namespace std::string_view_literals;

namespace {

using platform::Ref;

bool InList(std::u16string_view name, std::initializer_list<std::u16string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// True when `node` can be reached from the document node through child links.
bool IsConnected(ModelDocument& document, NodeIndex node) {
  while (node != kNone && node != 0) node = document.Node(node).parent;
  // The walk ends either at the document node, index 0, or past a root whose parent is kNone; only
  // the first means connected.
  return node == 0;
}

// Runs the HTML script elements of a subtree that has just become part of its document.
void RunInsertedScripts(ModelDocument& document, NodeIndex root) {
  // Scripts are gathered first and run afterwards, so a script that edits the tree cannot disturb
  // the walk; indices are looked up again before each run.
  std::vector<NodeIndex> scripts;
  std::vector<NodeIndex> stack{root};
  while (!stack.empty()) {
    ModelNode& node = document.Node(stack.back());
    stack.pop_back();
    if (node.IsHTML(u"script"sv) && !node.scriptStarted) scripts.push_back(node.Index());
    const auto& children = node.data.children;
    // Children are pushed last to first, so the first child pops next and the walk is pre-order,
    // the order the scripts run in.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  for (NodeIndex index : scripts) {
    ModelNode& script = document.Node(index);
    // A script may have removed a later one from the document already.
    if (script.scriptStarted || !IsConnected(document, index)) continue;
    // The flag is set only once the text is non-empty, so SetTextContent can still start an empty
    // script later; it is set before RunScript, so a script that inserts itself again does not run
    // twice.
    std::u16string text = script.TextContent();
    if (text.empty()) continue;  // an empty script waits for its text
    script.scriptStarted = true;
    if (ScriptHost* host = document.Browser().GetScriptHost()) host->RunScript(document, script, text);
  }
}

// Removes the node from whichever of the parent's two lists holds it and renumbers the later
// siblings so that position always equals the list index: removing b from [a,b,c] gives c position
// 1. A node without a parent is left alone and no change is announced.
void Detach(ModelDocument& document, ModelNode& node) {
  if (node.parent == kNone) return;
  ModelNode& parent = document.Node(node.parent);
  auto& list = node.anonymous ? parent.data.anonymousChildren : parent.data.children;
  list.erase(list.begin() + node.position);
  for (uint32_t k = node.position; k < list.size(); ++k) document.Node(list[k]).position = k;
  node.parent = kNone;
  node.position = 0;
  node.anonymous = false;
  document.Changed();
}

}  // namespace

// The identity comes from a counter kept by the browser, so it differs between documents of the
// same browser.
ModelNode::ModelNode(ModelDocument& document, NodeIndex index, NodeData nodeData)
    : index_(index), document_(&document), identity_(document.Browser().NextNodeIdentity()),
      data(std::move(nodeData)) {}

ModelNode::~ModelNode() = default;

NodeRef ModelNode::ModelRef() const { return NodeRef{document_->Index(), index_}; }

ModelBrowser& ModelNode::Browser() const { return document_->Browser(); }

// References are counted on the browser as a whole, not on the node; the node itself lives in its
// document's array.
void ModelNode::AddRef() { Browser().AddReference(); }

void ModelNode::Release() { Browser().DropReference(); }

// Created on first use, so nodes that never ask for a list or other extra carry only an empty
// pointer.
NodeExtras& ModelNode::Extras() {
  if (!extras_) extras_ = std::make_unique<NodeExtras>();
  return *extras_;
}

// Asks the CPU to load the node object in 64-byte steps, together with its entry in the document's
// cache.
void ModelNode::PrefetchNode() const {
  const char* lines = reinterpret_cast<const char*>(this);
  for (size_t offset = 0; offset + 64 < sizeof(ModelNode); offset += 64) __builtin_prefetch(lines + offset);
  document_->PrefetchCache(index_);
}

// Only the start of each list is requested; the lists are read right after a walk reaches this
// node.
void ModelNode::PrefetchLists() const {
  if (!data.attributes.empty()) __builtin_prefetch(data.attributes.data());
  if (!data.style.empty()) __builtin_prefetch(data.style.data());
  if (!data.children.empty()) __builtin_prefetch(data.children.data());
}

// Drops any prefix up to the first colon: "xlink:href" gives "href", a name without a colon is
// returned whole.
std::u16string_view ModelNode::LocalNameView() const {
  std::u16string_view name = data.name;
  size_t colon = name.find(u':');
  return colon == std::u16string_view::npos ? name : name.substr(colon + 1);
}

// HTML names match ignoring ASCII case, whereas IsXUL compares the local name exactly.
bool ModelNode::IsHTML(std::u16string_view localName) const {
  return IsHTMLElement() && EqualsIgnoringAsciiCase(LocalNameView(), localName);
}

bool ModelNode::IsXUL(std::u16string_view localName) const { return IsXULElement() && LocalNameView() == localName; }

// Exact, case-sensitive match; the first attribute with the name wins.
const std::u16string* ModelNode::FindAttribute(std::u16string_view name) const {
  for (const AttributeData& attribute : data.attributes) {
    if (attribute.name == name) return &attribute.value;
  }
  return nullptr;
}

// Returns the attribute count when nothing matches, which HasAttribute and GetAttribute test for.
// HTML elements of HTML documents compare through EqualsAsciiLowered, all others exactly.
size_t ModelNode::AttributeIndex(std::u16string_view name) const {
  const auto& attributes = data.attributes;
  const bool lowerCase = IsHTMLElement() && document_->IsHTML();
  for (size_t i = 0; i < attributes.size(); ++i) {
    if (lowerCase ? EqualsAsciiLowered(attributes[i].name, name) : attributes[i].name == name) return i;
  }
  return attributes.size();
}

// Looks only at the style the scene states for this node, with an exact property name.
const std::u16string* ModelNode::FindStyle(std::u16string_view property) const {
  for (const AttributeData& entry : data.style) {
    if (entry.name == property) return &entry.value;
  }
  return nullptr;
}

// Null for a node without a parent; the anonymous flag chooses which of the parent's lists holds
// it.
const std::vector<NodeIndex>* ModelNode::SiblingList() const {
  if (parent == kNone) return nullptr;
  const NodeData& parentData = document_->Node(parent).data;
  return anonymous ? &parentData.anonymousChildren : &parentData.children;
}

// ---- Node -------------------------------------------------------------------------------

std::u16string ModelNode::NodeName() {
  switch (data.kind) {
    case NodeKind::kDocument: return u"#document";
    case NodeKind::kText: return u"#text";
    case NodeKind::kComment: return u"#comment";
    case NodeKind::kElement: break;
  }
  // HTML elements of HTML documents answer in upper case ("div" gives "DIV"); all other elements
  // give the stored name, prefix included.
  return IsHTMLElement() && document_->IsHTML() ? AsciiUpper(data.name) : data.name;
}

std::u16string ModelNode::LocalName() { return IsElement() ? std::u16string(LocalNameView()) : std::u16string(); }

std::u16string ModelNode::NamespaceURI() {
  if (!IsElement()) return {};
  switch (data.ns) {
    case Namespace::kHTML: return namespace_uri::kHTML;
    case Namespace::kXUL: return namespace_uri::kXUL;
    case Namespace::kSVG: return namespace_uri::kSVG;
    case Namespace::kXBL: return namespace_uri::kXBL;
    case Namespace::kMathML: return namespace_uri::kMathML;
    // Other namespaces, like non-elements, give an empty string.
    case Namespace::kOther: break;
  }
  return {};
}

uint16_t ModelNode::NodeType() {
  switch (data.kind) {
    case NodeKind::kDocument: return node_type::kDocument;
    case NodeKind::kText: return node_type::kText;
    case NodeKind::kComment: return node_type::kComment;
    case NodeKind::kElement: break;
  }
  return node_type::kElement;
}

std::u16string ModelNode::NodeValue() {
  return data.kind == NodeKind::kText || data.kind == NodeKind::kComment ? data.text : std::u16string();
}

Ref<platform::Node> ModelNode::ParentNode() {
  if (parent == kNone) return nullptr;
  return Ref<platform::Node>(document_->Node(parent).NodePtr());
}

// One list object per node, kept in its extras, so every call returns the same list.
Ref<NodeList> ModelNode::ChildNodes() {
  NodeExtras& extras = Extras();
  if (!extras.children) extras.children = std::make_unique<ModelNodeList>(*this, ModelNodeList::Kind::kChildren);
  return Ref<NodeList>(extras.children.get());
}

// A walk asks for a node's first child just before it visits it, and for the next
// sibling when it starts visiting a node (whose lines it asked for one node earlier): the
// node answered and this node's lists are about to be read.
Ref<platform::Node> ModelNode::FirstChild() {
  // Prefetches the child's lines, since the caller visits it next.
  if (data.children.empty()) return nullptr;
  ModelNode& child = document_->Node(data.children.front());
  child.PrefetchNode();
  return Ref<platform::Node>(child.NodePtr());
}

Ref<platform::Node> ModelNode::NextSibling() {
  PrefetchLists();
  const std::vector<NodeIndex>* list = SiblingList();
  // The node at the end of its list has no next sibling.
  if (!list || position + 1 >= list->size()) return nullptr;
  ModelNode& sibling = document_->Node((*list)[position + 1]);
  sibling.PrefetchNode();
  return Ref<platform::Node>(sibling.NodePtr());
}

bool ModelNode::HasChildNodes() { return !data.children.empty(); }

// Concatenates the text nodes below an element in pre-order: <p>a<b>b</b>c</p> gives "abc".
// Comments add nothing and anonymous children are not visited; a document node gives an empty
// string.
std::u16string ModelNode::TextContent() {
  if (data.kind == NodeKind::kText || data.kind == NodeKind::kComment) return data.text;
  if (data.kind == NodeKind::kDocument) return {};
  std::u16string text;
  std::vector<NodeIndex> stack(data.children.rbegin(), data.children.rend());
  while (!stack.empty()) {
    const NodeData& node = document_->Node(stack.back()).data;
    stack.pop_back();
    if (node.kind == NodeKind::kText) {
      text += node.text;
    } else if (node.kind == NodeKind::kElement) {
      // Reversed so that the first child is taken off the stack first, keeping document order.
      stack.insert(stack.end(), node.children.rbegin(), node.children.rend());
    }
  }
  return text;
}

bool ModelNode::SetTextContent(const std::u16string& text) {
  if (data.kind == NodeKind::kText || data.kind == NodeKind::kComment) {
    data.text = text;
    return true;
  }
  if (data.kind == NodeKind::kDocument) return true;  // the DOM ignores it
  while (!data.children.empty()) Detach(*document_, document_->Node(data.children.back()));
  // The loop above detaches from the back, so no remaining sibling needs renumbering, and the old
  // children stay in the document unparented. A non-empty text then becomes the single child at
  // position 0; an empty one leaves the element empty.
  if (!text.empty()) {
    NodeData textNode;
    textNode.kind = NodeKind::kText;
    textNode.text = text;
    NodeIndex child = document_->AddNode(std::move(textNode));
    ModelNode& added = document_->Node(child);
    added.parent = index_;
    added.position = 0;
    data.children.push_back(child);
  }
  // The new text node is linked here by hand, not through Detach, so the change is announced once
  // more.
  document_->Changed();
  // A script that was inserted empty runs once it gets its text.
  if (IsHTML(u"script"sv) && !scriptStarted && IsConnected(*document_, index_)) RunInsertedScripts(*document_, index_);
  return true;
}

// The document node answers null, as the DOM does for a document.
Ref<platform::Document> ModelNode::OwnerDocument() {
  if (data.kind == NodeKind::kDocument) return nullptr;
  return Ref<platform::Document>(document_->DocumentNode().DocumentPtr());
}

// Answers null and changes nothing when the child belongs to another document or is itself a
// document, when this node is neither an element nor a document, or when the child is this node or
// one of its ancestors. A document takes no text and one element only.
Ref<platform::Node> ModelNode::AppendChild(platform::Node& childInterface) {
  ModelNode* child = AsModelNode(childInterface);
  if (!child || &child->OwnerModelDocument() != document_) return nullptr;
  if (data.kind != NodeKind::kElement && data.kind != NodeKind::kDocument) return nullptr;
  if (child->data.kind == NodeKind::kDocument) return nullptr;
  // The walk starts at this node itself, so a node appended to itself is refused as well.
  for (NodeIndex n = index_; n != kNone; n = document_->Node(n).parent) {
    if (n == child->index_) return nullptr;  // would make the child its own ancestor
  }
  if (data.kind == NodeKind::kDocument) {
    if (child->data.kind == NodeKind::kText) return nullptr;
    if (child->IsElement() && document_->DocumentElement() != kNone &&
        document_->DocumentElement() != child->index_) {
      return nullptr;  // a document has one element child
    }
  }
  // Detaching first moves a child that is already here: appending a to [a,b] gives [b] then [b,a].
  Detach(*document_, *child);
  child->parent = index_;
  // Read after Detach, which may have shortened this very list.
  child->position = static_cast<uint32_t>(data.children.size());
  child->anonymous = false;
  data.children.push_back(child->index_);
  document_->Changed();
  // Scripts run only when the new parent is connected; the walk covers the whole appended subtree.
  if (IsConnected(*document_, index_)) RunInsertedScripts(*document_, child->index_);
  return Ref<platform::Node>(child->NodePtr());
}

// Only a direct, non-anonymous child can be removed; it stays in the document array, unparented,
// and is returned.
Ref<platform::Node> ModelNode::RemoveChild(platform::Node& childInterface) {
  ModelNode* child = AsModelNode(childInterface);
  if (!child || &child->OwnerModelDocument() != document_ || child->parent != index_ || child->anonymous) {
    return nullptr;
  }
  Detach(*document_, *child);
  return Ref<platform::Node>(child->NodePtr());
}

bool ModelNode::DispatchEvent(Event& eventInterface) {
  auto* event = dynamic_cast<ModelEvent*>(&eventInterface);
  // Objects of another event type and events without a type are refused with false.
  if (!event || event->Type().empty()) return false;
  Browser().RecordEvent(DispatchedEvent{ModelRef(), event->Type(), event->IsMouseEvent()});
  if (ScriptHost* host = Browser().GetScriptHost()) host->OnEvent(*document_, *this, event->Type());
  return true;
}

// ---- Facets -----------------------------------------------------------------------------

namespace {

// Each qualifying call makes a new ModelFacets wrapper for the node; a node that does not qualify
// gives null.
template <class Facet>
Ref<Facet> FacetIf(ModelNode& node, bool offered) {
  if (!offered) return nullptr;
  return Ref<Facet>(static_cast<Facet*>(new ModelFacets(node)));
}

}  // namespace

Ref<platform::Element> ModelNode::AsElement() {
  return IsElement() ? Ref<platform::Element>(ElementPtr()) : nullptr;
}

// The node itself is the HTMLElement, so no wrapper is made, unlike the facet casts below.
Ref<HTMLElement> ModelNode::AsHTMLElement() {
  return IsHTMLElement() ? Ref<HTMLElement>(static_cast<HTMLElement*>(this)) : nullptr;
}

Ref<platform::Document> ModelNode::AsDocument() {
  return data.kind == NodeKind::kDocument ? Ref<platform::Document>(DocumentPtr()) : nullptr;
}

Ref<HTMLDocument> ModelNode::AsHTMLDocument() {
  return data.kind == NodeKind::kDocument && document_->IsHTML() ? Ref<HTMLDocument>(static_cast<HTMLDocument*>(this))
                                                                  : nullptr;
}

Ref<XULElement> ModelNode::AsXULElement() { return FacetIf<XULElement>(*this, IsXULElement()); }

Ref<XULLabeledControlElement> ModelNode::AsXULLabeledControlElement() {
  return FacetIf<XULLabeledControlElement>(
      *this, IsXULElement() && InList(LocalNameView(), {u"button", u"toolbarbutton", u"checkbox", u"radio", u"tab",
                                                         u"menu", u"menuitem", u"menulist", u"caption"}));
}

Ref<XULButtonElement> ModelNode::AsXULButtonElement() {
  return FacetIf<XULButtonElement>(*this, IsXUL(u"button"sv) || IsXUL(u"toolbarbutton"sv));
}

Ref<XULCheckboxElement> ModelNode::AsXULCheckboxElement() {
  return FacetIf<XULCheckboxElement>(*this, IsXUL(u"checkbox"sv));
}

Ref<XULTextBoxElement> ModelNode::AsXULTextBoxElement() { return FacetIf<XULTextBoxElement>(*this, IsXUL(u"textbox"sv)); }

Ref<XULMenuListElement> ModelNode::AsXULMenuListElement() {
  return FacetIf<XULMenuListElement>(*this, IsXUL(u"menulist"sv));
}

Ref<XULPopupElement> ModelNode::AsXULPopupElement() {
  return FacetIf<XULPopupElement>(
      *this, IsXULElement() && InList(LocalNameView(), {u"menupopup", u"popup", u"panel", u"tooltip"}));
}

// IsHTML ignores case, so "BUTTON" qualifies as well.
Ref<HTMLButtonElement> ModelNode::AsHTMLButtonElement() { return FacetIf<HTMLButtonElement>(*this, IsHTML(u"button"sv)); }
Ref<HTMLInputElement> ModelNode::AsHTMLInputElement() { return FacetIf<HTMLInputElement>(*this, IsHTML(u"input"sv)); }
Ref<HTMLTextAreaElement> ModelNode::AsHTMLTextAreaElement() {
  return FacetIf<HTMLTextAreaElement>(*this, IsHTML(u"textarea"sv));
}
Ref<HTMLSelectElement> ModelNode::AsHTMLSelectElement() { return FacetIf<HTMLSelectElement>(*this, IsHTML(u"select"sv)); }
Ref<HTMLOptionElement> ModelNode::AsHTMLOptionElement() { return FacetIf<HTMLOptionElement>(*this, IsHTML(u"option"sv)); }
Ref<HTMLOptGroupElement> ModelNode::AsHTMLOptGroupElement() {
  return FacetIf<HTMLOptGroupElement>(*this, IsHTML(u"optgroup"sv));
}
Ref<HTMLAnchorElement> ModelNode::AsHTMLAnchorElement() { return FacetIf<HTMLAnchorElement>(*this, IsHTML(u"a"sv)); }
Ref<HTMLImageElement> ModelNode::AsHTMLImageElement() { return FacetIf<HTMLImageElement>(*this, IsHTML(u"img"sv)); }
Ref<HTMLFrameElement> ModelNode::AsHTMLFrameElement() { return FacetIf<HTMLFrameElement>(*this, IsHTML(u"frame"sv)); }
Ref<HTMLIFrameElement> ModelNode::AsHTMLIFrameElement() { return FacetIf<HTMLIFrameElement>(*this, IsHTML(u"iframe"sv)); }
Ref<HTMLObjectElement> ModelNode::AsHTMLObjectElement() { return FacetIf<HTMLObjectElement>(*this, IsHTML(u"object"sv)); }
Ref<HTMLEmbedElement> ModelNode::AsHTMLEmbedElement() { return FacetIf<HTMLEmbedElement>(*this, IsHTML(u"embed"sv)); }
Ref<HTMLAppletElement> ModelNode::AsHTMLAppletElement() { return FacetIf<HTMLAppletElement>(*this, IsHTML(u"applet"sv)); }
Ref<HTMLTableCellElement> ModelNode::AsHTMLTableCellElement() {
  return FacetIf<HTMLTableCellElement>(*this, IsHTML(u"td"sv) || IsHTML(u"th"sv));
}
Ref<HTMLLabelElement> ModelNode::AsHTMLLabelElement() { return FacetIf<HTMLLabelElement>(*this, IsHTML(u"label"sv)); }
Ref<HTMLMapElement> ModelNode::AsHTMLMapElement() { return FacetIf<HTMLMapElement>(*this, IsHTML(u"map"sv)); }

// ---- Element ----------------------------------------------------------------------------

namespace {

// HTML elements of HTML documents match attribute names in lower case.
std::u16string AttributeKey(ModelNode& node, const std::u16string& name) {
  // "onClick" becomes "onclick" for HTML elements of HTML documents; other names are kept as
  // given.
  return node.IsHTMLElement() && node.OwnerModelDocument().IsHTML() ? AsciiLower(name) : name;
}

}  // namespace

std::u16string ModelNode::TagName() { return IsElement() ? NodeName() : std::u16string(); }

std::u16string ModelNode::Id() {
  const std::u16string* id = FindAttribute(u"id"sv);
  return id ? *id : std::u16string();
}

// The element itself serves as its attribute map; non-elements give null.
Ref<NamedNodeMap> ModelNode::Attributes() {
  return IsElement() ? Ref<NamedNodeMap>(static_cast<NamedNodeMap*>(this)) : nullptr;
}

bool ModelNode::HasAttribute(const std::u16string& name) { return AttributeIndex(name) < data.attributes.size(); }

std::u16string ModelNode::GetAttribute(const std::u16string& name) {
  const size_t index = AttributeIndex(name);
  return index < data.attributes.size() ? data.attributes[index].value : std::u16string();
}

void ModelNode::SetAttribute(const std::u16string& name, const std::u16string& value) {
  if (!IsElement() || name.empty()) return;
  std::u16string key = AttributeKey(*this, name);
  // A stated link address was the browser's for the old reference.
  if (data.Address() && (key == u"href"sv || key == u"xlink:href"sv)) data.EditAddress().reset();
  // The lowered key is compared exactly, so the first attribute stored under that name is
  // replaced; otherwise a new one is appended.
  for (AttributeData& attribute : data.attributes) {
    if (attribute.name == key) {
      attribute.value = value;
      document_->Changed();
      return;
    }
  }
  data.attributes.push_back(AttributeData{std::move(key), value});
  document_->Changed();
}

bool ModelNode::IsHTMLOrSVGElement() {
  return IsElement() && (data.ns == Namespace::kHTML || data.ns == Namespace::kSVG);
}

// The address the scene states (the browser's, recorded from a live page), else the
// attribute resolved against the document's address.
std::u16string ModelNode::ForeignLinkAddress() {
  if (!IsElement()) return {};
  // A stated address wins; otherwise href is tried before xlink:href and resolved against the
  // document's base address.
  if (const std::optional<std::u16string>& address = data.Address()) return *address;
  const std::u16string* reference = FindAttribute(u"href"sv);
  if (!reference) reference = FindAttribute(u"xlink:href"sv);
  return reference ? model::ResolveURL(document_->BaseURL(), *reference) : std::u16string();
}

// Elements give their title attribute. A document gives its stated title first, then the root
// element's title attribute in XUL, then the collapsed text of the title element in HTML; other
// kinds give an empty string.
std::u16string ModelNode::Title() {
  if (data.kind == NodeKind::kElement) return GetAttribute(u"title");
  if (data.kind != NodeKind::kDocument) return {};
  const DocumentData& info = document_->Info();
  if (info.title) return *info.title;
  if (info.kind == DocumentKind::kXUL) {
    NodeIndex root = document_->DocumentElement();
    return root == kNone ? std::u16string() : document_->Node(root).GetAttribute(u"title");
  }
  if (info.kind != DocumentKind::kHTML) return {};
  // The element is found once per change of the tree; its text is read on each call, so
  // that a change of the text alone shows.
  NodeIndex title = document_->TitleElement();
  return title == kNone ? std::u16string() : StripAndCollapseWhitespace(document_->Node(title).TextContent());
}

bool ModelNode::IsContentEditable() {
  if (!IsHTMLElement()) return false;
  // The nearest HTML element with the attribute decides: "" or "true" gives true, "false" gives
  // false, and any other value passes the question to its parent. A non-HTML ancestor ends the
  // walk, and designMode "on" decides then.
  for (NodeIndex n = index_; n != kNone; n = document_->Node(n).parent) {
    ModelNode& node = document_->Node(n);
    if (!node.IsHTMLElement()) break;
    if (const std::u16string* value = node.FindAttribute(u"contenteditable"sv)) {
      if (value->empty() || EqualsIgnoringAsciiCase(*value, u"true")) return true;
      if (EqualsIgnoringAsciiCase(*value, u"false")) return false;
    }
  }
  return EqualsIgnoringAsciiCase(document_->Info().designMode, u"on");
}

// ---- Document ---------------------------------------------------------------------------

Ref<platform::Element> ModelNode::DocumentElement() {
  NodeIndex root = document_->DocumentElement();
  return root == kNone ? nullptr : Ref<platform::Element>(document_->Node(root).ElementPtr());
}

std::u16string ModelNode::URL() { return document_->Info().url; }

std::u16string ModelNode::ReadyState() { return document_->Info().readyState; }

size_t ModelNode::NodeCountHint() { return document_->NodeCount(); }

Ref<platform::Element> ModelNode::GetElementById(const std::u16string& id) {
  // An empty id never matches.
  if (id.empty()) return nullptr;
  NodeIndex found = document_->ElementById(id);
  return found == kNone ? nullptr : Ref<platform::Element>(document_->Node(found).ElementPtr());
}

Ref<platform::Element> ModelNode::CreateElement(const std::u16string& tagName) {
  if (tagName.empty()) return nullptr;
  // HTML names are lowered; the element is added unparented, so none of its scripts run until it
  // is appended to a connected node.
  NodeData element;
  switch (document_->Info().kind) {
    case DocumentKind::kHTML:
      element.ns = Namespace::kHTML;
      element.name = AsciiLower(tagName);
      break;
    case DocumentKind::kXUL:
      element.ns = Namespace::kXUL;
      element.name = tagName;
      break;
    case DocumentKind::kXML:
      element.ns = Namespace::kOther;
      element.name = tagName;
      break;
  }
  NodeIndex index = document_->AddNode(std::move(element));
  return Ref<platform::Element>(document_->Node(index).ElementPtr());
}

Ref<Range> ModelNode::CreateRange() { return Ref<Range>(&document_->NewRange()); }

Ref<Event> ModelNode::CreateEvent(const std::u16string& kind) {
  // Event kinds match ignoring ASCII case; unknown kinds give null.
  std::u16string lower = AsciiLower(kind);
  if (lower == u"mouseevents"sv || lower == u"mouseevent"sv) return Ref<Event>(&document_->NewEvent(true));
  if (lower == u"events"sv || lower == u"event"sv || lower == u"htmlevents"sv) return Ref<Event>(&document_->NewEvent(false));
  return nullptr;
}

Ref<DOMWindow> ModelNode::DefaultView() { return Ref<DOMWindow>(&document_->Window()); }

Ref<NodeList> ModelNode::GetAnonymousNodes(platform::Element& elementInterface) {
  ModelNode* element = AsModelNode(elementInterface);
  // Null when the element has no anonymous children or belongs to another document; otherwise one
  // list per element, kept in its extras.
  if (!element || &element->OwnerModelDocument() != document_ || element->data.anonymousChildren.empty()) {
    return nullptr;
  }
  NodeExtras& extras = element->Extras();
  if (!extras.anonymous) extras.anonymous = std::make_unique<ModelNodeList>(*element, ModelNodeList::Kind::kAnonymous);
  return Ref<NodeList>(extras.anonymous.get());
}

Ref<platform::Element> ModelNode::GetAnonymousElementByAttribute(platform::Element& elementInterface,
                                                                 const std::u16string& name,
                                                                 const std::u16string& value) {
  ModelNode* element = AsModelNode(elementInterface);
  if (!element || &element->OwnerModelDocument() != document_) return nullptr;
  // Searches the anonymous subtrees in pre-order, descending through their regular children, and
  // answers the first element whose attribute equals the value exactly.
  const auto& roots = element->data.anonymousChildren;
  std::vector<NodeIndex> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    ModelNode& node = document_->Node(stack.back());
    stack.pop_back();
    if (node.IsElement()) {
      if (const std::u16string* found = node.FindAttribute(name); found && *found == value) {
        return Ref<platform::Element>(node.ElementPtr());
      }
    }
    stack.insert(stack.end(), node.data.children.rbegin(), node.data.children.rend());
  }
  return nullptr;
}

Ref<HTMLElement> ModelNode::Body() {
  // Only the document node answers; elements give null.
  if (data.kind != NodeKind::kDocument) return nullptr;
  NodeIndex body = document_->Body();
  return body == kNone ? nullptr : Ref<HTMLElement>(static_cast<HTMLElement*>(&document_->Node(body)));
}

std::u16string ModelNode::DesignMode() { return document_->Info().designMode; }

ModelNode* AsModelNode(platform::Node& node) {
  // ModelNode is final, so the exact type decides; the object's start is then the node
  // (a cast through Node alone would be ambiguous, Node being a base twice).
  if (typeid(node) != typeid(ModelNode)) return nullptr;
  // Non-model nodes give null above, which is how the methods taking a Node refuse foreign ones;
  // the void cast yields the start of the whole object.
  return static_cast<ModelNode*>(dynamic_cast<void*>(&node));
}

}  // namespace tessivane::platform::model
