#pragma once

namespace tessivane {

class FFSnapshotGenerator;
class FFHTMLBrowserControl;
namespace platform {
class Document;
}

// Runs the capture's XPath queries in a document and attaches their results to the host's
// query-result list. 0 when there is nothing to do or all went well.
int ProcessQueries(FFSnapshotGenerator& generator, platform::Document& document,
                   FFHTMLBrowserControl& host);

}  // namespace tessivane
