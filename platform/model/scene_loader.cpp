/*
 * Builds a Scene, with a window-system model and browser state, from a parsed scene JSON value.
 * SceneLoaderImpl::Load reads the top-level members in a fixed order. Threads come before windows
 * so that window thread ids can be checked. Handle references are resolved only after all windows
 * are read, and menu handles are assigned before windows and menus move into the model. Each path
 * that a later message may need is kept in work_.paths, so the pointers stored in windows, threads
 * and references stay valid for the whole load. SceneLoadMemory lends its lists to one loader at a
 * time and gets them back cleared, and the entry points run file to text to tree to LoadSceneTree.
 */
#include "platform/model/scene_loader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/model/json_tree_jsoncpp.h"
#include "platform/model/json_tree_jsoncpp.h"
#include "platform/model/scene_json.h"
#include "platform/model/scene_loader_impl.h"

namespace tessivane::platform::model {

// Holds the loader's Work, so that SceneLoadMemory itself does not expose loader types.
struct SceneLoadMemory::Lists {
  scene::SceneLoaderImpl::Work work;
};

namespace scene {

namespace {

// Each enum lists its fields in the same order as the name array after it, so one enumerator
// indexes both. Keep each pair in step.
enum SceneField { kVersion, kSystem, kThreads, kWindows, kChrome, kFocus, kSceneFieldCount };
constexpr std::array<std::string_view, kSceneFieldCount> kSceneFields = {
    "version", "system", "threads", "windows", "chrome", "focus"};

enum SystemField { kOs, kProcess, kForeground, kMetrics, kSystemFieldCount };
constexpr std::array<std::string_view, kSystemFieldCount> kSystemFields = {
    "os", "process", "foreground", "metrics"};

enum OsField { kMajor, kMinor, kBuild, kServicePackMajor, kServicePackMinor, kOsFieldCount };
constexpr std::array<std::string_view, kOsFieldCount> kOsFields = {
    "major", "minor", "build", "servicePackMajor", "servicePackMinor"};

enum ThreadField {
  kThreadId, kThreadProcess, kThreadFocus, kThreadActive, kThreadCapture, kThreadMenuOwner,
  kThreadMoveSize, kThreadCaret, kThreadCaretRect, kThreadFlags, kThreadFieldCount
};
constexpr std::array<std::string_view, kThreadFieldCount> kThreadFields = {
    "id", "process", "focus", "active", "capture", "menuOwner", "moveSize", "caret",
    "caretRect", "flags"};

enum WindowField {
  kHandle, kClass, kText, kRect, kClient, kStyle, kExStyle, kThread, kOwner, kPlacement,
  kTitleBar, kMenuBar, kSystemMenu, kAnswersMessages, kChildren, kWindowFieldCount
};
constexpr std::array<std::string_view, kWindowFieldCount> kWindowFields = {
    "handle", "class", "text", "rect", "client", "style", "exStyle", "thread", "owner",
    "placement", "titleBar", "menuBar", "systemMenu", "answersMessages", "children"};

enum PlacementField { kNormal, kMinPosition, kMaxPosition, kPlacementFlags, kPlacementFieldCount };
constexpr std::array<std::string_view, kPlacementFieldCount> kPlacementFields = {
    "normal", "minPosition", "maxPosition", "flags"};

enum TitleBarField {
  kBarRect, kBarState, kMinimize, kMaximize, kHelp, kClose, kTitleBarFieldCount
};
constexpr std::array<std::string_view, kTitleBarFieldCount> kTitleBarFields = {
    "rect", "state", "minimize", "maximize", "help", "close"};

enum PartField { kPartRect, kPartState, kPartFieldCount };
constexpr std::array<std::string_view, kPartFieldCount> kPartFields = {"rect", "state"};

enum MenuField { kMenuHandle, kMenuRect, kMenuFocused, kMenuOpenPopup, kMenuItems, kMenuFieldCount };
constexpr std::array<std::string_view, kMenuFieldCount> kMenuFields = {
    "handle", "rect", "focused", "openPopup", "items"};

enum ItemField { kItemId, kItemText, kItemType, kItemState, kItemRect, kItemSubmenu, kItemFieldCount };
constexpr std::array<std::string_view, kItemFieldCount> kItemFields = {
    "id", "text", "type", "state", "rect", "submenu"};

// Window, menu and popup handles are read in 1..INT32_MAX.
constexpr int64_t kMaxHandle = INT32_MAX;
// Menus without a stated handle get handles from here on, skipping stated ones.
constexpr int64_t kFirstAssignedMenuHandle = 0x10001;

}  // namespace

SceneLoaderImpl::SceneLoaderImpl(const JsonValue& root, std::string name, SceneLoadMemory* memory, bool keys)
    : SceneReader(std::move(name)), root_(root), memory_(memory), keys_(keys) {
  // Borrows the memory's lists, leaving this loader's empty ones in their place. The destructor
  // swaps them back.
  if (memory_) std::swap(work_, memory_->lists_->work);
}

SceneLoaderImpl::~SceneLoaderImpl() {
  if (!memory_) return;
  // Clears before handing the lists back, so the next load starts empty but keeps most of the
  // capacity.
  work_.Clear();
  std::swap(work_, memory_->lists_->work);
}

void SceneLoaderImpl::Work::Clear() {
  paths.Clear();
  keys.Clear();
  // Lists keep their capacity; the largest, per node, give back what the last load left unused.
  auto clear = [](auto& list, size_t used) {
    // Only a list far larger than its last use is freed. With 100 used, a capacity of 2000 exceeds
    // 4*100+1024=1424 and is swapped for an empty list, while a capacity of 1400 is kept.
    if (list.capacity() > 4 * used + 1024) std::remove_reference_t<decltype(list)>().swap(list);
    list.clear();
  };
  clear(nodeWork, nodesRead);
  clear(flatLinks, flatLinks.size());
  clear(linkOrder, linkOrder.size());
  clear(parents, nodesRead);
  clear(climbState, nodesRead);
  nodesRead = 0;
  climb.clear();
  memberScratch.clear();
}

const JsonPath* SceneLoaderImpl::Keep(const JsonPath& path) { return work_.paths.Keep(path); }

Scene SceneLoaderImpl::Load() {
  // Version is read over the full int64 range, so any integer other than 1 gets the version
  // message instead of a range error.
  auto fields = Collect(root_, rootPath_, kSceneFields);
  if (fields.Has(kVersion)) {
    JsonPath at = fields.PathOf(kVersion);
    if (Int(*fields[kVersion], at, INT64_MIN, INT64_MAX) != 1) {
      Fail(at, "unknown scene format version (only 1 is known)");
    }
  }
  if (fields.Has(kSystem)) ReadSystem(*fields[kSystem], *Keep(fields.PathOf(kSystem)));
  // Called even without "threads", so a default thread exists before windows are read.
  ReadThreads(fields[kThreads], *Keep(fields.PathOf(kThreads)));
  if (fields.Has(kWindows)) ReadWindows(*fields[kWindows], *Keep(fields.PathOf(kWindows)));
  // Runs after all windows are read, so references may point at windows listed later in the file.
  CheckWindowReferences();
  if (fields.Has(kChrome)) ReadChromeWindows(*fields[kChrome], *Keep(fields.PathOf(kChrome)));
  RunNodeWork();
  AttachFlatEntries();
  ResolveSelections();
  if (fields.Has(kFocus)) ReadFocus(*fields[kFocus], *Keep(fields.PathOf(kFocus)));

  // The browser state is validated before anything is moved into the Scene.
  if (auto problem = Validate(browser_)) Fail(rootPath_, *problem);

  Scene scene;
  scene.windowSystem = std::make_unique<WindowSystemModel>();
  // Must run before FinishWindows, which moves the menus and windows out.
  AssignMenuHandles();
  FinishWindows(*scene.windowSystem);
  scene.browser = std::move(browser_);
  // Each kept key goes to documentKeys or nodeKeys, depending on whether it names a document.
  if (keys_) {
    scene.nodeKeys.reserve(work_.keys.size());
    work_.keys.ForEach([&scene](std::string_view key, const KeyTarget& target) {
      if (target.document) {
        scene.documentKeys.emplace(std::string(key), target.node.document);
      } else {
        scene.nodeKeys.emplace(std::string(key), target.node);
      }
    });
  }
  return scene;
}

// ---- System and threads ----

void SceneLoaderImpl::ReadSystem(const JsonValue& value, const JsonPath& at) {
  auto fields = Collect(value, at, kSystemFields);
  if (fields.Has(kOs)) {
    JsonPath osPath = fields.PathOf(kOs);
    auto os = Collect(*fields[kOs], osPath, kOsFields);
    OsVersion& version = settings_.version;
    // The range check runs before the cast, so the cast to the narrower field cannot truncate.
    // Service pack numbers, for example, stop at UINT16_MAX.
    auto read = [&](size_t field, auto& into, int64_t max) {
      if (!os.Has(field)) return;
      JsonPath path = os.PathOf(field);
      into = static_cast<std::remove_reference_t<decltype(into)>>(Int(*os[field], path, 0, max));
    };
    read(kMajor, version.major, UINT32_MAX);
    read(kMinor, version.minor, UINT32_MAX);
    read(kBuild, version.build, UINT32_MAX);
    read(kServicePackMajor, version.servicePackMajor, UINT16_MAX);
    read(kServicePackMinor, version.servicePackMinor, UINT16_MAX);
  }
  if (fields.Has(kProcess)) {
    JsonPath path = fields.PathOf(kProcess);
    settings_.currentProcessId = UInt32(*fields[kProcess], path);
  }
  if (fields.Has(kForeground)) {
    // The path is kept because whether the window exists is checked only later, in
    // CheckWindowReferences.
    const JsonPath* path = Keep(fields.PathOf(kForeground));
    int64_t handle = Int(*fields[kForeground], *path, 1, kMaxHandle);
    settings_.foregroundWindow = HwndFromValue(static_cast<intptr_t>(handle));
    handleReferences_.push_back({handle, path});
  }
  if (fields.Has(kMetrics)) {
    JsonPath metricsPath = fields.PathOf(kMetrics);
    const JsonValue& metrics = *fields[kMetrics];
    ExpectObject(metrics, metricsPath);
    for (const JsonValue& member : metrics) {
      std::string_view name = member.key();
      JsonPath path = metricsPath.Member(name);
      auto index = LookUp(MetricNames(), name);
      if (!index) Fail(path, "unknown system metric \"" + std::string(name) + "\"");
      int32_t metric = Int32(member, path);
      settings_.metrics.Set(static_cast<int>(*index), metric);
      // Stating either screen size makes FinishWindows size the desktop from the metrics.
      if (*index == SM_CXSCREEN || *index == SM_CYSCREEN) screenStated_ = true;
    }
  }
}

void SceneLoaderImpl::ReadThreads(const JsonValue* value, const JsonPath& at) {
  // Without "threads" there is a single thread 1 on the current process, with the "threads" path
  // itself as its origin.
  if (value == nullptr) {
    threadOrder_.push_back(1);
    // The current process id comes from ReadSystem, which Load calls first.
    threads_[1] = ThreadInfo{settings_.currentProcessId, &at};
    guiThreads_[1] = GuiThreadState{};
    return;
  }
  ExpectArray(*value, at);
  for (size_t i = 0; i < value->size(); ++i) {
    const JsonPath* path = Keep(at.Element(i));
    auto fields = Collect((*value)[i], *path, kThreadFields);
    if (!fields.Has(kThreadId)) Fail(*path, "a thread needs an \"id\"");
    JsonPath idPath = fields.PathOf(kThreadId);
    // Ids start at 1 because a thread id of 0 marks a window whose thread was not stated.
    auto id = static_cast<DWORD>(Int(*fields[kThreadId], idPath, 1, UINT32_MAX));
    if (threads_.contains(id)) {
      // Duplicates are reported together with where the id first appeared.
      Fail(idPath, "thread " + std::to_string(id) + " is listed twice (first at " +
                       threads_[id].path->ToString() + ")");
    }
    // A thread's process defaults to the current process as read from "system".
    ThreadInfo info{settings_.currentProcessId, path};
    if (fields.Has(kThreadProcess)) {
      JsonPath processPath = fields.PathOf(kThreadProcess);
      info.process = UInt32(*fields[kThreadProcess], processPath);
    }
    GuiThreadState state;
    auto handle = [&](size_t field, HWND& into) {
      if (!fields.Has(field)) return;
      const JsonPath* handlePath = Keep(fields.PathOf(field));
      int64_t number = Int(*fields[field], *handlePath, 1, kMaxHandle);
      into = HwndFromValue(static_cast<intptr_t>(number));
      handleReferences_.push_back({number, handlePath});
    };
    handle(kThreadFocus, state.focus);
    handle(kThreadActive, state.active);
    handle(kThreadCapture, state.capture);
    handle(kThreadMenuOwner, state.menuOwner);
    handle(kThreadMoveSize, state.moveSize);
    handle(kThreadCaret, state.caret);
    if (fields.Has(kThreadCaretRect)) {
      JsonPath rectPath = fields.PathOf(kThreadCaretRect);
      state.caretRect = WholeRect(*fields[kThreadCaretRect], rectPath);
    }
    if (fields.Has(kThreadFlags)) {
      JsonPath flagsPath = fields.PathOf(kThreadFlags);
      state.flags = Flags(*fields[kThreadFlags], flagsPath, GuiThreadFlagNames());
    }
    // threadOrder_ keeps the listing order, and its first entry is the fallback thread for
    // windows.
    threadOrder_.push_back(id);
    threads_[id] = info;
    guiThreads_[id] = state;
  }
}

// ---- Windows and menus ----

void SceneLoaderImpl::ReadWindows(const JsonValue& value, const JsonPath& at) {
  ExpectArray(value, at);
  // Pre-order, each list in its order: the order of adding is the z-order among siblings.
  struct Pending {
    const JsonValue* json;
    const JsonPath* path;
    // parent is an index into windows_, or SIZE_MAX for a top-level window.
    size_t parent;
  };
  // Arrays are walked with iterators (indexing one is a map lookup), then reversed on the
  // work stack so that they are read first to last.
  std::vector<Pending> work;
  auto queue = [&](const JsonValue& list, const JsonPath& listPath, size_t parent) {
    size_t base = work.size();
    int64_t i = 0;
    // Paths are kept because WindowInfo::path outlives this function.
    for (const JsonValue& window : list) work.push_back({&window, Keep(listPath.Element(i++)), parent});
    // Reversing puts each list's first window on top of the stack. For [A, B], A is read first,
    // and its children are pushed above B, so they are read before B; this gives pre-order.
    std::reverse(work.begin() + static_cast<std::ptrdiff_t>(base), work.end());
  };
  queue(value, at, SIZE_MAX);
  while (!work.empty()) {
    Pending item = work.back();
    work.pop_back();
    ReadWindow(*item.json, *item.path, item.parent);
    // Children are queued here. ReadWindow only checks that "children" is an array.
    const JsonValue& children = (*item.json)["children"];
    if (children.isNull()) continue;
    const JsonPath* childrenPath = Keep(item.path->Member("children"));
    ExpectArray(children, *childrenPath);
    // ReadWindow pushed the window it read last, and menus go into menus_, so windows_.size() - 1
    // is that window's index.
    queue(children, *childrenPath, windows_.size() - 1);
  }
}

void SceneLoaderImpl::ReadWindow(const JsonValue& value, const JsonPath& at, size_t parent) {
  auto fields = Collect(value, at, kWindowFields);
  WindowInfo info;
  info.path = &at;
  info.parent = parent;
  NativeWindow& window = info.window;

  if (!fields.Has(kHandle)) Fail(at, "a window needs a \"handle\"");
  JsonPath handlePath = fields.PathOf(kHandle);
  int64_t handle = Int(*fields[kHandle], handlePath, 1, kMaxHandle);
  if (handle == kDefaultDesktopHandle) {
    Fail(handlePath, "handle " + std::to_string(handle) + " is the desktop window's");
  }
  if (auto it = windowByHandle_.find(handle); it != windowByHandle_.end()) {
    Fail(handlePath, "window handle " + std::to_string(handle) + " is used twice (first at " +
                         windows_[it->second].path->ToString() + ")");
  }
  window.handle = HwndFromValue(static_cast<intptr_t>(handle));
  // Pre-order guarantees the parent was already read and has its handle.
  if (parent != SIZE_MAX) window.parent = windows_[parent].window.handle;

  if (fields.Has(kClass)) {
    JsonPath path = fields.PathOf(kClass);
    window.className = Text(*fields[kClass], path);
  }
  if (fields.Has(kText)) {
    JsonPath path = fields.PathOf(kText);
    window.text = Text(*fields[kText], path);
  }
  if (fields.Has(kRect)) {
    JsonPath path = fields.PathOf(kRect);
    window.windowRect = WholeRect(*fields[kRect], path);
  }
  if (fields.Has(kClient)) {
    JsonPath path = fields.PathOf(kClient);
    // The window rectangle read above, or its default when not stated, bounds the client area. A
    // window at {0,0,100,80} with client {4,24,96,76} gives insets 4, 24, 4, 4.
    Rect client = WholeRect(*fields[kClient], path);
    const Rect& outer = window.windowRect;
    if (client.left < outer.left || client.top < outer.top || client.right > outer.right ||
        client.bottom > outer.bottom) {
      Fail(path, "the client area must lie inside the window rectangle");
    }
    window.clientInsets = Insets{client.left - outer.left, client.top - outer.top,
                                 outer.right - client.right, outer.bottom - client.bottom};
  }
  // A stated style replaces WS_VISIBLE entirely. Children get WS_CHILD whatever style is stated.
  window.style = WS_VISIBLE;
  if (fields.Has(kStyle)) {
    JsonPath path = fields.PathOf(kStyle);
    window.style = Flags(*fields[kStyle], path, WindowStyleNames());
  }
  if (parent != SIZE_MAX) window.style |= WS_CHILD;
  if (fields.Has(kExStyle)) {
    JsonPath path = fields.PathOf(kExStyle);
    window.exStyle = Flags(*fields[kExStyle], path, WindowExStyleNames());
  }
  if (fields.Has(kThread)) {
    JsonPath path = fields.PathOf(kThread);
    auto thread = static_cast<DWORD>(Int(*fields[kThread], path, 1, UINT32_MAX));
    if (!threads_.contains(thread)) {
      Fail(path, "no thread has the id " + std::to_string(thread));
    }
    window.threadId = thread;
    info.threadStated = true;
  }
  if (fields.Has(kOwner)) {
    const JsonPath* path = Keep(fields.PathOf(kOwner));
    if (parent != SIZE_MAX) Fail(*path, "only top-level windows have an owner");
    info.owner = Int(*fields[kOwner], *path, 1, kMaxHandle);
    window.owner = HwndFromValue(static_cast<intptr_t>(info.owner));
    // Whether the owner exists is checked later, in CheckWindowReferences.
    handleReferences_.push_back({info.owner, path});
  }
  if (fields.Has(kPlacement)) {
    JsonPath path = fields.PathOf(kPlacement);
    window.placement = ReadPlacement(*fields[kPlacement], path);
  }
  if (fields.Has(kTitleBar)) {
    JsonPath path = fields.PathOf(kTitleBar);
    window.titleBar = ReadTitleBar(*fields[kTitleBar], path);
  }
  if (fields.Has(kAnswersMessages)) {
    JsonPath path = fields.PathOf(kAnswersMessages);
    window.answersMessages = Bool(*fields[kAnswersMessages], path);
  }
  if (fields.Has(kChildren)) {
    JsonPath path = fields.PathOf(kChildren);
    ExpectArray(*fields[kChildren], path);  // read by ReadWindows
  }

  // The window is pushed before its menus are read, so ReadMenu can reach windows_[self].
  size_t self = windows_.size();
  windowByHandle_.emplace(handle, self);
  windows_.push_back(std::move(info));
  if (fields.Has(kMenuBar)) {
    ReadMenu(*fields[kMenuBar], *Keep(fields.PathOf(kMenuBar)), true, self, false);
  }
  if (fields.Has(kSystemMenu)) {
    ReadMenu(*fields[kSystemMenu], *Keep(fields.PathOf(kSystemMenu)), true, self, true);
  }
}

NativePlacement SceneLoaderImpl::ReadPlacement(const JsonValue& value, const JsonPath& at) {
  auto fields = Collect(value, at, kPlacementFields);
  NativePlacement placement;
  if (fields.Has(kNormal)) {
    JsonPath path = fields.PathOf(kNormal);
    placement.normalRect = WholeRect(*fields[kNormal], path);
  }
  auto point = [&](size_t field, POINT& into) {
    if (!fields.Has(field)) return;
    JsonPath path = fields.PathOf(field);
    auto pair = IntPair(*fields[field], path);
    into = POINT{pair[0], pair[1]};
  };
  point(kMinPosition, placement.minPosition);
  point(kMaxPosition, placement.maxPosition);
  if (fields.Has(kPlacementFlags)) {
    JsonPath path = fields.PathOf(kPlacementFlags);
    placement.flags = Flags(*fields[kPlacementFlags], path, PlacementFlagNames());
  }
  return placement;
}

NativeTitleBar SceneLoaderImpl::ReadTitleBar(const JsonValue& value, const JsonPath& at) {
  auto fields = Collect(value, at, kTitleBarFields);
  NativeTitleBar bar;
  if (fields.Has(kBarRect)) {
    JsonPath path = fields.PathOf(kBarRect);
    bar.rect = WholeRect(*fields[kBarRect], path);
  }
  if (fields.Has(kBarState)) {
    JsonPath path = fields.PathOf(kBarState);
    bar.states[TITLEBAR_PART_BAR] = Flags(*fields[kBarState], path, StateNames());
  }
  const std::pair<size_t, int> parts[] = {{kMinimize, TITLEBAR_PART_MINIMIZE},
                                          {kMaximize, TITLEBAR_PART_MAXIMIZE},
                                          {kHelp, TITLEBAR_PART_HELP},
                                          {kClose, TITLEBAR_PART_CLOSE}};
  for (auto [field, part] : parts) {
    if (!fields.Has(field)) {
      // Buttons not listed are marked invisible.
      bar.states[part] = STATE_SYSTEM_INVISIBLE;
      continue;
    }
    JsonPath partPath = fields.PathOf(field);
    auto partFields = Collect(*fields[field], partPath, kPartFields);
    if (partFields.Has(kPartRect)) {
      JsonPath path = partFields.PathOf(kPartRect);
      bar.rects[part] = WholeRect(*partFields[kPartRect], path);
    }
    if (partFields.Has(kPartState)) {
      JsonPath path = partFields.PathOf(kPartState);
      bar.states[part] = Flags(*partFields[kPartState], path, StateNames());
    }
  }
  return bar;
}

// Reads one menu tree without recursion and returns the index of its top menu in menus_. Submenu
// and bar handles are filled in later by AssignMenuHandles, because unstated handles are not known
// yet.
size_t SceneLoaderImpl::ReadMenu(const JsonValue& value, const JsonPath& at, bool bar,
                                 size_t window, bool system) {
  struct Pending {
    const JsonValue* json;
    const JsonPath* path;
    size_t menu;
  };
  size_t first = menus_.size();
  menus_.emplace_back();
  std::vector<Pending> work{{&value, &at, first}};
  while (!work.empty()) {
    Pending item = work.back();
    work.pop_back();
    auto fields = Collect(*item.json, *item.path, kMenuFields);
    // Only the top menu of a bar or system-menu call is the bar; submenus are popups.
    bool isBar = bar && item.menu == first;
    if (fields.Has(kMenuHandle)) {
      const JsonPath* path = Keep(fields.PathOf(kMenuHandle));
      int64_t handle = Int(*fields[kMenuHandle], *path, 1, kMaxHandle);
      if (auto it = menuHandles_.find(handle); it != menuHandles_.end()) {
        Fail(*path, "menu handle " + std::to_string(handle) + " is used twice (first at " +
                        it->second->ToString() + ")");
      }
      // Stated handles are recorded to report duplicates and to be skipped when handles are
      // assigned.
      menuHandles_.emplace(handle, path);
      menus_[item.menu].handle = handle;
    }
    for (size_t field : {kMenuRect, kMenuFocused, kMenuOpenPopup}) {
      if (fields.Has(field) && !isBar) {
        Fail(fields.PathOf(field), "only menu bars and system menus have \"" +
                                       std::string(kMenuFields[field]) + "\"");
      }
    }
    if (isBar) {
      NativeMenuBar& menuBar = system ? windows_[window].window.systemMenu
                                      : windows_[window].window.menuBar;
      if (fields.Has(kMenuRect)) {
        JsonPath path = fields.PathOf(kMenuRect);
        menuBar.rect = WholeRect(*fields[kMenuRect], path);
      }
      if (fields.Has(kMenuFocused)) {
        JsonPath path = fields.PathOf(kMenuFocused);
        menuBar.barFocused = Bool(*fields[kMenuFocused], path);
      }
      if (fields.Has(kMenuOpenPopup)) {
        const JsonPath* path = Keep(fields.PathOf(kMenuOpenPopup));
        int64_t popup = Int(*fields[kMenuOpenPopup], *path, 1, kMaxHandle);
        menuBar.openPopup = HwndFromValue(static_cast<intptr_t>(popup));
        handleReferences_.push_back({popup, path});
      }
      // Records which window slot receives this menu's handle once handles are assigned.
      barLinks_.push_back({window, system, item.menu});
    }
    if (!fields.Has(kMenuItems)) continue;
    const JsonPath* itemsPath = Keep(fields.PathOf(kMenuItems));
    const JsonValue& items = *fields[kMenuItems];
    ExpectArray(items, *itemsPath);
    int64_t i = 0;
    for (const JsonValue& itemJson : items) {
      const JsonPath* itemPath = Keep(itemsPath->Element(i++));
      auto itemFields = Collect(itemJson, *itemPath, kItemFields);
      NativeMenuItem menuItem;
      if (itemFields.Has(kItemId)) {
        JsonPath path = itemFields.PathOf(kItemId);
        menuItem.id = UInt32(*itemFields[kItemId], path);
      }
      if (itemFields.Has(kItemText)) {
        JsonPath path = itemFields.PathOf(kItemText);
        menuItem.text = Text(*itemFields[kItemText], path);
      }
      if (itemFields.Has(kItemType)) {
        JsonPath path = itemFields.PathOf(kItemType);
        menuItem.type = Flags(*itemFields[kItemType], path, MenuTypeNames());
      }
      if (itemFields.Has(kItemState)) {
        JsonPath path = itemFields.PathOf(kItemState);
        menuItem.state = Flags(*itemFields[kItemState], path, MenuStateNames());
      }
      if (itemFields.Has(kItemRect)) {
        JsonPath path = itemFields.PathOf(kItemRect);
        menuItem.rect = WholeRect(*itemFields[kItemRect], path);
      }
      if (itemFields.Has(kItemSubmenu)) {
        size_t submenu = menus_.size();
        menus_.emplace_back();
        // The item index is the item count before the push below, which is this item's index.
        submenuLinks_.push_back({item.menu, menus_[item.menu].menu.items.size(), submenu});
        work.push_back({itemFields[kItemSubmenu], Keep(itemFields.PathOf(kItemSubmenu)), submenu});
      }
      menus_[item.menu].menu.items.push_back(std::move(menuItem));
    }
  }
  return first;
}

void SceneLoaderImpl::ExpectWindow(int64_t handle, const JsonPath& at) const {
  if (!windowByHandle_.contains(handle)) {
    Fail(at, "no window has the handle " + std::to_string(handle));
  }
}

void SceneLoaderImpl::CheckWindowReferences() {
  // Every stated handle reference, owners included, must name a window. This is also what makes
  // the windowByHandle_.at calls below succeed.
  for (const HandleReference& reference : handleReferences_) {
    ExpectWindow(reference.handle, *reference.path);
  }
  // Owners: each climb either reaches a window without owner, one already known to end
  // well, or comes back to a window of the same climb.
  std::vector<uint8_t> state(windows_.size(), 0);  // 0 unknown, 1 on this climb, 2 ends well
  std::vector<size_t> climb;
  for (size_t start = 0; start < windows_.size(); ++start) {
    climb.clear();
    size_t w = start;
    // With A owned by B and B owned by A, a start at A marks A and B with 1, then comes back to A
    // while it is still 1, which is a cycle.
    while (w != SIZE_MAX && state[w] == 0) {
      state[w] = 1;
      climb.push_back(w);
      w = windows_[w].owner ? windowByHandle_.at(windows_[w].owner) : SIZE_MAX;
    }
    if (w != SIZE_MAX && state[w] == 1) {
      const WindowInfo& looped = windows_[w];
      Fail(looped.path->Member("owner"),
           "the owners of window " + std::to_string(HwndValue(looped.window.handle)) +
               " form a cycle");
    }
    // Marking the whole climb as ending well lets later starts stop early, so each window is
    // climbed at most once here.
    for (size_t visited : climb) state[visited] = 2;
  }
  // A window without a stated thread runs on its parent's or owner's, else the first one.
  for (size_t start = 0; start < windows_.size(); ++start) {
    climb.clear();
    size_t w = start;
    // A thread id of 0 means none was stated. The climb goes to the parent first, then to the
    // owner.
    while (w != SIZE_MAX && windows_[w].window.threadId == 0) {
      climb.push_back(w);
      const WindowInfo& info = windows_[w];
      w = info.parent != SIZE_MAX ? info.parent
          : info.owner        ? windowByHandle_.at(info.owner)
                              : SIZE_MAX;
    }
    // The only way to get here is "threads" given as an empty array.
    if (w == SIZE_MAX && threadOrder_.empty()) {
      Fail(*windows_[start].path, "the window needs a thread, and \"threads\" lists none");
    }
    // A child C of a top-level window T that has no thread, with T owned by O on thread 7, makes
    // both C and T run on thread 7.
    DWORD thread = w != SIZE_MAX ? windows_[w].window.threadId : threadOrder_.front();
    for (size_t visited : climb) windows_[visited].window.threadId = thread;
  }
  for (WindowInfo& info : windows_) {
    // Every window now has the id of a listed thread, so the thread lookup finds it.
    info.window.processId = threads_.at(info.window.threadId).process;
  }
}

void SceneLoaderImpl::AssignMenuHandles() {
  int64_t next = kFirstAssignedMenuHandle;
  for (MenuInfo& info : menus_) {
    if (info.handle == 0) {
      while (menuHandles_.contains(next)) ++next;
      info.handle = next++;
    }
    info.menu.handle = HmenuFromValue(static_cast<intptr_t>(info.handle));
  }
  for (const SubmenuLink& link : submenuLinks_) {
    // Submenu and bar handles are filled in only now, once every menu has its handle.
    menus_[link.menu].menu.items[link.item].submenu = menus_[link.submenu].menu.handle;
  }
  for (const BarLink& link : barLinks_) {
    NativeWindow& window = windows_[link.window].window;
    (link.system ? window.systemMenu : window.menuBar).menu = menus_[link.menu].menu.handle;
  }
}

void SceneLoaderImpl::FinishWindows(WindowSystemModel& model) {
  model.Settings() = settings_;
  if (screenStated_) {
    // The desktop takes its size from the screen metrics, using whatever values settings_.metrics
    // holds.
    model.Desktop().windowRect = Rect{0, 0, settings_.metrics.Get(SM_CXSCREEN),
                                      settings_.metrics.Get(SM_CYSCREEN)};
  }
  for (WindowInfo& info : windows_) model.AddWindow(std::move(info.window));
  for (MenuInfo& info : menus_) model.AddMenu(std::move(info.menu));
  for (DWORD thread : threadOrder_) model.SetGuiThread(thread, guiThreads_.at(thread));
  std::vector<std::string> problems = model.Validate();
  // The model's first problem is reported at the root path.
  if (!problems.empty()) Fail(rootPath_, problems.front());
}

}  // namespace scene

namespace {

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, so line and column counts match the file.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SceneError(path + ": cannot open: " + std::strerror(errno));
  std::ostringstream text;
  text << file.rdbuf();
  // Only a hard read error fails here, not reaching the end of the file.
  if (file.bad()) throw SceneError(path + ": cannot read: " + std::strerror(errno));
  return std::move(text).str();
}

}  // namespace

SceneLoadMemory::SceneLoadMemory() : lists_(std::make_unique<Lists>()) {}
SceneLoadMemory::~SceneLoadMemory() = default;
SceneLoadMemory::SceneLoadMemory(SceneLoadMemory&&) noexcept = default;
SceneLoadMemory& SceneLoadMemory::operator=(SceneLoadMemory&&) noexcept = default;

// Loads with default options.
Scene LoadSceneTree(const JsonValue& scene, const std::string& name) { return LoadSceneTree(scene, name, {}); }

Scene LoadSceneTree(const JsonValue& scene, const std::string& name, const SceneLoadOptions& options) {
  try {
    return scene::SceneLoaderImpl(scene, name, options.memory, options.keys).Load();
  } catch (const SceneError&) {
    // SceneError already carries its location, so it passes through unchanged.
    throw;
  } catch (const std::exception& e) {
    // The model's own checks refuse what slipped past the loader's.
    throw SceneError(name + ": $: " + e.what());
  }
}

Scene LoadSceneValue(const Json::Value& scene, const std::string& name) {
  // Converts the jsoncpp value into a JsonTree before loading.
  return LoadSceneTree(TreeFromJsonCpp(scene).root(), name);
}

Scene LoadSceneText(std::string_view text, const std::string& name) {
  // Parsing caps nesting at kSceneMaxJsonDepth, so deep documents are refused before the loader
  // walks them.
  JsonTree tree = scene::ParseJson(text, name, kSceneMaxJsonDepth);
  return LoadSceneTree(tree.root(), name);
}

Scene LoadSceneFile(const std::string& path) {
  return LoadSceneText(ReadFile(path), path);
}

}  // namespace tessivane::platform::model
