// The page's answer to a script, as the transfer element hands it back: any text in place
// of the {value, valueType} JSON. The capture runs a query, so the evaluator's answer and
// the query answer both go through the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

namespace {

class FuzzedPage : public tessivane::platform::model::ScriptHost {
 public:
  void RunScript(tessivane::platform::model::ModelDocument&, tessivane::platform::model::ModelNode& script,
                 const std::u16string&) override {
    script.SetTextContent(answer);
  }
  std::u16string answer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessivane;
  static const std::string kScene = fuzz::PageScene(R"({"tag": "a", "box": [8, 8, 40, 20]})");
  FuzzedPage page;
  page.answer = platform::Utf8ToUtf16({reinterpret_cast<const char*>(data), size});
  fuzz::CapturedScene captured(platform::model::LoadSceneText(kScene, "page"));
  captured.Browser().SetScriptHost(&page);
  AddQuery(captured.Configuration(), u"//a");
  captured.CaptureAndCheck(reinterpret_cast<TessivaneWindowHandle>(4100));
  captured.Browser().SetScriptHost(nullptr);
  return 0;
}
