#pragma once

#include <cstdint>
#include <string>

#include "elements/html/browser_control.h"
#include "elements/html/html_element.h"

namespace tessivane {

// A frame of a page that shows a document of its own: the page element and its document.
class FFHTMLFrameBase : public FFHTMLElement, public FFHTMLBrowserControl {
 public:
  FFHTMLFrameBase(const FFHTMLElementInfo& info, platform::Ref<platform::Document> document);

  std::u16string GetSubType() const override { return u"BrowserControl"; }
  std::u16string GetSupportedControlCommands() const override;
  FFDocumentHost* AsDocumentHost() override { return this; }
  // "BeginPosition" and "EndPosition" set the range that "SelectRange" selects in the
  // frame's document (which restarts the capture); "Invoke JavaScript" runs a script.
  int PerformControlCommands() override;
  // The page element's values, the selection of an edited document, then the document.
  int CaptureProperties() override;
  void ReleaseNode() override;
  int WriteHTMLToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteQueryResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WritePointResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteHTMLDocumentToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  int32_t GetSelectionBegin() const { return selectionBegin_; }
  int32_t GetSelectionEnd() const { return selectionEnd_; }
  bool IsTinyMCE() const { return isTinyMCE_ != 0; }

 protected:
  FFElement& GetHostElement() override { return *this; }
  // A frame keeps its node and document until the capture's end, as before.
  bool PostProcessesLate() const override { return true; }

 private:
  // Selects the text between two character positions of the document's body and tells
  // the page with a "mouseup" event. False when nothing could be selected.
  bool SelectRange(int32_t begin, int32_t end);
  void CaptureSelection();
  // The frame's content area on screen: its rectangle inside its borders.
  Rect ContentArea() const;

  int32_t selectionBegin_ = 0;
  int32_t selectionEnd_ = 0;
  int isTinyMCE_ = 0;
};

// FRAME of a frame set.
class FFHTMLFrame : public FFHTMLFrameBase {
 public:
  using FFHTMLFrameBase::FFHTMLFrameBase;
  FFElementType GetElementType() const override { return kHTMLFrame; }
};

// IFRAME.
class FFHTMLIFrame : public FFHTMLFrameBase {
 public:
  using FFHTMLFrameBase::FFHTMLFrameBase;
  FFElementType GetElementType() const override { return kHTMLIFrame; }
};

// Text positions of a document: characters of its text nodes counted in document order
// from the start of a root node (UTF-16 code units).
namespace text_positions {
// The text node and offset at a character position; a position past the end lands at the
// end of the last text node. False when the root holds no text.
bool Locate(platform::Node& root, int32_t position, platform::Ref<platform::Node>& node,
            uint32_t& offset);
// The character position of a DOM boundary point (container and offset) below root.
int32_t PositionOf(platform::Node& root, platform::Node& container, uint32_t offset);
}  // namespace text_positions

}  // namespace tessivane
