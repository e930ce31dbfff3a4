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

constexpr char16_t kDialogSuppressor[] =
    u"(function(){"
    u"var a=window.alert,c=window.confirm,p=window.prompt;"
    u"window.alert=function(){throw new Error(\"Cannot invoke alert.\");};window.alert.oldAlert=a;"
    u"window.confirm=function(){throw new Error(\"Cannot invoke confirm.\");};"
    u"window.confirm.oldConfirm=c;"
    u"window.prompt=function(){throw new Error(\"Cannot invoke prompt.\");};"
    u"window.prompt.oldPrompt=p;"
    u"})();";

constexpr char16_t kWrapperBegin[] =
    u"(function(scriptToExecute){"
    u"var area=document.getElementById(\"ZORPTransferArea\");var r;"
    u"try{var v=eval.call(window,scriptToExecute);var t=typeof v;"
    u"if(t===\"object\"||t===\"undefined\"){"
    u"r=v?{value:v.toString(),valueType:\"STRING\"}:{value:\"null\",valueType:\"NULL\"};}"
    u"else if(t===\"boolean\"){r={value:String(v),valueType:\"BOOL\"};}"
    u"else if(t===\"number\"){"
    u"r={value:String(v),valueType:parseFloat(v)===parseInt(v,10)?\"INT\":\"DOUBLE\"};}"
    u"else{r={value:String(v),valueType:\"STRING\"};}"
    u"}catch(err){r={value:String(err),valueType:\"ERROR\"};}"
    u"area.textContent=JSON.stringify(r);"
    u"})(\"";

constexpr char16_t kDialogRestorer[] =
    u"(function(){alert=alert.oldAlert;confirm=confirm.oldConfirm;prompt=prompt.oldPrompt})();";

// The process-wide copy of the last script error, shared by every helper.
struct LastError {
  std::mutex mutex;
  std::u16string text;
};

LastError& LastJavaScriptError() {
  static LastError error;
  return error;
}

void RememberJavaScriptError(const std::u16string& text) {
  LastError& error = LastJavaScriptError();
  std::lock_guard<std::mutex> lock(error.mutex);
  error.text = text;
}

// Reads {value, valueType}; false when the text is not such an object.
bool ReadResult(const std::u16string& text, std::u16string& type, std::u16string& value) {
  const std::string utf8 = ToUtf8(text);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors)) return false;
  if (!root.isObject()) return false;
  const Json::Value& typeMember = root["valueType"];
  const Json::Value& valueMember = root["value"];
  if (!typeMember.isString() || !valueMember.isString()) return false;
  type = FromUtf8(typeMember.asString());
  value = FromUtf8(valueMember.asString());
  return true;
}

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

  std::u16string text = u"try{";
  text += kDialogSuppressor;
  text += kWrapperBegin;
  text += EscapeForJavaScriptString(script);
  text += u"\");}finally{";
  text += kDialogRestorer;
  text += u"}";
  element->SetAttribute(u"id", kTransferAreaId);
  if (!element->SetTextContent(text)) return 0;
  if (!body->AppendChild(*element)) return 0;

  // The wrapper has replaced the script's text by its JSON answer; without a script
  // engine the text is still the script and reads as no answer.
  int result = 0;
  std::u16string type;
  std::u16string value;
  if (ReadResult(element->TextContent(), type, value)) {
    resultType = type;
    if (type == u"ERROR") {
      lastError_ = value;
      RememberJavaScriptError(value);
    } else {
      resultValue = std::move(value);
      result = 1;
    }
  }
  body->RemoveChild(*element);
  return result;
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
  LastError& error = LastJavaScriptError();
  std::lock_guard<std::mutex> lock(error.mutex);
  return error.text;
}

}  // namespace tessivane
