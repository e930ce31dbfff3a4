// Capturing one page document for the document host that shows it (a content browser or a
// frame): the capture's work, which an element asks for through its capture context.
#include <memory>

#include "elements/html/browser_control.h"
#include "elements/html/stacking_context.h"
#include "snapshot/content_walker.h"
#include "snapshot/hit_path.h"
#include "snapshot/queries.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

int FFSnapshotGenerator::CaptureDocument(platform::Document& document, FFElement& hostElement,
                                         FFHTMLBrowserControl& host) {
  // The queries first: their "ELEMENT" results wait for the walk to meet their elements.
  int result = ProcessQueries(*this, document, host);
  if (result != 0) return result;
  if (HasPointOfInterest()) BuildHitPath(*this, document);

  auto context = std::make_unique<FFStackingContext>();
  FFStackingContext* rootContext = context.get();
  AddStackingContext(std::move(context));

  return WalkContentDocument(*this, hostElement, host, document, rootContext);
}

}  // namespace tessivane
