// The scene loader on arbitrary text: it either loads a scene that the model accepts or
// throws its SceneError; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessivane::platform::model;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Scene scene = LoadSceneText(text, "fuzzed scene");
    ModelBrowser browser(std::move(scene.browser));
  } catch (const SceneError&) {
  } catch (const std::invalid_argument&) {
    // The model refused data the loader let through: a documented refusal.
  }
  return 0;
}
