#pragma once

#include "elements/xul/menu_records.h"
#include "elements/xul/xul_element.h"

namespace tessivane {

// "button": a push button with its label and check state.
class FFXULButton : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULButton; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  std::u16string text_;
  int checked_ = 0;
  int tristate_ = 0;
  int32_t checkState_ = 0;
  int autoCheck_ = 0;
};

// "radio".
class FFXULRadioButton : public FFXULButton {
 public:
  using FFXULButton::FFXULButton;
  FFElementType GetElementType() const override { return kXULRadioButton; }
};

// "checkbox": also read through the check-box interface.
class FFXULCheckButton : public FFXULButton {
 public:
  using FFXULButton::FFXULButton;
  FFElementType GetElementType() const override { return kXULCheckButton; }
  int CaptureProperties() override;
};

// "toolbarbutton", also the tab close buttons; navigation buttons get a fixed name.
class FFXULToolBarButton : public FFXULButton {
 public:
  using FFXULButton::FFXULButton;
  FFElementType GetElementType() const override { return kXULToolBarButton; }
  int CaptureProperties() override;
  void PostProcessElement() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  const std::u16string& GetNavigationName() const { return navigationName_; }
  bool HasNavigationName() const { return hasNavigationName_; }

 private:
  friend class FFXULToolBar;
  int hasNavigationName_ = 0;
  std::u16string navigationName_;
};

// The application-menu button ("appmenu-button"): a menu bar with one entry.
class FFXULButtonAppMenu : public FFXULButton {
 public:
  using FFXULButton::FFXULButton;
  FFElementType GetElementType() const override { return kXULButtonAppMenu; }
  std::u16string GetSubType() const override;
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  bool IsOpen() const { return open_; }

 private:
  int open_ = 0;
  MenuItemInfo item_;
};

// "image" (only as the base of the go button).
class FFXULImage : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULImage; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  int clickThrough_ = 0;
};

// The URL bar's go image ("go-button").
class FFXULImagePushButton : public FFXULImage {
 public:
  using FFXULImage::FFXULImage;
  FFElementType GetElementType() const override { return kXULImagePushButton; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  std::u16string text_;
  int hasNameOverride_ = 0;
  std::u16string nameOverride_;
};

// "toolbar".
class FFXULToolBar : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULToolBar; }
  int CaptureProperties() override;
  void PostProcessElement() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  int clickThrough_ = 0;
};

// "description": chrome text.
class FFXULDescription : public FFXULElement {
 public:
  using FFXULElement::FFXULElement;
  FFElementType GetElementType() const override { return kXULDescription; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  std::u16string text_;
};

// "label".
class FFXULLabel : public FFXULDescription {
 public:
  using FFXULDescription::FFXULDescription;
  FFElementType GetElementType() const override { return kXULLabel; }
};

// The element's "value" followed by the text of every text node below it.
std::u16string ChromeText(platform::Node& node);

}  // namespace tessivane
