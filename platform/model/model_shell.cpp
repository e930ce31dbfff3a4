/*
 * Backs the shell-side objects with the model browser's indexed data: each object keeps an index
 * or a data record and looks up documents, shells and nodes through ModelBrowser on every call.
 * LoadURI points a shell either at an existing document with the same URL that no shell shows yet
 * or at a new blank page, then tells the script host. GetContentShells walks from a content shell,
 * or from a chrome window's content shells, down through the frame shells of each shown document.
 * The services answer focus and accessibility queries from the browser's focus record and each
 * document's accessibility tree.
 */
#include "platform/model/model_shell.h"

#include <algorithm>

#include "platform/model/model_document.h"

namespace tessivane::platform::model {

namespace {

// A blank page in place of a location the scene does not know.
DocumentData BlankDocument(const std::u16string& location, const DocumentData* previous) {
  // Builds four nodes: the document (0), html (1), and html's children head (2) and body (3). When
  // a previous document is given, its viewport is kept, but the scroll position is reset and the
  // scroll extents are cleared.
  DocumentData data;
  data.kind = DocumentKind::kHTML;
  data.url = location;
  if (previous) {
    data.viewport = previous->viewport;
    data.viewport.scrollX = data.viewport.scrollY = 0;
    data.viewport.scrollWidth.reset();
    data.viewport.scrollHeight.reset();
  }
  // The page box is the viewport minus its scrollbars. For example, an 800 by 600 viewport with a
  // 15-pixel vertical scrollbar gives html and body a box 785 by 600.
  const double width = data.viewport.width - data.viewport.verticalScrollbarWidth;
  const double height = data.viewport.height - data.viewport.horizontalScrollbarHeight;
  data.nodes.resize(4);
  data.nodes[0].kind = NodeKind::kDocument;
  data.nodes[0].children = {1};
  data.nodes[1].name = u"html";
  data.nodes[1].children = {2, 3};
  BoxData page;
  page.rect = {0, 0, width, height};
  data.nodes[1].box = page;
  data.nodes[2].name = u"head";
  data.nodes[3].name = u"body";
  data.nodes[3].box = page;
  return data;
}

}  // namespace

ModelDocShell::ModelDocShell(ModelBrowser& browser, DocShellIndex index, DocShellData shellData)
    : Counted(browser), data(shellData), index_(index) {}

platform::Ref<platform::Document> ModelDocShell::GetDocument() {
  // A shell that shows no document yields null rather than an empty document.
  if (data.document == kNone) return nullptr;
  return platform::Ref<platform::Document>(Browser().Document(data.document).DocumentNode().DocumentPtr());
}

std::vector<platform::Ref<platform::DocShell>> ModelDocShell::GetContentShells() {
  std::vector<DocShellIndex> roots;
  // A content shell starts from itself. A chrome shell starts from its window's content shells. A
  // chrome shell that belongs to no window yields an empty list.
  if (data.content) {
    roots.push_back(index_);
  } else if (ModelChromeWindow* window = Browser().WindowOfChromeShell(index_)) {
    roots = window->data.contentShells;
  }
  std::vector<platform::Ref<platform::DocShell>> result;
  // Roots are pushed in reverse so the first one is popped first. Frames are pushed the same way,
  // so the result is in depth-first preorder: each shell comes before its frames, and the frames
  // keep their document order.
  std::vector<DocShellIndex> stack(roots.rbegin(), roots.rend());
  // Each shell once: a model changed after validation may show a document inside itself.
  std::vector<bool> listed(Browser().DocShellCount(), false);
  while (!stack.empty()) {
    ModelDocShell& shell = Browser().DocShell(stack.back());
    stack.pop_back();
    if (listed[shell.index_]) continue;
    listed[shell.index_] = true;
    result.emplace_back(&shell);
    if (shell.data.document == kNone) continue;
    const std::vector<DocShellIndex>& frames = Browser().Document(shell.data.document).FrameShells();
    stack.insert(stack.end(), frames.rbegin(), frames.rend());
  }
  return result;
}

bool ModelDocShell::LoadURI(const std::u16string& location) {
  if (location.empty()) return false;
  ModelBrowser& browser = Browser();
  DocumentIndex target = kNone;
  // Takes the lowest-indexed document whose URL equals the location exactly and that no shell
  // shows. The location is not resolved first, so a relative or differently written address gets a
  // new blank document.
  for (DocumentIndex d = 0; d < browser.DocumentCount() && target == kNone; ++d) {
    if (browser.Document(d).Info().url == location && browser.ShellOf(d) == kNone) target = d;
  }
  if (target == kNone) {
    const DocumentData* previous = data.document == kNone ? nullptr : &browser.Document(data.document).Info();
    target = browser.AddDocument(BlankDocument(location, previous));
  }
  data.document = target;
  // The host is called only after data.document points at the target, so it sees the new document.
  if (ScriptHost* host = browser.GetScriptHost()) host->OnNavigate(*this, location);
  return true;
}

ModelChromeWindow::ModelChromeWindow(ModelBrowser& browser, ChromeWindowData windowData)
    : data(std::move(windowData)), browser_(&browser) {}

platform::Ref<platform::DocShell> ModelChromeWindow::GetDocShell() {
  if (data.chromeShell == kNone) return nullptr;
  return platform::Ref<platform::DocShell>(&browser_->DocShell(data.chromeShell));
}

platform::Ref<BaseWindow> ModelChromeWindow::AsBaseWindow() { return platform::Ref<BaseWindow>(this); }

platform::Ref<Widget> ModelChromeWindow::GetMainWidget() { return platform::Ref<Widget>(this); }

HWND ModelChromeWindow::GetNativeData(uint32_t kind) {
  // Widget and window requests both return the same native handle; every other kind returns null.
  return kind == native_data::kWidget || kind == native_data::kWindow ? data.nativeHandle : nullptr;
}

std::vector<platform::Ref<XULWindow>> ModelServices::GetXULWindows() {
  std::vector<platform::Ref<XULWindow>> windows;
  for (size_t w = 0; w < browser_->WindowCount(); ++w) {
    windows.emplace_back(static_cast<XULWindow*>(&browser_->Window(w)));
  }
  return windows;
}

platform::Ref<platform::Element> ModelServices::GetFocusedElement() {
  const FocusData& focus = browser_->Focus();
  // A focus record with either index unset counts as nothing focused.
  if (focus.element.document == kNone || focus.element.node == kNone) return nullptr;
  return platform::Ref<platform::Element>(browser_->Node(focus.element).ElementPtr());
}

platform::Ref<DOMWindow> ModelServices::GetFocusedWindow() {
  DocumentIndex document = browser_->Focus().window;
  if (document == kNone) return nullptr;
  return platform::Ref<DOMWindow>(&browser_->Document(document).Window());
}

platform::Ref<Accessible> ModelServices::GetAccessibleFor(platform::Node& node) {
  ModelNode* model = AsModelNode(node);
  // A node that is not a model node has no accessible and yields null.
  if (!model) return nullptr;
  ModelDocument& document = model->OwnerModelDocument();
  return platform::Ref<Accessible>(document.Accessibility().Of(document, model->Index()));
}

}  // namespace tessivane::platform::model
