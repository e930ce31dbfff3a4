#include "elements/xul/windows.h"

#include <vector>

#include "module/error_codes.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

void FFXULWindow::ReleaseNode() {
  FFXULElement::ReleaseNode();
  chromeWindow_.reset();
}

int FFXULWindow::SetSubMenuControlId(const std::u16string&) { return systemMenu_ ? 1 : 0; }

namespace {

// Navigation failures: the location was refused, or there was nothing to load it in or
// no location at all.
constexpr int kNavigationUnknown = -336;  // ERROR_CCMD_NAVIGATION_UNKNOWN
constexpr int kNavigationNull = -337;     // ERROR_CCMD_NAVIGATION_NULL

// A document a content browser may show: loaded (its shell idle) and an HTML document or
// the browser's new-tab page.
bool IsShowableContent(platform::DocShell& shell, platform::Ref<platform::Document>& document) {
  if (shell.GetBusyFlags() != 0) return false;
  document = shell.GetDocument();
  if (!document) return false;
  if (document->AsHTMLDocument()) return true;
  auto root = document->DocumentElement();
  return root && root->Id() == u"newtab-window";
}

platform::Ref<platform::DocShell> BrowserDocShell(platform::Node& browser) {
  auto chrome = browser.AsXULElement();
  auto box = chrome ? chrome->GetBoxObject() : nullptr;
  auto container = box ? box->AsContainerBoxObject() : nullptr;
  return container ? container->GetDocShell() : nullptr;
}

// The first "browser" element at or below node, in document order (explicit children).
platform::Ref<platform::Node> FirstBrowserIn(platform::Node& node) {
  std::vector<platform::Ref<platform::Node>> pending{platform::Ref<platform::Node>(&node)};
  while (!pending.empty()) {
    auto current = std::move(pending.back());
    pending.pop_back();
    if (current->AsElement() && FFXULElement::TagName(*current) == u"browser") return current;
    auto children = current->ChildNodes();
    for (uint32_t i = children ? children->Length() : 0; i > 0; --i) {
      if (auto child = children->Item(i - 1)) pending.push_back(std::move(child));
    }
  }
  return nullptr;
}

}  // namespace

FFXULBrowser::FFXULBrowser(const FFXULElementInfo& info,
                           platform::Ref<platform::Document> contentDocument)
    : FFXULElement(info), FFHTMLBrowserControl(std::move(contentDocument)) {}

std::u16string FFXULBrowser::GetSupportedControlCommands() const {
  return FFXULElement::GetSupportedControlCommands() + u";Invoke JavaScript;Navigate";
}

int FFXULBrowser::PerformControlCommands() {
  FFSnapshotGenerator* generator = GetGenerator();
  if (!generator) return 0;
  const CaptureConfigurationWrapper& configuration = generator->GetConfiguration();
  const ConfigurationHandle handle = generator->GetConfigurationHandle();
  const std::vector<ControlCommand> commands = configuration.ReadControlCommands(handle, GetId());
  int result = 0;
  for (size_t index = 0; index < commands.size() && result == 0; ++index) {
    const ControlCommand& command = commands[index];
    if (command.name == u"Navigate") {
      result = Navigate(command.value);
      if (result != 0) break;
      // The browser now shows another page: the capture starts again, and then this
      // command does nothing.
      configuration.RewriteControlCommand(handle, GetId(), static_cast<int>(index),
                                          ControlCommand{u"NoOp", u"", u""});
      result = ERROR_COREMODULE_RESTART_FULLSNAPSHOT;
    } else if (command.name == u"Invoke JavaScript") {
      InvokeJavaScript(command);
    }
  }
  return result;
}

int FFXULBrowser::Navigate(const std::u16string& location) {
  if (location.empty()) return kNavigationNull;
  platform::Ref<platform::DocShell> shell;
  if (const auto& document = GetDocument()) {
    if (auto view = document->DefaultView()) shell = view->GetDocShell();
  }
  if (!shell && node_) shell = BrowserDocShell(*node_);
  if (!shell) return kNavigationNull;
  return shell->LoadURI(location) ? 0 : kNavigationUnknown;
}

platform::Ref<platform::Element> FFXULBrowser::SelectedNotificationBox(platform::Element& tabBox) {
  auto panels = FirstChildWithTag(tabBox, u"tabpanels");
  if (!panels) return nullptr;
  if (panels->HasAttribute(u"selectedIndex")) {
    const int32_t index = LeadingInteger(panels->GetAttribute(u"selectedIndex"));
    auto children = panels->ChildNodes();
    auto child = children && index >= 0 ? children->Item(static_cast<uint32_t>(index)) : nullptr;
    auto element = child ? child->AsElement() : nullptr;
    if (element && TagName(*element) == u"notificationbox") return element;
  }
  return FirstChildWithTag(*panels, u"notificationbox");
}

void FFXULBrowser::CutRectangle() {
  if (!node_) return;
  auto tabBox = FirstAnonymousChildWithTag(*node_, u"tabbox");
  if (!tabBox) return;
  // Neither the tab strip nor the notifications above the page belong to the browser.
  Rect cut;
  if (auto strip = FirstChildWithClass(*tabBox, u"tabbrowser-strip"); strip && ComputeScreenRect(*strip, cut)) {
    screenRect_.top = cut.bottom;
    visible_ = IsRectEmpty(screenRect_) ? 0 : 1;
  }
  auto box = SelectedNotificationBox(*tabBox);
  auto stack = box ? FirstAnonymousChildWithTag(*box, u"stack") : nullptr;
  if (stack && ComputeScreenRect(*stack, cut)) {
    screenRect_.top = cut.bottom;
    visible_ = IsRectEmpty(screenRect_) ? 0 : 1;
  }
}

platform::Ref<platform::Document> FFXULBrowser::SelectedContentDocument() {
  if (!node_) return nullptr;
  platform::Ref<platform::Node> browser;
  const std::u16string tag = TagName(*node_);
  if (tag == u"browser") {
    browser = node_;
  } else if (auto tabBox = FirstAnonymousChildWithTag(*node_, u"tabbox")) {
    if (auto box = SelectedNotificationBox(*tabBox)) browser = FirstBrowserIn(*box);
  }
  auto shell = browser ? BrowserDocShell(*browser) : nullptr;
  platform::Ref<platform::Document> document;
  return shell && IsShowableContent(*shell, document) ? document : nullptr;
}

int FFXULBrowser::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  CutRectangle();
  // The page of the selected tab, when the tab browser tells which one that is; otherwise
  // the page the browser was made with.
  if (auto selected = SelectedContentDocument()) SetDocument(std::move(selected));
  result = CaptureDocument(screenRect_);
  if (result != 0) return result;
  screenClientRect_ = FFHTMLBrowserControl::GetBrowserClientRect();
  if (!focused_ && HasFocusInDocument()) focused_ = 1;
  FFSnapshotGenerator* generator = GetGenerator();
  if (!focused_ && IsActiveDocument() && generator && !generator->GetFocusNode()) focused_ = 1;
  return 0;
}

void FFXULBrowser::ReleaseNode() {
  FFXULElement::ReleaseNode();
  ReleaseDocument();
}

int FFXULBrowser::WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteDocumentHTML(xml, stream);
}

int FFXULBrowser::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteDocumentProperties(xml, stream);
  return 0;
}

int FFXULBrowser::WriteQueryResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteQueryResultBlock(xml, stream);
}

int FFXULBrowser::WritePointResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WritePointResultBlock(xml, stream);
}

int FFXULBrowser::WriteHTMLDocumentToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteDocumentBlock(xml, stream);
}

int FFXULBrowser::WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper& xml,
                                                           XMLStream stream) {
  return WriteJavaScriptResultBlock(xml, stream);
}

platform::Ref<platform::Document> FFXULBrowser::FindContentDocument(FFSnapshotGenerator& generator) {
  const auto& window = generator.GetCurrentChromeWindow();
  if (!window) return nullptr;
  auto shell = window->GetDocShell();
  if (!shell) return nullptr;
  for (const auto& content : shell->GetContentShells()) {
    platform::Ref<platform::Document> document;
    if (content && IsShowableContent(*content, document)) return document;
  }
  return nullptr;
}

}  // namespace tessivane
