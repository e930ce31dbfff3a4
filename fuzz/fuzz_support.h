// What the fuzz targets share: turning fuzz bytes into UTF-16, checking that a document is
// well-formed XML, a browser scene captured through the exported functions, and a page
// whose scripts answer what the target makes up.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <pugixml.hpp>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_node.h"
#include "platform/model/scene_loader.h"
#include "platform/unicode.h"
#include "tessivane.h"

namespace tessivane::fuzz {

// A finding: says what broke and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz finding: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Pairs of bytes as UTF-16 code units (little-endian), so that every code unit, lone
// surrogates and U+0000 included, can occur.
inline std::u16string CodeUnits(const uint8_t* data, size_t size) {
  std::u16string text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

// A code unit sequence that XML 1.0 allows as character data: no C0 control but tab, LF
// and CR, no lone surrogate, no U+FFFE or U+FFFF.
inline bool AllXmlChars(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

// Parses `body`, wrapped in one root element, into `document`; aborts unless it is a
// well-formed XML document.
inline void ParseWellFormed(std::u16string_view body, const char* what, pugi::xml_document& document) {
  if (!AllXmlChars(body)) Fail(what, "a character XML does not allow");
  const std::string text = "<R>" + platform::Utf16ToUtf8(body) + "</R>";
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) Fail(what, parsed.description());
}

inline void RequireWellFormed(std::u16string_view body, const char* what) {
  pugi::xml_document document;
  ParseWellFormed(body, what, document);
}

// One edge of a written <RECT>: a 32-bit integer, or a finding.
inline int32_t RectEdge(const pugi::xml_node& rect, const char* edge) {
  const std::string_view text = rect.child_value(edge);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) Fail("a rectangle edge is no 32-bit integer", text);
  return value;
}

// Aborts if a written rectangle is inside out: the output collapses an inverted axis.
inline void RequireUprightRects(const pugi::xml_document& document) {
  for (const pugi::xpath_node& found : document.select_nodes("//RECT")) {
    const pugi::xml_node rect = found.node();
    if (RectEdge(rect, "RIGHT") < RectEdge(rect, "LEFT") || RectEdge(rect, "BOTTOM") < RectEdge(rect, "TOP")) {
      Fail("an inverted rectangle was written");
    }
  }
}

// The whole content of a stream.
inline std::u16string StreamText(ZorXMLStream* stream) {
  int size = 0;
  if (CalculateStreamSize(stream, &size) != 0) Fail("CalculateStreamSize failed");
  std::u16string text(static_cast<size_t>(size) / 2 + 1, u'\0');
  int count = 0;
  if (CopyStreamToBuffer(stream, text.data(), static_cast<int>(text.size() * 2), &count) != 0) {
    Fail("CopyStreamToBuffer failed");
  }
  text.resize(static_cast<size_t>(count));
  return text;
}

// A loaded scene installed as the browser, with a configuration, captured and written
// through the exports.
class CapturedScene {
 public:
  explicit CapturedScene(platform::model::Scene scene)
      : scene_(std::move(scene)),
        browser_(std::move(scene_.browser)),
        backend_(browser_, scene_.windowSystem.get()) {
    if (CaptureInit(u"/opt/host") != 0 || CreateCaptureConfiguration(&configuration_) != 0) {
      Fail("setting up a capture failed");
    }
  }
  ~CapturedScene() {
    ModuleUnloadOccuring();
    DeleteCaptureConfiguration(configuration_);
  }
  CapturedScene(const CapturedScene&) = delete;
  CapturedScene& operator=(const CapturedScene&) = delete;

  platform::model::ModelBrowser& Browser() { return browser_; }
  FennixConfiguration* Configuration() { return configuration_; }

  // Captures one window and writes the whole document; checks that it is well-formed, that
  // no rectangle in it is inverted and that the deleted capture holds no browser object.
  // Returns the capture's result.
  int CaptureAndCheck(TessivaneWindowHandle window) {
    int32_t maxItems = 3, scriptFlag = 1, otherFlag = 1;
    CaptureParameters params{&maxItems, configuration_, &scriptFlag, &otherFlag};
    TessivaneControlInfo info = nullptr;
    const int result = CaptureControlInfo(window, &params, &info);
    if (result != 0) {
      if (info) Fail("a failed capture handed out a handle");
      return result;
    }
    ZorXMLStream* stream = nullptr;
    CreateStream(0, &stream);
    const int written = WriteControlInfo(stream, info, 1, nullptr);
    const std::u16string document = StreamText(stream);
    DeleteStream(stream);
    DeleteControlInfo(info);
    if (written == 0) {
      pugi::xml_document parsed;
      ParseWellFormed(document, "the capture's document is not well-formed XML", parsed);
      RequireUprightRects(parsed);
    }
    if (browser_.OutstandingReferences() != 0) Fail("a deleted capture still holds browser objects");
    return written;
  }

 private:
  platform::model::Scene scene_;
  platform::model::ModelBrowser browser_;
  platform::model::ScopedBackend backend_;
  FennixConfiguration* configuration_ = nullptr;
};

// A browser window (handle 4100) whose content browser shows `body`, the JSON children of
// the page's BODY element.
inline std::string PageScene(const std::string& body) {
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 1024, 768], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 1024, 768], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 1024, 728],
       "contentDocument": {"type": "html", "url": "https://example.com/", "root": {"tag": "html",
         "box": [0, 0, 1024, 700], "children": [{"tag": "body", "box": [0, 0, 1024, 700], "children": [)" +
         body + "]}]}}}]}}}]}";
}

// A page whose scripts all answer through `answer`: given how many scripts ran before, it
// returns the text the script's element holds afterwards (where the wrapper leaves its
// {value, valueType} answer).
class ScriptedPage : public platform::model::ScriptHost {
 public:
  explicit ScriptedPage(std::function<std::u16string(int)> answer) : answer_(std::move(answer)) {}
  void RunScript(platform::model::ModelDocument&, platform::model::ModelNode& script,
                 const std::u16string&) override {
    script.SetTextContent(answer_(calls_++));
  }

 private:
  std::function<std::u16string(int)> answer_;
  int calls_ = 0;
};

// Captures the page `scene` (from PageScene) with the query "//a", its scripts answered by
// `page`, and checks the document.
inline void CaptureQueriedPage(const std::string& scene, ScriptedPage& page) {
  CapturedScene captured(platform::model::LoadSceneText(scene, "page"));
  captured.Browser().SetScriptHost(&page);
  AddQuery(captured.Configuration(), u"//a");
  captured.CaptureAndCheck(reinterpret_cast<TessivaneWindowHandle>(4100));
  captured.Browser().SetScriptHost(nullptr);
}

}  // namespace tessivane::fuzz
