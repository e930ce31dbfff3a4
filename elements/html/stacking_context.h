#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tessivane {

class FFElement;
class FFHTMLElement;

// Positioned and clipping page elements of one stacking context, ordered by z-index
// (equal z-indexes in the order they joined), with the contexts their members open.
class FFStackingContext {
 public:
  FFStackingContext() = default;
  FFStackingContext(const FFStackingContext&) = delete;
  FFStackingContext& operator=(const FFStackingContext&) = delete;
  // Destroys the nested contexts without recursion, so any nesting depth is safe.
  virtual ~FFStackingContext();

  // Lets a positioned or clipping element join (others are ignored). Returns the new,
  // empty context that the element opens when its z-index is not 0 or it clips its
  // content (owned here; it becomes the current context for the element's descendants),
  // else null.
  FFStackingContext* AddElement(FFHTMLElement* element);

  // Appends every member in painting order, each directly followed by the members of the
  // context it opens: those with a negative z-index to negative, the others to other.
  void CollectByZOrder(std::vector<FFHTMLElement*>& negative,
                       std::vector<FFHTMLElement*>& other);

  // The members in z-order.
  std::vector<FFHTMLElement*> GetMembers();

 private:
  struct Member {
    FFHTMLElement* element;  // not owning
    int32_t zIndex;
    std::unique_ptr<FFStackingContext> opened;
  };
  // Members join in walk order and are sorted (stably) only when read.
  void SortMembers();

  std::vector<Member> members_;
  bool sorted_ = true;
};

// The generator's regrouping step: every positioned or clipping element whose
// post-processing chose a new parent moves under it. Elements with a negative z-index go
// to the front of the new parent's children (in painting order, counted per new parent),
// the others to its end.
void RegroupByStackingContexts(std::vector<std::unique_ptr<FFStackingContext>>& contexts);

}  // namespace tessivane
