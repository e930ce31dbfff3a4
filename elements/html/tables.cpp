#include "elements/html/tables.h"

#include <string_view>

#include "output/property_writers.h"

namespace tessivane {

namespace {

using platform::Node;
using platform::Ref;

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// The upper-case node name of an element node; empty for any other node.
std::u16string ElementName(Node& node) {
  if (node.NodeType() != platform::node_type::kElement) return std::u16string();
  std::u16string name = node.NodeName();
  for (char16_t& c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return name;
}

bool IsRowGroup(const std::u16string& name) {
  return name == u"TBODY" || name == u"THEAD" || name == u"TFOOT";
}

int32_t CountRowChildren(Node& parent) {
  int32_t rows = 0;
  for (Ref<Node> child = parent.FirstChild(); child; child = child->NextSibling()) {
    if (ElementName(*child) == u"TR") ++rows;
  }
  return rows;
}

// The table a row belongs to: its parent, or the parent of its row group.
Ref<Node> TableOfRow(Node& row) {
  Ref<Node> parent = row.ParentNode();
  if (!parent) return nullptr;
  if (ElementName(*parent) == u"TABLE") return parent;
  Ref<Node> grandparent = parent->ParentNode();
  if (grandparent && ElementName(*grandparent) == u"TABLE") return grandparent;
  return nullptr;
}

}  // namespace

FFHTMLTable::~FFHTMLTable() = default;

int FFHTMLTable::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (!node_) return 0;

  // Rows of the table and of its row groups; rows of nested tables are not counted.
  for (Ref<Node> child = node_->FirstChild(); child; child = child->NextSibling()) {
    std::u16string name = ElementName(*child);
    if (name == u"TR") {
      ++numberOfRows_;
    } else if (IsRowGroup(name)) {
      numberOfRows_ += CountRowChildren(*child);
    }
  }

  if (auto html = node_->AsHTMLElement()) title_ = html->Title();

  bool haveBorder = false, havePadding = false, haveSpacing = false;
  for (const auto& [name, value] : attributes_) {
    if (!haveBorder && EqualsIgnoringAsciiCase(name, u"border")) {
      border_ = value;
      haveBorder = true;
    } else if (!havePadding && EqualsIgnoringAsciiCase(name, u"cellpadding")) {
      cellPadding_ = value;
      havePadding = true;
    } else if (!haveSpacing && EqualsIgnoringAsciiCase(name, u"cellspacing")) {
      cellSpacing_ = value;
      haveSpacing = true;
    }
    if (haveBorder && havePadding && haveSpacing) break;
  }
  return 0;
}

int FFHTMLTable::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, u"Number of Rows", 0, numberOfRows_);
  WriteStringProperty(xml, stream, u"Title", 0, title_);
  WriteStringProperty(xml, stream, u"Border", 0, border_);
  WriteStringProperty(xml, stream, u"Cell Spacing", 0, cellSpacing_);
  WriteStringProperty(xml, stream, u"Cell Padding", 0, cellPadding_);
  return 0;
}

FFHTMLTableSection::~FFHTMLTableSection() = default;

int FFHTMLTableSection::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (node_) numberOfRows_ = CountRowChildren(*node_);
  return 0;
}

int FFHTMLTableSection::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, u"Number of Rows", 1, numberOfRows_);
  return 0;
}

FFHTMLTR::~FFHTMLTR() = default;

int FFHTMLTR::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (!node_) return 0;
  Ref<Node> table = TableOfRow(*node_);
  if (!table) return 0;

  const uintptr_t self = node_->Identity();
  int32_t counter = 0;
  for (Ref<Node> child = table->FirstChild(); child; child = child->NextSibling()) {
    std::u16string name = ElementName(*child);
    if (name == u"TR") {
      if (child->Identity() == self) {
        rowIndex_ = counter;
        return 0;
      }
      ++counter;
    } else if (IsRowGroup(name)) {
      for (Ref<Node> row = child->FirstChild(); row; row = row->NextSibling()) {
        if (row->NodeType() != platform::node_type::kElement) continue;
        if (row->Identity() == self) {
          rowIndex_ = counter;
          return 0;
        }
        ++counter;
      }
    }
  }
  return 0;
}

int FFHTMLTR::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, u"Row Index", 1, rowIndex_);
  return 0;
}

FFHTMLTableCell::~FFHTMLTableCell() = default;

int FFHTMLTableCell::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (auto cell = node_ ? node_->AsHTMLTableCellElement() : nullptr) cellIndex_ = cell->CellIndex();
  return 0;
}

int FFHTMLTableCell::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, u"Cell Index", 1, cellIndex_);
  return 0;
}

}  // namespace tessivane
