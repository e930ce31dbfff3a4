#pragma once

#include "elements/html/html_element.h"

namespace tessivane {

// A.
class FFHTMLAnchor : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLAnchor; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

// IMG.
class FFHTMLImg : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLImg; }
};

// LABEL.
class FFHTMLLabel : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLLabel; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

// MAP and AREA: image-map parts.
class FFHTMLMap : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLMap; }
};

class FFHTMLArea : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLArea; }
};

// DIV.
class FFHTMLDiv : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLDiv; }
};

// PROGRESS.
class FFHTMLProgress : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLProgress; }
  std::u16string GetSubType() const override { return BrowserSubType(); }
};

// CANVAS, AUDIO, VIDEO.
class FFHTMLCanvas : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLCanvas; }
};

class FFHTMLAudio : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLAudio; }
};

class FFHTMLVideo : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  FFElementType GetElementType() const override { return kHTMLVideo; }
};

}  // namespace tessivane
