#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dom.h"
#include "platform/ref.h"

namespace tessivane {

// Runs scripts inside a page: the script is wrapped so that dialogs cannot block it and
// every outcome comes back as {value, valueType} JSON in a transfer element.
class FFJavaScriptHelper {
 public:
  explicit FFJavaScriptHelper(platform::Ref<platform::Document> document);
  virtual ~FFJavaScriptHelper() = default;
  FFJavaScriptHelper(const FFJavaScriptHelper&) = delete;
  FFJavaScriptHelper& operator=(const FFJavaScriptHelper&) = delete;

  // 1 when the script ran and did not throw (resultValue then holds its value text), 0
  // otherwise. resultType receives the value type whenever the page answered.
  int RunScript(const std::u16string& script, std::u16string& resultType,
                std::u16string& resultValue);

  // Runs the applet script followed by `expression` and "();". The expression's value is
  // JSON text whose member "value" lands, as text, in `value`. 1 on success, 0 otherwise.
  int EvaluateAppletExpression(const std::u16string& expression, std::u16string& value);

  const std::u16string& GetLastError() const { return lastError_; }
  // What the helper's scripts lost on the way (an answer dropped as too deep): sentences
  // for the capture's last-error text, which whoever runs the helper notes.
  const std::vector<std::u16string>& Notes() const { return notes_; }

 private:
  platform::Ref<platform::Document> document_;
  std::u16string lastError_;
  std::vector<std::u16string> notes_;
};

// The text of the most recent script error of any helper; empty when none.
std::u16string GetLastJavaScriptError();

// The literal body of a double-quoted JavaScript string holding `text`.
std::u16string EscapeForJavaScriptString(const std::u16string& text);

// `text` as a complete JavaScript string literal between `quote` characters (' or "):
// backslashes, both quotes, line and paragraph separators and every control character are
// escaped, so no text can end the literal early or break the line.
std::u16string QuoteForJavaScript(std::u16string_view text, char16_t quote);

}  // namespace tessivane
