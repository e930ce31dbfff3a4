#include "elements/ff_element.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "elements/element_arena.h"
#include "elements/capture_context.h"
#include "output/property_writers.h"

namespace tessivane {

namespace {

// What precedes every element in memory: where it came from, its size and, in an arena, its
// place in the arena's list of elements.
struct alignas(std::max_align_t) AllocationHeader {
  FFElementArena* arena;  // null: the heap
  uint32_t size;
  uint32_t index;
};

void* Place(void* memory, size_t size, FFElementArena* arena, uint32_t index) {
  auto* header = static_cast<AllocationHeader*>(memory);
  header->arena = arena;
  header->size = static_cast<uint32_t>(size);
  header->index = index;
  return header + 1;
}

const AllocationHeader& HeaderOf(const FFElement* element) {
  return *(reinterpret_cast<const AllocationHeader*>(element) - 1);
}

}  // namespace

void* FFElement::operator new(size_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  return Place(::operator new(sizeof(AllocationHeader) + size), size, nullptr, 0);
}

void* FFElement::operator new(size_t size, FFElementArena* arena) {
  if (!arena) return operator new(size);
  if (size > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  void* memory = arena->Allocate(sizeof(AllocationHeader) + size);
  void* element = static_cast<AllocationHeader*>(memory) + 1;
  return Place(memory, size, arena, arena->RecordElement(element));
}

void FFElement::operator delete(void* element) noexcept {
  if (!element) return;
  auto* header = static_cast<AllocationHeader*>(element) - 1;
  if (FFElementArena* arena = header->arena) {
    arena->SetElementState(header->index, FFElementArena::kElementFreed, true);
    FFElementArena::MarkFreed(header, sizeof(AllocationHeader) + header->size);
  } else {
    ::operator delete(header);
  }
}

void FFElement::operator delete(void* element, FFElementArena*) noexcept { operator delete(element); }

bool FFElement::IsInArena() const { return HeaderOf(this).arena != nullptr; }

// Whether the element was just placed in its capture's arena is told by the arena, which
// remembers the element it listed last: nothing before the element is read, so an element
// made on the stack or as a member is safe (it is simply not in the arena).
FFElement::FFElement(FFCaptureContext& context)
    : inCaptureArena_(context.ElementArena().LastElement() == this), context_(&context) {}

void FFElement::SetInert(bool inert) {
  // Only elements in an arena are ever marked, so clearing a mark that was never set reads
  // no header (an element may live on the stack).
  if (inert == inert_) return;
  inert_ = inert;
  const AllocationHeader& header = HeaderOf(this);
  header.arena->SetElementState(header.index, FFElementArena::kElementInert, inert);
}

void FFElement::DeleteCaptureElements(std::vector<std::unique_ptr<FFElement>>& roots, FFElementArena& arena) {
  // The trees from the roots, as far as they lie outside the arena (the chrome's elements):
  // each element's children are taken from it before it is deleted, so no destructor
  // follows a link; of an element in the arena only its header is read.
  std::vector<FFElement*> pending;
  pending.reserve(roots.size());
  for (auto& root : roots) pending.push_back(root.release());
  roots.clear();
  while (!pending.empty()) {
    FFElement* element = pending.back();
    pending.pop_back();
    if (HeaderOf(element).arena == &arena) continue;
    // Children all in the arena (the page's positioned elements below the content browser,
    // thousands on a large page) are left to the arena's list, unread.
    const bool childrenInArena =
        element->children_.outsideArena_ == 0 && &element->context_->ElementArena() == &arena;
    if (!childrenInArena) {
      pending.insert(pending.end(), element->children_.begin(), element->children_.end());
    }
    element->children_ = FFChildList();
    delete element;
  }
  // Then the arena's elements from its list, in the order made: the inert ones and those
  // deleted early are passed over unread; the others are deleted with their children
  // taken away first (the children are in the list themselves).
  arena.ForEachElement([](void* room, uintptr_t state) {
    if (state != 0) return;
    auto* element = static_cast<FFElement*>(room);
    element->children_ = FFChildList();
    delete element;
  });
}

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

namespace {
// The part of an element object read first when it is written: a page element's fields.
constexpr size_t kPrefetchedObjectBytes = 320;
}  // namespace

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
      // The element written next (the child's first child, or else its following sibling)
      // starts to load while this one is written.
      FFElement* next = child->children_.empty() ? *frame.next : child->children_.front();
      if (next) {
        const char* bytes = reinterpret_cast<const char*>(next);
        for (size_t line = 0; line < kPrefetchedObjectBytes; line += 64) __builtin_prefetch(bytes + line);
      }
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
  WriteStringProperty(xml, stream, prop::kSubtype, 0, GetSubType());
  WriteStringProperty(xml, stream, prop::kSupportedControlCommands, 1,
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
  if (!child->inCaptureArena_) ++children_.outsideArena_;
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
  if (!child->inCaptureArena_) --children_.outsideArena_;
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
