/*
 * Builds the control-info document's XML records: Units lays tags, names, types and numbers side
 * by side in memory sized from the parts' lengths, so each reserve is an upper bound and only what
 * was written is committed. That memory lies in the stream's buffer when there is one, else in a
 * terminated ComposedText handed to the library. A value that may need escaping is first tried as
 * a plain copy; if that is refused, the text before it is committed alone and the library writes
 * the value.
 */
#include "output/property_writers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "output/text_format.h"

namespace tessivane {

namespace {

using namespace std::string_view_literals;

constexpr std::u16string_view kHeadOpen = u"<PROP><NAME>"sv;
constexpr std::u16string_view kHiddenTrue = u"</NAME><HIDDEN>TRUE</HIDDEN><TYPE>"sv;
constexpr std::u16string_view kHiddenFalse = u"</NAME><HIDDEN>FALSE</HIDDEN><TYPE>"sv;
constexpr std::u16string_view kHeadClose = u"</TYPE><VALUE>"sv;
constexpr std::u16string_view kValueEnd = u"</VALUE></PROP>"sv;
// The most units a 64-bit decimal number takes, sign included.
constexpr size_t kMaxDigits = 20;
// A <RECT> block: its tags and four numbers.
constexpr size_t kMaxRectUnits = 69 + 4 * kMaxDigits;

// Puts texts and numbers side by side into memory the caller made room for.
class Units {
 public:
  explicit Units(char16_t* at) : at_(at) {}
  Units& operator<<(std::u16string_view text) {
    at_ = std::copy(text.begin(), text.end(), at_);
    return *this;
  }
  Units& operator<<(int64_t value) {
    char digits[kMaxDigits];
    // kMaxDigits fits any int64_t, since -9223372036854775808 is exactly 20 characters; std::copy
    // widens each ASCII char to one char16_t, and on an error nothing is written.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    if (error == std::errc()) at_ = std::copy(digits, end, at_);
    return *this;
  }
  char16_t* end() const { return at_; }

 private:
  char16_t* at_;
};

// Sized with kHiddenFalse, one unit longer than kHiddenTrue, so the count holds for either.
// Example: a 4-unit name and type INT give 12 + 4 + 35 + 3 + 14 = 68 units.
size_t HeadUnits(std::u16string_view name, std::u16string_view type) {
  return kHeadOpen.size() + name.size() + kHiddenFalse.size() + type.size() + kHeadClose.size();
}

Units& AppendHead(Units& out, std::u16string_view name, int hidden, std::u16string_view type) {
  return out << kHeadOpen << name << (hidden ? kHiddenTrue : kHiddenFalse) << type << kHeadClose;
}

// At most kMaxRectUnits units: 69 for the five tag runs (12 + 12 + 13 + 16 + 16) and up to 20 for
// each coordinate.
Units& AppendRect(Units& out, const Rect& stated) {
  // Example: left 10 and right 4 are written as left 10, right 10, a zero width.
  const Rect rect = NormalizedRect(stated);  // never written inside out
  return out << u"<RECT><LEFT>"sv << int64_t{rect.left} << u"</LEFT><TOP>"sv << int64_t{rect.top}
             << u"</TOP><RIGHT>"sv << int64_t{rect.right} << u"</RIGHT><BOTTOM>"sv
             << int64_t{rect.bottom} << u"</BOTTOM></RECT>"sv;
}

// A terminated text of at most `units` units, on the stack when it is short (records are).
class ComposedText {
 public:
  // The inline array holds up to 255 units plus the terminator; from 256 units on, the heap gets
  // units + 1, so 256 allocates 257.
  explicit ComposedText(size_t units) {
    if (units >= inline_.size()) heap_.resize(units + 1);
  }
  char16_t* data() { return heap_.empty() ? inline_.data() : heap_.data(); }
  // Terminates the text at `end`.
  const char16_t* Terminate(char16_t* end) {
    *end = 0;
    return data();
  }

 private:
  std::array<char16_t, 256> inline_;
  std::u16string heap_;
};

// Writes text that needs no escaping and that `compose` puts into memory of at most
// `maxUnits` units: into the stream's buffer, or else as one tag.
template <typename Compose>
void WriteComposed(const XMLUtilWrapper& xml, XMLStream stream, size_t maxUnits, Compose&& compose) {
  // Needs a buffer and a record no longer than kDirectUnits; compose writes into the reserve and
  // the commit ends where it stopped.
  if (XMLWriteBuffer* buffer = stream.buffer(); buffer && maxUnits <= XMLWriteBuffer::kDirectUnits) {
    Units out(buffer->Reserve(maxUnits));
    buffer->Commit(compose(out).end());
    return;
  }
  // Otherwise the text is composed, terminated after its last unit and written as one tag.
  ComposedText text(maxUnits);
  Units out(text.data());
  xml.WriteTag(stream, text.Terminate(compose(out).end()));
}

// A record whose value needs no escaping (digits, TRUE, FALSE).
void WriteTrustedProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                          int hidden, std::u16string_view type, std::u16string_view value) {
  WriteComposed(xml, stream, HeadUnits(name, type) + value.size() + kValueEnd.size(),
                [&](Units& out) -> Units& {
                  return AppendHead(out, name, hidden, type) << value << kValueEnd;
                });
}

// Name and value come from the page, so both go through AppendValue around the composed middle,
// and HIDDEN is always FALSE.
void WriteNamedAttributeProperty(const XMLUtilWrapper& xml, XMLStream stream, const XMLText& name,
                                 std::u16string_view type, const XMLText& value) {
  const std::u16string_view middle = kHiddenFalse;
  if (XMLWriteBuffer* buffer = stream.buffer()) {
    buffer->AppendUnits(kHeadOpen);
    buffer->AppendValue(name);
    Units out(buffer->Reserve(middle.size() + type.size() + kHeadClose.size()));
    buffer->Commit((out << middle << type << kHeadClose).end());
    buffer->AppendValue(value);
    buffer->AppendUnits(kValueEnd);
    return;
  }
  // Without a buffer, two library calls: the first writes <PROP><NAME>, the name and the middle as
  // its end; the second an empty begin, the value and the closing tags.
  ComposedText text(middle.size() + type.size() + kHeadClose.size());
  Units out(text.data());
  const char16_t* composed = text.Terminate((out << middle << type << kHeadClose).end());
  xml.WriteValueNode(stream, u"<PROP><NAME>", composed, name);
  xml.WriteValueNode(stream, u"", u"</VALUE></PROP>", value);
}

void WriteAttributeProperty(const XMLUtilWrapper& xml, XMLStream stream, const XMLText& stated,
                            std::u16string_view type, const XMLText& value) {
  // Line breaks in a name become spaces; the copy is made only when there are some.
  if (!stated.IsNull() && stated.view().find_first_of(u"\r\n") != std::u16string_view::npos) {
    // Example: a\r\nb becomes a, two spaces, b, since each unit is replaced on its own.
    std::u16string replaced(stated.view());
    std::replace_if(replaced.begin(), replaced.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; },
                    u' ');
    return WriteNamedAttributeProperty(xml, stream, replaced, type, value);
  }
  WriteNamedAttributeProperty(xml, stream, stated, type, value);
}

}  // namespace

namespace {

// Writes begin, value and end into the stream's buffer: the begin (`beginUnits` units, put
// in place by `writeBegin`) and a plain value in one piece, a value that needs escaping
// through the library, a long one in parts.
template <typename WriteBegin>
void AppendBufferedNode(XMLWriteBuffer& buffer, size_t beginUnits, WriteBegin&& writeBegin,
                        std::u16string_view units, const XMLText& value, std::u16string_view end) {
  // A short value is tried in one reserve holding begin, value and end.
  if (units.size() <= XMLWriteBuffer::kDirectUnits) {
    Units out(buffer.Reserve(beginUnits + units.size() + end.size()));
    char16_t* const valueStart = writeBegin(out).end();
    // When CopyPlainXMLText answers false, only the begin is committed, so any units it copied are
    // dropped, and the library appends the value.
    if (CopyPlainXMLText(units, valueStart)) {
      // A plain value is followed by end in the same reserve and committed at once, skipping the
      // AppendUnits below.
      buffer.Commit((Units(valueStart + units.size()) << end).end());
      return;
    }
    buffer.Commit(valueStart);
    buffer.AppendByLibrary(value);
  } else {
    // A value over kDirectUnits never gets one reserve: the begin is committed alone and
    // AppendValue takes the value.
    Units out(buffer.Reserve(beginUnits));
    buffer.Commit(writeBegin(out).end());
    buffer.AppendValue(value);
  }
  buffer.AppendUnits(end);
}

}  // namespace

void WriteProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name, int hidden,
                   std::u16string_view type, const XMLText& value) {
  const size_t head = HeadUnits(name, type);
  XMLWriteBuffer* buffer = stream.buffer();
  // Head and closing tags must fit one reserve; a null value always goes to the library below.
  if (buffer && !value.IsNull() && head + kValueEnd.size() <= XMLWriteBuffer::kDirectUnits) {
    AppendBufferedNode(
        *buffer, head, [&](Units& out) -> Units& { return AppendHead(out, name, hidden, type); },
        value.view(), value, kValueEnd);
    return;
  }
  // One library call: the head as the node's begin, the value, the closing tags as its end.
  ComposedText text(head);
  Units out(text.data());
  // ComposedText holds exactly the head and its terminator; value and closing tags travel
  // separately in the library call.
  const char16_t* composed = text.Terminate(AppendHead(out, name, hidden, type).end());
  xml.WriteValueNode(stream, composed, u"</VALUE></PROP>", value);
}

void WriteSafeNode(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view begin,
                   std::u16string_view end, const XMLText& value) {
  XMLWriteBuffer* buffer = stream.buffer();
  // begin and end are copied into strings for the library because views carry no terminator.
  if (!buffer || value.IsNull() || begin.size() + end.size() > XMLWriteBuffer::kDirectUnits) {
    xml.WriteValueNode(stream, std::u16string(begin), std::u16string(end), value);
    return;
  }
  AppendBufferedNode(
      *buffer, begin.size(), [&](Units& out) -> Units& { return out << begin; }, value.view(), value,
      end);
}

void WriteSafeNodeView(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view begin,
                       std::u16string_view end, std::u16string_view value) {
  XMLWriteBuffer* buffer = stream.buffer();
  // One reserve for all three parts; a value too long for it goes straight to the copy below.
  if (buffer && begin.size() + value.size() + end.size() <= XMLWriteBuffer::kDirectUnits) {
    Units out(buffer->Reserve(begin.size() + value.size() + end.size()));
    char16_t* const valueStart = (out << begin).end();
    if (CopyPlainXMLText(value, valueStart)) {
      buffer->Commit((Units(valueStart + value.size()) << end).end());
      return;
    }
    // Not plain: nothing committed, the library decides below.
  }
  // The copy gives WriteSafeNode a terminated text, which it may again try in the buffer before
  // the library.
  const std::u16string text(value);
  WriteSafeNode(xml, stream, begin, end, text);
}

char16_t* BeginFilledValue(XMLWriteBuffer& buffer, std::u16string_view name, int hidden,
                           std::u16string_view type, size_t length) {
  // Head, value and kValueEnd are reserved at once; the caller writes exactly length units from
  // the returned pointer before EndFilledValue.
  Units out(buffer.Reserve(HeadUnits(name, type) + length + kValueEnd.size()));
  return AppendHead(out, name, hidden, type).end();
}

void EndFilledValue(XMLWriteBuffer& buffer, char16_t* value, size_t length) {
  // A plain value gets kValueEnd right after it, and head, value and end are committed together.
  if (IsPlainXMLText({value, length})) {
    buffer.Commit((Units(value + length) << kValueEnd).end());
    return;
  }
  // The units are copied out before Commit(value) leaves them past the committed head; the library
  // then appends the copy.
  const std::u16string copy(value, length);
  buffer.Commit(value);
  buffer.AppendByLibrary(copy);
  buffer.AppendUnits(kValueEnd);
}

void WriteStringProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                         int hidden, const XMLText& value) {
  // String and URL records differ only in TYPE; both values pass through WriteProperty, which
  // makes them safe.
  WriteProperty(xml, stream, name, hidden, u"STRING", value);
}

void WriteUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                      int hidden, const XMLText& value) {
  WriteProperty(xml, stream, name, hidden, u"URL", value);
}

void WriteBoolProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                       int hidden, int value) {
  WriteTrustedProperty(xml, stream, name, hidden, u"BOOL", value ? u"TRUE"sv : u"FALSE"sv);
}

void WriteIntProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                      int hidden, int32_t value) {
  // The int32_t is widened for Units; kMaxDigits leaves more room than the 11 units of
  // -2147483648.
  WriteComposed(xml, stream, HeadUnits(name, u"INT") + kMaxDigits + kValueEnd.size(),
                [&](Units& out) -> Units& {
                  return AppendHead(out, name, hidden, u"INT") << int64_t{value} << kValueEnd;
                });
}

void WriteUnsignedIntProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                              int hidden, uint32_t value) {
  // Widening to int64_t keeps large values positive: 4294967295 is written as such, not as -1.
  WriteComposed(xml, stream, HeadUnits(name, u"INT") + kMaxDigits + kValueEnd.size(),
                [&](Units& out) -> Units& {
                  return AppendHead(out, name, hidden, u"INT") << int64_t{value} << kValueEnd;
                });
}

void WriteDoubleProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                         int hidden, double value) {
  WriteTrustedProperty(xml, stream, name, hidden, u"DOUBLE", FormatDouble(value));
}

void WriteSnapshotControlCollectionProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                            std::u16string_view name, int hidden,
                                            const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"SNAPSHOTCONTROLCOLLECTION", value);
}

void WriteRectProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                       int hidden, const Rect& rect) {
  WriteComposed(xml, stream, HeadUnits(name, u"RECT") + kMaxRectUnits + kValueEnd.size(),
                [&](Units& out) -> Units& {
                  return AppendRect(AppendHead(out, name, hidden, u"RECT"), rect) << kValueEnd;
                });
}

void WriteAttributeStringProperty(const XMLUtilWrapper& xml, XMLStream stream, const XMLText& name,
                                  const XMLText& value) {
  WriteAttributeProperty(xml, stream, name, u"STRING", value);
}

void WriteAttributeUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, const XMLText& name,
                               const XMLText& value) {
  WriteAttributeProperty(xml, stream, name, u"URL", value);
}

void WriteRect(const XMLUtilWrapper& xml, XMLStream stream, const Rect& rect) {
  // Only the <RECT> block, with no property record around it.
  WriteComposed(xml, stream, kMaxRectUnits, [&](Units& out) -> Units& { return AppendRect(out, rect); });
}

}  // namespace tessivane
