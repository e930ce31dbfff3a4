/*
 * Declares the chrome text box and URL bar elements. Their CaptureProperties read the live node
 * into the fields declared here, and the write methods then emit those fields.
 */
#pragma once

#include "elements/xul/list_records.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

// "textbox": a chrome edit box.
class FFXULTextBox : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTextBox; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  std::u16string text_;
  int32_t selectionBegin_ = 0;
  int32_t selectionEnd_ = 0;
  int multipleLines_ = 0;
  int readOnly_ = 0;
  int password_ = 0;
};

// The URL bar ("textbox" with id "urlbar"), with its auto-complete entries.
class FFXULUrlBar : public FFXULElement {
 public:
  // maxItemCount bounds how many result entries are recorded as items; every entry is still
  // counted.
  FFXULUrlBar(const FFXULElementInfo& info, int maxItemCount)
      : FFXULElement(info), maxItemCount_(maxItemCount) {}
  FFElementType GetElementType() const override { return kXULUrlBar; }
  std::u16string GetSubType() const override { return u"XULNavigationField"; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  int GetMaxItemCount() const { return maxItemCount_; }
  const FFComboBoxInfo& GetComboBox() const { return combo_; }

 private:
  void CaptureResultList(platform::Node& node);
  void CaptureEntries(platform::Element& list);

  int maxItemCount_;  // negative: no limit
  FFComboBoxInfo combo_;
  // The "curpos" of the result list's scroll bar, reset to 0 on each capture; CaptureEntries
  // divides it by the entry height.
  int32_t scrollPosition_ = 0;
};

}  // namespace tessivane
