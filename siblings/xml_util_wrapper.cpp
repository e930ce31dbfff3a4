#include "siblings/xml_util_wrapper.h"

#include <vector>

#include "module/capture_exception.h"
#include "module/error_codes.h"
#include "siblings/loaded_module.h"

namespace tessivane {

namespace {

constexpr const char* kLibraryName = "libZorXMLUtil.so";
constexpr int kErrorTextSize = 500;

}  // namespace

void CarryNulAsReplacement(std::u16string& text) {
  for (char16_t& c : text) {
    if (c == 0) c = 0xFFFD;
  }
}

XMLText::XMLText(const std::u16string& text) : text_(text.c_str()) {
  if (text.find(u'\0') == std::u16string::npos) return;
  carried_ = text;
  CarryNulAsReplacement(carried_);
  text_ = carried_.c_str();
}

XMLUtilWrapper::XMLUtilWrapper() {
  LoadedModule module = LoadedModule::FindByName(kLibraryName);
  if (!module) throw CaptureException(ERROR_XMLUTIL_GETMODULEHANDLEFAILURE, u"");

  // The eleven functions a usable copy must have; the buffer copy is a later addition.
  auto required = {"GetLastXMLUtilError", "CalculateStreamSize", "CopyStreamToBuffer",
                   "CreateStream",        "DeleteStream",        "ResetStream",
                   "WriteTag",            "WriteValueNode",      "WriteTrustedValueNode",
                   "WriteUntrustedText",  "WriteTrustedText"};
  if (!module.ExportsAll(required)) {
    module = LoadedModule::FindInModuleList(kLibraryName, required);
    if (!module) throw CaptureException(ERROR_XMLUTIL_LIBLOADFAILURE, u"");
  }

#define TESSIVANE_BIND(name) BindFunction(module, #name, fn_.name, ERROR_XMLUTIL_FUNCTIONNOTFOUND)
  TESSIVANE_BIND(GetLastXMLUtilError);
  TESSIVANE_BIND(CalculateStreamSize);
  TESSIVANE_BIND(CopyStreamToBuffer);
  TESSIVANE_BIND(CopyTrustedBufferToStream);
  TESSIVANE_BIND(CreateStream);
  TESSIVANE_BIND(DeleteStream);
  TESSIVANE_BIND(ResetStream);
  TESSIVANE_BIND(WriteTag);
  TESSIVANE_BIND(WriteValueNode);
  TESSIVANE_BIND(WriteTrustedValueNode);
  TESSIVANE_BIND(WriteUntrustedText);
  TESSIVANE_BIND(WriteTrustedText);
#undef TESSIVANE_BIND
}

void XMLUtilWrapper::CheckXMLResult(int result) const {
  if (result == 0) return;
  char16_t text[kErrorTextSize] = {};
  fn_.GetLastXMLUtilError(text, kErrorTextSize);
  text[kErrorTextSize - 1] = 0;
  throw CaptureException(result, text);
}

void XMLUtilWrapper::WriteTag(XMLStream stream, const XMLText& tag) const {
  CheckXMLResult(fn_.WriteTag(stream, tag.get()));
}

void XMLUtilWrapper::WriteValueNode(XMLStream stream, const XMLText& begin, const XMLText& end,
                                    const XMLText& value) const {
  CheckXMLResult(fn_.WriteValueNode(stream, begin.get(), end.get(), value.get()));
}

void XMLUtilWrapper::WriteTrustedValueNode(XMLStream stream, const XMLText& begin,
                                           const XMLText& end, const XMLText& value) const {
  CheckXMLResult(fn_.WriteTrustedValueNode(stream, begin.get(), end.get(), value.get()));
}

void XMLUtilWrapper::WriteUntrustedText(XMLStream stream, const XMLText& text) const {
  CheckXMLResult(fn_.WriteUntrustedText(stream, text.get()));
}

void XMLUtilWrapper::WriteTrustedText(XMLStream stream, const XMLText& text) const {
  CheckXMLResult(fn_.WriteTrustedText(stream, text.get()));
}

void XMLUtilWrapper::CopyTrustedBufferToStream(XMLStream stream, const char16_t* buffer,
                                               int length) const {
  CheckXMLResult(fn_.CopyTrustedBufferToStream(stream, buffer, length));
}

int XMLUtilWrapper::CalculateStreamSize(XMLStream stream) const {
  int size = 0;
  CheckXMLResult(fn_.CalculateStreamSize(stream, &size));
  return size;
}

int XMLUtilWrapper::CopyStreamToBuffer(XMLStream stream, char16_t* buffer,
                                       int sizeInBytes) const {
  int count = 0;
  CheckXMLResult(fn_.CopyStreamToBuffer(stream, buffer, sizeInBytes, &count));
  return count;
}

XMLStream XMLUtilWrapper::CreateStream() const {
  XMLStream stream = nullptr;
  CheckXMLResult(fn_.CreateStream(0, &stream));
  return stream;
}

void XMLUtilWrapper::DeleteStream(XMLStream stream) const {
  CheckXMLResult(fn_.DeleteStream(stream));
}

std::u16string XMLUtilWrapper::ReadStream(XMLStream stream) const {
  int size = CalculateStreamSize(stream);
  std::vector<char16_t> buffer(static_cast<size_t>(size) / 2 + 1);
  int count = CopyStreamToBuffer(stream, buffer.data(), static_cast<int>(buffer.size() * 2));
  return std::u16string(buffer.data(), static_cast<size_t>(count));
}

}  // namespace tessivane
