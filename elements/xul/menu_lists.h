#pragma once

#include "elements/xul/list_records.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

// A chrome drop-down list ("menulist"), a combo box whose entries are the "menuitem" and
// "menuseparator" entries of its "menupopup".
class FFXULMenuList : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULMenuList; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  const FFComboBoxInfo& GetComboBox() const { return combo_; }

 private:
  void CaptureParts(platform::Element& list);
  void CaptureEntries(platform::Element& popup);

  FFComboBoxInfo combo_;
};

}  // namespace tessivane
