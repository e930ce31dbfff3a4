// Windows, their tree, threads and processes: the calls target location, the edit box's
// pop-up search, the plug-in window search and the window element rely on.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "browser_scene.h"

namespace tessivane::platform::model {
namespace {

using namespace testing;

// A fresh browser scene for each test, so the mutations below stay local.
class WindowTree : public ::testing::Test {
 protected:
  void SetUp() override { BuildBrowserScene(model); }
  WindowSystemModel model;
};

// The desktop handle counts as visible; the unknown handle does not, nor does the child lacking
// WS_VISIBLE.
TEST_F(WindowTree, VisibleOnlyWhenEveryAncestorIsVisible) {
  struct Case {
    intptr_t window;
    bool visible;
  } cases[] = {{kMain, true}, {kContent, true}, {kApplet, true}, {kHiddenChild, false},
               {0x9999, false}, {kDefaultDesktopHandle, true}};
  for (const Case& c : cases) EXPECT_EQ(model.IsWindowVisible(H(c.window)), c.visible) << c.window;

  // Hiding the content window hides the applet inside it, whose own style is unchanged.
  model.FindNativeWindow(H(kContent))->style &= ~WS_VISIBLE;
  EXPECT_FALSE(model.IsWindowVisible(H(kApplet)));
  // The style bit stays set; only the effective visibility changes.
  EXPECT_TRUE(model.GetWindowLongW(H(kApplet), GWL_STYLE) & WS_VISIBLE);
  // An owner does not lend or take visibility.
  model.FindNativeWindow(H(kMain))->style &= ~WS_VISIBLE;
  EXPECT_TRUE(model.IsWindowVisible(H(kAutocomplete)));
}

// WS_DISABLED makes a window not enabled; an unknown handle is neither enabled nor a window, while
// the desktop handle is a window and null is not.
TEST_F(WindowTree, EnabledAndValid) {
  EXPECT_TRUE(model.IsWindowEnabled(H(kApplet)));
  model.FindNativeWindow(H(kApplet))->style |= WS_DISABLED;
  EXPECT_FALSE(model.IsWindowEnabled(H(kApplet)));
  EXPECT_FALSE(model.IsWindowEnabled(H(0x9999)));
  EXPECT_TRUE(model.IsWindow(H(kApplet)));
  EXPECT_TRUE(model.IsWindow(model.GetDesktopWindow()));
  EXPECT_FALSE(model.IsWindow(nullptr));
  EXPECT_FALSE(model.IsWindow(H(0x9999)));
}

// The client rectangle is the window size less the insets: 1000 - 8 - 8 = 984 wide and 800 - 30 -
// 8 = 762 high, at origin 0, 0.
TEST_F(WindowTree, WindowAndClientGeometry) {
  RECT rect;
  ASSERT_TRUE(model.GetWindowRect(H(kMain), &rect));
  EXPECT_EQ(rect, (RECT{100, 50, 1100, 850}));
  ASSERT_TRUE(model.GetClientRect(H(kMain), &rect));
  EXPECT_EQ(rect, (RECT{0, 0, 984, 762}));

  // Both corners of the client rectangle to screen coordinates, as the window element does.
  POINT topLeft{rect.left, rect.top};
  POINT bottomRight{rect.right, rect.bottom};
  ASSERT_TRUE(model.ClientToScreen(H(kMain), &topLeft));
  ASSERT_TRUE(model.ClientToScreen(H(kMain), &bottomRight));
  // Client points are shifted by the window origin plus the left and top insets: (100 + 8, 50 +
  // 30) = (108, 80).
  EXPECT_EQ(topLeft, (POINT{108, 80}));
  EXPECT_EQ(bottomRight, (POINT{1092, 842}));

  // Insets larger than the window leave an empty client area, never a negative one.
  model.FindNativeWindow(H(kApplet))->clientInsets = Insets{200, 10, 200, 10};
  ASSERT_TRUE(model.GetClientRect(H(kApplet), &rect));
  // The applet is 300 wide, and 200 + 200 of insets leaves 0; its height is 200 - 10 - 10 = 180.
  EXPECT_EQ(rect, (RECT{0, 0, 0, 180}));

  EXPECT_FALSE(model.GetWindowRect(H(0x9999), &rect));
  EXPECT_FALSE(model.GetClientRect(H(kMain), nullptr));
  POINT point{1, 1};
  EXPECT_FALSE(model.ClientToScreen(H(0x9999), &point));
  // A failed conversion leaves the point as it was.
  EXPECT_EQ(point, (POINT{1, 1}));
}

// rcClient is given in screen coordinates; the main window gets WS_ACTIVECAPTION because the UI
// thread's state names it active.
TEST_F(WindowTree, WindowInfoReportsStylesBordersAndActivity) {
  WINDOWINFO info;
  info.cbSize = WINDOWINFO::kWin32Size;
  ASSERT_TRUE(model.GetWindowInfo(H(kMain), &info));
  EXPECT_EQ(info.rcWindow, (RECT{100, 50, 1100, 850}));
  EXPECT_EQ(info.rcClient, (RECT{108, 80, 1092, 842}));
  EXPECT_EQ(info.dwStyle, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  EXPECT_TRUE(info.dwStyle & WS_THICKFRAME);
  EXPECT_EQ(info.dwWindowStatus, WS_ACTIVECAPTION);
  EXPECT_EQ(info.cxWindowBorders, 8u);
  EXPECT_EQ(info.cyWindowBorders, 8u);

  // The dialog is not the active window, so its status is 0, and its borders are 0.
  ASSERT_TRUE(model.GetWindowInfo(H(kDialog), &info));
  EXPECT_EQ(info.dwWindowStatus, 0u);
  EXPECT_EQ(info.cxWindowBorders, 0u);
  EXPECT_EQ(model.GetWindowLongW(H(kAutocomplete), GWL_EXSTYLE),
            static_cast<LONG>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  // An unknown index reads 0.
  EXPECT_EQ(model.GetWindowLongW(H(kMain), 42), 0);
}

// showCmd follows the WS_MAXIMIZE and WS_MINIMIZE bits, and normal when neither is set.
TEST_F(WindowTree, PlacementFollowsTheShowState) {
  struct Case {
    DWORD showStyle;
    UINT showCmd;
  } cases[] = {{0, SW_SHOWNORMAL}, {WS_MAXIMIZE, SW_SHOWMAXIMIZED},
               {WS_MINIMIZE, SW_SHOWMINIMIZED}};
  for (const Case& c : cases) {
    NativeWindow* main = model.FindNativeWindow(H(kMain));
    // Both show bits are cleared first so that each case sets exactly one state.
    main->style = (main->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | c.showStyle;
    WINDOWPLACEMENT placement;
    placement.length = WINDOWPLACEMENT::kWin32Size;
    ASSERT_TRUE(model.GetWindowPlacement(H(kMain), &placement));
    EXPECT_EQ(placement.showCmd, c.showCmd);
  }

  WINDOWPLACEMENT placement;
  placement.length = WINDOWPLACEMENT::kWin32Size;
  // With no stated placement, the normal position is the window rectangle and the minimized
  // position is (-1, -1).
  ASSERT_TRUE(model.GetWindowPlacement(H(kDialog), &placement));
  EXPECT_EQ(placement.rcNormalPosition, (RECT{300, 200, 700, 500}));  // the window rectangle
  EXPECT_EQ(placement.ptMinPosition, (POINT{-1, -1}));

  NativeWindow* main = model.FindNativeWindow(H(kMain));
  // A stated placement is returned as stated.
  main->placement.normalRect = RECT{10, 10, 500, 400};
  main->placement.flags = WPF_RESTORETOMAXIMIZED;
  ASSERT_TRUE(model.GetWindowPlacement(H(kMain), &placement));
  EXPECT_EQ(placement.rcNormalPosition, (RECT{10, 10, 500, 400}));
  EXPECT_EQ(placement.flags, WPF_RESTORETOMAXIMIZED);

  // Any length other than the expected size fails.
  placement.length = 40;
  EXPECT_FALSE(model.GetWindowPlacement(H(kMain), &placement));
}

// Copies up to size - 1 characters and a terminator: 8 slots give "Prefere" (7); a size of 0
// copies nothing, and an unknown window empties the buffer and returns 0.
TEST_F(WindowTree, TextAndClassNameAreCutToTheBuffer) {
  char16_t buffer[8];
  EXPECT_EQ(model.GetWindowTextW(H(kDialog), buffer, 8), 7);
  EXPECT_EQ(std::u16string(buffer), u"Prefere");
  EXPECT_EQ(model.GetWindowTextW(H(kDialog), buffer, 0), 0);
  EXPECT_EQ(model.GetWindowTextLengthW(H(kDialog)), 11);
  EXPECT_EQ(model.GetWindowTextW(H(0x9999), buffer, 8), 0);
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(model.GetClassNameW(H(kApplet), buffer, 8), 7);
  EXPECT_EQ(std::u16string(buffer), u"SunAwtF");

  char16_t title[64];
  // With room for the whole text, WM_GETTEXT returns all 11 characters of "Preferences".
  EXPECT_EQ(model.SendMessageW(H(kDialog), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(title)), 11);
  EXPECT_EQ(std::u16string(title), u"Preferences");
  EXPECT_EQ(model.SendMessageW(H(kDialog), WM_GETTEXTLENGTH, 0, 0), 11);
}

// GA_PARENT of a top-level window is the desktop and of the desktop null; GA_ROOT follows only
// parents, so the dialog is its own root, while GA_ROOTOWNER also follows owners, taking the
// dialog to the main window. An unknown flag such as 7 gives null.
TEST_F(WindowTree, AncestorsAndParents) {
  const HWND desktop = model.GetDesktopWindow();
  EXPECT_EQ(model.GetAncestor(H(kApplet), GA_PARENT), H(kContent));
  EXPECT_EQ(model.GetAncestor(H(kMain), GA_PARENT), desktop);
  EXPECT_EQ(model.GetAncestor(desktop, GA_PARENT), nullptr);
  EXPECT_EQ(model.GetAncestor(H(kApplet), GA_ROOT), H(kMain));
  EXPECT_EQ(model.GetAncestor(H(kMain), GA_ROOT), H(kMain));
  EXPECT_EQ(model.GetAncestor(H(kDialog), GA_ROOT), H(kDialog));
  EXPECT_EQ(model.GetAncestor(H(kDialog), GA_ROOTOWNER), H(kMain));
  EXPECT_EQ(model.GetAncestor(H(kApplet), GA_ROOTOWNER), H(kMain));
  EXPECT_EQ(model.GetAncestor(H(kApplet), 7), nullptr);
  EXPECT_EQ(model.GetAncestor(H(0x9999), GA_PARENT), nullptr);

  // GetParent: a child's parent, a pop-up's owner, nothing for an overlapped window.
  EXPECT_EQ(model.GetParent(H(kApplet)), H(kContent));
  EXPECT_EQ(model.GetParent(H(kAutocomplete)), H(kMain));
  EXPECT_EQ(model.GetParent(H(kMain)), nullptr);
  EXPECT_EQ(model.GetParent(desktop), nullptr);
}

// The focus test of target location: the thread's focus window, climbed through its parents.
bool FocusIsInside(WindowSystem& system, HWND target) {
  // The size is set first; any other size makes GetGUIThreadInfo fail.
  GUITHREADINFO info;
  info.cbSize = GUITHREADINFO::kWin32Size;
  // The process is not needed, so a null pointer is passed for it.
  if (!system.GetGUIThreadInfo(system.GetWindowThreadProcessId(target, nullptr), &info)) {
    return false;
  }
  // The climb goes applet, content, main, desktop; the desktop's GA_PARENT is null, which ends the
  // loop. Owners are not followed.
  for (HWND window = info.hwndFocus; window != nullptr;
       window = system.GetAncestor(window, GA_PARENT)) {
    if (window == target) return true;
  }
  return false;
}

// With the focus moved to the dialog, the climb goes dialog, then desktop, and never meets the
// main window, its owner.
TEST_F(WindowTree, GuiThreadFocusAndTheClimb) {
  EXPECT_TRUE(FocusIsInside(model, H(kMain)));
  EXPECT_FALSE(FocusIsInside(model, H(kDialog)));
  // The state is copied, changed and set back whole through SetGuiThread.
  GuiThreadState ui = *model.FindGuiThread(kUiThread);
  ui.focus = H(kDialog);
  model.SetGuiThread(kUiThread, ui);
  EXPECT_TRUE(FocusIsInside(model, H(kDialog)));
  EXPECT_FALSE(FocusIsInside(model, H(kMain)));

  GUITHREADINFO info;
  info.cbSize = GUITHREADINFO::kWin32Size;
  // Thread 0 stands for the thread of the foreground window, here the UI thread.
  ASSERT_TRUE(model.GetGUIThreadInfo(0, &info));  // the foreground window's thread
  EXPECT_EQ(info.hwndActive, H(kMain));
  // A thread owning windows without stated GUI state reports nothing focused.
  ASSERT_TRUE(model.GetGUIThreadInfo(kOtherThread, &info));
  EXPECT_EQ(info.hwndFocus, nullptr);
  // An unknown thread fails, and so does a structure size other than the expected one.
  EXPECT_FALSE(model.GetGUIThreadInfo(7777, &info));
  info.cbSize = 44;
  EXPECT_FALSE(model.GetGUIThreadInfo(kUiThread, &info));
}

// An unknown window returns 0 and leaves the process output untouched at 42.
TEST_F(WindowTree, ThreadAndProcessOfWindows) {
  DWORD process = 0;
  EXPECT_EQ(model.GetWindowThreadProcessId(H(kApplet), &process), kUiThread);
  EXPECT_EQ(process, kBrowserProcess);
  EXPECT_EQ(model.GetWindowThreadProcessId(H(kForeignPopup), &process), kOtherThread);
  EXPECT_EQ(process, kOtherProcess);
  process = 42;
  EXPECT_EQ(model.GetWindowThreadProcessId(H(0x9999), &process), 0u);
  EXPECT_EQ(process, 42u);
  EXPECT_EQ(model.GetCurrentProcessId(), kBrowserProcess);
}

// Each call continues after the previous find, so the loop walks the parent's direct children in
// z-order until FindWindowExW returns null; a null class matches every class.
std::vector<intptr_t> Children(WindowSystem& system, HWND parent, const char16_t* className) {
  std::vector<intptr_t> found;
  for (HWND child = system.FindWindowExW(parent, nullptr, className, nullptr); child != nullptr;
       child = system.FindWindowExW(parent, child, className, nullptr)) {
    found.push_back(HwndValue(child));
  }
  return found;
}

// The hidden child is listed even though not visible; the class match ignores letter case.
TEST_F(WindowTree, ChildEnumerationInZOrderWithClassFilter) {
  EXPECT_EQ(Children(model, H(kMain), nullptr),
            (std::vector<intptr_t>{kHiddenChild, kContent, kSidebar}));
  EXPECT_EQ(Children(model, H(kMain), u"MozillaWindowClass"),
            (std::vector<intptr_t>{kContent, kSidebar}));
  EXPECT_EQ(Children(model, H(kMain), u"mozillawindowclass"),
            (std::vector<intptr_t>{kContent, kSidebar}));
  EXPECT_EQ(Children(model, H(kContent), u"SunAwtFrame"), (std::vector<intptr_t>{kApplet}));
  EXPECT_EQ(Children(model, H(kApplet), nullptr), (std::vector<intptr_t>{}));
  // A null parent means the desktop: the top-level windows.
  EXPECT_EQ(Children(model, nullptr, u"MozillaDropShadowWindowClass"),
            (std::vector<intptr_t>{kAutocomplete, kForeignPopup}));

  // The title match also ignores letter case.
  EXPECT_EQ(model.FindWindowExW(nullptr, nullptr, nullptr, u"preferences"), H(kDialog));
  // The window to continue after must be a child of the parent.
  EXPECT_EQ(model.FindWindowExW(H(kMain), H(kApplet), nullptr, nullptr), nullptr);
  EXPECT_EQ(model.FindWindowExW(H(0x9999), nullptr, nullptr, nullptr), nullptr);
}

// A child added later goes after its siblings; after the sidebar is moved under the content
// window, it lists before the applet, which was added after it.
TEST_F(WindowTree, ChildrenAddedLaterFollowInZOrder) {
  model.AddWindow(Window(0x1005, kMain, u"MozillaWindowClass", RECT{0, 0, 1, 1},
                         WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(Children(model, H(kMain), u"MozillaWindowClass"),
            (std::vector<intptr_t>{kContent, kSidebar, 0x1005}));
  // Re-parenting through the mutable lookup is seen by the next enumeration.
  model.FindNativeWindow(H(kSidebar))->parent = H(kContent);
  EXPECT_EQ(Children(model, H(kContent), nullptr), (std::vector<intptr_t>{kSidebar, kApplet}));
}

// The edit box's pop-up search: visible, valid drop-shadow windows of the current process.
bool AutocompleteShowing(WindowSystem& system) {
  // Walks the top-level windows of the class in z-order and stops at the first that belongs to
  // this process and is valid and visible.
  for (HWND popup =
           system.FindWindowExW(nullptr, nullptr, u"MozillaDropShadowWindowClass", nullptr);
       popup != nullptr;
       popup = system.FindWindowExW(nullptr, popup, u"MozillaDropShadowWindowClass", nullptr)) {
    DWORD process = 0;
    system.GetWindowThreadProcessId(popup, &process);
    if (process == system.GetCurrentProcessId() && system.IsWindow(popup) &&
        system.IsWindowVisible(popup)) {
      return true;
    }
  }
  return false;
}

// Once the autocomplete is hidden, the foreign pop-up is the only visible one left, and it fails
// the process check.
TEST_F(WindowTree, AutocompletePopupSearch) {
  EXPECT_TRUE(AutocompleteShowing(model));
  model.FindNativeWindow(H(kAutocomplete))->style &= ~WS_VISIBLE;
  // Only the other process's pop-up remains visible.
  EXPECT_FALSE(AutocompleteShowing(model));
}

// Only top-level windows of the thread are listed, in z-order; children such as the content window
// are not.
TEST_F(WindowTree, ThreadWindowsInZOrder) {
  std::vector<intptr_t> seen;
  // The vector travels to the callback through the LPARAM.
  auto collect = [](HWND window, LPARAM data) {
    reinterpret_cast<std::vector<intptr_t>*>(data)->push_back(HwndValue(window));
    return true;
  };
  EXPECT_TRUE(model.EnumThreadWindows(kUiThread, collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, (std::vector<intptr_t>{kAutocomplete, kMain, kDialog}));

  seen.clear();
  auto stopAtFirst = [](HWND window, LPARAM data) {
    reinterpret_cast<std::vector<intptr_t>*>(data)->push_back(HwndValue(window));
    return false;
  };
  // A callback returning false stops the walk after one window and makes the call return false.
  EXPECT_FALSE(model.EnumThreadWindows(kUiThread, stopAtFirst, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, (std::vector<intptr_t>{kAutocomplete}));
  // An unknown thread or a null callback also returns false.
  EXPECT_FALSE(model.EnumThreadWindows(7777, collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_FALSE(model.EnumThreadWindows(kUiThread, nullptr, 0));
}

// Hit tests go top-down through top-level windows, then into the deepest visible, enabled child
// whose rectangle holds the point; a point on the frame gives the top-level window, and a point
// outside every window gives the desktop.
TEST_F(WindowTree, WindowFromPointFindsTheDeepestShownWindow) {
  struct Case {
    POINT point;
    intptr_t window;
  } cases[] = {
      {{300, 300}, kApplet},              // inside the applet inside the content window
      {{150, 300}, kContent},             // content window outside the applet
      {{1000, 300}, kSidebar},            // the hidden child on top is passed over
      {{400, 150}, kAutocomplete},        // the pop-up lies above the main window
      {{105, 60}, kMain},                 // the frame: not in the client area
      {{1500, 900}, kDefaultDesktopHandle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HwndValue(model.WindowFromPoint(c.point)), c.window)
        << c.point.x << "," << c.point.y;
  }
  // A disabled child is passed over; its parent answers.
  model.FindNativeWindow(H(kApplet))->style |= WS_DISABLED;
  // The disabled applet is skipped, so the point falls to the content window around it.
  EXPECT_EQ(model.WindowFromPoint(POINT{300, 300}), H(kContent));
  // The root of the window at a point, as the drop-down direction test reads it.
  EXPECT_EQ(model.GetAncestor(model.WindowFromPoint(POINT{300, 300}), GA_ROOT), H(kMain));
}

// A null handle, a duplicate and the desktop's handle are refused when adding a window; a menu
// needs a non-null, unused handle.
TEST(WindowSystemModelScene, DuplicateOrNullHandlesAreRefused) {
  WindowSystemModel model;
  NativeWindow window;
  EXPECT_THROW(model.AddWindow(window), std::invalid_argument);
  window.handle = H(0x42);
  model.AddWindow(window);
  EXPECT_THROW(model.AddWindow(window), std::invalid_argument);
  window.handle = H(kDefaultDesktopHandle);
  EXPECT_THROW(model.AddWindow(window), std::invalid_argument);
  NativeMenu menu;
  EXPECT_THROW(model.AddMenu(menu), std::invalid_argument);
  menu.handle = M(0x42);
  model.AddMenu(menu);
  EXPECT_THROW(model.AddMenu(menu), std::invalid_argument);
}

// Validate returns one text per problem; the scene itself has none. Handles appear in decimal in
// the texts, so 0x10 reads 16 and 0x99 reads 153.
TEST(WindowSystemModelScene, ValidateNamesEachInconsistency) {
  WindowSystemModel sound;
  BuildBrowserScene(sound);
  EXPECT_TRUE(sound.Validate().empty());

  WindowSystemModel model;
  model.AddWindow(Window(0x10, 0x99, u"A", RECT{}, WS_CHILD));          // unknown parent
  model.AddWindow(Window(0x11, 0x12, u"B", RECT{}, WS_CHILD));          // cycle 0x11 <-> 0x12
  model.AddWindow(Window(0x12, 0x11, u"C", RECT{}, WS_CHILD));
  // 0x13 (19) has parent 0x10 but lacks WS_CHILD.
  model.AddWindow(Window(0x13, 0x10, u"D", RECT{}, WS_VISIBLE));        // child without WS_CHILD
  // 0x14 (20) names an unknown owner 0x98 (152) and an unknown system menu 0x97 (151).
  NativeWindow owned = Window(0x14, 0, u"E", RECT{}, WS_POPUP);
  owned.owner = H(0x98);
  owned.systemMenu.menu = M(0x97);
  model.AddWindow(owned);
  NativeMenu a;
  a.handle = M(0x20);
  // Menus 0x20 and 0x21 each hold the other as a submenu, which is the submenu cycle.
  a.items = {Item(u"x", 1, MFS_ENABLED, M(0x21))};
  NativeMenu b;
  b.handle = M(0x21);
  b.items = {Item(u"y", 2, MFS_ENABLED, M(0x20))};
  model.AddMenu(a);
  model.AddMenu(b);

  std::vector<std::string> problems = model.Validate();
  // The problem texts are matched by substring, so each check needs only the key phrase.
  auto mentions = [&](const std::string& text) {
    for (const std::string& problem : problems) {
      if (problem.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(mentions("window 16 has unknown parent 153"));
  EXPECT_TRUE(mentions("cycle of parents"));
  EXPECT_TRUE(mentions("window 19 has a parent but no WS_CHILD"));
  EXPECT_TRUE(mentions("window 20 has unknown owner 152"));
  EXPECT_TRUE(mentions("unknown menu 151"));
  EXPECT_TRUE(mentions("cycle of submenus"));
  // The calls end on cycles (their answers are unspecified there).
  EXPECT_FALSE(model.IsWindowVisible(H(0x11)));
  (void)model.GetAncestor(H(0x11), GA_ROOT);
  (void)model.GetAncestor(H(0x11), GA_ROOTOWNER);
  // A lookup by command through the cyclic menus still ends, with MENU_STATE_NONE.
  EXPECT_EQ(model.GetMenuState(M(0x20), 99, MF_BYCOMMAND), MENU_STATE_NONE);
}

}  // namespace
}  // namespace tessivane::platform::model
