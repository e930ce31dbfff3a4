#pragma once

#include <string>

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

  const std::u16string& GetLastError() const { return lastError_; }

 private:
  platform::Ref<platform::Document> document_;
  std::u16string lastError_;
};

// The text of the most recent script error of any helper; empty when none.
std::u16string GetLastJavaScriptError();

// The literal body of a double-quoted JavaScript string holding `text`.
std::u16string EscapeForJavaScriptString(const std::u16string& text);

}  // namespace tessivane
