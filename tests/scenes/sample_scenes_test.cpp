// The sample scenes, read through the platform interfaces as the capture reads them: the
// native window, the chrome shapes the walk looks for and the content page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/html_elements.h"
#include "platform/unicode.h"
#include "platform/xul.h"
#include "scenes/installed_scene.h"

namespace tessivane::testing {
namespace {

using namespace platform;
using model::LoadSceneFile;

// Reads the window's class name into a 64-unit buffer; a zero or negative length from
// GetClassNameW gives an empty string rather than a negative size.
std::u16string ClassName(WindowSystem& windows, HWND window) {
  char16_t buffer[64] = {};
  int length = windows.GetClassNameW(window, buffer, 64);
  return std::u16string(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

// Gives left, top, right and bottom, with missing box values taken as 0. For the back button, x 4,
// y 56, width 32 and height 30 give {4, 56, 36, 86}. The element must be a XUL element with a box
// object, because AsXULElement and GetBoxObject are used without checks.
Rect ScreenBox(Element& element) {
  Ref<BoxObject> box = element.AsXULElement()->GetBoxObject();
  int32_t x = box->ScreenX().value_or(0), y = box->ScreenY().value_or(0);
  return Rect{x, y, x + box->Width().value_or(0), y + box->Height().value_or(0)};
}

// Returns the first element in the list whose whole "class" attribute equals className. The
// comparison is exact, so an element listing several classes does not match one of them.
// Non-elements are skipped, and nullptr means no match.
Ref<Node> ChildWithClass(NodeList& list, const std::u16string& className) {
  for (uint32_t i = 0; i < list.Length(); ++i) {
    Ref<Element> element = list.Item(i)->AsElement();
    if (element && element->GetAttribute(u"class") == className) return list.Item(i);
  }
  return nullptr;
}

// Collects the "label" attribute of each element in the list, in list order, skipping nodes that
// are not elements.
std::vector<std::u16string> Labels(NodeList& list) {
  std::vector<std::u16string> labels;
  for (uint32_t i = 0; i < list.Length(); ++i) {
    if (Ref<Element> element = list.Item(i)->AsElement()) labels.push_back(element->GetAttribute(u"label"));
  }
  return labels;
}

// The "dlgtype" of every button with one of the classes that the accessible tree below
// `root` reaches, depth first, as the dialog-button walk visits them.
std::vector<std::u16string> ButtonsThroughAccessibility(InstalledScene& scene, Element& root,
                                                        const std::u16string& className) {
  // An explicit stack instead of recursion; it is seeded with the accessible for root, and an
  // empty accessible is skipped when popped.
  std::vector<std::u16string> found;
  std::vector<Ref<Accessible>> stack{scene.Services().accessibility->GetAccessibleFor(root)};
  while (!stack.empty()) {
    Ref<Accessible> accessible = stack.back();
    stack.pop_back();
    if (!accessible) continue;
    // Only accessibles whose DOM node is an element can be buttons; other nodes are walked through
    // for their children.
    if (Ref<Element> element = accessible->DOMNode()->AsElement()) {
      if (element->LocalName() == u"button" && element->GetAttribute(u"class") == className) {
        found.push_back(element->GetAttribute(u"dlgtype"));
      }
    }
    // Children are pushed last to first, so child 0 is popped next and the result keeps document
    // order. For children A, B, C the pushes are C, B, A and A is visited first.
    for (int32_t i = accessible->ChildCount(); i-- > 0;) stack.push_back(accessible->GetChildAt(i));
  }
  return found;
}

TEST(SampleScenes, BrowserNativeWindowIsAMaximisedFirefoxWindow) {
  InstalledScene scene(LoadSceneFile(Example("browser.json")));
  auto chromeWindows = scene.Services().windowMediator->GetXULWindows();
  // The browser scene has exactly one XUL window; index 0 below depends on this.
  ASSERT_EQ(chromeWindows.size(), 1u);
  // The native handle is reached as the capture reaches it: the XUL window, its base window, the
  // main widget, then the widget's native data.
  HWND window = chromeWindows[0]->AsBaseWindow()->GetMainWidget()->GetNativeData(native_data::kWidget);
  ASSERT_EQ(HwndValue(window), 656114);

  WindowSystem& windows = scene.Windows();
  EXPECT_TRUE(windows.IsWindowVisible(window));
  EXPECT_EQ(ClassName(windows, window), u"MozillaWindowClass");
  RECT rect;
  ASSERT_TRUE(windows.GetWindowRect(window, &rect));
  // RECT is left, top, right, bottom, so the window extends 8 pixels past the screen origin on the
  // top and left.
  EXPECT_EQ(rect, (RECT{-8, -8, 1288, 992}));
  POINT origin{0, 0};
  ASSERT_TRUE(windows.ClientToScreen(window, &origin));
  // The client area's top-left maps to screen 0,0, inside the larger window rectangle.
  EXPECT_EQ(origin, (POINT{0, 0}));
  WINDOWPLACEMENT placement;
  // The length field is set before the call, as the Win32 structure contract requires.
  placement.length = WINDOWPLACEMENT::kWin32Size;
  ASSERT_TRUE(windows.GetWindowPlacement(window, &placement));
  EXPECT_EQ(placement.showCmd, SW_SHOWMAXIMIZED);

  DWORD process = 0;
  // The thread id is the return value; the process id comes back through the out parameter.
  DWORD thread = windows.GetWindowThreadProcessId(window, &process);
  EXPECT_EQ(thread, 2616u);
  EXPECT_EQ(process, windows.GetCurrentProcessId());
  GUITHREADINFO gui;
  // cbSize must be filled before GetGUIThreadInfo, just as length is for the placement.
  gui.cbSize = GUITHREADINFO::kWin32Size;
  ASSERT_TRUE(windows.GetGUIThreadInfo(thread, &gui));
  // The window's own thread reports the window itself as its focus window.
  EXPECT_EQ(gui.hwndFocus, window);

  TITLEBARINFOEX titleBar;
  titleBar.cbSize = TITLEBARINFOEX::kWin32Size;
  // The title-bar data comes back only through the structure passed in lParam; the return value of
  // SendMessageW is not checked, so the assertions below read the filled structure.
  windows.SendMessageW(window, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&titleBar));
  EXPECT_EQ(titleBar.rgrect[TITLEBAR_PART_CLOSE], (RECT{1232, 0, 1278, 20}));
  // The help button is masked as invisible, and the close button below is not.
  EXPECT_EQ(titleBar.rgstate[TITLEBAR_PART_HELP] & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(titleBar.rgstate[TITLEBAR_PART_CLOSE] & STATE_SYSTEM_INVISIBLE, 0u);

  MENUBARINFO systemMenu;
  systemMenu.cbSize = MENUBARINFO::kWin32Size;
  // OBJID_SYSMENU asks for the system menu, whose rectangle and menu handle are checked next.
  ASSERT_TRUE(windows.GetMenuBarInfo(window, OBJID_SYSMENU, 0, &systemMenu));
  EXPECT_EQ(systemMenu.rcBar, (RECT{0, 0, 22, 22}));
  // The item count includes every entry of the system menu; the two checks below index it by
  // position.
  EXPECT_EQ(windows.GetMenuItemCount(systemMenu.hMenu), 7);
  EXPECT_NE(windows.GetMenuState(systemMenu.hMenu, 1, MF_BYPOSITION) & MF_GRAYED, 0u);  // Move
  EXPECT_EQ(windows.GetMenuState(systemMenu.hMenu, 0, MF_BYPOSITION) & MF_GRAYED, 0u);  // Restore

  // The hidden helper windows of the process are there, but not shown.
  HWND dropShadow = windows.FindWindowExW(nullptr, nullptr, u"MozillaDropShadowWindowClass", nullptr);
  // The window is found by class alone, with no parent, no previous window and no title.
  ASSERT_NE(dropShadow, nullptr);
  EXPECT_FALSE(windows.IsWindowVisible(dropShadow));
}

TEST(SampleScenes, BrowserChromeHasTheShapesTheWalkLooksFor) {
  InstalledScene scene(LoadSceneFile(Example("browser.json")));
  // The chrome document of the scene's XUL window.
  Ref<Document> chrome = scene.ChromeDocument();
  ASSERT_TRUE(chrome);
  EXPECT_EQ(chrome->DocumentElement()->Id(), u"main-window");
  EXPECT_EQ(chrome->Title(), u"Sample order form - Mozilla Firefox");

  Ref<Element> menubar = scene.ChromeElement(u"main-menubar");
  ASSERT_TRUE(menubar);
  // Labels come back in child order, so this also checks the order of the menus.
  EXPECT_EQ(Labels(*menubar->ChildNodes()),
            (std::vector<std::u16string>{u"File", u"Edit", u"View", u"History", u"Bookmarks", u"Tools", u"Help"}));
  for (const char16_t* id : {u"back-button", u"forward-button", u"reload-button", u"stop-button"}) {
    Ref<Element> button = scene.ChromeElement(id);
    // The failing id is printed in UTF-8 so that the message is readable.
    ASSERT_TRUE(button) << Utf16ToUtf8(id);
    EXPECT_EQ(button->LocalName(), u"toolbarbutton");
  }
  // See ScreenBox: this gives a 32 by 30 box at screen 4, 56.
  EXPECT_EQ(ScreenBox(*scene.ChromeElement(u"back-button")), (Rect{4, 56, 36, 86}));
  EXPECT_EQ(scene.ChromeElement(u"urlbar")->LocalName(), u"textbox");

  // The tab strip: tabs in the explicit children, the scroll box in the anonymous content.
  Ref<Element> tabs = scene.ChromeElement(u"tabbrowser-tabs");
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->GetAttribute(u"class"), u"tabbrowser-tabs");
  Ref<NodeList> tabChildren = tabs->ChildNodes();
  // The explicit children are the four tab-strip items; the new-tab button is among them.
  ASSERT_EQ(tabChildren->Length(), 4u);
  // The first tab carries selected="true".
  EXPECT_EQ(tabChildren->Item(0)->AsElement()->GetAttribute(u"selected"), u"true");
  EXPECT_TRUE(ChildWithClass(*tabChildren, u"tabs-newtab-button"));
  // The scroll box is not among the explicit children; it is reached only through the document's
  // anonymous nodes for the tab strip.
  Ref<Node> scrollBox = ChildWithClass(*chrome->GetAnonymousNodes(*tabs), u"tabbrowser-arrowscrollbox");
  ASSERT_TRUE(scrollBox);
  // Its parent is still the tab strip itself. Identity() is compared because the two Refs may be
  // different wrappers of the same node.
  EXPECT_EQ(scrollBox->ParentNode()->Identity(), tabs->Identity());

  // The tab panels: tabbox > tabpanels.plain (selectedIndex) > notificationbox > ... > browser.
  Ref<Element> tabbrowser = scene.ChromeElement(u"content");
  ASSERT_TRUE(tabbrowser);
  EXPECT_EQ(tabbrowser->LocalName(), u"tabbrowser");
  // The tabbox is also anonymous content, this time of the tabbrowser element.
  Ref<Node> tabbox = ChildWithClass(*chrome->GetAnonymousNodes(*tabbrowser), u"tabbrowser-tabbox");
  ASSERT_TRUE(tabbox);
  // The tabpanels element is found by its class "plain", not by its tag.
  Ref<Node> panels = ChildWithClass(*tabbox->ChildNodes(), u"plain");
  ASSERT_TRUE(panels);
  // selectedIndex "0" picks child 0, which the next line takes as the shown panel.
  EXPECT_EQ(panels->AsElement()->GetAttribute(u"selectedIndex"), u"0");
  Ref<Node> panel = panels->ChildNodes()->Item(0);
  EXPECT_EQ(panel->LocalName(), u"notificationbox");
  Ref<Node> node = panel;
  // Each class is looked up among the previous node's children, and node is replaced each time.
  // ASSERT_TRUE stops the test before a null node is dereferenced.
  for (const char16_t* className : {u"browserSidebarContainer", u"browserContainer", u"browserStack"}) {
    node = ChildWithClass(*node->ChildNodes(), className);
    ASSERT_TRUE(node);
  }
  // The browser is the first child of the browserStack element.
  Ref<Node> browser = node->ChildNodes()->Item(0);
  EXPECT_EQ(browser->LocalName(), u"browser");
  // The content document is reached through the browser's container box object and its docshell.
  Ref<DocShell> shell = browser->AsXULElement()->GetBoxObject()->AsContainerBoxObject()->GetDocShell();
  EXPECT_EQ(shell->GetDocument()->URL(), u"https://example.com/order.html");
}

TEST(SampleScenes, BrowserContentPageHasTheFormTableLinksAndFrame) {
  InstalledScene scene(LoadSceneFile(Example("browser.json")));
  auto chromeWindows = scene.Services().windowMediator->GetXULWindows();
  // The content shells of the one XUL window in this scene.
  auto shells = chromeWindows[0]->GetDocShell()->GetContentShells();
  // Three tabs and the inline frame of the first one, which follows its page.
  ASSERT_EQ(shells.size(), 4u);
  // A busy-flag value of 0 means none of the busy flags are set for the first tab's page.
  EXPECT_EQ(shells[0]->GetBusyFlags(), 0u);
  Ref<Document> page = shells[0]->GetDocument();
  // The page must be an HTML document for the form-element casts below.
  ASSERT_TRUE(page->AsHTMLDocument());
  EXPECT_EQ(page->Title(), u"Sample order form");
  // Index 1 is the inline frame of the first tab's page, and index 2 is the next tab.
  EXPECT_EQ(shells[1]->GetDocument()->URL(), u"https://example.com/frame.html");
  EXPECT_EQ(shells[2]->GetDocument()->URL(), u"https://example.org/");

  // The page's viewport sits where the browser element is, below the toolbars.
  EXPECT_EQ(page->DefaultView()->InnerScreenX(), 0);
  // 89 is the page viewport's screen top; the frame check below builds on it.
  EXPECT_EQ(page->DefaultView()->InnerScreenY(), 89);

  // Each As...Element cast must succeed, because the results are dereferenced directly.
  Ref<HTMLInputElement> name = page->GetElementById(u"name")->AsHTMLInputElement();
  EXPECT_EQ(name->Value(), u"Ada Lovelace");
  EXPECT_EQ(page->GetElementById(u"password")->AsHTMLInputElement()->Type(), u"password");
  EXPECT_TRUE(page->GetElementById(u"newsletter")->AsHTMLInputElement()->Checked());
  EXPECT_TRUE(page->GetElementById(u"ship-express")->AsHTMLInputElement()->Checked());
  EXPECT_FALSE(page->GetElementById(u"ship-standard")->AsHTMLInputElement()->Checked());
  EXPECT_TRUE(page->GetElementById(u"country")->AsHTMLSelectElement());
  EXPECT_TRUE(page->GetElementById(u"comments")->AsHTMLTextAreaElement());
  EXPECT_EQ(page->GetElementById(u"prices")->TagName(), u"TABLE");
  EXPECT_EQ(page->GetElementById(u"help-link")->AsHTMLAnchorElement()->Href(),
            u"https://example.com/help.html");
  EXPECT_TRUE(page->GetElementById(u"logo")->AsHTMLImageElement());

  Ref<Element> news = page->GetElementById(u"news");
  // The news box is scrolled 40 pixels into 300 pixels of scrollable content.
  EXPECT_EQ(news->ScrollTop(), 40);
  EXPECT_EQ(news->ScrollHeight(), 300);
  EXPECT_EQ(news->GetBoundingClientRect(), (DOMRect{8, 711, 408, 833}));
  // overflow-y is read through the page window's computed style, not from an attribute.
  EXPECT_EQ(page->DefaultView()->GetComputedStyle(*news)->GetPropertyValue(u"overflow-y"), u"auto");

  // The iframe's content document is the frame page checked by URL above.
  Ref<Document> frame = page->GetElementById(u"offers")->AsHTMLIFrameElement()->ContentDocument();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Title(), u"Offers");
  // The frame's viewport top is written as an offset from the page viewport's 89.
  EXPECT_EQ(frame->DefaultView()->InnerScreenY(), 89 + 849 + 1);

  // The focus manager reports the name field as the focused element.
  Ref<Element> focused = scene.Services().focusManager->GetFocusedElement();
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->Id(), u"name");
}

TEST(SampleScenes, DialogButtonsAreReachedThroughAccessibility) {
  InstalledScene scene(LoadSceneFile(Example("dialog.json")));
  auto chromeWindows = scene.Services().windowMediator->GetXULWindows();
  // The dialog scene has two XUL windows; the dialog is the second.
  ASSERT_EQ(chromeWindows.size(), 2u);
  Ref<Document> dialog = chromeWindows[1]->GetDocShell()->GetDocument();
  Ref<Element> root = dialog->DocumentElement();
  EXPECT_EQ(root->LocalName(), u"dialog");
  // The walk order gives accept before cancel.
  EXPECT_EQ(ButtonsThroughAccessibility(scene, *root, u"dialog-button"),
            (std::vector<std::u16string>{u"accept", u"cancel"}));
  // The owner is disabled while the modal dialog is up.
  HWND dialogWindow = chromeWindows[1]->AsBaseWindow()->GetMainWidget()->GetNativeData(native_data::kWidget);
  // The owner window is addressed by its handle value, 656114.
  EXPECT_FALSE(scene.Windows().IsWindowEnabled(HwndFromValue(656114)));
  // Following the owner chain from the dialog with GA_ROOTOWNER ends at that same window.
  EXPECT_EQ(scene.Windows().GetAncestor(dialogWindow, GA_ROOTOWNER), HwndFromValue(656114));
}

TEST(SampleScenes, PreferenceWindowShowsTheLastSelectedPane) {
  InstalledScene scene(LoadSceneFile(Example("prefwindow.json")));
  Ref<Element> root = scene.ChromeDocument()->DocumentElement();
  EXPECT_EQ(root->LocalName(), u"prefwindow");
  // The value of the root's "lastSelected" attribute is used as an element id to find the selected
  // pane.
  Ref<Element> selected = scene.ChromeElement(root->GetAttribute(u"lastSelected"));
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->LocalName(), u"prefpane");
  // The pane box is 616 by 490: 948 minus 332, and 742 minus 252.
  EXPECT_EQ(ScreenBox(*selected), (Rect{332, 252, 948, 742}));
  EXPECT_EQ(scene.ChromeElement(u"paneMain")->LocalName(), u"prefpane");
  // Three dialog buttons here, in walk order: accept, cancel, help.
  EXPECT_EQ(ButtonsThroughAccessibility(scene, *root, u"dialog-button"),
            (std::vector<std::u16string>{u"accept", u"cancel", u"help"}));
}

TEST(SampleScenes, WizardShowsItsCurrentPage) {
  InstalledScene scene(LoadSceneFile(Example("wizard.json")));
  Ref<Element> root = scene.ChromeDocument()->DocumentElement();
  EXPECT_EQ(root->LocalName(), u"wizard");
  // The "currentpageid" attribute on the wizard root is used as an id to look up the current page.
  Ref<Element> page = scene.ChromeElement(root->GetAttribute(u"currentpageid"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->LocalName(), u"wizardpage");
  // The page's pageid attribute matches its own id.
  EXPECT_EQ(page->GetAttribute(u"pageid"), page->Id());
  // This checks only that the page box has a positive width.
  EXPECT_GT(ScreenBox(*page).right, ScreenBox(*page).left);
  // Wizard buttons use their own class, and the walk meets them as back, next, cancel.
  EXPECT_EQ(ButtonsThroughAccessibility(scene, *root, u"wizard-button"),
            (std::vector<std::u16string>{u"back", u"next", u"cancel"}));
}

}  // namespace
}  // namespace tessivane::testing
