#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "output/result_records.h"

namespace tessivane {

class FFSnapshotGenerator;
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

}  // namespace tessivane
