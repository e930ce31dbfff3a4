/*
 * Binds the host's already-loaded XML utility library and adds a write buffer in front of it. Each
 * write method appends to the stream's XMLWriteBuffer when the stream has one and the arguments
 * are not null. Otherwise it flushes that buffer through Direct and calls the library, so the
 * stream sees writes in order. The buffer collects markup and values that need no escaping as raw
 * UTF-16 units and sends them in large CopyTrustedBufferToStream calls. Values that need escaping
 * go to the library's WriteUntrustedText. XMLText delays its U+0000 copy until a library call
 * needs a terminated string.
 */
#include "siblings/xml_util_wrapper.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/capture_exception.h"
#include "base/error_codes.h"
#include "siblings/loaded_module.h"

namespace tessivane {

namespace {

constexpr const char* kLibraryName = "libZorXMLUtil.so";
// Size, in char16_t units, of the buffer for the library's last error text. The last unit is
// forced to 0 before the text is used.
constexpr int kErrorTextSize = 500;

}  // namespace

void CarryNulAsReplacement(std::u16string& text) {
  for (char16_t& c : text) {
    if (c == 0) c = 0xFFFD;
  }
}

const char16_t* XMLText::get() const {
  // A literal is read up to its terminator, so it cannot hold U+0000 inside its length and is
  // passed on as it is.
  if (!string_) return text_;
  // The scan runs once per XMLText and is cached in the mutable members. When no U+0000 is found,
  // carried_ stays empty and the original pointer is returned, so no copy is made.
  if (!checked_) {
    checked_ = true;
    const std::u16string_view units(text_, size_);
    if (units.find(u'\0') != std::u16string_view::npos) {
      carried_.assign(units);
      CarryNulAsReplacement(carried_);
    }
  }
  return carried_.empty() ? text_ : carried_.c_str();
}

namespace {

// The ASCII characters that any escaping leaves alone: the printable ones but & < > " '.
constexpr std::array<bool, 128> kPlainAscii = [] {
  std::array<bool, 128> plain{};
  // Marks 0x20 through 0x7E as plain, then clears the five characters that XML escapes. The
  // literal's terminating U+0000 also clears index 0, which is already false.
  for (char16_t c = 0x20; c < 0x7F; ++c) plain[c] = true;
  for (char16_t c : u"&<>\"'") plain[c] = false;
  return plain;
}();

inline bool IsPlainUnit(char16_t c) {
  if (c < 0x80) return kPlainAscii[c];
  // Above ASCII, a unit is plain below the surrogates and from U+E000 up to, but not including,
  // U+FFFE. Surrogates and U+FFFE and U+FFFF are therefore left to the library.
  return c < 0xD800 || (c >= 0xE000 && c < 0xFFFE);
}

#ifdef __SSE2__
// Whether all eight units are printable ASCII other than & < > " ' (a unit of 0x8000 or
// more reads as negative and fails, to be judged one by one).
inline bool AllPlainAscii(__m128i v) {
  // The signed 16-bit compares keep 0x20 through 0x7E, and the andnot removes the five specials.
  // The movemask must return 0xFFFF, meaning all 16 bytes are set, which means all eight units are
  // plain.
  const __m128i printable =
      _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)), _mm_cmplt_epi16(v, _mm_set1_epi16(0x7F)));
  const __m128i special = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'&')), _mm_cmpeq_epi16(v, _mm_set1_epi16(u'<'))),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'>')),
                                _mm_cmpeq_epi16(v, _mm_set1_epi16(u'"'))),
                   _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\''))));
  return _mm_movemask_epi8(_mm_andnot_si128(special, printable)) == 0xFFFF;
}
#endif

// Scans text for plainness, copying it to out (room for text.size() units) when `copy`.
template <bool copy>
bool ScanPlain(std::u16string_view text, char16_t* out) {
  const char16_t* const in = text.data();
  const std::size_t count = text.size();
  std::size_t i = 0;
#ifdef __SSE2__
  // count - i cannot wrap, because i never passes count.
  for (; count - i >= 8; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // A block that fails the fast test is checked again unit by unit, so a block of non-ASCII
    // letters can still pass.
    if (!AllPlainAscii(block)) {
      for (std::size_t k = i; k < i + 8; ++k) {
        if (!IsPlainUnit(in[k])) return false;
      }
    }
    // The block is stored only after it has passed. Output is therefore written in whole blocks up
    // to the first block that fails.
    if (copy) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
  }
#endif
  // Handles the remainder one unit at a time. For example, 13 units make one SSE2 block of 8 plus
  // 5 single units.
  for (; i < count; ++i) {
    if (!IsPlainUnit(in[i])) return false;
    if (copy) out[i] = in[i];
  }
  return true;
}

}  // namespace

bool IsPlainXMLText(std::u16string_view text) { return ScanPlain<false>(text, nullptr); }

bool CopyPlainXMLText(std::u16string_view text, char16_t* out) { return ScanPlain<true>(text, out); }

XMLUtilWrapper::XMLUtilWrapper() {
  LoadedModule module = LoadedModule::FindByName(kLibraryName);
  if (!module) throw CaptureException(ERROR_XMLUTIL_GETMODULEHANDLEFAILURE, u"");

  // The eleven functions a usable copy must have; the buffer copy is a later addition.
  auto required = {"GetLastXMLUtilError", "CalculateStreamSize", "CopyStreamToBuffer",
                   "CreateStream",        "DeleteStream",        "ResetStream",
                   "WriteTag",            "WriteValueNode",      "WriteTrustedValueNode",
                   "WriteUntrustedText",  "WriteTrustedText"};
  // The copy found by name may lack some exports, so the module list is searched for another
  // loaded file of that name that has all eleven.
  if (!module.ExportsAll(required)) {
    module = LoadedModule::FindInModuleList(kLibraryName, required);
    if (!module) throw CaptureException(ERROR_XMLUTIL_LIBLOADFAILURE, u"");
  }

// Twelve functions are bound, including CopyTrustedBufferToStream, which the search does not
// require. A copy without it throws the missing-function error here.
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
  // The error buffer is zeroed and its last unit is set to 0 again after the call, so the text is
  // terminated whatever the library wrote.
  char16_t text[kErrorTextSize] = {};
  fn_.GetLastXMLUtilError(text, kErrorTextSize);
  text[kErrorTextSize - 1] = 0;
  throw CaptureException(result, text);
}

ZorXMLStream* XMLUtilWrapper::Direct(XMLStream stream) {
  // Flushing before returning the handle keeps each direct library call after everything the
  // buffer collected earlier.
  if (stream.buffer()) stream.buffer()->Flush();
  return stream.handle();
}

void XMLUtilWrapper::CopyUnits(ZorXMLStream* stream, std::u16string_view units) const {
  do {
    // The library takes an int length, so a larger view is sent in pieces of at most INT_MAX
    // units. An empty view still makes one call, with length 0.
    const std::size_t take = std::min<std::size_t>(units.size(), INT_MAX);
    CheckXMLResult(fn_.CopyTrustedBufferToStream(stream, units.data(), static_cast<int>(take)));
    units.remove_prefix(take);
  } while (!units.empty());
}

void XMLUtilWrapper::WriteTag(XMLStream stream, const XMLText& tag) const {
  // A null text cannot be buffered, so it takes the direct path and the library receives the null
  // pointer.
  if (stream.buffer() && !tag.IsNull()) return stream.buffer()->AppendTrusted(tag);
  CheckXMLResult(fn_.WriteTag(Direct(stream), tag.get()));
}

void XMLUtilWrapper::WriteValueNode(XMLStream stream, const XMLText& begin, const XMLText& end,
                                    const XMLText& value) const {
  // Only the value goes through the escaping path; begin and end are markup and are copied
  // unchanged.
  if (XMLWriteBuffer* buffer = stream.buffer();
      buffer && !begin.IsNull() && !end.IsNull() && !value.IsNull()) {
    buffer->AppendTrusted(begin);
    buffer->AppendValue(value);
    buffer->AppendTrusted(end);
    return;
  }
  CheckXMLResult(fn_.WriteValueNode(Direct(stream), begin.get(), end.get(), value.get()));
}

void XMLUtilWrapper::WriteTrustedValueNode(XMLStream stream, const XMLText& begin,
                                           const XMLText& end, const XMLText& value) const {
  // All three parts are appended unchanged, because the value is trusted too.
  if (XMLWriteBuffer* buffer = stream.buffer();
      buffer && !begin.IsNull() && !end.IsNull() && !value.IsNull()) {
    buffer->AppendTrusted(begin);
    buffer->AppendTrusted(value);
    buffer->AppendTrusted(end);
    return;
  }
  CheckXMLResult(fn_.WriteTrustedValueNode(Direct(stream), begin.get(), end.get(), value.get()));
}

void XMLUtilWrapper::WriteUntrustedText(XMLStream stream, const XMLText& text) const {
  if (stream.buffer() && !text.IsNull()) return stream.buffer()->AppendValue(text);
  CheckXMLResult(fn_.WriteUntrustedText(Direct(stream), text.get()));
}

void XMLUtilWrapper::WriteTrustedText(XMLStream stream, const XMLText& text) const {
  if (stream.buffer() && !text.IsNull()) return stream.buffer()->AppendTrusted(text);
  CheckXMLResult(fn_.WriteTrustedText(Direct(stream), text.get()));
}

void XMLUtilWrapper::CopyTrustedBufferToStream(XMLStream stream, const char16_t* buffer,
                                               int length) const {
  // A null buffer or a negative length is not buffered and is passed to the library as given.
  if (stream.buffer() && buffer && length >= 0) {
    return stream.buffer()->AppendUnits({buffer, static_cast<std::size_t>(length)});
  }
  CheckXMLResult(fn_.CopyTrustedBufferToStream(Direct(stream), buffer, length));
}

int XMLUtilWrapper::CalculateStreamSize(XMLStream stream) const {
  int size = 0;
  CheckXMLResult(fn_.CalculateStreamSize(Direct(stream), &size));
  return size;
}

int XMLUtilWrapper::CopyStreamToBuffer(XMLStream stream, char16_t* buffer,
                                       int sizeInBytes) const {
  int count = 0;
  CheckXMLResult(fn_.CopyStreamToBuffer(Direct(stream), buffer, sizeInBytes, &count));
  return count;
}

XMLStream XMLUtilWrapper::CreateStream() const {
  ZorXMLStream* stream = nullptr;
  CheckXMLResult(fn_.CreateStream(0, &stream));
  // The returned XMLStream comes from the bare handle, so it is unbuffered.
  return stream;
}

void XMLUtilWrapper::DeleteStream(XMLStream stream) const {
  CheckXMLResult(fn_.DeleteStream(Direct(stream)));
}

std::u16string XMLUtilWrapper::ReadStream(XMLStream stream) const {
  int size = CalculateStreamSize(stream);
  // The size is in bytes. Example: 10 bytes gives a buffer of 6 units, offered as 12 bytes, and
  // only the count units actually copied are kept.
  std::vector<char16_t> buffer(static_cast<size_t>(size) / 2 + 1);
  int count = CopyStreamToBuffer(stream, buffer.data(), static_cast<int>(buffer.size() * 2));
  return std::u16string(buffer.data(), static_cast<size_t>(count));
}

XMLWriteBuffer::XMLWriteBuffer(const XMLUtilWrapper& xml, ZorXMLStream* stream)
    : xml_(xml), stream_(stream), units_(std::make_unique_for_overwrite<char16_t[]>(kCapacity)) {}

void XMLWriteBuffer::AppendUnits(std::u16string_view units) {
  // A long text skips the buffer. What the buffer holds is flushed first to keep order, and then
  // the units go straight to the library.
  if (units.size() > kDirectUnits) {
    Flush();
    xml_.CopyUnits(stream_, units);
    return;
  }
  char16_t* out = Reserve(units.size());
  // Reserve flushes when fewer slots than needed remain. Because a text here is at most 2048 units
  // and the capacity is 16384, there is always room after a flush.
  Commit(std::copy(units.begin(), units.end(), out));
}

void XMLWriteBuffer::AppendTrusted(const XMLText& text) {
  const std::u16string_view units = text.view();
  if (units.size() > kDirectUnits) {
    Flush();
    // A long trusted text goes to the library through get(), which does the U+0000 replacement.
    xml_.CheckXMLResult(xml_.fn_.WriteTrustedText(stream_, text.get()));
    return;
  }
  if (!text.MayHoldNul()) return AppendUnits(units);
  char16_t* end = Reserve(units.size());
  // U+0000 is replaced while copying, matching what get() would give the library.
  for (const char16_t c : units) *end++ = c == 0 ? char16_t{0xFFFD} : c;
  Commit(end);
}

void XMLWriteBuffer::AppendValue(const XMLText& value) {
  const std::u16string_view units = value.view();
  if (units.size() <= kDirectUnits) {
    char16_t* const out = Reserve(units.size());
    // For a short value, the scan and the copy are one pass into the reserved space. If the scan
    // fails, nothing is committed, and the partly written units are overwritten later.
    if (CopyPlainXMLText(units, out)) return Commit(out + units.size());
  } else if (IsPlainXMLText(units)) {
    return AppendUnits(units);
  }
  AppendByLibrary(value);
}

void XMLWriteBuffer::AppendByLibrary(const XMLText& value) {
  Flush();
  // The library receives get(), so any U+0000 arrives as U+FFFD.
  xml_.CheckXMLResult(xml_.fn_.WriteUntrustedText(stream_, value.get()));
}

void XMLWriteBuffer::Flush() {
  if (used_ == 0) return;
  const std::size_t count = used_;
  used_ = 0;  // a failed hand-over is not tried again
  xml_.CopyUnits(stream_, {units_.get(), count});
}

}  // namespace tessivane
