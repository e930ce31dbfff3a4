#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "elements/shared_path.h"

namespace tessivane {

// The two chrome paths of the node a walk stands on, kept as one growing text so that
// a deep chrome costs linear memory: every node adds a step "tag[ordinal]/"; a node with
// an id anchors the shorter element path afresh as "//tag[@id='id']/".
//
// The paths handed to elements are shared pieces (elements/shared_path.h): asking for a
// node's paths adds one piece holding the steps since the nearest node whose paths were
// asked for before, so a candidate node costs its own steps, never a copy of the path.
class ChromePaths {
 public:
  struct Mark {
    size_t fullLength = 0;
    size_t anchorCount = 0;
    size_t stepCount = 0;
  };

  Mark Current() const { return Mark{full_.size(), anchors_.size(), steps_.size()}; }
  void Restore(const Mark& mark);
  void Push(const std::u16string& tag, int ordinal, const std::u16string& id);

  // The paths of the node of the last Push.
  SharedPath FullPath();
  SharedPath ElementPath();

 private:
  struct Anchor {
    std::u16string prefix;  // "//tag[@id='id']/"
    size_t fullLength;      // where the steps after the anchor begin in full_
  };
  // Per pushed node: the nearest pieces made at or above it, and how much of the text
  // each covers (the element piece within the scope of anchor `elementAnchor`).
  struct Step {
    SharedPath full;
    size_t fullCovered = 0;
    SharedPath element;
    size_t elementCovered = 0;
    size_t elementAnchor = 0;
  };
  std::u16string full_;
  std::vector<Anchor> anchors_;
  std::vector<Step> steps_;
};

}  // namespace tessivane
