#include "snapshot/chrome_paths.h"

#include "output/text_format.h"

namespace tessivane {

void ChromePaths::Restore(const Mark& mark) {
  full_.resize(mark.fullLength);
  anchors_.resize(mark.anchorCount);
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
}

std::u16string ChromePaths::ElementPath() const {
  if (anchors_.empty()) return full_;
  const Anchor& anchor = anchors_.back();
  return anchor.prefix + full_.substr(anchor.fullLength);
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
