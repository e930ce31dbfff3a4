#pragma once

// The property names of the control-info document (output/property_names.def), one constant
// each: prop::kScreenRelativeRectangle is "Screen Relative Rectangle". The writers take
// names as views, so a constant hands over its text and length without counting it.
#include <string_view>

namespace tessivane::prop {

#define PROPERTY_NAME(id, name) inline constexpr std::u16string_view k##id = u"" name;
#include "output/property_names.def"
#undef PROPERTY_NAME

// Every row of the table in its order: the identifier and the name.
struct NameRow {
  std::u16string_view id;
  std::u16string_view name;
};
inline constexpr NameRow kAllNames[] = {
#define PROPERTY_NAME(id, name) {u"" #id, u"" name},
#include "output/property_names.def"
#undef PROPERTY_NAME
};

}  // namespace tessivane::prop
