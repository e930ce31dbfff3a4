#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "elements/html/html_element.h"

namespace tessivane {

// TABLE: its direct rows (those of its row groups included), title and presentation
// attributes as written.
class FFHTMLTable : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLTable() override;
  FFElementType GetElementType() const override { return kHTMLTable; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  // The index of one of this table's rows, in document order; 0 for a node that is none.
  // The indexes of all rows are found in one pass on first use, so that every row of a
  // long table costs constant time.
  int32_t RowIndexOf(platform::Node& row);

 protected:
  // Its rows, captured after it, ask it for their indexes, which it reads from its node.
  bool PostProcessesLate() const override { return true; }

 private:
  int32_t numberOfRows_ = 0;
  std::unordered_map<uintptr_t, int32_t> rowIndexes_;
  bool rowIndexesKnown_ = false;
  std::u16string title_;
  std::u16string cellPadding_;
  std::u16string cellSpacing_;
  std::u16string border_;
};

// THEAD, TBODY, TFOOT: a row group and its row count.
class FFHTMLTableSection : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLTableSection() override;
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  int32_t numberOfRows_ = 0;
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

// TR: its index among the rows of its table, in document order.
class FFHTMLTR : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLTR() override;
  FFElementType GetElementType() const override { return kHTMLTR; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  int32_t rowIndex_ = 0;
};

// TD and TH: the cell's position in its row.
class FFHTMLTableCell : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLTableCell() override;
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  int32_t cellIndex_ = 0;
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
