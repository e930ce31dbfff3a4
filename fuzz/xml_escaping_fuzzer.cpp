// The XML library's safe writers on arbitrary UTF-16: whatever comes in, the stream holds
// well-formed XML, and a reader gets back the text itself, each character XML cannot carry
// replaced by U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

namespace {

// What a reader should see of `text` (up to its first U+0000) once written made safe.
std::u16string Expected(const std::u16string& text) {
  std::u16string expected;
  for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      expected += c;
      expected += text[++i];
    } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || high || low || c == 0xFFFE ||
               c == 0xFFFF) {
      expected += u'\uFFFD';
    } else {
      expected += c;
    }
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tessivane::fuzz::Fail;
  const std::u16string text = tessivane::fuzz::CodeUnits(data, size);
  ZorXMLStream* stream = nullptr;
  if (CreateStream(0, &stream) != ZORXML_OK) Fail("CreateStream failed");
  // The value once as element content and once inside a quoted attribute value.
  if (WriteValueNode(stream, u"<V>", u"</V>", text.c_str()) != ZORXML_OK ||
      WriteTag(stream, u"<A v=\"") != ZORXML_OK || WriteUntrustedText(stream, text.c_str()) != ZORXML_OK ||
      WriteTag(stream, u"\"/>") != ZORXML_OK) {
    Fail("a safe writer failed");
  }
  const std::u16string written = tessivane::fuzz::StreamText(stream);
  DeleteStream(stream);
  tessivane::fuzz::RequireWellFormed(written, "made-safe text is not well-formed XML");

  const std::string document = "<R>" + tessivane::platform::Utf16ToUtf8(written) + "</R>";
  pugi::xml_document parsed;
  parsed.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  const std::string expected = tessivane::platform::Utf16ToUtf8(Expected(text));
  if (expected != parsed.child("R").child_value("V")) Fail("element content does not read back", expected);
  return 0;
}
