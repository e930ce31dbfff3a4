// The library's C interface. Each function checks its arguments in the order of its
// signature, records a last-error text for every failure, and lets no exception escape.
#include "ZorXMLUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string_view>

#include "last_error.h"
#include "xml_stream.h"

namespace {

using zorxml::Piece;
using zorxml::Terminated;

// Records the pieces as the calling thread's last-error text through zorxml::SetLastError and
// passes the code back, so each failure path is one return statement.
int Fail(int code, std::initializer_list<std::u16string_view> text) noexcept {
  zorxml::SetLastError(text);
  return code;
}

// The message helpers put the function name first, giving texts such as "WriteTag: the argument
// tag is null".
int NullStream(std::u16string_view function) noexcept {
  return Fail(ZORXML_ERROR_NULL_STREAM, {function, u": the stream handle is null"});
}

int NullArgument(std::u16string_view function, std::u16string_view argument) noexcept {
  return Fail(ZORXML_ERROR_NULL_ARGUMENT, {function, u": the argument ", argument, u" is null"});
}

int NegativeSize(std::u16string_view function, std::u16string_view argument) noexcept {
  return Fail(ZORXML_ERROR_BAD_SIZE, {function, u": the argument ", argument, u" is negative"});
}

// Decimal text of a non-negative number, built without allocating.
class Decimal {
 public:
  // Fills digits_ from the back, lowest digit first: 204 writes '4', '0' and '2' into the last
  // three slots, and View returns "204". The do-while writes a single '0' for zero, and 20 slots
  // fit the 20 digits of the largest uint64.
  explicit Decimal(std::uint64_t value) {
    do {
      digits_[--start_] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
  }
  std::u16string_view View() const { return {digits_.data() + start_, digits_.size() - start_}; }

 private:
  std::array<char16_t, 20> digits_{};
  std::size_t start_ = digits_.size();
};

// Runs the body of an export; an exception becomes ZORXML_ERROR_OUT_OF_MEMORY.
template <typename Body>
int Guarded(std::u16string_view function, Body&& body) noexcept {
  // The catch-all also maps to ZORXML_ERROR_OUT_OF_MEMORY, with different text, so no exception
  // crosses the C interface.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Fail(ZORXML_ERROR_OUT_OF_MEMORY, {function, u": out of memory"});
  } catch (...) {
    return Fail(ZORXML_ERROR_OUT_OF_MEMORY, {function, u": unexpected internal failure"});
  }
}

int Append(ZorXMLStream& stream, std::u16string_view function,
           std::initializer_list<Piece> pieces) noexcept {
  // A false result from AppendPieces means the content would pass the size limit and becomes
  // ZORXML_ERROR_TOO_LARGE; exceptions thrown inside it are turned into codes by Guarded.
  return Guarded(function, [&]() -> int {
    if (zorxml::AppendPieces(stream, pieces)) return ZORXML_OK;
    return Fail(ZORXML_ERROR_TOO_LARGE,
                {function, u": the stream content would exceed 2147483647 bytes"});
  });
}

int AppendValueNode(std::u16string_view function, ZorXMLStream* stream, const char16_t* begin,
                    const char16_t* end, const char16_t* value, bool makeValueSafe) noexcept {
  // All pointers are checked before anything is appended, so a null argument leaves the stream
  // unchanged; the order of the checks decides which error a call with several nulls reports.
  if (stream == nullptr) return NullStream(function);
  if (begin == nullptr) return NullArgument(function, u"begin");
  if (end == nullptr) return NullArgument(function, u"end");
  if (value == nullptr) return NullArgument(function, u"value");
  // Only value gets the make-safe flag; begin and end always go in unchanged, in the order begin,
  // value, end.
  return Append(*stream, function,
                {Terminated(begin, false), Terminated(value, makeValueSafe), Terminated(end, false)});
}

int AppendText(std::u16string_view function, std::u16string_view argument, ZorXMLStream* stream,
               const char16_t* text, bool makeSafe) noexcept {
  if (stream == nullptr) return NullStream(function);
  if (text == nullptr) return NullArgument(function, argument);
  return Append(*stream, function, {Terminated(text, makeSafe)});
}

}  // namespace

int GetLastXMLUtilError(char16_t* buffer, int size) {
  constexpr std::u16string_view function = u"GetLastXMLUtilError";
  // A failure here replaces the stored text with its own message, so a caller wanting the earlier
  // error must pass valid arguments.
  if (buffer == nullptr) return NullArgument(function, u"buffer");
  // At least one unit is needed for the terminator that CopyLastError always writes.
  if (size < 1) {
    return Fail(ZORXML_ERROR_BAD_SIZE, {function, u": the argument size is less than 1"});
  }
  zorxml::CopyLastError(buffer, size);
  return ZORXML_OK;
}

int WriteTag(ZorXMLStream* stream, const char16_t* tag) {
  return AppendText(u"WriteTag", u"tag", stream, tag, false);
}

int WriteValueNode(ZorXMLStream* stream, const char16_t* begin, const char16_t* end,
                   const char16_t* value) {
  return AppendValueNode(u"WriteValueNode", stream, begin, end, value, true);
}

int WriteTrustedValueNode(ZorXMLStream* stream, const char16_t* begin, const char16_t* end,
                          const char16_t* value) {
  return AppendValueNode(u"WriteTrustedValueNode", stream, begin, end, value, false);
}

int WriteUntrustedText(ZorXMLStream* stream, const char16_t* text) {
  return AppendText(u"WriteUntrustedText", u"text", stream, text, true);
}

int WriteTrustedText(ZorXMLStream* stream, const char16_t* text) {
  return AppendText(u"WriteTrustedText", u"text", stream, text, false);
}

// Left out of the deliberately incomplete build, which exercises hosts that must cope
// with a library lacking this one function.
#ifndef ZORXMLUTIL_OMIT_COPY_TRUSTED_BUFFER
int CopyTrustedBufferToStream(ZorXMLStream* stream, const char16_t* buffer, int length) {
  constexpr std::u16string_view function = u"CopyTrustedBufferToStream";
  if (stream == nullptr) return NullStream(function);
  if (buffer == nullptr) return NullArgument(function, u"buffer");
  if (length < 0) return NegativeSize(function, u"length");
  // The piece covers exactly length units from buffer; a length of zero passes the checks.
  return Append(*stream, function, {{buffer, static_cast<std::size_t>(length), false, false}});
}
#endif

int CalculateStreamSize(ZorXMLStream* stream, int* size) {
  constexpr std::u16string_view function = u"CalculateStreamSize";
  if (stream == nullptr) return NullStream(function);
  if (size == nullptr) return NullArgument(function, u"size");
  // Appends keep the content within kMaxStreamUnits, so the product fits an int.
  *size = static_cast<int>(stream->content.size() * 2);
  return ZORXML_OK;
}

int CopyStreamToBuffer(ZorXMLStream* stream, char16_t* buffer, int sizeInBytes, int* count) {
  constexpr std::u16string_view function = u"CopyStreamToBuffer";
  if (stream == nullptr) return NullStream(function);
  if (buffer == nullptr) return NullArgument(function, u"buffer");
  if (sizeInBytes < 0) return NegativeSize(function, u"sizeInBytes");
  if (count == nullptr) return NullArgument(function, u"count");
  const zorxml::ChunkedText& content = stream->content;
  // Computed in 64 bits so that size plus terminator, doubled, cannot overflow; 3 units need 8
  // bytes, so a 7-byte buffer fails and a 9-byte one succeeds with its odd byte unused.
  const std::uint64_t neededBytes = (static_cast<std::uint64_t>(content.size()) + 1) * 2;
  if (neededBytes > static_cast<std::uint64_t>(sizeInBytes)) {
    return Fail(ZORXML_ERROR_BUFFER_TOO_SMALL,
                {function, u": the buffer holds ", Decimal(sizeInBytes).View(),
                 u" bytes but the content and its terminator need ", Decimal(neededBytes).View()});
  }
  // Reached only when the content and terminator fit, so a failed call leaves the buffer
  // untouched.
  content.CopyTo(buffer);
  buffer[content.size()] = u'\0';
  *count = static_cast<int>(content.size());
  return ZORXML_OK;
}

int CopyStreamPieceToBuffer(ZorXMLStream* stream, int start, char16_t* buffer, int sizeInBytes,
                            int* count) {
  constexpr std::u16string_view function = u"CopyStreamPieceToBuffer";
  if (stream == nullptr) return NullStream(function);
  if (start < 0) return NegativeSize(function, u"start");
  zorxml::ChunkedText& content = stream->content;
  // A start equal to the size is allowed and leads to a take of 0, which tells the reader it has
  // reached the end.
  if (static_cast<std::size_t>(start) > content.size()) {
    return Fail(ZORXML_ERROR_BAD_SIZE,
                {function, u": the argument start is ", Decimal(static_cast<std::uint64_t>(start)).View(),
                 u" but the content holds ", Decimal(content.size()).View(), u" code units"});
  }
  if (buffer == nullptr) return NullArgument(function, u"buffer");
  if (sizeInBytes < 0) return NegativeSize(function, u"sizeInBytes");
  if (count == nullptr) return NullArgument(function, u"count");
  // An odd byte count is rounded down to whole code units; 10 units, start 6 and 11 bytes give
  // min(4, 5) = 4. Reading piece after piece means adding *count to start each time.
  const std::size_t take =
      std::min(content.size() - static_cast<std::size_t>(start), static_cast<std::size_t>(sizeInBytes) / 2);
  content.CopyRange(static_cast<std::size_t>(start), take, buffer);
  *count = static_cast<int>(take);
  return ZORXML_OK;
}

int CreateStream(int flags, ZorXMLStream** stream) {
  constexpr std::u16string_view function = u"CreateStream";
  if (stream == nullptr) return NullArgument(function, u"stream");
  *stream = nullptr;
  if (flags != 0) return Fail(ZORXML_ERROR_BAD_FLAGS, {function, u": flags must be 0"});
  return Guarded(function, [&]() -> int {
    *stream = new ZorXMLStream;
    return ZORXML_OK;
  });
}

int DeleteStream(ZorXMLStream* stream) {
  // Deleting null is a no-op in C++, so this never fails and records no error.
  delete stream;
  return ZORXML_OK;
}

int ResetStream(ZorXMLStream* stream) {
  if (stream == nullptr) return NullStream(u"ResetStream");
  // Keeps the storage: a reset stream is usually filled again to a similar size.
  stream->content.Clear();
  return ZORXML_OK;
}
