#pragma once

#include <vector>

#include "elements/xul/menu_lists.h"
#include "elements/xul/menu_records.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

// A chrome menu bar ("menubar") or pop-up menu ("menupopup", "popup"); its entries are
// item records, not elements.
class FFXULMenu : public FFXULElement {
 public:
  FFXULMenu(const FFXULElementInfo& info, int32_t kind) : FFXULElement(info), kind_(kind) {}

  FFElementType GetElementType() const override { return kXULMenu; }
  std::u16string GetSubType() const override;
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  int32_t GetKind() const { return kind_; }
  // An entry is active: a menu of the bar is open.
  bool HasActiveItem() const { return hasActiveItem_; }
  // A pop-up that is showing; such menus are written as top-level objects.
  bool IsOpen() const { return open_; }
  const std::vector<MenuItemInfo>& GetItems() const { return items_; }

  // The popup of a node is showing (or about to).
  static bool IsPopupShown(platform::Node& node);

 private:
  void CaptureItems(platform::Node& container);

  int32_t kind_;
  std::vector<MenuItemInfo> items_;
  bool hasActiveItem_ = false;
  bool open_ = false;
};

// The native system menu of a top-level window; it is made by the window element, never
// by the factory.
class FFSystemMenu : public FFElement {
 public:
  FFSystemMenu(FFCaptureContext& context, platform::HWND owner, std::u16string ownerControlId)
      : FFElement(context), owner_(owner), ownerControlId_(std::move(ownerControlId)) {}

  bool IsVisible() const override { return true; }
  std::u16string_view GetId() const override { return id_; }
  FFElementType GetElementType() const override { return kSystemMenu; }
  std::u16string GetSubType() const override;
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override;
  bool IsHidden() const override { return false; }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  MenuInfo& GetMenuInfo() { return menu_; }
  const MenuInfo& GetMenuInfo() const { return menu_; }

 private:
  platform::HWND owner_;
  std::u16string ownerControlId_;
  std::u16string id_;
  MenuInfo menu_;
};

}  // namespace tessivane
