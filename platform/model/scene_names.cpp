/*
 * Maps the symbolic names a scene may write for window styles, accessibility states, menu flags,
 * GUI thread flags, placement flags and system metrics to their numeric values. Each family is a
 * constexpr array of name and value pairs. Most entries are made by NAMED, which takes both the
 * text and the value from the same platform constant, so the two cannot disagree. Each accessor
 * wraps its array in a NameTable with a kind label for messages and an optional prefix. LookUp
 * resolves a name against one table.
 */
#include "platform/model/scene_names.h"

#include "platform/window_system.h"

namespace tessivane::platform::model::scene {

namespace {

// Stringizing gives the constant's exact spelling as the name, and the cast stores its value as
// uint32_t. The macro is undefined after the last table so it does not leak into the rest of the
// file.
#define NAMED(constant) NamedValue{#constant, static_cast<uint32_t>(constant)}

// Composite names such as WS_OVERLAPPEDWINDOW sit beside the single bits and map to their combined
// value, so a scene may write either form.
constexpr NamedValue kWindowStyles[] = {
    NAMED(WS_OVERLAPPED),  NAMED(WS_POPUP),         NAMED(WS_CHILD),        NAMED(WS_MINIMIZE),
    NAMED(WS_VISIBLE),     NAMED(WS_DISABLED),      NAMED(WS_CLIPSIBLINGS), NAMED(WS_CLIPCHILDREN),
    NAMED(WS_MAXIMIZE),    NAMED(WS_CAPTION),       NAMED(WS_BORDER),       NAMED(WS_DLGFRAME),
    NAMED(WS_VSCROLL),     NAMED(WS_HSCROLL),       NAMED(WS_SYSMENU),      NAMED(WS_THICKFRAME),
    NAMED(WS_MINIMIZEBOX), NAMED(WS_MAXIMIZEBOX),   NAMED(WS_OVERLAPPEDWINDOW),
    NAMED(WS_POPUPWINDOW),
};

constexpr NamedValue kWindowExStyles[] = {
    NAMED(WS_EX_DLGMODALFRAME), NAMED(WS_EX_TOPMOST),     NAMED(WS_EX_TRANSPARENT),
    NAMED(WS_EX_TOOLWINDOW),    NAMED(WS_EX_WINDOWEDGE),  NAMED(WS_EX_CLIENTEDGE),
    NAMED(WS_EX_CONTEXTHELP),   NAMED(WS_EX_APPWINDOW),   NAMED(WS_EX_LAYERED),
    NAMED(WS_EX_NOACTIVATE),
};

// The accessibility state bits, shared by title-bar parts (Win32) and accessibles.
constexpr NamedValue kStates[] = {
    {"STATE_SYSTEM_UNAVAILABLE", 0x1},          {"STATE_SYSTEM_SELECTED", 0x2},
    {"STATE_SYSTEM_FOCUSED", 0x4},              {"STATE_SYSTEM_PRESSED", 0x8},
    {"STATE_SYSTEM_CHECKED", 0x10},             {"STATE_SYSTEM_MIXED", 0x20},
    {"STATE_SYSTEM_READONLY", 0x40},            {"STATE_SYSTEM_HOTTRACKED", 0x80},
    {"STATE_SYSTEM_DEFAULT", 0x100},            {"STATE_SYSTEM_EXPANDED", 0x200},
    {"STATE_SYSTEM_COLLAPSED", 0x400},          {"STATE_SYSTEM_BUSY", 0x800},
    {"STATE_SYSTEM_FLOATING", 0x1000},          {"STATE_SYSTEM_MARQUEED", 0x2000},
    {"STATE_SYSTEM_ANIMATED", 0x4000},          {"STATE_SYSTEM_INVISIBLE", 0x8000},
    {"STATE_SYSTEM_OFFSCREEN", 0x10000},        {"STATE_SYSTEM_SIZEABLE", 0x20000},
    {"STATE_SYSTEM_MOVEABLE", 0x40000},         {"STATE_SYSTEM_SELFVOICING", 0x80000},
    {"STATE_SYSTEM_FOCUSABLE", 0x100000},       {"STATE_SYSTEM_SELECTABLE", 0x200000},
    {"STATE_SYSTEM_LINKED", 0x400000},          {"STATE_SYSTEM_TRAVERSED", 0x800000},
    {"STATE_SYSTEM_MULTISELECTABLE", 0x1000000}, {"STATE_SYSTEM_EXTSELECTABLE", 0x2000000},
    {"STATE_SYSTEM_ALERT_LOW", 0x4000000},      {"STATE_SYSTEM_ALERT_MEDIUM", 0x8000000},
    {"STATE_SYSTEM_ALERT_HIGH", 0x10000000},    {"STATE_SYSTEM_PROTECTED", 0x20000000},
    {"STATE_SYSTEM_HASPOPUP", 0x40000000},
};

// The order of entries has no effect on results, because LookUp compares every entry by name.
constexpr NamedValue kMenuTypes[] = {
    NAMED(MFT_STRING),      NAMED(MFT_BITMAP),     NAMED(MFT_MENUBARBREAK),
    NAMED(MFT_MENUBREAK),   NAMED(MFT_OWNERDRAW),  NAMED(MFT_RADIOCHECK),
    NAMED(MFT_SEPARATOR),   NAMED(MFT_RIGHTORDER), NAMED(MFT_RIGHTJUSTIFY),
};

// Several names may share one value; this is harmless because the table is only read from name to
// value.
constexpr NamedValue kMenuStates[] = {
    NAMED(MFS_ENABLED), NAMED(MFS_GRAYED),  NAMED(MFS_DISABLED),
    NAMED(MFS_CHECKED), NAMED(MFS_HILITE),  NAMED(MFS_DEFAULT),
};

constexpr NamedValue kGuiThreadFlags[] = {
    NAMED(GUI_CARETBLINKING), NAMED(GUI_INMOVESIZE),     NAMED(GUI_INMENUMODE),
    NAMED(GUI_SYSTEMMENUMODE), NAMED(GUI_POPUPMENUMODE),
};

constexpr NamedValue kPlacementFlags[] = {
    NAMED(WPF_SETMINPOSITION),
    NAMED(WPF_RESTORETOMAXIMIZED),
};

// These values are metric indexes rather than flag bits, but they are looked up the same way as
// the flag tables.
constexpr NamedValue kMetrics[] = {
    NAMED(SM_CXSCREEN),       NAMED(SM_CYSCREEN),        NAMED(SM_CXVSCROLL),
    NAMED(SM_CYHSCROLL),      NAMED(SM_CYCAPTION),       NAMED(SM_CXBORDER),
    NAMED(SM_CYBORDER),       NAMED(SM_CXDLGFRAME),      NAMED(SM_CXFIXEDFRAME),
    NAMED(SM_CYDLGFRAME),     NAMED(SM_CYFIXEDFRAME),    NAMED(SM_CYVTHUMB),
    NAMED(SM_CXHTHUMB),       NAMED(SM_CXICON),          NAMED(SM_CYICON),
    NAMED(SM_CXCURSOR),       NAMED(SM_CYCURSOR),        NAMED(SM_CYMENU),
    NAMED(SM_CXFULLSCREEN),   NAMED(SM_CYFULLSCREEN),    NAMED(SM_MOUSEPRESENT),
    NAMED(SM_CYVSCROLL),      NAMED(SM_CXHSCROLL),       NAMED(SM_CXMIN),
    NAMED(SM_CYMIN),          NAMED(SM_CXSIZE),          NAMED(SM_CYSIZE),
    NAMED(SM_CXFRAME),        NAMED(SM_CXSIZEFRAME),     NAMED(SM_CYFRAME),
    NAMED(SM_CYSIZEFRAME),    NAMED(SM_CXMINTRACK),      NAMED(SM_CYMINTRACK),
    NAMED(SM_CXDOUBLECLK),    NAMED(SM_CYDOUBLECLK),     NAMED(SM_CXICONSPACING),
    NAMED(SM_CYICONSPACING),  NAMED(SM_CMOUSEBUTTONS),   NAMED(SM_CXEDGE),
    NAMED(SM_CYEDGE),         NAMED(SM_CXSMICON),        NAMED(SM_CYSMICON),
    NAMED(SM_CYSMCAPTION),    NAMED(SM_CXSMSIZE),        NAMED(SM_CYSMSIZE),
    NAMED(SM_CXMENUSIZE),     NAMED(SM_CYMENUSIZE),      NAMED(SM_CXMINIMIZED),
    NAMED(SM_CYMINIMIZED),    NAMED(SM_CXMAXTRACK),      NAMED(SM_CYMAXTRACK),
    NAMED(SM_CXMAXIMIZED),    NAMED(SM_CYMAXIMIZED),     NAMED(SM_CXDRAG),
    NAMED(SM_CYDRAG),         NAMED(SM_CXMENUCHECK),     NAMED(SM_CYMENUCHECK),
    NAMED(SM_MOUSEWHEELPRESENT), NAMED(SM_XVIRTUALSCREEN), NAMED(SM_YVIRTUALSCREEN),
    NAMED(SM_CXVIRTUALSCREEN), NAMED(SM_CYVIRTUALSCREEN), NAMED(SM_CMONITORS),
    NAMED(SM_CXFOCUSBORDER),  NAMED(SM_CYFOCUSBORDER),   NAMED(SM_CXPADDEDBORDER),
};

#undef NAMED

}  // namespace

// The function-local static is built on the first call, with initialization that C++ makes
// thread-safe, and the returned reference stays valid for the rest of the program. The empty
// prefix `{}` means only full names match.
const NameTable& WindowStyleNames() {
  static const NameTable table{"window style", kWindowStyles, {}};
  return table;
}
const NameTable& WindowExStyleNames() {
  static const NameTable table{"extended window style", kWindowExStyles, {}};
  return table;
}
// The only table with an optional prefix. Both "FOCUSED" and "STATE_SYSTEM_FOCUSED" resolve to
// 0x4.
const NameTable& StateNames() {
  static const NameTable table{"state", kStates, "STATE_SYSTEM_"};
  return table;
}
const NameTable& MenuTypeNames() {
  static const NameTable table{"menu item type", kMenuTypes, {}};
  return table;
}
const NameTable& MenuStateNames() {
  static const NameTable table{"menu item state", kMenuStates, {}};
  return table;
}
const NameTable& GuiThreadFlagNames() {
  static const NameTable table{"GUI thread flag", kGuiThreadFlags, {}};
  return table;
}
const NameTable& PlacementFlagNames() {
  static const NameTable table{"placement flag", kPlacementFlags, {}};
  return table;
}
const NameTable& MetricNames() {
  static const NameTable table{"system metric", kMetrics, {}};
  return table;
}

// Scans the entries in order and returns the first one whose full name, or whose name without the
// table's prefix, equals `name`; the comparison is case-sensitive. Example: "FOCUSED" against
// StateNames fails the exact test on "STATE_SYSTEM_FOCUSED", then matches once the prefix is
// removed, giving 0x4. An empty name or an unknown name gives nullopt.
std::optional<uint32_t> LookUp(const NameTable& table, std::string_view name) {
  for (const NamedValue& entry : table.names) {
    if (entry.name == name) return entry.value;
    // This test only runs when the table has a prefix, and it only strips entries that actually
    // begin with that prefix.
    if (!table.optionalPrefix.empty() && entry.name.starts_with(table.optionalPrefix) &&
        entry.name.substr(table.optionalPrefix.size()) == name) {
      return entry.value;
    }
  }
  return std::nullopt;
}

}  // namespace tessivane::platform::model::scene
