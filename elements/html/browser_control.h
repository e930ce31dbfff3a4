#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chrome/scroll_bar_info.h"
#include "elements/html/document_host.h"
#include "output/rect.h"
#include "output/result_records.h"
#include "platform/platform.h"
#include "siblings/capture_configuration_wrapper.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

class FFElement;

// The part of every document host (HTML frames and the chrome's content browser) that
// holds the hosted document: its document-level values, the results of work done in it
// for the host, and the text into which the page walker records the document's element
// list.
class FFHTMLBrowserControl : public FFDocumentHost {
 public:
  // Number of document metrics (body, document element and viewport, six each).
  static constexpr int kDocumentMetricCount = 18;

  // Binds its own XML library; throws CaptureException when the library fails.
  explicit FFHTMLBrowserControl(platform::Ref<platform::Document> document);
  ~FFHTMLBrowserControl() override;
  FFHTMLBrowserControl(const FFHTMLBrowserControl&) = delete;
  FFHTMLBrowserControl& operator=(const FFHTMLBrowserControl&) = delete;

  // The host rectangle given to CaptureDocument, and the document's client area inside it.
  virtual Rect GetBrowserRect() const { return browserRect_; }
  Rect GetBrowserClientRect() const override { return clientRect_; }

  // FFDocumentHost.
  bool IsHostVisible() const override;
  platform::Node* GetBodyNode() const override { return body_.get(); }
  platform::Node* GetRootNode() const override { return root_.get(); }
  void WriteHTMLElementRecord(const std::u16string& name, std::u16string_view refId) override;
  void EndHTMLElementRecord() override;
  void AddPointResult(PointOfInterestResultInfo result) override;

  // Frames nest at most this deep (the chrome's browser is level 0); a deeper frame, and a
  // frame that shows a document already being captured around it (a cycle a backend should
  // never present), show no document, and the capture says so in its last-error text.
  static constexpr int kMaxFrameNesting = 64;

  // Captures the document shown inside hostRect: its values, client rectangle, scroll bars,
  // focus and active state; then processes it (queries, point of interest, page walk).
  int CaptureDocument(const Rect& hostRect);
  // Queries, the point of interest's hit path, the root stacking context, then the walk of
  // the document's elements with hostElement as parent of the top-level page elements.
  int ProcessDocument(platform::Document& document, FFElement& hostElement);

  // Answers of CaptureDocument: the keyboard focus lies in the document or one of its
  // frames; the document is the active one of the browser's foreground window.
  bool HasFocusInDocument() const { return focusInDocument_; }
  bool IsActiveDocument() const { return activeDocument_; }

  const platform::Ref<platform::Document>& GetDocument() const { return document_; }
  const std::u16string& GetDocumentTitle() const { return text_; }
  const std::u16string& GetDocumentUrl() const { return url_; }
  const std::u16string& GetBodyId() const { return bodyId_; }
  std::vector<std::unique_ptr<QueryResultInfo>>& QueryResults() { return queryResults_; }
  const std::vector<PointOfInterestResultInfo>& PointResults() const { return pointResults_; }
  std::vector<JavaScriptInvocationResultInfo>& JavaScriptResults() { return javaScriptResults_; }

 protected:
  // The element this host part belongs to.
  virtual FFElement& GetHostElement() = 0;

  // "Text", "URL", "Loaded", "Body Id", both scroll bars and the document metrics.
  void WriteDocumentProperties(const XMLUtilWrapper& xml, XMLStream stream) const;
  // The three result blocks, each written also when empty.
  int WriteQueryResultBlock(const XMLUtilWrapper& xml, XMLStream stream) const;
  int WritePointResultBlock(const XMLUtilWrapper& xml, XMLStream stream) const;
  int WriteJavaScriptResultBlock(const XMLUtilWrapper& xml, XMLStream stream) const;
  // "<HTMLDOCUMENT>", the recorded element list unchanged, "</HTMLDOCUMENT>".
  int WriteDocumentBlock(const XMLUtilWrapper& xml, XMLStream stream) const;
  // "<html>", the markup of the document's root element, "</html>".
  int WriteDocumentHTML(const XMLUtilWrapper& xml, XMLStream stream) const;

  // Replaces the hosted document (before capture only).
  void SetDocument(platform::Ref<platform::Document> document) { document_ = std::move(document); }
  // Drops every reference to the document and its nodes.
  void ReleaseDocument();

  // "Invoke JavaScript" at `index` of the host's commands: runs the command's script in
  // the document, records its value and marks the command done; a failure hands the
  // host the error text. The capture goes on either way.
  void InvokeJavaScript(const ControlCommand& command, int index);

  std::u16string bodyId_;

 private:
  void CaptureDocumentValues();
  void CaptureClientRect();
  void CaptureScrollBars();
  void CaptureFocus();
  // The native window showing the document: taken from the enclosing document host when
  // there is one, else from the chrome window whose content shells show it.
  platform::HWND FindNativeWindow();
  // Whether the document may be captured here: not past the nesting bound, and not shown
  // by an enclosing document host already. Notes what it leaves out.
  bool MayCaptureDocument();

  platform::Ref<platform::Document> document_;
  platform::Ref<platform::Node> body_;
  platform::Ref<platform::Node> root_;
  std::u16string text_;
  std::u16string url_;
  int loaded_ = 0;
  std::array<int32_t, kDocumentMetricCount> metrics_{};
  FFScrollBarInfo verticalScrollBar_{FFScrollBarInfo::kVertical};
  FFScrollBarInfo horizontalScrollBar_{FFScrollBarInfo::kHorizontal};
  // The room of the record text it returns: the last chunk, or a new one when the last is
  // full. Chunks of bounded size, so that a large page's list is never copied to grow.
  std::u16string& RecordChunk();
  // Appends value as the XML library's value nodes write it.
  void AppendRecordValue(std::u16string& text, std::u16string_view value) const;

  XMLUtilWrapper xml_;
  // The element list as it is written between "<HTMLDOCUMENT>" and "</HTMLDOCUMENT>",
  // kept by the capture itself: one library call per record would cost more than the
  // record, and the text would be copied out again for every write.
  std::vector<std::u16string> recordChunks_;
  std::vector<std::unique_ptr<QueryResultInfo>> queryResults_;
  std::vector<PointOfInterestResultInfo> pointResults_;
  std::vector<JavaScriptInvocationResultInfo> javaScriptResults_;
  Rect browserRect_;
  Rect clientRect_;
  bool focusInDocument_ = false;
  bool activeDocument_ = false;
  platform::HWND nativeWindow_ = nullptr;
};

// The markup of one element as the host receives it: "<" tag, " name=\"value\"" for every
// attribute in the element's order (the value quoted with "&", "\"", "<" and ">" as
// references), ">", the inner HTML, "</" tag ">".
std::u16string ElementMarkup(platform::Element& element);

// The integer that a command value or attribute starts with, as C's atoi reads it (leading
// blanks, a sign, then decimal digits); 0 when there is none, saturated at the 32-bit
// limits.
int32_t LeadingInteger(const std::u16string& text);

}  // namespace tessivane
