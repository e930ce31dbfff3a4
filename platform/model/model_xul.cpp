// Box objects of chrome elements and the tree view of "tree" elements.

#include <cmath>

#include "platform/model/model_document.h"
#include "platform/model/model_facets.h"
#include "platform/model/model_shell.h"
#include "platform/saturating.h"

namespace tessivane::platform::model {

using platform::Ref;
using platform::SaturateToInt32;
using platform::SaturatingAdd;

namespace {

// std::lround rounds halves away from zero, so 10.5 becomes 11 and -10.5 becomes -11.
int32_t Round(double value) { return static_cast<int32_t>(std::lround(value)); }

// Answers null when the node carries no tree data. Every tree method below then falls back to an
// empty answer: 0, -1, false, null or an empty string.
const TreeData* TreeOf(ModelNode& node) { return node.data.Tree() ? &*node.data.Tree() : nullptr; }

}  // namespace

// The box object only points at its node and does not own it.
ModelBoxObject::ModelBoxObject(ModelNode& node) : node_(&node) {}

// Counting is not kept per box object: AddRef and Release adjust the reference count of the node's
// browser.
void ModelBoxObject::AddRef() { node_->Browser().AddReference(); }

void ModelBoxObject::Release() { node_->Browser().DropReference(); }

// Box objects answer whole screen pixels: the element's layout box placed at its
// document's screen origin.
std::optional<int32_t> ModelBoxObject::ScreenX() {
  // An element without a layout box has no screen position.
  if (!node_->data.box) return std::nullopt;
  // Each coordinate is rounded on its own. For example, innerScreenX 100.0 plus rect.left 12.6
  // gives 113.
  return Round(node_->OwnerModelDocument().Info().viewport.innerScreenX + node_->data.box->rect.left);
}

std::optional<int32_t> ModelBoxObject::ScreenY() {
  if (!node_->data.box) return std::nullopt;
  return Round(node_->OwnerModelDocument().Info().viewport.innerScreenY + node_->data.box->rect.top);
}

std::optional<int32_t> ModelBoxObject::Width() {
  if (!node_->data.box) return std::nullopt;
  // Width is rounded on its own, apart from the left edge. A box at left 0.4 with width 10.4
  // reports width 10 and ScreenX 0.
  return Round(node_->data.box->rect.Width());
}

std::optional<int32_t> ModelBoxObject::Height() {
  if (!node_->data.box) return std::nullopt;
  return Round(node_->data.box->rect.Height());
}

Ref<ContainerBoxObject> ModelBoxObject::AsContainerBoxObject() {
  // A browser, iframe or editor element answers as a container box object through this same
  // object.
  bool container = node_->IsXUL(u"browser") || node_->IsXUL(u"iframe") || node_->IsXUL(u"editor");
  return container ? Ref<ContainerBoxObject>(this) : nullptr;
}

Ref<TreeBoxObject> ModelBoxObject::AsTreeBoxObject() {
  // For a tree element with tree data, this object serves as the TreeBoxObject and, through
  // GetView, also as the TreeView.
  return node_->IsXUL(u"tree") && node_->data.Tree() ? Ref<TreeBoxObject>(this) : nullptr;
}

Ref<platform::DocShell> ModelBoxObject::GetDocShell() {
  DocShellIndex shell = node_->data.docShell;
  // kNone marks an element that hosts no document. Otherwise the shell is looked up by index in
  // the browser's shell list.
  return shell == kNone ? nullptr : Ref<platform::DocShell>(&node_->Browser().DocShell(shell));
}

int32_t ModelBoxObject::GetFirstVisibleRow() {
  const TreeData* tree = TreeOf(*node_);
  return tree ? tree->firstVisibleRow : 0;
}

// As the browser answers: the first visible row plus the page length, which is one past the
// last fully shown row and may lie beyond the last row of the view.
int32_t ModelBoxObject::GetLastVisibleRow() {
  const TreeData* tree = TreeOf(*node_);
  // The sum saturates, so a firstVisibleRow near INT32_MAX answers INT32_MAX instead of wrapping.
  // For example, first row 10 with page length 20 answers 30.
  return tree ? SaturatingAdd(tree->firstVisibleRow, tree->pageLength) : 0;
}

Ref<TreeView> ModelBoxObject::GetView() { return TreeOf(*node_) ? Ref<TreeView>(this) : nullptr; }

Ref<TreeColumns> ModelBoxObject::GetColumns() {
  if (!TreeOf(*node_)) return nullptr;
  // The columns object is made on the first call and kept, so later calls answer the same object.
  // It takes one column for each column the tree data holds at that moment.
  if (!columns_) columns_ = std::make_unique<ModelTreeColumns>(*node_);
  return Ref<TreeColumns>(columns_.get());
}

const TreeRowData* ModelBoxObject::Row(int32_t row) {
  const TreeData* tree = TreeOf(*node_);
  // Every row accessor relies on this check. A negative row or a row past the end yields null.
  if (!tree || row < 0 || row >= static_cast<int32_t>(tree->rows.size())) return nullptr;
  return &tree->rows[row];
}

std::optional<Rect> ModelBoxObject::GetCoordsForCellItem(int32_t row, TreeColumn& column, const std::u16string& part) {
  const TreeData* tree = TreeOf(*node_);
  const TreeRowData* rowData = Row(row);
  const int32_t columnIndex = column.Index();
  if (!tree || !rowData || columnIndex < 0 || columnIndex >= static_cast<int32_t>(tree->columns.size())) {
    return std::nullopt;
  }
  // Coordinates are given only for rows from firstVisibleRow up to and including firstVisibleRow +
  // pageLength, matching GetLastVisibleRow. The sum is taken in 64 bits.
  if (row < tree->firstVisibleRow || row > int64_t{tree->firstVisibleRow} + tree->pageLength) return std::nullopt;
  const TreeColumnData& columnData = tree->columns[columnIndex];
  // In 64 bits, saturated: a scene may state any tree geometry.
  const int32_t top =
      SaturateToInt32(tree->bodyTop + (int64_t{row} - tree->firstVisibleRow) * int64_t{tree->rowHeight});
  // For example, bodyTop 40, firstVisibleRow 2, row 5 and rowHeight 18 give top 40 + 3*18 = 94 and
  // bottom 112.
  const int32_t bottom = SaturatingAdd(top, tree->rowHeight);
  const int32_t left = columnData.x;
  const int32_t right = SaturatingAdd(columnData.x, columnData.width);
  if (part == u"cell") return Rect{left, top, right, bottom};
  // The primary column indents by level and keeps room for the twisty, which only
  // containers show.
  const int64_t indent = columnData.primary ? int64_t{rowData->level} * tree->indentation : 0;
  // Take left 0, level 2, indentation 16 and twistyWidth 12. The twisty starts at 32. A
  // container's twisty spans 32..44, and text starts at 44 for every row of the primary column.
  // Every edge is clamped to the column's right side.
  const int32_t twistyLeft = std::min(right, SaturatingAdd(left, indent));
  const int32_t twistyWidth = columnData.primary && rowData->container ? tree->twistyWidth : 0;
  const int32_t textLeft = std::min(right, SaturatingAdd(twistyLeft, columnData.primary ? tree->twistyWidth : 0));
  if (part == u"twisty") return Rect{twistyLeft, top, std::min(right, SaturatingAdd(twistyLeft, twistyWidth)), bottom};
  if (part == u"text") return Rect{textLeft, top, right, bottom};
  // The image part has zero width at the start of the text.
  if (part == u"image") return Rect{textLeft, top, textLeft, bottom};
  // Any other part name has no rectangle.
  return std::nullopt;
}

int32_t ModelBoxObject::RowCount() {
  const TreeData* tree = TreeOf(*node_);
  return tree ? static_cast<int32_t>(tree->rows.size()) : 0;
}

std::u16string ModelBoxObject::GetCellText(int32_t row, TreeColumn& column) {
  const TreeRowData* rowData = Row(row);
  const int32_t index = column.Index();
  // A column index beyond the row's own cells answers an empty string, because cells are not tied
  // to the number of columns.
  if (!rowData || index < 0 || index >= static_cast<int32_t>(rowData->cells.size())) return {};
  return rowData->cells[index];
}

int32_t ModelBoxObject::GetLevel(int32_t row) {
  const TreeRowData* rowData = Row(row);
  return rowData ? rowData->level : 0;
}

bool ModelBoxObject::IsContainer(int32_t row) {
  const TreeRowData* rowData = Row(row);
  return rowData && rowData->container;
}

bool ModelBoxObject::IsContainerOpen(int32_t row) {
  const TreeRowData* rowData = Row(row);
  // Open and empty count only for rows marked as containers.
  return rowData && rowData->container && rowData->open;
}

bool ModelBoxObject::IsContainerEmpty(int32_t row) {
  const TreeRowData* rowData = Row(row);
  return rowData && rowData->container && rowData->empty;
}

int32_t ModelBoxObject::GetParentIndex(int32_t row) {
  const TreeRowData* rowData = Row(row);
  if (!rowData) return -1;
  // The tree is present here, because Row answered a row.
  const auto& rows = node_->data.Tree()->rows;
  // Scans upward for the nearest earlier row with a lower level. With levels [0, 1, 2, 1], row 3
  // answers 0 and row 2 answers 1. Row 0 answers -1.
  for (int32_t r = row - 1; r >= 0; --r) {
    if (rows[r].level < rowData->level) return r;
  }
  return -1;
}

Ref<TreeSelection> ModelBoxObject::GetSelection() {
  if (!TreeOf(*node_)) return nullptr;
  // Made lazily like the columns, so every call answers the same selection object.
  if (!selection_) selection_ = std::make_unique<ModelTreeSelection>(*node_);
  return Ref<TreeSelection>(selection_.get());
}

ModelTreeColumn::ModelTreeColumn(ModelNode& tree, int32_t index) : Counted(tree.Browser()), tree_(&tree), index_(index) {}

// index_ comes from the construction loop of ModelTreeColumns, so it lay within the columns when
// the column was made.
std::u16string ModelTreeColumn::Id() { return tree_->data.Tree()->columns[index_].id; }

bool ModelTreeColumn::Primary() { return tree_->data.Tree()->columns[index_].primary; }

ModelTreeColumns::ModelTreeColumns(ModelNode& tree) : Counted(tree.Browser()), tree_(&tree) {
  // Builds one column object per column of the tree data at construction time, holding indices 0
  // to n-1.
  for (int32_t i = 0; i < static_cast<int32_t>(tree.data.Tree()->columns.size()); ++i) columns_.emplace_back(tree, i);
}

int32_t ModelTreeColumns::Count() { return static_cast<int32_t>(columns_.size()); }

Ref<TreeColumn> ModelTreeColumns::GetColumnAt(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return Ref<TreeColumn>(&columns_[index]);
}

Ref<TreeColumn> ModelTreeColumns::GetPrimaryColumn() {
  for (ModelTreeColumn& column : columns_) {
    // Answers the first column marked primary, or null when no column is primary.
    if (column.Primary()) return Ref<TreeColumn>(&column);
  }
  return nullptr;
}

ModelTreeSelection::ModelTreeSelection(ModelNode& tree) : Counted(tree.Browser()), tree_(&tree) {}

bool ModelTreeSelection::IsSelected(int32_t row) {
  const auto& rows = tree_->data.Tree()->rows;
  // A row outside the tree is never selected.
  return row >= 0 && row < static_cast<int32_t>(rows.size()) && rows[row].selected;
}

int32_t ModelTreeSelection::Count() {
  int32_t count = 0;
  // Each selected row adds one, because a bool converts to 0 or 1.
  for (const TreeRowData& row : tree_->data.Tree()->rows) count += row.selected;
  return count;
}

// Answers currentIndex exactly as the scene states it.
int32_t ModelTreeSelection::CurrentIndex() { return tree_->data.Tree()->currentIndex; }

}  // namespace tessivane::platform::model
