#pragma once

#include <memory>
#include <vector>

namespace tessivane {

class FFElement;
class FFHTMLElement;

// Positioned and clipping page elements of one stacking context, ordered by z-index, with
// the contexts their members open.
class FFStackingContext {
 public:
  virtual ~FFStackingContext();
  // (Built by the page walker; see the implementation file.)
};

// Moves every element of the generator's stacking contexts under the parent its
// post-processing chose, in painting order (the generator's regrouping step).
void RegroupByStackingContexts(std::vector<std::unique_ptr<FFStackingContext>>& contexts);

}  // namespace tessivane
