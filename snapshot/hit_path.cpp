#include "snapshot/hit_path.h"

#include <unordered_set>

#include "platform/platform.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

namespace {

bool SameAccessible(platform::Accessible& first, platform::Accessible& second) {
  if (&first == &second) return true;
  // Backends may hand out a fresh object per call; the DOM node tells them apart.
  auto firstNode = first.DOMNode();
  auto secondNode = second.DOMNode();
  return firstNode && secondNode && firstNode->Identity() == secondNode->Identity();
}

}  // namespace

void BuildHitPath(FFSnapshotGenerator& generator, platform::Node& root) {
  int x = -1;
  int y = -1;
  generator.GetConfiguration().GetPointOfInterest(generator.GetConfigurationHandle(), x, y);

  const platform::Services* services = platform::GetServices();
  if (!services || !services->accessibility) return;
  auto accessible = services->accessibility->GetAccessibleFor(root);
  if (!accessible) return;

  // Down the accessible tree, one child at the point at a time; a node met twice (frames
  // a backend presents in a cycle) ends the descent.
  std::unordered_set<uintptr_t> met;
  while (true) {
    auto child = accessible->ChildAtPoint(x, y);
    if (!child || SameAccessible(*child, *accessible)) break;
    if (auto childNode = child->DOMNode(); childNode && !met.insert(childNode->Identity()).second) break;
    accessible = std::move(child);
  }

  auto node = accessible->DOMNode();
  const uintptr_t rootIdentity = root.Identity();
  auto& points = generator.PendingPoints();
  while (node && node->Identity() != rootIdentity) {
    points.insert(node->Identity());
    node = node->ParentNode();
  }
}

}  // namespace tessivane
