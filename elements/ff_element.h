#pragma once

#include <list>
#include <string>
#include <vector>

#include "elements/element_type.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

class FFSnapshotGenerator;

// One captured control. Elements form a tree mirroring the captured user interface:
// each owns its children, captures itself once, is post-processed once (after which it
// holds no browser object) and can then be written any number of times.
class FFElement {
 public:
  explicit FFElement(FFSnapshotGenerator* generator) : generator_(generator) {}
  FFElement(const FFElement&) = delete;
  FFElement& operator=(const FFElement&) = delete;
  // Deletes the whole subtree (without recursion, so any depth is safe).
  virtual ~FFElement();

  virtual bool IsVisible() const = 0;
  virtual const std::u16string& GetId() const = 0;
  virtual FFElementType GetElementType() const = 0;
  // Performs the control commands queued for this element, then captures its properties.
  int Capture();
  // Post-processes this element, then its subtree, then drops its node reference.
  int PostProcess();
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

  // Takes ownership of child, moving it from any former parent. Null is ignored.
  void AddChild(FFElement* child);
  // Inserts child at position (clamped to the end) of the child list.
  void InsertChild(FFElement* child, size_t position);
  // Inserts child right after `after` (one of this element's children), or first when
  // `after` is null; constant time.
  void InsertChildAfter(FFElement* child, FFElement* after);
  // Unlinks child from the list; neither deletes it nor clears its parent.
  void RemoveChild(FFElement* child);
  FFElement* FindElementById(const std::u16string& id);
  void CollectElementsOfType(FFElementType type, std::vector<FFElement*>& list);
  // The nearest ancestor (not this element) hosting a document: a chrome browser or a frame.
  FFElement* FindEnclosingBrowser();

  FFElement* GetParent() const { return parent_; }
  void ClearParent() { parent_ = nullptr; }
  const std::list<FFElement*>& GetChildren() const { return children_; }
  size_t GetChildCount() const { return children_.size(); }
  FFSnapshotGenerator* GetGenerator() const { return generator_; }

 private:
  // Visits the subtree in pre-order without recursion; stops when visit returns false.
  template <typename Visit>
  void VisitPreOrder(Visit visit);

  // Everything up to and including "</PROPERTIES>"; and everything after "</CHILDREN>".
  // WriteToStream on a buffered stream.
  int WriteBufferedToStream(const XMLUtilWrapper& xml, XMLStream stream, bool includeChildren);
  int WriteEnvelopeHead(const XMLUtilWrapper& xml, XMLStream stream);
  int WriteEnvelopeTail(const XMLUtilWrapper& xml, XMLStream stream);

  FFElement* parent_ = nullptr;
  std::list<FFElement*> children_;  // owning, in insertion order
  // Where this element sits in its parent's list, for constant-time unlinking.
  std::list<FFElement*>::iterator positionInParent_;
  bool linked_ = false;
  FFSnapshotGenerator* generator_;
};

}  // namespace tessivane
