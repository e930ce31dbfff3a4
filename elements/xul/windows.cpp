#include "elements/xul/windows.h"

#include "snapshot/snapshot_generator.h"

namespace tessivane {

void FFXULWindow::ReleaseNode() {
  FFXULElement::ReleaseNode();
  chromeWindow_.reset();
}

int FFXULWindow::SetSubMenuControlId(const std::u16string&) { return systemMenu_ ? 1 : 0; }

void FFXULBrowser::ReleaseNode() {
  FFXULElement::ReleaseNode();
  contentDocument_.reset();
}

platform::Ref<platform::Document> FFXULBrowser::FindContentDocument(FFSnapshotGenerator& generator) {
  const auto& window = generator.GetCurrentChromeWindow();
  if (!window) return nullptr;
  auto shell = window->GetDocShell();
  if (!shell) return nullptr;
  for (const auto& content : shell->GetContentShells()) {
    if (!content || content->GetBusyFlags() != 0) continue;
    auto document = content->GetDocument();
    if (!document) continue;
    if (document->AsHTMLDocument()) return document;
    auto root = document->DocumentElement();
    if (root && root->Id() == u"newtab-window") return document;
  }
  return nullptr;
}

}  // namespace tessivane
