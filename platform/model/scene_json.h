#pragma once

// Reading scene JSON: strict parsing with messages that name the JSON path, the path type
// used while walking a parsed scene, and typed reads of single values.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/model/json_tree.h"

#include "platform/geometry.h"

namespace tessivane::platform::model::scene {

// One step of a JSON path, linked to the step above it. Steps live on the walker's stack or
// in its work items; the text is built only when a message needs it.
struct JsonPath {
  const JsonPath* parent = nullptr;
  std::string_view key;  // member name, when this step enters an object member
  int64_t index = -1;    // element index, when this step enters an array element

  JsonPath Member(std::string_view name) const { return JsonPath{this, name, -1}; }
  JsonPath Element(int64_t i) const { return JsonPath{this, {}, i}; }
  // "$", "$.windows[0].rect", "$.style[\"font family\"]".
  std::string ToString() const;
};

// Appends one path step to `out` in the form ToString uses.
void AppendPathStep(std::string& out, std::string_view key, int64_t index);

// Parses strict JSON (no comments, no trailing text, no duplicate member names, an object or
// an array at the root, nesting at most `maxDepth` deep). Throws SceneError with
// "<name>:<line>:<column>: <path>: <problem>".
JsonTree ParseJson(std::string_view text, const std::string& name, int maxDepth);

// "a string", "an array", ... for messages.
std::string_view DescribeType(const JsonValue& value);

}  // namespace tessivane::platform::model::scene
