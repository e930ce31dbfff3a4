#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/rect.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// The result of one "Invoke JavaScript" command.
struct JavaScriptInvocationResultInfo {
  std::u16string id;     // control id of the element the script ran on
  std::u16string type;   // the script value's type
  std::u16string value;
};

// The element found at the point of interest.
struct PointOfInterestResultInfo {
  std::u16string text;
};

// The result of one XPath query; kind 0 means no result, and nothing is written.
struct QueryResultInfo {
  enum class ResultType { Scalar, Array, Element, Error };
  enum class ValueType { String, Int, Bool, Double };

  std::u16string query;
  int kind = 0;
  ResultType resultType = ResultType::Error;
  ValueType valueType = ValueType::String;
  std::u16string value;
  std::vector<std::unique_ptr<QueryResultInfo>> items;  // the members of an array
};

const char16_t* ResultTypeName(QueryResultInfo::ResultType type);
const char16_t* ValueTypeName(QueryResultInfo::ValueType type);

// One entry of a list box, written as an object of its own.
struct ListBoxItem {
  std::u16string id;  // the list's id, ":" and the index
  std::u16string text;
  int32_t index = 0;
  Rect rect;
  int selected = 0;
  int enabled = 0;
  int visible = 0;
};

void WriteJavaScriptInvocationResults(const XMLUtilWrapper& xml, XMLStream stream,
                                      const std::vector<JavaScriptInvocationResultInfo>& results);
void WritePointResults(const XMLUtilWrapper& xml, XMLStream stream,
                       const std::vector<PointOfInterestResultInfo>& results);
void WriteQueryResults(const XMLUtilWrapper& xml, XMLStream stream,
                       const std::vector<std::unique_ptr<QueryResultInfo>>& results);
void WriteResult(const XMLUtilWrapper& xml, XMLStream stream, const QueryResultInfo& result);
void WriteListItem(const XMLUtilWrapper& xml, XMLStream stream, const ListBoxItem& item);

}  // namespace tessivane
