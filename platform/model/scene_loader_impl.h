#pragma once

// The loader's working state. One SceneLoaderImpl reads one parsed scene: the native side
// (system, threads, windows, menus) in scene_loader.cpp, the browser side (chrome windows,
// documents, nodes, focus) in scene_documents.cpp. Every walk over a tree is a loop over an
// explicit work list, so neither deep window nesting nor deep documents touch the C++ stack.

#include <cstdint>
#include <deque>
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

class SceneLoaderImpl : public SceneReader {
 public:
  SceneLoaderImpl(const JsonValue& root, std::string name);
  Scene Load();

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
  struct KeyTarget {
    bool document;
    NodeRef node;  // the node, or for a document {document, kNone}
    const JsonPath* path;
  };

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
  // Paths that work items and deferred checks refer to; a deque keeps their addresses.
  std::deque<JsonPath> paths_;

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
  std::vector<NodeItem> nodeWork_;
  std::vector<DocumentItem> documentWork_;
  std::vector<FlatLink> flatLinks_;
  // Per document: the chrome window it is the document of, or SIZE_MAX.
  std::vector<size_t> chromeWindowOfDocument_;
  std::vector<SelectionLink> selectionLinks_;
  // Keys point into the parsed scene, which outlives the loader.
  std::unordered_map<std::string_view, KeyTarget> keys_;
  // Reused while sorting an object's members.
  std::vector<const JsonValue*> memberScratch_;
};

}  // namespace tessivane::platform::model::scene
