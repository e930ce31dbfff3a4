/*
 * Helpers for comparing the XML the module writes: they mask node identities in ids, count
 * substrings and build the exact markup of property and rectangle records.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace tessivane::testing {

// Node identities are addresses; tests compare documents with each identity in an id
// replaced by "#".
inline std::string MaskIdentities(const std::string& xml) {
  std::string masked;
  masked.reserve(xml.size());
  size_t from = 0;
  while (true) {
    size_t xul = xml.find(":XUL:", from), html = xml.find(":HTML:", from);
    size_t at = std::min(xul, html);
    if (at == std::string::npos) break;
    // The tag starts after the marker: for "4100:HTML:DIV:17" it is at 10 and the colon at 13, so
    // the digits 17 become "#", giving "4100:HTML:DIV:#".
    size_t tagStart = at + (at == xul ? 5 : 6);
    size_t colon = xml.find_first_of(":<", tagStart);
    // If a '<' comes before any colon, the text is copied through the marker and the search
    // resumes at the tag.
    if (colon == std::string::npos || xml[colon] != ':') {
      masked.append(xml, from, tagStart - from);
      from = tagStart;
      continue;
    }
    size_t digits = colon + 1;
    while (digits < xml.size() && std::isdigit(static_cast<unsigned char>(xml[digits]))) ++digits;
    masked.append(xml, from, colon + 1 - from);
    // A colon followed by no digits is copied unchanged.
    if (digits > colon + 1) masked += '#';
    from = digits;
  }
  masked.append(xml, from, std::string::npos);
  return masked;
}

// How many times needle occurs in text.
inline size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  // Each search starts one past the last match, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// One property record as the module writes it.
inline std::string Prop(const std::string& name, const std::string& type, const std::string& value,
                        bool hidden = false) {
  return "<PROP><NAME>" + name + "</NAME><HIDDEN>" + (hidden ? "TRUE" : "FALSE") + "</HIDDEN><TYPE>" +
         type + "</TYPE><VALUE>" + value + "</VALUE></PROP>";
}

inline std::string RectProp(const std::string& name, int left, int top, int right, int bottom) {
  return "<PROP><NAME>" + name + "</NAME><HIDDEN>FALSE</HIDDEN><TYPE>RECT</TYPE><VALUE><RECT><LEFT>" +
         std::to_string(left) + "</LEFT><TOP>" + std::to_string(top) + "</TOP><RIGHT>" +
         std::to_string(right) + "</RIGHT><BOTTOM>" + std::to_string(bottom) +
         "</BOTTOM></RECT></VALUE></PROP>";
}

}  // namespace tessivane::testing
