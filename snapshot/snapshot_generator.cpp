/*
 * Drives one capture run. LocateAndBuild builds the element tree through target location and then
 * lifts open menus out to the roots. PostProcessSnapshot finishes the elements, regroups the
 * stacking contexts and empties every per-run lookup table. Afterwards the write methods find
 * elements in the roots by control id. Chrome elements are owned through roots_ and their parents'
 * child lists, while page elements live in the arena. The destructor clears the stacking contexts
 * first and then deletes the capture elements through the arena.
 */
#include "snapshot/snapshot_generator.h"

#include "elements/html/html_element.h"
#include "elements/html/stacking_context.h"
#include "elements/xul/menus.h"
#include "elements/xul/windows.h"
#include "output/text_format.h"
#include "snapshot/target_location.h"

namespace tessivane {

FFSnapshotGenerator::FFSnapshotGenerator(NativeWindowHandle window, std::u16string path,
                                         ConfigurationHandle configurationHandle,
                                         int32_t* scriptAccessFlag, int32_t* otherAccessFlag)
    : window_(window),
      path_(std::move(path)),
      configurationHandle_(configurationHandle),
      scriptAccessFlag_(scriptAccessFlag),
      otherAccessFlag_(otherAccessFlag) {
  // Both answers are read once, at construction, from the configuration with the handle given by
  // the host.
  hasPointOfInterest_ = configuration_.HasPointOfInterest(configurationHandle_);
  captureAllImages_ = configuration_.ShouldCaptureAllImages(configurationHandle_);
}

FFSnapshotGenerator::~FFSnapshotGenerator() {
  // Stacking contexts go before the elements, and the elements go before arena_ is destroyed,
  // because arena_ is declared first and so is destroyed last.
  stackingContexts_.clear();
  FFElement::DeleteCaptureElements(roots_, arena_);
}

bool FFSnapshotGenerator::HasControlCommands() {
  // -1 means not asked yet. The number of control-command sets is read on the first call only and
  // cached as 0 or 1.
  if (hasControlCommands_ < 0) {
    hasControlCommands_ = configuration_.GetNumControlCommandSets(configurationHandle_) > 0 ? 1 : 0;
  }
  return hasControlCommands_ != 0;
}

void FFSnapshotGenerator::AddRoot(std::unique_ptr<FFElement> root) {
  roots_.push_back(std::move(root));
}

void FFSnapshotGenerator::AddStackingContext(std::unique_ptr<FFStackingContext> context) {
  stackingContexts_.push_back(std::move(context));
}

void FFSnapshotGenerator::NoteLeftOut(const std::u16string& sentence) {
  // The duplicate check is a substring search, so a sentence already contained in an earlier,
  // longer note is dropped as well. Notes are joined with single spaces.
  if (leftOut_.find(sentence) != std::u16string::npos) return;
  if (!leftOut_.empty()) leftOut_ += u' ';
  leftOut_ += sentence;
}

std::u16string FFSnapshotGenerator::LeftOutNotes() const {
  std::u16string notes = leftOut_;
  // The budget sentence is composed each time the notes are read, so it counts every result left
  // out so far. The count and the limit are cut to 32 bits for formatting.
  if (queryResultsAdded_.leftOut > 0) {
    if (!notes.empty()) notes += u' ';
    notes += u"Query results: " + FormatUnsigned(static_cast<uint32_t>(queryResultsAdded_.leftOut)) +
             u" element result(s) were left out, the first for the query \"" + queryResultsAdded_.firstLeftOut +
             u"\": element results may add at most " + FormatUnsigned(static_cast<uint32_t>(kQueryResultMarkupLimit)) +
             u" characters of markup to a capture.";
  }
  return notes;
}

FFElement* FFSnapshotGenerator::FindElementForNode(platform::Node& node) const {
  // Elements are keyed by node identity, so a lookup holds no reference on the node.
  const auto* found = elementsByNode_.find(node.Identity());
  return found ? found->second : nullptr;
}

void FFSnapshotGenerator::RegisterElementForNode(platform::Node& node, FFElement* element) {
  elementsByNode_[node.Identity()] = element;
}

// Returns 0 once ReleaseRunReferences has reset the focus node, and also when no focus node was
// ever set.
int FFSnapshotGenerator::IsFocusNode(platform::Node& node) const {
  return focusNode_ && focusNode_->Identity() == node.Identity() ? 1 : 0;
}

void FFSnapshotGenerator::ReleaseRunReferences() {
  chromeWindow_.reset();
  focusNode_.reset();
}

int FFSnapshotGenerator::LocateAndBuild() {
  // LocateTarget also returns 0 when no window matched. The roots then stay empty, and menu
  // promotion has nothing to visit.
  int result = LocateTarget(*this);
  if (result != 0) return result;
  PromoteOpenMenus();
  return 0;
}

void FFSnapshotGenerator::PromoteOpenMenus() {
  // Menus are chrome elements: page elements (made only by the page walk) hold none below
  // them, so their subtrees, most of a large capture, are not visited. Pre-order, as the
  // menus are promoted in document order.
  std::vector<FFElement*> menus;
  std::vector<FFElement*> pending;
  // Roots and children are pushed in reverse order, so popping from the back visits the elements
  // in pre-order, in document order.
  for (auto root = roots_.rbegin(); root != roots_.rend(); ++root) pending.push_back(root->get());
  while (!pending.empty()) {
    FFElement* element = pending.back();
    pending.pop_back();
    // A page element is skipped together with its whole subtree, because its children are never
    // pushed.
    if (element->AsPageElement()) continue;
    if (element->GetElementType() == kXULMenu) menus.push_back(element);
    const FFChildList& children = element->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
  }
  // Moving the menus waits until the traversal is over, because moving a menu changes the child
  // lists that the traversal reads.
  for (FFElement* element : menus) {
    auto* menu = dynamic_cast<FFXULMenu*>(element);
    if (!menu || !menu->IsOpen()) continue;
    // A menu without a parent is already a root and stays where it is. Otherwise the raw pointer
    // leaves the parent's child list and roots_ takes ownership of it.
    if (FFElement* parent = menu->GetParent()) {
      parent->RemoveChild(menu);
      menu->ClearParent();
      roots_.emplace_back(menu);
    }
  }
}

int FFSnapshotGenerator::PostProcessSnapshot() {
  // Page elements other than the late ones were post-processed by the page walk (unless it
  // kept their nodes), so this pass goes over the chrome elements and the late ones only.
  const bool pagesDone = !keepsPageNodes_;
  for (auto& root : roots_) {
    int result = root->PostProcess(pagesDone);
    // A failing root stops the pass before the tables below are emptied.
    if (result != 0) return result;
  }
  if (pagesDone) {
    // Late elements are post-processed in the order they were added, and their nodes are released
    // in the reverse order.
    for (FFHTMLElement* element : latePageElements_) element->PostProcessElement();
    for (auto element = latePageElements_.rbegin(); element != latePageElements_.rend(); ++element) {
      (*element)->ReleaseNode();
    }
  }
  // After this, the node map, the hit-path points and the pending query records are empty. Only
  // the tree and the left-out notes remain for the writes.
  latePageElements_.clear();
  RegroupByStackingContexts(stackingContexts_);
  stackingContexts_.clear();
  ReleaseRunReferences();
  elementsByNode_.clear();
  pendingPoints_.clear();
  pendingElementResults_.clear();
  return 0;
}

FFElement* FFSnapshotGenerator::FindInRoots(const std::u16string& controlId) {
  // Roots are searched in order and the first hit wins, so menus promoted to roots are searched
  // after the windows.
  for (auto& root : roots_) {
    if (FFElement* found = root->FindElementById(controlId)) return found;
  }
  return nullptr;
}

int FFSnapshotGenerator::WriteElements(const XMLUtilWrapper& xml, XMLStream stream, int writeAll,
                                       const std::u16string& controlId) {
  // With writeAll set, every root is written with true. Otherwise only the matching element is
  // written, with false, and an unknown id writes nothing and still returns 0.
  if (writeAll) {
    for (auto& root : roots_) {
      int result = root->WriteToStream(xml, stream, true);
      if (result != 0) return result;
    }
    return 0;
  }
  FFElement* element = FindInRoots(controlId);
  return element ? element->WriteToStream(xml, stream, false) : 0;
}

int FFSnapshotGenerator::WriteElementHTML(const XMLUtilWrapper& xml, XMLStream stream,
                                          const std::u16string& controlId) {
  // KeepPageNodes is set before the build, so page elements still hold their live nodes when
  // WriteHTMLToStream reads their markup.
  KeepPageNodes();
  int result = LocateAndBuild();
  if (result != 0) return result;
  FFElement* element = FindInRoots(controlId);
  return element ? element->WriteHTMLToStream(xml, stream) : 0;
}

int FFSnapshotGenerator::TrySetSubmenu(const std::u16string& submenuControlId) {
  int result = 0;
  for (auto& root : roots_) {
    // Only XUL-window roots with a menu bar are asked. The first failure stops the loop, and 0 is
    // returned when there is no such window.
    if (root->GetElementType() != kXULWindow) continue;
    auto* window = dynamic_cast<FFXULWindow*>(root.get());
    if (!window || !window->HasMenuBar()) continue;
    result = window->SetSubMenuControlId(submenuControlId);
    if (result != 0) break;
  }
  return result;
}

}  // namespace tessivane
