#pragma once

#include "chrome/scroll_bar_info.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

// One tab of the strip, with its close button as its child.
class FFXULTabItem : public FFXULElement {
 public:
  FFXULTabItem(const FFXULElementInfo& info, int32_t index);
  FFElementType GetElementType() const override { return kXULTabItem; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  const std::u16string& GetText() const { return text_; }
  bool IsSelected() const { return selected_; }
  bool IsPinned() const { return pinned_; }
  int32_t GetIndex() const { return index_; }

 private:
  int32_t index_;
  int selected_ = 0;
  std::u16string text_;
  int pinned_ = 0;
};

// The tab strip (the tab browser's "tabbrowser-arrowscrollbox"): one item per tab and a
// horizontal scroll bar made of the strip's two scroll buttons.
class FFXULTab : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULTab; }
  int CaptureProperties() override;
  void PostProcessElement() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  FFScrollBarInfo scrollBar_{FFScrollBarInfo::kHorizontal};
  Rect itemArea_;
  int32_t selectedIndex_ = 0;
  std::u16string text_;
};

}  // namespace tessivane
