/*
 * Builds a scene's JSON in memory through small handle objects. Each handle points at one
 * Json::Value inside SceneBuilder's root_. Setters write one member and answer a copy of the same
 * handle. Add, Child, Thread, Window, Chrome and the Flat calls append a new object to an array
 * and answer a handle to the appended value. Text() serializes root_, and Build() passes root_ to
 * LoadSceneValue, so a built scene goes through the same checks as a scene file. The member names
 * written here must be the ones the loader reads, for example "box", "attrs", "nodes" and
 * "children".
 */
#include "platform/model/scene_builder.h"

#include <cmath>
#include <type_traits>

#include <json/writer.h>

namespace tessivane::platform::model {

namespace {

// Builds from a begin/end pair because a string_view need not end in a NUL, and so the exact bytes
// of the view are kept.
Json::Value Str(std::string_view text) {
  return Json::Value(text.data(), text.data() + text.size());
}

// operator[] creates the member as null when it is absent, so callers can assign or append
// straight away. The name is copied into a std::string for the lookup.
Json::Value& Field(Json::Value& object, std::string_view name) {
  return object[std::string(name)];
}

// Whole numbers are written as integers, as a parsed scene holds them, so that a built scene
// equals the same scene read from text.
template <class T>
Json::Value Number(T value) {
  if constexpr (std::is_integral_v<T>) {
    // Every integer type is written as Int64. This covers the uint32 values (flags, ids) and the
    // int64 handles alike.
    return Json::Value(static_cast<Json::Int64>(value));
  } else {
    // 24.0 is written as the integer 24, while 24.5 stays a double. NaN and infinities also stay
    // doubles. The 1e15 bound keeps the converted value well inside the Int64 range.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15) {
      return Json::Value(static_cast<Json::Int64>(value));
    }
    return Json::Value(value);
  }
}

template <class... Numbers>
Json::Value Array(Numbers... numbers) {
  // The fold appends each argument through Number in order. Array(4, 4, 32.0, 24.5) gives [4, 4,
  // 32, 24.5].
  Json::Value array(Json::arrayValue);
  (array.append(Number(numbers)), ...);
  return array;
}

// Writes a selection boundary as [key, offset]. The loader requires exactly two items: a string
// key and an unsigned 32-bit offset.
Json::Value Pair(std::string_view key, uint32_t offset) {
  Json::Value pair(Json::arrayValue);
  pair.append(Str(key));
  pair.append(Number(offset));
  return pair;
}

// Every element starts with "tag", which the loader requires before it treats an object as an
// element.
Json::Value NewElement(std::string_view tag) {
  Json::Value element(Json::objectValue);
  element["tag"] = Str(tag);
  return element;
}


}  // namespace

// ---- SceneNode ----

SceneNode SceneNode::Key(std::string_view key) { return Set("key", Str(key)); }
// The id is written as its own field. The loader turns it into the element's first attribute.
SceneNode SceneNode::Id(std::string_view id) { return Set("id", Str(id)); }
SceneNode SceneNode::Class(std::string_view names) { return Set("class", Str(names)); }

// Appending to a null member makes "attrs" an array, and the loader keeps the pairs in this order
// after "id" and "class". Repeating a name, including "id" or "class", makes Build fail.
SceneNode SceneNode::Attr(std::string_view name, std::string_view value) {
  Json::Value pair(Json::arrayValue);
  pair.append(Str(name));
  pair.append(Str(value));
  (*json_)["attrs"].append(std::move(pair));
  return *this;
}

SceneNode SceneNode::Namespace(std::string_view ns) { return Set("ns", Str(ns)); }

// The loader reads this rectangle as fractional numbers. It also requires a box before it accepts
// rects, border, scrollbars, scroll or scrollSize, so those setters need Box on the same element.
SceneNode SceneNode::Box(double x, double y, double width, double height) {
  return Set("box", Array(x, y, width, height));
}

// Each call adds one more line rectangle.
SceneNode SceneNode::LineRect(double x, double y, double width, double height) {
  (*json_)["rects"].append(Array(x, y, width, height));
  return *this;
}

// A single number sets all four sides. A later call to either Border overload replaces the earlier
// value.
SceneNode SceneNode::Border(double width) { return Set("border", Number(width)); }

SceneNode SceneNode::Border(double top, double right, double bottom, double left) {
  // The order is top, right, bottom, left. The loader refuses negative widths.
  return Set("border", Array(top, right, bottom, left));
}

SceneNode SceneNode::Scrollbars(double verticalWidth, double horizontalHeight) {
  // The loader refuses negative sizes here, but it accepts negative values in Scroll.
  return Set("scrollbars", Array(verticalWidth, horizontalHeight));
}

SceneNode SceneNode::Scroll(int32_t left, int32_t top) { return Set("scroll", Array(left, top)); }

SceneNode SceneNode::ScrollSize(int32_t width, int32_t height) {
  return Set("scrollSize", Array(width, height));
}

// Setting the same property twice keeps the last value. When the loader finds "overflow", it
// copies it to any axis, overflow-x or overflow-y, that is not given.
SceneNode SceneNode::Style(std::string_view property, std::string_view value) {
  Field((*json_)["style"], property) = Str(value);
  return *this;
}

SceneNode SceneNode::Value(std::string_view value) { return Set("value", Str(value)); }
SceneNode SceneNode::Checked(bool checked) { return Set("checked", Json::Value(checked)); }
SceneNode SceneNode::Selected(bool selected) { return Set("selected", Json::Value(selected)); }

// The loader requires 0 <= start <= end. For example, (3, 1) fails.
SceneNode SceneNode::Selection(int32_t start, int32_t end) {
  return Set("selection", Array(start, end));
}

SceneNode SceneNode::PopupState(std::string_view state) { return Set("popupState", Str(state)); }
SceneNode SceneNode::Address(std::string_view address) { return Set("address", Str(address)); }

SceneNode SceneNode::Accessible(bool present) {
  // Accessible may come before or after AccessibleState and AccessibleBounds. Once the field is an
  // object, only "present" is updated, so state and bounds survive.
  Json::Value& accessible = (*json_)["accessible"];
  if (accessible.isObject()) {
    accessible["present"] = present;
  } else {
    accessible = present;
  }
  return *this;
}

SceneNode SceneNode::AccessibleState(uint32_t state) {
  Json::Value& accessible = (*json_)["accessible"];
  // The short boolean form turns into an object that keeps its "present" value. A null member
  // becomes an object through the assignment below.
  if (accessible.isBool()) {
    bool present = accessible.asBool();
    accessible = Json::Value(Json::objectValue);
    accessible["present"] = present;
  }
  accessible["state"] = Number(state);
  return *this;
}

SceneNode SceneNode::AccessibleBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  Json::Value& accessible = (*json_)["accessible"];
  if (accessible.isBool()) {
    bool present = accessible.asBool();
    accessible = Json::Value(Json::objectValue);
    accessible["present"] = present;
  }
  accessible["bounds"] = Array(x, y, width, height);
  return *this;
}

SceneNode SceneNode::Set(std::string_view field, Json::Value value) {
  // Writes or overwrites the field, including one an earlier setter wrote.
  Field(*json_, field) = std::move(value);
  return *this;
}

SceneNode SceneNode::Add(std::string_view tag) {
  // Answers a handle to the appended child, not to this element.
  return SceneNode((*json_)["children"].append(NewElement(tag)));
}

SceneNode SceneNode::AddAnonymous(std::string_view tag) {
  // Anonymous content is read after the element's children, and the loader marks it as lying
  // within anonymous content.
  return SceneNode((*json_)["anonymous"].append(NewElement(tag)));
}

SceneNode SceneNode::AddText(std::string_view text, std::string_view key) {
  // An empty key means no key. The loader refuses empty keys, so this method never writes one.
  if (key.empty()) {
    (*json_)["children"].append(Str(text));
  } else {
    Json::Value node(Json::objectValue);
    node["text"] = Str(text);
    node["key"] = Str(key);
    (*json_)["children"].append(std::move(node));
  }
  return *this;
}

SceneNode SceneNode::AddComment(std::string_view text) {
  // Comments carry no key.
  Json::Value node(Json::objectValue);
  node["comment"] = Str(text);
  (*json_)["children"].append(std::move(node));
  return *this;
}

SceneDocument SceneNode::ContentDocument() {
  Json::Value& document = (*json_)["contentDocument"];
  // Keeps an existing object, so repeated calls answer the same document. The loader reads it as a
  // hosted document whose viewport defaults to the inner part of this element's box.
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  return SceneDocument(document);
}

// ---- SceneDocument ----

SceneDocument SceneDocument::Key(std::string_view key) { return Set("key", Str(key)); }
SceneDocument SceneDocument::Type(std::string_view type) { return Set("type", Str(type)); }
SceneDocument SceneDocument::Url(std::string_view url) { return Set("url", Str(url)); }
SceneDocument SceneDocument::Title(std::string_view title) { return Set("title", Str(title)); }

SceneDocument SceneDocument::ReadyState(std::string_view state) {
  return Set("readyState", Str(state));
}

// Written as the strings "on" and "off", the only two values the loader accepts.
SceneDocument SceneDocument::DesignMode(bool on) { return Set("designMode", on ? "on" : "off"); }
// The loader stores these flags on the document's shell, not on the document.
SceneDocument SceneDocument::Busy(uint32_t flags) { return Set("busy", Number(flags)); }

SceneDocument SceneDocument::ViewportScreen(double x, double y) {
  (*json_)["viewport"]["screen"] = Array(x, y);
  return *this;
}

SceneDocument SceneDocument::ViewportSize(int32_t width, int32_t height) {
  (*json_)["viewport"]["size"] = Array(width, height);
  return *this;
}

SceneDocument SceneDocument::ViewportScroll(int32_t x, int32_t y) {
  (*json_)["viewport"]["scroll"] = Array(x, y);
  return *this;
}

SceneDocument SceneDocument::ViewportScrollSize(int32_t width, int32_t height) {
  (*json_)["viewport"]["scrollSize"] = Array(width, height);
  return *this;
}

SceneDocument SceneDocument::ViewportScrollbars(int32_t verticalWidth, int32_t horizontalHeight) {
  (*json_)["viewport"]["scrollbars"] = Array(verticalWidth, horizontalHeight);
  return *this;
}

SceneDocument SceneDocument::Select(std::string_view startKey, uint32_t startOffset,
                                    std::string_view endKey, uint32_t endOffset) {
  Json::Value range(Json::objectValue);
  range["start"] = Pair(startKey, startOffset);
  range["end"] = Pair(endKey, endOffset);
  (*json_)["selection"].append(std::move(range));
  return *this;
}

SceneDocument SceneDocument::Set(std::string_view field, Json::Value value) {
  Field(*json_, field) = std::move(value);
  return *this;
}

SceneNode SceneDocument::Root(std::string_view tag) {
  // Calling Root again replaces the earlier root. Using both Root and FlatRoot makes Build fail.
  Json::Value& root = (*json_)["root"];
  root = NewElement(tag);
  return SceneNode(root);
}

SceneNode SceneDocument::FlatRoot(std::string_view tag) {
  // Must be called before any Flat entry, because the loader takes the first entry of "nodes" as
  // the document element.
  return SceneNode((*json_)["nodes"].append(NewElement(tag)));
}

SceneNode SceneDocument::Flat(std::string_view tag, std::string_view parentKey) {
  // The parent is found by key after all entries are read, so it may be added later. It must be an
  // element of the same document, and following parents must reach the document element.
  Json::Value entry = NewElement(tag);
  entry["parent"] = Str(parentKey);
  return SceneNode((*json_)["nodes"].append(std::move(entry)));
}

SceneNode SceneDocument::FlatAnonymous(std::string_view tag, std::string_view parentKey) {
  // Written as "anonymousParent", so the loader files the entry under the parent's anonymous
  // content.
  Json::Value entry = NewElement(tag);
  entry["anonymousParent"] = Str(parentKey);
  return SceneNode((*json_)["nodes"].append(std::move(entry)));
}

// ---- SceneMenu ----

SceneMenu SceneMenu::Handle(int64_t handle) {
  (*json_)["handle"] = Number(handle);
  return *this;
}

SceneMenu SceneMenu::Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  (*json_)["rect"] = Array(x, y, width, height);
  return *this;
}

SceneMenu SceneMenu::Focused(bool focused) {
  (*json_)["focused"] = focused;
  return *this;
}

SceneMenu SceneMenu::OpenPopup(int64_t window) {
  (*json_)["openPopup"] = Number(window);
  return *this;
}

SceneMenu SceneMenu::Item(std::string_view text, uint32_t id, uint32_t state) {
  // id and state default to 0.
  Json::Value item(Json::objectValue);
  item["text"] = Str(text);
  item["id"] = Number(id);
  item["state"] = Number(state);
  (*json_)["items"].append(std::move(item));
  return *this;
}

SceneMenu SceneMenu::Separator() {
  // A separator has a type list and no text.
  Json::Value item(Json::objectValue);
  Json::Value type(Json::arrayValue);
  type.append("MFT_SEPARATOR");
  item["type"] = std::move(type);
  (*json_)["items"].append(std::move(item));
  return *this;
}

Json::Value& SceneMenu::LastItem() {
  Json::Value& items = (*json_)["items"];
  // ItemRect called before any item attaches to an empty placeholder item appended here.
  if (items.empty()) items.append(Json::Value(Json::objectValue));
  return items[items.size() - 1];
}

SceneMenu SceneMenu::ItemRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  LastItem()["rect"] = Array(x, y, width, height);
  return *this;
}

SceneMenu SceneMenu::Submenu(std::string_view text, uint32_t id) {
  // The submenu object hangs on the item just appended.
  Item(text, id);
  Json::Value& submenu = LastItem()["submenu"];
  submenu = Json::Value(Json::objectValue);
  return SceneMenu(submenu);
}

// ---- SceneWindow ----

SceneWindow SceneWindow::Class(std::string_view name) { return Set("class", Str(name)); }
SceneWindow SceneWindow::Text(std::string_view text) { return Set("text", Str(text)); }

SceneWindow SceneWindow::Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Set("rect", Array(x, y, width, height));
}

SceneWindow SceneWindow::Client(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Set("client", Array(x, y, width, height));
}

SceneWindow SceneWindow::Style(uint32_t style) { return Set("style", Number(style)); }
SceneWindow SceneWindow::ExStyle(uint32_t style) { return Set("exStyle", Number(style)); }
SceneWindow SceneWindow::Thread(uint32_t thread) { return Set("thread", Number(thread)); }
SceneWindow SceneWindow::Owner(int64_t owner) { return Set("owner", Number(owner)); }

SceneWindow SceneWindow::NormalPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
  (*json_)["placement"]["normal"] = Array(x, y, width, height);
  return *this;
}

SceneWindow SceneWindow::TitleBar(int32_t x, int32_t y, int32_t width, int32_t height,
                                  uint32_t state) {
  Json::Value& bar = (*json_)["titleBar"];
  // Leaves other members of "titleBar" in place, so buttons added before or after TitleBar are
  // kept.
  bar["rect"] = Array(x, y, width, height);
  bar["state"] = Number(state);
  return *this;
}

SceneWindow SceneWindow::TitleBarButton(std::string_view part, int32_t x, int32_t y,
                                        int32_t width, int32_t height, uint32_t state) {
  // Each part gets its own object inside "titleBar". Calling again with the same part overwrites
  // its rect and state.
  Json::Value& button = Field((*json_)["titleBar"], part);
  button["rect"] = Array(x, y, width, height);
  button["state"] = Number(state);
  return *this;
}

SceneWindow SceneWindow::AnswersMessages(bool answers) {
  return Set("answersMessages", Json::Value(answers));
}

SceneWindow SceneWindow::Set(std::string_view field, Json::Value value) {
  Field(*json_, field) = std::move(value);
  return *this;
}

SceneMenu SceneWindow::SystemMenu() {
  Json::Value& menu = (*json_)["systemMenu"];
  // An existing menu object is kept, so repeated calls answer the same menu. MenuBar below works
  // the same way.
  if (!menu.isObject()) menu = Json::Value(Json::objectValue);
  return SceneMenu(menu);
}

SceneMenu SceneWindow::MenuBar() {
  Json::Value& menu = (*json_)["menuBar"];
  if (!menu.isObject()) menu = Json::Value(Json::objectValue);
  return SceneMenu(menu);
}

SceneWindow SceneWindow::Child(int64_t handle) {
  Json::Value window(Json::objectValue);
  window["handle"] = Number(handle);
  // Child windows go into "children" in call order, each starting with its handle.
  return SceneWindow((*json_)["children"].append(std::move(window)));
}

// ---- SceneThread ----

SceneThread SceneThread::Process(uint32_t process) { return Set("process", Number(process)); }
SceneThread SceneThread::Focus(int64_t window) { return Set("focus", Number(window)); }
SceneThread SceneThread::Active(int64_t window) { return Set("active", Number(window)); }

SceneThread SceneThread::Set(std::string_view field, Json::Value value) {
  Field(*json_, field) = std::move(value);
  return *this;
}

// ---- SceneBuilder ----

SceneBuilder::SceneBuilder() : root_(Json::objectValue) {}

SceneBuilder& SceneBuilder::Process(uint32_t process) {
  root_["system"]["process"] = Number(process);
  return *this;
}

SceneBuilder& SceneBuilder::Foreground(int64_t window) {
  root_["system"]["foreground"] = Number(window);
  return *this;
}

SceneBuilder& SceneBuilder::Metric(std::string_view name, int32_t value) {
  // Each metric is stored under its name. Setting a name twice keeps the last value.
  Field(root_["system"]["metrics"], name) = Number(value);
  return *this;
}

SceneBuilder& SceneBuilder::Os(uint32_t major, uint32_t minor, uint32_t servicePackMajor) {
  Json::Value& os = root_["system"]["os"];
  os["major"] = Number(major);
  os["minor"] = Number(minor);
  os["servicePackMajor"] = Number(servicePackMajor);
  return *this;
}

SceneBuilder& SceneBuilder::Focus(std::string_view elementKey) {
  // The element key is looked up after all documents are read and must name an element. The
  // element's document becomes the focused window unless FocusDocument is also given.
  root_["focus"]["element"] = Str(elementKey);
  return *this;
}

SceneBuilder& SceneBuilder::FocusDocument(std::string_view documentKey) {
  root_["focus"]["document"] = Str(documentKey);
  return *this;
}

SceneThread SceneBuilder::Thread(uint32_t id) {
  Json::Value thread(Json::objectValue);
  thread["id"] = Number(id);
  // Threads are appended in call order, each starting with its id.
  return SceneThread(root_["threads"].append(std::move(thread)));
}

SceneWindow SceneBuilder::Window(int64_t handle) {
  Json::Value window(Json::objectValue);
  window["handle"] = Number(handle);
  // Top-level windows are appended in call order.
  return SceneWindow(root_["windows"].append(std::move(window)));
}

SceneDocument SceneBuilder::Chrome(int64_t handle) {
  Json::Value chrome(Json::objectValue);
  chrome["window"] = Number(handle);
  chrome["document"] = Json::Value(Json::objectValue);
  // The loader refuses a chrome entry whose handle names no window of the scene, and it refuses
  // two chrome entries for one window.
  Json::Value& added = root_["chrome"].append(std::move(chrome));
  return SceneDocument(added["document"]);
}

std::string SceneBuilder::Text() const {
  Json::StreamWriterBuilder writer;
  // One space per indentation level keeps the text short.
  writer["indentation"] = " ";
  return Json::writeString(writer, root_);
}

// Reads root_ without changing it, so the same builder can be built again after further changes.
Scene SceneBuilder::Build(const std::string& name) const { return LoadSceneValue(root_, name); }

}  // namespace tessivane::platform::model
