#pragma once

// Typed reads of scene JSON values with messages that name the file and the JSON path.
// Shared by the loader's parts; not part of the loader's interface.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/model/scene_json.h"
#include "platform/model/scene_names.h"

namespace tessivane::platform::model::scene {

// The members of one JSON object, looked up once by name. A member given as null counts as
// absent; a member whose name is not in the list fails the load.
template <size_t N>
struct Members {
  std::array<const JsonValue*, N> values{};
  const JsonPath* at = nullptr;
  std::array<std::string_view, N> names{};

  const JsonValue* operator[](size_t field) const { return values[field]; }
  bool Has(size_t field) const { return values[field] != nullptr; }
  // The path of a member; the returned step refers to `at`, which outlives it.
  JsonPath PathOf(size_t field) const { return at->Member(names[field]); }
};

class SceneReader {
 public:
  explicit SceneReader(std::string name) : name_(std::move(name)) {}

  [[noreturn]] void Fail(const JsonPath& at, std::string_view problem) const;

  void ExpectObject(const JsonValue& value, const JsonPath& at) const;
  void ExpectArray(const JsonValue& value, const JsonPath& at) const;

  // Sorts the members of an object into the given fields; `at` must outlive the result.
  template <size_t N>
  Members<N> Collect(const JsonValue& object, const JsonPath& at,
                     const std::array<std::string_view, N>& names) const {
    ExpectObject(object, at);
    Members<N> members;
    members.at = &at;
    members.names = names;
    for (const JsonValue& member : object) {
      std::string_view name = member.key();
      size_t field = N;
      for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
          field = i;
          break;
        }
      }
      if (field == N) UnknownField(at, name);
      if (!member.isNull()) members.values[field] = &member;
    }
    return members;
  }

  int64_t Int(const JsonValue& value, const JsonPath& at, int64_t min, int64_t max) const;
  int32_t Int32(const JsonValue& value, const JsonPath& at) const;
  uint32_t UInt32(const JsonValue& value, const JsonPath& at) const;
  double Number(const JsonValue& value, const JsonPath& at) const;
  bool Bool(const JsonValue& value, const JsonPath& at) const;
  // The string's bytes inside the JSON value; valid while the value lives.
  std::string_view String(const JsonValue& value, const JsonPath& at) const;
  std::u16string Text(const JsonValue& value, const JsonPath& at) const;
  // A string, or a number or boolean written as its JSON text (attribute and style values).
  std::u16string ScalarText(const JsonValue& value, const JsonPath& at) const;
  // One of `choices`; answers its position.
  size_t Choice(const JsonValue& value, const JsonPath& at,
                std::initializer_list<std::string_view> choices) const;

  // [x, y, width, height] in whole pixels, as a Win32 rectangle.
  Rect WholeRect(const JsonValue& value, const JsonPath& at) const;
  // [x, y, width, height] in fractional pixels.
  DOMRect FractionalRect(const JsonValue& value, const JsonPath& at) const;
  // [a, b] of whole numbers (points, sizes, scroll offsets).
  std::array<int32_t, 2> IntPair(const JsonValue& value, const JsonPath& at) const;
  std::array<double, 2> NumberPair(const JsonValue& value, const JsonPath& at) const;
  // An integer, or an array of names of `table` OR-ed together.
  uint32_t Flags(const JsonValue& value, const JsonPath& at, const NameTable& table) const;

  const std::string& Name() const { return name_; }

 private:
  [[noreturn]] void UnknownField(const JsonPath& at, std::string_view name) const;
  [[noreturn]] void WrongType(const JsonValue& value, const JsonPath& at,
                              std::string_view expected) const;
  template <size_t N>
  std::array<double, N> Numbers(const JsonValue& value, const JsonPath& at,
                                std::string_view expected) const;

  std::string name_;
};

}  // namespace tessivane::platform::model::scene
