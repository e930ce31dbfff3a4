#pragma once

// Between JsonCpp values and JSON trees: scenes built in C++ (scene_builder.h) and small
// answers reach the scene loader's tree, and plug-in content leaves it as JsonCpp's text.

#include <json/value.h>

#include "platform/model/json_tree.h"

namespace tessivane::platform::model {

JsonTree TreeFromJsonCpp(const Json::Value& value);
Json::Value JsonCppFromTree(const JsonValue& value);

}  // namespace tessivane::platform::model
