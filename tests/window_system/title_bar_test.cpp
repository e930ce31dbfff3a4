// Title bars in both call forms: stated ones, and the ones derived from window styles.

#include <gtest/gtest.h>

#include <array>

#include "browser_scene.h"

namespace tessivane::platform::model {
namespace {

using namespace testing;

// Short names keep the state tables readable.
constexpr DWORD INV = STATE_SYSTEM_INVISIBLE;
constexpr DWORD NA = STATE_SYSTEM_UNAVAILABLE;

// The send's return is ignored, so when the window does not answer, the caller sees the record
// with its initial contents.
TITLEBARINFOEX AskByMessage(WindowSystem& system, HWND window) {
  TITLEBARINFOEX info;
  info.cbSize = TITLEBARINFOEX::kWin32Size;
  system.SendMessageW(window, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// The array follows the part order from TITLEBAR_PART_MINIMIZE on. A minimize or maximize box
// without its partner makes the partner unavailable, not invisible; help needs WS_EX_CONTEXTHELP
// and no minimize or maximize box.
TEST(DerivedTitleBar, StatesFollowTheStyles) {
  // Button states (minimize, maximize, help, close) for a captioned window.
  struct Case {
    DWORD style;
    DWORD exStyle;
    std::array<DWORD, 4> buttons;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, {0, 0, INV, 0}},
      {WS_CAPTION | WS_SYSMENU, 0, {INV, INV, INV, 0}},
      {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, {0, NA, INV, 0}},
      {WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, 0, {NA, 0, INV, 0}},
      {WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, {INV, INV, 0, 0}},
      // Help never shows beside minimize or maximize boxes.
      {WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, WS_EX_CONTEXTHELP, {NA, 0, INV, 0}},
      // Without a system menu there are no buttons at all.
      {WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, {INV, INV, INV, INV}},
  };
  for (const Case& c : cases) {
    WindowSystemModel model;
    // exStyle is set on the record AddWindow returns, after the window is in the model.
    model.AddWindow(Window(0x10, 0, u"W", RECT{0, 0, 400, 300}, c.style | WS_VISIBLE))
        .exStyle = c.exStyle;
    TITLEBARINFO info;
    info.cbSize = TITLEBARINFO::kWin32Size;
    ASSERT_TRUE(model.GetTitleBarInfo(H(0x10), &info));
    // With a caption the bar itself is focusable, and the reserved part is always invisible.
    EXPECT_EQ(info.rgstate[TITLEBAR_PART_BAR], STATE_SYSTEM_FOCUSABLE) << std::hex << c.style;
    EXPECT_EQ(info.rgstate[TITLEBAR_PART_RESERVED], INV);
    for (int button = 0; button < 4; ++button) {
      EXPECT_EQ(info.rgstate[TITLEBAR_PART_MINIMIZE + button], c.buttons[button])
          << std::hex << "style " << c.style << " button " << button;
    }
  }
}

// WS_CAPTION is WS_BORDER | WS_DLGFRAME, so each of those alone gives no caption, and every part
// is invisible.
TEST(DerivedTitleBar, NoCaptionMeansAnInvisibleBar) {
  for (DWORD style : {DWORD{WS_POPUP}, WS_BORDER | WS_SYSMENU, WS_DLGFRAME | WS_SYSMENU}) {
    WindowSystemModel model;
    model.AddWindow(Window(0x10, 0, u"W", RECT{0, 0, 400, 300}, style | WS_VISIBLE));
    TITLEBARINFOEX info = AskByMessage(model, H(0x10));
    EXPECT_TRUE(info.rgstate[TITLEBAR_PART_BAR] & INV) << std::hex << style;
    for (int part = TITLEBAR_PART_MINIMIZE; part <= TITLEBAR_PART_CLOSE; ++part) {
      EXPECT_TRUE(info.rgstate[part] & INV);
    }
  }
}

// Main window {100, 50, 1100, 850}: left 100 + 8 + 36 = 144, top 50 + 8 = 58, bottom 58 + 22 = 80,
// right 1100 - 8 = 1092. Buttons are 36 wide from the right: close 1056 to 1092, maximize 1020 to
// 1056, minimize 984 to 1020, and help, not shown, gets an empty rectangle.
TEST(DerivedTitleBar, GeometryOfASizableWindow) {
  WindowSystemModel model;
  BuildBrowserScene(model);
  TITLEBARINFOEX info = AskByMessage(model, H(kMain));
  // Frame 4 + padded border 4; caption 22 high; the system-menu icon (36) is left out.
  EXPECT_EQ(info.rcTitleBar, (RECT{144, 58, 1092, 80}));
  EXPECT_EQ(info.rgrect[TITLEBAR_PART_CLOSE], (RECT{1056, 58, 1092, 80}));
  EXPECT_EQ(info.rgrect[TITLEBAR_PART_MAXIMIZE], (RECT{1020, 58, 1056, 80}));
  EXPECT_EQ(info.rgrect[TITLEBAR_PART_MINIMIZE], (RECT{984, 58, 1020, 80}));
  EXPECT_EQ(info.rgrect[TITLEBAR_PART_HELP], RECT{});

  // The old form reports the same bar and states, without rectangles.
  TITLEBARINFO old;
  old.cbSize = TITLEBARINFO::kWin32Size;
  ASSERT_TRUE(model.GetTitleBarInfo(H(kMain), &old));
  EXPECT_EQ(old.rcTitleBar, info.rcTitleBar);
  // The loop includes index CCHILDREN_TITLEBAR, so the bar and all five parts are checked.
  for (int part = 0; part <= CCHILDREN_TITLEBAR; ++part) {
    EXPECT_EQ(old.rgstate[part], info.rgstate[part]);
  }
}

// Window {0, 0, 200, 100}: 0 + 3 + 4 = 7 on each side gives right 193, and the bottom is 7 + 18 =
// 25; the close box is 17 by 17, from 193 - 17 = 176 and 7 + 17 = 24.
TEST(DerivedTitleBar, ToolWindowsUseTheSmallCaption) {
  WindowSystemModel model;
  NativeWindow tool = Window(0x10, 0, u"W", RECT{0, 0, 200, 100},
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  tool.exStyle = WS_EX_TOOLWINDOW;
  model.AddWindow(tool);
  TITLEBARINFOEX info = AskByMessage(model, H(0x10));
  // Fixed frame 3 + padded border 4; small caption 18; no icon to leave out.
  EXPECT_EQ(info.rcTitleBar, (RECT{7, 7, 193, 25}));
  EXPECT_EQ(info.rgrect[TITLEBAR_PART_CLOSE], (RECT{176, 7, 193, 24}));
}

// Graying the last system-menu item, Close, turns the close button unavailable.
TEST(DerivedTitleBar, CloseFollowsTheSystemMenu) {
  WindowSystemModel model;
  BuildBrowserScene(model);
  NativeMenu* menu = model.FindNativeMenu(M(kSystemMenu));
  menu->items.back().state |= MFS_GRAYED;
  EXPECT_EQ(AskByMessage(model, H(kMain)).rgstate[TITLEBAR_PART_CLOSE], NA);
}

// A stated title bar replaces the derived one in both call forms, including parts left with empty
// rectangles.
TEST(StatedTitleBar, BothFormsReportTheStatedParts) {
  WindowSystemModel model;
  BuildBrowserScene(model);
  NativeTitleBar stated;
  stated.rect = RECT{100, 50, 1100, 80};
  stated.states = {0, INV, STATE_SYSTEM_OFFSCREEN, 0, INV, NA};
  stated.rects[TITLEBAR_PART_MAXIMIZE] = RECT{1000, 50, 1050, 80};
  stated.rects[TITLEBAR_PART_CLOSE] = RECT{1050, 50, 1100, 80};
  model.FindNativeWindow(H(kMain))->titleBar = stated;

  TITLEBARINFOEX info = AskByMessage(model, H(kMain));
  EXPECT_EQ(info.rcTitleBar, stated.rect);
  for (int part = 0; part <= CCHILDREN_TITLEBAR; ++part) {
    EXPECT_EQ(info.rgstate[part], stated.states[part]);
    EXPECT_EQ(info.rgrect[part], stated.rects[part]);
  }
  TITLEBARINFO old;
  old.cbSize = TITLEBARINFO::kWin32Size;
  ASSERT_TRUE(model.GetTitleBarInfo(H(kMain), &old));
  EXPECT_EQ(old.rgstate[TITLEBAR_PART_MINIMIZE], STATE_SYSTEM_OFFSCREEN);
}

// A wrong structure size, an unknown window or a null record makes the old form fail.
TEST(StatedTitleBar, WrongSizesAndSilentWindowsLeaveTheRecord) {
  WindowSystemModel model;
  BuildBrowserScene(model);
  TITLEBARINFO old;
  old.cbSize = 40;
  EXPECT_FALSE(model.GetTitleBarInfo(H(kMain), &old));
  old.cbSize = TITLEBARINFO::kWin32Size;
  EXPECT_FALSE(model.GetTitleBarInfo(H(0x9999), &old));
  EXPECT_FALSE(model.GetTitleBarInfo(H(kMain), nullptr));

  TITLEBARINFOEX info;
  info.cbSize = TITLEBARINFO::kWin32Size;  // the old size in the new message
  // Sending the old size with the new message returns 0 and leaves the record unfilled.
  EXPECT_EQ(model.SendMessageW(H(kMain), WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&info)),
            0);
  EXPECT_EQ(info.rcTitleBar, RECT{});

  // A window that does not answer leaves the zeroed record as it was.
  model.FindNativeWindow(H(kMain))->answersMessages = false;
  // Once answersMessages is off, the title-bar message fills nothing.
  TITLEBARINFOEX silent = AskByMessage(model, H(kMain));
  EXPECT_EQ(silent.rcTitleBar, RECT{});
  for (int part = 0; part <= CCHILDREN_TITLEBAR; ++part) EXPECT_EQ(silent.rgstate[part], 0u);
  // The silent window returns 0 even for the text length, although it has a title; an unhandled
  // message to the dialog also returns 0.
  EXPECT_EQ(model.SendMessageW(H(kMain), WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(model.SendMessageW(H(kDialog), 0x1234, 0, 0), 0);
}

}  // namespace
}  // namespace tessivane::platform::model
