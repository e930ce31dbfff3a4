/*
 * Runs the configured XPath queries inside the page through a script evaluator, and turns its XML
 * answer into QueryResultInfo records kept by the host. ProcessQueries sends all queries in one
 * script call and hands each QUERYRESULT entry to ParseQueryResult, which recurses into arrays up
 * to a nesting limit. "ELEMENT" results are left empty but listed by path in the generator's
 * pending map. FillElementResults fills them once the page walk makes their element, within a size
 * budget shared by the whole capture. Every failure shown here becomes a note in the generator,
 * and ProcessQueries still returns 0.
 */
#include "snapshot/queries.h"

#include <string_view>

#include "elements/html/browser_control.h"
#include "elements/html/html_element.h"
#include "output/text_format.h"
#include "script/javascript_helper.h"
#include "script/page_scripts.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

namespace {

// Arrays inside arrays deeper than this are left out; the evaluator never nests them, so
// only a page that answers for it can, and the records, their writer and their release
// then stay shallow.
constexpr int kResultNestingLimit = 32;

std::u16string NodeText(const pugi::xml_node& node) { return FromUtf8(node.text().get()); }

std::unique_ptr<QueryResultInfo> NewRecord(const std::u16string& query) {
  auto record = std::make_unique<QueryResultInfo>();
  record->query = query;
  return record;
}

// Scalar value types kept as records.
struct ScalarType {
  std::string_view name;
  QueryResultInfo::ValueType type;
};
// The value's TYPE text must match one of these names exactly; any other scalar type gives no
// record.
constexpr ScalarType kScalarTypes[] = {
    {"INT", QueryResultInfo::ValueType::Int},
    {"STRING", QueryResultInfo::ValueType::String},
    {"BOOL", QueryResultInfo::ValueType::Bool},
};

// Returns null for a missing RESULTTYPE or RESULTVALUE, an unknown type, an unknown scalar type,
// an array cut by the depth limit or an empty array. depth counts the enclosing arrays, from 0.
// tooDeep is only ever set, never cleared, so any cut branch reports.
std::unique_ptr<QueryResultInfo> ParseResult(FFSnapshotGenerator& generator, const std::u16string& query,
                                             const pugi::xml_node& resultNode, int depth, bool& tooDeep) {
  const pugi::xml_node typeNode = resultNode.child("RESULTTYPE");
  const pugi::xml_node valueNode = resultNode.child("RESULTVALUE");
  if (!typeNode || !valueNode) return nullptr;
  const std::string_view type = typeNode.text().get();

  if (type == "SCALAR") {
    const std::string_view valueType = valueNode.child("TYPE").text().get();
    for (const ScalarType& scalar : kScalarTypes) {
      if (scalar.name != valueType) continue;
      auto record = NewRecord(query);
      record->kind = 1;
      record->resultType = QueryResultInfo::ResultType::Scalar;
      record->valueType = scalar.type;
      record->value = NodeText(valueNode.child("VALUE"));
      return record;
    }
    return nullptr;
  }
  if (type == "ELEMENT") {
    // Filled in when the page walk meets the element with this path.
    auto record = NewRecord(query);
    // The map keeps only a raw pointer; the record is owned by whoever holds the returned pointer.
    // Several queries naming the same path share one vector, so one element fills them all.
    generator.PendingElementResults()[NodeText(valueNode)].push_back(record.get());
    return record;
  }
  if (type == "ARRAY") {
    // A top-level array is at depth 0, so 32 nested levels pass and an array inside 32 enclosing
    // arrays is dropped, along with everything in it; shallower siblings stay.
    if (depth >= kResultNestingLimit) {
      tooDeep = true;
      return nullptr;
    }
    auto record = NewRecord(query);
    for (pugi::xml_node item = valueNode.child("RESULT"); item; item = item.next_sibling("RESULT")) {
      auto parsed = ParseResult(generator, query, item, depth + 1, tooDeep);
      // A failed item is skipped rather than failing the array.
      if (!parsed) continue;
      record->kind = 1;
      record->resultType = QueryResultInfo::ResultType::Array;
      record->items.push_back(std::move(parsed));
    }
    // An array without items leaves no trace, inside another array too.
    if (record->items.empty()) return nullptr;
    return record;
  }
  return nullptr;
}

void ReportTooDeep(FFSnapshotGenerator& generator, const std::u16string& query) {
  generator.NoteLeftOut(u"Query results: the answer to the query \"" + query +
                        u"\" nests arrays deeper than 32 levels; the deeper results were left out.");
}

}  // namespace

std::unique_ptr<QueryResultInfo> ParseQueryResult(FFSnapshotGenerator& generator,
                                                  const std::u16string& query,
                                                  const pugi::xml_node& resultNode) {
  bool tooDeep = false;
  auto record = ParseResult(generator, query, resultNode, 0, tooDeep);
  // One note per query, however many branches were cut.
  if (tooDeep) ReportTooDeep(generator, query);
  return record;
}

void FillElementResults(FFSnapshotGenerator& generator, const std::vector<QueryResultInfo*>& records,
                        FFElement& element) {
  // Markup is never built for an element no query waits for.
  if (records.empty()) return;
  auto* page = dynamic_cast<FFHTMLElement*>(&element);
  QueryResultBudget& budget = generator.QueryResultsAdded();
  std::u16string value;
  bool built = false;
  for (QueryResultInfo* record : records) {
    // The test comes before adding, so the record that crosses the limit is still filled: with
    // used one below the limit and a 500-unit value, that record is filled, used ends 499 past the
    // limit, and the later records are skipped.
    if (budget.used >= kQueryResultMarkupLimit) {
      // Said once, with the final count, among the capture's notes (LeftOutNotes).
      if (budget.leftOut++ == 0) budget.firstLeftOut = record->query;
      continue;
    }
    // Built at most once per element and copied into each record; never built when every record is
    // over budget.
    if (!built) {
      value = page ? page->BuildMarkup() : std::u16string(element.GetId());
      built = true;
    }
    budget.used += value.size();
    record->kind = 1;
    record->resultType = QueryResultInfo::ResultType::Element;
    record->value = value;
  }
}

int ProcessQueries(FFSnapshotGenerator& generator, platform::Document& document,
                   FFHTMLBrowserControl& host) {
  const CaptureConfigurationWrapper& configuration = generator.GetConfiguration();
  const ConfigurationHandle handle = generator.GetConfigurationHandle();
  const int count = configuration.GetNumQueries(handle);
  // No script runs when there are no queries.
  if (count <= 0) return 0;

  // Two queries a and b become ["a","b"], each escaped for a JavaScript string literal.
  std::u16string queries = u"[";
  for (int index = 0; index < count; ++index) {
    if (index > 0) queries += u',';
    queries += u'"';
    queries += EscapeForJavaScriptString(configuration.GetQuery(handle, index));
    queries += u'"';
  }
  queries += u']';

  FFJavaScriptHelper helper{platform::Ref<platform::Document>(&document)};
  std::u16string type;
  std::u16string value;
  // A query block left empty says why in the last-error text: the page's scripts could not
  // run, the evaluator failed, or its answer could not be read.
  auto unanswered = [&](const std::u16string& why) {
    for (const std::u16string& note : helper.Notes()) generator.NoteLeftOut(note);
    generator.NoteLeftOut(u"XPath queries in " + document.URL() + u" were not answered: " + why);
    return 0;
  };
  auto failure = [&]() -> std::u16string {
    if (type == u"ERROR" && !helper.GetLastError().empty()) {
      std::u16string why = u"the script failed: " + helper.GetLastError();
      if (why.back() != u'.') why += u'.';
      return why;
    }
    return u"scripts cannot run in this page.";
  };
  // The first script defines the evaluator that the second calls, so their order matters.
  if (!helper.RunScript(XPathEvaluatorScript(), type, value)) return unanswered(failure());
  if (!helper.RunScript(u"CalvorethXPathEvaluator.ProcessQueries(" + queries + u");", type, value)) {
    return unanswered(failure());
  }
  // The helper's notes are passed on after a successful run as well.
  for (const std::u16string& note : helper.Notes()) generator.NoteLeftOut(note);

  const std::string text = ToUtf8(value);
  pugi::xml_document answer;
  if (!answer.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
    return unanswered(u"the evaluator's answer is not well-formed.");
  }
  auto& results = host.QueryResults();
  for (pugi::xml_node entry = answer.child("QUERYRESULT"); entry;
       entry = entry.next_sibling("QUERYRESULT")) {
    const pugi::xml_node queryNode = entry.child("QUERY");
    const pugi::xml_node resultNode = entry.child("RESULT");
    // An entry lacking QUERY or RESULT is skipped, and so is one that parses to no record.
    if (!queryNode || !resultNode) continue;
    auto record = ParseQueryResult(generator, NodeText(queryNode), resultNode);
    if (record) results.push_back(std::move(record));
  }
  return 0;
}

}  // namespace tessivane
