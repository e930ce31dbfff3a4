#pragma once

// The symbolic names a scene may use for flags and system metrics, one table per kind.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessivane::platform::model::scene {

struct NamedValue {
  std::string_view name;
  uint32_t value;
};

// A family of names: the table and a prefix that may be left out ("STATE_SYSTEM_").
struct NameTable {
  std::string_view kind;  // for messages: "window style"
  std::span<const NamedValue> names;
  std::string_view optionalPrefix;
};

const NameTable& WindowStyleNames();
const NameTable& WindowExStyleNames();
const NameTable& StateNames();  // STATE_SYSTEM_*: title-bar parts and accessibles
const NameTable& MenuTypeNames();
const NameTable& MenuStateNames();
const NameTable& GuiThreadFlagNames();
const NameTable& PlacementFlagNames();
const NameTable& MetricNames();  // SM_* name -> GetSystemMetrics index

std::optional<uint32_t> LookUp(const NameTable& table, std::string_view name);

}  // namespace tessivane::platform::model::scene
