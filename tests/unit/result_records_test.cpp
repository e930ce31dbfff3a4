/*
 * Checks the result writers: query, point and script-invocation results are each wrapped in a list
 * tag with one record per entry, and a list box item becomes an OBJECT of properties. Query
 * results nest: an array's RESULTVALUE holds a RESULT for each item, a scalar carries TYPE and
 * VALUE, and element and error results hold escaped text. The Scalar helper builds the items the
 * array case nests, and every test compares the stream's UTF-8 form with the exact text expected.
 */
#include "output/result_records.h"

#include <gtest/gtest.h>

#include "support/xml_stream.h"

namespace tessivane {
namespace {

using testing::TestStream;

// Builds a kind 1 scalar with no query text; nested under an array, only its type and value are
// written.
std::unique_ptr<QueryResultInfo> Scalar(const char16_t* value, QueryResultInfo::ValueType type) {
  auto result = std::make_unique<QueryResultInfo>();
  result->kind = 1;
  result->resultType = QueryResultInfo::ResultType::Scalar;
  result->valueType = type;
  result->value = value;
  return result;
}

class ResultRecords : public ::testing::Test {
 protected:
  XMLUtilWrapper xml;
  TestStream stream;
};

// Empty lists still write their open and close tags, in the order called.
TEST_F(ResultRecords, EmptyListsWriteOnlyTheirTags) {
  WriteQueryResults(xml, stream, {});
  WritePointResults(xml, stream, {});
  WriteJavaScriptInvocationResults(xml, stream, {});
  EXPECT_EQ(stream.Utf8(),
            "<QUERYRESULTS></QUERYRESULTS><POINTRESULTS></POINTRESULTS>"
            "<JAVASCRIPTINVOCATIONRESULTS></JAVASCRIPTINVOCATIONRESULTS>");
}

// Of these four results the first is skipped, so three QUERYRESULT records come out, in the order
// pushed.
TEST_F(ResultRecords, QueriesOfEveryKind) {
  std::vector<std::unique_ptr<QueryResultInfo>> results;
  auto none = std::make_unique<QueryResultInfo>();
  none->query = u"//nothing";  // kind 0 leaves no trace
  results.push_back(std::move(none));

  auto array = std::make_unique<QueryResultInfo>();
  array->query = u"//a/@href";
  array->kind = 1;
  array->resultType = QueryResultInfo::ResultType::Array;
  // Items keep their order. The Int item's value is written as the text it holds, "2".
  array->items.push_back(Scalar(u"x.html", QueryResultInfo::ValueType::String));
  array->items.push_back(Scalar(u"2", QueryResultInfo::ValueType::Int));
  results.push_back(std::move(array));

  auto element = std::make_unique<QueryResultInfo>();
  // The query is escaped too: its single quotes become &apos;, and the value's double quotes
  // become &quot;.
  element->query = u"//div[@id='a']";
  element->kind = 1;
  element->resultType = QueryResultInfo::ResultType::Element;
  element->value = u"<div id=\"a\"></div>";
  results.push_back(std::move(element));

  // An error result writes its message as RESULTVALUE, with no TYPE or VALUE inside.
  auto error = std::make_unique<QueryResultInfo>();
  error->query = u"//[";
  error->kind = 1;
  error->resultType = QueryResultInfo::ResultType::Error;
  error->value = u"bad expression";
  results.push_back(std::move(error));

  WriteQueryResults(xml, stream, results);
  EXPECT_EQ(stream.Utf8(),
            "<QUERYRESULTS>"
            "<QUERYRESULT><QUERY>//a/@href</QUERY><RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>"
            "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>STRING</TYPE><VALUE>x.html</VALUE></RESULTVALUE></RESULT>"
            "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>INT</TYPE><VALUE>2</VALUE></RESULTVALUE></RESULT>"
            "</RESULTVALUE></RESULT></QUERYRESULT>"
            "<QUERYRESULT><QUERY>//div[@id=&apos;a&apos;]</QUERY><RESULT><RESULTTYPE>ELEMENT</RESULTTYPE>"
            "<RESULTVALUE>&lt;div id=&quot;a&quot;&gt;&lt;/div&gt;</RESULTVALUE></RESULT></QUERYRESULT>"
            "<QUERYRESULT><QUERY>//[</QUERY><RESULT><RESULTTYPE>ERROR</RESULTTYPE>"
            "<RESULTVALUE>bad expression</RESULTVALUE></RESULT></QUERYRESULT>"
            "</QUERYRESULTS>");
}

TEST_F(ResultRecords, PointAndScriptResults) {
  // Each point result is one text written as a POINTRESULT, escaped as "<odd>" shows. A script
  // result's three fields go to ID, TYPE and VALUE in that order.
  WritePointResults(xml, stream, {{u"1:HTML:A:2"}, {u"<odd>"}});
  WriteJavaScriptInvocationResults(xml, stream, {{u"1:HTML:BODY:9", u"STRING", u"a&b"}});
  EXPECT_EQ(stream.Utf8(),
            "<POINTRESULTS><POINTRESULT>1:HTML:A:2</POINTRESULT><POINTRESULT>&lt;odd&gt;</POINTRESULT></POINTRESULTS>"
            "<JAVASCRIPTINVOCATIONRESULTS><JAVASCRIPTINVOCATIONRESULT><ID>1:HTML:BODY:9</ID><TYPE>STRING</TYPE>"
            "<VALUE>a&amp;b</VALUE></JAVASCRIPTINVOCATIONRESULT></JAVASCRIPTINVOCATIONRESULTS>");
}

TEST_F(ResultRecords, ListItemIsAnObjectWithoutHiddenNode) {
  // The fields are ID, text, index, rectangle, then three flags: 1, 1, 0 become Selected TRUE,
  // Enabled TRUE and Visible FALSE. Every property gets HIDDEN FALSE, and the OBJECT itself holds
  // only ID, TYPE and PROPERTIES.
  ListBoxItem item{u"L:3", u"Three", 3, Rect{1, 2, 3, 4}, 1, 1, 0};
  WriteListItem(xml, stream, item);
  EXPECT_EQ(stream.Utf8(),
            "<OBJECT><ID>L:3</ID><TYPE>ListBoxItem</TYPE><PROPERTIES>"
            "<PROP><NAME>Subtype</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>ListBoxItem</VALUE></PROP>"
            "<PROP><NAME>Text</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>Three</VALUE></PROP>"
            "<PROP><NAME>Index</NAME><HIDDEN>FALSE</HIDDEN><TYPE>INT</TYPE><VALUE>3</VALUE></PROP>"
            "<PROP><NAME>Screen Relative Rectangle</NAME><HIDDEN>FALSE</HIDDEN><TYPE>RECT</TYPE><VALUE>"
            "<RECT><LEFT>1</LEFT><TOP>2</TOP><RIGHT>3</RIGHT><BOTTOM>4</BOTTOM></RECT></VALUE></PROP>"
            "<PROP><NAME>Selected</NAME><HIDDEN>FALSE</HIDDEN><TYPE>BOOL</TYPE><VALUE>TRUE</VALUE></PROP>"
            "<PROP><NAME>Enabled</NAME><HIDDEN>FALSE</HIDDEN><TYPE>BOOL</TYPE><VALUE>TRUE</VALUE></PROP>"
            "<PROP><NAME>Visible</NAME><HIDDEN>FALSE</HIDDEN><TYPE>BOOL</TYPE><VALUE>FALSE</VALUE></PROP>"
            "</PROPERTIES></OBJECT>");
}

}  // namespace
}  // namespace tessivane
