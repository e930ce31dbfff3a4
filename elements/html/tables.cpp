/*
 * Captures the structure of HTML tables: row counts of tables and row groups, each row's index in
 * its table, each cell's index in its row, and a table's title and border, padding and spacing
 * attributes. Every CaptureProperties and WritePropertiesToStream runs the base class first and
 * stops on its nonzero result. Child walks compare upper-cased node names. A row finds its table
 * element through the capture context and asks it for its index, which the table computes for all
 * rows in one pass; without such an element the row walks its table itself.
 */
#include "elements/html/tables.h"

#include <string_view>

#include "output/property_writers.h"
#include "output/text_format.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::Node;
using platform::Ref;

// The upper-case node name of an element node; empty for any other node.
std::u16string ElementName(Node& node) {
  if (node.NodeType() != platform::node_type::kElement) return std::u16string();
  std::u16string name = node.NodeName();
  for (char16_t& c : name) {
    // Only ASCII letters change, so "tbody" becomes "TBODY" and other characters stay as they are.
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
    // Non-element children give an empty name and are never counted.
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
  // A row nested any deeper, such as inside a division within a row group, has no table here, and
  // its index stays 0.
  return nullptr;
}

// Walks the rows of a table in document order: rows straight in the table, and every
// element child of its row groups. visit(identity, index) returns true to stop.
template <typename Visit>
void ForEachRow(Node& table, Visit visit) {
  // A table holding TR, then TBODY with two TR, gives the indexes 0, 1 and 2.
  int32_t counter = 0;
  for (Ref<Node> child = table.FirstChild(); child; child = child->NextSibling()) {
    std::u16string name = ElementName(*child);
    if (name == u"TR") {
      if (visit(child->Identity(), counter++)) return;
    } else if (IsRowGroup(name)) {
      for (Ref<Node> row = child->FirstChild(); row; row = row->NextSibling()) {
        if (row->NodeType() != platform::node_type::kElement) continue;
        if (visit(row->Identity(), counter++)) return;
      }
    }
  }
}

int32_t FindRowIndex(Node& table, uintptr_t row) {
  int32_t found = 0;
  ForEachRow(table, [&](uintptr_t identity, int32_t index) {
    if (identity != row) return false;
    found = index;
    return true;
  });
  // A row that is not found gives 0, the same as the table's first row.
  return found;
}

}  // namespace

FFHTMLTable::~FFHTMLTable() = default;

int32_t FFHTMLTable::RowIndexOf(Node& row) {
  if (!rowIndexesKnown_) {
    // The flag is set before the walk, so a table without a node keeps an empty map and answers 0
    // for every row without walking again.
    rowIndexesKnown_ = true;
    if (node_) {
      ForEachRow(*node_, [&](uintptr_t identity, int32_t index) {
        // try_emplace keeps the first index should an identity be visited twice.
        rowIndexes_.try_emplace(identity, index);
        return false;
      });
    }
  }
  auto found = rowIndexes_.find(row.Identity());
  return found != rowIndexes_.end() ? found->second : 0;
}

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
  // The first attribute of each name wins, ignoring ASCII case; the loop ends once all three are
  // found.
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
  WriteIntProperty(xml, stream, prop::kNumberOfRows, 0, numberOfRows_);
  WriteStringProperty(xml, stream, prop::kTitle, 0, title_);
  WriteStringProperty(xml, stream, prop::kBorder, 0, border_);
  WriteStringProperty(xml, stream, prop::kCellSpacing, 0, cellSpacing_);
  WriteStringProperty(xml, stream, prop::kCellPadding, 0, cellPadding_);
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
  WriteIntProperty(xml, stream, prop::kNumberOfRows, 1, numberOfRows_);
  return 0;
}

FFHTMLTR::~FFHTMLTR() = default;

int FFHTMLTR::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (!node_) return 0;
  Ref<Node> table = TableOfRow(*node_);
  if (!table) return 0;

  // The cast gives null when the table has no captured element or it is of another type; the
  // fallback walk then costs time linear in the table's rows for each row.
  auto* tableElement = dynamic_cast<FFHTMLTable*>(GetContext().FindElementForNode(*table));
  rowIndex_ = tableElement ? tableElement->RowIndexOf(*node_) : FindRowIndex(*table, node_->Identity());
  return 0;
}

int FFHTMLTR::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, prop::kRowIndex, 1, rowIndex_);
  return 0;
}

FFHTMLTableCell::~FFHTMLTableCell() = default;

int FFHTMLTableCell::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // A node that is no table cell element leaves the index at 0.
  if (auto cell = node_ ? node_->AsHTMLTableCellElement() : nullptr) cellIndex_ = cell->CellIndex();
  return 0;
}

int FFHTMLTableCell::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, prop::kCellIndex, 1, cellIndex_);
  return 0;
}

}  // namespace tessivane
