#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/property_names.h"  // the names every writer of properties passes
#include "output/rect.h"
#include "siblings/xml_util_wrapper.h"

namespace tessivane {

// One property record: NAME, HIDDEN, TYPE (all unchanged) and VALUE (made safe). On a
// buffered stream the record is put together in the buffer (a value that needs escaping goes
// to the library's safe writer); otherwise it reaches the library in one call: the constant
// head as the node's begin, the value, and the closing tags as its end.
void WriteProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name, int hidden,
                   std::u16string_view type, const XMLText& value);

void WriteStringProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                         int hidden, const XMLText& value);
void WriteUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                      int hidden, const XMLText& value);
// Numbers, booleans and rectangles need no escaping: each is written as one tag.
void WriteBoolProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                       int hidden, int value);
void WriteIntProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                      int hidden, int32_t value);
void WriteUnsignedIntProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                              int hidden, uint32_t value);
void WriteDoubleProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                         int hidden, double value);
void WriteSnapshotControlCollectionProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                            std::u16string_view name, int hidden,
                                            const std::u16string& value);
void WriteRectProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                       int hidden, const Rect& rect);

// Properties named by the page (HTML attributes): the name is made safe, with line
// breaks turned into spaces, and never hidden.
void WriteAttributeStringProperty(const XMLUtilWrapper& xml, XMLStream stream, const XMLText& name,
                                  const XMLText& value);
void WriteAttributeUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, const XMLText& name,
                               const XMLText& value);

// One <RECT> block.
void WriteRect(const XMLUtilWrapper& xml, XMLStream stream, const Rect& rect);

// Constant markup (a literal, without its terminator), appended as it stands.
template <std::size_t N>
void WriteMarkup(const XMLUtilWrapper& xml, XMLStream stream, const char16_t (&markup)[N]) {
  if (XMLWriteBuffer* buffer = stream.buffer()) return buffer->AppendUnits({markup, N - 1});
  xml.WriteTag(stream, markup);
}

// begin, value made safe, end: a node such as "<ID>" id "</ID>" (begin and end are the
// module's own markup).
void WriteSafeNode(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view begin,
                   std::u16string_view end, const XMLText& value);
// The same for a value that is a view (not terminated): a plain value goes straight into a
// buffered stream, anything else is copied and written as above.
void WriteSafeNodeView(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view begin,
                       std::u16string_view end, std::u16string_view value);

// A STRING property whose value of `length` units fill(out) writes to out: on a buffered
// stream straight into the buffer, so that a text kept in pieces (an element path) is not
// put together on its own first.
template <typename Fill>
void WriteFilledStringProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                               int hidden, std::size_t length, Fill&& fill);

// The parts of WriteFilledStringProperty on a buffered stream: the head, with room for the
// value after it (the value's start is answered), and the value's end, which checks it.
char16_t* BeginFilledValue(XMLWriteBuffer& buffer, std::u16string_view name, int hidden,
                           std::u16string_view type, std::size_t length);
void EndFilledValue(XMLWriteBuffer& buffer, char16_t* value, std::size_t length);

template <typename Fill>
void WriteFilledStringProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                               int hidden, std::size_t length, Fill&& fill) {
  XMLWriteBuffer* buffer = stream.buffer();
  if (buffer && length <= XMLWriteBuffer::kDirectUnits && name.size() <= XMLWriteBuffer::kDirectUnits) {
    char16_t* const value = BeginFilledValue(*buffer, name, hidden, u"STRING", length);
    fill(value);
    return EndFilledValue(*buffer, value, length);
  }
  std::u16string value(length, u'\0');
  fill(value.data());
  WriteStringProperty(xml, stream, name, hidden, value);
}

}  // namespace tessivane
