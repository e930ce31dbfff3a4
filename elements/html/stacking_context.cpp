/*
 * Builds, while page elements are walked, a tree of stacking contexts in which each positioned or
 * clipping element joins the current context and may open a child context for its descendants,
 * then flattens that tree into painting order to move each element under the new parent it was
 * given. AddElement only appends and notes when the order breaks; sorting happens when the members
 * are read. Both the destructor and CollectByZOrder use explicit work lists instead of recursion,
 * so deep nesting cannot exhaust the stack.
 */
#include "elements/html/stacking_context.h"

#include <algorithm>
#include <unordered_map>

#include "elements/html/html_element.h"

namespace tessivane {

FFStackingContext::~FFStackingContext() {
  std::vector<std::unique_ptr<FFStackingContext>> pending;
  for (Member& member : members_) {
    if (member.opened) pending.push_back(std::move(member.opened));
  }
  while (!pending.empty()) {
    // Each member's opened context is moved out before this one is destroyed, so when it dies at
    // the end of the iteration its own destructor finds no children and returns at once.
    std::unique_ptr<FFStackingContext> context = std::move(pending.back());
    pending.pop_back();
    for (Member& member : context->members_) {
      if (member.opened) pending.push_back(std::move(member.opened));
    }
  }
}

FFStackingContext* FFStackingContext::AddElement(FFHTMLElement* element) {
  if (!element || (!element->IsPositioned() && !element->ClipsContent())) return nullptr;
  int32_t zIndex = element->GetZIndex();
  // Only a drop in z-index marks the list unsorted: joining with z-indexes 0, 2, 1 clears sorted_,
  // while 0, 1, 1 leaves it set.
  if (!members_.empty() && members_.back().zIndex > zIndex) sorted_ = false;
  std::unique_ptr<FFStackingContext> opened;
  if (zIndex != 0 || element->ClipsContent()) opened = std::make_unique<FFStackingContext>();
  FFStackingContext* result = opened.get();
  members_.push_back(Member{element, zIndex, std::move(opened)});
  return result;
}

void FFStackingContext::SortMembers() {
  if (sorted_) return;
  std::stable_sort(members_.begin(), members_.end(),
                   [](const Member& a, const Member& b) { return a.zIndex < b.zIndex; });
  sorted_ = true;
}

std::vector<FFHTMLElement*> FFStackingContext::GetMembers() {
  SortMembers();
  std::vector<FFHTMLElement*> members;
  members.reserve(members_.size());
  for (const Member& member : members_) members.push_back(member.element);
  return members;
}

void FFStackingContext::CollectByZOrder(std::vector<FFHTMLElement*>& negative,
                                        std::vector<FFHTMLElement*>& other) {
  struct Frame {
    FFStackingContext* context;
    size_t next;
  };
  std::vector<Frame> stack{{this, 0}};
  SortMembers();
  while (!stack.empty()) {
    // frame is not touched after the push_back below, which may reallocate the stack and leave
    // this reference dangling.
    Frame& frame = stack.back();
    if (frame.next == frame.context->members_.size()) {
      stack.pop_back();
      continue;
    }
    Member& member = frame.context->members_[frame.next++];
    (member.zIndex < 0 ? negative : other).push_back(member.element);
    if (member.opened) {
      member.opened->SortMembers();
      stack.push_back({member.opened.get(), 0});
    }
  }
}

void RegroupByStackingContexts(std::vector<std::unique_ptr<FFStackingContext>>& contexts) {
  std::vector<FFHTMLElement*> negative;
  std::vector<FFHTMLElement*> other;
  for (auto& context : contexts) {
    if (!context) continue;
    negative.clear();
    other.clear();
    context->CollectByZOrder(negative, other);
    // The front of each new parent's child list fills in order: each element moved there
    // goes right after the one moved before it.
    std::unordered_map<FFElement*, FFElement*> lastMovedToFront;
    for (FFHTMLElement* element : negative) {
      FFElement* newParent = element->GetNewParent();
      if (!newParent) continue;
      // The first lookup for a new parent inserts null, which starts its run at the front; every
      // later element there follows the previous one.
      FFElement*& previous = lastMovedToFront[newParent];
      newParent->InsertChildAfter(element, previous);
      previous = element;
    }
    for (FFHTMLElement* element : other) {
      if (FFElement* newParent = element->GetNewParent()) newParent->AddChild(element);
    }
  }
}

}  // namespace tessivane
