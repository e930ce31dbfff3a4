// The page's answer to a script, as the transfer element hands it back: any text in place
// of the {value, valueType} JSON. The capture runs a query, so the evaluator's answer and
// the query answer both go through the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessivane;
  static const std::string kScene = fuzz::PageScene(R"({"tag": "a", "box": [8, 8, 40, 20]})");
  const std::u16string answer = platform::Utf8ToUtf16({reinterpret_cast<const char*>(data), size});
  fuzz::ScriptedPage page([&answer](int) { return answer; });
  fuzz::CaptureQueriedPage(kScene, page);
  return 0;
}
