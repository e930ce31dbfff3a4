#pragma once

#include <cstdint>
#include <string>

#include "ZorXMLUtil.h"

namespace tessivane {

using XMLStream = ZorXMLStream*;

// A text on its way to the XML library, which reads zero-terminated strings. A string that
// holds U+0000 is handed over with every U+0000 replaced by U+FFFD, so nothing after it is
// cut off; a literal, or a string without U+0000, is passed as it is, without a copy.
class XMLText {
 public:
  XMLText(const char16_t* text) : text_(text) {}
  XMLText(const std::u16string& text);
  XMLText(const XMLText&) = delete;
  XMLText& operator=(const XMLText&) = delete;

  const char16_t* get() const { return text_; }

 private:
  const char16_t* text_;
  std::u16string carried_;  // the copy with U+FFFD, when one was needed
};

// U+0000 as U+FFFD, in place.
void CarryNulAsReplacement(std::u16string& text);

// The host's loaded XML utility library, bound by name. Every call whose result is not
// 0 throws CaptureException with the library's code and last error text.
class XMLUtilWrapper {
 public:
  // Binds the loaded library; throws -109 (not loaded), -107 (no usable copy) or
  // -108 (a function is missing; its name is the text).
  XMLUtilWrapper();

  void WriteTag(XMLStream stream, const XMLText& tag) const;
  void WriteValueNode(XMLStream stream, const XMLText& begin, const XMLText& end,
                      const XMLText& value) const;
  void WriteTrustedValueNode(XMLStream stream, const XMLText& begin, const XMLText& end,
                             const XMLText& value) const;
  void WriteUntrustedText(XMLStream stream, const XMLText& text) const;
  void WriteTrustedText(XMLStream stream, const XMLText& text) const;
  void CopyTrustedBufferToStream(XMLStream stream, const char16_t* buffer, int length) const;
  // Content size in bytes.
  int CalculateStreamSize(XMLStream stream) const;
  // Copies the content into a buffer of sizeInBytes bytes; returns the code units copied.
  int CopyStreamToBuffer(XMLStream stream, char16_t* buffer, int sizeInBytes) const;
  XMLStream CreateStream() const;
  void DeleteStream(XMLStream stream) const;

  // The whole content of a stream as a string.
  std::u16string ReadStream(XMLStream stream) const;

  // Throws the library's failure when result is not 0.
  void CheckXMLResult(int result) const;

 private:
  struct Functions {
    int (*GetLastXMLUtilError)(char16_t*, int);
    int (*CalculateStreamSize)(ZorXMLStream*, int*);
    int (*CopyStreamToBuffer)(ZorXMLStream*, char16_t*, int, int*);
    int (*CopyTrustedBufferToStream)(ZorXMLStream*, const char16_t*, int);
    int (*CreateStream)(int, ZorXMLStream**);
    int (*DeleteStream)(ZorXMLStream*);
    int (*ResetStream)(ZorXMLStream*);
    int (*WriteTag)(ZorXMLStream*, const char16_t*);
    int (*WriteValueNode)(ZorXMLStream*, const char16_t*, const char16_t*, const char16_t*);
    int (*WriteTrustedValueNode)(ZorXMLStream*, const char16_t*, const char16_t*,
                                 const char16_t*);
    int (*WriteUntrustedText)(ZorXMLStream*, const char16_t*);
    int (*WriteTrustedText)(ZorXMLStream*, const char16_t*);
  };
  Functions fn_{};
};

}  // namespace tessivane
