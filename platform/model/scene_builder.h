#pragma once

// Scenes for tests, written in C++. The builder produces the scene's JSON
// (docs/scene-format.md) and Build() loads it with the scene loader, so a built scene and a
// scene file with the same content give the same model.
//
//   SceneBuilder scene;
//   scene.Window(4100).Class("MozillaWindowClass").Rect(100, 100, 800, 600);
//   SceneNode root = scene.Chrome(4100).Root("window").Id("main-window").Box(0, 0, 800, 600);
//   root.Add("toolbarbutton").Id("back-button").Key("back").Box(4, 4, 32, 24);
//   Scene built = scene.Build();
//
// The handle classes (SceneNode, SceneDocument, SceneWindow, SceneMenu, SceneThread) point
// into the builder's JSON: they are cheap to copy and stay valid while the builder lives.
// Setters answer the same handle; Add... answers the new part. Fields without a setter go
// through Set() as JSON. Deep documents go through SceneDocument::Flat: JSON values nested
// thousands of levels deep cannot even be destroyed without exhausting the stack.

#include <cstdint>
#include <string>
#include <string_view>

#include <json/value.h>

#include "platform/model/scene_loader.h"

namespace tessivane::platform::model {

class SceneDocument;

// An element of a scene document.
class SceneNode {
 public:
  explicit SceneNode(Json::Value& json) : json_(&json) {}

  SceneNode Key(std::string_view key);
  SceneNode Id(std::string_view id);
  SceneNode Class(std::string_view names);
  // Attributes keep the order in which they are given.
  SceneNode Attr(std::string_view name, std::string_view value);
  SceneNode Namespace(std::string_view ns);
  SceneNode Box(double x, double y, double width, double height);
  SceneNode LineRect(double x, double y, double width, double height);
  SceneNode Border(double width);
  SceneNode Border(double top, double right, double bottom, double left);
  SceneNode Scrollbars(double verticalWidth, double horizontalHeight);
  SceneNode Scroll(int32_t left, int32_t top);
  SceneNode ScrollSize(int32_t width, int32_t height);
  SceneNode Style(std::string_view property, std::string_view value);
  SceneNode Value(std::string_view value);
  SceneNode Checked(bool checked);
  SceneNode Selected(bool selected);
  SceneNode Selection(int32_t start, int32_t end);
  SceneNode PopupState(std::string_view state);
  SceneNode Address(std::string_view address);
  SceneNode Accessible(bool present);
  SceneNode AccessibleState(uint32_t state);
  SceneNode AccessibleBounds(int32_t x, int32_t y, int32_t width, int32_t height);
  SceneNode Set(std::string_view field, Json::Value value);

  // A new child element; answers it.
  SceneNode Add(std::string_view tag);
  // A new element of the anonymous content; answers it.
  SceneNode AddAnonymous(std::string_view tag);
  // A text child (with a key when one is given); answers this element.
  SceneNode AddText(std::string_view text, std::string_view key = {});
  SceneNode AddComment(std::string_view text);
  // The document this element (a browser, frame or inline frame) shows.
  SceneDocument ContentDocument();

  Json::Value& Raw() const { return *json_; }

 private:
  Json::Value* json_;
};

class SceneDocument {
 public:
  explicit SceneDocument(Json::Value& json) : json_(&json) {}

  SceneDocument Key(std::string_view key);
  // "html", "xul" or "xml".
  SceneDocument Type(std::string_view type);
  SceneDocument Url(std::string_view url);
  SceneDocument Title(std::string_view title);
  SceneDocument ReadyState(std::string_view state);
  SceneDocument DesignMode(bool on);
  SceneDocument Busy(uint32_t flags);
  SceneDocument ViewportScreen(double x, double y);
  SceneDocument ViewportSize(int32_t width, int32_t height);
  SceneDocument ViewportScroll(int32_t x, int32_t y);
  SceneDocument ViewportScrollSize(int32_t width, int32_t height);
  SceneDocument ViewportScrollbars(int32_t verticalWidth, int32_t horizontalHeight);
  // Adds a range to the selection.
  SceneDocument Select(std::string_view startKey, uint32_t startOffset, std::string_view endKey,
                       uint32_t endOffset);
  SceneDocument Set(std::string_view field, Json::Value value);

  // The document element, nested form.
  SceneNode Root(std::string_view tag);
  // Flat form: the first entry is the document element; later ones name their parent.
  SceneNode FlatRoot(std::string_view tag);
  SceneNode Flat(std::string_view tag, std::string_view parentKey);
  SceneNode FlatAnonymous(std::string_view tag, std::string_view parentKey);

  Json::Value& Raw() const { return *json_; }

 private:
  Json::Value* json_;
};

// A native menu: a menu bar, a system menu or a submenu.
class SceneMenu {
 public:
  explicit SceneMenu(Json::Value& json) : json_(&json) {}

  SceneMenu Handle(int64_t handle);
  SceneMenu Rect(int32_t x, int32_t y, int32_t width, int32_t height);
  SceneMenu Focused(bool focused);
  SceneMenu OpenPopup(int64_t window);
  // Appends an item (state: MFS_* bits).
  SceneMenu Item(std::string_view text, uint32_t id = 0, uint32_t state = 0);
  SceneMenu Separator();
  // The rectangle GetMenuBarInfo reports for the last item added.
  SceneMenu ItemRect(int32_t x, int32_t y, int32_t width, int32_t height);
  // Appends an item that opens a submenu; answers the submenu.
  SceneMenu Submenu(std::string_view text, uint32_t id = 0);

  Json::Value& Raw() const { return *json_; }

 private:
  Json::Value& LastItem();
  Json::Value* json_;
};

// A native window.
class SceneWindow {
 public:
  explicit SceneWindow(Json::Value& json) : json_(&json) {}

  SceneWindow Class(std::string_view name);
  SceneWindow Text(std::string_view text);
  SceneWindow Rect(int32_t x, int32_t y, int32_t width, int32_t height);
  SceneWindow Client(int32_t x, int32_t y, int32_t width, int32_t height);
  // WS_* bits; replaces the default WS_VISIBLE.
  SceneWindow Style(uint32_t style);
  SceneWindow ExStyle(uint32_t style);
  SceneWindow Thread(uint32_t thread);
  SceneWindow Owner(int64_t owner);
  SceneWindow NormalPosition(int32_t x, int32_t y, int32_t width, int32_t height);
  SceneWindow TitleBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t state = 0);
  // part: "minimize", "maximize", "help" or "close"; state: STATE_SYSTEM_* bits.
  SceneWindow TitleBarButton(std::string_view part, int32_t x, int32_t y, int32_t width,
                             int32_t height, uint32_t state = 0);
  SceneWindow AnswersMessages(bool answers);
  SceneWindow Set(std::string_view field, Json::Value value);

  SceneMenu SystemMenu();
  SceneMenu MenuBar();
  // A new child window; answers it.
  SceneWindow Child(int64_t handle);

  Json::Value& Raw() const { return *json_; }

 private:
  Json::Value* json_;
};

// A GUI thread.
class SceneThread {
 public:
  explicit SceneThread(Json::Value& json) : json_(&json) {}

  SceneThread Process(uint32_t process);
  SceneThread Focus(int64_t window);
  SceneThread Active(int64_t window);
  SceneThread Set(std::string_view field, Json::Value value);

  Json::Value& Raw() const { return *json_; }

 private:
  Json::Value* json_;
};

class SceneBuilder {
 public:
  SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  SceneBuilder& Process(uint32_t process);
  SceneBuilder& Foreground(int64_t window);
  // name: an SM_* name, as in scene files.
  SceneBuilder& Metric(std::string_view name, int32_t value);
  SceneBuilder& Os(uint32_t major, uint32_t minor, uint32_t servicePackMajor = 0);
  SceneBuilder& Focus(std::string_view elementKey);
  SceneBuilder& FocusDocument(std::string_view documentKey);

  SceneThread Thread(uint32_t id);
  // A new top-level window, below the ones added before it.
  SceneWindow Window(int64_t handle);
  // A new chrome window shown in the native window `handle`; answers its document.
  SceneDocument Chrome(int64_t handle);

  const Json::Value& Raw() const { return root_; }
  // The scene as JSON text, for messages and for saving it as a file.
  std::string Text() const;
  // Loads the scene; throws SceneError as the loader does.
  Scene Build(const std::string& name = "<builder>") const;

 private:
  Json::Value root_;
};

}  // namespace tessivane::platform::model
