/*
 * Declares the model's shell-side objects over ModelBrowser. ModelDocShell wraps one DocShellData
 * record together with its index. ModelChromeWindow acts as XUL window, base window and widget at
 * once. ModelServices answers window, focus and accessibility queries. The window and the services
 * both forward reference counting to the browser, so they keep no counts of their own.
 */
#pragma once

// Document shells, chrome windows and the browser services of the model.

#include <vector>

#include "platform/model/model_browser.h"
#include "platform/shell.h"

namespace tessivane::platform::model {

class ModelDocShell final : public Counted<platform::DocShell> {
 public:
  ModelDocShell(ModelBrowser& browser, DocShellIndex index, DocShellData data);
  platform::Ref<platform::Document> GetDocument() override;
  bool IsContent() override { return data.content; }
  uint32_t GetBusyFlags() override { return data.busyFlags; }
  std::vector<platform::Ref<platform::DocShell>> GetContentShells() override;
  bool LoadURI(const std::u16string& location) override;

  DocShellIndex Index() const { return index_; }
  // Public record that every getter reads on each call, so a change here shows at once through the
  // interface.
  DocShellData data;

 private:
  // Position in the browser's shell list. GetContentShells uses it to mark each shell as listed.
  DocShellIndex index_;
};

// A top-level chrome window with its base window and main widget.
class ModelChromeWindow final : public XULWindow, public BaseWindow, public Widget {
 public:
  ModelChromeWindow(ModelBrowser& browser, ChromeWindowData data);
  // Each of the three interfaces returns this same object, so all of their references count
  // against the browser.
  void AddRef() override { browser_->AddReference(); }
  void Release() override { browser_->DropReference(); }
  platform::Ref<platform::DocShell> GetDocShell() override;
  platform::Ref<BaseWindow> AsBaseWindow() override;
  platform::Ref<Widget> GetMainWidget() override;
  bool GetVisibility() override { return data.visible; }
  HWND GetNativeData(uint32_t kind) override;

  ChromeWindowData data;

 private:
  ModelBrowser* browser_;
};

// The window mediator, focus manager and accessibility service of one browser.
class ModelServices final : public WindowMediator, public FocusManager, public AccessibilityService {
 public:
  explicit ModelServices(ModelBrowser& browser) : browser_(&browser) {}
  void AddRef() override { browser_->AddReference(); }
  void Release() override { browser_->DropReference(); }
  std::vector<platform::Ref<XULWindow>> GetXULWindows() override;
  platform::Ref<platform::Element> GetFocusedElement() override;
  platform::Ref<DOMWindow> GetFocusedWindow() override;
  platform::Ref<Accessible> GetAccessibleFor(platform::Node& node) override;

 private:
  ModelBrowser* browser_;
};

}  // namespace tessivane::platform::model
