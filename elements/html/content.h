#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chrome/scroll_bar_info.h"
#include "elements/html/html_element.h"

namespace tessivane {

// A: the link's address and one rectangle per line box (plus those of child elements that
// stick out of its lines).
class FFHTMLAnchor : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLAnchor() override;
  FFElementType GetElementType() const override { return kHTMLAnchor; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  bool HoldsNothingToFree() const override {
    return href_.InArena() && rectangles_.InArena() && HoldsNothingToFreeHere();
  }

 private:
  FFArenaText href_;
  // Views of the attribute list's values (terminated there).
  std::u16string_view onClick_;
  std::u16string_view title_;
  FFArenaArray<Rect> rectangles_;
};

// IMG, with its image-map attributes.
class FFHTMLImg : public FFHTMLElement {
 public:
  explicit FFHTMLImg(const FFHTMLElementInfo& info);
  ~FFHTMLImg() override;
  FFElementType GetElementType() const override { return kHTMLImg; }
  std::u16string GetSubType() const override { return u"ImgHTMLElement"; }
  int CaptureProperties() override;
  void ReleaseNode() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  bool HoldsNothingToFree() const override {
    return !image_ && useMap_.InArena() && src_.InArena() && HoldsNothingToFreeHere();
  }

 private:
  platform::Ref<platform::HTMLImageElement> image_;
  int isMap_ = 0;
  FFArenaText useMap_;
  FFArenaText src_;
};

// LABEL: gives its text to the control it labels once the whole tree exists.
class FFHTMLLabel : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLLabel() override;
  FFElementType GetElementType() const override { return kHTMLLabel; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
  void PostProcessElement() override;

 protected:
  // Labels read their node and the elements made after them.
  bool PostProcessesLate() const override { return true; }
};

// MAP and AREA: image-map parts, which claim no screen space of their own.
class FFHTMLMap : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLMap() override;
  FFElementType GetElementType() const override { return kHTMLMap; }
  int CaptureProperties() override;

 private:
  std::u16string name_;
};

class FFHTMLArea : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLArea() override;
  FFElementType GetElementType() const override { return kHTMLArea; }
  int CaptureProperties() override;
};

// DIV: a block that may scroll, with its own scroll bars.
class FFHTMLDiv : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLDiv() override;
  FFElementType GetElementType() const override { return kHTMLDiv; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 protected:
  bool HoldsNothingToFree() const override { return !bars_ && HoldsNothingToFreeHere(); }

 private:
  struct ScrollBars {
    FFScrollBarInfo vertical{FFScrollBarInfo::kVertical};
    FFScrollBarInfo horizontal{FFScrollBarInfo::kHorizontal};
  };
  // Kept only when a bar shows (an invisible bar writes nothing): most blocks have none,
  // and the bars would more than double the element's size.
  std::unique_ptr<ScrollBars> bars_;
};

// PROGRESS.
class FFHTMLProgress : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLProgress() override;
  FFElementType GetElementType() const override { return kHTMLProgress; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

 private:
  double value_ = -1.0;
  double maximum_ = -1.0;
};

// CANVAS, AUDIO, VIDEO: media elements, never transmuted.
int WriteMediaProperties(FFHTMLElement& element, const XMLUtilWrapper& xml, XMLStream stream);

class FFHTMLCanvas : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLCanvas() override;
  FFElementType GetElementType() const override { return kHTMLCanvas; }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
};

class FFHTMLAudio : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLAudio() override;
  FFElementType GetElementType() const override { return kHTMLAudio; }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
};

class FFHTMLVideo : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLVideo() override;
  FFElementType GetElementType() const override { return kHTMLVideo; }
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
};

}  // namespace tessivane
