#pragma once

namespace tessivane {

class FFSnapshotGenerator;
namespace platform {
class Node;
}

// Adds to the generator's pending points the page nodes between the node under the
// capture's point of interest and `root` (the document being captured; not added itself):
// the deepest accessible at the point, then its DOM ancestors. The page walker takes each
// node out again as it meets it. Throws CaptureException when the configuration fails.
void BuildHitPath(FFSnapshotGenerator& generator, platform::Node& root);

}  // namespace tessivane
