#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elements/capture_context.h"
#include "elements/element_arena.h"
#include "elements/ff_element.h"
#include "output/result_records.h"
#include "platform/platform.h"
#include "siblings/capture_configuration_wrapper.h"
#include "siblings/xml_util_wrapper.h"
#include "base/node_map.h"
#include "snapshot/queries.h"

namespace tessivane {

class FFHTMLElement;
class FFStackingContext;

// One capture run: finds the requested window, builds and captures the element tree,
// post-processes it, then serves the host's writes until the host deletes it. Its
// elements see it through FFCaptureContext (elements/capture_context.h).
class FFSnapshotGenerator final : public FFCaptureContext {
 public:
  FFSnapshotGenerator(NativeWindowHandle window, std::u16string path,
                      ConfigurationHandle configurationHandle, int32_t* scriptAccessFlag,
                      int32_t* otherAccessFlag);
  virtual ~FFSnapshotGenerator();
  FFSnapshotGenerator(const FFSnapshotGenerator&) = delete;
  FFSnapshotGenerator& operator=(const FFSnapshotGenerator&) = delete;

  int LocateAndBuild();
  int PostProcessSnapshot();
  int WriteElements(const XMLUtilWrapper& xml, XMLStream stream, int writeAll,
                    const std::u16string& controlId);
  int WriteElementHTML(const XMLUtilWrapper& xml, XMLStream stream,
                       const std::u16string& controlId);
  int TrySetSubmenu(const std::u16string& submenuControlId);

  // The node map: at most one element per node during the build.
  FFElement* FindElementForNode(platform::Node& node) const override;
  void RegisterElementForNode(platform::Node& node, FFElement* element);
  // Room for `count` more nodes in the node map (a document about to be walked).
  void ReserveNodes(size_t count) { elementsByNode_.reserve(elementsByNode_.size() + count); }
  // 1 when the focus node is set and is node.
  int IsFocusNode(platform::Node& node) const override;

  // True while the build serves a markup write (WriteElementHTML): page elements then keep
  // their nodes until post-processing, as their markup is read from the live node.
  bool KeepsPageNodes() const override { return keepsPageNodes_; }
  void KeepPageNodes() { keepsPageNodes_ = true; }
  // A page element whose post-processing needs the whole tree or its node after its own
  // capture (labels, tables, frames); the others finish as their capture ends, while
  // their lines are still in the cache. Post-processed in the order added.
  void AddLatePageElement(FFHTMLElement* element) override { latePageElements_.push_back(element); }

  // Limit on the URL bar's auto-complete records in this capture; negative means no limit.
  void SetMaxItemCount(int32_t count) { maxItemCount_ = count; }
  int32_t GetMaxItemCount() const override { return maxItemCount_; }

  // Where the capture's page elements live (elements/element_arena.h).
  FFElementArena& ElementArena() override { return arena_; }

  NativeWindowHandle GetWindow() const override { return window_; }
  const std::u16string& GetPath() const override { return path_; }
  const CaptureConfigurationWrapper& GetConfiguration() const override { return configuration_; }
  ConfigurationHandle GetConfigurationHandle() const override { return configurationHandle_; }
  bool CaptureAllImages() const override { return captureAllImages_; }
  bool HasPointOfInterest() const override { return hasPointOfInterest_; }
  // False when the configuration names no control at all: elements then need not look up
  // their commands one by one. Read once, when first asked (a capture rewrites commands it
  // performs, but adds no sets).
  bool HasControlCommands() override;
  int32_t* ScriptAccessFlag() const override { return scriptAccessFlag_; }
  int32_t* OtherAccessFlag() const override { return otherAccessFlag_; }

  // Set by target location for the run.
  const platform::Ref<platform::XULWindow>& GetCurrentChromeWindow() const override { return chromeWindow_; }
  void SetCurrentChromeWindow(platform::Ref<platform::XULWindow> window) { chromeWindow_ = std::move(window); }
  const platform::Ref<platform::Node>& GetFocusNode() const override { return focusNode_; }
  void SetFocusNode(platform::Ref<platform::Node> node) { focusNode_ = std::move(node); }
  void ReleaseRunReferences();

  const std::vector<std::unique_ptr<FFElement>>& GetRoots() const { return roots_; }
  void AddRoot(std::unique_ptr<FFElement> root);

  // Page nodes on the accessibility hit path of the point of interest, by identity; the
  // page walker takes each out as it meets it.
  std::unordered_set<uintptr_t>& PendingPoints() { return pendingPoints_; }
  // "ELEMENT" query results waiting for the element with that full element path.
  std::unordered_map<std::u16string, std::vector<QueryResultInfo*>>& PendingElementResults() {
    return pendingElementResults_;
  }
  // What "ELEMENT" query results have added to this capture (snapshot/queries.h).
  QueryResultBudget& QueryResultsAdded() { return queryResultsAdded_; }
  // Root stacking contexts of the captured documents, regrouped in post-processing.
  void AddStackingContext(std::unique_ptr<FFStackingContext> context);
  // What a successful capture left out (each sentence once, in the order noted); the
  // exports hand it to the host as the last-error text.
  void NoteLeftOut(const std::u16string& sentence) override;
  // The queries, the hit path and the page walk of one document (snapshot/document_capture.cpp).
  int CaptureDocument(platform::Document& document, FFElement& hostElement, FFHTMLBrowserControl& host) override;
  // Every note, the query-result budget's last: what the exports hand to the host.
  std::u16string LeftOutNotes() const;

 private:
  FFElement* FindInRoots(const std::u16string& controlId);
  void PromoteOpenMenus();

  // First, so that it goes last: every element in it is deleted before.
  FFElementArena arena_;
  NativeWindowHandle window_;
  std::u16string path_;
  std::vector<std::unique_ptr<FFElement>> roots_;
  platform::Ref<platform::XULWindow> chromeWindow_;
  platform::Ref<platform::Node> focusNode_;
  // By node identity, which the backend keeps unique while it lives: no reference per node,
  // so that emptying the map touches no node.
  NodeMap<FFElement*> elementsByNode_;
  std::vector<FFHTMLElement*> latePageElements_;  // not owning
  bool keepsPageNodes_ = false;
  CaptureConfigurationWrapper configuration_;
  ConfigurationHandle configurationHandle_;
  bool captureAllImages_ = false;
  bool hasPointOfInterest_ = false;
  int hasControlCommands_ = -1;  // unknown until asked
  std::unordered_set<uintptr_t> pendingPoints_;
  std::unordered_map<std::u16string, std::vector<QueryResultInfo*>> pendingElementResults_;
  QueryResultBudget queryResultsAdded_;
  std::vector<std::unique_ptr<FFStackingContext>> stackingContexts_;
  std::u16string leftOut_;
  int32_t* scriptAccessFlag_;
  int32_t* otherAccessFlag_;
  int32_t maxItemCount_ = -1;
};

}  // namespace tessivane
