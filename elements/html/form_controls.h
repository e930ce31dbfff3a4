#pragma once

#include "elements/html/html_element.h"

namespace tessivane {

// BUTTON.
class FFHTMLButton : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLButton; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

// INPUT, one class per kind of input type.
class FFHTMLInput : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

class FFHTMLInputPushButton : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputPushButton; }
};

class FFHTMLInputRadioButton : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputRadioButton; }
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
};

// Inputs without a control archetype (file, image, hidden and unknown types).
class FFHTMLInputGeneric : public FFHTMLInput {
 public:
  using FFHTMLInput::FFHTMLInput;
  FFElementType GetElementType() const override { return kHTMLInputGeneric; }
  std::u16string GetSubType() const override { return FFHTMLElement::GetSubType(); }
};

// TEXTAREA.
class FFHTMLTextArea : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLTextArea; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

}  // namespace tessivane
