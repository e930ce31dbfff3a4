#include "snapshot/queries.h"

#include <string_view>

#include "elements/html/browser_control.h"
#include "output/text_format.h"
#include "script/javascript_helper.h"
#include "script/page_scripts.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

namespace {

std::u16string NodeText(const pugi::xml_node& node) { return FromUtf8(node.text().get()); }

std::unique_ptr<QueryResultInfo> NewRecord(const std::u16string& query) {
  auto record = std::make_unique<QueryResultInfo>();
  record->query = query;
  return record;
}

}  // namespace

std::unique_ptr<QueryResultInfo> ParseQueryResult(FFSnapshotGenerator& generator,
                                                  const std::u16string& query,
                                                  const pugi::xml_node& resultNode) {
  const pugi::xml_node typeNode = resultNode.child("RESULTTYPE");
  const pugi::xml_node valueNode = resultNode.child("RESULTVALUE");
  if (!typeNode || !valueNode) return nullptr;
  const std::string_view type = typeNode.text().get();

  if (type == "SCALAR") {
    const std::string_view valueType = valueNode.child("TYPE").text().get();
    QueryResultInfo::ValueType kept;
    if (valueType == "INT") {
      kept = QueryResultInfo::ValueType::Int;
    } else if (valueType == "STRING") {
      kept = QueryResultInfo::ValueType::String;
    } else {
      return nullptr;
    }
    auto record = NewRecord(query);
    record->kind = 1;
    record->resultType = QueryResultInfo::ResultType::Scalar;
    record->valueType = kept;
    record->value = NodeText(valueNode.child("VALUE"));
    return record;
  }
  if (type == "ELEMENT") {
    // Filled in when the page walk meets the element with this path.
    auto record = NewRecord(query);
    generator.PendingElementResults()[NodeText(valueNode)].push_back(record.get());
    return record;
  }
  if (type == "ARRAY") {
    auto record = NewRecord(query);
    for (pugi::xml_node item = valueNode.child("RESULT"); item; item = item.next_sibling("RESULT")) {
      auto parsed = ParseQueryResult(generator, query, item);
      if (!parsed) continue;
      record->kind = 1;
      record->resultType = QueryResultInfo::ResultType::Array;
      record->items.push_back(std::move(parsed));
    }
    return record;
  }
  return nullptr;
}

int ProcessQueries(FFSnapshotGenerator& generator, platform::Document& document,
                   FFHTMLBrowserControl& host) {
  const CaptureConfigurationWrapper& configuration = generator.GetConfiguration();
  const ConfigurationHandle handle = generator.GetConfigurationHandle();
  const int count = configuration.GetNumQueries(handle);
  if (count <= 0) return 0;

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
  if (!helper.RunScript(XPathEvaluatorScript(), type, value)) return 0;
  if (!helper.RunScript(u"CalvorethXPathEvaluator.ProcessQueries(" + queries + u");", type, value)) {
    return 0;
  }

  const std::string text = ToUtf8(value);
  pugi::xml_document answer;
  if (!answer.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
    return 0;
  }
  auto& results = host.QueryResults();
  for (pugi::xml_node entry = answer.child("QUERYRESULT"); entry;
       entry = entry.next_sibling("QUERYRESULT")) {
    const pugi::xml_node queryNode = entry.child("QUERY");
    const pugi::xml_node resultNode = entry.child("RESULT");
    if (!queryNode || !resultNode) continue;
    auto record = ParseQueryResult(generator, NodeText(queryNode), resultNode);
    if (record) results.push_back(std::move(record));
  }
  return 0;
}

}  // namespace tessivane
