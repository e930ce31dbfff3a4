/*
 * Captures window-like chrome elements and content browsers. FFXULWindow reads its frame from the
 * native window behind the chrome window through the window system service: placement, style,
 * borders, rectangles and title text, plus a system menu added as a child. PostProcessElement runs
 * once the children exist. It chooses between the native and the drawn title bar, and drops the
 * system menu when an application menu button covers it. FFXULBrowser narrows its rectangle to the
 * page area, picks the selected tab's content document, captures it, and carries out the
 * configured control commands.
 */
#include "elements/xul/windows.h"

#include <algorithm>
#include <vector>

#include "elements/xul/buttons.h"
#include "elements/xul/menus.h"
#include "output/property_writers.h"
#include "platform/window_system.h"

#include "base/error_codes.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

// Returns null when the services or their window system are missing.
platform::WindowSystem* Windows() {
  const platform::Services* services = platform::GetServices();
  return services ? services->windowSystem : nullptr;
}

// Only the last suffix.size() characters are compared; a text shorter than the suffix never
// matches.
bool EndsWith(const std::u16string& text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The frame values every window-like element writes after its title bar.
void WriteFrameProperties(const XMLUtilWrapper& xml, XMLStream stream, int maximized, int restored,
                          int minimized, int canResize, int32_t borderWidth, int32_t borderHeight) {
  // The tab-modal prompt calls this with fixed values, so both elements write the same set in the
  // same order.
  WriteBoolProperty(xml, stream, prop::kWindowIsMaximized, 0, maximized);
  WriteBoolProperty(xml, stream, prop::kWindowIsRestored, 0, restored);
  WriteBoolProperty(xml, stream, prop::kWindowIsMinimized, 0, minimized);
  WriteBoolProperty(xml, stream, prop::kCanResize, 0, canResize);
  WriteIntProperty(xml, stream, prop::kBorderWidth, 0, borderWidth);
  WriteIntProperty(xml, stream, prop::kBorderHeight, 0, borderHeight);
}

}  // namespace

std::u16string FFXULWindow::GetSubType() const {
  return isBrowserFrame_ ? u"BrowserFrame" : u"XULWindow";
}

int FFXULWindow::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // The browser frame is recognized by its id together with the ending of its title; if either
  // attribute is missing, the flag is not set.
  std::u16string title, id;
  if (ReadAttribute(u"title", title) && ReadAttribute(u"id", id) && id == u"main-window" &&
      EndsWith(title, u"Mozilla Firefox")) {
    isBrowserFrame_ = 1;
  }
  auto base = chromeWindow_ ? chromeWindow_->AsBaseWindow() : nullptr;
  auto widget = base ? base->GetMainWidget() : nullptr;
  // The native handle comes from the chrome window's main widget. If any step is missing, or there
  // is no window system, only the base properties are captured.
  platform::HWND handle = widget ? widget->GetNativeData(platform::native_data::kWidget) : nullptr;
  platform::WindowSystem* windows = Windows();
  if (!handle || !windows) return 0;

  nativeTitleBar_.CaptureTitleBar(*windows, handle);
  // The drawn title bar starts as a copy of the native one and takes only its rectangle from the
  // "titlebar-content" element, when that element exists.
  drawnTitleBar_ = nativeTitleBar_;
  if (platform::Node* node = GetNode()) {
    auto document = node->OwnerDocument();
    auto drawn = document ? document->GetElementById(u"titlebar-content") : nullptr;
    if (drawn) ComputeScreenRect(*drawn, drawnTitleBar_.rect);
  }

  platform::WINDOWPLACEMENT placement;
  // The size field must be set before the call; if the call fails, the three state flags keep
  // their earlier values.
  placement.length = platform::WINDOWPLACEMENT::kWin32Size;
  if (windows->GetWindowPlacement(handle, &placement)) {
    // At most one show command can match, and any other value leaves all three flags at 0.
    maximized_ = placement.showCmd == platform::SW_SHOWMAXIMIZED ? 1 : 0;
    restored_ = placement.showCmd == platform::SW_SHOWNORMAL ? 1 : 0;
    minimized_ = placement.showCmd == platform::SW_SHOWMINIMIZED ? 1 : 0;
  }
  platform::WINDOWINFO info;
  info.cbSize = platform::WINDOWINFO::kWin32Size;
  if (windows->GetWindowInfo(handle, &info)) {
    // A thick frame is taken to mean the window can be resized.
    canResize_ = (info.dwStyle & platform::WS_THICKFRAME) ? 1 : 0;
    borderWidth_ = static_cast<int32_t>(info.cxWindowBorders);
    borderHeight_ = static_cast<int32_t>(info.cyWindowBorders);
  }
  platform::RECT windowRect, clientRect;
  if (windows->GetWindowRect(handle, &windowRect)) screenRect_ = windowRect;
  if (windows->GetClientRect(handle, &clientRect)) {
    platform::POINT topLeft{clientRect.left, clientRect.top};
    platform::POINT bottomRight{clientRect.right, clientRect.bottom};
    // Both client corners are converted separately, since ClientToScreen maps one point at a time.
    windows->ClientToScreen(handle, &topLeft);
    windows->ClientToScreen(handle, &bottomRight);
    screenClientRect_ = Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  // A window counts as visible only when the window system says so and its rectangle is not empty.
  visible_ = windows->IsWindowVisible(handle) && !IsRectEmpty(screenRect_) ? 1 : 0;
  int length = windows->GetWindowTextLengthW(handle);
  if (length > 0) {
    // The title is read up to 1024 characters, plus one place for the terminator that
    // GetWindowTextW writes.
    std::u16string text(static_cast<size_t>(std::min(length, 1024)) + 1, u'\0');
    int copied = windows->GetWindowTextW(handle, text.data(), static_cast<int>(text.size()));
    // Only the characters actually copied are kept, so a failed read leaves text_ unchanged.
    if (copied > 0) text_.assign(text.data(), static_cast<size_t>(copied));
  }

  platform::MENUBARINFO menuBar;
  menuBar.cbSize = platform::MENUBARINFO::kWin32Size;
  // A system menu is captured only when the window has a non-empty system menu bar.
  if (windows->GetMenuBarInfo(handle, platform::OBJID_SYSMENU, 0, &menuBar) &&
      !platform::WindowSystem::IsRectEmpty(&menuBar.rcBar)) {
    auto menu = std::make_unique<FFSystemMenu>(GetContext(), handle, controlId_);
    // Ownership passes to the child list only when the capture succeeds; otherwise the unique
    // pointer deletes the menu. systemMenu_ keeps a non-owning pointer to it.
    if (menu->Capture() == 0) {
      systemMenu_ = menu.get();
      AddChild(menu.release());
    }
  }
  return 0;
}

void FFXULWindow::PostProcessElement() {
  std::vector<FFElement*> appMenus;
  // The search runs over all descendants of every child, and only the first button found is
  // considered.
  for (FFElement* child : GetChildren()) child->CollectElementsOfType(kXULButtonAppMenu, appMenus);
  if (appMenus.empty() || !appMenus.front()->IsVisible()) return;
  // A visible application menu button means the drawn title bar is written instead of the native
  // one.
  useDrawnTitleBar_ = 1;
  auto* button = dynamic_cast<FFXULElement*>(appMenus.front());
  if (!systemMenu_ || !button) return;
  const MenuInfo& menu = systemMenu_->GetMenuInfo();
  // A context-kind menu is compared by its item rectangle, any other by its bar rectangle.
  const Rect& menuRect = menu.kind == kMenuContext ? menu.itemRect : menu.barRect;
  if (RectsIntersect(button->GetScreenRect(), menuRect)) {
    // The drawn application button covers the system menu's button.
    RemoveChild(systemMenu_);
    // The menu is removed from the children before it is deleted, and the pointer is cleared so
    // that SetSubMenuControlId then reports no system menu.
    delete systemMenu_;
    systemMenu_ = nullptr;
  }
}

void FFXULWindow::ReleaseNode() {
  FFXULElement::ReleaseNode();
  // The chrome window is released along with the node.
  chromeWindow_.reset();
}

int FFXULWindow::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  (useDrawnTitleBar_ ? drawnTitleBar_ : nativeTitleBar_).WriteTitleBarProperties(xml, stream);
  WriteFrameProperties(xml, stream, maximized_, restored_, minimized_, canResize_, borderWidth_,
                       borderHeight_);
  // Only the browser frame gets a name override.
  if (isBrowserFrame_) WriteStringProperty(xml, stream, prop::kNameOverride, 1, u"Browser");
  return 0;
}

int FFXULWindow::SetSubMenuControlId(const std::u16string& submenuControlId) {
  // Returns 1 when a system menu took the id and 0 when there is none.
  if (!systemMenu_) return 0;
  systemMenu_->GetMenuInfo().SetSubmenuControlId(submenuControlId);
  return 1;
}

int FFXULTabModalPrompt::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  platform::Node* node = GetNode();
  if (!node) return 0;
  // The title sits at a fixed place in the prompt's anonymous content.
  auto box = FirstAnonymousChildWithTag(*node, u"hbox");
  auto main = box ? FirstChildWithClass(*box, u"mainContainer") : nullptr;
  auto top = main ? FirstChildWithClass(*main, u"topContainer") : nullptr;
  auto rows = top ? FirstChildWithTag(*top, u"rows") : nullptr;
  auto column = rows ? FirstChildWithTag(*rows, u"vbox") : nullptr;
  auto title = column ? FirstChildWithClass(*column, u"info.title") : nullptr;
  if (title) text_ = ChromeText(*title);
  return 0;
}

int FFXULTabModalPrompt::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  titleBar_.WriteTitleBarProperties(xml, stream);
  // The frame values are fixed: restored, not maximized, minimized or resizable, with zero
  // borders.
  WriteFrameProperties(xml, stream, 0, 1, 0, 0, 0, 0);
  return 0;
}

namespace {

// A document a content browser may show: loaded (its shell idle) and an HTML document or
// the browser's new-tab page.
bool IsShowableContent(platform::DocShell& shell, platform::Ref<platform::Document>& document) {
  // A shell with any busy flag set is not ready.
  if (shell.GetBusyFlags() != 0) return false;
  // The document is handed back through the parameter even when the function then returns false.
  document = shell.GetDocument();
  if (!document) return false;
  if (document->AsHTMLDocument()) return true;
  auto root = document->DocumentElement();
  // Any other document counts only when its root element's id is "newtab-window".
  return root && root->Id() == u"newtab-window";
}

platform::Ref<platform::DocShell> BrowserDocShell(platform::Node& browser) {
  auto chrome = browser.AsXULElement();
  auto box = chrome ? chrome->GetBoxObject() : nullptr;
  auto container = box ? box->AsContainerBoxObject() : nullptr;
  // Returns null when any step lacks a box or container box object.
  return container ? container->GetDocShell() : nullptr;
}

// The first "browser" element at or below node, in document order (explicit children).
platform::Ref<platform::Node> FirstBrowserIn(platform::Node& node) {
  // An explicit stack gives a depth-first walk, and the node itself is tested first. Children are
  // pushed last first, so the first child is visited next and document order is kept.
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

// Initializes both bases; the content document given here is used until SelectedContentDocument
// finds another.
FFXULBrowser::FFXULBrowser(const FFXULElementInfo& info,
                           platform::Ref<platform::Document> contentDocument)
    : FFXULElement(info), FFHTMLBrowserControl(std::move(contentDocument)) {}

std::u16string FFXULBrowser::GetSupportedControlCommands() const {
  // Adds the two commands handled by PerformControlCommands to the base list.
  return FFXULElement::GetSupportedControlCommands() + u";Invoke JavaScript;Navigate";
}

int FFXULBrowser::PerformControlCommands() {
  FFCaptureContext& context = GetContext();
  const CaptureConfigurationWrapper& configuration = context.GetConfiguration();
  const ConfigurationHandle handle = context.GetConfigurationHandle();
  // Commands are read from the capture's configuration for this element's id.
  const std::vector<ControlCommand> commands = configuration.ReadControlCommands(handle, std::u16string(GetId()));
  int result = 0;
  // The loop stops at the first nonzero result.
  for (size_t index = 0; index < commands.size() && result == 0; ++index) {
    const ControlCommand& command = commands[index];
    if (command.name == u"Navigate") {
      // A failed navigation returns its error and leaves the command unchanged.
      result = Navigate(command.value);
      if (result != 0) break;
      // The browser now shows another page: the capture starts again, and then this
      // command does nothing.
      configuration.RewriteControlCommand(handle, std::u16string(GetId()), static_cast<int>(index),
                                          ControlCommand{u"NoOp", u"", u""});
      // This restart code also ends the loop, so any commands after a navigation wait for the next
      // capture.
      result = ERROR_COREMODULE_RESTART_FULLSNAPSHOT;
    } else if (command.name == u"Invoke JavaScript") {
      // Its outcome does not change the result, and any other command name is ignored.
      InvokeJavaScript(command, static_cast<int>(index));
    }
  }
  return result;
}

int FFXULBrowser::Navigate(const std::u16string& location) {
  // An empty location is rejected before any shell is looked up.
  if (location.empty()) return ERROR_CCMD_NAVIGATION_NULL;
  platform::Ref<platform::DocShell> shell;
  if (const auto& document = GetDocument()) {
    // The shell of the current document's window is preferred; the browser element's own shell is
    // the fallback.
    if (auto view = document->DefaultView()) shell = view->GetDocShell();
  }
  if (!shell && node_) shell = BrowserDocShell(*node_);
  if (!shell) return ERROR_CCMD_NAVIGATION_NULL;
  // A shell that refuses the load gives the unknown navigation error.
  return shell->LoadURI(location) ? 0 : ERROR_CCMD_NAVIGATION_UNKNOWN;
}

platform::Ref<platform::Element> FFXULBrowser::SelectedNotificationBox(platform::Element& tabBox) {
  auto panels = FirstChildWithTag(tabBox, u"tabpanels");
  if (!panels) return nullptr;
  if (panels->HasAttribute(u"selectedIndex")) {
    // The index counts all child nodes of the panels, not just elements. If the node at that index
    // is not a notification box, the first notification box is used instead.
    const int32_t index = LeadingInteger(panels->GetAttribute(u"selectedIndex"));
    auto children = panels->ChildNodes();
    auto child = children && index >= 0 ? children->Item(static_cast<uint32_t>(index)) : nullptr;
    auto element = child ? child->AsElement() : nullptr;
    if (element && TagName(*element) == u"notificationbox") return element;
  }
  // This is also reached when there is no selectedIndex attribute.
  return FirstChildWithTag(*panels, u"notificationbox");
}

void FFXULBrowser::CutRectangle() {
  if (!node_) return;
  auto tabBox = FirstAnonymousChildWithTag(*node_, u"tabbox");
  if (!tabBox) return;
  // Neither the tab strip nor the notifications above the page belong to the browser.
  Rect cut;
  // The top edge moves down to the bottom of the strip, and visibility is recomputed after each
  // cut.
  if (auto strip = FirstChildWithClass(*tabBox, u"tabbrowser-strip"); strip && ComputeScreenRect(*strip, cut)) {
    screenRect_.top = cut.bottom;
    visible_ = IsRectEmpty(screenRect_) ? 0 : 1;
  }
  auto box = SelectedNotificationBox(*tabBox);
  auto stack = box ? FirstAnonymousChildWithTag(*box, u"stack") : nullptr;
  // This cut comes after the strip, so when both are found the page starts below the notification
  // stack.
  if (stack && ComputeScreenRect(*stack, cut)) {
    screenRect_.top = cut.bottom;
    visible_ = IsRectEmpty(screenRect_) ? 0 : 1;
  }
}

platform::Ref<platform::Document> FFXULBrowser::SelectedContentDocument() {
  if (!node_) return nullptr;
  platform::Ref<platform::Node> browser;
  const std::u16string tag = TagName(*node_);
  // The node is either a browser itself or a tab browser whose selected panel holds one.
  if (tag == u"browser") {
    browser = node_;
  } else if (auto tabBox = FirstAnonymousChildWithTag(*node_, u"tabbox")) {
    if (auto box = SelectedNotificationBox(*tabBox)) browser = FirstBrowserIn(*box);
  }
  auto shell = browser ? BrowserDocShell(*browser) : nullptr;
  platform::Ref<platform::Document> document;
  // Only a loaded, showable document is returned; otherwise the result is null.
  return shell && IsShowableContent(*shell, document) ? document : nullptr;
}

int FFXULBrowser::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // The rectangle is cut first, so the document is captured in the page area only.
  CutRectangle();
  // The page of the selected tab, when the tab browser tells which one that is; otherwise
  // the page the browser was made with.
  if (auto selected = SelectedContentDocument()) SetDocument(std::move(selected));
  // Any capture error is returned before focus is judged.
  result = CaptureDocument(screenRect_);
  if (result != 0) return result;
  screenClientRect_ = FFHTMLBrowserControl::GetBrowserClientRect();
  if (!focused_ && HasFocusInDocument()) focused_ = 1;
  // When the whole capture has no focus node, the browser of the active document is taken as
  // focused.
  if (!focused_ && IsActiveDocument() && !GetContext().GetFocusNode()) focused_ = 1;
  return 0;
}

void FFXULBrowser::ReleaseNode() {
  FFXULElement::ReleaseNode();
  // Releases the content document as well as the node.
  ReleaseDocument();
}

// This and the write methods below each delegate to the browser control's block of the same kind.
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

platform::Ref<platform::Document> FFXULBrowser::FindContentDocument(const FFCaptureContext& context) {
  // Searches the content shells of the current chrome window, and returns null when the context
  // has no such window.
  const auto& window = context.GetCurrentChromeWindow();
  if (!window) return nullptr;
  auto shell = window->GetDocShell();
  if (!shell) return nullptr;
  for (const auto& content : shell->GetContentShells()) {
    platform::Ref<platform::Document> document;
    // The first showable content in shell order wins; shells that are busy or hold other documents
    // are passed over.
    if (content && IsShowableContent(*content, document)) return document;
  }
  return nullptr;
}

}  // namespace tessivane
