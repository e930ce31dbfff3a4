#include "platform/model/scene_json.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include <json/reader.h>

#include "platform/model/scene_loader.h"

namespace tessivane::platform::model::scene {

namespace {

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
          frames_.push_back(Frame{c == '{', c == '{', {}, 0});
          if (frames_.size() > maxDepth) return i;
          ++i;
          break;
        case '}':
        case ']':
          if (!frames_.empty()) frames_.pop_back();
          ++i;
          break;
        case ',':
          if (!frames_.empty()) {
            Frame& top = frames_.back();
            if (top.object) {
              top.expectKey = true;
              top.key = {};
            } else {
              ++top.index;
            }
          }
          ++i;
          break;
        case ':':
          if (!frames_.empty() && frames_.back().object) frames_.back().expectKey = false;
          ++i;
          break;
        case '"': {
          size_t start = ++i;
          while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
          if (!frames_.empty() && frames_.back().object && frames_.back().expectKey) {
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

size_t OffsetOf(std::string_view text, size_t line, size_t column) {
  size_t offset = 0;
  for (size_t current = 1; current < line && offset < text.size(); ++offset) {
    if (text[offset] == '\n') ++current;
  }
  return std::min(text.size(), offset + (column > 0 ? column - 1 : 0));
}

// JsonCpp reports "* Line 3, Column 14\n  Missing ',' or '}' in object declaration\n...".
struct ReaderError {
  size_t line = 0;
  size_t column = 0;
  std::string problem;
};

ReaderError ParseReaderError(const std::string& errors) {
  ReaderError error;
  size_t at = errors.find("Line ");
  if (at != std::string::npos) {
    const char* p = errors.data() + at + 5;
    const char* end = errors.data() + errors.size();
    auto lineResult = std::from_chars(p, end, error.line);
    p = lineResult.ptr;
    size_t columnAt = errors.find("Column ", static_cast<size_t>(p - errors.data()));
    if (columnAt != std::string::npos) {
      std::from_chars(errors.data() + columnAt + 7, end, error.column);
    }
  }
  size_t lineEnd = errors.find('\n');
  size_t problemStart = lineEnd == std::string::npos ? errors.size() : lineEnd + 1;
  size_t problemEnd = errors.find('\n', problemStart);
  std::string problem = errors.substr(problemStart, problemEnd == std::string::npos
                                                       ? std::string::npos
                                                       : problemEnd - problemStart);
  size_t first = problem.find_first_not_of(' ');
  error.problem = first == std::string::npos ? errors : problem.substr(first);
  return error;
}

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
  for (const JsonPath* step = this; step != nullptr; step = step->parent) steps.push_back(step);
  std::string out = "$";
  // The outermost step stands for the document itself.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if ((*it)->parent == nullptr) continue;
    AppendPathStep(out, (*it)->key, (*it)->index);
  }
  return out;
}

Json::Value ParseJson(std::string_view text, const std::string& name, int maxDepth) {
  JsonScanner depthScanner(text);
  if (auto offset = depthScanner.Scan(text.size(), static_cast<size_t>(maxDepth))) {
    throw SceneError(Located(name, text, *offset) + ": JSON nested deeper than " +
                     std::to_string(maxDepth) +
                     " levels; write deep documents with the flat \"nodes\" list");
  }

  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // The depth was checked above; the reader's own limit must not fire first.
  builder["stackLimit"] = maxDepth + 8;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const std::exception& e) {
    errors = e.what();
  }
  if (!parsed) {
    ReaderError error = ParseReaderError(errors);
    size_t offset = error.line > 0 ? OffsetOf(text, error.line, error.column) : 0;
    throw SceneError(Located(name, text, offset) + ": malformed JSON: " + error.problem);
  }
  return root;
}

std::string_view DescribeType(const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      return "null";
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      return "a number";
    case Json::stringValue:
      return "a string";
    case Json::booleanValue:
      return "a boolean";
    case Json::arrayValue:
      return "an array";
    case Json::objectValue:
      return "an object";
  }
  return "a value";
}

std::string_view MemberName(const Json::Value::const_iterator& it) {
  const char* end = nullptr;
  const char* begin = it.memberName(&end);
  return begin ? std::string_view(begin, static_cast<size_t>(end - begin)) : std::string_view();
}

}  // namespace tessivane::platform::model::scene
