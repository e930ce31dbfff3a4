/*
 * Captures chrome trees and list boxes. For a tree, CaptureProperties narrows the tree's screen
 * rectangle to the row area, below the column header and left of the rows' scroll bar. CaptureRows
 * then walks the view's visible rows, keeping a stack of ancestors to build each row's escaped
 * item path, and each kept row becomes a TreeItemInfo written as its own object. A list box
 * instead records its direct "listitem" children. Both keep their items until the next capture
 * clears them.
 */
#include "elements/xul/trees.h"

#include <algorithm>
#include <utility>

#include "output/property_writers.h"
#include "output/text_format.h"

namespace tessivane {

namespace {

// An absent attribute never matches.
bool AttributeIs(platform::Element& element, const char16_t* name, const char16_t* value) {
  return element.HasAttribute(name) && element.GetAttribute(name) == value;
}

// A rectangle relative to the tree's box, moved onto the screen.
Rect OnScreen(const Rect& relative, const Rect& treeRect) {
  // Saturating adds keep coordinates far from the origin from overflowing.
  return Rect{SaturatingAdd(treeRect.left, relative.left), SaturatingAdd(treeRect.top, relative.top),
              SaturatingAdd(treeRect.left, relative.right), SaturatingAdd(treeRect.top, relative.bottom)};
}

}  // namespace

// One pass escapes both characters, so "a/b\c" becomes "a\/b\\c" and a "/" inside a text is never
// read as a step separator.
std::u16string EscapeItemPathStep(const std::u16string& text) {
  std::u16string escaped;
  escaped.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\\' || c == u'/') escaped.push_back(u'\\');
    escaped.push_back(c);
  }
  return escaped;
}

void TreeItemInfo::Write(const XMLUtilWrapper& xml, XMLStream stream) const {
  xml.WriteTag(stream, u"<OBJECT>");
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", id);
  xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", u"TreeItem");
  xml.WriteTag(stream, u"<PROPERTIES>");
  WriteProperty(xml, stream, prop::kSubtype, 0, u"STRING", u"TreeItem");
  // Every written tree item is marked visible, since only rows inside the row area are kept.
  WriteBoolProperty(xml, stream, prop::kVisible, 0, 1);
  WriteRectProperty(xml, stream, prop::kScreenRelativeRectangle, 0, lineRect);
  WriteStringProperty(xml, stream, prop::kText, 0, text);
  WriteStringProperty(xml, stream, prop::kItemPath, 0, itemPath);
  WriteBoolProperty(xml, stream, prop::kSelected, 0, selected);
  WriteBoolProperty(xml, stream, prop::kExpanded, 0, expanded);
  WriteBoolProperty(xml, stream, prop::kHasChildren, 1, hasChildren);
  WriteRectProperty(xml, stream, prop::kTextRectangle, 1, textRect);
  // The line rectangle is written twice, once as the screen-relative rectangle and once as the
  // line rectangle.
  WriteRectProperty(xml, stream, prop::kLineRectangle, 1, lineRect);
  WriteBoolProperty(xml, stream, prop::kHasExpansionBox, 1, hasExpansionBox);
  WriteRectProperty(xml, stream, prop::kExpansionRectangle, 1, expansionRect);
  xml.WriteTag(stream, u"</PROPERTIES>");
  xml.WriteTag(stream, u"</OBJECT>");
}

int FFXULTree::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // Items are cleared first, so a failed lookup leaves an empty tree rather than stale rows.
  items_.clear();
  platform::Node* node = GetNode();
  auto element = node ? node->AsElement() : nullptr;
  if (!element) return 0;

  // Rows lie below the column header and left of the rows' scroll bar.
  Rect rowBounds = screenRect_;
  if (auto columns = FirstChildWithTag(*element, u"treecols")) {
    Rect header;
    if (ComputeScreenRect(*columns, header) && !IsRectEmpty(header)) {
      // The header's bottom is clamped into the tree's own vertical span, so a header lying
      // outside it cannot push the rows out of the box.
      rowBounds.top = std::clamp(header.bottom, rowBounds.top, rowBounds.bottom);
    }
  }
  // A seltype of "multiple" gives multiple selection, and only "cell" turns row selection off.
  multipleSelections_ = AttributeIs(*element, u"seltype", u"multiple") ? 1 : 0;
  // Trees select whole rows unless they select single cells; selecting never opens a row.
  rowSelect_ = AttributeIs(*element, u"seltype", u"cell") ? 0 : 1;
  selectCausesExpand_ = 0;
  if (auto rows = FirstAnonymousChildWithTag(*element, u"treerows")) {
    if (auto bar = FirstAnonymousChildWithTag(*rows, u"scrollbar")) {
      Rect barRect;
      if (BoxShown(*bar) && ComputeScreenRect(*bar, barRect)) {
        // Likewise, the bar's left edge is clamped into the tree's horizontal span; a hidden bar
        // leaves the full width.
        rowBounds.right = std::clamp(barRect.left, rowBounds.left, rowBounds.right);
      }
    }
  }
  CaptureRows(*element, rowBounds);
  // This counts only the rows kept by CaptureRows, not every row of the view.
  numberOfAccessibleItems_ = static_cast<int32_t>(items_.size());
  return 0;
}

void FFXULTree::CaptureRows(platform::Node& node, const Rect& rowBounds) {
  auto chrome = node.AsXULElement();
  auto box = chrome ? chrome->GetBoxObject() : nullptr;
  auto treeBox = box ? box->AsTreeBoxObject() : nullptr;
  auto view = treeBox ? treeBox->GetView() : nullptr;
  auto columns = treeBox ? treeBox->GetColumns() : nullptr;
  // Without a tree view or its columns, no rows are captured.
  if (!view || !columns) return;
  auto column = columns->GetPrimaryColumn();
  // The primary column gives the text; when there is none, the first column is used.
  if (!column) column = columns->GetColumnAt(0);
  if (!column) return;
  auto selection = view->GetSelection();

  const int32_t rowCount = view->RowCount();
  // first is at least 0; with no rows, last is -1 and nothing is captured.
  const int32_t first = std::max(treeBox->GetFirstVisibleRow(), 0);
  // The last visible row may be one past the rows of the view.
  const int32_t last = std::min(treeBox->GetLastVisibleRow(), rowCount - 1);
  if (first > last) return;

  // The ancestors of the first shown row (level, escaped text), top level first; later rows
  // keep the stack by level as they go.
  std::vector<std::pair<int32_t, std::u16string>> ancestors;
  // The walk stops at a parent that does not come before the row it belongs to, or after first+1
  // steps, so a view reporting looping parents cannot hang it.
  for (int32_t row = view->GetParentIndex(first), steps = 0; row >= 0 && row < first && steps <= first;
       row = view->GetParentIndex(row), ++steps) {
    ancestors.emplace_back(view->GetLevel(row), EscapeItemPathStep(view->GetCellText(row, *column)));
  }
  // The ancestors were collected nearest parent first, so they are reversed.
  std::reverse(ancestors.begin(), ancestors.end());

  for (int32_t row = first; row <= last; ++row) {
    const int32_t level = view->GetLevel(row);
    std::u16string text = view->GetCellText(row, *column);
    while (!ancestors.empty() && ancestors.back().first >= level) ancestors.pop_back();
    // The row's own text ends its path. The stack is updated before any skip, so later rows still
    // see the right ancestors.
    ancestors.emplace_back(level, EscapeItemPathStep(text));

    auto cell = treeBox->GetCoordsForCellItem(row, *column, u"cell");
    // Rows without a cell rectangle are skipped, but only after the stack has been updated.
    if (!cell || IsRectEmpty(*cell)) continue;
    TreeItemInfo item;
    item.textRect = OnScreen(*cell, screenRect_);
    // Rows lying wholly above or below the row area are skipped; partly shown rows are kept.
    if (item.textRect.top >= rowBounds.bottom || item.textRect.bottom <= rowBounds.top) continue;
    // The line spans the row area's width at the height of the text cell.
    item.lineRect = Rect{rowBounds.left, item.textRect.top, rowBounds.right, item.textRect.bottom};
    if (auto twisty = treeBox->GetCoordsForCellItem(row, *column, u"twisty")) {
      item.expansionRect = OnScreen(*twisty, screenRect_);
      // The expansion rectangle is stored even when it is empty; only the flag tells whether a
      // twisty is shown.
      item.hasExpansionBox = IsRectEmpty(*twisty) ? 0 : 1;
    }
    // Ids use the view's row number, so a row's id does not depend on which earlier rows were
    // skipped.
    item.id = controlId_ + u":" + FormatInt(row);
    item.text = std::move(text);
    for (size_t i = 0; i < ancestors.size(); ++i) {
      if (i) item.itemPath.push_back(u'/');
      item.itemPath += ancestors[i].second;
    }
    const bool container = view->IsContainer(row);
    // Only containers can be expanded.
    item.expanded = container && view->IsContainerOpen(row) ? 1 : 0;
    item.hasChildren = container ? 1 : 0;
    // Without a selection object, no row is selected.
    item.selected = selection && selection->IsSelected(row) ? 1 : 0;
    items_.push_back(std::move(item));
  }
}

int FFXULTree::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, prop::kNumberOfAccessibleItems, 0, numberOfAccessibleItems_);
  WriteBoolProperty(xml, stream, prop::kSelectCausesExpand, 0, selectCausesExpand_);
  WriteBoolProperty(xml, stream, prop::kRowSelect, 0, rowSelect_);
  WriteBoolProperty(xml, stream, prop::kMultipleSelections, 0, multipleSelections_);
  return 0;
}

int FFXULTree::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  // Rows are written in view order.
  for (const TreeItemInfo& item : items_) item.Write(xml, stream);
  return 0;
}

int FFXULListBox::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  items_.clear();
  platform::Node* node = GetNode();
  auto element = node ? node->AsElement() : nullptr;
  if (!element) return 0;
  multipleSelections_ = AttributeIs(*element, u"seltype", u"multiple") ? 1 : 0;
  auto children = element->ChildNodes();
  const uint32_t count = children ? children->Length() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto child = children->Item(i);
    auto entry = child ? child->AsElement() : nullptr;
    // Only direct "listitem" children count.
    if (!entry || TagName(*entry) != u"listitem") continue;
    ListBoxItem item;
    // The index counts list items only, so text nodes between them do not shift it.
    item.index = static_cast<int32_t>(items_.size());
    item.id = controlId_ + u":" + FormatInt(item.index);
    ComputeScreenRect(*entry, item.rect);
    item.text = entry->GetAttribute(u"label");
    // Only the exact value "true" selects or disables an item.
    item.selected = AttributeIs(*entry, u"selected", u"true") ? 1 : 0;
    item.enabled = AttributeIs(*entry, u"disabled", u"true") ? 0 : 1;
    item.visible = IsRectEmpty(item.rect) ? 0 : 1;
    items_.push_back(std::move(item));
  }
  // This counts the items recorded in this capture.
  numberOfItems_ = static_cast<int32_t>(items_.size());
  return 0;
}

int FFXULListBox::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteIntProperty(xml, stream, prop::kNumberOfItems, 0, numberOfItems_);
  WriteBoolProperty(xml, stream, prop::kMultipleSelections, 0, multipleSelections_);
  return 0;
}

int FFXULListBox::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  for (const ListBoxItem& item : items_) WriteChromeListItem(xml, stream, item);
  return 0;
}

}  // namespace tessivane
