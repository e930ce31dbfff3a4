#pragma once

#include "elements/html/html_element.h"

namespace tessivane {

// TABLE.
class FFHTMLTable : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLTable; }
};

// THEAD, TBODY, TFOOT.
class FFHTMLTableSection : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
};

class FFHTMLTHead : public FFHTMLTableSection {
 public:
  using FFHTMLTableSection::FFHTMLTableSection;
  FFElementType GetElementType() const override { return kHTMLTHead; }
};

class FFHTMLTBody : public FFHTMLTableSection {
 public:
  using FFHTMLTableSection::FFHTMLTableSection;
  FFElementType GetElementType() const override { return kHTMLTBody; }
};

class FFHTMLTFoot : public FFHTMLTableSection {
 public:
  using FFHTMLTableSection::FFHTMLTableSection;
  FFElementType GetElementType() const override { return kHTMLTFoot; }
};

// TR.
class FFHTMLTR : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLTR; }
};

// TD and TH.
class FFHTMLTableCell : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
};

class FFHTMLTD : public FFHTMLTableCell {
 public:
  using FFHTMLTableCell::FFHTMLTableCell;
  FFElementType GetElementType() const override { return kHTMLTD; }
};

class FFHTMLTH : public FFHTMLTableCell {
 public:
  using FFHTMLTableCell::FFHTMLTableCell;
  FFElementType GetElementType() const override { return kHTMLTH; }
};

}  // namespace tessivane
