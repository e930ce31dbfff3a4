#include "elements/xul/menus.h"

#include "output/property_writers.h"
#include "output/text_format.h"

namespace tessivane {

namespace {

int32_t ItemKindOfTag(const std::u16string& tag) {
  if (tag == u"menuseparator") return kMenuItemSeparator;
  if (tag == u"menu" || tag == u"splitmenu") return kMenuItemSubmenu;
  if (tag == u"menuitem") return kMenuItemCommand;
  return 0;
}

bool IsTrue(platform::Element& element, const char16_t* name) {
  return element.HasAttribute(name) && element.GetAttribute(name) == u"true";
}

}  // namespace

bool FFXULMenu::IsPopupShown(platform::Node& node) {
  auto popup = node.AsXULPopupElement();
  if (!popup) return false;
  std::u16string state = popup->State();
  return state == u"open" || state == u"showing";
}

std::u16string FFXULMenu::GetSubType() const {
  return std::u16string(MenuKindText(kind_)) + ArchetypeName(kXULMenu);
}

int FFXULMenu::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  items_.clear();
  hasActiveItem_ = false;
  if (platform::Node* node = GetNode()) {
    CaptureItems(*node);
    open_ = kind_ == kMenuContext && IsPopupShown(*node);
  }
  transient_ = kind_ == kMenuContext ? 1 : 0;
  if (!focused_ && hasActiveItem_) focused_ = 1;
  return 0;
}

void FFXULMenu::CaptureItems(platform::Node& container) {
  // Entries sit among the menu's children, or inside an "hbox" or "vbox" container; they
  // are read in document order.
  struct Level {
    platform::Ref<platform::NodeList> nodes;
    uint32_t next;
    uint32_t count;
  };
  std::vector<Level> stack;
  auto open = [&](platform::Node& node) {
    auto nodes = node.ChildNodes();
    if (nodes) stack.push_back({nodes, 0, nodes->Length()});
  };
  open(container);
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.count) {
      stack.pop_back();
      continue;
    }
    auto child = level.nodes->Item(level.next++);
    auto element = child ? child->AsElement() : nullptr;
    if (!element) continue;
    std::u16string tag = TagName(*element);
    int32_t kind = ItemKindOfTag(tag);
    if (kind == 0) {
      if (tag == u"hbox" || tag == u"vbox") open(*element);
      continue;
    }
    MenuItemInfo item;
    item.kind = kind;
    item.id = controlId_ + u":" + FormatInt(static_cast<int32_t>(items_.size()));
    ComputeScreenRect(*element, item.rect);
    if (kind != kMenuItemSeparator) {
      item.text = element->GetAttribute(u"label");
      item.enabled = IsTrue(*element, u"disabled") ? 0 : 1;
      bool active = element->HasAttribute(u"_moz-menuactive") ||
                    (kind == kMenuItemSubmenu && element->HasAttribute(u"active"));
      item.focused = active ? 1 : 0;
      item.checked = IsTrue(*element, u"checked") ? 1 : 0;
    }
    if (item.focused) hasActiveItem_ = true;
    items_.push_back(std::move(item));
  }
}

int FFXULMenu::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, u"Menu Type", 0, MenuKindText(kind_));
  WriteBoolProperty(xml, stream, u"Tabs Allowed", 0, 0);
  WriteBoolProperty(xml, stream, u"Drawn In Client Area", 1, kind_ != kMenuContext);
  if (kind_ == kMenuBar) {
    WriteBoolProperty(xml, stream, u"MDI Has Minimize Button", 1, 0);
    WriteBoolProperty(xml, stream, u"MDI Has Restore Button", 1, 0);
    WriteBoolProperty(xml, stream, u"MDI Has Close Button", 1, 0);
  }
  return 0;
}

int FFXULMenu::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  for (const MenuItemInfo& item : items_) item.Write(xml, stream);
  return 0;
}

}  // namespace tessivane
