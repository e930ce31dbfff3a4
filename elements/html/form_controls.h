#pragma once

#include <cstdint>
#include <string>

#include "chrome/scroll_bar_info.h"
#include "elements/html/html_element.h"
#include "platform/html_elements.h"

namespace tessivane {

// Text comparison of form-control types ("submit", "off", ...): ASCII letters ignore case.
bool FormTextEquals(std::u16string_view text, std::u16string_view lowerCase);

// The proportional page lengths of a track of length `track`: U before the thumb (from
// the scroll offset), D after it (from what is left below the visible part). Zero when
// the scroll size gives no proportion.
void ScrollPageLengths(double track, int32_t offset, int32_t scrollSize, int32_t visibleSize,
                       int32_t& before, int32_t& after);

// Sets a part of a bar laid along `vertical` (true) or horizontal from along-axis
// coordinates; the across-axis edges come from the bar.
void SetScrollPart(FFScrollBarInfo& bar, int part, bool vertical, int32_t start, int32_t end,
                   int visible, int enabled);

// BUTTON.
// Appends the values of all text nodes below root, in document order.
void AppendSubtreeText(platform::Node& root, std::u16string& text);

class FFHTMLButton : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLButton; }
  int CaptureProperties() override;
  std::u16string GetSubType() const override { return BrowserSubType(); }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  // A page walk that passes the button's subtree anyway collects its text on the way and
  // hands it over with TakeWalkText once the subtree is done, instead of the capture walking
  // the subtree a second time. Called before the capture.
  void TextComesFromWalk() { walkCollectsText_ = true; }
  // The values of the text nodes below the button, in document order; ignored unless the
  // capture left the text to the walk.
  void TakeWalkText(std::u16string_view text);

 protected:
  bool HoldsNothingToFree() const override { return HoldsNothingToFreeHere(); }

 private:
  FFArenaText name_;  // texts in the capture's arena, as the id
  FFArenaText inputType_;
  FFArenaText inputValue_;
  FFArenaText text_;
  bool walkCollectsText_ = false;
  bool awaitsWalkText_ = false;

  void SetText(std::u16string_view subtreeText);
};

// INPUT, one class per kind of input type.
class FFHTMLInput : public FFHTMLElement {
 public:
  explicit FFHTMLInput(const FFHTMLElementInfo& info);
  int CaptureProperties() override;
  void ReleaseNode() override;
  std::u16string GetSubType() const override { return BrowserSubType(); }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  // The input's own members hold nothing to free (its texts live in the arena).
  bool HoldsNothingToFreeInInput() const {
    return !input_ && inputType_.InArena() && name_.InArena() && inputValue_.InArena() && src_.InArena() &&
           HoldsNothingToFreeHere();
  }

  platform::Ref<platform::HTMLInputElement> input_;
  FFArenaText inputType_;  // texts in the capture's arena, as the id
  FFArenaText name_;
  FFArenaText inputValue_;
  int readOnly_ = 0;
  FFArenaText src_;
};

class FFHTMLInputPushButton : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputPushButton; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  bool HoldsNothingToFree() const override { return text_.InArena() && HoldsNothingToFreeInInput(); }

 private:
  FFArenaText text_;
};

class FFHTMLInputRadioButton : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputRadioButton; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  // A label of the page names the button: it becomes the button's text as well.
  void SetLabel(const std::u16string& label) override;

 private:
  int checked_ = 0;
  std::u16string text_;
};

// A check box captures like a radio button.
class FFHTMLInputCheckButton : public FFHTMLInputRadioButton {
 public:
  using FFHTMLInputRadioButton::FFHTMLInputRadioButton;
  FFElementType GetElementType() const override { return kHTMLInputCheckButton; }
};

class FFHTMLInputEditBox : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputEditBox; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  bool HoldsNothingToFree() const override { return HoldsNothingToFreeInInput(); }

 private:
  // Whether the browser's autocomplete pop-up of this process is showing.
  static bool AutoCompletePopupVisible();

  int password_ = 0;
  int32_t selectionStart_ = 0;
  int32_t selectionEnd_ = 0;
  int32_t maxLength_ = 0;
  int autoCompleteListVisible_ = 0;
  int requiresAutoCompleteCheck_ = 0;
};

// Inputs without a control archetype (file, image, hidden and unknown types).
class FFHTMLInputGeneric : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputGeneric; }
  std::u16string GetSubType() const override { return u"InputHTMLElement"; }

 protected:
  bool HoldsNothingToFree() const override { return HoldsNothingToFreeInInput(); }
};

// TEXTAREA.
class FFHTMLTextArea : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLTextArea; }
  int PerformControlCommands() override;
  int CaptureProperties() override;
  std::u16string GetSubType() const override { return BrowserSubType(); }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  std::u16string GetSupportedControlCommands() const override {
    return FFHTMLElement::GetSupportedControlCommands() + u";SelectRange";
  }

 private:
  // Scroll bars of the text, laid out around the client rectangle.
  void ComputeScrollBars(int32_t clientWidth, int32_t clientHeight, int32_t scrollTop,
                         int32_t scrollLeft, int32_t scrollHeight, int32_t scrollWidth);

  int readOnly_ = 0;
  std::u16string name_;
  std::u16string text_;
  int32_t selectionStart_ = 0;
  int32_t selectionEnd_ = 0;
  FFScrollBarInfo verticalBar_{FFScrollBarInfo::kVertical};
  FFScrollBarInfo horizontalBar_{FFScrollBarInfo::kHorizontal};
};

}  // namespace tessivane
