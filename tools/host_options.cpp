/*
 * Turns argv into a HostOptions and holds the usage text that describes those options.
 * ParseHostOptions takes an optional leading "record" word, then walks the remaining arguments,
 * letting each option consume its own values. It then checks the combinations in a fixed order, so
 * the first rule broken is the one reported. Every failure returns nothing with a message in
 * error. --help also returns nothing, but with error cleared.
 */
#include "tools/host_options.h"

#include <charconv>
#include <cstring>

namespace tessivane::host {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  // from_chars parses base 10 and rejects leading spaces and '+'. A value outside T's range gives
  // result_out_of_range, which also counts as failure here.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12x" and "" both fail while "-3" parses for a signed T.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* HostUsage() {
  return "usage: tessivane --scene FILE [options]\n"
         "  --lib-dir DIR          folder of libtessivane.so and its sibling libraries\n"
         "                         (default: ../lib beside the program)\n"
         "  --scene FILE           capture this browser scene (JSON)\n"
         "  --window HANDLE        native window to capture (default: the scene's first\n"
         "                         visible browser window)\n"
         "  --max-items N          most auto-complete entries reported (default -1: all)\n"
         "  --query XPATH          evaluate an XPath query in the page (repeatable)\n"
         "  --point X,Y            report the element at this screen point\n"
         "  --all-images           capture every image, not only image maps\n"
         "  --command ID NAME TYPE VALUE\n"
         "                         queue a control command for a control id (repeatable)\n"
         "  --config FILE          start from a configuration in its text form\n"
         "  --id CONTROLID         write only this element, without its children\n"
         "  --html                 with --id: write the element's markup\n"
         "  --submenu CONTROLID    link this open submenu to the window's menu bar first\n"
         "  --max-restarts N       captures repeated while the module asks (default 10)\n"
         "  --indent               indent the document for people\n"
         "  --no-scripts           run no page scripts on scenes (no Node.js needed;\n"
         "                         queries and Invoke JavaScript then give nothing)\n"
         "  --firefox              capture a real Firefox (headless, started for the run)\n"
         "  --url URL              with --firefox: load this page first\n"
         "  --file PAGE.html       with --firefox: load this local page first\n"
         "  --marionette HOST:PORT with --firefox: attach to a running browser instead\n"
         "  --firefox-binary PATH  with --firefox: the browser program (default firefox-esr)\n"
         "  --screenshot FILE.png  with --firefox: save the window's picture\n"
         "  --inspect FILE.html    write the capture as an inspector page (one self-contained\n"
         "                         HTML file) instead of printing the document\n"
         "  --version              print the version\n"
         "  --help                 this text\n"
         "\n"
         "usage: tessivane record --firefox (--url URL | --file PAGE.html) -o SCENE.json\n"
         "  saves the live browser's state as a scene that --scene captures offline\n";
}

bool NamesBrowser(const HostOptions& options) { return options.scene.has_value() || options.firefox; }

std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error) {
  HostOptions options;
  // This checks that count values follow argv[i]. For example, with argc 3 and "--url" at i 2, 2 +
  // 1 >= 3 fails and error becomes "--url needs 1 argument(s)".
  auto need = [&](int& i, int count) -> bool {
    if (i + count >= argc) {
      error = std::string(argv[i]) + " needs " + std::to_string(count) + " argument(s)";
      return false;
    }
    return true;
  };
  int first = 1;
  // "record" is recognised only as the very first argument. Anywhere else it falls through to the
  // unknown-option branch.
  if (argc > 1 && std::strcmp(argv[1], "record") == 0) {
    options.record = true;
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--firefox") {
      options.firefox = true;
    } else if (arg == "--url" && need(i, 1)) {
      options.url = argv[++i];
    } else if (arg == "--file" && need(i, 1)) {
      options.file = argv[++i];
    } else if (arg == "--marionette" && need(i, 1)) {
      options.marionette = argv[++i];
    } else if (arg == "--firefox-binary" && need(i, 1)) {
      options.firefoxBinary = argv[++i];
    } else if (arg == "--screenshot" && need(i, 1)) {
      options.screenshot = argv[++i];
    } else if ((arg == "-o" || arg == "--output") && need(i, 1)) {
      options.recordTo = argv[++i];
    } else if (arg == "--lib-dir" && need(i, 1)) {
      options.libraryDir = argv[++i];
    } else if (arg == "--scene" && need(i, 1)) {
      options.scene = argv[++i];
    } else if (arg == "--window" && need(i, 1)) {
      intptr_t handle = 0;
      // ++i has already advanced, so argv[i] in the message is the rejected value.
      if (!ParseNumber(argv[++i], handle)) {
        error = "--window needs a decimal handle, not '" + std::string(argv[i]) + "'";
        return std::nullopt;
      }
      options.window = handle;
    } else if (arg == "--max-items" && need(i, 1)) {
      // On success the value is written straight into the field. A repeated option simply
      // overwrites the earlier value.
      if (!ParseNumber(argv[++i], options.maxItemCount)) {
        error = "--max-items needs an integer";
        return std::nullopt;
      }
    } else if (arg == "--query" && need(i, 1)) {
      options.queries.push_back(argv[++i]);
    } else if (arg == "--point" && need(i, 1)) {
      std::string text = argv[++i];
      size_t comma = text.find(',');
      int x = 0, y = 0;
      // Both halves must be whole integers: "10,20" gives (10, 20), but "10,20,30" fails because
      // "20,30" is not fully consumed, and "10, 20" fails on the space.
      if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), x) ||
          !ParseNumber(text.substr(comma + 1), y)) {
        error = "--point needs X,Y";
        return std::nullopt;
      }
      options.pointOfInterest = std::make_pair(x, y);
    } else if (arg == "--all-images") {
      options.captureAllImages = true;
    } else if (arg == "--command" && need(i, 4)) {
      // The four values after --command are taken as control id, name, type and value. i then
      // skips them, and the loop's ++i moves past the last one.
      options.commands.push_back({argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]});
      i += 4;
    } else if (arg == "--config" && need(i, 1)) {
      options.configFile = argv[++i];
    } else if (arg == "--id" && need(i, 1)) {
      options.controlId = argv[++i];
    } else if (arg == "--html") {
      options.html = true;
    } else if (arg == "--submenu" && need(i, 1)) {
      options.submenu = argv[++i];
    } else if (arg == "--max-restarts" && need(i, 1)) {
      // Zero is accepted, but a negative count is rejected even though it parses.
      if (!ParseNumber(argv[++i], options.maxRestarts) || options.maxRestarts < 0) {
        error = "--max-restarts needs a count";
        return std::nullopt;
      }
    } else if (arg == "--indent") {
      options.indent = true;
    } else if (arg == "--no-scripts") {
      options.scripts = false;
    } else if (arg == "--inspect" && need(i, 1)) {
      options.inspect = argv[++i];
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--help" || arg == "-h") {
      // Arguments after --help are never looked at. An empty error is what tells a help request
      // apart from a failed parse.
      error.clear();
      return std::nullopt;
    } else {
      // Error is left as it is when need already explained the problem, so a missing value is not
      // reported as an unknown option.
      if (error.empty()) error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  if (options.url && options.file) {
    error = "--url and --file exclude each other";
    return std::nullopt;
  }
  // The page, attach and picture options only apply to a live browser.
  if ((options.url || options.file || options.marionette || options.screenshot) && !options.firefox) {
    error = "--url, --file, --marionette and --screenshot need --firefox";
    return std::nullopt;
  }
  if (options.firefox && options.scene) {
    error = "--firefox and --scene exclude each other";
    return std::nullopt;
  }
  // Since record demands --firefox, and --firefox excludes --scene, a record run can never name a
  // scene.
  if (options.record && (!options.firefox || !options.recordTo)) {
    error = "record needs --firefox and -o SCENE.json";
    return std::nullopt;
  }
  // --version alone passes even though nothing is named to capture.
  if (!options.version && !NamesBrowser(options)) {
    error = "nothing to capture: name a browser scene with --scene, or --firefox";
    return std::nullopt;
  }
  if (options.html && !options.controlId) {
    error = "--html needs --id";
    return std::nullopt;
  }
  // --html already requires --id from the check above, so this only rejects combining it with
  // --inspect.
  if (options.html && options.inspect) {
    error = "--inspect shows the control tree; it cannot show --html markup";
    return std::nullopt;
  }
  return options;
}

}  // namespace tessivane::host
