// Reaching into plug-in content: the Java supplemental capture of applets and the Flash
// capture of movies.
#include <json/json.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "elements/html/plugins.h"
#include "base/error_codes.h"
#include "output/text_format.h"
#include "output/xml_fragment.h"
#include "platform/plugin_windows.h"
#include "script/javascript_helper.h"
#include "siblings/core_client_wrapper.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

using platform::HWND;
using platform::WindowSystem;

constexpr char16_t kAppletObject[] = u"ZorJavaAppletSupplementalCapture";

WindowSystem* Windows() {
  const platform::Services* services = platform::GetServices();
  return services ? services->windowSystem : nullptr;
}

// Walks the window classes level by level below `top`, each level among the children of a
// window of the level before, in z-order; the first window of the last level that is
// visible, enabled and exactly at `rect`.
HWND FindPluginWindow(WindowSystem& windows, HWND top, std::initializer_list<const char16_t*> classes,
                      const Rect& rect) {
  if (!top || classes.size() == 0) return nullptr;
  const std::vector<const char16_t*> levels(classes);
  // One cursor per level: the last window taken there.
  std::vector<HWND> cursor(levels.size(), nullptr);
  std::vector<HWND> parent(levels.size(), nullptr);
  parent[0] = top;
  size_t level = 0;
  while (true) {
    HWND next = windows.FindWindowExW(parent[level], cursor[level], levels[level], nullptr);
    cursor[level] = next;
    if (!next) {
      if (level == 0) return nullptr;
      --level;
      continue;
    }
    if (level + 1 < levels.size()) {
      ++level;
      parent[level] = next;
      cursor[level] = nullptr;
      continue;
    }
    Rect windowRect;
    if (windows.IsWindowVisible(next) && windows.IsWindowEnabled(next) &&
        windows.GetWindowRect(next, &windowRect) && WindowSystem::EqualRect(&windowRect, &rect)) {
      return next;
    }
  }
}

// The core client's answer for one window.
bool CoreClientAccepts(const std::u16string& installPath, uint32_t processId, HWND window) {
  return CoreClientWrapper(installPath).ShouldPerformJavaSupplementalCapture(processId, platform::HwndValue(window));
}

struct ThreadWindowQuestion {
  const std::u16string* installPath;
  uint32_t processId;
  bool accepted;
};

bool AskForThreadWindow(HWND window, platform::LPARAM data) {
  auto* question = reinterpret_cast<ThreadWindowQuestion*>(data);
  question->accepted = CoreClientAccepts(*question->installPath, question->processId, window);
  return !question->accepted;
}

// The page element addressed by its path, as a script expression. The path is page data
// (ids may hold quotes, backslashes, line breaks), so it goes in as a quoted literal.
std::u16string ElementExpression(const FFHTMLElement& element) {
  return u"document.evaluate(" + QuoteForJavaScript(u"//" + element.GetElementPath(), u'\'') +
         u", document.documentElement, document.documentElement, "
         u"XPathResult.ORDERED_NODE_ITERATOR_TYPE, null).iterateNext()";
}

// "(function(){...})": calls the applet script's entry on the element and answers the JSON
// text {"value": answer as text}.
std::u16string AppletEntryCall(const FFHTMLElement& element, const char16_t* entry) {
  std::u16string call = u"(function(){var e=";
  call += ElementExpression(element);
  call += u";return JSON.stringify({value:String(";
  call += kAppletObject;
  call += u'.';
  call += entry;
  call += u"(e))});})";
  return call;
}

platform::Ref<platform::Document> DocumentOf(FFHTMLElement& element) {
  platform::Node* node = element.GetNode();
  return node ? node->OwnerDocument() : nullptr;
}

// Hands what a helper's scripts lost to the capture's notes when the capture leaves, on
// every path.
class HelperNotes {
 public:
  HelperNotes(FFJavaScriptHelper& helper, FFCaptureContext& context) : helper_(helper), context_(context) {}
  ~HelperNotes() {
    for (const std::u16string& note : helper_.Notes()) context_.NoteLeftOut(note);
  }
  HelperNotes(const HelperNotes&) = delete;
  HelperNotes& operator=(const HelperNotes&) = delete;

 private:
  FFJavaScriptHelper& helper_;
  FFCaptureContext& context_;
};

// Takes the applet script out of the page again when the capture leaves, on every path.
class AppletScriptSession {
 public:
  explicit AppletScriptSession(FFJavaScriptHelper& helper) : helper_(helper) {}
  ~AppletScriptSession() {
    std::u16string type;
    std::u16string value;
    helper_.RunScript(u"delete window." + std::u16string(kAppletObject) + u";", type, value);
  }
  AppletScriptSession(const AppletScriptSession&) = delete;
  AppletScriptSession& operator=(const AppletScriptSession&) = delete;

 private:
  FFJavaScriptHelper& helper_;
};

// ---- Flash -----------------------------------------------------------------------------

// An address as the browser reads it: without the spaces and control characters around
// it and without tabs and line breaks inside it.
std::u16string CleanAddress(std::u16string_view url) {
  while (!url.empty() && url.front() <= u' ') url.remove_prefix(1);
  while (!url.empty() && url.back() <= u' ') url.remove_suffix(1);
  std::u16string clean;
  clean.reserve(url.size());
  for (char16_t c : url) {
    if (c != u'\t' && c != u'\n' && c != u'\r') clean += c;
  }
  return clean;
}

bool IsSchemeCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
         c == u'-' || c == u'.';
}

// The scheme and host of an address: cut after the host part that follows "://". An address
// that starts with two slashes (or backslashes, which browsers read as slashes) names a host
// under the page's scheme; an address without a scheme is relative, so it has the page's
// origin (`pageOrigin`); any other (data:, javascript:) names no host and stays whole, so it
// never equals a page's origin.
std::u16string Origin(std::u16string_view url, std::u16string_view pageOrigin) {
  const size_t scheme = url.find(u"://");
  if (scheme != std::u16string_view::npos) return std::u16string(url.substr(0, url.find(u'/', scheme + 3)));
  auto slash = [](char16_t c) { return c == u'/' || c == u'\\'; };
  if (url.size() >= 2 && slash(url[0]) && slash(url[1])) {
    const size_t colon = pageOrigin.find(u':');
    const std::u16string_view pageScheme = pageOrigin.substr(0, colon == std::u16string_view::npos ? 0 : colon + 1);
    const std::u16string_view rest = url.substr(2);
    return std::u16string(pageScheme) + u"//" + std::u16string(rest.substr(0, rest.find(u'/')));
  }
  size_t length = 0;
  while (length < url.size() && IsSchemeCharacter(url[length])) ++length;
  const bool hasScheme = length > 0 && length < url.size() && url[length] == u':' &&
                         ((url[0] >= u'a' && url[0] <= u'z') || (url[0] >= u'A' && url[0] <= u'Z'));
  return hasScheme ? std::u16string(url) : std::u16string(pageOrigin);
}

void ClearHostFlag(int32_t* flag) {
  if (flag) *flag = 0;
}

// The movie's script-access policy; clears the host's flags as the policy says.
bool ScriptAccessAllowed(FFHTMLElement& element, const std::u16string& source) {
  std::u16string policy = u"sameDomain";
  for (const auto& [name, value] : element.GetAttributes()) {
    if (EqualsIgnoringAsciiCase(name, u"allowscriptaccess")) policy = value;
  }
  int32_t* scriptFlag = element.GetContext().ScriptAccessFlag();
  int32_t* otherFlag = element.GetContext().OtherAccessFlag();
  if (EqualsIgnoringAsciiCase(policy, u"never")) {
    ClearHostFlag(scriptFlag);
    return false;
  }
  if (EqualsIgnoringAsciiCase(policy, u"samedomain")) {
    auto document = DocumentOf(element);
    const std::u16string pageUrl = document ? document->URL() : std::u16string();
    const std::u16string pageOrigin = Origin(pageUrl, pageUrl);
    const bool same = EqualsIgnoringAsciiCase(pageOrigin, Origin(CleanAddress(source), pageOrigin));
    if (!same) ClearHostFlag(scriptFlag);
    return same;
  }
  ClearHostFlag(otherFlag);
  return true;
}

Json::Value CommandsAsJson(const std::vector<ControlCommand>& commands) {
  Json::Value list(Json::arrayValue);
  for (const ControlCommand& command : commands) {
    Json::Value entry(Json::objectValue);
    entry["name"] = ToUtf8(command.name);
    entry["type"] = ToUtf8(command.type);
    entry["value"] = ToUtf8(command.value);
    list.append(entry);
  }
  return list;
}

std::u16string JsonText(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return FromUtf8(Json::writeString(writer, value));
}

bool ParseJson(const std::u16string& text, Json::Value& root) {
  const std::string utf8 = ToUtf8(text);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors);
}

// The movie's view of the element's commands after performing them: entry i replaces
// command i. What the movie leaves out or gives malformed counts as done ("NoOp"), so that
// the restart cannot repeat a command for ever.
void ApplyCommandUpdate(FFHTMLElement& element, const std::vector<ControlCommand>& commands,
                        const std::u16string& answer) {
  FFCaptureContext& context = element.GetContext();
  Json::Value update;
  if (!ParseJson(answer, update) || !update.isArray()) update = Json::Value(Json::arrayValue);
  for (size_t index = 0; index < commands.size(); ++index) {
    ControlCommand replacement{u"NoOp", u"", u""};
    const Json::Value& entry = update[static_cast<Json::ArrayIndex>(index)];
    if (entry.isObject() && entry["name"].isString() && entry["type"].isString() &&
        entry["value"].isString()) {
      replacement = {FromUtf8(entry["name"].asString()), FromUtf8(entry["type"].asString()),
                     FromUtf8(entry["value"].asString())};
    }
    const ControlCommand& current = commands[index];
    if (replacement.name == current.name && replacement.type == current.type &&
        replacement.value == current.value) {
      continue;
    }
    context.GetConfiguration().RewriteControlCommand(context.GetConfigurationHandle(),
                                                     std::u16string(element.GetId()), static_cast<int>(index),
                                                     replacement);
  }
}

}  // namespace

// ---- Java supplemental capture -----------------------------------------------------------

void FFHTMLAppletContainer::RunJavaSupplementalCapture() {
  if (!IsJavaApplet()) return;
  FFCaptureContext& context = GetContext();
  WindowSystem* windows = Windows();
  if (!windows) return;
  HWND applet = FindPluginWindow(*windows, context.GetWindow(),
                                 {platform::plugin_window_class::kContent,
                                  platform::plugin_window_class::kJavaApplet},
                                 screenRect_);
  if (!applet) return;

  platform::DWORD processId = javaProcessId_;
  const platform::DWORD thread = windows->GetWindowThreadProcessId(applet, &processId);
  javaProcessId_ = processId;
  if (javaProcessId_ == UINT32_MAX) {
    supplementalCapture_ = false;
    return;
  }
  supplementalCapture_ = CoreClientAccepts(context.GetPath(), javaProcessId_, applet);
  if (!supplementalCapture_ && thread != 0) {
    ThreadWindowQuestion question{&context.GetPath(), javaProcessId_, false};
    windows->EnumThreadWindows(thread, AskForThreadWindow,
                               reinterpret_cast<platform::LPARAM>(&question));
    supplementalCapture_ = question.accepted;
  }
  if (!supplementalCapture_) return;

  auto document = DocumentOf(*this);
  if (!document) return;
  FFJavaScriptHelper helper(document);
  HelperNotes notes(helper, context);
  AppletScriptSession session(helper);
  std::u16string answer;
  if (!helper.EvaluateAppletExpression(AppletEntryCall(*this, u"isJavaApplet"), answer)) return;
  if (!EqualsIgnoringAsciiCase(answer, u"TRUE")) return;
  std::u16string collection;
  if (helper.EvaluateAppletExpression(AppletEntryCall(*this, u"getSnapshotXML"), collection)) {
    appletControlCollection_ = std::move(collection);
  }
}

// ---- Flash capture -----------------------------------------------------------------------

int RunFlashCapture(FFHTMLElement& element, const std::u16string& source,
                    FFFlashCaptureState& state) {
  FFCaptureContext& context = element.GetContext();
  const std::u16string prefix = ElementExpression(element) + u".";

  HWND movie = nullptr;
  if (WindowSystem* windows = Windows()) {
    movie = FindPluginWindow(*windows, context.GetWindow(),
                             {platform::plugin_window_class::kContent,
                              platform::plugin_window_class::kPluginHost,
                              platform::plugin_window_class::kFlashMovie},
                             element.GetScreenRect());
    platform::DWORD processId = 0;
    if (movie && windows->GetWindowThreadProcessId(movie, &processId) != 0) {
      state.processId = static_cast<int32_t>(processId);
    }
  }

  state.scriptAccessAllowed = ScriptAccessAllowed(element, source);
  if (!state.scriptAccessAllowed) return 0;
  auto document = DocumentOf(element);
  if (!document) return 0;
  FFJavaScriptHelper helper(document);
  HelperNotes notes(helper, context);
  std::u16string type;
  std::u16string value;

  // Window, process, then the element's id, path and page: what the movie's capture module
  // needs to place its controls.
  std::u16string init = prefix + u"ZorInitSnapshot(";
  init += FormatInt64(platform::HwndValue(movie));
  init += u',';
  init += FormatInt(state.processId);
  init += u',';
  init += QuoteForJavaScript(element.GetId(), u'"');
  init += u',';
  init += QuoteForJavaScript(element.GetElementPath(), u'"');
  init += u',';
  init += QuoteForJavaScript(document->URL(), u'"');
  init += u')';
  if (helper.RunScript(init, type, value) != 1) return 0;
  state.captureModuleLoaded = true;
  helper.RunScript(prefix + u"ZorCollectInformation()", type, value);

  // Commands already done ("NoOp") do not count, so the capture after the restart goes on.
  const std::vector<ControlCommand> commands = context.GetConfiguration().ReadControlCommands(
      context.GetConfigurationHandle(), std::u16string(element.GetId()));
  bool queued = false;
  for (const ControlCommand& command : commands) queued = queued || command.name != u"NoOp";
  if (queued) {
    helper.RunScript(prefix + u"ZorPerformControlCommands(" +
                         QuoteForJavaScript(JsonText(CommandsAsJson(commands)), u'"') + u")",
                     type, value);
    std::u16string update;
    if (helper.RunScript(prefix + u"ZorUpdateCapConfig()", type, update) != 1) update.clear();
    ApplyCommandUpdate(element, commands, update);
    return ERROR_COREMODULE_RESTART_FULLSNAPSHOT;
  }

  // The output goes raw into the host's document, so it is kept only when it cannot break
  // that document; what is left out is said in the capture's last-error text.
  std::u16string output;
  if (helper.RunScript(prefix + u"ZorWriteToStream()", type, output) != 1) return 0;
  if (const XmlFragmentFault fault = CheckXmlFragment(output); fault != XmlFragmentFault::kNone) {
    context.NoteLeftOut(u"The output of the plug-in movie in " + std::u16string(element.GetId()) +
                           u" was left out: it is not well-formed XML (" +
                           std::u16string(DescribeXmlFragmentFault(fault)) + u").");
    return 0;
  }
  state.outputLength = static_cast<int>(output.size());
  state.output = std::make_unique<char16_t[]>(output.size() + 1);
  std::memcpy(state.output.get(), output.data(), output.size() * sizeof(char16_t));
  return 0;
}

int WriteFlashOutput(const XMLUtilWrapper& xml, XMLStream stream, FFFlashCaptureState& state) {
  if (!state.output) return 0;
  // Freed before the write can fail, so the text is written at most once.
  std::unique_ptr<char16_t[]> output = std::move(state.output);
  const int length = state.outputLength;
  state.outputLength = 0;
  xml.CopyTrustedBufferToStream(stream, output.get(), length);
  return 0;
}

}  // namespace tessivane
