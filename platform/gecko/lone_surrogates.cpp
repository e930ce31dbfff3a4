#include "platform/gecko/lone_surrogates.h"

#include <string.h>

namespace tessivane::gecko {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the "\uXXXX" at `at`, or -1 when there is none.
int EscapedUnit(std::string_view json, size_t at) {
  if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u') return -1;
  int unit = 0;
  for (size_t k = at + 2; k < at + 6; ++k) {
    const int digit = HexValue(json[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// The offset of the next escape of a lone surrogate at or after `from` (0, or where the last
// one found ended), or npos. Only "\u" is looked for, so texts with many other escapes (a
// collector's answer inside Marionette's message is full of \") cost one fast search. A
// backslash before "u" starts an escape when the run of backslashes it ends is odd: in JSON
// every run starts at an escape's beginning, and "\\" pairs up.
size_t FindLoneSurrogateEscape(std::string_view json, size_t from) {
  while (from + 6 <= json.size()) {
    const void* hit = memmem(json.data() + from, json.size() - from, "\\u", 2);
    if (!hit) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - json.data());
    size_t run = 1;
    while (run <= at && json[at - run] == '\\') ++run;
    const int unit = run % 2 == 1 ? EscapedUnit(json, at) : -1;
    if (unit < 0xD800 || unit > 0xDFFF) {
      from = at + 2;
      continue;
    }
    if (unit <= 0xDBFF) {
      const int next = EscapedUnit(json, at + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        from = at + 12;  // a whole pair
        continue;
      }
    }
    return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool HasLoneSurrogateEscape(std::string_view json) {
  return FindLoneSurrogateEscape(json, 0) != std::string_view::npos;
}

bool ReplaceLoneSurrogateEscapes(char* json, size_t size) {
  const std::string_view text(json, size);
  bool replaced = false;
  for (size_t at = FindLoneSurrogateEscape(text, 0); at != std::string_view::npos;
       at = FindLoneSurrogateEscape(text, at + 6)) {
    memcpy(json + at + 2, "FFFD", 4);
    replaced = true;
  }
  return replaced;
}

}  // namespace tessivane::gecko
