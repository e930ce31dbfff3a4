/*
 * Writes query results, JavaScript invocation results, point results and list-box items as nested
 * XML elements, mostly through direct library calls, one tag or value node at a time. Query
 * results form a tree: WriteQueryResults wraps each top-level entry with its query text and hands
 * it to WriteResult, which recurses into array items. Entries of kind 0 and null pointers leave no
 * output at all. List items reuse the property writers for their PROPERTIES block.
 */
#include "output/result_records.h"

#include "output/property_writers.h"
#include "output/text_format.h"

namespace tessivane {

// A value outside the four enumerators falls through the switch and is written as ERROR.
const char16_t* ResultTypeName(QueryResultInfo::ResultType type) {
  switch (type) {
    case QueryResultInfo::ResultType::Scalar: return u"SCALAR";
    case QueryResultInfo::ResultType::Array: return u"ARRAY";
    case QueryResultInfo::ResultType::Element: return u"ELEMENT";
    case QueryResultInfo::ResultType::Error: return u"ERROR";
  }
  return u"ERROR";
}

// Likewise, an unknown value type is written as STRING.
const char16_t* ValueTypeName(QueryResultInfo::ValueType type) {
  switch (type) {
    case QueryResultInfo::ValueType::String: return u"STRING";
    case QueryResultInfo::ValueType::Int: return u"INT";
    case QueryResultInfo::ValueType::Bool: return u"BOOL";
    case QueryResultInfo::ValueType::Double: return u"DOUBLE";
  }
  return u"STRING";
}

void WriteJavaScriptInvocationResults(const XMLUtilWrapper& xml, XMLStream stream,
                                      const std::vector<JavaScriptInvocationResultInfo>& results) {
  xml.WriteTag(stream, u"<JAVASCRIPTINVOCATIONRESULTS>");
  for (const JavaScriptInvocationResultInfo& result : results) {
    xml.WriteTag(stream, u"<JAVASCRIPTINVOCATIONRESULT>");
    xml.WriteValueNode(stream, u"<ID>", u"</ID>", result.id);
    xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", result.type);
    xml.WriteValueNode(stream, u"<VALUE>", u"</VALUE>", result.value);
    xml.WriteTag(stream, u"</JAVASCRIPTINVOCATIONRESULT>");
  }
  xml.WriteTag(stream, u"</JAVASCRIPTINVOCATIONRESULTS>");
}

void WritePointResults(const XMLUtilWrapper& xml, XMLStream stream,
                       const std::vector<PointOfInterestResultInfo>& results) {
  xml.WriteTag(stream, u"<POINTRESULTS>");
  for (const PointOfInterestResultInfo& result : results) {
    xml.WriteValueNode(stream, u"<POINTRESULT>", u"</POINTRESULT>", result.text);
  }
  xml.WriteTag(stream, u"</POINTRESULTS>");
}

void WriteQueryResults(const XMLUtilWrapper& xml, XMLStream stream,
                       const std::vector<std::unique_ptr<QueryResultInfo>>& results) {
  xml.WriteTag(stream, u"<QUERYRESULTS>");
  for (const auto& result : results) {
    // A skipped entry writes not even its QUERYRESULT wrapper, so the count of elements can be
    // below results.size().
    if (!result || result->kind == 0) continue;
    xml.WriteTag(stream, u"<QUERYRESULT>");
    xml.WriteValueNode(stream, u"<QUERY>", u"</QUERY>", result->query);
    WriteResult(xml, stream, *result);
    xml.WriteTag(stream, u"</QUERYRESULT>");
  }
  xml.WriteTag(stream, u"</QUERYRESULTS>");
}

void WriteResult(const XMLUtilWrapper& xml, XMLStream stream, const QueryResultInfo& result) {
  // Kind 0 is checked here too, since array items reach WriteResult without passing
  // WriteQueryResults.
  if (result.kind == 0) return;
  xml.WriteTag(stream, u"<RESULT>");
  xml.WriteValueNode(stream, u"<RESULTTYPE>", u"</RESULTTYPE>", ResultTypeName(result.resultType));
  switch (result.resultType) {
    case QueryResultInfo::ResultType::Array:
      xml.WriteTag(stream, u"<RESULTVALUE>");
      // Arrays nest: each non-null item becomes a complete RESULT inside this RESULTVALUE, and
      // recursion goes as deep as the items do.
      for (const auto& item : result.items) {
        if (item) WriteResult(xml, stream, *item);
      }
      xml.WriteTag(stream, u"</RESULTVALUE>");
      break;
    case QueryResultInfo::ResultType::Scalar:
      xml.WriteTag(stream, u"<RESULTVALUE>");
      // Only scalars carry a value type.
      xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", ValueTypeName(result.valueType));
      xml.WriteValueNode(stream, u"<VALUE>", u"</VALUE>", result.value);
      xml.WriteTag(stream, u"</RESULTVALUE>");
      break;
    default:
      // Element, Error and any other result put their value straight into RESULTVALUE, without
      // TYPE.
      xml.WriteValueNode(stream, u"<RESULTVALUE>", u"</RESULTVALUE>", result.value);
      break;
  }
  xml.WriteTag(stream, u"</RESULT>");
}

void WriteListItem(const XMLUtilWrapper& xml, XMLStream stream, const ListBoxItem& item) {
  xml.WriteTag(stream, u"<OBJECT>");
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", item.id);
  xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", u"ListBoxItem");
  xml.WriteTag(stream, u"<PROPERTIES>");
  // Every list item is written with the same fixed TYPE and Subtype, and no property is hidden.
  WriteProperty(xml, stream, prop::kSubtype, 0, u"STRING", u"ListBoxItem");
  WriteStringProperty(xml, stream, prop::kText, 0, item.text);
  WriteIntProperty(xml, stream, prop::kIndex, 0, item.index);
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, item.rect);
  // Each flag becomes TRUE when nonzero.
  WriteBoolProperty(xml, stream, prop::kSelected, 0, item.selected);
  WriteBoolProperty(xml, stream, prop::kEnabled, 0, item.enabled);
  WriteBoolProperty(xml, stream, prop::kVisible, 0, item.visible);
  xml.WriteTag(stream, u"</PROPERTIES>");
  xml.WriteTag(stream, u"</OBJECT>");
}

}  // namespace tessivane
