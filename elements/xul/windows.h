#pragma once

#include <memory>

#include "elements/xul/xul_element.h"

namespace tessivane {

class FFSystemMenu;

// A top-level chrome window: "window", "prefwindow", "dialog" or "wizard".
class FFXULWindow : public FFXULElement {
 public:
  FFXULWindow(const FFXULElementInfo& info, platform::Ref<platform::XULWindow> chromeWindow)
      : FFXULElement(info), chromeWindow_(std::move(chromeWindow)) {}

  FFElementType GetElementType() const override { return kXULWindow; }
  void ReleaseNode() override;
  // The window has a system menu element to report an open submenu on.
  virtual bool HasMenuBar() const { return systemMenu_ != nullptr; }
  // Marks the open submenu; 1 when the window took the id, else 0.
  virtual int SetSubMenuControlId(const std::u16string& submenuControlId);

 protected:
  platform::Ref<platform::XULWindow> chromeWindow_;
  FFSystemMenu* systemMenu_ = nullptr;  // one of the children when present
};

// A prompt shown inside a tab ("tabmodalprompt").
class FFXULTabModalPrompt : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULWindow; }
  std::u16string GetSubType() const override { return u"XULWindow"; }
};

// The tab browser or a content browser, host of the web page.
class FFXULBrowser : public FFXULElement {
 public:
  FFXULBrowser(const FFXULElementInfo& info, platform::Ref<platform::Document> contentDocument)
      : FFXULElement(info), contentDocument_(std::move(contentDocument)) {}

  FFElementType GetElementType() const override { return kXULBrowser; }
  std::u16string GetSubType() const override { return u"BrowserControl"; }
  void ReleaseNode() override;
  const platform::Ref<platform::Document>& GetContentDocument() const { return contentDocument_; }

  // The content document a browser of the current chrome window shows: the first idle
  // content shell whose document is an HTML document (or the new-tab page).
  static platform::Ref<platform::Document> FindContentDocument(FFSnapshotGenerator& generator);

 protected:
  platform::Ref<platform::Document> contentDocument_;
};

}  // namespace tessivane
