// Target location: finds the browser window the host names, notes the focus, probes for
// open menus and walks the window's chrome document into elements. The walk keeps its
// own stack, so the depth of the chrome costs heap, not stack.
#include "snapshot/target_location.h"

#include <charconv>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "elements/element_factory.h"
#include "elements/element_info.h"
#include "elements/xul/buttons.h"
#include "elements/xul/menus.h"
#include "elements/xul/xul_element.h"
#include "output/text_format.h"
#include "platform/platform.h"
#include "platform/window_system.h"
#include "snapshot/chrome_paths.h"
#include "snapshot/element_paths.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

using platform::Ref;

namespace {

// How the children of a node are reached.
enum class Descent {
  kChrome,  // the chrome walk's rules
  kPrompt,  // a tab-modal prompt: child nodes, or anonymous ones when it has none
};

// Non-element nodes give an empty string, so an absent attribute and an empty one look the same.
std::u16string AttributeOf(platform::Node& node, const char16_t* name) {
  auto element = node.AsElement();
  return element ? element->GetAttribute(name) : std::u16string();
}

// The attribute must be present, so an empty value matches only an attribute that is actually set
// to empty.
bool HasAttributeValue(platform::Node& node, const char16_t* name, const char16_t* value) {
  auto element = node.AsElement();
  return element && element->HasAttribute(name) && element->GetAttribute(name) == value;
}

// The attribute of the nearest ancestor with the tag.
std::u16string AncestorAttribute(platform::Node& node, const char16_t* tag, const char16_t* name) {
  // The search starts at the parent, so the node itself is never considered. With no ancestor of
  // that tag, the result is empty, and IsWalked then accepts any node whose id is also empty.
  for (auto parent = node.ParentNode(); parent; parent = parent->ParentNode()) {
    if (FFXULElement::TagName(*parent) == tag) return AttributeOf(*parent, name);
  }
  return std::u16string();
}

// "selectedIndex" converted as a decimal integer the way the C library does: leading white
// space, an optional sign, then digits up to the first other character. Text without digits
// converts to 0 (the first child); a negative or out-of-range value names no child.
std::optional<uint32_t> ParseIndex(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  // "-0" gives 0, and any other negative value gives nullopt. Examples: " +12abc" gives 12, "abc"
  // gives 0, and "4294967296" gives nullopt at its tenth digit. The bound is checked after every
  // digit, so the 64-bit accumulator never overflows.
  if (negative && value != 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// 1-based position of node among the same-tag nodes of its list.
int OrdinalIn(const Ref<platform::NodeList>& list, platform::Node& node, const std::u16string& tag) {
  // Returns 1 for a null list, and also when the node is not in the list.
  if (!list) return 1;
  int ordinal = 0;
  uint32_t count = list->Length();
  for (uint32_t i = 0; i < count; ++i) {
    auto item = list->Item(i);
    if (!item) continue;
    if (FFXULElement::TagName(*item) == tag) ++ordinal;
    if (item->Identity() == node.Identity()) return ordinal;
  }
  return 1;
}

// Turns chrome nodes into elements while keeping paths_ in step. Every Push onto paths_ is matched
// by a Restore to the mark taken before it, on success and on failure alike, so the element paths
// of later siblings stay right.
class ChromeWalker {
 public:
  explicit ChromeWalker(FFSnapshotGenerator& generator) : generator_(generator) {}

  // Walks the root element of a document.
  int WalkDocument(platform::Document& document, FFElement* parent, bool descend) {
    auto root = document.DocumentElement();
    if (!root) return 0;
    return WalkNode(root, parent, descend, 1, Descent::kChrome);
  }

 private:
  // One open node whose children are still being walked. Its ordinals map counts the children met
  // so far, by tag, so each child receives its 1-based position among the siblings with the same
  // tag.
  struct Frame {
    Ref<platform::Node> node;
    std::u16string tag;
    FFElement* parent;         // the parent element of the node
    FFElement* element;        // the element made for the node, or null
    bool descend;
    Descent descent;
    bool dialogRoot;
    ChromePaths::Mark before;  // the paths without this node's step
    Ref<platform::NodeList> children;
    uint32_t next = 0;
    uint32_t count = 0;
    std::unordered_map<std::u16string, int> ordinals;
    bool onlyOne = false;      // tab panels: just the child at `next`
  };

  // Children attach to the node's own element. When none was made, they attach to the parent the
  // frame inherited, the nearest ancestor that has an element.
  FFElement* ChildParent(const Frame& frame) const {
    return frame.element ? frame.element : frame.parent;
  }

  // Walks one node and, iteratively, everything below it.
  int WalkNode(Ref<platform::Node> node, FFElement* parent, bool descend, int ordinal,
               Descent descent) {
    std::vector<Frame> stack;
    int status = Enter(stack, std::move(node), parent, descend, ordinal, descent);
    while (status == 0 && !stack.empty()) {
      // The reference is taken again on every turn, because Enter may push onto the stack and
      // reallocate it.
      Frame& frame = stack.back();
      if (frame.next < frame.count) {
        uint32_t index = frame.next++;
        // For a tab panel, count drops to next after one child is taken, so the loop ends there.
        // Example: selectedIndex 2 of 5 children takes index 2, next becomes 3, count becomes 3,
        // and the frame is done.
        if (frame.onlyOne) frame.count = frame.next;
        auto child = frame.children->Item(index);
        if (!child) continue;
        std::u16string childTag = FFXULElement::TagName(*child);
        // The ordinal is counted before Enter filters the child, so a hidden sibling still takes
        // up a number.
        int childOrdinal = ++frame.ordinals[childTag];
        status = Enter(stack, std::move(child), ChildParent(frame), frame.descend, childOrdinal,
                       frame.descent);
        continue;
      }
      status = Leave(stack);
    }
    // On a failure, unwind the paths of every open frame.
    if (!stack.empty()) paths_.Restore(stack.front().before);
    return status;
  }

  // Filter, element creation and capture; pushes a frame when the node's children are to
  // be walked. Returns the capture status.
  int Enter(std::vector<Frame>& stack, Ref<platform::Node> node, FFElement* parent, bool descend,
            int ordinal, Descent descent) {
    std::u16string tag = FFXULElement::TagName(*node);
    // A rejected node gets no element, no path step, and no walk of its children.
    if (!IsWalked(*node, tag)) return 0;

    Frame frame;
    frame.before = paths_.Current();
    std::u16string id = AttributeOf(*node, u"id");
    paths_.Push(tag, ordinal, id);
    frame.node = node;
    frame.tag = tag;
    frame.parent = parent;
    frame.element = nullptr;
    frame.descend = descend;
    frame.descent = descent;
    frame.dialogRoot = false;

    // A node that already has an element in the node map does not get a second one.
    if (FFElementFactory::MayCreateXULElement(tag) && !generator_.FindElementForNode(*node)) {
      FFXULElementInfo info(generator_, node);
      info.elementPath = paths_.ElementPath();
      info.fullElementPath = paths_.FullPath();
      info.tagName = tag;
      info.tagId = id;
      std::unique_ptr<FFElement> made(FFElementFactory::GetInstance().CreateXULElement(
          info, generator_.GetCurrentChromeWindow()));
      if (made) {
        FFElement* element = made.get();
        if (parent) {
          // AddChild takes the raw pointer, and with it ownership. A node with no parent element
          // becomes a root instead.
          parent->AddChild(made.release());
        } else {
          generator_.AddRoot(std::move(made));
        }
        frame.element = element;
        // Windows made from dialog, prefwindow or wizard nodes get their anonymous buttons walked
        // in Leave.
        frame.dialogRoot = element->GetElementType() == kXULWindow &&
                           (tag == u"dialog" || tag == u"prefwindow" || tag == u"wizard");
        // The element is registered before its capture. A failing capture leaves it attached and
        // registered.
        generator_.RegisterElementForNode(*node, element);
        int status = element->Capture();
        if (status != 0) {
          paths_.Restore(frame.before);
          return status;
        }
      }
    }
    // Without descent, only the node itself is taken.
    if (!descend) {
      paths_.Restore(frame.before);
      return 0;
    }

    // Descent, by the first rule that applies.
    int status = 0;
    bool walkChildren = false;
    // The branches are exclusive. A browser element continues only when it is a tabbrowser, and a
    // tabs node without the tabbrowser-tabs class walks no children at all.
    if (frame.element && frame.element->GetElementType() == kXULBrowser) {
      // The browser captured its page while it captured itself.
      if (tag == u"tabbrowser") status = WalkTabStrip(*node, ChildParent(frame));
    } else if (descent == Descent::kChrome && tag == u"tabs") {
      if (HasAttributeValue(*node, u"class", u"tabbrowser-tabs")) {
        status = WalkTabStrip(*node, ChildParent(frame));
      }
    } else if (descent == Descent::kChrome && !frame.element && tag == u"browser") {
      // A browser node that produced no element is replaced by its content document. That
      // document's root is walked under this node's path step, as ordinal 1.
      if (auto document = BrowserDocument(*node)) status = WalkDocument(*document, parent, descend);
    } else {
      walkChildren = true;
    }
    if (status != 0) {
      paths_.Restore(frame.before);
      return status;
    }
    if (walkChildren) {
      frame.children = node->ChildNodes();
      // A prompt with no child nodes is walked through its anonymous children instead.
      if (descent == Descent::kPrompt && (!frame.children || frame.children->Length() == 0)) {
        frame.children = FFXULElement::AnonymousChildNodes(*node);
      }
      frame.count = frame.children ? frame.children->Length() : 0;
      if (descent == Descent::kChrome && tag == u"tabpanels") {
        // Only the selected panel; the others are hidden tabs.
        auto element = node->AsElement();
        // Without selectedIndex, no panel is walked. A negative or overflowing index also selects
        // none, and an index at or past the last child never enters the loop.
        if (!element || !element->HasAttribute(u"selectedIndex")) {
          frame.count = 0;
        } else {
          auto index = ParseIndex(element->GetAttribute(u"selectedIndex"));
          frame.next = index.value_or(0);
          frame.count = index ? frame.count : 0;
          frame.onlyOne = true;
        }
      }
      // The frame stays on the stack with its path step pushed, until Leave pops it once its
      // children are done.
      stack.push_back(std::move(frame));
      return 0;
    }
    // A node whose children are not walked is pushed and left at once, so dialog buttons and the
    // path restore are handled in one place.
    stack.push_back(std::move(frame));
    return Leave(stack);
  }

  // Finishes the top frame: dialog buttons, then the node's path step is dropped.
  int Leave(std::vector<Frame>& stack) {
    Frame frame = std::move(stack.back());
    stack.pop_back();
    // Dialog buttons are walked after the dialog's children and while the dialog's path step is
    // still pushed, so their paths sit under the dialog.
    if (frame.dialogRoot && frame.element) WalkDialogButtons(*frame.node, *frame.element);
    paths_.Restore(frame.before);
    return 0;
  }

  bool IsWalked(platform::Node& node, const std::u16string& tag) {
    // Walked whether or not its box is shown.
    if (tag == u"popupset") return true;
    if (tag == u"prefpane") {
      // Only the pane whose id equals lastSelected on the nearest prefwindow ancestor is walked.
      // Wizard pages follow the same rule with currentpageid.
      return AttributeOf(node, u"id") == AncestorAttribute(node, u"prefwindow", u"lastSelected");
    }
    if (tag == u"wizardpage") {
      return AttributeOf(node, u"id") == AncestorAttribute(node, u"wizard", u"currentpageid");
    }
    return FFXULElement::BoxShown(node);
  }

  Ref<platform::Document> BrowserDocument(platform::Node& node) {
    // Any missing link gives null, and the browser then contributes nothing.
    auto chrome = node.AsXULElement();
    auto box = chrome ? chrome->GetBoxObject() : nullptr;
    auto container = box ? box->AsContainerBoxObject() : nullptr;
    auto shell = container ? container->GetDocShell() : nullptr;
    return shell ? shell->GetDocument() : nullptr;
  }

  // The tab strip of a tab browser or its "tabs" element, then its tab panels.
  int WalkTabStrip(platform::Node& strip, FFElement* parent) {
    // The scroll box and then the new-tab button, each only when shown, and then the panels. The
    // first failure returns at once.
    auto scrollBox = FFXULElement::FirstAnonymousChildWithClass(strip, u"tabbrowser-arrowscrollbox");
    int status = 0;
    if (scrollBox && FFXULElement::BoxShown(*scrollBox)) {
      status = WalkNode(scrollBox, parent, true, 1, Descent::kChrome);
      if (status != 0) return status;
    }
    auto newTab = FFXULElement::FirstChildWithClass(strip, u"tabs-newtab-button");
    if (newTab && FFXULElement::BoxShown(*newTab)) {
      status = WalkNode(newTab, parent, true, 1, Descent::kChrome);
      if (status != 0) return status;
    }
    // When the button was not walked, the node map has no element for it and the trim does
    // nothing.
    if (scrollBox && newTab) TrimNewTabButton(*scrollBox, *newTab);
    return WalkTabPanels(strip, parent);
  }

  // The new-tab button never overlaps a tab.
  void TrimNewTabButton(platform::Node& scrollBox, platform::Node& newTab) {
    auto* strip = generator_.FindElementForNode(scrollBox);
    auto* button = dynamic_cast<FFXULElement*>(generator_.FindElementForNode(newTab));
    if (!strip || !button) return;
    std::vector<FFElement*> tabs;
    // Gathers the tab items below the scroll box's element.
    for (FFElement* child : strip->GetChildren()) child->CollectElementsOfType(kXULTabItem, tabs);
    Rect rect = button->GetScreenRect();
    for (FFElement* tab : tabs) {
      if (auto* chrome = dynamic_cast<FFXULElement*>(tab)) {
        // The button's left edge moves to the rightmost right edge among the tabs. Example: a
        // button starting at 400 with tabs ending at 380 and 420 starts at 420.
        rect.left = std::max(rect.left, chrome->GetScreenRect().right);
      }
    }
    button->SetScreenRects(rect, rect);
  }

  // Down the fixed path to the selected panel's browser stack and its tab-modal prompt.
  int WalkTabPanels(platform::Node& strip, FFElement* parent) {
    // The steps below push path steps without popping them, so the mark is restored once, here.
    ChromePaths::Mark before = paths_.Current();
    int status = WalkTabPanelsFrom(strip, parent);
    paths_.Restore(before);
    return status;
  }

  int WalkTabPanelsFrom(platform::Node& strip, FFElement* parent) {
    // Returns false for a missing or hidden node, which ends the path quietly with status 0.
    // Otherwise it pushes the node's step, ordered among the given siblings.
    auto step = [&](Ref<platform::Element> node, const Ref<platform::NodeList>& siblings) -> bool {
      if (!node || !FFXULElement::BoxShown(*node)) return false;
      std::u16string tag = FFXULElement::TagName(*node);
      paths_.Push(tag, OrdinalIn(siblings, *node, tag), node->GetAttribute(u"id"));
      return true;
    };
    auto tabBox = FFXULElement::FirstAnonymousChildWithClass(strip, u"tabbrowser-tabbox");
    if (!step(tabBox, FFXULElement::AnonymousChildNodes(strip))) return 0;
    auto panels = FFXULElement::FirstChildWithClass(*tabBox, u"plain");
    if (!step(panels, tabBox->ChildNodes())) return 0;
    if (!panels->HasAttribute(u"selectedIndex")) return 0;
    auto panelNodes = panels->ChildNodes();
    auto index = ParseIndex(panels->GetAttribute(u"selectedIndex"));
    // An index that does not parse selects no panel.
    auto selected = panelNodes && index ? panelNodes->Item(*index) : nullptr;
    auto notification = selected ? selected->AsElement() : nullptr;
    // The selected panel must be a notificationbox.
    if (!notification || FFXULElement::TagName(*notification) != u"notificationbox") return 0;
    if (!step(notification, panelNodes)) return 0;
    auto sidebar = FFXULElement::FirstChildWithTagAndAttribute(*notification, u"hbox", u"class",
                                                               u"browserSidebarContainer");
    if (!step(sidebar, notification->ChildNodes())) return 0;
    auto container = FFXULElement::FirstChildWithTagAndAttribute(*sidebar, u"vbox", u"class",
                                                                 u"browserContainer");
    if (!step(container, sidebar->ChildNodes())) return 0;
    auto stack = FFXULElement::FirstChildWithTagAndAttribute(*container, u"stack", u"class",
                                                             u"browserStack");
    if (!step(stack, container->ChildNodes())) return 0;
    auto prompt = FFXULElement::FirstChildWithTag(*stack, u"tabmodalprompt");
    if (!prompt || !FFXULElement::BoxShown(*prompt)) return 0;
    // The prompt's own step is pushed by the walk. Its ordinal is counted among the stack's
    // children, and kPrompt falls back to its anonymous content when it has no child nodes.
    return WalkNode(prompt, parent, true, OrdinalIn(stack->ChildNodes(), *prompt, u"tabmodalprompt"),
                    Descent::kPrompt);
  }

  // The buttons of a dialog sit in its anonymous content; the accessible tree reaches
  // them. Their walk cannot fail the capture.
  void WalkDialogButtons(platform::Node& dialog, FFElement& dialogElement) {
    const platform::Services* services = platform::GetServices();
    // Without the accessibility service, or without an accessible for the dialog, no buttons are
    // walked.
    if (!services || !services->accessibility) return;
    auto root = services->accessibility->GetAccessibleFor(dialog);
    if (!root) return;
    struct Visit {
      Ref<platform::Accessible> accessible;
      int32_t next;
      int32_t count;
      ChromePaths::Mark before;
      std::unordered_map<std::u16string, int> ordinals;
    };
    ChromePaths::Mark start = paths_.Current();
    std::vector<Visit> stack;
    // Each visit keeps the mark taken before its accessible's step, and that mark is restored when
    // the visit is popped.
    stack.push_back({root, 0, root->ChildCount(), start, {}});
    while (!stack.empty()) {
      Visit& visit = stack.back();
      if (visit.next >= visit.count) {
        paths_.Restore(visit.before);
        stack.pop_back();
        continue;
      }
      auto child = visit.accessible->GetChildAt(visit.next++);
      // A null child is skipped and takes no ordinal.
      if (!child) continue;
      ChromePaths::Mark before = paths_.Current();
      auto node = child->DOMNode();
      // An accessible without a DOM node adds no path step, but its children are still visited
      // under the current path.
      if (node) {
        std::u16string tag = FFXULElement::TagName(*node);
        std::u16string className = AttributeOf(*node, u"class");
        // Ordinals count accessible siblings with the same tag, not DOM siblings.
        paths_.Push(tag, ++visit.ordinals[tag], AttributeOf(*node, u"id"));
        if (tag == u"button" && (className == u"dialog-button" || className == u"wizard-button")) {
          // The button's step is pushed again after its walk, so the accessible descendants
          // visited next sit under it. The walk's status is not used.
          paths_.Restore(before);  // the walk adds the button's own step
          WalkNode(node, &dialogElement, true, visit.ordinals[tag], Descent::kChrome);
          paths_.Push(tag, visit.ordinals[tag], AttributeOf(*node, u"id"));
        }
      }
      // Every accessible child is visited in turn, the buttons included.
      stack.push_back({child, 0, child->ChildCount(), before, {}});
    }
    paths_.Restore(start);
  }

  FFSnapshotGenerator& generator_;
  ChromePaths paths_;
};

// The focus lies inside the target when the GUI thread's focus window or one of its
// ancestors is the target.
bool FocusInside(platform::WindowSystem& windows, platform::HWND target) {
  // The focus belongs to the GUI thread that owns the target. If the thread info cannot be read,
  // the focus counts as outside.
  platform::DWORD thread = windows.GetWindowThreadProcessId(target, nullptr);
  platform::GUITHREADINFO info;
  // Win32 requires cbSize to be set before GetGUIThreadInfo is called.
  info.cbSize = platform::GUITHREADINFO::kWin32Size;
  if (!windows.GetGUIThreadInfo(thread, &info)) return false;
  // The loop climbs from the focus window through its parents. With no focus window, the result is
  // false.
  for (platform::HWND window = info.hwndFocus; window;
       window = windows.GetAncestor(window, platform::GA_PARENT)) {
    if (window == target) return true;
  }
  return false;
}

platform::HWND NativeHandleOf(platform::XULWindow& window) {
  auto base = window.AsBaseWindow();
  auto widget = base ? base->GetMainWidget() : nullptr;
  // Null when any link is missing, and such windows never match the target.
  return widget ? widget->GetNativeData(platform::native_data::kWidget) : nullptr;
}

// Menu-bar and application-menu probes: an open menu holds the keyboard.
void ProbeOpenMenus(FFSnapshotGenerator& generator, platform::Document& document) {
  // Builds a temporary element for the node with the given id and captures it. When it reports an
  // open menu, the node becomes the focus node. The temporary is destroyed when the lambda returns
  // and never joins the tree or the node map. A failed capture counts as no open menu.
  auto probe = [&](const char16_t* id, auto make) -> bool {
    auto element = document.GetElementById(id);
    if (!element) return false;
    FFXULElementInfo info(generator, element);
    info.tagName = FFXULElement::TagName(*element);
    info.tagId = element->Id();
    auto temporary = make(info);
    if (temporary->Capture() == 0 && temporary->ReportsOpenMenu()) {
      generator.SetFocusNode(element);
      return true;
    }
    return false;
  };
  // These local subclasses add only ReportsOpenMenu. The generic lambda calls it on the concrete
  // type, so it needs no virtual.
  struct MenuBarProbe : FFXULMenu {
    explicit MenuBarProbe(const FFXULElementInfo& info) : FFXULMenu(info, kMenuBar) {}
    bool ReportsOpenMenu() const { return HasActiveItem(); }
  };
  struct AppMenuProbe : FFXULButtonAppMenu {
    using FFXULButtonAppMenu::FFXULButtonAppMenu;
    bool ReportsOpenMenu() const { return IsOpen(); }
  };
  // The application-menu probe runs only when the menu bar reports no open menu. An open menu
  // replaces any focus node set before.
  if (probe(u"main-menubar", [](FFXULElementInfo& info) { return std::make_unique<MenuBarProbe>(info); })) {
    return;
  }
  probe(u"appmenu-button", [](FFXULElementInfo& info) { return std::make_unique<AppMenuProbe>(info); });
}

int WalkChromeWindow(FFSnapshotGenerator& generator, Ref<platform::XULWindow> window,
                     bool focusInside) {
  generator.SetCurrentChromeWindow(window);
  // Cleared first, so no focus from an earlier window survives when this window finds none.
  generator.SetFocusNode(nullptr);
  auto shell = window->GetDocShell();
  const platform::Services* services = platform::GetServices();
  // The focused element is preferred. Failing that, the body of the focused window's HTML document
  // is used, and a document that is not HTML gives no focus node.
  if (focusInside && services && services->focusManager) {
    if (auto focused = services->focusManager->GetFocusedElement()) {
      generator.SetFocusNode(focused);
    } else if (auto focusedWindow = services->focusManager->GetFocusedWindow()) {
      auto document = focusedWindow->GetDocument();
      auto html = document ? document->AsHTMLDocument() : nullptr;
      if (auto body = html ? html->Body() : nullptr) generator.SetFocusNode(body);
    }
  }
  auto document = shell ? shell->GetDocument() : nullptr;
  // With no document, the result is 0 and there are no roots. The chrome window and focus
  // references stay set until PostProcessSnapshot releases them.
  if (!document) return 0;
  ProbeOpenMenus(generator, *document);
  int status = ChromeWalker(generator).WalkDocument(*document, nullptr, true);
  // On success the references are dropped right after the walk. On failure they stay set.
  if (status == 0) generator.ReleaseRunReferences();
  return status;
}

}  // namespace

int LocateTarget(FFSnapshotGenerator& generator) {
  const platform::Services* services = platform::GetServices();
  // Without these services, the result is 0 and the capture is empty.
  if (!services || !services->windowMediator || !services->windowSystem) return 0;
  platform::WindowSystem& windows = *services->windowSystem;
  platform::HWND target = generator.GetWindow();
  for (const auto& window : services->windowMediator->GetXULWindows()) {
    if (!window) continue;
    platform::HWND handle = NativeHandleOf(*window);
    // Windows match by native handle. The first visible match is walked and ends the search.
    if (!handle || handle != target) continue;
    if (!windows.IsWindowVisible(handle)) continue;  // a hidden match is passed over
    return WalkChromeWindow(generator, window, FocusInside(windows, target));
  }
  // No visible match also yields 0 with no roots.
  return 0;
}

}  // namespace tessivane
