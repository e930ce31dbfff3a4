#include "elements/xul/menu_records.h"

#include "output/property_writers.h"

namespace tessivane {

const char16_t* MenuKindText(int32_t kind) {
  switch (kind) {
    case kMenuContext: return u"Context";
    case kMenuBar: return u"MenuBar";
    case kMenuSystem: return u"System";
    default: return u"UNKNOWN";
  }
}

const char16_t* MenuItemKindText(int32_t kind) {
  switch (kind) {
    case kMenuItemSeparator: return u"Separator";
    case kMenuItemSubmenu: return u"Submenu";
    case kMenuItemCommand: return u"Command";
    case kMenuItemControl: return u"Control";
    default: return u"UNKNOWN";
  }
}

void MenuItemInfo::Write(const XMLUtilWrapper& xml, XMLStream stream) const {
  const char16_t* kindText = MenuItemKindText(kind);
  xml.WriteTag(stream, u"<OBJECT>");
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", id);
  xml.WriteValueNode(stream, u"<TYPE>", u"</TYPE>", u"MenuItem");
  xml.WriteTag(stream, u"<PROPERTIES>");
  WriteProperty(xml, stream, u"Subtype", 0, u"STRING", kindText);
  WriteRectProperty(xml, stream, u"Screen Relative Rectangle", 0, rect);
  if (!text.empty()) WriteStringProperty(xml, stream, u"Text", 0, text);
  if (!submenuControlId.empty()) {
    WriteStringProperty(xml, stream, u"SubMenuControlId", 0, submenuControlId);
  }
  if (!enabled) WriteBoolProperty(xml, stream, u"Enabled", 0, 0);
  if (focused) WriteBoolProperty(xml, stream, u"Focused", 0, 1);
  WriteProperty(xml, stream, u"MenuItem Type", 0, u"STRING", kindText);
  WriteBoolProperty(xml, stream, u"Visible", 0, visible);
  WriteBoolProperty(xml, stream, u"Checked", 0, checked);
  xml.WriteTag(stream, u"</PROPERTIES>");
  xml.WriteTag(stream, u"</OBJECT>");
}

void MenuInfo::SetSubmenuControlId(const std::u16string& id) {
  for (MenuItemInfo& item : items) {
    if (!item.focused) continue;
    item.submenuControlId = id;
    if (!id.empty()) item.submenuOpen = 1;
  }
  submenuOpen = 1;
}

void MenuInfo::WriteProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  const Rect& shown = kind == kMenuContext ? itemRect : barRect;
  WriteStringProperty(xml, stream, u"Menu Type", 0, MenuKindText(kind));
  WriteRectProperty(xml, stream, u"Screen Relative Rectangle", 0, shown);
  WriteRectProperty(xml, stream, u"Screen Relative Client Rectangle", 0, shown);
  WriteBoolProperty(xml, stream, u"Transient", 0, kind == kMenuContext);
  if (kind == kMenuBar) {
    struct Row {
      const char16_t* has;
      const char16_t* enabled;
      const char16_t* rect;
      const MDIButton& button;
    } rows[] = {
        {u"MDI Has Minimize Button", u"MDI Minimize Button Enabled", u"MDI Minimize Button Rectangle", minimize},
        {u"MDI Has Restore Button", u"MDI Restore Button Enabled", u"MDI Restore Button Rectangle", restore},
        {u"MDI Has Close Button", u"MDI Close Button Enabled", u"MDI Close Button Rectangle", close},
    };
    for (const Row& row : rows) {
      WriteBoolProperty(xml, stream, row.has, 1, row.button.present);
      if (!row.button.present) continue;
      WriteBoolProperty(xml, stream, row.enabled, 1, row.button.enabled);
      WriteRectProperty(xml, stream, row.rect, 1, row.button.rect);
    }
  }
  WriteBoolProperty(xml, stream, u"Drawn In Client Area", 1, 0);
  WriteBoolProperty(xml, stream, u"Visible", 0, visible);
  WriteBoolProperty(xml, stream, u"Focused", 0, focused & 1);
  WriteBoolProperty(xml, stream, u"Tabs Allowed", 0, 0);
  WriteBoolProperty(xml, stream, u"Horizontal Scroll Bar Visible", 1, 0);
  WriteBoolProperty(xml, stream, u"Vertical Scroll Bar Visible", 1, 0);
}

void MenuInfo::WriteItems(const XMLUtilWrapper& xml, XMLStream stream) const {
  for (const MenuItemInfo& item : items) item.Write(xml, stream);
}

}  // namespace tessivane
