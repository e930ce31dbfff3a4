#include "elements/ff_element.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "elements/element_arena.h"
#include "output/property_writers.h"

namespace tessivane {

namespace {

// What precedes every element in memory: where it came from, and its size.
struct alignas(std::max_align_t) AllocationHeader {
  size_t size;
  bool inArena;
};

void* Place(void* memory, size_t size, bool inArena) {
  auto* header = static_cast<AllocationHeader*>(memory);
  header->size = size;
  header->inArena = inArena;
  return header + 1;
}

}  // namespace

void* FFElement::operator new(size_t size) {
  return Place(::operator new(sizeof(AllocationHeader) + size), size, false);
}

void* FFElement::operator new(size_t size, FFElementArena* arena) {
  if (!arena) return operator new(size);
  return Place(arena->Allocate(sizeof(AllocationHeader) + size), size, true);
}

void FFElement::operator delete(void* element) noexcept {
  if (!element) return;
  auto* header = static_cast<AllocationHeader*>(element) - 1;
  if (header->inArena) {
    FFElementArena::MarkFreed(header, sizeof(AllocationHeader) + header->size);
  } else {
    ::operator delete(header);
  }
}

void FFElement::operator delete(void* element, FFElementArena*) noexcept { operator delete(element); }

bool FFElement::IsInArena() const { return (reinterpret_cast<const AllocationHeader*>(this) - 1)->inArena; }

FFElement::~FFElement() {
  // Detach the subtree into a work list so that depth costs heap, not stack.
  if (children_.empty()) return;
  std::vector<FFElement*> pending(children_.begin(), children_.end());
  children_ = FFChildList();
  while (!pending.empty()) {
    FFElement* element = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), element->children_.begin(), element->children_.end());
    element->children_ = FFChildList();
    if (element->inert_) {
      // Nothing to free or release: the room goes with the arena, unread.
      operator delete(element);
    } else {
      delete element;
    }
  }
}

int FFElement::Capture() {
  int result = PerformControlCommands();
  if (result != 0) return result;
  return CaptureProperties();
}

int FFElement::PostProcess(bool pageElementsDone) {
  // Iterative form of: PostProcessElement, each child's PostProcess (stopping at the
  // first failure), then ReleaseNode, also after a failed child.
  struct Frame {
    FFElement* element;
    FFChildList::iterator next;
  };
  std::vector<Frame> stack;
  PostProcessElement();
  stack.push_back({this, children_.begin()});
  int result = 0;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (result == 0 && frame.next != frame.element->children_.end()) {
      FFElement* child = *frame.next++;
      if (pageElementsDone && child->AsPageElement()) continue;
      child->PostProcessElement();
      stack.push_back({child, child->children_.begin()});
      continue;
    }
    frame.element->ReleaseNode();
    stack.pop_back();
  }
  return result;
}

int FFElement::WriteToStream(const XMLUtilWrapper& xml, XMLStream stream, bool includeChildren) {
  if (!stream.buffer() && stream.handle()) {
    // The whole envelope is collected in a buffer and reaches the library in large appends;
    // whatever was written before a failure is handed over too. (A null handle goes straight
    // to the library, which reports it at the first write.)
    XMLWriteBuffer buffer(xml, stream.handle());
    int result;
    try {
      result = WriteBufferedToStream(xml, XMLStream(stream.handle(), &buffer), includeChildren);
    } catch (...) {
      try {
        buffer.Flush();
      } catch (...) {
      }
      throw;
    }
    buffer.Flush();
    return result;
  }
  return WriteBufferedToStream(xml, stream, includeChildren);
}

int FFElement::WriteBufferedToStream(const XMLUtilWrapper& xml, XMLStream stream, bool includeChildren) {
  // Written without recursion so that any depth of tree is safe: each frame is an open
  // element whose children are being written.
  struct Frame {
    FFElement* element;
    FFChildList::iterator next;
  };
  int result = WriteEnvelopeHead(xml, stream);
  if (result != 0) return result;
  if (!includeChildren) return WriteEnvelopeTail(xml, stream);

  std::vector<Frame> stack;
  WriteMarkup(xml, stream, u"<CHILDREN>");
  if (ItemRecordsFirst() && (result = WriteItemRecordsToStream(xml, stream)) != 0) return result;
  stack.push_back({this, children_.begin()});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next != frame.element->children_.end()) {
      FFElement* child = *frame.next++;
      if ((result = child->WriteEnvelopeHead(xml, stream)) != 0) return result;
      WriteMarkup(xml, stream, u"<CHILDREN>");
      if (child->ItemRecordsFirst() && (result = child->WriteItemRecordsToStream(xml, stream)) != 0) return result;
      stack.push_back({child, child->children_.begin()});
      continue;
    }
    FFElement* element = frame.element;
    stack.pop_back();
    if (!element->ItemRecordsFirst() && (result = element->WriteItemRecordsToStream(xml, stream)) != 0) {
      return result;
    }
    WriteMarkup(xml, stream, u"</CHILDREN>");
    if ((result = element->WriteEnvelopeTail(xml, stream)) != 0) return result;
  }
  return 0;
}

int FFElement::WriteEnvelopeHead(const XMLUtilWrapper& xml, XMLStream stream) {
  WriteMarkup(xml, stream, u"<OBJECT>");
  int result = WriteIdentityToStream(xml, stream);
  if (result != 0) return result;
  WriteMarkup(xml, stream, u"<PROPERTIES>");
  result = WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteMarkup(xml, stream, u"</PROPERTIES>");
  return 0;
}

int FFElement::WriteEnvelopeTail(const XMLUtilWrapper& xml, XMLStream stream) {
  int result;
  if ((result = WriteQueryResultsToStream(xml, stream)) != 0) return result;
  if ((result = WritePointResultsToStream(xml, stream)) != 0) return result;
  if ((result = WriteHTMLDocumentToStream(xml, stream)) != 0) return result;
  if ((result = WriteJavaScriptInvocationResultsToStream(xml, stream)) != 0) return result;
  WriteMarkup(xml, stream, u"</OBJECT>");
  return 0;
}

std::u16string FFElement::GetSubType() const { return ArchetypeName(GetElementType()); }

int FFElement::WriteIdentityToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  using namespace std::string_view_literals;
  WriteSafeNodeView(xml, stream, u"<ID>"sv, u"</ID>"sv, GetId());
  WriteSafeNode(xml, stream, u"<TYPE>"sv, u"</TYPE>"sv, ArchetypeName(GetElementType()));
  WriteSafeNode(xml, stream, u"<HIDDEN>"sv, u"</HIDDEN>"sv, IsHidden() ? u"TRUE" : u"FALSE");
  return 0;
}

int FFElement::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  WriteStringProperty(xml, stream, u"Subtype", 0, GetSubType());
  WriteStringProperty(xml, stream, u"Supported Control Commands", 1,
                      GetSupportedControlCommands());
  return 0;
}

int FFElement::WriteChildrenToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result;
  if (ItemRecordsFirst() && (result = WriteItemRecordsToStream(xml, stream)) != 0) return result;
  for (FFElement* child : children_) {
    if ((result = child->WriteToStream(xml, stream, true)) != 0) return result;
  }
  return ItemRecordsFirst() ? 0 : WriteItemRecordsToStream(xml, stream);
}

void FFElement::AddChild(FFElement* child) { InsertChild(child, children_.size()); }

void FFElement::InsertChild(FFElement* child, size_t position) {
  if (!child) return;
  if (child->parent_) child->parent_->RemoveChild(child);
  FFElement* before = nullptr;
  if (position < children_.size()) {
    before = children_.first_;
    for (size_t i = 0; i < position; ++i) before = before->nextSibling_;
  }
  LinkChild(child, before);
}

void FFElement::InsertChildAfter(FFElement* child, FFElement* after) {
  if (!child || child == after) return;
  if (child->parent_) child->parent_->RemoveChild(child);
  FFElement* before = children_.first_;
  if (after && after->linked_ && after->parent_ == this) before = after->nextSibling_;
  LinkChild(child, before);
}

void FFElement::LinkChild(FFElement* child, FFElement* before) {
  FFElement* previous = before ? before->previousSibling_ : children_.last_;
  child->previousSibling_ = previous;
  child->nextSibling_ = before;
  (previous ? previous->nextSibling_ : children_.first_) = child;
  (before ? before->previousSibling_ : children_.last_) = child;
  ++children_.size_;
  child->linked_ = true;
  child->parent_ = this;
}

void FFElement::RemoveChild(FFElement* child) {
  if (!child || !child->linked_ || child->parent_ != this) return;
  FFElement* previous = child->previousSibling_;
  FFElement* next = child->nextSibling_;
  (previous ? previous->nextSibling_ : children_.first_) = next;
  (next ? next->previousSibling_ : children_.last_) = previous;
  --children_.size_;
  child->previousSibling_ = nullptr;
  child->nextSibling_ = nullptr;
  child->linked_ = false;
}

template <typename Visit>
void FFElement::VisitPreOrder(Visit visit) {
  std::vector<FFElement*> stack{this};
  while (!stack.empty()) {
    FFElement* element = stack.back();
    stack.pop_back();
    if (!visit(element)) return;
    for (auto it = element->children_.rbegin(); it != element->children_.rend(); ++it) {
      stack.push_back(*it);
    }
  }
}

FFElement* FFElement::FindElementById(std::u16string_view id) {
  FFElement* found = nullptr;
  VisitPreOrder([&](FFElement* element) {
    if (element->GetId() == id) found = element;
    return found == nullptr;
  });
  return found;
}

void FFElement::CollectElementsOfType(FFElementType type, std::vector<FFElement*>& list) {
  const bool chromeType = !IsPageElementType(type);
  std::vector<FFElement*> stack{this};
  while (!stack.empty()) {
    FFElement* element = stack.back();
    stack.pop_back();
    if (chromeType && element->AsPageElement()) continue;
    if (element->GetElementType() == type) list.push_back(element);
    for (auto it = element->children_.rbegin(); it != element->children_.rend(); ++it) {
      stack.push_back(*it);
    }
  }
}

FFElement* FFElement::FindEnclosingBrowser() {
  for (FFElement* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    FFElementType type = ancestor->GetElementType();
    if (type == kXULBrowser || type == kHTMLFrame || type == kHTMLIFrame) return ancestor;
  }
  return nullptr;
}

}  // namespace tessivane
