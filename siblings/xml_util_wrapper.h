#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ZorXMLUtil.h"

namespace tessivane {

class XMLWriteBuffer;

// A stream of the XML library as the writers see it: the library's handle and, while a
// capture's document is being written, the buffer that collects the writes for it. Made
// from a bare handle it is unbuffered and every write is one library call.
class XMLStream {
 public:
  XMLStream() = default;
  XMLStream(std::nullptr_t) {}
  XMLStream(ZorXMLStream* handle) : handle_(handle) {}
  // Anything that stands for a handle (a test's stream object, say).
  template <typename T>
    requires(!std::same_as<T, XMLStream> && std::convertible_to<const T&, ZorXMLStream*>)
  XMLStream(const T& handle) : handle_(handle) {}
  XMLStream(ZorXMLStream* handle, XMLWriteBuffer* buffer) : handle_(handle), buffer_(buffer) {}

  ZorXMLStream* handle() const { return handle_; }
  XMLWriteBuffer* buffer() const { return buffer_; }

 private:
  ZorXMLStream* handle_ = nullptr;
  XMLWriteBuffer* buffer_ = nullptr;
};

// A text on its way to the XML library, which reads zero-terminated strings. A string that
// holds U+0000 is handed over with every U+0000 replaced by U+FFFD, so nothing after it is
// cut off; a literal, or a string without U+0000, is passed as it is, without a copy. The
// check for U+0000 is made only when the library is called: a buffered write that copies
// the text itself carries U+0000 on the way.
class XMLText {
 public:
  XMLText(const char16_t* text) : text_(text) {}
  XMLText(const std::u16string& text) : text_(text.c_str()), size_(text.size()), string_(true) {}
  // Units followed in memory by U+0000 (not counted), as a string's are; they may hold
  // U+0000 themselves.
  static XMLText Terminated(std::u16string_view text) {
    return XMLText(text.empty() ? u"" : text.data(), text.size());
  }
  XMLText(const XMLText&) = delete;
  XMLText& operator=(const XMLText&) = delete;

  // The terminated text for the library (null when null was given).
  const char16_t* get() const;
  bool IsNull() const { return text_ == nullptr; }
  // The units as given, U+0000 included (not null).
  std::u16string_view view() const {
    return string_ ? std::u16string_view(text_, size_) : std::u16string_view(text_);
  }
  // Whether the text can hold U+0000 (only a string can).
  bool MayHoldNul() const { return string_; }

 private:
  XMLText(const char16_t* text, std::size_t size) : text_(text), size_(size), string_(true) {}

  const char16_t* text_;
  std::size_t size_ = 0;
  bool string_ = false;
  mutable bool checked_ = false;
  mutable std::u16string carried_;  // the copy with U+FFFD, when one was needed
};

// U+0000 as U+FFFD, in place.
void CarryNulAsReplacement(std::u16string& text);

// Whether the library's escaping certainly leaves `text` as it is: every unit a character
// that XML carries unchanged, other than & < > " ' and the controls (tab and line feed
// included). Surrogates and U+FFFE, U+FFFF count as needing the library, so a text that is
// judged plain here comes out the same from any library that makes text safe.
bool IsPlainXMLText(std::u16string_view text);
// IsPlainXMLText, copying the text to `out` (room for text.size() units) on the way; when it
// answers false, `out` holds a part of the text.
bool CopyPlainXMLText(std::u16string_view text, char16_t* out);

// The host's loaded XML utility library, bound by name. Every call whose result is not
// 0 throws CaptureException with the library's code and last error text.
//
// A write on a buffered XMLStream lands in its XMLWriteBuffer; anything else that touches
// the stream (a read, a write the buffer cannot take) first hands the buffer's content to
// the library, so the stream always sees the writes in their order.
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
  friend class XMLWriteBuffer;

  // The handle, after the stream's buffer (if any) has been handed to the library.
  static ZorXMLStream* Direct(XMLStream stream);
  // Appends units unchanged, in calls of at most INT_MAX units.
  void CopyUnits(ZorXMLStream* stream, std::u16string_view units) const;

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

// Collects the writes of one document into a stream in a buffer of UTF-16 units, and hands
// them to the library in large appends (CopyTrustedBufferToStream): a document costs one
// library call per few thousand units instead of one per record. Only text that the library
// would append unchanged is collected: markup, numbers, and values that IsPlainXMLText
// passes. A value that needs escaping goes to the library's own safe writer, after what was
// collected before it, so the escaping stays the library's.
//
// The content must be handed over with Flush before the stream is used otherwise; the
// destructor drops what is left (it cannot report a failure), so a writer flushes on every
// way out, failures included.
class XMLWriteBuffer {
 public:
  // Units collected before they are handed over; a text longer than kDirectUnits goes to
  // the library on its own.
  static constexpr std::size_t kCapacity = 16384;
  static constexpr std::size_t kDirectUnits = 2048;

  XMLWriteBuffer(const XMLUtilWrapper& xml, ZorXMLStream* stream);
  XMLWriteBuffer(const XMLWriteBuffer&) = delete;
  XMLWriteBuffer& operator=(const XMLWriteBuffer&) = delete;

  const XMLUtilWrapper& xml() const { return xml_; }
  ZorXMLStream* handle() const { return stream_; }

  // Room for `count` (at most kCapacity) more units; the caller writes them and calls
  // Commit with the end of what it wrote.
  char16_t* Reserve(std::size_t count) {
    if (kCapacity - used_ < count) Flush();
    return units_.get() + used_;
  }
  void Commit(const char16_t* end) { used_ = static_cast<std::size_t>(end - units_.get()); }

  // Text written unchanged, U+0000 as U+FFFD.
  void AppendTrusted(const XMLText& text);
  // Units written exactly as given, U+0000 included.
  void AppendUnits(std::u16string_view units);
  // A value made safe: copied when plain, else written by the library's safe writer.
  void AppendValue(const XMLText& value);
  // A value made safe by the library's own writer, after what was collected before it.
  void AppendByLibrary(const XMLText& value);

  // Hands everything collected to the library.
  void Flush();

 private:
  const XMLUtilWrapper& xml_;
  ZorXMLStream* stream_;
  std::unique_ptr<char16_t[]> units_;
  std::size_t used_ = 0;
};

}  // namespace tessivane
