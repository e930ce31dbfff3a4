#include "script/javascript_helper.h"

#include <json/json.h>

#include <memory>
#include <mutex>
#include <utility>

#include "output/text_format.h"
#include "script/page_scripts.h"

namespace tessivane {

namespace {

constexpr char16_t kTransferAreaId[] = u"ZORPTransferArea";

// Answers nest one object deep; anything deeper is not the wrapper's and is refused
// before it can exhaust the reader.
constexpr int kAnswerNestingLimit = 16;

// The process-wide copy of the last script error, shared by every helper.
struct SharedScriptError {
  std::mutex mutex;
  std::u16string text;
};

SharedScriptError& LastJavaScriptError() {
  static SharedScriptError error;
  return error;
}

void RememberJavaScriptError(const std::u16string& text) {
  SharedScriptError& error = LastJavaScriptError();
  std::lock_guard<std::mutex> lock(error.mutex);
  error.text = text;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
int EscapedUnit(const std::string& text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  for (size_t k = at + 2; k < at + 6; ++k) {
    if (!IsHexDigit(text[k])) return -1;
  }
  return std::stoi(text.substr(at + 2, 4), nullptr, 16);
}

// JSON escapes of lone surrogates (a modern serializer writes them for half an emoji)
// become U+FFFD, so that the reader keeps the answer.
void ReplaceLoneSurrogateEscapes(std::string& text) {
  for (size_t at = text.find('\\'); at != std::string::npos && at + 1 < text.size(); at = text.find('\\', at)) {
    const int unit = EscapedUnit(text, at);
    if (unit < 0) {
      at += 2;  // another escape, such as "\\" itself
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int next = EscapedUnit(text, at + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        at += 12;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) text.replace(at + 2, 4, "FFFD");
    at += 6;
  }
}

enum class Answer { kRead, kNotAnswer, kTooDeep };

// Reads {value, valueType}; `stoppedMs` gets the time limit when the answer says that the
// limit stopped the script (the member "stopped"), else 0.
Answer ReadResult(const std::u16string& text, std::u16string& type, std::u16string& value, int& stoppedMs) {
  std::string utf8 = ToUtf8(text);
  ReplaceLoneSurrogateEscapes(utf8);
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kAnswerNestingLimit;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  try {
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors)) return Answer::kNotAnswer;
  } catch (const std::exception&) {
    return Answer::kTooDeep;  // the reader gives up past the nesting limit by throwing
  }
  if (!root.isObject()) return Answer::kNotAnswer;
  const Json::Value& typeMember = root["valueType"];
  const Json::Value& valueMember = root["value"];
  if (!typeMember.isString() || !valueMember.isString()) return Answer::kNotAnswer;
  type = FromUtf8(typeMember.asString());
  value = FromUtf8(valueMember.asString());
  const Json::Value& stopped = root["stopped"];
  stoppedMs = stopped.isInt() && stopped.asInt() > 0 ? stopped.asInt() : 0;
  return Answer::kRead;
}

// How a note names a script: its text with runs of white space as one space, at most the
// first 60 characters.
std::u16string ScriptName(const std::u16string& script) {
  constexpr size_t kShown = 60;
  std::u16string name;
  bool space = false;
  for (char16_t c : script) {
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
      space = !name.empty();
      continue;
    }
    if (space) name += u' ';
    space = false;
    name += c;
    if (name.size() > kShown) break;
  }
  if (name.size() > kShown) {
    name.resize(kShown);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    name += u'\u2026';
  }
  return name;
}

// Takes the transfer element out of the body however the run ends.
class TransferElementGuard {
 public:
  TransferElementGuard(platform::HTMLElement& body, platform::Element& element) : body_(body), element_(element) {}
  ~TransferElementGuard() {
    auto parent = element_.ParentNode();
    if (parent && parent->Identity() == body_.Identity()) body_.RemoveChild(element_);
  }
  TransferElementGuard(const TransferElementGuard&) = delete;
  TransferElementGuard& operator=(const TransferElementGuard&) = delete;

 private:
  platform::HTMLElement& body_;
  platform::Element& element_;
};

}  // namespace

FFJavaScriptHelper::FFJavaScriptHelper(platform::Ref<platform::Document> document)
    : document_(std::move(document)) {}

std::u16string EscapeForJavaScriptString(const std::u16string& text) {
  std::u16string escaped = ReplaceAll(text, u"\\", u"\\\\");
  escaped = ReplaceAll(escaped, u"\"", u"\\\"");
  escaped = ReplaceAll(escaped, u"\r", u"\\r");
  return ReplaceAll(escaped, u"\n", u"\\n");
}

int FFJavaScriptHelper::RunScript(const std::u16string& script, std::u16string& resultType,
                                  std::u16string& resultValue) {
  if (!document_) return 0;
  auto html = document_->AsHTMLDocument();
  auto body = html ? html->Body() : nullptr;
  if (!body) return 0;
  auto element = document_->CreateElement(u"script");
  if (!element) return 0;

  std::u16string text = ScriptWrapperHead();
  text += EscapeForJavaScriptString(script);
  text += ScriptWrapperTail();
  element->SetAttribute(u"id", kTransferAreaId);
  if (!element->SetTextContent(text)) return 0;
  if (!body->AppendChild(*element)) return 0;
  TransferElementGuard guard(*body, *element);

  // The wrapper has replaced the script's text by its JSON answer; without a script
  // engine the text is still the script and reads as no answer.
  std::u16string type;
  std::u16string value;
  int stoppedMs = 0;
  switch (ReadResult(element->TextContent(), type, value, stoppedMs)) {
    case Answer::kRead: break;
    case Answer::kNotAnswer: return 0;
    case Answer::kTooDeep:
      notes_.push_back(
          u"Page script: the page's answer nests deeper than 16 levels and was dropped; the script's result is "
          u"lost, the capture goes on.");
      return 0;
  }
  resultType = type;
  if (type == u"ERROR") {
    lastError_ = value;
    RememberJavaScriptError(value);
    // The caller reports the failure in its own terms; which script the limit stopped is
    // said here, for every caller.
    if (stoppedMs > 0) {
      notes_.push_back(u"Page script: the script \"" + ScriptName(script) + u"\" did not finish within " +
                       FormatUnsigned(static_cast<uint32_t>(stoppedMs)) +
                       u" ms and was stopped; its result is lost, the capture goes on.");
    }
    return 0;
  }
  resultValue = std::move(value);
  return 1;
}

int FFJavaScriptHelper::EvaluateAppletExpression(const std::u16string& expression,
                                                  std::u16string& value) {
  std::u16string script = AppletCaptureScript();
  script += expression;
  script += u"();";
  std::u16string type;
  std::u16string text;
  if (RunScript(script, type, text) != 1) return 0;
  const std::string utf8 = ToUtf8(text);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors)) return 0;
  if (!root.isObject() || !root.isMember("value")) return 0;
  const Json::Value& member = root["value"];
  if (!member.isString() && !member.isBool() && !member.isNumeric()) return 0;
  value = FromUtf8(member.asString());
  return 1;
}

std::u16string QuoteForJavaScript(std::u16string_view text, char16_t quote) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string literal;
  literal.reserve(text.size() + 2);
  literal += quote;
  for (char16_t c : text) {
    switch (c) {
      case u'\\': literal += u"\\\\"; break;
      case u'\'': literal += u"\\'"; break;
      case u'"': literal += u"\\\""; break;
      case u'\n': literal += u"\\n"; break;
      case u'\r': literal += u"\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) {
          literal += u"\\u";
          for (int shift = 12; shift >= 0; shift -= 4) literal += kHex[(c >> shift) & 0xF];
        } else {
          literal += c;
        }
    }
  }
  literal += quote;
  return literal;
}

std::u16string GetLastJavaScriptError() {
  SharedScriptError& error = LastJavaScriptError();
  std::lock_guard<std::mutex> lock(error.mutex);
  return error.text;
}

}  // namespace tessivane
