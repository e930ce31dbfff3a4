#pragma once

#include "elements/xul/xul_element.h"

namespace tessivane {

// "textbox": a chrome edit box.
class FFXULTextBox : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTextBox; }
};

// The URL bar ("textbox" with id "urlbar"), with its auto-complete entries.
class FFXULUrlBar : public FFXULElement {
 public:
  FFXULUrlBar(const FFXULElementInfo& info, int maxItemCount)
      : FFXULElement(info), maxItemCount_(maxItemCount) {}
  FFElementType GetElementType() const override { return kXULUrlBar; }
  int GetMaxItemCount() const { return maxItemCount_; }

 private:
  int maxItemCount_;  // negative: no limit
};

}  // namespace tessivane
