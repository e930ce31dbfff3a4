#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
                         int hidden, const std::u16string& value);
void WriteUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string_view name,
                      int hidden, const std::u16string& value);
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
void WriteAttributeStringProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                  const std::u16string& name, const std::u16string& value);
void WriteAttributeUrlProperty(const XMLUtilWrapper& xml, XMLStream stream,
                               const std::u16string& name, const std::u16string& value);

// One <RECT> block.
void WriteRect(const XMLUtilWrapper& xml, XMLStream stream, const Rect& rect);

}  // namespace tessivane
