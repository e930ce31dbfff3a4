// The evaluator's query answer (the XML text inside a well-formed script answer) is
// fuzzed; the capture parses it into query records, matches element results with the page
// and writes them. The document must stay well-formed.
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/json.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessivane;
  static const std::string kScene = fuzz::PageScene(
      R"({"tag": "a", "id": "x", "box": [8, 8, 40, 20]}, {"tag": "div", "box": [8, 40, 40, 20],
          "children": [{"tag": "input", "box": [8, 40, 40, 20]}]})");
  const std::string results(reinterpret_cast<const char*>(data), size);
  fuzz::ScriptedPage page([&results](int call) {
    // Each capture loads the evaluator's own text first; the call that runs the queries follows.
    const bool loading = call % 2 == 0;
    Json::Value reply;
    reply["value"] = loading ? "null" : results;
    reply["valueType"] = loading ? "NULL" : "STRING";
    return platform::Utf8ToUtf16(Json::writeString(Json::StreamWriterBuilder(), reply));
  });
  fuzz::CaptureQueriedPage(kScene, page);
  return 0;
}
