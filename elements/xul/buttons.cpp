/*
 * Reads chrome buttons, images, toolbars and description text into elements, then writes them as
 * properties. Each CaptureProperties first runs its base class's capture and returns any nonzero
 * result unchanged, then reads the node's interfaces and attributes into fields. Each
 * WritePropertiesToStream works the same way: the base writes first, then the class adds its own
 * properties. Toolbar buttons take a fixed navigation name from the tables below. The
 * PostProcessElement steps read those names, so they only take effect after capture has stored
 * them.
 */
#include "elements/xul/buttons.h"

#include <algorithm>
#include <vector>

#include "output/property_writers.h"
#include "output/text_format.h"

namespace tessivane {

namespace {

// A key is compared exactly, case included, with an attribute's whole value; name is the fixed
// navigation name it gives.
struct NavigationRule {
  const char16_t* key;
  const char16_t* name;
};

// Both "Reload" and "Refresh" labels give the name "Refresh".
constexpr NavigationRule kByLabel[] = {
    {u"Go", u"Go"},           {u"Back", u"Back"},       {u"Stop", u"Stop"},
    {u"Home", u"Home"},       {u"Reload", u"Refresh"},  {u"Forward", u"Forward"},
    {u"Refresh", u"Refresh"},
};
constexpr NavigationRule kById[] = {
    {u"urlbar-go-button", u"Go"},
    {u"urlbar-reload-button", u"Refresh"},
    {u"urlbar-stop-button", u"Stop"},
};
// The class attribute is compared as one string, so "tab-close-button close-icon" needs its own
// row. The same classes in another order, or with an extra class, match no row.
constexpr NavigationRule kByClass[] = {
    {u"tabs-alltabs-button", u"TabList"},
    {u"tabs-newtab-button", u"NewTab"},
    {u"tab-close-button", u"CloseTab"},
    {u"tab-close-button close-icon", u"CloseTab"},
};

// Linear scan in table order. Returns null when no key matches; for example, the label "go" in
// lower case finds nothing.
template <size_t N>
const char16_t* Lookup(const NavigationRule (&rules)[N], const std::u16string& key) {
  for (const NavigationRule& rule : rules) {
    if (key == rule.key) return rule.name;
  }
  return nullptr;
}

// The root itself is never examined, only what each child's CollectElementsOfType gathers. The
// dynamic_cast then drops any collected element that is not a T.
template <typename T>
std::vector<T*> DescendantsOfType(FFElement& root, FFElementType type) {
  std::vector<FFElement*> found;
  for (FFElement* child : root.GetChildren()) child->CollectElementsOfType(type, found);
  std::vector<T*> typed;
  for (FFElement* element : found) {
    if (auto* cast = dynamic_cast<T*>(element)) typed.push_back(cast);
  }
  return typed;
}

}  // namespace

// Uses an explicit stack, so deep chrome trees cannot overflow the call stack. For example, value
// "v" with children text "x", an element holding text "y", and text "z" gives "vxyz".
std::u16string ChromeText(platform::Node& node) {
  std::u16string text;
  if (auto element = node.AsElement()) text = element->GetAttribute(u"value");
  // Text nodes below, in document order, without recursion.
  std::vector<platform::Ref<platform::Node>> pending;
  for (auto child = node.FirstChild(); child; child = child->NextSibling()) pending.push_back(child);
  // Reversed so that the first child is at the back and is popped first.
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    auto current = std::move(pending.back());
    pending.pop_back();
    if (current->NodeType() == platform::node_type::kText) {
      text += current->NodeValue();
      continue;
    }
    std::vector<platform::Ref<platform::Node>> children;
    for (auto child = current->FirstChild(); child; child = child->NextSibling()) children.push_back(child);
    // Pushed in reverse so this node's first child is popped next. Its subtree is then finished
    // before this node's later siblings.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return text;
}

// If there is no node, or the node lacks an interface, the matching fields keep their previous
// values and the method still returns 0.
int FFXULButton::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  platform::Node* node = GetNode();
  if (!node) return 0;
  if (auto labeled = node->AsXULLabeledControlElement()) {
    text_ = labeled->Label();
    enabled_ = labeled->Disabled() ? 0 : 1;
  }
  if (auto button = node->AsXULButtonElement()) {
    checked_ = button->Checked() ? 1 : 0;
    autoCheck_ = button->AutoCheck() ? 1 : 0;
    checkState_ = button->CheckState();
  }
  return 0;
}

int FFXULButton::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  WriteBoolProperty(xml, stream, prop::kChecked, 0, checked_);
  WriteBoolProperty(xml, stream, prop::kTristate, 0, 0);
  WriteIntProperty(xml, stream, prop::kCheckState, 0, checkState_);
  WriteBoolProperty(xml, stream, prop::kAutoCheck, 0, autoCheck_);
  return 0;
}

// Runs the button capture first, then overwrites the check fields from the check-box interface
// when the node has one.
int FFXULCheckButton::CaptureProperties() {
  int result = FFXULButton::CaptureProperties();
  if (result != 0) return result;
  if (platform::Node* node = GetNode()) {
    if (auto checkbox = node->AsXULCheckboxElement()) {
      checked_ = checkbox->Checked() ? 1 : 0;
      autoCheck_ = checkbox->AutoCheck() ? 1 : 0;
      checkState_ = checkbox->CheckState();
    }
  }
  return 0;
}

int FFXULToolBarButton::CaptureProperties() {
  int result = FFXULButton::CaptureProperties();
  if (result != 0) return result;
  std::u16string value;
  const char16_t* name = nullptr;
  // Tries label first, then id, then class; the first lookup that finds a name wins.
  if (ReadAttribute(u"label", value)) name = Lookup(kByLabel, value);
  if (!name && ReadAttribute(u"id", value) && (name = Lookup(kById, value))) {
    // A URL-bar button the bar has collapsed to a sliver is not there for the user.
    if (screenRect_.right - screenRect_.left < 3 ||
        screenClientRect_.right - screenClientRect_.left < 3) {
      // For example, left 100 and right 102 give width 2, below 3. Both rects shrink to zero width
      // at 100 and the button is hidden. This check runs only for buttons named by id.
      screenRect_.right = screenRect_.left;
      screenClientRect_.right = screenClientRect_.left;
      visible_ = 0;
    }
  }
  if (!name && ReadAttribute(u"class", value)) name = Lookup(kByClass, value);
  if (name) {
    hasNavigationName_ = 1;
    navigationName_ = name;
  }
  return 0;
}

// Only a Forward button is handled. The parent's children are searched in order, and the search
// stops at the first child that yields a URL bar. A visible Forward button that overlaps that bar
// is disabled and hidden.
void FFXULToolBarButton::PostProcessElement() {
  if (navigationName_ != u"Forward") return;
  if (IsVisible() && GetParent()) {
    std::vector<FFElement*> urlBars;
    for (FFElement* sibling : GetParent()->GetChildren()) {
      sibling->CollectElementsOfType(kXULUrlBar, urlBars);
      if (!urlBars.empty()) break;
    }
    auto* urlBar = urlBars.empty() ? nullptr : dynamic_cast<FFXULElement*>(urlBars.front());
    if (urlBar && RectsIntersect(screenRect_, urlBar->GetScreenRect())) {
      enabled_ = 0;
      visible_ = 0;
    }
  }
  // This runs even with no parent or when the button is already invisible, so any disabled Forward
  // button ends up hidden.
  if (!enabled_) visible_ = 0;
}

int FFXULToolBarButton::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULButton::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  if (hasNavigationName_) WriteStringProperty(xml, stream, prop::kNameOverride, 1, navigationName_);
  return 0;
}

std::u16string FFXULButtonAppMenu::GetSubType() const {
  return u"MenuBar" + std::u16string(ArchetypeName(kXULButtonAppMenu));
}

// item_ is rebuilt from scratch on each capture, so no field carries over. Its id is the control
// id plus ":0"; for example, "menu1" gives "menu1:0". An open button is also marked focused.
int FFXULButtonAppMenu::CaptureProperties() {
  int result = FFXULButton::CaptureProperties();
  if (result != 0) return result;
  platform::Node* node = GetNode();
  auto button = node ? node->AsXULButtonElement() : nullptr;
  open_ = button && button->Open() ? 1 : 0;
  if (open_) focused_ = 1;
  item_ = MenuItemInfo{};
  item_.id = controlId_ + u":0";
  item_.kind = kMenuItemSubmenu;
  item_.rect = screenRect_;
  item_.text = text_;
  item_.enabled = enabled_;
  item_.focused = open_;
  return 0;
}

// Calls FFXULElement directly, skipping FFXULButton's text and check properties.
int FFXULButtonAppMenu::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kMenuType, 0, MenuKindText(kMenuBar));
  WriteBoolProperty(xml, stream, prop::kDrawnInClientArea, 1, 0);
  WriteBoolProperty(xml, stream, prop::kTabsAllowed, 0, 0);
  return 0;
}

int FFXULButtonAppMenu::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  item_.Write(xml, stream);
  return 0;
}

// clickThrough_ is cleared even when the base capture fails; the base result is still returned.
int FFXULImage::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  clickThrough_ = 0;
  return result;
}

int FFXULImage::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kClickThrough, 1, clickThrough_);
  return 0;
}

int FFXULImagePushButton::CaptureProperties() {
  int result = FFXULImage::CaptureProperties();
  if (result != 0) return result;
  // The tag id must equal "go-button" exactly; only then are the text and name override set.
  if (tagId_ == u"go-button") {
    text_ = u"Go";
    hasNameOverride_ = 1;
    nameOverride_ = u"Go";
  }
  return 0;
}

int FFXULImagePushButton::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULImage::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  if (hasNameOverride_) WriteStringProperty(xml, stream, prop::kNameOverride, 1, nameOverride_);
  return 0;
}

int FFXULToolBar::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  std::u16string id = tagId_;
  // ASCII-only lowercasing (adding 32 to A–Z), so "Toolbar-MenuBar" still matches.
  std::transform(id.begin(), id.end(), id.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; });
  clickThrough_ = id == u"toolbar-menubar" ? 1 : 0;
  return 0;
}

// Takes the first Back and the first Forward button found. If Forward starts left of Back's right
// edge, its left edge moves there. For example, Back 10..40 and Forward 30..70 make Forward
// 40..70, set as both of its screen rects.
void FFXULToolBar::PostProcessElement() {
  FFXULToolBarButton* back = nullptr;
  FFXULToolBarButton* forward = nullptr;
  for (FFXULToolBarButton* button : DescendantsOfType<FFXULToolBarButton>(*this, kXULToolBarButton)) {
    if (!back && button->navigationName_ == u"Back") back = button;
    if (!forward && button->navigationName_ == u"Forward") forward = button;
  }
  if (!back || !forward) return;
  Rect rect = forward->GetScreenRect();
  Rect backRect = back->GetScreenRect();
  if (rect.left < backRect.right) {
    rect.left = backRect.right;
    forward->SetScreenRects(rect, rect);
  }
}

int FFXULToolBar::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kClickThrough, 1, clickThrough_);
  return 0;
}

int FFXULDescription::CaptureProperties() {
  int result = FFXULElement::CaptureProperties();
  if (result != 0) return result;
  // Without a node, text_ keeps its previous value.
  if (platform::Node* node = GetNode()) text_ = ChromeText(*node);
  return 0;
}

int FFXULDescription::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFXULElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  return 0;
}

}  // namespace tessivane
