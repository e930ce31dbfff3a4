/*
 * Answers Win32 window queries from in-memory records of windows, menus and GUI-thread states,
 * without any real window system behind it. Windows live in a map keyed by handle value, and
 * `order_` keeps the order they were added, which is also their z-order among siblings. A
 * parent-to-children tree is built lazily from `order_` and cached until the mutable
 * `FindNativeWindow` drops it, so the query methods look windows up through `std::as_const` to
 * keep the cache. A scene is built with `AddWindow`, `AddMenu` and `SetGuiThread`, then checked by
 * `Validate`; the climbing queries bound their loops by the window count so parent or owner cycles
 * still end.
 */
#include "platform/model/window_system_model.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/model/window_text.h"

namespace tessivane::platform::model {

namespace {

// Problem texts name a handle by its integer value in decimal.
std::string HandleText(const void* handle) {
  return std::to_string(reinterpret_cast<intptr_t>(handle));
}

}  // namespace

// A walk ends at a null successor, at a window already finished, or at an unknown handle, whose
// missing record makes the next step null. Example with parents A→B, B→A, C→A: the walk from A
// colours A and B as on this walk and comes back to A, so A is reported; the walk from C then
// meets A as done and stops without a second report.
template <typename Next>
void WindowSystemModel::ReportCycles(Next next, const char* relation,
                                     std::vector<std::string>& problems) const {
  // Each window has one successor, so one walk per unvisited window with three colours
  // finds every cycle in linear time.
  std::unordered_map<intptr_t, int> colour;  // 0 unseen, 1 on this walk, 2 done
  std::vector<intptr_t> walk;
  for (HWND start : order_) {
    walk.clear();
    for (HWND current = start; current != nullptr;) {
      intptr_t key = HwndValue(current);
      // `operator[]` inserts 0 for a handle not met yet, so unseen needs no separate check.
      int& seen = colour[key];
      if (seen == 2) break;
      if (seen == 1) {
        problems.push_back("window " + HandleText(current) + " is part of a cycle of " +
                           relation);
        break;
      }
      seen = 1;
      walk.push_back(key);
      const NativeWindow* window = FindNativeWindow(current);
      current = window == nullptr ? nullptr : next(*window);
    }
    // Marking the walk done only after it ends is what lets later walks that run into these
    // windows stop silently.
    for (intptr_t key : walk) colour[key] = 2;
  }
}

// The desktop rectangle is taken from the screen metrics once, here; changing the metrics later
// leaves it as it is.
WindowSystemModel::WindowSystemModel() : desktop_(HwndFromValue(kDefaultDesktopHandle)) {
  NativeWindow desktop;
  desktop.handle = desktop_;
  desktop.className = kDesktopClassName;
  desktop.windowRect = RECT{0, 0, settings_.metrics.Get(SM_CXSCREEN),
                            settings_.metrics.Get(SM_CYSCREEN)};
  desktop.style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // The session's window-manager process and thread.
  desktop.processId = 500;
  desktop.threadId = 504;
  // The desktop goes into `windows_` but not `order_`, so it is never listed as anyone's child,
  // and `Validate` checks it separately.
  windows_.emplace(kDefaultDesktopHandle, std::move(desktop));
}

// ---- Building ----------------------------------------------------------------------------

NativeWindow& WindowSystemModel::AddWindow(NativeWindow window) {
  // A null handle stands for "no parent" or "no owner" elsewhere, so it cannot name a window. The
  // desktop's handle is already taken, so adding it again throws too.
  if (window.handle == nullptr) {
    throw std::invalid_argument("a window needs a non-zero handle");
  }
  intptr_t key = HwndValue(window.handle);
  auto [it, inserted] = windows_.try_emplace(key, std::move(window));
  if (!inserted) {
    throw std::invalid_argument("duplicate window handle " + std::to_string(key));
  }
  // Appending here fixes the window's z-order among its siblings, and clearing `treeValid_` makes
  // the next tree query rebuild the child lists.
  order_.push_back(it->second.handle);
  treeValid_ = false;
  return it->second;
}

// Menus have no order list and take no part in the tree, so adding one leaves the cached tree
// alone.
NativeMenu& WindowSystemModel::AddMenu(NativeMenu menu) {
  if (menu.handle == nullptr) {
    throw std::invalid_argument("a menu needs a non-zero handle");
  }
  intptr_t key = HmenuValue(menu.handle);
  auto [it, inserted] = menus_.try_emplace(key, std::move(menu));
  if (!inserted) {
    throw std::invalid_argument("duplicate menu handle " + std::to_string(key));
  }
  return it->second;
}

void WindowSystemModel::SetGuiThread(DWORD threadId, const GuiThreadState& state) {
  // A later call for the same thread replaces the earlier state as a whole.
  guiThreads_[threadId] = state;
}

// The constructor inserted this record, so `at` finds it.
NativeWindow& WindowSystemModel::Desktop() { return windows_.at(HwndValue(desktop_)); }

NativeWindow* WindowSystemModel::FindNativeWindow(HWND window) {
  auto it = windows_.find(HwndValue(window));
  if (it == windows_.end()) return nullptr;
  // The cache is dropped even if the caller edits nothing, because the returned pointer could
  // change `parent`. Callers that only read use the const overload so the tree is not rebuilt
  // needlessly.
  treeValid_ = false;
  return &it->second;
}

const NativeWindow* WindowSystemModel::FindNativeWindow(HWND window) const {
  auto it = windows_.find(HwndValue(window));
  return it == windows_.end() ? nullptr : &it->second;
}

NativeMenu* WindowSystemModel::FindNativeMenu(HMENU menu) {
  auto it = menus_.find(HmenuValue(menu));
  return it == menus_.end() ? nullptr : &it->second;
}

const NativeMenu* WindowSystemModel::FindNativeMenu(HMENU menu) const {
  auto it = menus_.find(HmenuValue(menu));
  return it == menus_.end() ? nullptr : &it->second;
}

const GuiThreadState* WindowSystemModel::FindGuiThread(DWORD threadId) const {
  auto it = guiThreads_.find(threadId);
  return it == guiThreads_.end() ? nullptr : &it->second;
}

// ---- The window tree ---------------------------------------------------------------------

HWND WindowSystemModel::TreeParent(const NativeWindow& window) const {
  // A window whose parent field names the desktop explicitly also ends up under the desktop.
  if (window.handle == desktop_) return nullptr;
  if (window.parent == nullptr) return desktop_;
  return window.parent;
}

// The desktop itself is not top-level, since its tree parent is null.
bool WindowSystemModel::IsTopLevel(const NativeWindow& window) const {
  return TreeParent(window) == desktop_;
}

// Walking `order_` keeps each sibling list in insertion order. Example: A and B added with parent
// P, then C with no parent, gives children[P] = {A, B} with indexes 0 and 1, and children[desktop]
// = {C} with index 0. A parent handle that names no known window still gets a list.
const WindowSystemModel::Tree& WindowSystemModel::CurrentTree() const {
  if (!treeValid_) {
    tree_.children.clear();
    tree_.siblingIndex.clear();
    for (HWND handle : order_) {
      const NativeWindow& window = windows_.at(HwndValue(handle));
      // The list is created on the parent's first child.
      std::vector<HWND>& siblings = tree_.children[HwndValue(TreeParent(window))];
      tree_.siblingIndex[HwndValue(handle)] = siblings.size();
      siblings.push_back(handle);
    }
    treeValid_ = true;
  }
  return tree_;
}

const std::vector<HWND>& WindowSystemModel::ChildrenOf(HWND parent) const {
  // The static empty list gives windows without children a reference that stays valid. Any other
  // returned list lives in `tree_` and is only valid until the next rebuild.
  static const std::vector<HWND> kNone;
  const Tree& tree = CurrentTree();
  auto it = tree.children.find(HwndValue(parent));
  return it == tree.children.end() ? kNone : it->second;
}

// Example: a window at {0,0,100,50} with insets {8,31,8,8} has its client area at {8,31,92,42} on
// screen.
RECT WindowSystemModel::ClientRectOnScreen(const NativeWindow& window) const {
  const RECT& outer = window.windowRect;
  RECT client{outer.left + window.clientInsets.left, outer.top + window.clientInsets.top,
              outer.right - window.clientInsets.right,
              outer.bottom - window.clientInsets.bottom};
  // Insets larger than the window leave an empty client area at its left or top edge.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

// ---- Window tests and geometry -----------------------------------------------------------

bool WindowSystemModel::IsWindowVisible(HWND window) {
  // The window and each ancestor up to the desktop must carry `WS_VISIBLE`. An unknown window or
  // ancestor, or running out of steps, answers false.
  const NativeWindow* current = std::as_const(*this).FindNativeWindow(window);
  // Bounded climb: an inconsistent scene with a cycle of parents cannot loop forever.
  for (size_t steps = 0; current != nullptr && steps <= windows_.size(); ++steps) {
    if ((current->style & WS_VISIBLE) == 0) return false;
    HWND parent = TreeParent(*current);
    // Only the desktop has a null tree parent, so reaching it means the whole chain was visible.
    if (parent == nullptr) return true;
    current = std::as_const(*this).FindNativeWindow(parent);
  }
  return false;
}

bool WindowSystemModel::IsWindowEnabled(HWND window) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  return found != nullptr && (found->style & WS_DISABLED) == 0;
}

bool WindowSystemModel::IsWindow(HWND window) {
  return std::as_const(*this).FindNativeWindow(window) != nullptr;
}

bool WindowSystemModel::GetWindowRect(HWND window, RECT* rect) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr || rect == nullptr) return false;
  *rect = found->windowRect;
  return true;
}

bool WindowSystemModel::GetClientRect(HWND window, RECT* rect) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr || rect == nullptr) return false;
  RECT client = ClientRectOnScreen(*found);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return true;
}

bool WindowSystemModel::ClientToScreen(HWND window, POINT* point) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr || point == nullptr) return false;
  RECT client = ClientRectOnScreen(*found);
  // The point is in client coordinates, so adding the client area's screen origin converts it.
  point->x += client.left;
  point->y += client.top;
  return true;
}

bool WindowSystemModel::GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // The caller must set `length` to the Win32 structure size first.
  if (found == nullptr || placement == nullptr ||
      placement->length != WINDOWPLACEMENT::kWin32Size) {
    return false;
  }
  const NativePlacement& stated = found->placement;
  placement->flags = stated.flags;
  // `showCmd` is derived from the styles rather than stored, and minimized takes precedence when
  // both bits are set.
  placement->showCmd = (found->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (found->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                      : SW_SHOWNORMAL;
  placement->ptMinPosition = stated.minPosition;
  placement->ptMaxPosition = stated.maxPosition;
  // Without a stated normal position, the current window rectangle is reported.
  placement->rcNormalPosition = stated.normalRect.value_or(found->windowRect);
  return true;
}

bool WindowSystemModel::GetWindowInfo(HWND window, WINDOWINFO* info) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr || info == nullptr) return false;
  info->cbSize = WINDOWINFO::kWin32Size;
  info->rcWindow = found->windowRect;
  info->rcClient = ClientRectOnScreen(*found);
  info->dwStyle = found->style;
  info->dwExStyle = found->exStyle;
  const GuiThreadState* thread = FindGuiThread(found->threadId);
  // The caption counts as active only when the owning thread's stated active window is this one.
  info->dwWindowStatus =
      thread != nullptr && thread->active == found->handle ? WS_ACTIVECAPTION : 0;
  // The frame as the client area's offset: left edge for the width, bottom for the height.
  info->cxWindowBorders = static_cast<UINT>(info->rcClient.left - info->rcWindow.left);
  // With the example rectangles above, both borders come out as 8.
  info->cyWindowBorders = static_cast<UINT>(info->rcWindow.bottom - info->rcClient.bottom);
  return true;
}

int WindowSystemModel::GetWindowTextW(HWND window, char16_t* buffer, int maxCount) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // For an unknown window, an empty text is copied: the buffer gets only a terminator and the
  // answer is 0.
  return CopyTextOut(found == nullptr ? u"" : std::u16string_view(found->text), buffer,
                     maxCount);
}

int WindowSystemModel::GetWindowTextLengthW(HWND window) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // The length counts UTF-16 units and excludes the terminator.
  return found == nullptr ? 0 : static_cast<int>(found->text.size());
}

int WindowSystemModel::GetClassNameW(HWND window, char16_t* buffer, int maxCount) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  return CopyTextOut(found == nullptr ? u"" : std::u16string_view(found->className), buffer,
                     maxCount);
}

LONG WindowSystemModel::GetWindowLongW(HWND window, int index) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr) return 0;
  // Only style and extended style are modelled; any other index answers 0.
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(found->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(found->exStyle);
    default:
      return 0;
  }
}

int WindowSystemModel::GetSystemMetrics(int index) { return settings_.metrics.Get(index); }

// Hit testing as Windows does it: siblings in z-order; a hidden window, a disabled child
// and a click-through layered window are passed over; a minimized or disabled window, or a
// point outside the client area, stops the descent at that window.
HWND WindowSystemModel::ChildFromPoint(HWND parent, POINT point) const {
  // Each level of descent uses one step, so the search ends even if parent links form a loop.
  size_t steps = windows_.size();
  HWND result = parent;
  for (bool descend = true; descend && steps-- > 0;) {
    descend = false;
    // The first match in sibling order wins, so an earlier-added sibling is treated as lying above
    // a later one.
    for (HWND handle : ChildrenOf(result)) {
      const NativeWindow& child = windows_.at(HwndValue(handle));
      if ((child.style & WS_VISIBLE) == 0) continue;
      // Only a disabled child is skipped. A disabled window that also has `WS_POPUP` still takes
      // the point, but it stops the descent below.
      if ((child.style & (WS_POPUP | WS_CHILD | WS_DISABLED)) == (WS_CHILD | WS_DISABLED)) {
        continue;
      }
      if ((child.exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) ==
          (WS_EX_LAYERED | WS_EX_TRANSPARENT)) {
        continue;
      }
      // `PtInRect` excludes the right and bottom edges, so a point on a window's right edge misses
      // that window.
      if (!PtInRect(&child.windowRect, point)) continue;
      result = handle;
      RECT client = ClientRectOnScreen(child);
      // A point on the frame or caption selects the window itself without looking at its children.
      descend = (child.style & (WS_MINIMIZE | WS_DISABLED)) == 0 && PtInRect(&client, point);
      break;
    }
  }
  // When no child qualifies, the parent itself is the answer, so `WindowFromPoint` over empty
  // screen gives the desktop.
  return result;
}

HWND WindowSystemModel::WindowFromPoint(POINT point) { return ChildFromPoint(desktop_, point); }

// ---- Window tree, threads and processes --------------------------------------------------

HWND WindowSystemModel::GetDesktopWindow() { return desktop_; }

HWND WindowSystemModel::GetAncestor(HWND window, UINT flags) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr) return nullptr;
  // The step bound keeps the `GA_ROOT` and `GA_ROOTOWNER` climbs finite in a scene whose parents
  // or owners form a cycle.
  size_t steps = windows_.size();
  switch (flags) {
    case GA_PARENT:
      return TreeParent(*found);
    case GA_ROOT: {
      if (found->handle == desktop_) return desktop_;
      // The climb follows parent links only. An unknown parent gives null, and running out of
      // steps answers the window reached so far.
      while (!IsTopLevel(*found) && steps-- > 0) {
        const NativeWindow* parent = std::as_const(*this).FindNativeWindow(found->parent);
        if (parent == nullptr) return nullptr;
        found = parent;
      }
      return found->handle;
    }
    case GA_ROOTOWNER: {
      if (found->handle == desktop_) return nullptr;
      HWND current = found->handle;
      // `GetParent` gives the parent of a child and the owner of a top-level popup, so this climbs
      // through parents and then owners.
      for (HWND next = GetParent(current); next != nullptr && steps-- > 0;
           next = GetParent(current)) {
        current = next;
      }
      return current;
    }
    default:
      // Any other flag answers null.
      return nullptr;
  }
}

HWND WindowSystemModel::GetParent(HWND window) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  if (found == nullptr || found->handle == desktop_) return nullptr;
  // The real parent field is returned here, which may be an unknown handle in an inconsistent
  // scene.
  if (!IsTopLevel(*found)) return found->parent;
  // A top-level window without `WS_POPUP` reports no parent even when it has an owner.
  return (found->style & WS_POPUP) ? found->owner : nullptr;
}

bool WindowSystemModel::GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
  if (info == nullptr || info->cbSize != GUITHREADINFO::kWin32Size) return false;
  // Thread 0 means the foreground window's thread. If no known foreground window is set, the call
  // fails.
  if (threadId == 0) {
    const NativeWindow* foreground =
        std::as_const(*this).FindNativeWindow(settings_.foregroundWindow);
    if (foreground == nullptr) return false;
    threadId = foreground->threadId;
  }
  GuiThreadState state;
  if (const GuiThreadState* stated = FindGuiThread(threadId)) {
    state = *stated;
  } else {
    // A thread that owns windows but has no stated GUI state: nothing active or focused.
    bool ownsWindow = false;
    // The desktop is included in this search, so its thread qualifies even without a stated state.
    for (const auto& [key, window] : windows_) {
      if (window.threadId == threadId) {
        ownsWindow = true;
        break;
      }
    }
    // A thread that neither has a stated state nor owns any window is unknown, so the call fails.
    if (!ownsWindow) return false;
  }
  info->flags = state.flags;
  info->hwndActive = state.active;
  info->hwndFocus = state.focus;
  info->hwndCapture = state.capture;
  info->hwndMenuOwner = state.menuOwner;
  info->hwndMoveSize = state.moveSize;
  info->hwndCaret = state.caret;
  info->rcCaret = state.caretRect;
  return true;
}

DWORD WindowSystemModel::GetWindowThreadProcessId(HWND window, DWORD* processId) {
  const NativeWindow* found = std::as_const(*this).FindNativeWindow(window);
  // For an unknown window, `*processId` is left untouched.
  if (found == nullptr) return 0;
  if (processId != nullptr) *processId = found->processId;
  return found->threadId;
}

HWND WindowSystemModel::FindWindowExW(HWND parent, HWND childAfter, const char16_t* className,
                                      const char16_t* windowName) {
  // A null parent searches the top-level windows.
  if (parent == nullptr) parent = desktop_;
  if (std::as_const(*this).FindNativeWindow(parent) == nullptr) return nullptr;
  const std::vector<HWND>& children = ChildrenOf(parent);
  size_t start = 0;
  if (childAfter != nullptr) {
    // The search continues after childAfter, which must be a child of parent.
    const NativeWindow* after = std::as_const(*this).FindNativeWindow(childAfter);
    if (after == nullptr || TreeParent(*after) != parent) return nullptr;
    // Example: with children {A, B, C} and childAfter B, the search starts at index 2 and examines
    // only C. `at` cannot throw here, because a window whose tree parent is non-null is in
    // `order_` and so in the index.
    start = CurrentTree().siblingIndex.at(HwndValue(childAfter)) + 1;
  }
  for (size_t i = start; i < children.size(); ++i) {
    const NativeWindow& child = windows_.at(HwndValue(children[i]));
    // A null class or name matches any window; otherwise the length must match exactly and ASCII
    // letters compare without case.
    if (className != nullptr && !EqualsIgnoringCase(child.className, className)) continue;
    if (windowName != nullptr && !EqualsIgnoringCase(child.text, windowName)) continue;
    return child.handle;
  }
  return nullptr;
}

bool WindowSystemModel::EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM data) {
  if (callback == nullptr) return false;
  // A copy: the callback may call back into the model.
  std::vector<HWND> threadWindows;
  // Only top-level windows are listed, in sibling order.
  for (HWND handle : ChildrenOf(desktop_)) {
    if (windows_.at(HwndValue(handle)).threadId == threadId) threadWindows.push_back(handle);
  }
  if (threadWindows.empty()) return false;
  for (HWND handle : threadWindows) {
    // A callback that answers false stops the enumeration, and the call then answers false as
    // well.
    if (!callback(handle, data)) return false;
  }
  return true;
}

DWORD WindowSystemModel::GetCurrentProcessId() { return settings_.currentProcessId; }

// ---- Consistency -------------------------------------------------------------------------

std::vector<std::string> WindowSystemModel::Validate() const {
  std::vector<std::string> problems;
  // The desktop is checked on its own because the `order_` loop below does not include it.
  const NativeWindow& desktop = windows_.at(HwndValue(desktop_));
  if (desktop.parent != nullptr || desktop.owner != nullptr) {
    problems.push_back("the desktop window " + HandleText(desktop_) +
                       " cannot have a parent or an owner");
  }
  auto checkMenu = [&](HMENU menu, const std::string& what) {
    // A null menu handle means "no menu" and is not a problem.
    if (menu != nullptr && FindNativeMenu(menu) == nullptr) {
      problems.push_back(what + " refers to unknown menu " + HandleText(menu));
    }
  };
  for (HWND handle : order_) {
    const NativeWindow& window = windows_.at(HwndValue(handle));
    std::string name = "window " + HandleText(handle);
    if (window.parent != nullptr && FindNativeWindow(window.parent) == nullptr) {
      problems.push_back(name + " has unknown parent " + HandleText(window.parent));
    }
    if (window.owner != nullptr && FindNativeWindow(window.owner) == nullptr) {
      problems.push_back(name + " has unknown owner " + HandleText(window.owner));
    }
    // Only top-level windows may have an owner. A window with an explicit but unknown parent
    // counts as a child here, so it can be reported more than once.
    if (window.owner != nullptr && !IsTopLevel(window)) {
      problems.push_back(name + " is a child window and cannot have an owner");
    }
    if (!IsTopLevel(window) && (window.style & WS_CHILD) == 0) {
      problems.push_back(name + " has a parent but no WS_CHILD style");
    }
    if (IsTopLevel(window) && (window.style & WS_CHILD) != 0) {
      problems.push_back(name + " is top-level but has the WS_CHILD style");
    }
    checkMenu(window.menuBar.menu, name + " (menu bar)");
    checkMenu(window.systemMenu.menu, name + " (system menu)");
  }
  // The owner walk goes through owners at any level, including those of child windows already
  // reported above.
  ReportCycles([](const NativeWindow& w) { return w.parent; }, "parents", problems);
  ReportCycles([](const NativeWindow& w) { return w.owner; }, "owners", problems);
  for (const auto& [key, menu] : menus_) {
    std::string name = "menu " + std::to_string(key);
    for (size_t i = 0; i < menu.items.size(); ++i) {
      checkMenu(menu.items[i].submenu, name + " item " + std::to_string(i));
    }
  }
  // Submenu cycles: depth-first colouring over the menus, without recursion.
  std::unordered_map<intptr_t, int> colour;  // 0 unseen, 1 on the path, 2 done
  for (const auto& [key, menu] : menus_) {
    if (colour[key] != 0) continue;
    // Each path entry holds a menu and the index of its next item to examine.
    std::vector<std::pair<intptr_t, size_t>> path{{key, 0}};
    colour[key] = 1;
    while (!path.empty()) {
      // These references are bound again on every pass, because the `emplace_back` below may move
      // the vector's elements.
      auto& [current, next] = path.back();
      const NativeMenu& node = menus_.at(current);
      if (next == node.items.size()) {
        colour[current] = 2;
        path.pop_back();
        continue;
      }
      HMENU submenu = node.items[next++].submenu;
      intptr_t subKey = HmenuValue(submenu);
      // Null and unknown submenus were already reported above, so they are skipped here.
      if (submenu == nullptr || menus_.count(subKey) == 0) continue;
      // Reaching a menu on the current path closes a cycle. Example: M1 has an item with submenu
      // M2, and M2 has one with M1; the path {M1, M2} meets M1 again, so M1 is reported.
      if (colour[subKey] == 1) {
        problems.push_back("menu " + std::to_string(subKey) + " is part of a cycle of submenus");
      } else if (colour[subKey] == 0) {
        colour[subKey] = 1;
        path.emplace_back(subKey, 0);
      }
    }
  }
  for (const auto& [threadId, state] : guiThreads_) {
    // Each handle a GUI-thread state can name is checked.
    for (HWND handle : {state.active, state.focus, state.capture, state.menuOwner,
                        state.moveSize, state.caret}) {
      if (handle != nullptr && FindNativeWindow(handle) == nullptr) {
        problems.push_back("GUI thread " + std::to_string(threadId) + " refers to unknown window " +
                           HandleText(handle));
      }
    }
  }
  if (settings_.foregroundWindow != nullptr && FindNativeWindow(settings_.foregroundWindow) == nullptr) {
    problems.push_back("the foreground window " + HandleText(settings_.foregroundWindow) +
                       " is unknown");
  }
  return problems;
}

}  // namespace tessivane::platform::model
