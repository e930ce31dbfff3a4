// Plug-in content of APPLET, EMBED and OBJECT elements: a Java applet's component graph and
// a Flash movie's answers. The loader checks them and keeps them as compact JSON, which the
// script host turns into the objects page scripts see.

#include <json/writer.h>

#include "platform/model/json_tree_jsoncpp.h"

#include "platform/model/scene_loader_impl.h"

namespace tessivane::platform::model::scene {

namespace {

// Each enumerator is used as the index of its field name. The enumerators must therefore stay in
// the same order as the strings in the array, and the count enumerator sizes that array.
enum JavaField { kApplet, kParent, kFrames, kJavaFieldCount };
constexpr std::array<std::string_view, kJavaFieldCount> kJavaFields = {"applet", "parent", "frames"};

// The enumerators follow kComponentFields one for one; adding a field means adding it to both in
// the same position.
enum ComponentField {
  kClass, kSuperclasses, kBounds, kShowing, kVisible, kEnabled, kFocused, kChecked, kText,
  kItems, kSelectedIndex, kChildren, kComponentFieldCount
};
constexpr std::array<std::string_view, kComponentFieldCount> kComponentFields = {
    "class", "superclasses", "bounds", "showing", "visible", "enabled", "focused", "checked",
    "text", "items", "selectedIndex", "children"};

enum FlashField { kModule, kOutput, kUpdatedCommands, kFlashFieldCount };
constexpr std::array<std::string_view, kFlashFieldCount> kFlashFields = {"module", "output",
                                                                         "updatedCommands"};

// In the form page scripts have always read.
std::string Compact(const JsonValue& value) {
  // Empty indentation makes the writer put the whole value on one line. The tree is first
  // converted to a jsoncpp value, because the writer only takes that type.
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, JsonCppFromTree(value));
}

}  // namespace

// Nesting is bounded by the JSON depth limit, which the reader has already enforced.
void SceneLoaderImpl::CheckJavaComponent(const JsonValue& value, const JsonPath& at) {
  // Only "class" is required, and it must be a non-empty string. Every other field is optional and
  // only has its type checked; the value that is kept is the original JSON, not anything rebuilt
  // here.
  auto fields = Collect(value, at, kComponentFields);
  if (!fields.Has(kClass)) Fail(at, "a Java component needs its \"class\"");
  {
    JsonPath path = fields.PathOf(kClass);
    if (String(*fields[kClass], path).empty()) Fail(path, "expected a class name");
  }
  // Both fields are arrays of strings. The running index builds each entry's own path, so an error
  // points at an element such as items[2] rather than at the whole list.
  for (size_t field : {kSuperclasses, kItems}) {
    if (!fields.Has(field)) continue;
    JsonPath path = fields.PathOf(field);
    ExpectArray(*fields[field], path);
    int64_t i = 0;
    for (const JsonValue& entry : *fields[field]) {
      JsonPath entryPath = path.Element(i++);
      String(entry, entryPath);
    }
  }
  if (fields.Has(kBounds)) {
    JsonPath path = fields.PathOf(kBounds);
    WholeRect(*fields[kBounds], path);
  }
  for (size_t field : {kShowing, kVisible, kEnabled, kFocused, kChecked}) {
    if (!fields.Has(field)) continue;
    JsonPath path = fields.PathOf(field);
    Bool(*fields[field], path);
  }
  if (fields.Has(kText)) {
    JsonPath path = fields.PathOf(kText);
    String(*fields[kText], path);
  }
  if (fields.Has(kSelectedIndex)) {
    JsonPath path = fields.PathOf(kSelectedIndex);
    // Any whole number from -1 up to INT32_MAX passes.
    Int(*fields[kSelectedIndex], path, -1, INT32_MAX);
  }
  if (fields.Has(kChildren)) {
    JsonPath path = fields.PathOf(kChildren);
    ExpectArray(*fields[kChildren], path);
    int64_t i = 0;
    for (const JsonValue& child : *fields[kChildren]) {
      JsonPath childPath = path.Element(i++);
      CheckJavaComponent(child, childPath);
    }
  }
}

// The "applet" component is required; "parent" and each entry of "frames" are optional, and each
// one is checked as a full component tree.
std::string SceneLoaderImpl::ReadJavaApplet(const JsonValue& value, const JsonPath& at) {
  auto fields = Collect(value, at, kJavaFields);
  if (!fields.Has(kApplet)) Fail(at, "a Java applet needs its \"applet\" component");
  for (size_t field : {kApplet, kParent}) {
    if (!fields.Has(field)) continue;
    JsonPath path = fields.PathOf(field);
    CheckJavaComponent(*fields[field], path);
  }
  if (fields.Has(kFrames)) {
    JsonPath path = fields.PathOf(kFrames);
    ExpectArray(*fields[kFrames], path);
    int64_t i = 0;
    for (const JsonValue& frame : *fields[kFrames]) {
      JsonPath framePath = path.Element(i++);
      CheckJavaComponent(frame, framePath);
    }
  }
  // Returns the input as given, once every check has passed; on any failure Fail is reached before
  // this line.
  return Compact(value);
}

std::string SceneLoaderImpl::ReadFlashMovie(const JsonValue& value, const JsonPath& at) {
  // Every field of a Flash movie is optional: "module" must be a boolean, "output" a string, and
  // "updatedCommands" an array of commands.
  auto fields = Collect(value, at, kFlashFields);
  if (fields.Has(kModule)) {
    JsonPath path = fields.PathOf(kModule);
    Bool(*fields[kModule], path);
  }
  if (fields.Has(kOutput)) {
    JsonPath path = fields.PathOf(kOutput);
    String(*fields[kOutput], path);
  }
  if (fields.Has(kUpdatedCommands)) {
    JsonPath path = fields.PathOf(kUpdatedCommands);
    ExpectArray(*fields[kUpdatedCommands], path);
    int64_t i = 0;
    for (const JsonValue& command : *fields[kUpdatedCommands]) {
      JsonPath commandPath = path.Element(i++);
      // Each command must be an array of exactly three strings. For example, ["a","b"] fails at
      // the command's path, while [1,"b","c"] passes this size test and then fails at element 0.
      if (!command.isArray() || command.size() != 3) {
        Fail(commandPath, "expected [name, type, value]");
      }
      int64_t part = 0;
      for (const JsonValue& text : command) {
        JsonPath textPath = commandPath.Element(part++);
        String(text, textPath);
      }
    }
  }
  return Compact(value);
}

}  // namespace tessivane::platform::model::scene
