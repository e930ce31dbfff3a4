#include "snapshot/queries.h"

#include "elements/html/browser_control.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

int ProcessQueries(FFSnapshotGenerator& generator, platform::Document&, FFHTMLBrowserControl&) {
  const int count = generator.GetConfiguration().GetNumQueries(generator.GetConfigurationHandle());
  if (count <= 0) return 0;
  // The queries are evaluated by a script run inside the page, which needs the page-script
  // bridge. Until that bridge exists no query can run, so none yields a record; this is
  // the same outcome as a page whose evaluator script fails.
  return 0;
}

}  // namespace tessivane
