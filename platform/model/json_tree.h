#pragma once

// A compact JSON value tree for large documents: scenes and the live collectors' answers.
// One pass over the text builds it; strings are decoded once, in place in the tree's own
// copy of the text; the values of each array or object lie side by side in chunks the tree
// owns, so reading walks memory in order and freeing the tree releases a handful of blocks.
// Object members keep their order and are found by a linear scan (objects here are small;
// long lists are arrays). The reading interface follows JsonCpp's names.
//
// A tree can be changed in the few ways the live backend needs: a member set or added, a
// value built from strings, arrays and objects, and another tree grafted in.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tessivane::platform::model {

class JsonValue {
 public:
  enum class Type : uint8_t { kNull, kBool, kInt, kUInt, kReal, kString, kArray, kObject };

  JsonValue() = default;
  explicit JsonValue(bool value) : type_(Type::kBool), bool_(value) {}
  explicit JsonValue(int64_t value) : type_(Type::kInt) { int_ = value; }
  explicit JsonValue(double value) : type_(Type::kReal) { real_ = value; }
  static JsonValue FromUInt64(uint64_t value) {
    if (value <= static_cast<uint64_t>(INT64_MAX)) return JsonValue(static_cast<int64_t>(value));
    JsonValue number;
    number.type_ = Type::kUInt;
    number.uint_ = value;
    return number;
  }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::kNull; }
  bool isBool() const { return type_ == Type::kBool; }
  bool isString() const { return type_ == Type::kString; }
  bool isArray() const { return type_ == Type::kArray; }
  bool isObject() const { return type_ == Type::kObject; }
  bool isNumeric() const { return type_ == Type::kInt || type_ == Type::kUInt || type_ == Type::kReal; }
  // Written with a fraction or an exponent, or too large for 64 bits.
  bool isReal() const { return type_ == Type::kReal; }
  // As JsonCpp answers them: a whole number that fits, written as one or not.
  bool isInt64() const;
  bool isUInt64() const;
  bool isIntegral() const { return isInt64() || isUInt64(); }

  bool asBool() const { return type_ == Type::kBool && bool_; }
  int64_t asInt64() const;
  uint64_t asUInt64() const;
  double asDouble() const;
  // The string's bytes; empty for other types. Valid while the tree lives.
  std::string_view asStringView() const {
    return type_ == Type::kString ? std::string_view(string_, size_) : std::string_view();
  }
  std::string asString() const { return std::string(asStringView()); }

  // Elements of an array, members of an object; 0 for other types.
  size_t size() const { return IsContainer() ? size_ : 0; }
  bool empty() const { return size() == 0; }
  // An array's element; a null value past the end or for other types.
  const JsonValue& operator[](size_t index) const;
  JsonValue& operator[](size_t index);
  // An object's member; a null value when there is none.
  const JsonValue& operator[](std::string_view key) const;
  const JsonValue* find(std::string_view key) const;
  JsonValue* find(std::string_view key);
  bool isMember(std::string_view key) const { return find(key) != nullptr; }
  // The member name of an object's member.
  std::string_view key() const { return std::string_view(key_, keySize_); }

  // Elements or members in order.
  const JsonValue* begin() const { return IsContainer() ? children_ : nullptr; }
  const JsonValue* end() const { return begin() + size(); }
  JsonValue* begin() { return IsContainer() ? children_ : nullptr; }
  JsonValue* end() { return begin() + size(); }

  // Same type and content (member order counts, numbers compare by value).
  bool operator==(const JsonValue& other) const;
  bool operator==(std::string_view text) const { return isString() && asStringView() == text; }

 private:
  friend class JsonTree;
  friend class JsonParser;

  bool IsContainer() const { return type_ == Type::kArray || type_ == Type::kObject; }

  Type type_ = Type::kNull;
  bool bool_ = false;
  uint32_t keySize_ = 0;
  uint32_t size_ = 0;  // string bytes, elements or members
  const char* key_ = nullptr;
  union {
    int64_t int_ = 0;
    uint64_t uint_;
    double real_;
    const char* string_;
    JsonValue* children_;
  };
};

// Where and why a text is not JSON. `tooDeep` marks nesting beyond the limit, at the
// bracket that went too deep; otherwise `problem` is the reader's complaint.
struct JsonParseError {
  size_t offset = 0;
  std::string problem;
  bool tooDeep = false;
};

class JsonTree {
 public:
  JsonTree();
  ~JsonTree();
  JsonTree(JsonTree&&) noexcept;
  JsonTree& operator=(JsonTree&&) noexcept;

  // Parses strict JSON: no comments, no trailing text or commas, no member name twice in
  // an object, nesting at most `maxDepth` arrays and objects deep. Any value may be the
  // root. The parser keeps no C++ stack per level.
  static std::optional<JsonTree> Parse(std::string text, size_t maxDepth, JsonParseError* error);

  // ---- Reuse ----
  // A tree that is filled again and again (the live backend's answers, one capture after
  // another) keeps its memory: the blocks its values lie in and its text's capacity, as far
  // as the last filling used them, so the next filling touches no fresh pages.

  // Drops every value (the root becomes null) and keeps the memory the last filling used.
  void Clear();
  // Parses `text` from `from` on (strictly, as Parse) in place of this tree's values, in the
  // memory the tree keeps. `text` moves into the tree and gets the tree's previous text back,
  // emptied with its capacity, so a caller reading into it again reuses that memory too.
  // On failure the tree is empty.
  bool Refill(std::string& text, size_t from, size_t maxDepth, JsonParseError* error);
  // Swaps the tree's (emptied) text with `text`, which must be empty: a reader fills the
  // memory the tree's last text used, then hands it back through Refill. Clears the tree.
  void LendText(std::string& text);
  // Parses the root, a string, as JSON where its bytes stand (strings are decoded in place,
  // so nothing is copied); the result becomes the root. Offsets in `error` count from the
  // string's first byte. On failure the tree is empty.
  bool ParseRootString(size_t maxDepth, JsonParseError* error);

  const JsonValue& root() const { return root_; }
  JsonValue& root() { return root_; }

  // ---- Changes ----
  // Values whose text or elements this tree keeps.
  JsonValue String(std::string_view text);
  // Member names must differ.
  JsonValue Array(std::span<const JsonValue> elements);
  JsonValue Array(std::initializer_list<JsonValue> elements) { return Array(std::span(elements.begin(), elements.size())); }
  JsonValue Object(std::span<const std::pair<std::string_view, JsonValue>> members);
  JsonValue Object(std::initializer_list<std::pair<std::string_view, JsonValue>> members) {
    return Object(std::span(members.begin(), members.size()));
  }
  // Sets the member `key` of `object` (added last when it has none) to `value`; both must
  // belong to this tree. Answers the member. Moves the object's members when one is added.
  JsonValue& Set(JsonValue& object, std::string_view key, const JsonValue& value);
  // Takes over the storage of `other`, which is left empty; answers its root, now part of
  // this tree's values.
  JsonValue Graft(JsonTree&& other);

 private:
  friend class JsonParser;
  struct Storage;

  // Parses [begin, begin + size) of this tree's text in place as its new root; clears the
  // tree and answers false when it is not JSON.
  bool ParseFrom(char* begin, size_t size, size_t maxDepth, JsonParseError* error);

  std::unique_ptr<Storage> storage_;
  JsonValue root_;
};

// JSON text of a value: compact, or with `indentation` per level and a member per line.
std::string WriteJson(const JsonValue& value, std::string_view indentation = {});

}  // namespace tessivane::platform::model
