/*
 * Parses scene JSON strictly and turns each parse failure into a message naming the file, line,
 * column and JSON path of the failing byte. JsonScanner walks the raw text up to the failing
 * offset to rebuild the path from its stack of open arrays and objects, and PositionOf counts
 * lines and columns up to the same offset. AppendPathStep is shared by the scanner and
 * JsonPath::ToString, so both spell paths the same way. DescribeType names a value's kind for
 * messages elsewhere.
 */
#include "platform/model/scene_json.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/model/scene_loader.h"

namespace tessivane::platform::model::scene {

namespace {

// Only names built from ASCII letters, digits, '_' and '-' may follow a dot. An empty name returns
// false, so it is written in bracket form.
bool IsPlainName(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

// Walks raw JSON text without building values, tracking where in the document each byte
// lies. Used before parsing, to refuse deep nesting, and after a failed parse, to name the
// path of the offending byte. Member names are kept as raw text (escapes not decoded).
class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : text_(text) {}

  // Scans up to `end` (exclusive) or until the nesting exceeds `maxDepth`; answers the
  // offset where the depth was exceeded, if it was.
  std::optional<size_t> Scan(size_t end, size_t maxDepth) {
    end = std::min(end, text_.size());
    size_t i = 0;
    while (i < end) {
      char c = text_[i];
      switch (c) {
        case '{':
        case '[':
          // Objects start out expecting a key, and arrays start at index 0. Depth is checked after
          // the push, so with maxDepth 2 the text "[[1]]" passes, while "[[[" stops at offset 2.
          frames_.push_back(Frame{c == '{', c == '{', {}, 0});
          if (frames_.size() > maxDepth) return i;
          ++i;
          break;
        case '}':
        case ']':
          // A closer with nothing open is skipped, because this scanner also runs over text that
          // failed to parse.
          if (!frames_.empty()) frames_.pop_back();
          ++i;
          break;
        case ',':
          if (!frames_.empty()) {
            Frame& top = frames_.back();
            // After a comma in an object, the next string is a key again. Clearing the old key
            // keeps a stale name out of the path.
            if (top.object) {
              top.expectKey = true;
              top.key = {};
            } else {
              // In an array, a comma moves to the next element, so "[1,2,3" scanned to its end
              // gives "$[2]".
              ++top.index;
            }
          }
          ++i;
          break;
        case ':':
          // Strings after the colon are values and must not replace the key.
          if (!frames_.empty() && frames_.back().object) frames_.back().expectKey = false;
          ++i;
          break;
        case '"': {
          size_t start = ++i;
          while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
          if (!frames_.empty() && frames_.back().object && frames_.back().expectKey) {
            // The key stays a view into the original text, with escapes still in place.
            frames_.back().key = text_.substr(start, std::min(i, text_.size()) - start);
          }
          ++i;
          break;
        }
        default:
          ++i;
      }
    }
    return std::nullopt;
  }

  std::string Path() const {
    std::string path = "$";
    for (const Frame& frame : frames_) {
      if (frame.object) {
        // An object whose first key has not been reached yet (the offset is just after '{') adds
        // no step.
        if (!frame.key.empty()) AppendPathStep(path, frame.key, -1);
      } else {
        AppendPathStep(path, {}, frame.index);
      }
    }
    return path;
  }

 private:
  struct Frame {
    bool object;
    bool expectKey;
    std::string_view key;
    int64_t index;
  };

  std::string_view text_;
  std::vector<Frame> frames_;
};

struct TextPosition {
  size_t line = 1;
  size_t column = 1;
};

TextPosition PositionOf(std::string_view text, size_t offset) {
  TextPosition position;
  offset = std::min(offset, text.size());
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++position.line;
      position.column = 1;
    } else {
      ++position.column;
    }
  }
  return position;
}

// The scan uses no depth limit, so a path is still rebuilt for too-deep errors; the path reflects
// the frames open at the offset.
std::string Located(const std::string& name, std::string_view text, size_t offset) {
  TextPosition position = PositionOf(text, offset);
  JsonScanner scanner(text);
  scanner.Scan(offset, SIZE_MAX);
  return name + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) +
         ": " + scanner.Path();
}

}  // namespace

void AppendPathStep(std::string& out, std::string_view key, int64_t index) {
  if (index >= 0) {
    out += '[';
    out += std::to_string(index);
    out += ']';
  } else if (IsPlainName(key)) {
    out += '.';
    out += key;
  } else {
    out += "[\"";
    out += key;
    out += "\"]";
  }
}

std::string JsonPath::ToString() const {
  std::vector<const JsonPath*> steps;
  // Steps are gathered from this one up to the root, then replayed from the root down.
  for (const JsonPath* step = this; step != nullptr; step = step->parent) steps.push_back(step);
  std::string out = "$";
  // The outermost step stands for the document itself.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if ((*it)->parent == nullptr) continue;
    AppendPathStep(out, (*it)->key, (*it)->index);
  }
  return out;
}

JsonTree ParseJson(std::string_view text, const std::string& name, int maxDepth) {
  JsonParseError error;
  // The tree decodes strings in place in its own copy; messages read the text as given.
  std::optional<JsonTree> tree = JsonTree::Parse(std::string(text), static_cast<size_t>(maxDepth), &error);
  if (tree && !tree->root().isObject() && !tree->root().isArray()) {
    error.offset = 0;
    error.problem = "A valid JSON document must be either an array or an object value.";
    tree.reset();
  }
  if (tree) return std::move(*tree);
  // The depth limit gets its own message, pointing writers to the flat "nodes" list instead of the
  // generic parse problem.
  if (error.tooDeep) {
    throw SceneError(Located(name, text, error.offset) + ": JSON nested deeper than " +
                     std::to_string(maxDepth) +
                     " levels; write deep documents with the flat \"nodes\" list");
  }
  throw SceneError(Located(name, text, error.offset) + ": malformed JSON: " + error.problem);
}

std::string_view DescribeType(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::Type::kNull:
      return "null";
    case JsonValue::Type::kInt:
    case JsonValue::Type::kUInt:
    case JsonValue::Type::kReal:
      return "a number";
    case JsonValue::Type::kString:
      return "a string";
    case JsonValue::Type::kBool:
      return "a boolean";
    case JsonValue::Type::kArray:
      return "an array";
    case JsonValue::Type::kObject:
      return "an object";
  }
  // Reached only for a type value outside the listed enumerators.
  return "a value";
}

}  // namespace tessivane::platform::model::scene
