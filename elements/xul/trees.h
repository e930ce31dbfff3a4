#pragma once

#include "elements/xul/xul_element.h"

namespace tessivane {

// "tree": rows of a tree view.
class FFXULTree : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTree; }
};

// "listbox".
class FFXULListBox : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULListBox; }
};

}  // namespace tessivane
