#pragma once

#include <regex>
#include <string>

namespace tessivane::testing {

// Node identities are addresses; tests compare documents with each identity in an id
// replaced by "#".
inline std::string MaskIdentities(const std::string& xml) {
  static const std::regex identity(R"((:(?:XUL|HTML):[^:<]*:)[0-9]+)");
  return std::regex_replace(xml, identity, "$1#");
}

// How many times needle occurs in text.
inline size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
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
