#pragma once

// Test script hosts play the page: they find the caller's script inside the text the
// module appends, which is the wrapper's head, the script as a string literal, and its tail.
#include <string>

#include "script/page_scripts.h"

namespace tessivane::testing {

// The caller's script, unescaped; empty when the text is not a wrapped script.
inline std::u16string ScriptInWrapper(const std::u16string& text) {
  const std::u16string open = ScriptWrapperHead();
  const std::u16string close = ScriptWrapperTail();
  if (text.size() < open.size() + close.size() || text.compare(0, open.size(), open) != 0 ||
      text.compare(text.size() - close.size(), close.size(), close) != 0) {
    return u"";
  }
  const size_t end = text.size() - close.size();
  std::u16string script;
  for (size_t at = open.size(); at < end; ++at) {
    char16_t c = text[at];
    if (c == u'\\' && at + 1 < end) {
      c = text[++at];
      if (c == u'r') c = u'\r';
      if (c == u'n') c = u'\n';
    }
    script += c;
  }
  return script;
}

}  // namespace tessivane::testing
