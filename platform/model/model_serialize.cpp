// innerHTML: the HTML fragment serialisation of an element's children, written without
// recursion so that any depth serialises.

#include <algorithm>

#include "platform/model/model_document.h"
#include "platform/model/model_facets.h"

namespace tessivane::platform::model {

namespace {

constexpr std::u16string_view kVoidElements[] = {
    u"area", u"base", u"basefont", u"bgsound", u"br",   u"col",   u"embed", u"frame",  u"hr", u"img",
    u"input", u"keygen", u"link",  u"menuitem", u"meta", u"param", u"source", u"track", u"wbr"};

constexpr std::u16string_view kRawTextElements[] = {u"style",   u"script",   u"xmp",       u"iframe",
                                                    u"noembed", u"noframes", u"plaintext", u"noscript"};

// True only for HTML elements whose ASCII-lowercased local name is in the list, so a non-HTML
// element named "br" is neither void nor raw text.
bool IsOneOf(ModelNode& node, const std::u16string_view* begin, const std::u16string_view* end) {
  if (!node.IsHTMLElement()) return false;
  std::u16string name = AsciiLower(node.LocalNameView());
  return std::find(begin, end, std::u16string_view(name)) != end;
}

// "&" and no-break space are escaped everywhere, '"' only in attributes, "<" and ">" only in text.
// For example, a<"b" becomes a&lt;"b" as text and a<&quot;b&quot; as an attribute value.
void AppendEscaped(std::u16string& out, std::u16string_view text, bool attribute) {
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'\u00A0': out += u"&nbsp;"; break;
      case u'"':
        if (attribute) {
          out += u"&quot;";
        } else {
          out += c;
        }
        break;
      case u'<':
        if (attribute) {
          out += c;
        } else {
          out += u"&lt;";
        }
        break;
      case u'>':
        if (attribute) {
          out += c;
        } else {
          out += u"&gt;";
        }
        break;
      default: out += c;
    }
  }
}

// The name an element is written with: the local name for HTML elements, the qualified
// name for others.
std::u16string SerialName(ModelNode& node) {
  return node.IsHTMLElement() ? AsciiLower(node.LocalNameView()) : node.data.name;
}

}  // namespace

// Each element pushes a close step and then its children in reverse, so the first child is popped
// first and the close tag follows the last descendant. For example, p holding text "a" and element
// b with text "c" pops "a", then "<b>", then "c", then "</b>".
std::u16string ModelNode::InnerHTML() {
  if (!IsElement()) return {};
  ModelDocument& document = *document_;
  std::u16string out;
  struct Step {
    NodeIndex node;
    bool close;
  };
  std::vector<Step> stack;
  auto pushChildren = [&](ModelNode& node) {
    const auto& children = node.data.children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, false});
  };
  // A void element has no serialised content even when the tree gives it children.
  if (IsOneOf(*this, std::begin(kVoidElements), std::end(kVoidElements))) return {};
  pushChildren(*this);
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    ModelNode& node = document.Node(step.node);
    if (step.close) {
      out += u"</";
      out += SerialName(node);
      out += u'>';
      continue;
    }
    switch (node.data.kind) {
      case NodeKind::kText: {
        // A parentless text node is escaped like ordinary text.
        ModelNode* parentNode = node.parent == kNone ? nullptr : &document.Node(node.parent);
        if (parentNode && IsOneOf(*parentNode, std::begin(kRawTextElements), std::end(kRawTextElements))) {
          out += node.data.text;
        } else {
          AppendEscaped(out, node.data.text, false);
        }
        break;
      }
      case NodeKind::kComment:
        out += u"<!--";
        out += node.data.text;
        out += u"-->";
        break;
      case NodeKind::kElement: {
        out += u'<';
        out += SerialName(node);
        for (const AttributeData& attribute : node.data.attributes) {
          out += u' ';
          out += attribute.name;
          out += u"=\"";
          AppendEscaped(out, attribute.value, true);
          out += u'"';
        }
        out += u'>';
        // A void element gets no close step, and its children are skipped.
        if (IsOneOf(node, std::begin(kVoidElements), std::end(kVoidElements))) break;
        // A leading line break of these elements is dropped by the parser, so it is doubled.
        if ((node.IsHTML(u"pre") || node.IsHTML(u"textarea") || node.IsHTML(u"listing")) &&
            !node.data.children.empty()) {
          const NodeData& first = document.Node(node.data.children.front()).data;
          if (first.kind == NodeKind::kText && !first.text.empty() && first.text.front() == u'\n') out += u'\n';
        }
        // The close step goes under the children on the stack, so it is popped only after all of
        // them.
        stack.push_back({step.node, true});
        pushChildren(node);
        break;
      }
      // The document node writes nothing and pushes no children.
      case NodeKind::kDocument: break;
    }
  }
  return out;
}

}  // namespace tessivane::platform::model
