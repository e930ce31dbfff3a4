// tessivane: a command-line test host. It loads the sibling libraries and the capture
// module, sets up a capture configuration from its options, captures the requested
// window and prints the control-info document inside one root element.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/unicode.h"
#include "tools/host_libraries.h"
#include "tools/inspector/inspector_file.h"
#include "tools/host_options.h"
#include "tools/host_live.h"
#include "tools/host_scene.h"
#include "platform/gecko/marionette_client.h"

using namespace tessivane;
using namespace tessivane::host;

namespace {

constexpr int kRestartCode = -521;

std::string ProgramDirectory() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string text(path, static_cast<size_t>(length));
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? "." : text.substr(0, slash);
}

// ../lib beside the program in the build tree; the installed library folder otherwise.
std::string DefaultLibraryDirectory() {
  std::string program = ProgramDirectory();
  std::string beside = program + "/../lib";
  if (access((beside + "/libtessivane.so").c_str(), F_OK) == 0) return beside;
  return program + "/" TESSIVANE_BIN_TO_LIB;
}

std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }

int LiveFailure(const gecko::LiveBrowserError& failure) {
  std::cerr << "tessivane: live browser failed with code " << failure.Code() << ": " << failure.what() << "\n";
  return 1;
}

// Everything the run owns, released in reverse order whatever happens.
struct Run {
  HostLibraries libs;
  FennixConfiguration* configuration = nullptr;
  ZorXMLStream* stream = nullptr;
  TessivaneControlInfo info = nullptr;

  ~Run() {
    if (info) libs.DeleteControlInfo(info);
    if (libs.ModuleUnloadOccuring) libs.ModuleUnloadOccuring();
    if (stream) libs.DeleteStream(stream);
    if (configuration) libs.DeleteCaptureConfiguration(configuration);
  }

  int ModuleFailure(const char* function, int code) {
    char16_t text[1024];
    libs.GetLastCAPError(text, 1024);
    std::cerr << "tessivane: " << function << " failed with code " << code;
    if (text[0]) std::cerr << ": " << platform::Utf16ToUtf8(text);
    std::cerr << "\n";
    return 1;
  }

  int ConfigurationFailure(const char* function, int code) {
    char16_t text[1024];
    libs.GetLastCaptureConfigurationError(text, 1024);
    std::cerr << "tessivane: " << function << " failed with code " << code << ": "
              << platform::Utf16ToUtf8(text) << "\n";
    return 1;
  }
};

int Configure(Run& run, const HostOptions& options) {
  HostLibraries& libs = run.libs;
  int result = libs.CreateCaptureConfiguration(&run.configuration);
  if (result != 0) return run.ConfigurationFailure("CreateCaptureConfiguration", result);
  if (options.configFile) {
    std::ifstream file(*options.configFile, std::ios::binary);
    if (!file) {
      std::cerr << "tessivane: cannot read " << *options.configFile << "\n";
      return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    result = libs.DeserializeCaptureConfiguration(run.configuration, Wide(text.str()).c_str());
    if (result != 0) return run.ConfigurationFailure("DeserializeCaptureConfiguration", result);
  }
  if (options.maxItemCount != -1 &&
      (result = libs.SetMaxItemCount(run.configuration, options.maxItemCount)) != 0) {
    return run.ConfigurationFailure("SetMaxItemCount", result);
  }
  if (options.pointOfInterest &&
      (result = libs.SetPointOfInterest(run.configuration, options.pointOfInterest->first,
                                        options.pointOfInterest->second)) != 0) {
    return run.ConfigurationFailure("SetPointOfInterest", result);
  }
  if (options.captureAllImages &&
      (result = libs.SetShouldCaptureAllImages(run.configuration, 1)) != 0) {
    return run.ConfigurationFailure("SetShouldCaptureAllImages", result);
  }
  for (const std::string& query : options.queries) {
    if ((result = libs.AddQuery(run.configuration, Wide(query).c_str())) != 0) {
      return run.ConfigurationFailure("AddQuery", result);
    }
  }
  for (const QueuedCommand& command : options.commands) {
    result = libs.AddControlCommand(run.configuration, Wide(command.controlId).c_str(),
                                    Wide(command.name).c_str(), Wide(command.type).c_str(),
                                    Wide(command.value).c_str());
    if (result != 0) return run.ConfigurationFailure("AddControlCommand", result);
  }
  return 0;
}

// The stream's content, read out once; the stream is deleted at once, so the document is
// held twice only for the moment of the copy.
std::u16string TakeStream(Run& run) {
  int size = 0;
  std::u16string text;
  if (run.libs.CalculateStreamSize(run.stream, &size) == 0) {
    text.resize(static_cast<size_t>(size) / 2 + 1);
    int count = 0;
    if (run.libs.CopyStreamToBuffer(run.stream, text.data(),
                                    static_cast<int>(text.size() * sizeof(char16_t)), &count) == 0) {
      text.resize(static_cast<size_t>(count));
    } else {
      text.clear();
    }
  }
  run.libs.DeleteStream(run.stream);
  run.stream = nullptr;
  return text;
}

constexpr size_t kPieceUnits = 1 << 16;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// UTF-16 to UTF-8 in pieces of a fixed buffer written straight to stdout, so the document
// is never held a second time; a lone surrogate becomes U+FFFD.
class Utf8Writer {
 public:
  Utf8Writer() : buffer_(kPieceUnits * 3 + 4) {}

  void Write(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size()) {
      size_t end = std::min(text.size(), at + kPieceUnits);
      // Never split a surrogate pair between two pieces.
      if (end < text.size() && IsHighSurrogate(text[end - 1])) ++end;
      char* out = buffer_.data();
      for (size_t i = at; i < end; ++i) {
        char32_t code = text[i];
        if (code < 0x80) {
          *out++ = static_cast<char>(code);
          continue;
        }
        if (IsHighSurrogate(static_cast<char16_t>(code)) && i + 1 < end && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
          code = 0xFFFD;
        }
        if (code < 0x800) {
          *out++ = static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
          *out++ = static_cast<char>(0xE0 | (code >> 12));
          *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
          *out++ = static_cast<char>(0xF0 | (code >> 18));
          *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
          *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
      }
      std::cout.write(buffer_.data(), out - buffer_.data());
      at = end;
    }
  }

 private:
  std::vector<char> buffer_;
};

// Prints the stream's content as UTF-8, read out piece by piece so that the host never holds
// a copy of the whole document (docs/hostlibs-xmlutil.md); with a library that cannot, the
// content is copied out whole. The stream is deleted afterwards. False when it cannot be read.
bool PrintStream(Run& run) {
  Utf8Writer writer;
  if (!run.libs.CopyStreamPieceToBuffer) {
    writer.Write(TakeStream(run));
    return true;
  }
  // One unit more than a piece: a high surrogate at a piece's end waits for the next piece.
  std::vector<char16_t> piece(kPieceUnits + 1);
  size_t carried = 0;
  int start = 0, count = 0, result = 0;
  while ((result = run.libs.CopyStreamPieceToBuffer(run.stream, start, piece.data() + carried,
                                                    static_cast<int>(kPieceUnits * 2), &count)) == 0 &&
         count > 0) {
    start += count;
    const size_t units = carried + static_cast<size_t>(count);
    carried = IsHighSurrogate(piece[units - 1]) ? 1 : 0;
    writer.Write({piece.data(), units - carried});
    if (carried) piece[0] = piece[units - 1];
  }
  writer.Write({piece.data(), carried});
  run.libs.DeleteStream(run.stream);
  run.stream = nullptr;
  if (result != 0) std::cerr << "tessivane: CopyStreamPieceToBuffer failed with code " << result << "\n";
  return result == 0;
}

// The document inside one root element; indented, it is parsed and so held whole.
int PrintDocument(Run& run, bool indent) {
  if (indent) {
    std::string document = "<CAPTURE>" + platform::Utf16ToUtf8(TakeStream(run)) + "</CAPTURE>";
    pugi::xml_document parsed;
    if (parsed.load_buffer_inplace(document.data(), document.size(),
                                   pugi::parse_default | pugi::parse_ws_pcdata_single)) {
      parsed.save(std::cout, "  ", pugi::format_indent | pugi::format_no_declaration);
      return 0;
    }
    std::cout << document << "\n";
    return 0;
  }
  std::cout << "<CAPTURE>";
  if (!PrintStream(run)) return 1;
  std::cout << "</CAPTURE>\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<HostOptions> parsed = ParseHostOptions(argc, argv, error);
  if (!parsed) {
    if (error.empty()) {
      std::cout << HostUsage();
      return 0;
    }
    std::cerr << "tessivane: " << error << "\n" << HostUsage();
    return 2;
  }
  HostOptions& options = *parsed;
  if (options.version) {
    std::cout << "tessivane " TESSIVANE_VERSION "\n";
    return 0;
  }
  if (options.libraryDir.empty()) options.libraryDir = DefaultLibraryDirectory();
  // The scene stays installed as the browser until the run is over.
  std::unique_ptr<HostScene> scene;
  if (options.scene) {
    try {
      scene = std::make_unique<HostScene>(*options.scene, options.scripts);
    } catch (const std::exception& failure) {
      std::cerr << "tessivane: " << failure.what() << "\n";
      return 1;
    }
    if (!options.window) options.window = scene->DefaultWindow();
  }
  // A live browser likewise: started (or attached to) and collected before the capture.
  std::unique_ptr<HostLive> live;
  if (options.firefox) {
    try {
      live = std::make_unique<HostLive>(LiveOptions{options.url, options.file, options.marionette, options.firefoxBinary});
      if (!options.window) options.window = live->DefaultWindow();
      if (options.screenshot) live->Screenshot(*options.screenshot);
      if (options.record) {
        live->Record(*options.recordTo);
        return 0;
      }
    } catch (const gecko::LiveBrowserError& failure) {
      return LiveFailure(failure);
    }
  }

  Run run;
  if (!run.libs.Load(options.libraryDir, error)) {
    std::cerr << "tessivane: " << error << "\n";
    return 1;
  }
  if (int failed = Configure(run, options)) return failed;

  int result = run.libs.CaptureInit(Wide(options.libraryDir).c_str());
  if (result != 0) return run.ModuleFailure("CaptureInit", result);

  TessivaneWindowHandle window = reinterpret_cast<TessivaneWindowHandle>(options.window.value_or(0));
  int32_t maxItems = options.maxItemCount, scriptFlag = 1, otherFlag = 1;
  CaptureParameters params{&maxItems, run.configuration, &scriptFlag, &otherFlag};

  // The module asks for a fresh capture after a command changed the page.
  int restarts = 0;
  // A live page is collected again so that the next capture sees what the command changed.
  try {
    while ((result = run.libs.CaptureControlInfo(window, &params, &run.info)) == kRestartCode &&
           restarts < options.maxRestarts) {
      if (live) live->CheckBrowser();
      if (live) live->Refresh();
      ++restarts;
    }
    if (live) live->CheckBrowser();
  } catch (const gecko::LiveBrowserError& failure) {
    return LiveFailure(failure);
  }
  if (result != 0) return run.ModuleFailure("CaptureControlInfo", result);

  if (options.submenu) {
    int isSet = 0;
    result = run.libs.TrySetSubmenu(run.info, Wide(*options.submenu).c_str(), &isSet);
    if (result != 0) return run.ModuleFailure("TrySetSubmenu", result);
    std::cerr << "tessivane: submenu result " << isSet << "\n";
  }

  if ((result = run.libs.CreateStream(0, &run.stream)) != 0) {
    std::cerr << "tessivane: CreateStream failed with code " << result << "\n";
    return 1;
  }
  if (options.html) {
    result = run.libs.WriteControlHTML(window, &params, run.stream, Wide(*options.controlId).c_str());
    if (result != 0) return run.ModuleFailure("WriteControlHTML", result);
  } else {
    std::u16string id = options.controlId ? Wide(*options.controlId) : std::u16string();
    result = run.libs.WriteControlInfo(run.stream, run.info, options.controlId ? 0 : 1,
                                       options.controlId ? id.c_str() : nullptr);
    if (result != 0) return run.ModuleFailure("WriteControlInfo", result);
  }

  char16_t* captureError = nullptr;
  if (run.libs.GetLastCaptureError(run.configuration, &captureError) == 0 && captureError) {
    if (captureError[0]) {
      std::cerr << "tessivane: capture reported: " << platform::Utf16ToUtf8(captureError) << "\n";
    }
    run.libs.DeleteString(captureError);
  }
  // The capture and the scene are done with: free them before the document is read out,
  // so that they and the copies of the document are never held at once.
  if (run.info) run.libs.DeleteControlInfo(run.info);
  run.info = nullptr;
  scene.reset();
  if (options.inspect) {
    inspector::InspectorSource source;
    source.title = options.scene ? "scene " + *options.scene : "window " + std::to_string(options.window.value_or(0));
    source.captureXml = platform::Utf16ToUtf8(TakeStream(run));
    if (live) {
      // The window as captured (after any restarts), placed at the captured window's corner.
      source.title = "Firefox " + (options.file ? *options.file : options.url ? *options.url : std::string("window"));
      const std::string path = options.screenshot ? *options.screenshot : *options.inspect + ".png.part";
      try {
        live->Screenshot(path);
      } catch (const gecko::LiveBrowserError& failure) {
        return LiveFailure(failure);
      }
      std::optional<std::string> png = inspector::ReadBinaryFile(path);
      if (!options.screenshot) std::remove(path.c_str());
      if (!png) {
        std::cerr << "tessivane: --inspect: cannot read the window's picture from " << path << "\n";
        return 1;
      }
      source.picture = inspector::InspectorPicture{std::move(*png), std::nullopt};
    }
    if (!inspector::WriteInspectorFile(*options.inspect, source, error)) {
      std::cerr << "tessivane: --inspect: " << error << "\n";
      return 1;
    }
    return 0;
  }
  return PrintDocument(run, options.indent);
}
