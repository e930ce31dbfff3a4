#include "elements/html/browser_control.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "elements/ff_element.h"
#include "elements/html/markup.h"
#include "elements/html/stacking_context.h"
#include "output/property_writers.h"
#include "output/text_format.h"
#include "platform/window_system.h"
#include "script/javascript_helper.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::Ref;

// The document metrics in writing order: body, document element, viewport.
constexpr std::u16string_view kDocumentMetricNames[FFHTMLBrowserControl::kDocumentMetricCount] = {
    prop::kDocumentBodyClientWidth,    prop::kDocumentBodyClientHeight,
    prop::kDocumentBodyScrollTop,      prop::kDocumentBodyScrollLeft,
    prop::kDocumentBodyScrollWidth,    prop::kDocumentBodyScrollHeight,
    prop::kDocumentElementClientWidth, prop::kDocumentElementClientHeight,
    prop::kDocumentElementScrollTop,   prop::kDocumentElementScrollLeft,
    prop::kDocumentElementScrollWidth, prop::kDocumentElementScrollHeight,
    prop::kClientWidth,                prop::kClientHeight,
    prop::kScrollTop,                  prop::kScrollLeft,
    prop::kScrollWidth,                prop::kScrollHeight,
};
constexpr int kBodyMetrics = 0;
constexpr int kRootMetrics = 6;
constexpr int kViewportMetrics = 12;

// The element list's chunks: this many code units (128 KiB), and room for the record that
// fills one, so that a chunk is never reallocated as it fills.
constexpr size_t kRecordChunkUnits = 65536;
constexpr size_t kRecordChunkSlack = 512;

// Climbing the native window tree stops after this many steps, whatever the backend says.
constexpr int kMaxWindowDepth = 4096;
// So does climbing the frame hierarchy of a document's windows.
constexpr int kMaxFrameClimb = 4096;

// Client width and height, scroll top, left, width and height of an element.
void ReadElementMetrics(platform::Element& element, int32_t* metrics) {
  metrics[0] = element.ClientWidth();
  metrics[1] = element.ClientHeight();
  metrics[2] = element.ScrollTop();
  metrics[3] = element.ScrollLeft();
  metrics[4] = element.ScrollWidth();
  metrics[5] = element.ScrollHeight();
}

platform::WindowSystem* InstalledWindowSystem() {
  const platform::Services* services = platform::GetServices();
  return services ? services->windowSystem : nullptr;
}

// The top-level document of the frame hierarchy a document belongs to.
Ref<platform::Document> TopLevelDocument(platform::Document& document) {
  auto view = document.DefaultView();
  if (!view) return Ref<platform::Document>(&document);
  int steps = 0;
  for (auto parent = view->Parent(); parent && steps < kMaxFrameClimb; parent = view->Parent(), ++steps) {
    view = std::move(parent);
  }
  auto top = view->GetDocument();
  return top ? top : Ref<platform::Document>(&document);
}

platform::HWND NativeHandleOf(platform::XULWindow& window) {
  auto base = window.AsBaseWindow();
  if (!base) return nullptr;
  auto widget = base->GetMainWidget();
  return widget ? widget->GetNativeData(platform::native_data::kWidget) : nullptr;
}

bool ShowsDocument(platform::XULWindow& window, uintptr_t documentIdentity) {
  auto shell = window.GetDocShell();
  if (!shell) return false;
  for (const auto& content : shell->GetContentShells()) {
    if (!content) continue;
    auto shown = content->GetDocument();
    if (shown && shown->Identity() == documentIdentity) return true;
  }
  return false;
}

// The window system's view of the thread that owns a native window.
bool ReadGuiThread(platform::WindowSystem& windows, platform::HWND window,
                   platform::GUITHREADINFO& info) {
  const platform::DWORD thread = windows.GetWindowThreadProcessId(window, nullptr);
  if (thread == 0) return false;
  info.cbSize = platform::GUITHREADINFO::kWin32Size;
  return windows.GetGUIThreadInfo(thread, &info);
}

// `window` is `from` or one of its ancestors.
bool IsSelfOrAncestor(platform::WindowSystem& windows, platform::HWND window, platform::HWND from) {
  int steps = 0;
  for (platform::HWND current = from; current && steps < kMaxWindowDepth; ++steps) {
    if (current == window) return true;
    current = windows.GetAncestor(current, platform::GA_PARENT);
  }
  return false;
}

// The focus manager's focused window is the document's window or lies in one of its
// frames (at any depth).
bool FocusedWindowInDocument(uintptr_t documentIdentity) {
  const platform::Services* services = platform::GetServices();
  if (!services || !services->focusManager) return false;
  int steps = 0;
  for (auto window = services->focusManager->GetFocusedWindow(); window && steps < kMaxFrameClimb;
       window = window->Parent(), ++steps) {
    auto shown = window->GetDocument();
    if (shown && shown->Identity() == documentIdentity) return true;
  }
  return false;
}

// The document is the one its shell currently shows.
bool IsCurrentDocument(platform::Document& document) {
  auto view = document.DefaultView();
  auto shell = view ? view->GetDocShell() : nullptr;
  auto shown = shell ? shell->GetDocument() : nullptr;
  return shown && shown->Identity() == document.Identity();
}

}  // namespace

std::u16string ElementMarkup(platform::Element& element) {
  const std::u16string tag = element.TagName();
  std::u16string markup = u"<" + tag;
  if (auto attributes = element.Attributes()) {
    const uint32_t count = attributes->Length();
    for (uint32_t i = 0; i < count; ++i) {
      auto attribute = attributes->Item(i);
      if (!attribute) continue;
      AppendMarkupAttribute(markup, attribute->Name(), attribute->Value());
    }
  }
  markup += u'>';
  markup += element.InnerHTML();
  markup += u"</";
  markup += tag;
  markup += u'>';
  return markup;
}

int32_t LeadingInteger(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 32);
  }
  const int64_t signedValue = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(signedValue, INT32_MIN, INT32_MAX));
}

FFHTMLBrowserControl::FFHTMLBrowserControl(Ref<platform::Document> document)
    : document_(std::move(document)) {}

FFHTMLBrowserControl::~FFHTMLBrowserControl() = default;

bool FFHTMLBrowserControl::IsHostVisible() const {
  return const_cast<FFHTMLBrowserControl*>(this)->GetHostElement().IsVisible();
}

std::u16string& FFHTMLBrowserControl::RecordChunk() {
  if (recordChunks_.empty() || recordChunks_.back().size() >= kRecordChunkUnits) {
    recordChunks_.emplace_back().reserve(kRecordChunkUnits + kRecordChunkSlack);
  }
  return recordChunks_.back();
}

void FFHTMLBrowserControl::AppendRecordValue(std::u16string& text, std::u16string_view value) const {
  if (IsPlainXMLText(value)) {
    text += value;
    return;
  }
  // Anything the library would change goes through the library, which alone decides how
  // a value is made safe.
  XMLStream scratch = xml_.CreateStream();
  try {
    xml_.WriteUntrustedText(scratch, std::u16string(value));
    text += xml_.ReadStream(scratch);
  } catch (...) {
    xml_.DeleteStream(scratch);
    throw;
  }
  xml_.DeleteStream(scratch);
}

void FFHTMLBrowserControl::WriteHTMLElementRecord(const std::u16string& name,
                                                  std::u16string_view refId) {
  std::u16string& text = RecordChunk();
  text += u"<HTMLELEMENT><NAME>";
  AppendRecordValue(text, name);
  text += u"</NAME><REFID>";
  AppendRecordValue(text, refId);
  text += u"</REFID>";
}

void FFHTMLBrowserControl::EndHTMLElementRecord() { RecordChunk() += u"</HTMLELEMENT>"; }

void FFHTMLBrowserControl::AddPointResult(PointOfInterestResultInfo result) {
  pointResults_.push_back(std::move(result));
}

void FFHTMLBrowserControl::ReleaseDocument() {
  document_.reset();
  body_.reset();
  root_.reset();
}

int FFHTMLBrowserControl::CaptureDocument(const Rect& hostRect) {
  browserRect_ = hostRect;
  clientRect_ = hostRect;
  if (document_ && !MayCaptureDocument()) document_.reset();
  if (!document_) return 0;
  CaptureDocumentValues();
  CaptureClientRect();
  CaptureScrollBars();
  CaptureFocus();
  return ProcessDocument(*document_, GetHostElement());
}

bool FFHTMLBrowserControl::MayCaptureDocument() {
  const uintptr_t identity = document_->Identity();
  int level = 0;
  for (FFElement* host = GetHostElement().FindEnclosingBrowser(); host; host = host->FindEnclosingBrowser()) {
    ++level;
    auto* control = dynamic_cast<FFHTMLBrowserControl*>(host);
    const bool cycle = control && control->document_ && control->document_->Identity() == identity;
    if (cycle || level > kMaxFrameNesting) {
      GetHostElement().GetContext().NoteLeftOut(
          cycle ? u"A frame showing a document that contains it was left empty."
                : u"Frames nested deeper than " + FormatInt(kMaxFrameNesting) + u" levels were left empty.");
      return false;
    }
  }
  return true;
}

void FFHTMLBrowserControl::CaptureDocumentValues() {
  platform::Document& document = *document_;
  text_ = document.Title();
  url_ = document.URL();
  loaded_ = document.ReadyState() == u"complete" ? 1 : 0;
  if (auto root = document.DocumentElement()) {
    // The browser's new-tab page stands for an empty tab.
    if (root->Id() == u"newtab-window") url_ = u"about:blank";
    ReadElementMetrics(*root, &metrics_[kRootMetrics]);
    root_ = std::move(root);
  }
  if (auto html = document.AsHTMLDocument()) {
    if (auto body = html->Body()) {
      bodyId_ = body->Id();
      ReadElementMetrics(*body, &metrics_[kBodyMetrics]);
      body_ = std::move(body);
    }
  }
  if (auto view = document.DefaultView()) {
    // The viewport as the window reports it: its size with scroll bars, its scroll
    // position, and the extent it scrolls over measured the same way.
    const int32_t width = view->InnerWidth();
    const int32_t height = view->InnerHeight();
    metrics_[kViewportMetrics + 0] = width;
    metrics_[kViewportMetrics + 1] = height;
    metrics_[kViewportMetrics + 2] = view->ScrollY();
    metrics_[kViewportMetrics + 3] = view->ScrollX();
    metrics_[kViewportMetrics + 4] = SaturatingAdd(width, view->ScrollMaxX());
    metrics_[kViewportMetrics + 5] = SaturatingAdd(height, view->ScrollMaxY());
  }
}

void FFHTMLBrowserControl::CaptureClientRect() {
  // The document's viewport without its scroll bars, placed at the host's top left corner
  // and never reaching outside the host.
  int32_t width = metrics_[kRootMetrics + 0];
  int32_t height = metrics_[kRootMetrics + 1];
  if (!root_) {
    width = metrics_[kViewportMetrics + 0];
    height = metrics_[kViewportMetrics + 1];
  }
  Rect client = browserRect_;
  client.right = SaturatingAdd(client.left, width < 0 ? 0 : width);
  client.bottom = SaturatingAdd(client.top, height < 0 ? 0 : height);
  if (client.right > browserRect_.right) client.right = browserRect_.right;
  if (client.bottom > browserRect_.bottom) client.bottom = browserRect_.bottom;
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  clientRect_ = client;
}

void FFHTMLBrowserControl::CaptureScrollBars() {
  // A viewport bar shows when the viewport reserves room for it, and can scroll when the
  // content overflows on its axis.
  const int32_t viewportWidth = metrics_[kViewportMetrics + 0];
  const int32_t viewportHeight = metrics_[kViewportMetrics + 1];
  const int32_t clientWidth = root_ ? metrics_[kRootMetrics + 0] : viewportWidth;
  const int32_t clientHeight = root_ ? metrics_[kRootMetrics + 1] : viewportHeight;
  ScrollAxisState vertical;
  vertical.alwaysShown = viewportWidth > clientWidth;
  vertical.scrollOffset = metrics_[kViewportMetrics + 2];
  vertical.scrollSize = root_ ? metrics_[kRootMetrics + 5] : clientHeight;
  vertical.clientSize = clientHeight;
  ScrollAxisState horizontal;
  horizontal.alwaysShown = viewportHeight > clientHeight;
  horizontal.scrollOffset = metrics_[kViewportMetrics + 3];
  horizontal.scrollSize = root_ ? metrics_[kRootMetrics + 4] : clientWidth;
  horizontal.clientSize = clientWidth;

  ScrollBarMetrics metrics = ScrollBarMetrics::FromWindowSystem();
  // The bars are as thick as the room the viewport keeps for them.
  if (vertical.alwaysShown) metrics.verticalBarWidth = SaturatingSub(viewportWidth, clientWidth);
  if (horizontal.alwaysShown) metrics.horizontalBarHeight = SaturatingSub(viewportHeight, clientHeight);
  LayOutScrollBars(clientRect_, vertical, horizontal, metrics, verticalScrollBar_,
                   horizontalScrollBar_);
}

platform::HWND FFHTMLBrowserControl::FindNativeWindow() {
  // Frames live in the native window of the document host that shows their page.
  for (FFElement* host = GetHostElement().FindEnclosingBrowser(); host;
       host = host->FindEnclosingBrowser()) {
    if (auto* control = dynamic_cast<FFHTMLBrowserControl*>(host)) return control->nativeWindow_;
  }
  const uintptr_t top = TopLevelDocument(*document_)->Identity();
  const FFCaptureContext& context = GetHostElement().GetContext();
  if (context.GetCurrentChromeWindow()) {
    platform::XULWindow& window = *context.GetCurrentChromeWindow();
    if (ShowsDocument(window, top)) return NativeHandleOf(window);
  }
  const platform::Services* services = platform::GetServices();
  if (!services || !services->windowMediator) return nullptr;
  for (const auto& window : services->windowMediator->GetXULWindows()) {
    if (window && ShowsDocument(*window, top)) return NativeHandleOf(*window);
  }
  return nullptr;
}

void FFHTMLBrowserControl::CaptureFocus() {
  focusInDocument_ = false;
  activeDocument_ = false;
  nativeWindow_ = FindNativeWindow();
  platform::WindowSystem* windows = InstalledWindowSystem();
  if (!windows || !nativeWindow_) return;
  platform::GUITHREADINFO thread;
  if (!ReadGuiThread(*windows, nativeWindow_, thread)) return;
  // Pages have no native windows of their own: the native focus tells only that the
  // keyboard focus is in the browser window showing the page; the focus manager tells
  // which document of that window has it.
  if (IsSelfOrAncestor(*windows, nativeWindow_, thread.hwndFocus)) {
    focusInDocument_ = FocusedWindowInDocument(document_->Identity());
  }
  activeDocument_ = thread.hwndActive != nullptr &&
                    windows->GetAncestor(thread.hwndActive, platform::GA_ROOT) ==
                        windows->GetAncestor(nativeWindow_, platform::GA_ROOT) &&
                    IsCurrentDocument(*document_);
}

int FFHTMLBrowserControl::ProcessDocument(platform::Document& document, FFElement& hostElement) {
  // Capturing the document is the capture's work, not the element's.
  return hostElement.GetContext().CaptureDocument(document, hostElement, *this);
}

void FFHTMLBrowserControl::InvokeJavaScript(const ControlCommand& command, int index) {
  FFElement& host = GetHostElement();
  FFCaptureContext& context = host.GetContext();
  const CaptureConfigurationWrapper& configuration = context.GetConfiguration();
  const ConfigurationHandle handle = context.GetConfigurationHandle();
  FFJavaScriptHelper helper(document_);
  std::u16string type;
  std::u16string value;
  const int ran = helper.RunScript(command.value, type, value);
  for (const std::u16string& note : helper.Notes()) context.NoteLeftOut(note);
  if (ran) {
    javaScriptResults_.push_back(JavaScriptInvocationResultInfo{std::u16string(host.GetId()), type, value});
    // Done: a later capture with this configuration must not run the script again.
    configuration.RewriteControlCommand(handle, std::u16string(host.GetId()), index, ControlCommand{u"NoOp", u"", u""});
    return;
  }
  // A script that threw reports its own text; otherwise the page could not run it at all.
  configuration.ReportCommandError(
      handle, type == u"ERROR" ? helper.GetLastError()
                               : u"Invoke JavaScript: scripts cannot run in this page; the "
                                 u"command was not performed.");
}

void FFHTMLBrowserControl::WriteDocumentProperties(const XMLUtilWrapper& xml, XMLStream stream) const {
  WriteStringProperty(xml, stream, prop::kText, 0, text_);
  WriteUrlProperty(xml, stream, prop::kURL, 0, url_);
  WriteBoolProperty(xml, stream, prop::kLoaded, 1, loaded_);
  WriteStringProperty(xml, stream, prop::kBodyId, 0, bodyId_);
  verticalScrollBar_.WriteScrollbarProperties(xml, stream);
  horizontalScrollBar_.WriteScrollbarProperties(xml, stream);
  for (int i = 0; i < kDocumentMetricCount; ++i) {
    WriteIntProperty(xml, stream, kDocumentMetricNames[i], 1, metrics_[i]);
  }
}

int FFHTMLBrowserControl::WriteQueryResultBlock(const XMLUtilWrapper& xml, XMLStream stream) const {
  WriteQueryResults(xml, stream, queryResults_);
  return 0;
}

int FFHTMLBrowserControl::WritePointResultBlock(const XMLUtilWrapper& xml, XMLStream stream) const {
  WritePointResults(xml, stream, pointResults_);
  return 0;
}

int FFHTMLBrowserControl::WriteJavaScriptResultBlock(const XMLUtilWrapper& xml,
                                                     XMLStream stream) const {
  WriteJavaScriptInvocationResults(xml, stream, javaScriptResults_);
  return 0;
}

int FFHTMLBrowserControl::WriteDocumentBlock(const XMLUtilWrapper& xml, XMLStream stream) const {
  xml.WriteTag(stream, u"<HTMLDOCUMENT>");
  // The records hold the library's own escaping and plain values only, never U+0000: they
  // are copied as they stand, without another pass over them.
  for (const std::u16string& chunk : recordChunks_) {
    if (!chunk.empty()) xml.CopyTrustedBufferToStream(stream, chunk.data(), static_cast<int>(chunk.size()));
  }
  xml.WriteTag(stream, u"</HTMLDOCUMENT>");
  return 0;
}

int FFHTMLBrowserControl::WriteDocumentHTML(const XMLUtilWrapper& xml, XMLStream stream) const {
  std::u16string markup = u"<html>";
  if (document_) {
    if (auto root = document_->DocumentElement()) markup += ElementMarkup(*root);
  }
  markup += u"</html>";
  xml.WriteTrustedText(stream, markup);
  return 0;
}

}  // namespace tessivane
