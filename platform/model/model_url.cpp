#include "platform/model/model_url.h"

#include <vector>

namespace tessivane::platform::model {

namespace {

bool IsAsciiAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Length of the scheme before ":" or 0 when the text does not start with one.
size_t SchemeLength(std::u16string_view text) {
  // A scheme is a letter followed by letters, digits, "+", "-" or ".", ended by ":". For example,
  // "a/b:c" gives 0 and "mailto:x" gives 6.
  if (text.empty() || !IsAsciiAlpha(text[0])) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u':') return i;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return 0;
  }
  return 0;
}

// `path` starts with "/".
std::u16string RemoveDotSegments(std::u16string_view path) {
  // Empty segments, as in "//", are kept. For example, "/a/b/../c/." gives "/a/c/": ".." drops b,
  // and the final "." leaves a trailing slash. "/.." gives "/".
  std::vector<std::u16string_view> output;
  bool trailingSlash = false;
  size_t position = 1;
  while (true) {
    size_t end = path.find(u'/', position);
    bool last = end == std::u16string_view::npos;
    std::u16string_view segment = path.substr(position, last ? std::u16string_view::npos : end - position);
    if (segment == u".") {
      trailingSlash = last;
    } else if (segment == u"..") {
      if (!output.empty()) output.pop_back();
      trailingSlash = last;
    } else {
      output.push_back(segment);
    }
    if (last) break;
    position = end + 1;
  }
  std::u16string result;
  for (std::u16string_view segment : output) {
    result += u'/';
    result += segment;
  }
  if (trailingSlash || result.empty()) result += u'/';
  return result;
}

}  // namespace

std::u16string ResolveURL(std::u16string_view base, std::u16string_view reference) {
  while (!reference.empty() && IsSpace(reference.front())) reference.remove_prefix(1);
  while (!reference.empty() && IsSpace(reference.back())) reference.remove_suffix(1);
  // A reference with its own scheme is returned whole once surrounding whitespace is trimmed.
  if (SchemeLength(reference) > 0) return std::u16string(reference);

  size_t schemeLength = SchemeLength(base);
  if (schemeLength == 0) return std::u16string(reference);
  std::u16string_view rest = base.substr(schemeLength + 1);
  if (rest.substr(0, 2) != u"//") return std::u16string(reference);  // no hierarchy to merge into
  // The authority runs from "//" up to the first "/", "?" or "#", or to the end of the base.
  size_t pathStart = rest.find_first_of(u"/?#", 2);
  if (pathStart == std::u16string_view::npos) pathStart = rest.size();
  std::u16string_view scheme = base.substr(0, schemeLength);
  std::u16string_view authority = rest.substr(0, pathStart);
  std::u16string_view tail = rest.substr(pathStart);
  size_t queryStart = tail.find_first_of(u"?#");
  std::u16string_view basePath = tail.substr(0, queryStart);
  std::u16string_view baseQuery;
  if (queryStart != std::u16string_view::npos && tail[queryStart] == u'?') {
    // Without a "#", find gives npos and substr clamps the length, so the query runs to the end of
    // the base.
    baseQuery = tail.substr(queryStart, tail.find(u'#', queryStart) - queryStart);
  }

  std::u16string prefix = std::u16string(scheme) + u":";
  // An empty reference gives the base with its fragment removed.
  if (reference.empty()) {
    size_t hash = base.find(u'#');
    return std::u16string(base.substr(0, hash));
  }
  // A reference that starts with "//" keeps only the base's scheme.
  if (reference.substr(0, 2) == u"//") return prefix + std::u16string(reference);
  std::u16string origin = prefix + std::u16string(authority);
  // A fragment keeps the base path and query, and a query keeps the base path only. An empty base
  // path becomes "/".
  if (reference[0] == u'#') {
    return origin + std::u16string(basePath.empty() ? u"/" : basePath) + std::u16string(baseQuery) +
           std::u16string(reference);
  }
  if (reference[0] == u'?') {
    return origin + std::u16string(basePath.empty() ? u"/" : basePath) + std::u16string(reference);
  }
  size_t referenceQuery = reference.find_first_of(u"?#");
  std::u16string_view referencePath = reference.substr(0, referenceQuery);
  std::u16string_view referenceTail =
      referenceQuery == std::u16string_view::npos ? std::u16string_view() : reference.substr(referenceQuery);
  std::u16string merged;
  // referencePath is not empty here, because the reference is non-empty and does not start with
  // "?" or "#".
  if (referencePath[0] == u'/') {
    merged = std::u16string(referencePath);
  } else {
    size_t slash = basePath.rfind(u'/');
    merged = slash == std::u16string_view::npos ? u"/" : std::u16string(basePath.substr(0, slash + 1));
    merged += referencePath;
  }
  return origin + RemoveDotSegments(merged) + std::u16string(referenceTail);
}

}  // namespace tessivane::platform::model
