/*
 * Implements what HTML and XUL controls answer by reading a model node's attributes, its form
 * state and its children, plus the ASCII text helpers and select-list rules the model shares. Form
 * state, when set, overrides the matching attribute: value, checked, selected and the text
 * selection. A select list's options, their selectedness and each option's position are built by
 * SelectStateOf and kept in the node's extras until the document's generation moves. ModelNodeList
 * of kind kOptions, Selected, Index and SelectedIndex all read that cached state. The selection
 * setters write the editable form state and then tell the script host, when there is one.
 */
#include "platform/model/model_facets.h"

#include <algorithm>
#include <limits>

#include "platform/model/model_document.h"
#include "platform/model/model_shell.h"
#include "platform/model/model_url.h"

namespace tessivane::platform::model {

using namespace std::string_view_literals;

using platform::Ref;

// ---- Text helpers -----------------------------------------------------------------------

std::u16string AsciiLower(std::u16string_view text) {
  // Only A to Z are mapped, so non-ASCII letters keep their case: "ÄB" becomes "Äb".
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return result;
}

std::u16string AsciiUpper(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return result;
}

// Only `text` is folded. A capital in `lower` never matches: "div" equals "DIV", but "Div" as
// `lower` fails.
bool EqualsAsciiLowered(std::u16string_view lower, std::u16string_view text) {
  if (lower.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] - u'A' + u'a') : text[i];
    if (lower[i] != c) return false;
  }
  return true;
}

// Folds both sides, so the test is symmetric: "aB" and "Ab" are equal.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] - u'A' + u'a') : a[i];
    char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? static_cast<char16_t>(b[i] - u'A' + u'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

namespace {

// Five characters only; a vertical tab counts as text.
bool IsAsciiWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// The integer at the start of an attribute value (after white space), as HTML parses
// non-negative integers; nothing when there is none or it is negative.
std::optional<int32_t> ParseNonNegative(std::u16string_view text) {
  // Skips white space and one optional '+', then reads digits up to the first non-digit: " +12px"
  // gives 12, while "-3" and "px" give nothing. Each step is capped at INT32_MAX, so value*10+9
  // always fits in int64 and overlong digit runs saturate.
  size_t i = 0;
  while (i < text.size() && IsAsciiWhitespace(text[i])) ++i;
  if (i < text.size() && text[i] == u'+') ++i;
  if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
  int64_t value = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), std::numeric_limits<int32_t>::max());
    ++i;
  }
  return static_cast<int32_t>(value);
}

// A present but empty attribute answers the empty string, not the fallback.
std::u16string AttributeOr(ModelNode& node, std::u16string_view name, std::u16string fallback = {}) {
  const std::u16string* value = node.FindAttribute(name);
  return value ? *value : fallback;
}

// The comparison is case-sensitive: "TRUE" and "1" both count as false.
bool AttributeIsTrue(ModelNode& node, std::u16string_view name) {
  const std::u16string* value = node.FindAttribute(name);
  return value && *value == u"true"sv;
}

// An absent attribute answers the empty string, not the base address.
std::u16string ResolvedAttribute(ModelNode& node, std::u16string_view name) {
  const std::u16string* value = node.FindAttribute(name);
  return value ? ResolveURL(node.OwnerModelDocument().BaseURL(), *value) : std::u16string();
}

// The types InputType keeps; any other value falls back to "text".
constexpr std::u16string_view kInputTypes[] = {u"button", u"checkbox", u"color",  u"email", u"file",
                                               u"hidden", u"image",    u"number", u"password", u"radio",
                                               u"range",  u"reset",    u"search", u"submit",   u"tel",
                                               u"text",   u"url"};

// Lower-cases before the lookup: type="Email" answers "email", while a missing type or "date"
// answers "text".
std::u16string InputType(ModelNode& node) {
  std::u16string type = AsciiLower(AttributeOr(node, u"type"));
  return std::find(std::begin(kInputTypes), std::end(kInputTypes), std::u16string_view(type)) != std::end(kInputTypes)
             ? type
             : u"text";
}

// Only these five types take selection offsets; for other input types SelectionStart and
// SelectionEnd answer nothing.
bool InputHasTextSelection(ModelNode& node) {
  std::u16string type = InputType(node);
  return type == u"text"sv || type == u"search"sv || type == u"url"sv || type == u"tel"sv || type == u"password"sv;
}

// Items of a chrome drop-down list: the "menuitem" children of its first "menupopup".
std::vector<NodeIndex> MenuListItems(ModelNode& list) {
  // Only the first "menupopup" child is searched, because of the break below. Only its direct
  // "menuitem" children count.
  ModelDocument& document = list.OwnerModelDocument();
  std::vector<NodeIndex> items;
  for (NodeIndex child : list.data.children) {
    ModelNode& popup = document.Node(child);
    if (!popup.IsXUL(u"menupopup"sv)) continue;
    for (NodeIndex entry : popup.data.children) {
      if (document.Node(entry).IsXUL(u"menuitem"sv)) items.push_back(entry);
    }
    break;
  }
  return items;
}

// Picks the first item whose "selected" is exactly "true"; kNone when no item has it.
NodeIndex SelectedMenuListItem(ModelNode& list) {
  for (NodeIndex item : MenuListItems(list)) {
    if (AttributeIsTrue(list.OwnerModelDocument().Node(item), u"selected")) return item;
  }
  return kNone;
}

// The first HTML input or text area in an element's anonymous content.
NodeIndex AnonymousInputField(ModelNode& element) {
  // Walks depth first in preorder: children are pushed in reverse, so the first one is popped
  // first. Anonymous children come before explicit ones. The element's own explicit children are
  // never searched, only what lies under its anonymous roots.
  ModelDocument& document = element.OwnerModelDocument();
  const auto& roots = element.data.anonymousChildren;
  std::vector<NodeIndex> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    ModelNode& node = document.Node(stack.back());
    stack.pop_back();
    if (node.IsHTML(u"input"sv) || node.IsHTML(u"textarea"sv)) return node.Index();
    stack.insert(stack.end(), node.data.anonymousChildren.rbegin(), node.data.anonymousChildren.rend());
    stack.insert(stack.end(), node.data.children.rbegin(), node.data.children.rend());
  }
  return kNone;
}

int32_t Length(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

// "  a \n b " gives "a b". A pending space is set only once text has been output, which drops
// leading runs, and a trailing run is never flushed.
std::u16string StripAndCollapseWhitespace(std::u16string_view text) {
  std::u16string result;
  bool pendingSpace = false;
  for (char16_t c : text) {
    if (IsAsciiWhitespace(c)) {
      pendingSpace = !result.empty();
    } else {
      if (pendingSpace) result += u' ';
      pendingSpace = false;
      result += c;
    }
  }
  return result;
}

// Only one OPTGROUP level is followed; an option nested deeper is left out.
std::vector<NodeIndex> SelectOptions(ModelNode& select) {
  ModelDocument& document = select.OwnerModelDocument();
  std::vector<NodeIndex> options;
  for (NodeIndex child : select.data.children) {
    ModelNode& node = document.Node(child);
    if (node.IsHTML(u"option"sv)) {
      options.push_back(child);
    } else if (node.IsHTML(u"optgroup"sv)) {
      for (NodeIndex grandchild : node.data.children) {
        if (document.Node(grandchild).IsHTML(u"option"sv)) options.push_back(grandchild);
      }
    }
  }
  return options;
}

// A selectedness set by script in the form state wins over the "selected" attribute. A multiple
// list is answered as is, with no limit on count and no default.
std::vector<bool> OptionSelectedness(ModelNode& select, const std::vector<NodeIndex>& options) {
  ModelDocument& document = select.OwnerModelDocument();
  std::vector<bool> selected(options.size());
  size_t count = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    ModelNode& option = document.Node(options[i]);
    selected[i] = option.data.Form().selected.value_or(option.FindAttribute(u"selected"sv) != nullptr);
    count += selected[i];
  }
  if (select.FindAttribute(u"multiple"sv)) return selected;
  if (count > 1) {  // a single-choice list keeps the last selected option
    // Scans backwards; the loop always stops because count > 1 guarantees a true entry. For
    // example, [T, F, T] becomes [F, F, T].
    size_t last = options.size();
    while (!selected[--last]) {
    }
    std::fill(selected.begin(), selected.end(), false);
    selected[last] = true;
  }
  const std::u16string* sizeText = select.FindAttribute(u"size"sv);
  // A missing or unparsable size counts as 0, so it is treated as a drop-down.
  int32_t size = sizeText ? ParseNonNegative(*sizeText).value_or(0) : 0;
  // This runs only when nothing is selected: the first option without its own "disabled" attribute
  // is chosen. A disabled OPTGROUP is not consulted. If every option is disabled, nothing is
  // selected.
  if (count == 0 && size <= 1) {  // a drop-down always shows an option
    for (size_t i = 0; i < options.size(); ++i) {
      if (!document.Node(options[i]).FindAttribute(u"disabled"sv)) {
        selected[i] = true;
        break;
      }
    }
  }
  return selected;
}

// Created on first use and owned by the node's extras, so the returned reference lasts as long as
// the node does. The initial UINT64_MAX never equals a live generation, so the first call always
// builds. Form-state changes are seen only after the document's generation moves.
const SelectState& SelectStateOf(ModelNode& select) {
  NodeExtras& extras = select.Extras();
  if (!extras.select) extras.select = std::make_unique<SelectState>();
  SelectState& state = *extras.select;
  const uint64_t generation = select.OwnerModelDocument().Generation();
  if (state.generation != generation) {
    state.generation = generation;
    state.options = SelectOptions(select);
    state.selected = OptionSelectedness(select, state.options);
    state.indexOf.clear();
    for (size_t i = 0; i < state.options.size(); ++i) state.indexOf.emplace(state.options[i], static_cast<int32_t>(i));
  }
  return state;
}

// Looks up at most two levels: the parent, or the grandparent through an OPTGROUP.
ModelNode* SelectOfOption(ModelNode& option) {
  ModelDocument& document = option.OwnerModelDocument();
  NodeIndex up = option.parent;
  if (up != kNone && document.Node(up).IsHTML(u"optgroup"sv)) up = document.Node(up).parent;
  if (up != kNone && document.Node(up).IsHTML(u"select"sv)) return &document.Node(up);
  return nullptr;
}

// ---- Node lists, attributes, style --------------------------------------------------------

ModelNodeList::ModelNodeList(ModelNode& node, Kind kind) : Counted(node.Browser()), node_(&node), kind_(kind) {}

// For kOptions this returns a reference into the cached select state. That state is refilled in
// place, so the reference stays valid across generations.
const std::vector<NodeIndex>& ModelNodeList::Nodes() {
  switch (kind_) {
    case Kind::kChildren: return node_->data.children;
    case Kind::kAnonymous: return node_->data.anonymousChildren;
    case Kind::kOptions: break;
  }
  return SelectStateOf(*node_).options;
}

uint32_t ModelNodeList::Length() { return static_cast<uint32_t>(Nodes().size()); }

// An out-of-range index answers null rather than failing.
Ref<platform::Node> ModelNodeList::Item(uint32_t index) {
  const auto& nodes = Nodes();
  if (index >= nodes.size()) return nullptr;
  return Ref<platform::Node>(node_->OwnerModelDocument().Node(nodes[index]).NodePtr());
}

// Holds the attribute's position, not a copy, so Name and Value read whatever sits at that index
// at each call.
ModelAttr::ModelAttr(ModelNode& node, size_t index) : Transient(node.Browser()), node_(&node), index_(index) {}

std::u16string ModelAttr::Name() { return node_->data.attributes[index_].name; }

std::u16string ModelAttr::Value() { return node_->data.attributes[index_].value; }

uint32_t ModelNode::Length() { return static_cast<uint32_t>(data.attributes.size()); }

// Each call makes a new ModelAttr, which frees itself at its last Release.
Ref<Attr> ModelNode::Item(uint32_t index) {
  if (index >= data.attributes.size()) return nullptr;
  return Ref<Attr>(new ModelAttr(*this, index));
}

// AttributeIndex answers a position at or past the count for a name it lacks, which becomes null
// here.
Ref<Attr> ModelNode::GetNamedItem(const std::u16string& name) {
  const size_t index = AttributeIndex(name);
  return index < data.attributes.size() ? Ref<Attr>(new ModelAttr(*this, index)) : nullptr;
}

std::u16string ModelNode::GetPropertyValue(const std::u16string& property) {
  return std::u16string(ComputedStyleValue(property));
}

// ---- Control facets ---------------------------------------------------------------------

Ref<BoxObject> ModelFacets::GetBoxObject() {
  // Made once and kept in the extras, so every request shares one box object. The cast picks the
  // BoxObject base out of its several interface bases.
  NodeExtras& extras = node_->Extras();
  if (!extras.box) extras.box = std::make_unique<ModelBoxObject>(*node_);
  return Ref<BoxObject>(static_cast<BoxObject*>(extras.box.get()));
}

// For an option, the label attribute is used, else its collapsed text. A menulist without its own
// label borrows the label of its selected item.
std::u16string ModelFacets::Label() {
  ModelNode& node = *node_;
  if (node.IsHTML(u"option"sv)) {
    const std::u16string* label = node.FindAttribute(u"label"sv);
    return label ? *label : Text();
  }
  if (node.IsXUL(u"menulist"sv) && !node.FindAttribute(u"label"sv)) {
    NodeIndex item = SelectedMenuListItem(node);
    return item == kNone ? std::u16string() : AttributeOr(node.OwnerModelDocument().Node(item), u"label");
  }
  return AttributeOr(node, u"label");
}

// XUL needs disabled="true"; for other nodes the mere presence of the attribute disables them.
bool ModelFacets::Disabled() {
  return node_->IsXULElement() ? AttributeIsTrue(*node_, u"disabled") : node_->FindAttribute(u"disabled"sv) != nullptr;
}

// For HTML, a checked state set in the form state wins over the attribute. XUL needs
// checked="true".
bool ModelFacets::Checked() {
  if (node_->IsHTMLElement()) {
    return node_->data.Form().checked.value_or(node_->FindAttribute(u"checked"sv) != nullptr);
  }
  return AttributeIsTrue(*node_, u"checked");
}

// A XUL checkbox auto-checks unless autocheck is exactly "false". Other elements need
// autoCheck="true", with the capital C.
bool ModelFacets::AutoCheck() {
  if (node_->IsXUL(u"checkbox"sv)) return AttributeOr(*node_, u"autocheck") != u"false"sv;
  return AttributeIsTrue(*node_, u"autoCheck");
}

// An absent or empty checkState follows Checked. "0" and "2" map to themselves, and any other text
// maps to 1.
int32_t ModelFacets::CheckState() {
  std::u16string state = AttributeOr(*node_, u"checkState");
  if (state.empty()) return Checked() ? 1 : 0;
  if (state == u"0"sv) return 0;
  if (state == u"2"sv) return 2;
  return 1;
}

bool ModelFacets::Open() { return AttributeIsTrue(*node_, u"open"); }

// Order of precedence: the form-state value for inputs, text areas and textboxes, then the text
// area's content, then the input's value attribute, which defaults to "on" for checkboxes and
// radios, then an option's value or text, then a menulist's selected item.
std::u16string ModelFacets::Value() {
  ModelNode& node = *node_;
  if (node.data.Form().value && (node.IsHTML(u"input"sv) || node.IsHTML(u"textarea"sv) || node.IsXUL(u"textbox"sv))) {
    return *node.data.Form().value;
  }
  if (node.IsHTML(u"textarea"sv)) return node.TextContent();
  if (node.IsHTML(u"input"sv)) {
    std::u16string type = InputType(node);
    return AttributeOr(node, u"value", type == u"checkbox"sv || type == u"radio"sv ? u"on" : u"");
  }
  if (node.IsHTML(u"option"sv)) {
    const std::u16string* value = node.FindAttribute(u"value"sv);
    return value ? *value : Text();
  }
  if (node.IsXUL(u"menulist"sv) && !node.FindAttribute(u"value"sv)) {
    NodeIndex item = SelectedMenuListItem(node);
    return item == kNone ? std::u16string() : AttributeOr(node.OwnerModelDocument().Node(item), u"value");
  }
  return AttributeOr(node, u"value");
}

// The stored offset is clamped to the current value's length, so a shortened value never yields an
// offset past its end.
std::optional<int32_t> ModelFacets::SelectionStart() {
  ModelNode& node = *node_;
  if (node.IsHTML(u"input"sv) && !InputHasTextSelection(node)) return std::nullopt;
  return std::clamp(node.data.Form().selectionStart.value_or(0), 0, Length(Value()));
}

std::optional<int32_t> ModelFacets::SelectionEnd() {
  ModelNode& node = *node_;
  if (node.IsHTML(u"input"sv) && !InputHasTextSelection(node)) return std::nullopt;
  return std::clamp(node.data.Form().selectionEnd.value_or(0), 0, Length(Value()));
}

// A value of "hello" with start -1 becomes 4294967295 as unsigned, and min brings it to 5. The end
// is then raised to at least the new start.
bool ModelFacets::SetSelectionStart(int32_t start) {
  // The DOM takes the value as unsigned, so a negative one means "the end of the text".
  const auto length = static_cast<uint32_t>(Value().size());
  auto newStart = static_cast<int32_t>(std::min(static_cast<uint32_t>(start), length));
  FormStateData& form = node_->data.EditForm();
  form.selectionStart = newStart;
  form.selectionEnd = std::max(newStart, std::clamp(form.selectionEnd.value_or(0), 0, static_cast<int32_t>(length)));
  if (ScriptHost* host = node_->Browser().GetScriptHost()) host->OnTextSelection(*node_, newStart, *form.selectionEnd);
  return true;
}

// The mirror of SetSelectionStart: here the start is lowered to at most the new end.
bool ModelFacets::SetSelectionEnd(int32_t end) {
  const auto length = static_cast<uint32_t>(Value().size());
  auto newEnd = static_cast<int32_t>(std::min(static_cast<uint32_t>(end), length));
  FormStateData& form = node_->data.EditForm();
  form.selectionEnd = newEnd;
  form.selectionStart = std::min(newEnd, std::clamp(form.selectionStart.value_or(0), 0, static_cast<int32_t>(length)));
  if (ScriptHost* host = node_->Browser().GetScriptHost()) host->OnTextSelection(*node_, *form.selectionStart, newEnd);
  return true;
}

// A menulist gives a field only when it is editable; other elements search their anonymous
// content.
Ref<platform::Node> ModelFacets::InputField() {
  if (node_->IsXUL(u"menulist"sv) && !Editable()) return nullptr;
  NodeIndex field = AnonymousInputField(*node_);
  return field == kNone ? nullptr : Ref<platform::Node>(node_->OwnerModelDocument().Node(field).NodePtr());
}

// For a menulist, the answer is the selected item's position among the items, or -1. Otherwise it
// is the first selected option of the select state, or -1 when there are no options or all are
// disabled.
int32_t ModelFacets::SelectedIndex() {
  ModelNode& node = *node_;
  if (node.IsXUL(u"menulist"sv)) {
    std::vector<NodeIndex> items = MenuListItems(node);
    NodeIndex selected = SelectedMenuListItem(node);
    auto it = std::find(items.begin(), items.end(), selected);
    return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
  }
  const std::vector<bool>& selected = SelectStateOf(node).selected;
  auto it = std::find(selected.begin(), selected.end(), true);
  return it == selected.end() ? -1 : static_cast<int32_t>(it - selected.begin());
}

bool ModelFacets::Editable() { return AttributeIsTrue(*node_, u"editable"); }

// A popup with no recorded state answers "closed".
std::u16string ModelFacets::State() { return node_->data.PopupState().value_or(u"closed"); }

std::u16string ModelFacets::Type() {
  ModelNode& node = *node_;
  if (node.IsHTML(u"input"sv)) return InputType(node);
  if (node.IsHTML(u"button"sv)) {
    std::u16string type = AsciiLower(AttributeOr(node, u"type"));
    // "Reset" and "BUTTON" are kept once lowered; a missing or other value answers "submit".
    return type == u"reset"sv || type == u"button"sv ? type : u"submit";
  }
  return AttributeOr(node, u"type");
}

std::u16string ModelFacets::Name() { return AttributeOr(*node_, u"name"); }

bool ModelFacets::ReadOnly() { return node_->FindAttribute(u"readonly"sv) != nullptr; }

std::u16string ModelFacets::Src() { return ResolvedAttribute(*node_, u"src"); }

// An absent or unparsable maxlength answers -1. A huge number saturates at INT32_MAX.
int32_t ModelFacets::MaxLength() {
  const std::u16string* value = node_->FindAttribute(u"maxlength"sv);
  return value ? ParseNonNegative(*value).value_or(-1) : -1;
}

Ref<platform::Element> ModelFacets::Form() {
  ModelDocument& document = node_->OwnerModelDocument();
  // A form attribute takes precedence. If it names no FORM element, the answer is null, with no
  // fallback to ancestors.
  if (const std::u16string* formId = node_->FindAttribute(u"form"sv)) {
    NodeIndex form = document.ElementById(*formId);
    if (form == kNone || !document.Node(form).IsHTML(u"form"sv)) return nullptr;
    return Ref<platform::Element>(document.Node(form).ElementPtr());
  }
  // Otherwise the nearest FORM ancestor is used, following parent links.
  for (NodeIndex n = node_->parent; n != kNone; n = document.Node(n).parent) {
    if (document.Node(n).IsHTML(u"form"sv)) return Ref<platform::Element>(document.Node(n).ElementPtr());
  }
  return nullptr;
}

bool ModelFacets::Multiple() { return node_->FindAttribute(u"multiple"sv) != nullptr; }

std::optional<int32_t> ModelFacets::Size() {
  const std::u16string* value = node_->FindAttribute(u"size"sv);
  // An absent size answers 0, the same as an unparsable one.
  return value ? ParseNonNegative(*value).value_or(0) : 0;
}

Ref<NodeList> ModelFacets::Options() {
  NodeExtras& extras = node_->Extras();
  // Made once and kept in the extras, so repeated calls share one live list.
  if (!extras.options) extras.options = std::make_unique<ModelNodeList>(*node_, ModelNodeList::Kind::kOptions);
  return Ref<NodeList>(extras.options.get());
}

bool ModelFacets::Selected() {
  ModelNode* select = SelectOfOption(*node_);
  // An option outside any select list answers its own form state or attribute, without the
  // single-choice rules.
  if (!select) return node_->data.Form().selected.value_or(node_->FindAttribute(u"selected"sv) != nullptr);
  const SelectState& state = SelectStateOf(*select);
  auto it = state.indexOf.find(node_->Index());
  // Inside a list, it answers the list's selectedness, so an option whose attribute is overridden
  // by a later selected sibling reads false.
  return it != state.indexOf.end() && state.selected[it->second];
}

std::u16string ModelFacets::Text() { return StripAndCollapseWhitespace(node_->TextContent()); }

int32_t ModelFacets::Index() {
  ModelNode* select = SelectOfOption(*node_);
  // An option outside a select list, or not among its options, answers 0.
  if (!select) return 0;
  const SelectState& state = SelectStateOf(*select);
  auto it = state.indexOf.find(node_->Index());
  return it == state.indexOf.end() ? 0 : it->second;
}

// The address the scene states (the browser's, recorded from a live page), else the
// attribute resolved against the document's address.
std::u16string ModelFacets::Href() {
  const std::optional<std::u16string>& address = node_->data.Address();
  return address ? *address : ResolvedAttribute(*node_, u"href");
}

bool ModelFacets::IsMap() { return node_->FindAttribute(u"ismap"sv) != nullptr; }

std::u16string ModelFacets::UseMap() { return AttributeOr(*node_, u"usemap"); }

Ref<platform::Document> ModelFacets::ContentDocument() {
  DocShellIndex shell = node_->data.docShell;
  // A frame element with no shell has no document.
  if (shell == kNone) return nullptr;
  return Ref<platform::Document>(node_->Browser().DocShell(shell).GetDocument());
}

Ref<DOMWindow> ModelFacets::ContentWindow() {
  DocShellIndex shell = node_->data.docShell;
  if (shell == kNone) return nullptr;
  DocumentIndex document = node_->Browser().DocShell(shell).data.document;
  // A shell that is not showing a document gives no window.
  if (document == kNone) return nullptr;
  return Ref<DOMWindow>(&node_->Browser().Document(document).Window());
}

std::u16string ModelFacets::Code() { return AttributeOr(*node_, u"code"); }

std::u16string ModelFacets::CodeBase() { return ResolvedAttribute(*node_, u"codebase"); }

std::u16string ModelFacets::CodeType() { return AttributeOr(*node_, u"codetype"); }

int32_t ModelFacets::CellIndex() {
  ModelDocument& document = node_->OwnerModelDocument();
  // An anonymous cell, or one whose parent is not a TR, answers -1.
  if (node_->parent == kNone || node_->anonymous || !document.Node(node_->parent).IsHTML(u"tr"sv)) return -1;
  int32_t index = 0;
  // Counts the TD and TH siblings that come before this one: for children [td, text, th, self],
  // the answer is 2.
  for (NodeIndex sibling : document.Node(node_->parent).data.children) {
    if (sibling == node_->Index()) return index;
    ModelNode& cell = document.Node(sibling);
    if (cell.IsHTML(u"td"sv) || cell.IsHTML(u"th"sv)) ++index;
  }
  return -1;
}

std::u16string ModelFacets::HtmlFor() { return AttributeOr(*node_, u"for"); }

}  // namespace tessivane::platform::model
