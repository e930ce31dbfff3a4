/*
 * Captures frame elements that hold their own document, and maps that document's selection to and
 * from character positions. A position counts the characters of text and CDATA nodes, in document
 * order, below the document's body or, when it has none, its root element. CaptureProperties
 * records the selection of an edited document and then captures the document within the frame's
 * content area. PerformControlCommands reads configured commands, selecting a range or invoking
 * script, and asks for a full snapshot restart after a selection. The stream writers hand off to
 * the browser-control base's blocks.
 */
#include "elements/html/frames.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error_codes.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::Ref;

// CDATA sections count as text, so their characters take part in selection positions.
bool IsTextNode(platform::Node& node) {
  const uint16_t type = node.NodeType();
  return type == platform::node_type::kText || type == platform::node_type::kCDataSection;
}

// The node after `node` in document order, staying inside root's subtree.
Ref<platform::Node> NextInDocumentOrder(platform::Node& node, platform::Node& root) {
  // Children come first; otherwise the next sibling of the node or of its nearest ancestor that
  // has one, never climbing past root.
  if (auto child = node.FirstChild()) return child;
  const uintptr_t rootIdentity = root.Identity();
  Ref<platform::Node> current(&node);
  // Nodes are compared by Identity; reaching root ends the climb, and null means nothing follows
  // inside root.
  while (current && current->Identity() != rootIdentity) {
    if (auto sibling = current->NextSibling()) return sibling;
    current = current->ParentNode();
  }
  return nullptr;
}

// The first node after node's subtree in document order, inside root's subtree.
Ref<platform::Node> NextAfterSubtree(platform::Node& node, platform::Node& root) {
  // Like NextInDocumentOrder but without descending into node's children; for node equal to root
  // it gives null.
  const uintptr_t rootIdentity = root.Identity();
  Ref<platform::Node> current(&node);
  while (current && current->Identity() != rootIdentity) {
    if (auto sibling = current->NextSibling()) return sibling;
    current = current->ParentNode();
  }
  return nullptr;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The part of a document whose text the selection positions count: its body, or its
// root element when it has none.
Ref<platform::Node> TextRoot(platform::Document& document) {
  if (auto html = document.AsHTMLDocument()) {
    if (auto body = html->Body()) return body;
  }
  return document.DocumentElement();
}

}  // namespace

namespace text_positions {

// Picks the first text node whose end reaches position. Example: with texts "ab" and "cd",
// position 2 gives the end of "ab" (offset 2), not the start of "cd", and position 3 gives "cd" at
// offset 1. A negative position gives offset 0 of the first text node, a position past all text
// gives the end of the last one, and false comes only when root holds no text.
bool Locate(platform::Node& root, int32_t position, Ref<platform::Node>& node, uint32_t& offset) {
  int64_t consumed = 0;
  Ref<platform::Node> last;
  uint32_t lastLength = 0;
  for (Ref<platform::Node> current(&root); current; current = NextInDocumentOrder(*current, root)) {
    if (!IsTextNode(*current)) continue;
    const auto length = static_cast<uint32_t>(current->NodeValue().size());
    if (position <= consumed + length) {
      node = current;
      offset = static_cast<uint32_t>(std::max<int64_t>(0, position - consumed));
      return true;
    }
    consumed += length;
    last = current;
    lastLength = length;
  }
  if (!last) return false;
  node = last;
  offset = lastLength;
  return true;
}

int32_t PositionOf(platform::Node& root, platform::Node& container, uint32_t offset) {
  // The boundary point lies just before `target` (plus `extra` characters into it when it
  // is a text node); no target means the end of root's text.
  Ref<platform::Node> target;
  int64_t extra = 0;
  if (IsTextNode(container)) {
    target = Ref<platform::Node>(&container);
    // An offset past the end of a text node is cut to its length.
    extra = std::min<int64_t>(offset, static_cast<int64_t>(container.NodeValue().size()));
  } else if (auto children = container.ChildNodes(); children && offset < children->Length()) {
    target = children->Item(offset);
  } else {
    target = NextAfterSubtree(container, root);
  }
  const uintptr_t targetIdentity = target ? target->Identity() : 0;
  int64_t consumed = 0;
  // Counts the text before target in document order. Example: texts "ab" and "cd", target the "cd"
  // node and extra 1 give 3. A target never met inside root gives the whole text length.
  for (Ref<platform::Node> current(&root); current; current = NextInDocumentOrder(*current, root)) {
    if (target && current->Identity() == targetIdentity) return ClampToInt32(consumed + extra);
    if (IsTextNode(*current)) consumed += static_cast<int64_t>(current->NodeValue().size());
  }
  return ClampToInt32(consumed);
}

}  // namespace text_positions

FFHTMLFrameBase::FFHTMLFrameBase(const FFHTMLElementInfo& info, Ref<platform::Document> document)
    : FFHTMLElement(info), FFHTMLBrowserControl(std::move(document)) {}

std::u16string FFHTMLFrameBase::GetSupportedControlCommands() const {
  return FFHTMLElement::GetSupportedControlCommands() + u";Invoke JavaScript;SelectRange";
}

int FFHTMLFrameBase::PerformControlCommands() {
  FFCaptureContext& context = GetContext();
  const CaptureConfigurationWrapper& configuration = context.GetConfiguration();
  const ConfigurationHandle handle = context.GetConfigurationHandle();
  const std::vector<ControlCommand> commands = configuration.ReadControlCommands(handle, std::u16string(GetId()));
  int32_t begin = -1;
  int32_t end = -1;
  int result = 0;
  // The loop stops once a command sets a nonzero result; a SelectRange that fails is left as it
  // is, and the remaining commands still run.
  for (size_t index = 0; index < commands.size() && result == 0; ++index) {
    const ControlCommand& command = commands[index];
    if (command.name == u"BeginPosition") {
      begin = LeadingInteger(command.value);
    } else if (command.name == u"EndPosition") {
      end = LeadingInteger(command.value);
    } else if (command.name == u"SelectRange") {
      if (!SelectRange(begin, end)) continue;
      // The page changed: the capture starts again, and then this command does nothing.
      configuration.RewriteControlCommand(handle, std::u16string(GetId()), static_cast<int>(index),
                                          ControlCommand{u"NoOp", u"", u""});
      result = ERROR_COREMODULE_RESTART_FULLSNAPSHOT;
    } else if (command.name == u"Invoke JavaScript") {
      // Script invocation does not change result, so the commands after it still run.
      InvokeJavaScript(command, static_cast<int>(index));
    }
  }
  return result;
}

bool FFHTMLFrameBase::SelectRange(int32_t begin, int32_t end) {
  const auto& document = GetDocument();
  if (!document) return false;
  auto root = TextRoot(*document);
  if (!root) return false;
  // An unset begin starts at the first character, an unset end stops after the last.
  if (begin < 0) begin = 0;
  if (end < 0) end = std::numeric_limits<int32_t>::max();
  // An end before begin collapses the range at begin: begin 5 and end 2 select nothing at position
  // 5.
  if (end < begin) end = begin;

  Ref<platform::Node> startNode = root;
  uint32_t startOffset = 0;
  Ref<platform::Node> endNode = root;
  uint32_t endOffset = 0;
  // With no text in root, both ends stay at offset 0 of root, giving an empty range there; end is
  // located only after begin was, and in the same subtree that lookup then also succeeds.
  if (text_positions::Locate(*root, begin, startNode, startOffset)) {
    text_positions::Locate(*root, end, endNode, endOffset);
  }
  auto range = document->CreateRange();
  if (!range || !range->SetStart(*startNode, startOffset) || !range->SetEnd(*endNode, endOffset)) {
    return false;
  }
  auto view = document->DefaultView();
  auto selection = view ? view->GetSelection() : nullptr;
  if (!selection) return false;
  // The new range replaces every existing one.
  selection->RemoveAllRanges();
  if (!selection->AddRange(*range)) return false;

  // The page's own handlers learn of the new selection as after a mouse selection.
  if (auto event = document->CreateEvent(u"MouseEvents")) {
    if (auto mouse = event->AsMouseEvent()) {
      platform::MouseEventInit init;
      init.type = u"mouseup";
      // A detail of 1 marks a single click; the event is dispatched on the text root.
      init.detail = 1;
      mouse->InitMouseEvent(init);
      root->DispatchEvent(*event);
    }
  }
  return true;
}

int FFHTMLFrameBase::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // The selection is read before the document capture; both use the document held by the
  // browser-control base.
  CaptureSelection();
  result = CaptureDocument(ContentArea());
  // The editing frame of the TinyMCE editor.
  isTinyMCE_ = EqualsIgnoringAsciiCase(bodyId_, u"tinymce") ? 1 : 0;
  return result;
}

void FFHTMLFrameBase::CaptureSelection() {
  selectionBegin_ = 0;
  selectionEnd_ = 0;
  const auto& document = GetDocument();
  if (!document) return;
  auto html = document->AsHTMLDocument();
  if (!html) return;
  auto body = html->Body();
  // Only a document in design mode or with an editable body has its selection captured; any other
  // document writes 0 for both positions.
  const bool edited = html->DesignMode() == u"on" || (body && body->IsContentEditable());
  if (!edited) return;
  auto root = TextRoot(*document);
  auto view = document->DefaultView();
  auto selection = view ? view->GetSelection() : nullptr;
  // Only the first range of the selection is counted.
  auto range = selection && selection->RangeCount() > 0 ? selection->GetRangeAt(0) : nullptr;
  if (!root || !range) return;
  if (auto start = range->StartContainer()) {
    selectionBegin_ = text_positions::PositionOf(*root, *start, range->StartOffset());
  }
  if (auto finish = range->EndContainer()) {
    selectionEnd_ = text_positions::PositionOf(*root, *finish, range->EndOffset());
  }
}

Rect FFHTMLFrameBase::ContentArea() const {
  Rect area = GetScreenRect();
  platform::Node* node = GetNode();
  auto element = node ? node->AsElement() : nullptr;
  if (!element) return area;
  // Negative client offsets are ignored, so the area only moves inward; edges stay in 64 bits
  // until clamped when stored.
  int64_t left = int64_t{area.left} + std::max(0, element->ClientLeft());
  int64_t top = int64_t{area.top} + std::max(0, element->ClientTop());
  int32_t width = element->ClientWidth();
  int32_t height = element->ClientHeight();
  // The frame's document starts where its window's viewport does: inside the frame's
  // borders and its padding too, which the client metrics alone leave out.
  if (auto view = GetDocument() ? GetDocument()->DefaultView() : nullptr) {
    const double x = view->InnerScreenX();
    const double y = view->InnerScreenY();
    // Non-finite or huge screen positions keep the client-metrics result; others are rounded to
    // nearest, so 10.5 becomes 11.
    if (std::isfinite(x) && std::isfinite(y) && std::abs(x) < 1e15 && std::abs(y) < 1e15) {
      left = static_cast<int64_t>(std::floor(x + 0.5));
      top = static_cast<int64_t>(std::floor(y + 0.5));
      // A zero or negative inner size keeps the element's client size.
      if (view->InnerWidth() > 0) width = view->InnerWidth();
      if (view->InnerHeight() > 0) height = view->InnerHeight();
    }
  }
  Rect inner{ClampToInt32(left), ClampToInt32(top), area.right, area.bottom};
  // The content never extends past the frame's own right and bottom edges, and a non-positive size
  // keeps those edges.
  if (width > 0) inner.right = ClampToInt32(std::min<int64_t>(area.right, left + width));
  if (height > 0) inner.bottom = ClampToInt32(std::min<int64_t>(area.bottom, top + height));
  // When left or top ends up past the opposite edge, the rectangle collapses to zero width or
  // height instead of inverting.
  if (inner.right < inner.left) inner.right = inner.left;
  if (inner.bottom < inner.top) inner.bottom = inner.top;
  return inner;
}

void FFHTMLFrameBase::ReleaseNode() {
  // The element's node is released before the document held for the frame.
  FFHTMLElement::ReleaseNode();
  ReleaseDocument();
}

int FFHTMLFrameBase::WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteDocumentHTML(xml, stream);
}

int FFHTMLFrameBase::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  // Written after the base element's properties and before the document's own properties.
  WriteIntProperty(xml, stream, prop::kSelectionBeginPosition, 1, selectionBegin_);
  WriteIntProperty(xml, stream, prop::kSelectionEndPosition, 1, selectionEnd_);
  WriteBoolProperty(xml, stream, prop::kTinyMCE, 1, isTinyMCE_);
  WriteDocumentProperties(xml, stream);
  return 0;
}

int FFHTMLFrameBase::WriteQueryResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteQueryResultBlock(xml, stream);
}

int FFHTMLFrameBase::WritePointResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WritePointResultBlock(xml, stream);
}

int FFHTMLFrameBase::WriteHTMLDocumentToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteDocumentBlock(xml, stream);
}

int FFHTMLFrameBase::WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper& xml,
                                                              XMLStream stream) {
  return WriteJavaScriptResultBlock(xml, stream);
}

}  // namespace tessivane
