#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/model/window_records.h"
#include "platform/window_system.h"

namespace tessivane::platform::model {

// The simulated window system: native windows, menus, threads and the machine's metrics
// and version, filled from a scene (or by a test), answering the Win32 calls with Win32
// semantics. Not thread-safe; like USER32 on the browser's UI thread, one caller at a time.
class WindowSystemModel final : public WindowSystem {
 public:
  // Starts with the desktop window (kDefaultDesktopHandle, covering the default screen).
  WindowSystemModel();

  // ---- Building a scene ----
  // Handles must be non-null and unused; a window must not be added twice. Throws
  // std::invalid_argument otherwise. The returned reference stays valid.
  NativeWindow& AddWindow(NativeWindow window);
  NativeMenu& AddMenu(NativeMenu menu);
  void SetGuiThread(DWORD threadId, const GuiThreadState& state);
  WindowSystemSettings& Settings() { return settings_; }
  const WindowSystemSettings& Settings() const { return settings_; }
  NativeWindow& Desktop();

  // Lookups for scene code and page-changing operations; null when unknown. The mutable
  // window lookup may change the tree, so it drops the cached child order.
  NativeWindow* FindNativeWindow(HWND window);
  const NativeWindow* FindNativeWindow(HWND window) const;
  NativeMenu* FindNativeMenu(HMENU menu);
  const NativeMenu* FindNativeMenu(HMENU menu) const;
  const GuiThreadState* FindGuiThread(DWORD threadId) const;
  size_t WindowCount() const { return windows_.size(); }

  // Problems that make the scene inconsistent (unknown parent, owner, menu or submenu
  // handles, cycles of parents, owners or submenus, a child without WS_CHILD), one text per
  // problem naming the handles; empty when the scene is sound. The calls stay safe on an
  // inconsistent scene, but their answers are then unspecified.
  std::vector<std::string> Validate() const;

  // The title bar a window reports: its stated one, or the one derived from its styles,
  // its rectangle and the metrics.
  NativeTitleBar EffectiveTitleBar(const NativeWindow& window) const;

  // ---- WindowSystem ----
  bool IsWindowVisible(HWND window) override;
  bool IsWindowEnabled(HWND window) override;
  bool IsWindow(HWND window) override;
  bool GetWindowRect(HWND window, RECT* rect) override;
  bool GetClientRect(HWND window, RECT* rect) override;
  bool ClientToScreen(HWND window, POINT* point) override;
  bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) override;
  bool GetWindowInfo(HWND window, WINDOWINFO* info) override;
  int GetWindowTextW(HWND window, char16_t* buffer, int maxCount) override;
  int GetWindowTextLengthW(HWND window) override;
  int GetClassNameW(HWND window, char16_t* buffer, int maxCount) override;
  LONG GetWindowLongW(HWND window, int index) override;
  int GetSystemMetrics(int index) override;
  HWND WindowFromPoint(POINT point) override;

  HWND GetDesktopWindow() override;
  HWND GetAncestor(HWND window, UINT flags) override;
  HWND GetParent(HWND window) override;
  bool GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) override;
  DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) override;
  HWND FindWindowExW(HWND parent, HWND childAfter, const char16_t* className,
                     const char16_t* windowName) override;
  bool EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM data) override;
  DWORD GetCurrentProcessId() override;

  bool GetTitleBarInfo(HWND window, TITLEBARINFO* info) override;
  bool GetMenuBarInfo(HWND window, LONG idObject, LONG idItem, MENUBARINFO* info) override;
  HMENU GetMenu(HWND window) override;
  int GetMenuItemCount(HMENU menu) override;
  bool GetMenuItemInfoW(HMENU menu, UINT item, bool byPosition, MENUITEMINFOW* info) override;
  int GetMenuStringW(HMENU menu, UINT item, char16_t* buffer, int maxCount,
                     UINT flags) override;
  UINT GetMenuState(HMENU menu, UINT item, UINT flags) override;
  LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  bool VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask,
                          DWORDLONG conditionMask) override;

 private:
  // Children of each window (key: the parent's handle value; top-level windows under the
  // desktop's) in z-order, and each window's position among its siblings. Rebuilt on demand
  // after the tree may have changed.
  struct Tree {
    std::unordered_map<intptr_t, std::vector<HWND>> children;
    std::unordered_map<intptr_t, size_t> siblingIndex;
  };

  const Tree& CurrentTree() const;
  // The parent as the tree sees it: the desktop for a top-level window, null for the desktop.
  HWND TreeParent(const NativeWindow& window) const;
  bool IsTopLevel(const NativeWindow& window) const;
  RECT ClientRectOnScreen(const NativeWindow& window) const;
  const std::vector<HWND>& ChildrenOf(HWND parent) const;
  // The item of a menu by position or, by command id, searched through submenus as
  // Windows does; null when absent.
  const NativeMenuItem* FindMenuItem(HMENU menu, UINT item, bool byPosition) const;
  HWND ChildFromPoint(HWND parent, POINT point) const;
  template <typename Next>
  void ReportCycles(Next next, const char* relation, std::vector<std::string>& problems) const;

  WindowSystemSettings settings_;
  HWND desktop_;
  // Windows in the order they were added (z-order among siblings).
  std::vector<HWND> order_;
  // Node-based maps keep the references handed out by AddWindow / AddMenu valid.
  std::unordered_map<intptr_t, NativeWindow> windows_;
  std::unordered_map<intptr_t, NativeMenu> menus_;
  std::unordered_map<DWORD, GuiThreadState> guiThreads_;
  mutable Tree tree_;
  mutable bool treeValid_ = false;
};

}  // namespace tessivane::platform::model
