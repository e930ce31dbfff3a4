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
  xml.WriteValueNode(stream, u"<ID>", u"</ID>", id.c_str());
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

}  // namespace tessivane
