/*
 * Parses JSON text into a tree of JsonValue whose strings and member names point into the parsed
 * text itself: escapes are decoded in place, and containers point at blocks of values carved from
 * chunks that a JsonTree's Storage owns and reuses across fillings. The parser runs without
 * recursion. Each finished value goes onto a pending vector; a closing bracket moves its
 * container's values into one block and turns them into a single value for its parent. JsonTree
 * also builds values after parsing (String, Array, Object, Set, Graft), and these too live only as
 * long as the tree's storage. WriteJson turns a value back into text.
 */
#include "platform/model/json_tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

namespace tessivane::platform::model {

namespace {

// The one value that every lookup of an absent element or member returns; it is
// default-constructed, which is the null value Parse also uses for the literal null.
const JsonValue kNullValue{};

// Exactly JSON's four whitespace bytes: a form feed or vertical tab between tokens is not skipped
// and ends in a syntax error.
bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 2^63 and 2^64 as doubles: the first double out of each range.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Writes one code point as one to four UTF-8 bytes and advances `out`, e.g. 0xE9 gives 0xC3 0xA9.
// Parsed surrogate pairs give at most 0x10FFFF, which still fits four bytes.
void AppendUtf8(char*& out, uint32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

// ---- Values ----

bool JsonValue::isInt64() const {
  switch (type_) {
    case Type::kInt:
      return true;
    case Type::kUInt:
      return false;  // kUInt holds only numbers above INT64_MAX
    case Type::kReal:
      // Only whole reals in [-2^63, 2^63) count: 3.0 does, 3.5 does not, and 2^63 itself is one
      // past INT64_MAX.
      return real_ >= -kTwoTo63 && real_ < kTwoTo63 && std::trunc(real_) == real_;
    default:
      return false;
  }
}

bool JsonValue::isUInt64() const {
  switch (type_) {
    case Type::kInt:
      // A negative kInt has no unsigned value.
      return int_ >= 0;
    case Type::kUInt:
      return true;
    case Type::kReal:
      return real_ >= 0 && real_ < kTwoTo64 && std::trunc(real_) == real_;
    default:
      return false;
  }
}

int64_t JsonValue::asInt64() const {
  switch (type_) {
    case Type::kInt:
      return int_;
    case Type::kUInt:
      return static_cast<int64_t>(uint_);
    case Type::kReal:
      // A real out of range or with a fraction gives 0, not a truncated number: 2.5 gives 0.
      return isInt64() ? static_cast<int64_t>(real_) : 0;
    case Type::kBool:
      return bool_ ? 1 : 0;
    default:
      return 0;
  }
}

uint64_t JsonValue::asUInt64() const {
  switch (type_) {
    case Type::kInt:
      // A negative kInt wraps: -1 gives UINT64_MAX.
      return static_cast<uint64_t>(int_);
    case Type::kUInt:
      return uint_;
    case Type::kReal:
      return isUInt64() ? static_cast<uint64_t>(real_) : 0;
    case Type::kBool:
      return bool_ ? 1 : 0;
    default:
      return 0;
  }
}

double JsonValue::asDouble() const {
  switch (type_) {
    case Type::kInt:
      return static_cast<double>(int_);
    case Type::kUInt:
      return static_cast<double>(uint_);
    case Type::kReal:
      return real_;
    case Type::kBool:
      return bool_ ? 1 : 0;
    default:
      return 0;
  }
}

const JsonValue& JsonValue::operator[](size_t index) const {
  // A non-array or an index past the end gives the shared null value, never an error.
  return type_ == Type::kArray && index < size_ ? children_[index] : kNullValue;
}

JsonValue& JsonValue::operator[](size_t index) {
  // Writing through the shared null value would change every absent value: callers index
  // only within the array.
  return type_ == Type::kArray && index < size_ ? children_[index] : const_cast<JsonValue&>(kNullValue);
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (type_ != Type::kObject) return nullptr;
  // Linear search that returns the first member with that name; parsed objects hold no duplicates,
  // and Set replaces a member instead of adding a second one.
  for (const JsonValue* member = children_; member != children_ + size_; ++member) {
    if (member->keySize_ == key.size() && std::memcmp(member->key_, key.data(), key.size()) == 0) return member;
  }
  return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
  return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->find(key));
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
  const JsonValue* member = find(key);
  return member ? *member : kNullValue;
}

bool JsonValue::operator==(const JsonValue& other) const {
  if (isNumeric() && other.isNumeric()) {
    // When either side is real, both are compared as doubles, so 1 equals 1.0.
    if (isReal() || other.isReal()) return asDouble() == other.asDouble();
    // Both are whole here. Comparing the isInt64 flag keeps -1 (a kInt whose unsigned bits are
    // UINT64_MAX) apart from a kUInt holding UINT64_MAX.
    return isInt64() == other.isInt64() && asUInt64() == other.asUInt64();
  }
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::kNull:
      return true;
    case Type::kBool:
      return bool_ == other.bool_;
    case Type::kString:
      return asStringView() == other.asStringView();
    case Type::kArray:
    case Type::kObject:
      if (size_ != other.size_) return false;
      for (uint32_t i = 0; i < size_; ++i) {
        // Members are compared in order, so objects with the same members in a different order are
        // unequal.
        if (type_ == Type::kObject && children_[i].key() != other.children_[i].key()) return false;
        if (!(children_[i] == other.children_[i])) return false;
      }
      return true;
    default:
      return false;
  }
}

// ---- Storage ----

struct JsonTree::Storage {
  // A fixed array of values; chunks never grow or move, so pointers into them stay valid until
  // Clear drops the chunk.
  struct Chunk {
    std::unique_ptr<JsonValue[]> values;
    size_t size;
  };
  std::string text;  // the parsed text; strings are decoded in place inside it
  std::vector<Chunk> chunks;
  size_t current = 0;  // the chunk values are taken from; the ones after it are kept for reuse
  bool filled = false;  // values were taken since the last Clear
  // `next` and `left` are the free part of the current chunk. `nextChunk` is the size of the next
  // new chunk; it doubles from 1024 up to 65536 values.
  JsonValue* next = nullptr;
  size_t left = 0;
  size_t nextChunk = 1024;
  // A deque: adding a string never moves the ones already kept, so views into short strings held
  // inside the string objects stay valid.
  std::deque<std::string> strings;  // texts of values and keys added after parsing
  // Storages of trees taken in by Graft; values of this tree point into them, so they live until
  // Clear.
  std::vector<std::unique_ptr<Storage>> grafted;
  // The parser's values of open containers, kept with the tree so that refilling reuses it.
  std::vector<JsonValue> pending;
  // The largest pending size of the parses since the last Clear, used to decide whether to release
  // the pending vector.
  size_t pendingPeak = 0;

  // Hands out `count` consecutive values. Example: with no chunks, a request for 10 makes chunk 0
  // of 1024 values (nextChunk becomes 2048) and leaves 1014. A request larger than what is left
  // abandons the rest of the current chunk. A count of 0 returns the cursor unchanged, which may
  // be null.
  JsonValue* Allocate(size_t count) {
    filled = true;
    if (count > left) {
      // A kept chunk that holds the request, else a new one after those in use.
      size_t chunk = chunks.empty() ? 0 : current + 1;
      while (chunk < chunks.size() && chunks[chunk].size < count) ++chunk;
      // No kept chunk was large enough: a new one is appended after all the chunks, used or kept.
      if (chunk == chunks.size()) {
        size_t size = std::max(count, nextChunk);
        nextChunk = std::min<size_t>(nextChunk * 2, 65536);
        chunks.push_back({std::make_unique<JsonValue[]>(size), size});
      }
      // A kept chunk passed over (too small for this request) is not used again until the
      // next filling: values are taken in order.
      current = chunk;
      next = chunks[chunk].values.get();
      left = chunks[chunk].size;
    }
    JsonValue* block = next;
    next += count;
    left -= count;
    return block;
  }

  std::string_view Keep(std::string_view text) { return strings.emplace_back(text); }

  // Values and texts are dropped; chunks the last filling used stay, the others go, so what
  // a tree keeps is bounded by its last filling.
  void Clear() {
    // Example: if the last filling reached chunk 2 of 5, chunks 3 and 4 are freed and 0 to 2 are
    // kept.
    if (filled && !chunks.empty()) chunks.resize(current + 1);
    filled = false;
    current = 0;
    next = chunks.empty() ? nullptr : chunks[0].values.get();
    left = chunks.empty() ? 0 : chunks[0].size;
    strings.clear();
    grafted.clear();
    text.clear();
    // Example: peak 100 and capacity 5000 exceed 4·100+1024, so the vector's memory is released.
    // With no parse since the last Clear (peak 0), nothing is released.
    if (pendingPeak > 0 && pending.capacity() > 4 * pendingPeak + 1024) std::vector<JsonValue>().swap(pending);
    pending.clear();
    pendingPeak = 0;
  }
};

JsonTree::JsonTree() : storage_(std::make_unique<Storage>()) {}
JsonTree::~JsonTree() = default;
JsonTree::JsonTree(JsonTree&&) noexcept = default;
JsonTree& JsonTree::operator=(JsonTree&&) noexcept = default;

JsonValue JsonTree::String(std::string_view text) {
  // A value's length is 32 bits.
  if (text.size() > UINT32_MAX) throw std::length_error("JSON string too long");
  std::string_view kept = storage_->Keep(text);
  JsonValue value;
  value.type_ = JsonValue::Type::kString;
  value.size_ = static_cast<uint32_t>(kept.size());
  value.string_ = kept.data();
  return value;
}

JsonValue JsonTree::Array(std::span<const JsonValue> elements) {
  JsonValue value;
  value.type_ = JsonValue::Type::kArray;
  value.size_ = static_cast<uint32_t>(elements.size());
  value.children_ = storage_->Allocate(elements.size());
  std::copy(elements.begin(), elements.end(), value.children_);
  return value;
}

JsonValue JsonTree::Object(std::span<const std::pair<std::string_view, JsonValue>> members) {
  JsonValue value;
  value.type_ = JsonValue::Type::kObject;
  value.size_ = static_cast<uint32_t>(members.size());
  value.children_ = storage_->Allocate(members.size());
  JsonValue* member = value.children_;
  for (const auto& [key, content] : members) {
    // Each name is copied into the tree's strings. The key is set after the content is copied so
    // that the content's own key, if it has one, is overwritten.
    std::string_view name = storage_->Keep(key);
    *member = content;
    member->key_ = name.data();
    member->keySize_ = static_cast<uint32_t>(name.size());
    ++member;
  }
  return value;
}

JsonValue& JsonTree::Set(JsonValue& object, std::string_view key, const JsonValue& value) {
  if (!object.isObject()) throw std::logic_error("JSON member set on a value that is not an object");
  if (JsonValue* member = object.find(key)) {
    // Assigning the value copies its key as well; the member's existing name is restored
    // afterwards. Its length equals key.size(), because find matched it.
    const char* name = member->key_;
    *member = value;
    member->key_ = name;
    member->keySize_ = static_cast<uint32_t>(key.size());
    return *member;
  }
  // A new block of size + 1 values receives the object's members. The old block stays unused in
  // its chunk until Clear, and references to members taken before this call still point at the old
  // block.
  JsonValue* children = storage_->Allocate(object.size_ + 1);
  std::copy(object.children_, object.children_ + object.size_, children);
  std::string_view name = storage_->Keep(key);
  JsonValue& added = children[object.size_];
  added = value;
  added.key_ = name.data();
  added.keySize_ = static_cast<uint32_t>(name.size());
  object.children_ = children;
  ++object.size_;
  return added;
}

JsonValue JsonTree::Graft(JsonTree&& other) {
  // The root's pointers lead into the other tree's storage, so that storage moves here and stays
  // alive. The other tree gets a fresh storage and stays usable.
  JsonValue root = other.root_;
  storage_->grafted.push_back(std::move(other.storage_));
  other.storage_ = std::make_unique<Storage>();
  other.root_ = JsonValue();
  return root;
}

// ---- Parser ----

class JsonParser {
 public:
  // Parses `size` bytes at `text`, which lie in the storage's text.
  JsonParser(JsonTree::Storage& storage, char* text, size_t size, size_t maxDepth)
      : storage_(storage), text_(text), size_(size), maxDepth_(maxDepth), pending_(storage.pending) {
    // The storage's own vector is reused across parses, so its capacity carries over from the last
    // parse.
    pending_.clear();
  }
  ~JsonParser() {
    // Recorded for Storage::Clear, which decides from the peak whether to release the vector.
    storage_.pendingPeak = std::max(storage_.pendingPeak, peak_);
    pending_.clear();
  }

  // Every syntax error unwinds as a Failure to this point. The error is filled only when the
  // caller passed one.
  std::optional<JsonValue> Run(JsonParseError* error) {
    try {
      return Parse();
    } catch (const Failure& failure) {
      if (error) {
        error->offset = failure.offset;
        error->problem = failure.problem;
        error->tooDeep = failure.tooDeep;
      }
      return std::nullopt;
    }
  }

 private:
  struct Failure {
    size_t offset;
    std::string problem;
    bool tooDeep = false;
  };
  // `key` and `keySize` are the name the container has in its parent object; Close puts them on
  // the finished value.
  struct Frame {
    bool object;
    size_t first;  // index in pending_ of its first element or member
    size_t offset;  // of its opening bracket
    const char* key;
    uint32_t keySize;
  };

  [[noreturn]] void Fail(size_t offset, std::string problem) { throw Failure{offset, std::move(problem)}; }

  void SkipWhitespace() {
    while (at_ < size_ && IsWhitespace(text_[at_])) ++at_;
  }

  // Each round reads one value. A scalar or an empty container is finished at once, while a
  // non-empty container pushes a frame and the next round reads its first element. Nesting
  // therefore costs frames_ entries rather than stack, and maxDepth bounds it.
  JsonValue Parse() {
    // A UTF-8 byte order mark is not part of the document.
    if (size_ >= 3 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0) at_ = 3;
    const char* key = nullptr;  // the member name read for the value that follows
    uint32_t keySize = 0;
    for (;;) {
      // A value starts here.
      SkipWhitespace();
      if (at_ >= size_) Fail(at_, "Syntax error: value, object or array expected.");
      // The name read before the colon belongs to this value only. Resetting it keeps the next
      // value, e.g. in an array, from taking it.
      const char* valueKey = std::exchange(key, nullptr);
      uint32_t valueKeySize = std::exchange(keySize, 0);
      char c = text_[at_];
      JsonValue value;
      bool opened = false;
      if (c == '{' || c == '[') {
        frames_.push_back(Frame{c == '{', pending_.size(), at_, valueKey, valueKeySize});
        // The depth is checked after the push: with maxDepth 1, "[[1]]" fails at the second
        // bracket, with tooDeep set and no problem text.
        if (frames_.size() > maxDepth_) throw Failure{at_, {}, true};
        ++at_;
        SkipWhitespace();
        // An empty container is closed at once through its frame, so it still gets a zero-size
        // value carrying its member name.
        if (at_ < size_ && text_[at_] == (c == '{' ? '}' : ']')) {
          ++at_;
          value = Close();
        } else {
          opened = true;
        }
      } else {
        if (c == '"') {
          value = ParseString();
        } else if (c == '-' || IsDigit(c)) {
          value = ParseNumber();
        } else if (Literal("true")) {
          value = JsonValue(true);
        } else if (Literal("false")) {
          value = JsonValue(false);
        } else if (Literal("null")) {
          value = JsonValue();
        } else {
          Fail(at_, "Syntax error: value, object or array expected.");
        }
        value.key_ = valueKey;
        value.keySize_ = valueKeySize;
      }
      // A finished value joins its container; what follows it may close that one too.
      while (!opened) {
        if (frames_.empty()) {
          SkipWhitespace();
          // Anything after the root value other than whitespace fails.
          if (at_ < size_) Fail(at_, "Extra non-whitespace after JSON value.");
          return value;
        }
        pending_.push_back(value);
        peak_ = std::max(peak_, pending_.size());
        SkipWhitespace();
        bool object = frames_.back().object;
        if (at_ < size_ && text_[at_] == ',') {
          ++at_;
          // A comma means another value of the same container follows, so the outer loop reads it.
          break;
        }
        if (at_ < size_ && text_[at_] == (object ? '}' : ']')) {
          ++at_;
          value = Close();
          // The closed container is now a finished value; the next round of this loop adds it to
          // its own parent.
          continue;
        }
        Fail(at_, object ? "Missing ',' or '}' in object declaration" : "Missing ',' or ']' in array declaration");
      }
      // Inside an object, a member name and a colon come before the value.
      if (frames_.back().object) {
        SkipWhitespace();
        // This also rejects a trailing comma: {"a":1,} fails here at the '}'.
        if (at_ >= size_ || text_[at_] != '"') Fail(at_, "Missing '}' or object member name");
        JsonValue name = ParseString();
        // The name's view points into the decoded text and is kept until the value after the colon
        // takes it.
        key = name.string_;
        keySize = name.size_;
        SkipWhitespace();
        if (at_ >= size_ || text_[at_] != ':') Fail(at_, "Missing ':' after object member name");
        ++at_;
      }
    }
  }

  bool Literal(std::string_view word) {
    // `size_ - at_` cannot underflow: Parse checked at_ < size_ before calling.
    if (size_ - at_ < word.size() || std::memcmp(text_ + at_, word.data(), word.size()) != 0) return false;
    at_ += word.size();
    return true;
  }

  // Ends the innermost container: its values move to one block of the tree.
  JsonValue Close() {
    Frame frame = frames_.back();
    frames_.pop_back();
    size_t count = pending_.size() - frame.first;
    // Containers store their count in 32 bits.
    if (count > UINT32_MAX) Fail(frame.offset, "too many values in one array or object");
    JsonValue value;
    value.type_ = frame.object ? JsonValue::Type::kObject : JsonValue::Type::kArray;
    value.size_ = static_cast<uint32_t>(count);
    value.children_ = storage_.Allocate(count);
    // The container's values leave pending_, which then holds only those of its open ancestors.
    std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(frame.first), pending_.end(), value.children_);
    pending_.resize(frame.first);
    if (frame.object) CheckDuplicates(value);
    value.key_ = frame.key;
    value.keySize_ = frame.keySize;
    return value;
  }

  // Member names are decoded in place, so a name's bytes start right after its quote.
  void CheckDuplicates(const JsonValue& object) {
    const JsonValue* members = object.children_;
    size_t count = object.size_;
    const JsonValue* twice = nullptr;
    if (count <= 16) {
      // Small objects compare every pair. The member reported is the first one whose name appeared
      // earlier.
      for (size_t i = 1; i < count && !twice; ++i) {
        for (size_t j = 0; j < i; ++j) {
          if (members[i].key() == members[j].key()) {
            twice = &members[i];
            break;
          }
        }
      }
    } else {
      std::vector<const JsonValue*> sorted(count);
      for (size_t i = 0; i < count; ++i) sorted[i] = &members[i];
      std::sort(sorted.begin(), sorted.end(), [](const JsonValue* a, const JsonValue* b) {
        // Equal names sort by address, i.e. by their order in the object.
        return a->key() != b->key() ? a->key() < b->key() : a < b;
      });
      for (size_t i = 1; i < count; ++i) {
        // Each later duplicate of a name is a candidate, and the one with the lowest address wins.
        // That is the same member the small-object path reports, so both paths give the same
        // error.
        if (sorted[i]->key() == sorted[i - 1]->key() && (!twice || sorted[i] < twice)) twice = sorted[i];
      }
    }
    if (twice) {
      // One byte before the name's first byte is its opening quote, and that is the offset
      // reported.
      Fail(static_cast<size_t>(twice->key_ - text_) - 1, "Duplicate key: '" + std::string(twice->key()) + "'");
    }
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits at `from`.
  uint32_t Hex4(size_t from, size_t escape) {
    // Fewer than four bytes left before the end of the text fail, rather than being read past it.
    if (size_ - from < 4) Fail(escape, "Bad unicode escape sequence in string: four digits expected.");
    uint32_t code = 0;
    for (size_t i = from; i < from + 4; ++i) {
      int digit = HexDigit(text_[i]);
      if (digit < 0) Fail(escape, "Bad unicode escape sequence in string: hexadecimal digit expected.");
      // Example: "00e9" gives 0xE9, i.e. 233.
      code = code * 16 + static_cast<uint32_t>(digit);
    }
    return code;
  }

  // The string at the opening quote, decoded where it stands (decoding never lengthens it).
  JsonValue ParseString() {
    size_t quote = at_;
    size_t start = ++at_;
    // Plain runs are skipped without copying; the first escape starts the in-place copy.
    while (at_ < size_ && text_[at_] != '"' && text_[at_] != '\\') ++at_;
    // `out` starts at the first escape or at the closing quote. The bytes before it are already
    // where the decoded string needs them.
    char* out = text_ + at_;
    while (at_ < size_ && text_[at_] != '"') {
      char c = text_[at_];
      if (c != '\\') {
        *out++ = c;
        ++at_;
        continue;
      }
      size_t escape = at_;
      // A backslash as the last byte leaves the loop, and the missing quote is reported below.
      if (++at_ >= size_) break;
      char kind = text_[at_++];
      switch (kind) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '/': *out++ = '/'; break;
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 'r': *out++ = '\r'; break;
        case 't': *out++ = '\t'; break;
        case 'u': {
          uint32_t code = Hex4(at_, escape);
          at_ += 4;
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (size_ - at_ < 6 || text_[at_] != '\\' || text_[at_ + 1] != 'u') {
              Fail(escape, "additional six characters expected to parse unicode surrogate pair.");
            }
            uint32_t low = Hex4(at_ + 2, escape);
            if (low < 0xDC00 || low > 0xDFFF) {
              Fail(escape, "expecting another \\u token to begin the second half of a unicode surrogate pair");
            }
            at_ += 6;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          Fail(escape, "Bad escape sequence in string");
      }
    }
    // The error points at the opening quote of the unterminated string.
    if (at_ >= size_) Fail(quote, "Missing '\"' at the end of a string");
    size_t length = static_cast<size_t>(out - (text_ + start));
    ++at_;
    if (length > UINT32_MAX) Fail(quote, "string too long");
    JsonValue value;
    value.type_ = JsonValue::Type::kString;
    value.size_ = static_cast<uint32_t>(length);
    // The string's bytes are the decoded ones, written over the start of its text.
    value.string_ = text_ + start;
    return value;
  }

  JsonValue ParseNumber() {
    size_t start = at_;
    bool negative = text_[at_] == '-';
    if (negative) ++at_;
    size_t digits = at_;
    // A leading zero takes only one digit, so in "012" the run-on loop below takes "12" and the
    // whole text "012" is rejected.
    if (at_ < size_ && text_[at_] == '0') {
      ++at_;
    } else {
      while (at_ < size_ && IsDigit(text_[at_])) ++at_;
    }
    bool whole = true;
    // A lone "-", or a point or exponent without digits after it ("1.", "1e"), leaves the number
    // invalid.
    bool valid = at_ > digits;
    if (valid && at_ < size_ && text_[at_] == '.') {
      whole = false;
      size_t fraction = ++at_;
      while (at_ < size_ && IsDigit(text_[at_])) ++at_;
      valid = at_ > fraction;
    }
    if (valid && at_ < size_ && (text_[at_] == 'e' || text_[at_] == 'E')) {
      whole = false;
      ++at_;
      if (at_ < size_ && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      size_t exponent = at_;
      while (at_ < size_ && IsDigit(text_[at_])) ++at_;
      valid = at_ > exponent;
    }
    // A number runs on into digits, signs, points and exponents; all of them are its text.
    while (at_ < size_ && (IsDigit(text_[at_]) || text_[at_] == '.' || text_[at_] == '-' ||
                           text_[at_] == '+' || text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      valid = false;
    }
    std::string_view written(text_ + start, at_ - start);
    if (!valid) Fail(start, "'" + std::string(written) + "' is not a number.");
    JsonValue value;
    if (whole) {
      uint64_t magnitude = 0;
      // Only the digits are read here, without the sign. A magnitude over 64 bits fails from_chars
      // and falls through to the double path.
      auto [end, problem] = std::from_chars(text_ + digits, text_ + at_, magnitude);
      (void)end;
      if (problem == std::errc()) {
        if (!negative && magnitude <= static_cast<uint64_t>(INT64_MAX)) {
          value.type_ = JsonValue::Type::kInt;
          value.int_ = static_cast<int64_t>(magnitude);
          return value;
        }
        // Values above INT64_MAX and up to UINT64_MAX become kUInt, the only numbers that type
        // holds.
        if (!negative) {
          value.type_ = JsonValue::Type::kUInt;
          value.uint_ = magnitude;
          return value;
        }
        if (magnitude <= static_cast<uint64_t>(INT64_MAX) + 1) {
          value.type_ = JsonValue::Type::kInt;
          // The subtraction happens in unsigned arithmetic: for "-9223372036854775808" it gives
          // 2^63, which converts to INT64_MIN.
          value.int_ = static_cast<int64_t>(0 - magnitude);
          return value;
        }
      }
    }
    // Fractions, exponents and whole numbers beyond 64 bits.
    double number = 0;
    auto [end, problem] = std::from_chars(text_ + start, text_ + at_, number);
    // Out-of-range exponents such as "1e400" are rejected instead of becoming infinity.
    if (problem != std::errc() || end != text_ + at_ || !std::isfinite(number)) {
      Fail(start, "'" + std::string(written) + "' is not a number.");
    }
    value.type_ = JsonValue::Type::kReal;
    value.real_ = number;
    return value;
  }

  JsonTree::Storage& storage_;
  char* text_;
  size_t size_;
  size_t maxDepth_;
  size_t at_ = 0;
  std::vector<Frame> frames_;
  std::vector<JsonValue>& pending_;  // values of the open containers, innermost last
  size_t peak_ = 0;
};

std::optional<JsonTree> JsonTree::Parse(std::string text, size_t maxDepth, JsonParseError* error) {
  JsonTree tree;
  // The text is taken by value and swapped into the tree by Refill, so it is not copied again.
  if (!tree.Refill(text, 0, maxDepth, error)) return std::nullopt;
  return tree;
}

void JsonTree::Clear() {
  storage_->Clear();
  root_ = JsonValue();
}

void JsonTree::LendText(std::string& text) {
  // After Clear the tree's text is empty but keeps its capacity. The swap hands that buffer back
  // to the caller, and the tree keeps the caller's text.
  Clear();
  storage_->text.swap(text);
}

bool JsonTree::Refill(std::string& text, size_t from, size_t maxDepth, JsonParseError* error) {
  Clear();
  storage_->text.swap(text);
  // The caller ends up with an empty string holding the tree's previous buffer, ready for the next
  // text.
  text.clear();
  std::string& kept = storage_->text;
  from = std::min(from, kept.size());
  // A text far shorter than the memory it sits in (the page got smaller) gives the rest back.
  if (kept.capacity() > 4 * kept.size() + 65536) {
    kept.erase(0, from);
    from = 0;
    kept.shrink_to_fit();
  }
  return ParseFrom(kept.data() + from, kept.size() - from, maxDepth, error);
}

bool JsonTree::ParseRootString(size_t maxDepth, JsonParseError* error) {
  std::string_view bytes = root_.asStringView();
  std::string& text = storage_->text;
  // The root string lies inside the parsed text only if its bytes fall within the text's buffer.
  const bool inText = root_.isString() && !text.empty() && bytes.data() >= text.data() &&
                      bytes.data() + bytes.size() <= text.data() + text.size();
  if (!inText) {
    // A string this tree made, or another's: parsed from a copy.
    std::string copy(bytes);
    return Refill(copy, 0, maxDepth, error);
  }
  // The envelope's values stay in the chunks until the tree is cleared; the text's bytes
  // around the string are not looked at again.
  return ParseFrom(text.data() + (bytes.data() - text.data()), bytes.size(), maxDepth, error);
}

bool JsonTree::ParseFrom(char* begin, size_t size, size_t maxDepth, JsonParseError* error) {
  JsonParser parser(*storage_, begin, size, maxDepth);
  std::optional<JsonValue> root = parser.Run(error);
  if (!root) {
    // A failed parse clears the whole tree, including any earlier root and values.
    Clear();
    return false;
  }
  root_ = *root;
  return true;
}

// ---- Writer ----

namespace {

void WriteString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 15];
          out += kHex[c & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Recursion follows the value's nesting, and `depth` serves only for indentation. An empty
// indentation gives compact output: no newlines, and no space after colons.
void WriteValue(std::string& out, const JsonValue& value, std::string_view indentation, size_t depth) {
  auto newline = [&](size_t level) {
    if (indentation.empty()) return;
    out += '\n';
    for (size_t i = 0; i < level; ++i) out += indentation;
  };
  char buffer[32];
  switch (value.type()) {
    case JsonValue::Type::kNull:
      out += "null";
      break;
    case JsonValue::Type::kBool:
      out += value.asBool() ? "true" : "false";
      break;
    case JsonValue::Type::kInt:
      // 32 bytes hold any 64-bit integer, which takes at most 20.
      out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.asInt64()).ptr);
      break;
    case JsonValue::Type::kUInt:
      out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.asUInt64()).ptr);
      break;
    case JsonValue::Type::kReal: {
      char* end = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble()).ptr;
      std::string_view written(buffer, static_cast<size_t>(end - buffer));
      out += written;
      // Stays a real number when read back.
      if (written.find_first_of(".eEn") == std::string_view::npos) out += ".0";
      break;
    }
    case JsonValue::Type::kString:
      WriteString(out, value.asStringView());
      break;
    case JsonValue::Type::kArray:
    case JsonValue::Type::kObject: {
      bool object = value.isObject();
      out += object ? '{' : '[';
      bool first = true;
      for (const JsonValue& child : value) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        if (object) {
          WriteString(out, child.key());
          out += indentation.empty() ? ":" : ": ";
        }
        WriteValue(out, child, indentation, depth + 1);
      }
      // An empty container is written as [] or {}, with no line break inside.
      if (!value.empty()) newline(depth);
      out += object ? '}' : ']';
      break;
    }
  }
}

}  // namespace

// Builds the text of a whole value into one new string.
std::string WriteJson(const JsonValue& value, std::string_view indentation) {
  std::string out;
  WriteValue(out, value, indentation, 0);
  return out;
}

}  // namespace tessivane::platform::model
