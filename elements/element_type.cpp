/*
 * Looks a type code's archetype name up in a local table indexed by code, answering "UNKNOWN" for
 * any code outside the table's range.
 */
#include "elements/element_type.h"

namespace tessivane {

namespace {

// One name per code, in the order of FFElementType; it repeats the archetype column of
// kElementTypes, so both must change together.
constexpr const char16_t* kArchetypes[kElementTypeCount] = {
    u"Window",        u"PushButton",  u"RadioButton",   u"CheckButton",     u"GenericControl",
    u"PushButton",    u"Menu",        u"ComboBox",      u"EditBox",         u"Window",
    u"ListBox",       u"NavigationField", u"Tree",      u"Image",           u"PushButton",
    u"Label",         u"Label",       u"TabBar",        u"TabItem",         u"HTMLLink",
    u"Window",        u"Window",      u"ListBox",       u"ComboBox",        u"PushButton",
    u"RadioButton",   u"CheckButton", u"EditBox",       u"HTMLElement",     u"EditBox",
    u"PushButton",    u"HTMLElement", u"HTMLElement",   u"HTMLElement",     u"HTMLElement",
    u"HTMLElement",   u"HTMLTable",   u"HTMLElement",   u"HTMLElement",     u"HTMLElement",
    u"HTMLElement",   u"HTMLElement", u"HTMLElement",   u"HTMLElement",     u"HTMLElement",
    u"HTMLElement",   u"HTMLElement", u"Menu",          u"Menu",            u"ProgressBar",
    u"HTMLElement",   u"HTMLElement", u"HTMLElement",
};

}  // namespace

const char16_t* ArchetypeName(int32_t type) {
  // The bounds check comes first, so -1 or 53 answers "UNKNOWN" without indexing the table.
  if (type < 0 || type >= kElementTypeCount) return u"UNKNOWN";
  return kArchetypes[type];
}

}  // namespace tessivane
