#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "output/result_records.h"

namespace tessivane {

class FFSnapshotGenerator;
class FFElement;

// "ELEMENT" query results carry their element's markup; together they may add at most
// this many characters to one capture. Results past it are left out (not written) and
// the last error text says how many and for which query.
inline constexpr size_t kQueryResultMarkupLimit = size_t{16} * 1024 * 1024;

// What element results have added to a capture so far.
struct QueryResultBudget {
  size_t used = 0;
  size_t leftOut = 0;
  std::u16string firstLeftOut;  // the query of the first result left out
};
class FFHTMLBrowserControl;
namespace platform {
class Document;
}

// Runs the capture's XPath queries in a document and attaches their results to the host's
// query-result list. 0 when there is nothing to do or all went well; a failing script
// leaves no records.
int ProcessQueries(FFSnapshotGenerator& generator, platform::Document& document,
                   FFHTMLBrowserControl& host);

// One "RESULT" node of the evaluator's answer as a record, or null when it holds nothing
// kept. "ELEMENT" records are left pending in the generator under the element's path.
std::unique_ptr<QueryResultInfo> ParseQueryResult(FFSnapshotGenerator& generator,
                                                  const std::u16string& query,
                                                  const pugi::xml_node& resultNode);

// Gives the records waiting for `element` its markup (its id for non-page elements), within
// the capture's budget.
void FillElementResults(FFSnapshotGenerator& generator, const std::vector<QueryResultInfo*>& records,
                        FFElement& element);

}  // namespace tessivane
