#pragma once

// The in-memory browser: takes over a BrowserData and serves every browser interface of the
// platform layer from it. Objects handed out live as long as the browser (a navigation
// replaces a shell's document but keeps the old one); the browser counts the references it
// hands out so that tests can prove a client released them all.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/model/model.h"
#include "platform/model/model_memory.h"
#include "platform/services.h"

namespace tessivane::platform::model {

class ModelBrowser;
class ModelDocument;
class ModelNode;
class ModelDocShell;
class ModelChromeWindow;
class ModelServices;

// Runs the scripts that pages insert. Tests install one; without one nothing runs.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // `script` is an HTML "script" element that has just become part of `document`; `text`
  // is its text content. The host may change the document through the model's objects.
  virtual void RunScript(ModelDocument& document, ModelNode& script, const std::u16string& text) = 0;
  // Every event dispatched into a document, after the model recorded it.
  virtual void OnEvent(ModelDocument& /*document*/, ModelNode& /*target*/, const std::u16string& /*type*/) {}
  // Operations that change the page, after the model applied them, so that a host that
  // plays a real page repeats them there.
  virtual void OnScrollIntoView(ModelNode& /*element*/, bool /*alignToTop*/) {}
  virtual void OnTextSelection(ModelNode& /*control*/, int32_t /*start*/, int32_t /*end*/) {}
  virtual void OnNavigate(ModelDocShell& /*shell*/, const std::u16string& /*location*/) {}
  // A range that became the document's whole selection.
  virtual void OnRangeSelected(ModelDocument& /*document*/, ModelNode& /*start*/, uint32_t /*startOffset*/,
                               ModelNode& /*end*/, uint32_t /*endOffset*/) {}
};

// An event that a client dispatched, as the model recorded it.
struct DispatchedEvent {
  NodeRef target;
  std::u16string type;
  bool mouseEvent = false;
};

class ModelBrowser {
 public:
  // Throws std::invalid_argument with Validate's message when the data is not sound. With
  // `memory`, the documents' node arrays come from it and go back to it (a host that makes
  // a model per capture passes the same one each time).
  explicit ModelBrowser(BrowserData data, std::shared_ptr<ModelMemory> memory = nullptr);
  ~ModelBrowser();
  ModelBrowser(const ModelBrowser&) = delete;
  ModelBrowser& operator=(const ModelBrowser&) = delete;

  // References handed to clients and not yet released. Counted atomically, so that tests
  // of hosts that (against the contract) capture from two threads read a true count.
  int64_t OutstandingReferences() const { return outstanding_; }
  void AddReference() { ++outstanding_; }
  void DropReference() { --outstanding_; }

  const std::shared_ptr<ModelMemory>& Memory() const { return memory_; }

  void SetScriptHost(ScriptHost* host) { scriptHost_ = host; }
  ScriptHost* GetScriptHost() const { return scriptHost_; }

  // The identity of the next node made: nodes are numbered in the order they are made
  // (the scene's documents and nodes in order, then the nodes pages create), so one scene
  // gives the same numbers on every run. Browsers alive at the same time number in
  // separate ranges (docs/model.md).
  uintptr_t NextNodeIdentity() { return identities_.base + ++nodesMade_; }

  // The services a backend installs (see InstallBackend).
  Services GetServices(WindowSystem* windowSystem);

  // The live model, for tests and script hosts.
  DocumentIndex DocumentCount() const { return static_cast<DocumentIndex>(documents_.size()); }
  ModelDocument& Document(DocumentIndex index) { return *documents_[index]; }
  ModelNode& Node(NodeRef ref);
  DocShellIndex DocShellCount() const { return static_cast<DocShellIndex>(docShells_.size()); }
  ModelDocShell& DocShell(DocShellIndex index) { return *docShells_[index]; }
  size_t WindowCount() const { return windows_.size(); }
  ModelChromeWindow& Window(size_t index) { return *windows_[index]; }
  const FocusData& Focus() const { return focus_; }
  void SetFocus(const FocusData& focus) { focus_ = focus; }
  const std::vector<DispatchedEvent>& DispatchedEvents() const { return events_; }
  void RecordEvent(DispatchedEvent event) { events_.push_back(std::move(event)); }

  // Adds a document (navigation makes blank ones); answers its index.
  DocumentIndex AddDocument(DocumentData data);
  // The shell that shows a document, or kNone.
  DocShellIndex ShellOf(DocumentIndex document) const;
  // The element whose shell is `shell` (a frame or a browser element), or an empty NodeRef.
  NodeRef HostOf(DocShellIndex shell) const;
  // The chrome window whose chrome shell is `shell`, or nullptr.
  ModelChromeWindow* WindowOfChromeShell(DocShellIndex shell);

 private:
  friend class ModelDocShell;

  std::atomic<int64_t> outstanding_ = 0;
  // Holds the lowest browser number that no other living browser holds; node identities
  // start above that number times kIdentityRange.
  struct IdentityRange {
    IdentityRange();
    ~IdentityRange();
    IdentityRange(const IdentityRange&) = delete;
    IdentityRange& operator=(const IdentityRange&) = delete;
    uint32_t serial;
    uintptr_t base;
  };
  IdentityRange identities_;
  uintptr_t nodesMade_ = 0;
  std::shared_ptr<ModelMemory> memory_;
  ScriptHost* scriptHost_ = nullptr;
  std::vector<std::unique_ptr<ModelDocument>> documents_;
  std::vector<std::unique_ptr<ModelDocShell>> docShells_;
  std::vector<std::unique_ptr<ModelChromeWindow>> windows_;
  std::vector<NodeRef> shellHosts_;
  FocusData focus_;
  std::vector<DispatchedEvent> events_;
  std::unique_ptr<ModelServices> services_;
};

// Installs the browser's services (and a window system, which may be null) as the
// process-wide backend; UninstallBackend removes them again.
void InstallBackend(ModelBrowser& browser, WindowSystem* windowSystem);
void UninstallBackend();

// Installs for the lifetime of the object.
class ScopedBackend {
 public:
  ScopedBackend(ModelBrowser& browser, WindowSystem* windowSystem) { InstallBackend(browser, windowSystem); }
  ~ScopedBackend() { UninstallBackend(); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;
};

// Counts references of an object that implements one interface.
template <class Interface>
class Counted : public Interface {
 public:
  explicit Counted(ModelBrowser& browser) : browser_(&browser) {}
  void AddRef() override { browser_->AddReference(); }
  void Release() override { browser_->DropReference(); }
  ModelBrowser& Browser() const { return *browser_; }

 private:
  ModelBrowser* browser_;
};

}  // namespace tessivane::platform::model
