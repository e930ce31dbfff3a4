#include "snapshot/chrome_paths.h"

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
        Anchor{u"//" + tag + u"[@id=" + QuoteXPathLiteral(id) + u"]/", full_.size()});
  }
  if (steps_.empty()) {
    steps_.emplace_back();
  } else {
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

std::u16string ChromePaths::QuoteXPathLiteral(const std::u16string& text) {
  if (text.find(u'\'') == std::u16string::npos) return u"'" + text + u"'";
  if (text.find(u'"') == std::u16string::npos) return u"\"" + text + u"\"";
  // Both quotes: split at each apostrophe and join the parts with a quoted apostrophe.
  std::u16string result = u"concat(";
  size_t from = 0;
  bool first = true;
  while (true) {
    size_t at = text.find(u'\'', from);
    std::u16string part = text.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from);
    if (!first) result += u",";
    first = false;
    result += u"'" + part + u"'";
    if (at == std::u16string::npos) break;
    result += u",\"'\"";
    from = at + 1;
  }
  return result + u")";
}

}  // namespace tessivane
