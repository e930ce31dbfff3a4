/*
 * Converts between JsonCpp values and tree values in both directions, one recursive call per
 * value, switching on the value's type. TreeFromJsonCpp converts every child before its parent,
 * then hands the strings, element lists and member lists to the tree, which keeps them in its own
 * memory. JsonCppFromTree builds fresh JsonCpp values from a tree value's elements and members.
 */
#include "platform/model/json_tree_jsoncpp.h"

#include <vector>

namespace tessivane::platform::model {

namespace {

// Both sides nest as deep as JsonCpp's own recursion allows, so recursing here is bounded
// the same way.
JsonValue Convert(JsonTree& tree, const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      return JsonValue();
    case Json::booleanValue:
      return JsonValue(value.asBool());
    case Json::intValue:
      return JsonValue(static_cast<int64_t>(value.asInt64()));
    case Json::uintValue:
      // FromUInt64 turns any value up to INT64_MAX into kInt, so a JsonCpp uintValue of 5 becomes
      // a tree kInt; only larger values stay kUInt.
      return JsonValue::FromUInt64(value.asUInt64());
    case Json::realValue:
      return JsonValue(value.asDouble());
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      value.getString(&begin, &end);
      // The begin/end pair keeps strings with embedded zero bytes whole.
      return tree.String(std::string_view(begin, static_cast<size_t>(end - begin)));
    }
    case Json::arrayValue: {
      std::vector<JsonValue> elements;
      elements.reserve(value.size());
      for (const Json::Value& element : value) elements.push_back(Convert(tree, element));
      // Each child's storage already lies in `tree`; Array takes the elements over from this
      // temporary vector.
      return tree.Array(elements);
    }
    case Json::objectValue: {
      std::vector<std::pair<std::string_view, JsonValue>> members;
      members.reserve(value.size());
      for (auto it = value.begin(); it != value.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        // The name views point into JsonCpp's storage, which stays alive for the whole call to
        // Object; JsonCpp's member names are unique, as Object requires.
        members.emplace_back(std::string_view(begin, static_cast<size_t>(end - begin)), Convert(tree, *it));
      }
      return tree.Object(members);
    }
  }
  // Reached only for a type outside the enumeration.
  return JsonValue();
}

}  // namespace

JsonTree TreeFromJsonCpp(const Json::Value& value) {
  JsonTree tree;
  // Convert fills the tree's storage before the root is set, so the root can point into it.
  tree.root() = Convert(tree, value);
  return tree;
}

Json::Value JsonCppFromTree(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::Type::kNull:
      return Json::Value();
    case JsonValue::Type::kBool:
      return Json::Value(value.asBool());
    case JsonValue::Type::kInt:
      return Json::Value(static_cast<Json::Int64>(value.asInt64()));
    case JsonValue::Type::kUInt:
      return Json::Value(static_cast<Json::UInt64>(value.asUInt64()));
    case JsonValue::Type::kReal:
      return Json::Value(value.asDouble());
    case JsonValue::Type::kString: {
      std::string_view text = value.asStringView();
      // The pointer-pair constructor keeps embedded zero bytes.
      return Json::Value(text.data(), text.data() + text.size());
    }
    case JsonValue::Type::kArray: {
      Json::Value array(Json::arrayValue);
      for (const JsonValue& element : value) array.append(JsonCppFromTree(element));
      return array;
    }
    case JsonValue::Type::kObject: {
      Json::Value object(Json::objectValue);
      for (const JsonValue& member : value) {
        std::string_view key = member.key();
        // JsonCpp keeps object members sorted by name, so the tree's member order is not kept; a
        // repeated name would overwrite the earlier member.
        object[std::string(key)] = JsonCppFromTree(member);
      }
      return object;
    }
  }
  return Json::Value();
}

}  // namespace tessivane::platform::model
