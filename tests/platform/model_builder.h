/*
 * Builds DocumentData for tests one node at a time, then wraps documents into BrowserData. The
 * constructor seeds node 0 as the document node. Element, Text and Anonymous append a NodeData and
 * return its index, and Box, Style and operator[] then edit that node in place by that index.
 * OneWindowBrowser puts the chrome document and shell at index 0, so page k (from 0) becomes
 * document k+1 and docshell k+1.
 */
#pragma once

// Compact construction of model data for tests: documents built node by node, with the
// document node at index 0.

#include <string>
#include <utility>
#include <vector>

#include "platform/model/model.h"

namespace tessivane::platform::model::testing {

class DocumentBuilder {
 public:
  // Width and height default to 800 x 600, so a builder whose Viewport is never called still has a
  // sized viewport.
  explicit DocumentBuilder(DocumentKind kind = DocumentKind::kHTML, std::u16string url = u"http://example.test/dir/page.html") {
    data.kind = kind;
    data.url = std::move(url);
    data.nodes.emplace_back().kind = NodeKind::kDocument;
    data.viewport.width = 800;
    data.viewport.height = 600;
  }

  // An element appended to `parent`'s children (or to no one with kNone).
  NodeIndex Element(NodeIndex parent, std::u16string name, std::vector<AttributeData> attributes = {}) {
    NodeData node;
    node.name = std::move(name);
    // The namespace follows the document kind, not the name: XUL documents get XUL elements, and
    // every other kind gets HTML, including an svg root in an XML document.
    node.ns = data.kind == DocumentKind::kXUL ? Namespace::kXUL : Namespace::kHTML;
    node.attributes = std::move(attributes);
    return Add(parent, std::move(node), false);
  }
  NodeIndex Text(NodeIndex parent, std::u16string text) {
    NodeData node;
    node.kind = NodeKind::kText;
    node.text = std::move(text);
    return Add(parent, std::move(node), false);
  }
  // An element of the anonymous content of `host`.
  NodeIndex Anonymous(NodeIndex host, std::u16string name, std::vector<AttributeData> attributes = {},
                      Namespace ns = Namespace::kXUL) {
    NodeData node;
    node.name = std::move(name);
    node.ns = ns;
    node.attributes = std::move(attributes);
    return Add(host, std::move(node), true);
  }
  // emplace replaces any earlier box with a fresh one, resetting borders and scroll fields. The
  // returned reference points into the nodes vector and may dangle after the next Element, Text or
  // Anonymous call reallocates it.
  BoxData& Box(NodeIndex node, double left, double top, double right, double bottom) {
    data.nodes[node].box.emplace();
    data.nodes[node].box->rect = {left, top, right, bottom};
    return *data.nodes[node].box;
  }
  // Appends rather than replaces: a repeated property keeps every entry, in the order given.
  void Style(NodeIndex node, std::u16string property, std::u16string value) {
    data.nodes[node].style.push_back({std::move(property), std::move(value)});
  }
  // Screen origin, size and scrolled content height of the viewport.
  void Viewport(double screenX, double screenY, int32_t width, int32_t height, int32_t scrollHeight,
                int32_t verticalScrollbarWidth = 0) {
    data.viewport.innerScreenX = screenX;
    data.viewport.innerScreenY = screenY;
    data.viewport.width = width;
    data.viewport.height = height;
    data.viewport.scrollHeight = scrollHeight;
    data.viewport.verticalScrollbarWidth = verticalScrollbarWidth;
  }
  // Unchecked index into the nodes vector.
  NodeData& operator[](NodeIndex node) { return data.nodes[node]; }

  DocumentData data;

 private:
  // The new index is the vector size before the push, so indices follow creation order. A kNone
  // parent leaves the node stored but detached; the parent index is not checked.
  NodeIndex Add(NodeIndex parent, NodeData node, bool anonymous) {
    auto index = static_cast<NodeIndex>(data.nodes.size());
    data.nodes.push_back(std::move(node));
    if (parent != kNone) (anonymous ? data.nodes[parent].anonymousChildren : data.nodes[parent].children).push_back(index);
    return index;
  }
};

// A browser of one chrome window whose content shells show the given documents.
inline BrowserData OneWindowBrowser(DocumentData chrome, std::vector<DocumentData> pages) {
  BrowserData browser;
  browser.documents.push_back(std::move(chrome));
  browser.docShells.push_back(DocShellData{0, false, 0});
  ChromeWindowData window;
  window.nativeHandle = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
  window.chromeShell = 0;
  for (DocumentData& page : pages) {
    // Taken before the push, so it equals the document's position in the vector.
    auto document = static_cast<DocumentIndex>(browser.documents.size());
    browser.documents.push_back(std::move(page));
    // The docShells size before the push is the new shell's index. Page shells and documents stay
    // aligned because chrome adds exactly one of each.
    window.contentShells.push_back(static_cast<DocShellIndex>(browser.docShells.size()));
    browser.docShells.push_back(DocShellData{document, true, 0});
  }
  browser.windows.push_back(std::move(window));
  return browser;
}

}  // namespace tessivane::platform::model::testing
