/*
 * Converts the JSON values of a scene into typed values, and throws SceneError for any value of
 * the wrong type, out of range or not allowed. Every check ends in Fail, which writes the reader's
 * name, the JsonPath and the problem into one message, so each error names the bad value's place.
 * The scalar readers (Int, Number, Bool, String) are the building blocks for the compound ones.
 * Int32, UInt32 and Flags narrow Int's range. WholeRect and IntPair read each element under its
 * own element path, while FractionalRect and NumberPair go through Numbers. The only state is the
 * name, so the methods may be called in any order.
 */
#include "platform/model/scene_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/model/scene_loader.h"
#include "platform/unicode.h"

namespace tessivane::platform::model::scene {

// Always throws, so callers that return a value never continue past a failed check.
void SceneReader::Fail(const JsonPath& at, std::string_view problem) const {
  std::string message = name_;
  message += ": ";
  message += at.ToString();
  message += ": ";
  message += problem;
  throw SceneError(message);
}

void SceneReader::UnknownField(const JsonPath& at, std::string_view name) const {
  // The reported path ends in the unknown member's own name, not just the enclosing object.
  Fail(at.Member(name), "unknown field \"" + std::string(name) + "\"");
}

void SceneReader::WrongType(const JsonValue& value, const JsonPath& at,
                            std::string_view expected) const {
  Fail(at, "expected " + std::string(expected) + ", got " + std::string(DescribeType(value)));
}

void SceneReader::ExpectObject(const JsonValue& value, const JsonPath& at) const {
  if (!value.isObject()) WrongType(value, at, "an object");
}

void SceneReader::ExpectArray(const JsonValue& value, const JsonPath& at) const {
  if (!value.isArray()) WrongType(value, at, "an array");
}

int64_t SceneReader::Int(const JsonValue& value, const JsonPath& at, int64_t min,
                         int64_t max) const {
  // Only numbers written without a fraction or exponent count (3.0 is not an integer).
  bool integral = value.isInt64() || (value.isUInt64() && value.asUInt64() <= INT64_MAX);
  // Values above INT64_MAX pass isUInt64 but cannot be held by asInt64, so they count as a wrong
  // type rather than as out of range.
  if (!integral || value.isReal()) WrongType(value, at, "an integer");
  int64_t number = value.asInt64();
  // Both bounds are inclusive. UInt32 passes 0 as min, so -1 fails with "the integer -1 is out of
  // range (0 to 4294967295)".
  if (number < min || number > max) {
    Fail(at, "the integer " + std::to_string(number) + " is out of range (" +
                 std::to_string(min) + " to " + std::to_string(max) + ")");
  }
  return number;
}

int32_t SceneReader::Int32(const JsonValue& value, const JsonPath& at) const {
  // Int has already limited the value to the int32_t range, so the cast keeps it unchanged.
  return static_cast<int32_t>(
      Int(value, at, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t SceneReader::UInt32(const JsonValue& value, const JsonPath& at) const {
  return static_cast<uint32_t>(Int(value, at, 0, std::numeric_limits<uint32_t>::max()));
}

double SceneReader::Number(const JsonValue& value, const JsonPath& at) const {
  // A boolean is rejected even where the JSON type would report it as numeric.
  if (!value.isNumeric() || value.isBool()) WrongType(value, at, "a number");
  return value.asDouble();
}

bool SceneReader::Bool(const JsonValue& value, const JsonPath& at) const {
  if (!value.isBool()) WrongType(value, at, "a boolean");
  return value.asBool();
}

std::string_view SceneReader::String(const JsonValue& value, const JsonPath& at) const {
  if (!value.isString()) WrongType(value, at, "a string");
  return value.asStringView();
}

std::u16string SceneReader::Text(const JsonValue& value, const JsonPath& at) const {
  return Utf8ToUtf16(String(value, at));
}

std::u16string SceneReader::ScalarText(const JsonValue& value, const JsonPath& at) const {
  if (value.isString()) return Text(value, at);
  // This is checked before the integer cases so that a boolean is written as true or false, not as
  // a number.
  if (value.isBool()) return value.asBool() ? u"true" : u"false";
  if (value.isInt64()) return Utf8ToUtf16(std::to_string(value.asInt64()));
  if (value.isUInt64()) return Utf8ToUtf16(std::to_string(value.asUInt64()));
  if (value.isReal()) {
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double, so
    // 0.1 becomes "0.1". That text fits in the 32-byte buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble());
    return Utf8ToUtf16(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
  }
  // WrongType does not return, so no value is needed after it.
  WrongType(value, at, "a string, number or boolean");
}

size_t SceneReader::Choice(const JsonValue& value, const JsonPath& at,
                           std::initializer_list<std::string_view> choices) const {
  std::string_view text = String(value, at);
  size_t position = 0;
  std::string allowed;
  for (std::string_view choice : choices) {
    // The answer is the position in list order; with duplicate choices the first one matches.
    if (choice == text) return position;
    // The list of allowed choices is used only in the failure message. Only the first entry gets
    // no comma before it, so {"left", "right"} gives "left", "right" with quotes.
    allowed += position++ == 0 ? "\"" : ", \"";
    allowed += choice;
    allowed += '"';
  }
  Fail(at, "\"" + std::string(text) + "\" is not one of " + allowed);
}

template <size_t N>
std::array<double, N> SceneReader::Numbers(const JsonValue& value, const JsonPath& at,
                                           std::string_view expected) const {
  if (!value.isArray() || value.size() != N) WrongType(value, at, expected);
  std::array<double, N> numbers{};
  for (size_t i = 0; i < N; ++i) {
    const JsonValue& item = value[i];
    // A bad element is reported at the array's own path with the whole expected shape, not at the
    // element's path.
    if (!item.isNumeric() || item.isBool()) WrongType(value, at, expected);
    numbers[i] = item.asDouble();
  }
  return numbers;
}

Rect SceneReader::WholeRect(const JsonValue& value, const JsonPath& at) const {
  constexpr std::string_view kExpected = "an array of 4 integers [x, y, width, height]";
  if (!value.isArray() || value.size() != 4) WrongType(value, at, kExpected);
  std::array<int64_t, 4> v{};
  for (size_t i = 0; i < 4; ++i) {
    JsonPath item = at.Element(i);
    v[i] = Int(value[i], item, std::numeric_limits<int32_t>::min(),
               std::numeric_limits<int32_t>::max());
  }
  // Each element was already checked against the int32_t range. Only the sign of width and height
  // is left to test.
  if (v[2] < 0 || v[3] < 0) Fail(at, "width and height must not be negative");
  // The sums are taken in int64_t, so x 2147483600 with width 100 gives 2147483700 and fails
  // instead of wrapping. A negative x cannot underflow, because width is not negative.
  if (v[0] + v[2] > std::numeric_limits<int32_t>::max() ||
      v[1] + v[3] > std::numeric_limits<int32_t>::max()) {
    Fail(at, "the rectangle reaches beyond the 32-bit coordinate range");
  }
  // Width and height become right and bottom coordinates: [10, 20, 100, 50] gives {10, 20, 110,
  // 70}.
  return Rect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
              static_cast<int32_t>(v[0] + v[2]), static_cast<int32_t>(v[1] + v[3])};
}

DOMRect SceneReader::FractionalRect(const JsonValue& value, const JsonPath& at) const {
  auto v = Numbers<4>(value, at, "an array of 4 numbers [x, y, width, height]");
  if (v[2] < 0 || v[3] < 0) Fail(at, "width and height must not be negative");
  return DOMRect{v[0], v[1], v[0] + v[2], v[1] + v[3]};
}

std::array<int32_t, 2> SceneReader::IntPair(const JsonValue& value, const JsonPath& at) const {
  if (!value.isArray() || value.size() != 2) WrongType(value, at, "an array of 2 integers");
  JsonPath first = at.Element(0);
  JsonPath second = at.Element(1);
  return {Int32(value[0], first), Int32(value[1], second)};
}

std::array<double, 2> SceneReader::NumberPair(const JsonValue& value, const JsonPath& at) const {
  return Numbers<2>(value, at, "an array of 2 numbers");
}

uint32_t SceneReader::Flags(const JsonValue& value, const JsonPath& at,
                            const NameTable& table) const {
  // The integer form is taken as a raw mask in the range 0 to 4294967295. A real such as 3.0 falls
  // through to the array test and fails there.
  if (value.isIntegral() && !value.isBool()) return UInt32(value, at);
  if (!value.isArray()) WrongType(value, at, "an integer or an array of names");
  uint32_t flags = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    JsonPath item = at.Element(i);
    std::string_view name = String(value[i], item);
    auto flag = LookUp(table, name);
    if (!flag) Fail(item, "unknown " + std::string(table.kind) + " \"" + std::string(name) + "\"");
    // Names are OR-ed together, so a repeated name changes nothing and an empty array gives 0.
    flags |= *flag;
  }
  return flags;
}

}  // namespace tessivane::platform::model::scene
