#include "elements/html/stacking_context.h"

namespace tessivane {

FFStackingContext::~FFStackingContext() = default;

// No page walker creates contexts yet, so there is nothing to regroup.
void RegroupByStackingContexts(std::vector<std::unique_ptr<FFStackingContext>>&) {}

}  // namespace tessivane
