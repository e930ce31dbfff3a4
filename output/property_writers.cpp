#include "output/property_writers.h"

#include <array>
#include <charconv>
#include <string_view>

#include "output/text_format.h"

namespace tessivane {

namespace {

// Builds the constant parts of one record on the stack, so that a property costs one
// library call and no heap string. Names and types are the module's own short texts; a
// longer one moves the record to a heap string rather than being cut.
class RecordText {
 public:
  RecordText& operator<<(std::u16string_view text) {
    if (overflow_.empty() && length_ + text.size() < inline_.size()) {
      text.copy(inline_.data() + length_, text.size());
      length_ += text.size();
      return *this;
    }
    if (overflow_.empty()) overflow_.assign(inline_.data(), length_);
    overflow_ += text;
    return *this;
  }
  RecordText& operator<<(const char16_t* text) { return *this << std::u16string_view(text); }
  RecordText& operator<<(int64_t value) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    char16_t wide[24];
    size_t count = error == std::errc() ? static_cast<size_t>(end - digits) : 0;
    for (size_t i = 0; i < count; ++i) wide[i] = static_cast<char16_t>(digits[i]);
    return *this << std::u16string_view(wide, count);
  }

  // The text, terminated.
  const char16_t* c_str() {
    if (!overflow_.empty()) return overflow_.c_str();
    inline_[length_] = 0;
    return inline_.data();
  }

 private:
  std::array<char16_t, 256> inline_;
  size_t length_ = 0;
  std::u16string overflow_;
};

constexpr const char16_t* kValueEnd = u"</VALUE></PROP>";

RecordText& AppendHead(RecordText& text, const char16_t* name, int hidden, const char16_t* type) {
  return text << u"<PROP><NAME>" << name << u"</NAME><HIDDEN>" << (hidden ? u"TRUE" : u"FALSE")
              << u"</HIDDEN><TYPE>" << type << u"</TYPE><VALUE>";
}

void AppendRect(RecordText& text, const Rect& stated) {
  const Rect rect = NormalizedRect(stated);  // never written inside out
  text << u"<RECT><LEFT>" << int64_t{rect.left} << u"</LEFT><TOP>" << int64_t{rect.top}
       << u"</TOP><RIGHT>" << int64_t{rect.right} << u"</RIGHT><BOTTOM>" << int64_t{rect.bottom}
       << u"</BOTTOM></RECT>";
}

// A record whose value needs no escaping (digits, TRUE, FALSE): one tag.
void WriteTrustedProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                          int hidden, const char16_t* type, std::u16string_view value) {
  RecordText text;
  AppendHead(text, name, hidden, type) << value << kValueEnd;
  xml.WriteTag(stream, text.c_str());
}

void WriteAttributeProperty(const XMLUtilWrapper& xml, XMLStream stream, std::u16string name,
                            const char16_t* type, const std::u16string& value) {
  for (char16_t& c : name) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  RecordText middle;
  middle << u"</NAME><HIDDEN>FALSE</HIDDEN><TYPE>" << type << u"</TYPE><VALUE>";
  xml.WriteValueNode(stream, u"<PROP><NAME>", middle.c_str(), name);
  xml.WriteValueNode(stream, u"", kValueEnd, value);
}

}  // namespace

void WriteProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name, int hidden,
                   const char16_t* type, const XMLText& value) {
  RecordText head;
  AppendHead(head, name, hidden, type);
  xml.WriteValueNode(stream, head.c_str(), kValueEnd, value);
}

void WriteStringProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                         int hidden, const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"STRING", value);
}

void WriteUrlProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                      int hidden, const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"URL", value);
}

void WriteBoolProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                       int hidden, int value) {
  WriteTrustedProperty(xml, stream, name, hidden, u"BOOL", value ? u"TRUE" : u"FALSE");
}

void WriteIntProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                      int hidden, int32_t value) {
  RecordText text;
  AppendHead(text, name, hidden, u"INT") << int64_t{value} << kValueEnd;
  xml.WriteTag(stream, text.c_str());
}

void WriteUnsignedIntProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                              int hidden, uint32_t value) {
  RecordText text;
  AppendHead(text, name, hidden, u"INT") << int64_t{value} << kValueEnd;
  xml.WriteTag(stream, text.c_str());
}

void WriteDoubleProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                         int hidden, double value) {
  WriteTrustedProperty(xml, stream, name, hidden, u"DOUBLE", FormatDouble(value));
}

void WriteSnapshotControlCollectionProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                            const char16_t* name, int hidden,
                                            const std::u16string& value) {
  WriteProperty(xml, stream, name, hidden, u"SNAPSHOTCONTROLCOLLECTION", value);
}

void WriteRectProperty(const XMLUtilWrapper& xml, XMLStream stream, const char16_t* name,
                       int hidden, const Rect& rect) {
  RecordText text;
  AppendHead(text, name, hidden, u"RECT");
  AppendRect(text, rect);
  text << kValueEnd;
  xml.WriteTag(stream, text.c_str());
}

void WriteAttributeStringProperty(const XMLUtilWrapper& xml, XMLStream stream,
                                  const std::u16string& name, const std::u16string& value) {
  WriteAttributeProperty(xml, stream, name, u"STRING", value);
}

void WriteAttributeUrlProperty(const XMLUtilWrapper& xml, XMLStream stream,
                               const std::u16string& name, const std::u16string& value) {
  WriteAttributeProperty(xml, stream, name, u"URL", value);
}

void WriteRect(const XMLUtilWrapper& xml, XMLStream stream, const Rect& rect) {
  RecordText text;
  AppendRect(text, rect);
  xml.WriteTag(stream, text.c_str());
}

}  // namespace tessivane
