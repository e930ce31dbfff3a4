#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "elements/element_type.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

class FFDocumentHost;
class FFElementArena;
class FFHTMLElement;
class FFCaptureContext;
class FFElement;

// An element's children in order: links kept in the children themselves, so that a child
// costs no list node of its own. Iterating yields the children (FFElement*).
class FFChildList {
 public:
  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = FFElement*;
    using difference_type = std::ptrdiff_t;
    using pointer = FFElement* const*;
    using reference = FFElement*;

    iterator() = default;
    iterator(const FFChildList* list, FFElement* at) : list_(list), at_(at) {}
    FFElement* operator*() const { return at_; }
    inline iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    inline iterator& operator--();
    iterator operator--(int) {
      iterator before = *this;
      --*this;
      return before;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const FFChildList* list_ = nullptr;  // for stepping back from the end
    FFElement* at_ = nullptr;            // null: the end
  };
  using const_iterator = iterator;
  using reverse_iterator = std::reverse_iterator<iterator>;

  iterator begin() const { return iterator(this, first_); }
  iterator end() const { return iterator(this, nullptr); }
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }
  FFElement* front() const { return first_; }
  FFElement* back() const { return last_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  friend class FFElement;
  FFElement* first_ = nullptr;
  FFElement* last_ = nullptr;
  uint32_t size_ = 0;
  // Children that do not live in their capture's arena (chrome elements, elements made
  // outside a capture): deleting a capture visits a chrome element's children only when
  // it has such, since the arena's own list reaches the others.
  uint32_t outsideArena_ = 0;
};

// One captured control. Elements form a tree mirroring the captured user interface:
// each owns its children, captures itself once, is post-processed once (after which it
// holds no browser object) and can then be written any number of times.
class FFElement {
 public:
  explicit FFElement(FFCaptureContext& context);
  FFElement(const FFElement&) = delete;
  FFElement& operator=(const FFElement&) = delete;
  // Deletes the whole subtree (without recursion, so any depth is safe).
  virtual ~FFElement();

  // `new (arena) T(...)` makes an element in a capture's arena (a null arena: the heap);
  // plain `new` uses the heap. Deleting either kind works the same: an element in an arena
  // runs its destructor, and its room goes with the arena.
  static void* operator new(size_t size);
  static void* operator new(size_t size, FFElementArena* arena);
  static void operator delete(void* element) noexcept;
  static void operator delete(void* element, FFElementArena* arena) noexcept;

  virtual bool IsVisible() const = 0;
  // The control id; valid while the element lives.
  virtual std::u16string_view GetId() const = 0;
  virtual FFElementType GetElementType() const = 0;
  // Performs the control commands queued for this element, then captures its properties.
  int Capture();
  // Post-processes this element, then its subtree, then drops its node reference. With
  // pageElementsDone, page elements and their subtrees are passed over: the page walk
  // post-processed them (or left them to the generator's late list).
  int PostProcess(bool pageElementsDone = false);
  virtual int WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) = 0;
  // The object envelope: identity, properties, children on request, result blocks.
  int WriteToStream(const XMLUtilWrapper& xml, XMLStream stream, bool includeChildren);
  virtual int PerformControlCommands() { return 0; }
  virtual int CaptureProperties() = 0;
  virtual void PostProcessElement() {}
  virtual void ReleaseNode() {}
  virtual bool IsHidden() const = 0;
  virtual std::u16string GetSubType() const;
  int WriteIdentityToStream(const XMLUtilWrapper& xml, XMLStream stream);
  virtual int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream);
  // The child elements, each with its subtree, and the item records (after them unless
  // ItemRecordsFirst).
  int WriteChildrenToStream(const XMLUtilWrapper& xml, XMLStream stream);
  // Records written as objects beside the child elements (menu entries, list items):
  // classes with such records override this rather than the children writer, so that
  // the whole tree can be written without recursion.
  virtual int WriteItemRecordsToStream(const XMLUtilWrapper&, XMLStream) { return 0; }
  // True for classes whose item records come before their child elements (trees).
  virtual bool ItemRecordsFirst() const { return false; }
  virtual int WriteQueryResultsToStream(const XMLUtilWrapper&, XMLStream) { return 0; }
  virtual int WritePointResultsToStream(const XMLUtilWrapper&, XMLStream) { return 0; }
  virtual int WriteHTMLDocumentToStream(const XMLUtilWrapper&, XMLStream) { return 0; }
  virtual int WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper&, XMLStream) {
    return 0;
  }
  virtual std::u16string GetSupportedControlCommands() const { return std::u16string(); }
  // The element as a page element, or as the host of a document; null when it is none.
  // One virtual call where a dynamic_cast would search the class hierarchy: the page walk
  // asks these for every element.
  virtual FFHTMLElement* AsPageElement() { return nullptr; }
  virtual FFDocumentHost* AsDocumentHost() { return nullptr; }

  // Takes ownership of child, moving it from any former parent. Null is ignored.
  void AddChild(FFElement* child);
  // Inserts child at position (clamped to the end) of the child list.
  void InsertChild(FFElement* child, size_t position);
  // Inserts child right after `after` (one of this element's children), or first when
  // `after` is null; constant time.
  void InsertChildAfter(FFElement* child, FFElement* after);
  // Unlinks child from the list; neither deletes it nor clears its parent.
  void RemoveChild(FFElement* child);
  FFElement* FindElementById(std::u16string_view id);
  // This element and its descendants of the type, in pre-order. A chrome type is not
  // searched for below page elements, which hold none.
  void CollectElementsOfType(FFElementType type, std::vector<FFElement*>& list);
  // The nearest ancestor (not this element) hosting a document: a chrome browser or a frame.
  FFElement* FindEnclosingBrowser();

  FFElement* GetParent() const { return parent_; }
  // True when the element lives in a capture's arena (elements/element_arena.h).
  bool IsInArena() const;
  void ClearParent() { parent_ = nullptr; }
  const FFChildList& GetChildren() const { return children_; }
  size_t GetChildCount() const { return children_.size(); }
  // The capture the element belongs to.
  FFCaptureContext& GetContext() const { return *context_; }

  // Deletes a capture's elements: the trees of roots and every element made in arena (the
  // capture's), without following the tree into the arena, so that the inert elements there
  // are never read. An element of the arena must hold only elements of the arena as
  // children (a capture makes its page elements there, and chrome elements never go below
  // page elements); anything else in the arena is deleted, linked or not.
  static void DeleteCaptureElements(std::vector<std::unique_ptr<FFElement>>& roots, FFElementArena& arena);

 protected:
  // Marks an element in an arena whose destructor would free and release nothing: deleting
  // its capture then never reads it, and deleting it with a tree outside a capture reads
  // only its links, not its members (most of a page element's cache lines). Whoever sets it
  // keeps it true only while that holds.
  void SetInert(bool inert);

 private:
  // Visits the subtree in pre-order without recursion; stops when visit returns false.
  template <typename Visit>
  void VisitPreOrder(Visit visit);

  // Everything up to and including "</PROPERTIES>"; and everything after "</CHILDREN>".
  // WriteToStream on a buffered stream.
  int WriteBufferedToStream(const XMLUtilWrapper& xml, XMLStream stream, bool includeChildren);
  int WriteEnvelopeHead(const XMLUtilWrapper& xml, XMLStream stream);
  int WriteEnvelopeTail(const XMLUtilWrapper& xml, XMLStream stream);

  // Links `child` (not in any list) in before `before`, or last when `before` is null.
  void LinkChild(FFElement* child, FFElement* before);

  friend class FFChildList::iterator;
  FFElement* parent_ = nullptr;
  FFChildList children_;  // owning, in insertion order
  // This element's neighbours in its parent's list, while linked there.
  FFElement* previousSibling_ = nullptr;
  FFElement* nextSibling_ = nullptr;
  bool linked_ = false;
  bool inert_ = false;
  bool inCaptureArena_;  // placed in its capture's arena (see the constructor)
  FFCaptureContext* context_;  // never null
};

inline FFChildList::iterator& FFChildList::iterator::operator++() {
  at_ = at_->nextSibling_;
  return *this;
}

inline FFChildList::iterator& FFChildList::iterator::operator--() {
  at_ = at_ ? at_->previousSibling_ : list_->last_;
  return *this;
}

}  // namespace tessivane
