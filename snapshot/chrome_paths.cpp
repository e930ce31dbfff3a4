/*
 * Builds the full and element chrome paths of a node as SharedPath pieces over one growing text.
 * Push appends a step and, for a node with an id, an anchor. Current and Restore cut everything
 * back to a saved mark. The path getters add a piece covering only the text that the current
 * step's cached piece does not yet cover.
 */
#include "snapshot/chrome_paths.h"

#include "base/xpath_literal.h"
#include "output/text_format.h"

namespace tessivane {

void ChromePaths::Restore(const Mark& mark) {
  full_.resize(mark.fullLength);
  anchors_.resize(mark.anchorCount);
  steps_.resize(mark.stepCount);
}

void ChromePaths::Push(const std::u16string& tag, int ordinal, const std::u16string& id) {
  full_ += tag;
  full_ += u'[';
  full_ += FormatInt(ordinal);
  full_ += u"]/";
  if (!id.empty()) {
    anchors_.push_back(
        Anchor{u"//" + tag + u"[@id=" + XPathLiteral(id, XPathLiteralStyle::kCompact) + u"]/", full_.size()});
  }
  if (steps_.empty()) {
    steps_.emplace_back();
  } else {
    // A child starts from its parent's cached pieces, so its paths extend them instead of being
    // rebuilt.
    steps_.push_back(steps_.back());
  }
}

SharedPath ChromePaths::FullPath() {
  if (steps_.empty()) return SharedPath(full_);
  Step& step = steps_.back();
  if (step.fullCovered < full_.size()) {
    step.full = SharedPath(step.full, std::u16string_view(full_).substr(step.fullCovered));
    step.fullCovered = full_.size();
  }
  return step.full;
}

SharedPath ChromePaths::ElementPath() {
  if (anchors_.empty() || steps_.empty()) return FullPath();
  Step& step = steps_.back();
  const Anchor& anchor = anchors_.back();
  // When an anchor is newer than the one the cached element piece used, the piece restarts from
  // that anchor's prefix and covers the steps from its fullLength onward.
  if (step.elementAnchor != anchors_.size()) {
    step.element = SharedPath(anchor.prefix);
    step.elementCovered = anchor.fullLength;
    step.elementAnchor = anchors_.size();
  }
  if (step.elementCovered < full_.size()) {
    step.element = SharedPath(step.element, std::u16string_view(full_).substr(step.elementCovered));
    step.elementCovered = full_.size();
  }
  return step.element;
}

}  // namespace tessivane
