#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessivane {

// The two chrome paths of the node a walk stands on, kept as one growing text so that
// a deep chrome costs linear memory: every node adds a step "tag[ordinal]/"; a node with
// an id anchors the shorter element path afresh as "//tag[@id='id']/".
class ChromePaths {
 public:
  struct Mark {
    size_t fullLength = 0;
    size_t anchorCount = 0;
  };

  Mark Current() const { return Mark{full_.size(), anchors_.size()}; }
  void Restore(const Mark& mark);
  void Push(const std::u16string& tag, int ordinal, const std::u16string& id);

  std::u16string FullPath() const { return full_; }
  std::u16string ElementPath() const;

  // An XPath string literal of text: single quotes unless the text holds one, then
  // double quotes, and concat() when it holds both.
  static std::u16string QuoteXPathLiteral(const std::u16string& text);

 private:
  struct Anchor {
    std::u16string prefix;  // "//tag[@id='id']/"
    size_t fullLength;      // where the steps after the anchor begin in full_
  };
  std::u16string full_;
  std::vector<Anchor> anchors_;
};

}  // namespace tessivane
