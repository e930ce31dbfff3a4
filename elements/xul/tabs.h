#pragma once

#include "elements/xul/xul_element.h"

namespace tessivane {

// The tab strip (the tab browser's "tabbrowser-arrowscrollbox").
class FFXULTab : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTab; }
};

// One tab of the strip.
class FFXULTabItem : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTabItem; }
};

}  // namespace tessivane
