// A whole capture of a fuzzed scene through the exported functions: every window of every
// scene the model accepts is captured and written; the document must be well-formed XML and
// a deleted capture must hold no browser object.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessivane::platform::model;
  std::vector<TessivaneWindowHandle> windows;
  std::optional<tessivane::fuzz::CapturedScene> captured;
  try {
    Scene scene = LoadSceneText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzzed scene");
    for (const auto& window : scene.browser.windows) {
      windows.push_back(reinterpret_cast<TessivaneWindowHandle>(window.nativeHandle));
    }
    captured.emplace(std::move(scene));
  } catch (const std::exception&) {
    // Refused scenes are the loader's business (its own target); they never reach a capture.
    return 0;
  }
  for (TessivaneWindowHandle window : windows) captured->CaptureAndCheck(window);
  return 0;
}
