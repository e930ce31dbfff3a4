#pragma once

#include "elements/html/html_element.h"

namespace tessivane {

// SELECT: a list shown in place or a drop-down.
class FFHTMLSelect : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

class FFHTMLSelectListBox : public FFHTMLSelect {
 public:
  using FFHTMLSelect::FFHTMLSelect;
  FFElementType GetElementType() const override { return kHTMLSelectListBox; }
};

class FFHTMLSelectComboBox : public FFHTMLSelect {
 public:
  using FFHTMLSelect::FFHTMLSelect;
  FFElementType GetElementType() const override { return kHTMLSelectComboBox; }
};

}  // namespace tessivane
