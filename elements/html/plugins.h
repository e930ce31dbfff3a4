#pragma once

#include "elements/html/html_element.h"

namespace tessivane {

// Elements that may hold a plug-in or a Java applet.
class FFHTMLAppletContainer : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
};

class FFHTMLApplet : public FFHTMLAppletContainer {
 public:
  using FFHTMLAppletContainer::FFHTMLAppletContainer;
  FFElementType GetElementType() const override { return kHTMLApplet; }
};

class FFHTMLEmbed : public FFHTMLAppletContainer {
 public:
  using FFHTMLAppletContainer::FFHTMLAppletContainer;
  FFElementType GetElementType() const override { return kHTMLEmbed; }
};

class FFHTMLObject : public FFHTMLAppletContainer {
 public:
  using FFHTMLAppletContainer::FFHTMLAppletContainer;
  FFElementType GetElementType() const override { return kHTMLObject; }
};

}  // namespace tessivane
