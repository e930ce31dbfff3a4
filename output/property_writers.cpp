#include "output/property_writers.h"

#include "output/text_format.h"

namespace tessivane {

namespace {

void WritePropertyHead(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                       int hidden, const char16_t* type) {
  xml.WriteTag(stream, u"<PROP>");
  xml.WriteTrustedValueNode(stream, u"<NAME>", u"</NAME>", name);
  xml.WriteTrustedValueNode(stream, u"<HIDDEN>", u"</HIDDEN>", FormatBool(hidden).c_str());
  xml.WriteTrustedValueNode(stream, u"<TYPE>", u"</TYPE>", type);
}

void WriteAttributeProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string name,
                            const char16_t* type, const std::u16string& value) {
  for (char16_t& c : name) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  xml.WriteTag(stream, u"<PROP>");
  xml.WriteValueNode(stream, u"<NAME>", u"</NAME>", name.c_str());
  xml.WriteTrustedValueNode(stream, u"<HIDDEN>", u"</HIDDEN>", u"FALSE");
  xml.WriteTrustedValueNode(stream, u"<TYPE>", u"</TYPE>", type);
  xml.WriteValueNode(stream, u"<VALUE>", u"</VALUE>", value.c_str());
  xml.WriteTag(stream, u"</PROP>");
}

}  // namespace

void WriteProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name, int hidden,
                   const char16_t* type, const char16_t* value) {
  WritePropertyHead(xml, stream, name, hidden, type);
  xml.WriteValueNode(stream, u"<VALUE>", u"</VALUE>", value);
  xml.WriteTag(stream, u"</PROP>");
}

void WriteStringProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                         int hidden, const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"STRING", value.c_str());
}

void WriteUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                      int hidden, const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"URL", value.c_str());
}

void WriteBoolProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                       int hidden, int value) {
  WriteProperty(xml, stream, name, hidden, u"BOOL", FormatBool(value).c_str());
}

void WriteIntProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                      int hidden, int32_t value) {
  WriteProperty(xml, stream, name, hidden, u"INT", FormatInt(value).c_str());
}

void WriteUnsignedIntProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                              int hidden, uint32_t value) {
  WriteProperty(xml, stream, name, hidden, u"INT", FormatUnsigned(value).c_str());
}

void WriteDoubleProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                         int hidden, double value) {
  WriteProperty(xml, stream, name, hidden, u"DOUBLE", FormatDouble(value).c_str());
}

void WriteSnapshotControlCollectionProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                            const char16_t* name, int hidden,
                                            const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"SNAPSHOTCONTROLCOLLECTION", value.c_str());
}

void WriteRectProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                       int hidden, const Rect& rect) {
  WritePropertyHead(xml, stream, name, hidden, u"RECT");
  xml.WriteTag(stream, u"<VALUE>");
  WriteRect(xml, stream, rect);
  xml.WriteTag(stream, u"</VALUE>");
  xml.WriteTag(stream, u"</PROP>");
}

void WriteAttributeStringProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                  const std::u16string& name, const std::u16string& value) {
  WriteAttributeProperty(xml, stream, name, u"STRING", value);
}

void WriteAttributeUrlProperty(const XMLUtilWrapper& xml, XMLStream stream,
                               const std::u16string& name, const std::u16string& value) {
  WriteAttributeProperty(xml, stream, name, u"URL", value);
}

void WriteRect(const XMLUtilWrapper& xml, XMLStream stream, const Rect& stated) {
  const Rect rect = NormalizedRect(stated);  // never written inside out
  xml.WriteTag(stream, u"<RECT>");
  xml.WriteTrustedValueNode(stream, u"<LEFT>", u"</LEFT>", FormatInt(rect.left).c_str());
  xml.WriteTrustedValueNode(stream, u"<TOP>", u"</TOP>", FormatInt(rect.top).c_str());
  xml.WriteTrustedValueNode(stream, u"<RIGHT>", u"</RIGHT>", FormatInt(rect.right).c_str());
  xml.WriteTrustedValueNode(stream, u"<BOTTOM>", u"</BOTTOM>", FormatInt(rect.bottom).c_str());
  xml.WriteTag(stream, u"</RECT>");
}

}  // namespace tessivane
