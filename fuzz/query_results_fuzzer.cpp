// The evaluator's query answer (the XML text inside a well-formed script answer) is
// fuzzed; the capture parses it into query records, matches element results with the page
// and writes them. The document must stay well-formed.
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/json.h>

#include "fuzz_support.h"

namespace {

class QueryAnsweringPage : public tessivane::platform::model::ScriptHost {
 public:
  void RunScript(tessivane::platform::model::ModelDocument&, tessivane::platform::model::ModelNode& script,
                 const std::u16string&) override {
    Json::Value reply;
    // Each capture loads the evaluator's own text first; the call that runs the queries follows.
    const bool loading = calls++ % 2 == 0;
    reply["value"] = loading ? "null" : answer;
    reply["valueType"] = loading ? "NULL" : "STRING";
    script.SetTextContent(tessivane::platform::Utf8ToUtf16(Json::writeString(Json::StreamWriterBuilder(), reply)));
  }
  std::string answer;
  int calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessivane;
  static const std::string kScene = fuzz::PageScene(
      R"({"tag": "a", "id": "x", "box": [8, 8, 40, 20]}, {"tag": "div", "box": [8, 40, 40, 20],
          "children": [{"tag": "input", "box": [8, 40, 40, 20]}]})");
  QueryAnsweringPage page;
  page.answer.assign(reinterpret_cast<const char*>(data), size);
  fuzz::CapturedScene captured(platform::model::LoadSceneText(kScene, "page"));
  captured.Browser().SetScriptHost(&page);
  AddQuery(captured.Configuration(), u"//a");
  captured.CaptureAndCheck(reinterpret_cast<TessivaneWindowHandle>(4100));
  captured.Browser().SetScriptHost(nullptr);
  return 0;
}
