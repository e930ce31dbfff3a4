// The chrome half of the factory: one row per rule, tried top to bottom; the first row
// whose tag matches and whose condition holds decides.
#include <iterator>

#include "elements/element_factory.h"
#include "elements/element_info.h"
#include "elements/xul/buttons.h"
#include "elements/xul/menus.h"
#include "elements/xul/tabs.h"
#include "elements/xul/text_boxes.h"
#include "elements/xul/trees.h"
#include "elements/xul/windows.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

// Carries what the conditions and makers need: the info being built, the chrome window that window
// elements take, and the item limit the URL bar takes.
struct XULContext {
  FFXULElementInfo& info;
  const platform::Ref<platform::XULWindow>& window;
  int maxItemCount;

  // The attribute read now; an absent attribute never matches.
  bool AttributeIs(const char16_t* name, const char16_t* value) const {
    // A node that is not an element satisfies no attribute test.
    auto element = info.node ? info.node->AsElement() : nullptr;
    return element && element->HasAttribute(name) && element->GetAttribute(name) == value;
  }
  bool HasAttribute(const char16_t* name) const {
    auto element = info.node ? info.node->AsElement() : nullptr;
    return element && element->HasAttribute(name);
  }
  std::u16string Attribute(const char16_t* name) const {
    auto element = info.node ? info.node->AsElement() : nullptr;
    return element ? element->GetAttribute(name) : std::u16string();
  }
  // False without a node; otherwise FFXULMenu decides whether the popup is open.
  bool PopupShown() const { return info.node && FFXULMenu::IsPopupShown(*info.node); }
};

using Condition = bool (*)(const XULContext&);
using Make = FFElement* (*)(const XULContext&);

// Unused tag slots are null. A row with a condition but no maker stops the search for its tag, so
// later rows for that tag are never reached.
struct XULRule {
  const char16_t* tags[4];
  Condition condition;  // null: always
  Make make;            // null: the node gets no element
};

// For classes whose constructor needs only the info.
template <typename T>
FFElement* MakePlain(const XULContext& c) {
  return new T(c.info);
}

// A browser element exists only when a content document is found for the current chrome window;
// otherwise the node gets no element.
FFElement* MakeBrowser(const XULContext& c) {
  auto document = FFXULBrowser::FindContentDocument(c.info.context);
  return document ? new FFXULBrowser(c.info, std::move(document)) : nullptr;
}

// The title-bar buttons are told apart by tag id alone.
bool IsTitleBarButton(const XULContext& c) {
  const std::u16string& id = c.info.tagId;
  return id == u"titlebar-close" || id == u"titlebar-max" || id == u"titlebar-min";
}

// Order matters, because each conditional row must come before the fallback row for its tag. A
// button with id "appmenu-button" matches the third row before the plain button row, while a
// toolbarbutton with id "titlebar-close" fails its first row and lands on the row without a maker,
// so it gets no element. A tag with no row gets none either.
const XULRule kXULRules[] = {
    {{u"window", u"prefwindow", u"dialog", u"wizard"}, nullptr,
     [](const XULContext& c) -> FFElement* { return new FFXULWindow(c.info, c.window); }},
    {{u"tabmodalprompt"}, nullptr, MakePlain<FFXULTabModalPrompt>},
    {{u"button"}, [](const XULContext& c) { return c.info.tagId == u"appmenu-button"; },
     MakePlain<FFXULButtonAppMenu>},
    {{u"button"}, nullptr, MakePlain<FFXULButton>},
    {{u"radio"}, nullptr, MakePlain<FFXULRadioButton>},
    {{u"checkbox"}, nullptr, MakePlain<FFXULCheckButton>},
    {{u"toolbarbutton"}, [](const XULContext& c) { return !IsTitleBarButton(c); },
     MakePlain<FFXULToolBarButton>},
    {{u"toolbarbutton"}, nullptr, nullptr},
    {{u"toolbar"}, [](const XULContext& c) { return c.info.tagId != u"TabsToolbar"; },
     MakePlain<FFXULToolBar>},
    {{u"toolbar"}, nullptr, nullptr},
    {{u"menubar"}, nullptr,
     [](const XULContext& c) -> FFElement* { return new FFXULMenu(c.info, kMenuBar); }},
    {{u"popup"},
     [](const XULContext& c) {
       // A popup needs an id, that id must not be "PopupAutoComplete", and the popup must be
       // shown; any other popup reaches the next row and gets no element.
       return c.HasAttribute(u"id") && c.Attribute(u"id") != u"PopupAutoComplete" && c.PopupShown();
     },
     [](const XULContext& c) -> FFElement* { return new FFXULMenu(c.info, kMenuContext); }},
    {{u"popup"}, nullptr, nullptr},
    {{u"menupopup"},
     [](const XULContext& c) { return c.AttributeIs(u"class", u"tabs-alltabs-popup") || c.PopupShown(); },
     [](const XULContext& c) -> FFElement* { return new FFXULMenu(c.info, kMenuContext); }},
    {{u"menupopup"}, nullptr, nullptr},
    {{u"textbox"}, [](const XULContext& c) { return c.AttributeIs(u"id", u"urlbar"); },
     [](const XULContext& c) -> FFElement* { return new FFXULUrlBar(c.info, c.maxItemCount); }},
    {{u"textbox"}, nullptr, MakePlain<FFXULTextBox>},
    {{u"browser", u"tabbrowser"}, [](const XULContext& c) { return c.AttributeIs(u"id", u"content"); },
     MakeBrowser},
    {{u"browser", u"tabbrowser"}, nullptr, nullptr},
    {{u"arrowscrollbox"},
     [](const XULContext& c) { return c.AttributeIs(u"class", u"tabbrowser-arrowscrollbox"); },
     MakePlain<FFXULTab>},
    {{u"arrowscrollbox"}, nullptr, nullptr},
    {{u"menulist"}, nullptr, MakePlain<FFXULMenuList>},
    {{u"listbox"}, nullptr, MakePlain<FFXULListBox>},
    {{u"tree"}, nullptr, MakePlain<FFXULTree>},
    {{u"description"}, nullptr, MakePlain<FFXULDescription>},
    {{u"label"}, nullptr, MakePlain<FFXULLabel>},
    {{u"image"}, [](const XULContext& c) { return c.AttributeIs(u"id", u"go-button"); },
     MakePlain<FFXULImagePushButton>},
    {{u"image"}, nullptr, nullptr},
};

// Null slots are skipped, so a row that names one tag matches only that tag.
bool TagMatches(const XULRule& rule, const std::u16string& tag) {
  for (const char16_t* candidate : rule.tags) {
    if (candidate && tag == candidate) return true;
  }
  return false;
}

}  // namespace

// Conditions are ignored here, so "toolbar" answers true even though the TabsToolbar gets no
// element.
bool FFElementFactory::MayCreateXULElement(const std::u16string& tag) {
  for (const XULRule& rule : kXULRules) {
    if (rule.make && TagMatches(rule, tag)) return true;
  }
  return false;
}

FFElement* FFElementFactory::CreateXULElement(FFXULElementInfo& info,
                                              const platform::Ref<platform::XULWindow>& window) {
  XULContext context{info, window, info.context.GetMaxItemCount()};
  for (const XULRule& rule : kXULRules) {
    if (!TagMatches(rule, info.tagName)) continue;
    if (rule.condition && !rule.condition(context)) continue;
    // The first row whose tag and condition both hold decides, even when its maker is null; a
    // maker may still return null, as MakeBrowser does.
    return rule.make ? rule.make(context) : nullptr;
  }
  // No row names the tag.
  return nullptr;
}

}  // namespace tessivane
