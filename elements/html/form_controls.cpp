/*
 * Captures HTML form controls (buttons, inputs of several kinds and text areas) from their DOM
 * nodes into fields, and writes those fields as properties to an XML stream. Each
 * CaptureProperties runs the base element's capture first and stops on a nonzero result before
 * reading the node. Each WritePropertiesToStream likewise writes the base properties before its
 * own. Free helpers shared by the classes compare type text, collect subtree text and lay out
 * scroll-bar parts. A text area also runs configured control commands: its SelectRange changes the
 * page's selection and asks for a full snapshot to restart.
 */
#include "elements/html/form_controls.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "elements/html/browser_control.h"
#include "base/error_codes.h"
#include "output/property_writers.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::Ref;

// Strips leading and trailing characters that iswspace accepts, so "  Yes \n" becomes "Yes"; an
// all-blank text gives an empty string.
std::u16string TrimWhiteSpace(const std::u16string& text) {
  auto blank = [](char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The text a push button shows without a value of its own.
std::u16string DefaultButtonText(std::u16string_view type) {
  // Compared with FormTextEquals, so "SUBMIT" also gives "Submit"; any other type, including
  // "button", gives empty text.
  if (FormTextEquals(type, u"submit")) return u"Submit";
  if (FormTextEquals(type, u"reset")) return u"Reset";
  return std::u16string();
}

}  // namespace

// Walks the subtree depth first with an explicit stack instead of recursion, so the tree's depth
// does not grow the call stack; root's own value is never added, only its descendants'.
void AppendSubtreeText(platform::Node& root, std::u16string& text) {
  std::vector<Ref<platform::Node>> pending;  // next siblings still to visit, deepest last
  for (Ref<platform::Node> node = root.FirstChild(); node;) {
    if (node->NodeType() == platform::node_type::kText) text += node->NodeValue();
    Ref<platform::Node> child = node->FirstChild();
    Ref<platform::Node> sibling = node->NextSibling();
    // Descending into the child first and saving the sibling for later keeps document order: for
    // children "x", <i>"y"</i>, "z" the text is "xyz".
    if (child) {
      if (sibling) pending.push_back(std::move(sibling));
      node = std::move(child);
    } else if (sibling) {
      node = std::move(sibling);
    } else if (!pending.empty()) {
      node = std::move(pending.back());
      pending.pop_back();
    } else {
      node.reset();
    }
  }
}

// Only ASCII A–Z in text are folded, so lowerCase must already be lower case to match; other
// characters, including non-ASCII letters, must be equal exactly, and texts of different length
// never match.
bool FormTextEquals(std::u16string_view text, std::u16string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lowerCase[i]) return false;
  }
  return true;
}

// Example: track 100, offset 50, scrollSize 200, visibleSize 50 gives before = 50/200*100 = 25
// and, with remaining = 200-50-50 = 100, after = 100/200*100 = 50.
void ScrollPageLengths(double track, int32_t offset, int32_t scrollSize, int32_t visibleSize,
                       int32_t& before, int32_t& after) {
  before = 0;
  after = 0;
  if (scrollSize <= 0) return;
  // Computed in 64 bits so that subtracting offset and visible size from a large scroll size
  // cannot overflow int32; a remainder of zero or less leaves after at zero.
  const int64_t remaining = int64_t{scrollSize} - offset - visibleSize;
  if (offset != 0) before = SaturateToInt32(static_cast<double>(offset) / scrollSize * track);
  if (remaining > 0) after = SaturateToInt32(static_cast<double>(remaining) / scrollSize * track);
}

void SetScrollPart(FFScrollBarInfo& bar, int part, bool vertical, int32_t start, int32_t end,
                   int visible, int enabled) {
  // part indexes bar.parts directly, so it must be one of the FFScrollBarInfo part constants.
  FFScrollBarInfo::PartInfo& info = bar.parts[static_cast<size_t>(part)];
  info.visible = visible;
  info.enabled = enabled;
  // The across-axis edges come from the whole bar; only the along-axis pair is then replaced.
  info.rect = bar.rect;
  if (vertical) {
    info.rect.top = start;
    info.rect.bottom = end;
  } else {
    info.rect.left = start;
    info.rect.right = end;
  }
}

// ---- BUTTON ----

int FFHTMLButton::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // A node that is not a button element leaves the fields unset but still counts as success.
  auto button = node_ ? node_->AsHTMLButtonElement() : nullptr;
  if (!button) return 0;
  FFElementArena* arena = TextArena();
  inputType_ = FFArenaText(arena, button->Type());
  name_ = FFArenaText(arena, button->Name());
  inputValue_ = FFArenaText(arena, button->Value());
  enabled_ = button->Disabled() ? 0 : 1;
  // When the page walk will supply the text, the subtree is not walked here: the button waits for
  // TakeWalkText, and text_ keeps its earlier value until then.
  if (walkCollectsText_) {
    awaitsWalkText_ = true;
  } else {
    std::u16string text;
    AppendSubtreeText(*node_, text);
    SetText(text);
  }
  return 0;
}

void FFHTMLButton::TakeWalkText(std::u16string_view text) {
  // Only the first text after a deferred capture is taken; later calls, or calls after the capture
  // walked the subtree itself, change nothing.
  if (!awaitsWalkText_) return;
  awaitsWalkText_ = false;
  SetText(text);
}

void FFHTMLButton::SetText(std::u16string_view subtreeText) {
  // A button whose subtree holds no text shows its type's default, so an empty submit button gets
  // "Submit".
  if (subtreeText.empty()) {
    text_ = FFArenaText(TextArena(), DefaultButtonText(inputType_));
  } else {
    text_ = FFArenaText(TextArena(), subtreeText);
  }
}

int FFHTMLButton::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kInputType, 0, inputType_.Text());
  WriteStringProperty(xml, stream, prop::kInputValue, 0, inputValue_.Text());
  WriteStringProperty(xml, stream, prop::kName, 0, name_.Text());
  WriteStringProperty(xml, stream, prop::kText, 0, text_.Text());
  return 0;
}

// ---- INPUT ----

FFHTMLInput::FFHTMLInput(const FFHTMLElementInfo& info) : FFHTMLElement(info) {
  // The input element is looked up once and kept until ReleaseNode; a node that is not an input
  // leaves input_ empty, and the capture then stops after the base properties.
  if (node_) input_ = node_->AsHTMLInputElement();
}

int FFHTMLInput::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0 || !input_) return result;
  FFElementArena* arena = TextArena();
  inputType_ = FFArenaText(arena, input_->Type());
  name_ = FFArenaText(arena, input_->Name());
  inputValue_ = FFArenaText(arena, input_->Value());
  readOnly_ = input_->ReadOnly() ? 1 : 0;
  enabled_ = input_->Disabled() ? 0 : 1;
  src_ = FFArenaText(arena, input_->Src());
  return 0;
}

void FFHTMLInput::ReleaseNode() {
  // The cached input reference is dropped along with the node; while it is held,
  // HoldsNothingToFreeInInput reports false.
  input_.reset();
  FFHTMLElement::ReleaseNode();
}

int FFHTMLInput::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kReadOnly, 0, readOnly_);
  WriteStringProperty(xml, stream, prop::kInputType, 0, inputType_.Text());
  WriteStringProperty(xml, stream, prop::kInputValue, 0, inputValue_.Text());
  WriteStringProperty(xml, stream, prop::kName, 0, name_.Text());
  WriteUrlProperty(xml, stream, prop::kSrc, 0, src_.Text());
  return 0;
}

int FFHTMLInputPushButton::CaptureProperties() {
  int result = FFHTMLInput::CaptureProperties();
  if (result != 0) return result;
  // The value names the button; without one the type's default applies, so a reset input with no
  // value shows "Reset".
  text_ = inputValue_.Empty() ? FFArenaText(TextArena(), DefaultButtonText(inputType_))
                              : FFArenaText(TextArena(), inputValue_.View());
  return 0;
}

int FFHTMLInputPushButton::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLInput::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_.Text());
  return 0;
}

int FFHTMLInputRadioButton::CaptureProperties() {
  int result = FFHTMLInput::CaptureProperties();
  if (result != 0) return result;
  // Check boxes derive from this class and are captured by this same method.
  if (input_) checked_ = input_->Checked() ? 1 : 0;
  // The words written right after the button name it, until a label says otherwise.
  auto next = node_ ? node_->NextSibling() : nullptr;
  // Only a text node directly after the input counts; an element in between leaves text_
  // unchanged.
  if (next && next->NodeType() == platform::node_type::kText) {
    text_ = TrimWhiteSpace(next->NodeValue());
  }
  return 0;
}

void FFHTMLInputRadioButton::SetLabel(const std::u16string& label) {
  FFHTMLInput::SetLabel(label);
  // The label replaces whatever text_ holds at the time, including text taken from the following
  // text node.
  text_ = label;
}

int FFHTMLInputRadioButton::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLInput::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  WriteBoolProperty(xml, stream, prop::kChecked, 0, checked_);
  // Radio and check buttons are always written as two-state and never indeterminate.
  WriteBoolProperty(xml, stream, prop::kTristate, 0, 0);
  WriteBoolProperty(xml, stream, prop::kIndeterminate, 0, 0);
  return 0;
}

int FFHTMLInputEditBox::CaptureProperties() {
  int result = FFHTMLInput::CaptureProperties();
  if (result != 0 || !input_) return result;
  // The selection fields keep their previous values when the element reports no selection.
  maxLength_ = input_->MaxLength();
  password_ = FormTextEquals(inputType_, u"password") ? 1 : 0;
  if (auto start = input_->SelectionStart()) selectionStart_ = *start;
  if (auto end = input_->SelectionEnd()) selectionEnd_ = *end;
  // Both autocomplete flags are cleared on every capture, so an unfocused box always writes zero
  // for them.
  requiresAutoCompleteCheck_ = 0;
  autoCompleteListVisible_ = 0;
  if (!focused_) return 0;
  // A form that turns autocompletion off never shows the pop-up for its fields.
  requiresAutoCompleteCheck_ = 1;
  // An input outside a form, or whose form lacks autocomplete="off" (ASCII case ignored), keeps
  // the check.
  if (auto form = input_->Form()) {
    if (form->HasAttribute(u"autocomplete") &&
        FormTextEquals(form->GetAttribute(u"autocomplete"), u"off")) {
      requiresAutoCompleteCheck_ = 0;
    }
  }
  if (requiresAutoCompleteCheck_) autoCompleteListVisible_ = AutoCompletePopupVisible() ? 1 : 0;
  return 0;
}

bool FFHTMLInputEditBox::AutoCompletePopupVisible() {
  const platform::Services* services = platform::GetServices();
  platform::WindowSystem* windows = services ? services->windowSystem : nullptr;
  if (!windows) return false;
  const platform::DWORD currentProcess = windows->GetCurrentProcessId();
  platform::HWND window = nullptr;
  // Each call continues after the window found last, so the loop visits every top-level window of
  // the named class until FindWindowExW returns null.
  while ((window = windows->FindWindowExW(nullptr, window, u"MozillaDropShadowWindowClass",
                                          nullptr)) != nullptr) {
    platform::DWORD process = 0;
    windows->GetWindowThreadProcessId(window, &process);
    // Windows of other processes are skipped; only a visible one of the current process counts.
    if (process == currentProcess && windows->IsWindow(window) && windows->IsWindowVisible(window)) {
      return true;
    }
  }
  return false;
}

int FFHTMLInputEditBox::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLInput::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kPassword, 0, password_);
  WriteBoolProperty(xml, stream, prop::kMultipleLines, 0, 0);
  // The edit box's text is its value as captured.
  WriteStringProperty(xml, stream, prop::kText, 0, inputValue_.Text());
  WriteIntProperty(xml, stream, prop::kSelectionBeginPosition, 0, selectionStart_);
  WriteIntProperty(xml, stream, prop::kSelectionEndPosition, 0, selectionEnd_);
  WriteIntProperty(xml, stream, prop::kMaximumLength, 0, maxLength_);
  WriteBoolProperty(xml, stream, prop::kRequiresAutoCompleteCheck, 1, requiresAutoCompleteCheck_);
  WriteBoolProperty(xml, stream, prop::kAutoCompleteListBoxVisible, 1, autoCompleteListVisible_);
  return 0;
}

// ---- TEXTAREA ----

int FFHTMLTextArea::PerformControlCommands() {
  int result = FFHTMLElement::PerformControlCommands();
  if (result != 0) return result;
  FFCaptureContext& context = GetContext();
  const CaptureConfigurationWrapper& configuration = context.GetConfiguration();
  const ConfigurationHandle handle = context.GetConfigurationHandle();
  // Commands are read for this element's id and handled in order; BeginPosition and EndPosition
  // only record numbers for a later SelectRange, and bounds not given stay -1.
  const std::vector<ControlCommand> commands = configuration.ReadControlCommands(handle, std::u16string(GetId()));
  int32_t begin = -1;
  int32_t end = -1;
  for (size_t index = 0; index < commands.size(); ++index) {
    const ControlCommand& command = commands[index];
    if (command.name == u"BeginPosition") {
      begin = LeadingInteger(command.value);
    } else if (command.name == u"EndPosition") {
      end = LeadingInteger(command.value);
    } else if (command.name == u"SelectRange") {
      // A node that is not a text area skips the selection but still rewrites the command and
      // restarts.
      if (auto area = node_ ? node_->AsHTMLTextAreaElement() : nullptr) {
        area->SetSelectionStart(begin);
        area->SetSelectionEnd(end);
      }
      // The selection is made: the next capture sees it, and this command does nothing then.
      configuration.RewriteControlCommand(handle, std::u16string(GetId()), static_cast<int>(index),
                                          ControlCommand{u"NoOp", u"", u"SelectRange"});
      // Returning at the first SelectRange leaves any later commands to the restarted capture.
      return ERROR_COREMODULE_RESTART_FULLSNAPSHOT;
    }
  }
  return 0;
}

int FFHTMLTextArea::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  // The text starts inside the border.
  screenClientRect_ = DeflateRect(screenClientRect_, 2, 2, 1, 1);
  if (auto area = node_ ? node_->AsHTMLTextAreaElement() : nullptr) {
    readOnly_ = area->ReadOnly() ? 1 : 0;
    name_ = area->Name();
    text_ = area->Value();
    enabled_ = area->Disabled() ? 0 : 1;
    // As in the edit box, a missing selection keeps the previous values.
    if (auto start = area->SelectionStart()) selectionStart_ = *start;
    if (auto end = area->SelectionEnd()) selectionEnd_ = *end;
  }
  auto element = node_ ? node_->AsElement() : nullptr;
  if (!element) return 0;
  const int32_t clientWidth = element->ClientWidth();
  const int32_t clientHeight = element->ClientHeight();
  // Right and bottom are rebuilt from the deflated left and top plus the element's client size, so
  // the rectangle spans the text area's client box.
  screenClientRect_.right = SaturatingAdd(screenClientRect_.left, clientWidth);
  screenClientRect_.bottom = SaturatingAdd(screenClientRect_.top, clientHeight);
  ComputeScrollBars(clientWidth, clientHeight, element->ScrollTop(), element->ScrollLeft(),
                    element->ScrollHeight(), element->ScrollWidth());
  return 0;
}

void FFHTMLTextArea::ComputeScrollBars(int32_t clientWidth, int32_t clientHeight,
                                       int32_t scrollTop, int32_t scrollLeft,
                                       int32_t scrollHeight, int32_t scrollWidth) {
  const ScrollBarMetrics metrics = ScrollBarMetrics::FromWindowSystem();
  const Rect& client = screenClientRect_;
  struct Axis {
    FFScrollBarInfo& bar;
    bool vertical;
    int32_t clientSize, offset, scrollSize, thickness, arrow;
  };
  const Axis axes[] = {
      {verticalBar_, true, clientHeight, scrollTop, scrollHeight, metrics.verticalBarWidth,
       metrics.verticalArrowHeight},
      {horizontalBar_, false, clientWidth, scrollLeft, scrollWidth, metrics.horizontalBarHeight,
       metrics.horizontalArrowWidth},
  };
  for (const Axis& axis : axes) {
    FFScrollBarInfo& bar = axis.bar;
    // A bar shows only when the content is larger than the client size along its axis; a hidden
    // bar keeps its other fields from before.
    bar.visible = axis.clientSize < axis.scrollSize ? 1 : 0;
    if (!bar.visible) continue;
    bar.enabled = 1;
    bar.minimum = 0;
    bar.maximum = axis.scrollSize;
    bar.position = bar.trackingPosition = axis.offset;
    bar.rect = client;
    // The vertical bar lies just right of the client rectangle and the horizontal one just below
    // it, each as thick as the window system's metrics give.
    if (axis.vertical) {
      bar.rect.left = client.right;
      bar.rect.right = SaturatingAdd(client.right, axis.thickness);
    } else {
      bar.rect.top = client.bottom;
      bar.rect.bottom = SaturatingAdd(client.bottom, axis.thickness);
    }
    // Edges in 64 bits, saturated when stored: the area may sit at any coordinate.
    const int64_t start = axis.vertical ? bar.rect.top : bar.rect.left;
    const int64_t end = axis.vertical ? bar.rect.bottom : bar.rect.right;
    const int64_t c = axis.arrow;
    // The track is the bar's length between its two arrows. Example: a vertical bar from 0 to 200
    // with 17-pixel arrows has track 166; with scrollHeight 400, clientHeight 200 and scrollTop
    // 100, before and after are each 100/400*166 = 41.5 before conversion, and the thumb fills the
    // roughly 84 pixels between them.
    const int64_t track = (end - c) - (start + c);
    int32_t before = 0;
    int32_t after = 0;
    ScrollPageLengths(static_cast<double>(track), axis.offset, axis.scrollSize, axis.clientSize, before, after);
    auto part = [&](int which, int64_t from, int64_t to, int visible) {
      SetScrollPart(bar, which, axis.vertical, SaturateToInt32(from), SaturateToInt32(to), visible, 1);
    };
    part(FFScrollBarInfo::kFirstArrow, start, start + c, 1);
    part(FFScrollBarInfo::kSecondArrow, end - c, end, 1);
    // A page region is shown only when it is more than 3 pixels long.
    part(FFScrollBarInfo::kFirstPageRegion, start + c, start + c + before, before > 3);
    part(FFScrollBarInfo::kSecondPageRegion, end - c - after, end - c, after > 3);
    // A thumb never shrinks below 9 pixels, however long the text.
    const int64_t thumbStart = start + c + before;
    part(FFScrollBarInfo::kThumb, thumbStart, thumbStart + std::max<int64_t>(track - before - after, 9), 1);
  }
}

int FFHTMLTextArea::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteBoolProperty(xml, stream, prop::kReadOnly, 0, readOnly_);
  // A text area is always written as multi-line and never as a password.
  WriteBoolProperty(xml, stream, prop::kMultipleLines, 0, 1);
  WriteBoolProperty(xml, stream, prop::kPassword, 0, 0);
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  WriteStringProperty(xml, stream, prop::kName, 0, name_);
  WriteIntProperty(xml, stream, prop::kSelectionBeginPosition, 0, selectionStart_);
  WriteIntProperty(xml, stream, prop::kSelectionEndPosition, 0, selectionEnd_);
  verticalBar_.WriteScrollbarProperties(xml, stream);
  horizontalBar_.WriteScrollbarProperties(xml, stream);
  return 0;
}

}  // namespace tessivane
