#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chrome/scroll_bar_info.h"
#include "elements/html/html_element.h"
#include "output/result_records.h"
#include "platform/accessibility.h"
#include "platform/html_elements.h"

namespace tessivane {

// Orders item texts ignoring the case of ASCII letters.
struct ItemTextLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const;
};

// SELECT: a list shown in place or a drop-down. Its options are written as item records
// after its child elements: the selected ones, the ones showing in the list and the ones
// a "Find" command asked for.
class FFHTMLSelect : public FFHTMLElement {
 public:
  explicit FFHTMLSelect(const FFHTMLElementInfo& info);
  int PerformControlCommands() override;
  int CaptureProperties() override;
  void ReleaseNode() override;
  std::u16string GetSubType() const override { return BrowserSubType(); }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  std::u16string GetSupportedControlCommands() const override {
    return FFHTMLElement::GetSupportedControlCommands() + u";Find";
  }

  // The screen area in which items show.
  virtual Rect GetListBoxRect() const { return screenClientRect_; }
  // Appends an option group's record; 0 on success.
  virtual int AddItemFromNode(platform::HTMLOptGroupElement& group, const Rect& rect);
  // Appends an option's record; 0 on success.
  virtual int AddItemFromOption(platform::HTMLOptionElement& option, const Rect& rect);

  const std::vector<std::unique_ptr<ListBoxItem>>& GetItems() const { return items_; }

 protected:
  platform::Ref<platform::HTMLSelectElement> select_;
  std::u16string name_;
  int32_t itemCount_ = 0;
  int32_t contentWidth_ = 0;
  int32_t contentHeight_ = 0;
  int32_t scrollTop_ = 0;
  int32_t scrollHeight_ = 0;
  FFScrollBarInfo verticalBar_{FFScrollBarInfo::kVertical};
  FFScrollBarInfo horizontalBar_{FFScrollBarInfo::kHorizontal};
  std::vector<std::unique_ptr<ListBoxItem>> items_;
  std::set<int32_t> requestedIndexes_;
  std::set<std::u16string, ItemTextLess> requestedTexts_;

 private:
  void AppendItem(std::u16string text, const Rect& rect, int selected, int enabled);
};

class FFHTMLSelectListBox : public FFHTMLSelect {
 public:
  using FFHTMLSelect::FFHTMLSelect;
  FFElementType GetElementType() const override { return kHTMLSelectListBox; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  int multiple_ = 0;
};

class FFHTMLSelectComboBox : public FFHTMLSelect {
 public:
  using FFHTMLSelect::FFHTMLSelect;
  FFElementType GetElementType() const override { return kHTMLSelectComboBox; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  Rect GetListBoxRect() const override { return listBoxClientRect_; }

 private:
  // Where the open drop-down lies and its scroll bar.
  void LayOutDropDown(platform::Accessible& accessible);

  Rect editBoxRect_;
  Rect buttonRect_;
  Rect listBoxRect_;
  Rect listBoxClientRect_;
  int listBoxVisible_ = 0;
  int32_t selectedIndex_ = 0;
  int32_t topVisibleItemIndex_ = 0;
  int comboBoxFocused_ = 0;
  int listBoxFocused_ = 0;
  std::u16string text_;
};

}  // namespace tessivane
