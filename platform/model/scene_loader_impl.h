#pragma once

// The loader's working state. One SceneLoaderImpl reads one parsed scene: the native side
// (system, threads, windows, menus) in scene_loader.cpp, the browser side (chrome windows,
// documents, nodes, focus) in scene_documents.cpp. Every walk over a tree is a loop over an
// explicit work list, so neither deep window nesting nor deep documents touch the C++ stack.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/model/model.h"
#include "platform/model/scene_loader.h"
#include "platform/model/scene_reader.h"
#include "platform/model/window_records.h"

namespace tessivane::platform::model::scene {

// JSON paths that work items and deferred checks refer to, in blocks that never move; the
// blocks the last load used are kept for the next.
class PathStore {
 public:
  const JsonPath* Keep(const JsonPath& path) {
    if (used_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<JsonPath[]>(kBlock));
    JsonPath* slot = &blocks_[used_ / kBlock][used_ % kBlock];
    *slot = path;
    ++used_;
    return slot;
  }
  void Clear() {
    blocks_.resize((used_ + kBlock - 1) / kBlock);
    used_ = 0;
  }

 private:
  static constexpr size_t kBlock = 1024;
  std::vector<std::unique_ptr<JsonPath[]>> blocks_;
  size_t used_ = 0;
};

// What a key names: a node, or a document ({document, kNone}).
struct KeyTarget {
  bool document;
  NodeRef node;
  const JsonPath* path;
};

// The scene's keys (non-empty texts in the parsed scene), found by open addressing in one
// array of slots, so registering a key allocates nothing and the slots serve the next load.
class KeyTable {
 public:
  struct Slot {
    std::string_view key;  // no data: a free slot
    KeyTarget target;
  };
  // Room for `count` more keys without growing.
  void Reserve(size_t count);
  // The slot of `key`, and whether it was added (with `target`) or was there.
  std::pair<Slot*, bool> Insert(std::string_view key, const KeyTarget& target);
  const KeyTarget* Find(std::string_view key) const;
  size_t size() const { return size_; }
  // Keys in no particular order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.key.data()) visit(slot.key, slot.target);
    }
  }
  // Empties the table; keeps as many slots as the last load needed.
  void Clear();

 private:
  size_t Home(std::string_view key) const { return std::hash<std::string_view>()(key) & (slots_.size() - 1); }
  void Grow(size_t capacity);

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

class SceneLoaderImpl : public SceneReader {
 public:
  // `memory`, when given, lends its lists and tables for this load and gets them back after.
  SceneLoaderImpl(const JsonValue& root, std::string name, SceneLoadMemory* memory = nullptr, bool keys = true);
  ~SceneLoaderImpl();
  SceneLoaderImpl(const SceneLoaderImpl&) = delete;
  SceneLoaderImpl& operator=(const SceneLoaderImpl&) = delete;
  Scene Load();

  // The lists and tables a load works in (those a SceneLoadMemory keeps between loads).
  struct Work;

 private:
  // ---- Native side ----
  struct ThreadInfo {
    DWORD process = 0;
    const JsonPath* path = nullptr;
  };
  struct WindowInfo {
    NativeWindow window;
    const JsonPath* path = nullptr;
    size_t parent = SIZE_MAX;  // index in windows_, SIZE_MAX for a top-level window
    int64_t owner = 0;
    bool threadStated = false;
  };
  // A handle a scene names; checked once every window is known.
  struct HandleReference {
    int64_t handle;
    const JsonPath* path;
  };
  struct MenuInfo {
    NativeMenu menu;
    int64_t handle = 0;  // 0 until assigned
  };
  struct SubmenuLink {
    size_t menu;
    size_t item;
    size_t submenu;
  };
  struct BarLink {
    size_t window;
    bool system;
    size_t menu;
  };

  void ReadSystem(const JsonValue& value, const JsonPath& at);
  void ReadThreads(const JsonValue* value, const JsonPath& at);
  void ReadWindows(const JsonValue& value, const JsonPath& at);
  void ReadWindow(const JsonValue& value, const JsonPath& at, size_t parent);
  NativeTitleBar ReadTitleBar(const JsonValue& value, const JsonPath& at);
  NativePlacement ReadPlacement(const JsonValue& value, const JsonPath& at);
  // Reads a menu and its submenus; answers its index in menus_.
  size_t ReadMenu(const JsonValue& value, const JsonPath& at, bool bar, size_t window,
                  bool system);
  void CheckWindowReferences();
  void AssignMenuHandles();
  void FinishWindows(WindowSystemModel& model);
  const JsonPath* Keep(const JsonPath& path);
  void ExpectWindow(int64_t handle, const JsonPath& at) const;

  // ---- Browser side (scene_documents.cpp) ----
  struct DocumentOrigin {
    NodeRef host;                    // the element that shows the document, or none
    size_t chromeWindow = SIZE_MAX;  // the chrome window whose document this is
  };
  struct NodeItem {
    const JsonValue* json;
    const JsonPath* path;
    DocumentIndex document;
    NodeIndex parent;     // kNone for flat entries, whose parent is attached later
    Namespace inherited;  // the namespace an element takes without prefix or "ns"
    bool inAnonymous;     // inside anonymous content (an unprefixed "children" is XBL)
    bool anonymous;       // anonymous content of the parent rather than a child
    bool flatEntry;       // an entry of a flat "nodes" list
    bool firstEntry;      // the first entry of a flat list: the document element
  };
  struct DocumentItem {
    const JsonValue* json;
    const JsonPath* path;
    DocumentIndex document;
    DocShellIndex shell;
    DocumentOrigin origin;
  };

  // A flat entry's parent, attached once every key is known.
  struct FlatLink {
    DocumentIndex document;
    NodeIndex node;
    std::string_view parentKey;
    bool anonymous;
    const JsonPath* path;
  };
  struct SelectionLink {
    DocumentIndex document;
    size_t range;
    std::string_view startKey;
    std::string_view endKey;
    const JsonPath* startPath;
    const JsonPath* endPath;
  };
  using KeyTarget = scene::KeyTarget;

  void ReadChromeWindows(const JsonValue& value, const JsonPath& at);
  // Makes the document and the shell that shows it, queues the document's contents and
  // answers the shell.
  DocShellIndex AddDocument(const JsonValue& value, const JsonPath& at, DocumentOrigin origin);
  void ReadDocument(const DocumentItem& item);
  void ReadNode(const NodeItem& item);
  void ReadElement(const NodeItem& item, NodeIndex index, NodeData& node);
  TreeData ReadTree(const JsonValue& value, const JsonPath& at);
  // Plug-in content (scene_plugins.cpp): checked and kept as compact JSON.
  std::string ReadJavaApplet(const JsonValue& value, const JsonPath& at);
  std::string ReadFlashMovie(const JsonValue& value, const JsonPath& at);
  void CheckJavaComponent(const JsonValue& value, const JsonPath& at);
  // Queues `list`'s nodes as children (or anonymous content) of `parent`.
  void QueueChildren(const JsonValue& list, const JsonPath& at, DocumentIndex document,
                     NodeIndex parent, bool anonymous, Namespace inherited, bool inAnonymous);
  void RunNodeWork();
  void RegisterKey(std::string_view key, KeyTarget target, const JsonPath& at);
  const KeyTarget* FindKey(std::string_view key) const;
  NodeRef NodeForKey(std::string_view key, const JsonPath& at) const;
  void AttachFlatEntries();
  // `links`: positions in flatLinks_ of one document's entries.
  void CheckFlatCycles(std::span<const size_t> links);
  void ResolveSelections();
  void ReadFocus(const JsonValue& value, const JsonPath& at);
  ViewportData DefaultViewport(const DocumentOrigin& origin) const;

  const JsonValue& root_;
  JsonPath rootPath_;
  SceneLoadMemory* memory_;
  bool keys_;

  WindowSystemSettings settings_;
  bool screenStated_ = false;
  std::vector<DWORD> threadOrder_;
  std::unordered_map<DWORD, ThreadInfo> threads_;
  std::unordered_map<DWORD, GuiThreadState> guiThreads_;
  std::vector<WindowInfo> windows_;
  std::unordered_map<int64_t, size_t> windowByHandle_;
  std::vector<HandleReference> handleReferences_;
  std::vector<MenuInfo> menus_;
  std::unordered_map<int64_t, const JsonPath*> menuHandles_;
  std::vector<SubmenuLink> submenuLinks_;
  std::vector<BarLink> barLinks_;

  BrowserData browser_;
  std::vector<DocumentItem> documentWork_;
  // Per document: the chrome window it is the document of, or SIZE_MAX.
  std::vector<size_t> chromeWindowOfDocument_;
  std::vector<SelectionLink> selectionLinks_;

 public:
  struct Work {
    // Paths that work items and deferred checks refer to.
    PathStore paths;
    std::vector<NodeItem> nodeWork;
    std::vector<FlatLink> flatLinks;
    // Keys point into the parsed scene, which outlives the loader.
    KeyTable keys;
    // Reused while sorting an object's members.
    std::vector<const JsonValue*> memberScratch;
    // Checking a document's flat entries for cycles.
    std::vector<size_t> linkOrder;
    std::vector<NodeIndex> parents;
    std::vector<uint8_t> climbState;
    std::vector<NodeIndex> climb;
    size_t nodesRead = 0;  // bounds what the per-node lists keep
    void Clear();
  };

 private:
  Work work_;
};

}  // namespace tessivane::platform::model::scene
