#pragma once

#include <memory>

#include "chrome/title_bar_info.h"
#include "elements/html/browser_control.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

class FFSystemMenu;

// A top-level chrome window: "window", "prefwindow", "dialog" or "wizard", with the
// native window's title bar, placement, frame and system menu.
class FFXULWindow : public FFXULElement {
 public:
  FFXULWindow(const FFXULElementInfo& info, platform::Ref<platform::XULWindow> chromeWindow)
      : FFXULElement(info), chromeWindow_(std::move(chromeWindow)) {}

  FFElementType GetElementType() const override { return kXULWindow; }
  std::u16string GetSubType() const override;
  int CaptureProperties() override;
  void PostProcessElement() override;
  void ReleaseNode() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  // The window has a system menu element to report an open submenu on.
  virtual bool HasMenuBar() const { return systemMenu_ != nullptr; }
  // Marks the open submenu; 1 when the window took the id, else 0.
  virtual int SetSubMenuControlId(const std::u16string& submenuControlId);

 protected:
  platform::Ref<platform::XULWindow> chromeWindow_;
  std::u16string text_;
  TitleBarInfo nativeTitleBar_;
  TitleBarInfo drawnTitleBar_;  // the native one with the chrome's drawn title-bar rectangle
  int maximized_ = 0, restored_ = 0, minimized_ = 0;
  int canResize_ = 0;
  int32_t borderWidth_ = 0, borderHeight_ = 0;
  int isBrowserFrame_ = 0;
  FFSystemMenu* systemMenu_ = nullptr;  // one of the children when present
  int useDrawnTitleBar_ = 0;
};

// A prompt shown inside a tab ("tabmodalprompt"): a window without a native frame.
class FFXULTabModalPrompt : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULWindow; }
  std::u16string GetSubType() const override { return u"XULWindow"; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  std::u16string text_;
  TitleBarInfo titleBar_;  // never filled: its defaults are written
};

// The tab browser or a content browser, host of the web page: the chrome element and the
// page it shows.
class FFXULBrowser : public FFXULElement, public FFHTMLBrowserControl {
 public:
  FFXULBrowser(const FFXULElementInfo& info, platform::Ref<platform::Document> contentDocument);

  FFElementType GetElementType() const override { return kXULBrowser; }
  std::u16string GetSubType() const override { return u"BrowserControl"; }
  FFDocumentHost* AsDocumentHost() override { return this; }
  // "Navigate" loads a location (and restarts the capture); "Invoke JavaScript" runs a
  // script in the page.
  int PerformControlCommands() override;
  std::u16string GetSupportedControlCommands() const override;
  // The chrome element's values, its rectangle cut below the tab strip and the
  // notification stack, then the page inside.
  int CaptureProperties() override;
  void ReleaseNode() override;
  int WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteQueryResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WritePointResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteHTMLDocumentToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  const platform::Ref<platform::Document>& GetContentDocument() const { return GetDocument(); }

  // The content document a browser of the current chrome window shows: the first idle
  // content shell whose document is an HTML document (or the new-tab page).
  static platform::Ref<platform::Document> FindContentDocument(const FFCaptureContext& context);

 protected:
  FFElement& GetHostElement() override { return *this; }

 private:
  // The notification box of the selected tab panel (the first one when no panel is
  // marked selected), or null.
  platform::Ref<platform::Element> SelectedNotificationBox(platform::Element& tabBox);
  // Moves the rectangle's top below the tab strip and the notification stack.
  void CutRectangle();
  // The page of the selected tab, when the browser can tell it.
  platform::Ref<platform::Document> SelectedContentDocument();
  // Loads a location in the browser's document shell; 0 or a navigation error code.
  int Navigate(const std::u16string& location);
};

}  // namespace tessivane
