#include "platform/model/model_browser.h"

#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/model/model_document.h"
#include "platform/model/model_shell.h"

namespace tessivane::platform::model {

namespace {

// Node identities of one browser: a decimal range, so that ids stay readable (the first
// browser of a process numbers its nodes 1, 2, 3 ...; a second one alive at the same time
// 1000000000001 ...).
constexpr uintptr_t kIdentityRange = 1'000'000'000'000;

// Which browser numbers living browsers hold. Reusing the lowest free number keeps the ids
// of a browser independent of the browsers made and destroyed before it.
std::mutex serialsMutex;
std::vector<bool> serialsInUse;

}  // namespace

ModelBrowser::IdentityRange::IdentityRange() {
  std::lock_guard lock(serialsMutex);
  size_t free = 0;
  while (free < serialsInUse.size() && serialsInUse[free]) ++free;
  if (free == serialsInUse.size()) serialsInUse.push_back(false);
  serialsInUse[free] = true;
  serial = static_cast<uint32_t>(free);
  base = static_cast<uintptr_t>(free) * kIdentityRange;
}

ModelBrowser::IdentityRange::~IdentityRange() {
  std::lock_guard lock(serialsMutex);
  serialsInUse[serial] = false;
}

ModelBrowser::ModelBrowser(BrowserData data, std::shared_ptr<ModelMemory> memory) : memory_(std::move(memory)) {
  if (auto problem = Validate(data)) throw std::invalid_argument(*problem);
  documents_.reserve(data.documents.size());
  for (DocumentIndex d = 0; d < data.documents.size(); ++d) {
    documents_.push_back(std::make_unique<ModelDocument>(*this, d, std::move(data.documents[d])));
  }
  docShells_.reserve(data.docShells.size());
  for (DocShellIndex s = 0; s < data.docShells.size(); ++s) {
    docShells_.push_back(std::make_unique<ModelDocShell>(*this, s, data.docShells[s]));
  }
  for (ChromeWindowData& window : data.windows) {
    windows_.push_back(std::make_unique<ModelChromeWindow>(*this, std::move(window)));
  }
  // Elements never change the shell they hold, so the host of each shell is found once.
  shellHosts_.assign(docShells_.size(), NodeRef{});
  for (auto& document : documents_) {
    for (NodeIndex n = 0; n < document->NodeCount(); ++n) {
      DocShellIndex shell = document->Node(n).data.docShell;
      if (shell != kNone) shellHosts_[shell] = NodeRef{document->Index(), n};
    }
  }
  focus_ = data.focus;
  services_ = std::make_unique<ModelServices>(*this);
  if (memory_) memory_->FreeKept();
}

ModelBrowser::~ModelBrowser() = default;

Services ModelBrowser::GetServices(WindowSystem* windowSystem) {
  Services services;
  services.windowMediator = services_.get();
  services.focusManager = services_.get();
  services.accessibility = services_.get();
  services.windowSystem = windowSystem;
  return services;
}

ModelNode& ModelBrowser::Node(NodeRef ref) { return documents_[ref.document]->Node(ref.node); }

DocumentIndex ModelBrowser::AddDocument(DocumentData data) {
  auto index = static_cast<DocumentIndex>(documents_.size());
  documents_.push_back(std::make_unique<ModelDocument>(*this, index, std::move(data)));
  return index;
}

DocShellIndex ModelBrowser::ShellOf(DocumentIndex document) const {
  for (const auto& shell : docShells_) {
    if (shell->data.document == document) return shell->Index();
  }
  return kNone;
}

NodeRef ModelBrowser::HostOf(DocShellIndex shell) const {
  return shell < shellHosts_.size() ? shellHosts_[shell] : NodeRef{};
}

ModelChromeWindow* ModelBrowser::WindowOfChromeShell(DocShellIndex shell) {
  for (auto& window : windows_) {
    if (window->data.chromeShell == shell) return window.get();
  }
  return nullptr;
}

void InstallBackend(ModelBrowser& browser, WindowSystem* windowSystem) {
  InstallServices(browser.GetServices(windowSystem));
}

void UninstallBackend() { UninstallServices(); }

}  // namespace tessivane::platform::model
