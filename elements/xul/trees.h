#pragma once

#include <string>
#include <vector>

#include "elements/xul/list_records.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

// One shown row of a chrome tree, written as an object of its own.
struct TreeItemInfo {
  std::u16string id;
  std::u16string text;
  std::u16string itemPath;  // the texts from the top level down, "/"-joined and escaped
  int selected = 0;
  int expanded = 0;
  int hasChildren = 0;
  Rect textRect;
  Rect lineRect;
  int hasExpansionBox = 0;
  Rect expansionRect;

  void Write(const XMLUtilWrapper& xml, XMLStream stream) const;
};

// One step of an item path: "\" becomes "\\", then "/" becomes "\/".
std::u16string EscapeItemPathStep(const std::u16string& text);

// "tree": the shown rows of a tree view.
class FFXULTree : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTree; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  // A tree writes its rows before any child element.
  bool ItemRecordsFirst() const override { return true; }

  const std::vector<TreeItemInfo>& GetItems() const { return items_; }

 private:
  void CaptureRows(platform::Node& node, const Rect& rowBounds);

  int32_t numberOfAccessibleItems_ = 0;
  int selectCausesExpand_ = 0;
  int rowSelect_ = 1;
  int multipleSelections_ = 0;
  std::vector<TreeItemInfo> items_;
};

// "listbox".
class FFXULListBox : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULListBox; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  const std::vector<ListBoxItem>& GetItems() const { return items_; }

 private:
  int32_t numberOfItems_ = 0;
  int multipleSelections_ = 0;
  std::vector<ListBoxItem> items_;
};

}  // namespace tessivane
