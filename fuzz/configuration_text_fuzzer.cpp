// The configuration library's text form: any text is refused with its code or read; what is
// read writes back as a text that reads as the same configuration.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

namespace {

std::u16string Serialized(FennixConfiguration* configuration) {
  char16_t* text = nullptr;
  int length = 0;
  if (SerializeCaptureConfiguration(configuration, &text, &length) != FENNIX_OK) {
    tessivane::fuzz::Fail("a configuration that was read does not write");
  }
  std::u16string copy(text, static_cast<size_t>(length));
  DeleteString(text);
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tessivane::fuzz::Fail;
  // Both readings of the bytes: UTF-8 as people write the form, raw code units for the rest.
  const std::u16string inputs[] = {
      tessivane::platform::Utf8ToUtf16({reinterpret_cast<const char*>(data), size}),
      tessivane::fuzz::CodeUnits(data, size)};
  for (const std::u16string& input : inputs) {
    FennixConfiguration* first = nullptr;
    FennixConfiguration* second = nullptr;
    CreateCaptureConfiguration(&first);
    CreateCaptureConfiguration(&second);
    const int result = DeserializeCaptureConfiguration(first, input.c_str());
    if (result == FENNIX_OK) {
      const std::u16string text = Serialized(first);
      if (DeserializeCaptureConfiguration(second, text.c_str()) != FENNIX_OK) {
        Fail("the written form of a configuration does not read back",
             tessivane::platform::Utf16ToUtf8(text));
      }
      if (Serialized(second) != text) Fail("a configuration changed on its way through its text form");
    } else if (result != FENNIX_ERROR_MALFORMED_TEXT && result != FENNIX_ERROR_OUT_OF_MEMORY) {
      Fail("an unexpected code from DeserializeCaptureConfiguration");
    }
    DeleteCaptureConfiguration(first);
    DeleteCaptureConfiguration(second);
  }
  return 0;
}
