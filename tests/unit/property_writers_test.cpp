/*
 * Checks that the property writers emit exact XML records: each property becomes a PROP holding
 * NAME, HIDDEN, TYPE and VALUE in that order, with the value escaped and a module-given name
 * written as it stands. Rectangles nest as RECT elements, attribute names are made safe, and a
 * failure from the XML library reaches the caller as a CaptureException carrying the library's
 * code and text. Each test writes into a TestStream and compares its UTF-8 form.
 */
#include "output/property_writers.h"

#include <gtest/gtest.h>

#include <climits>

#include "base/capture_exception.h"
#include "support/xml_stream.h"

namespace tessivane {
namespace {

using testing::TestStream;

// Each test gets its own wrapper and stream, so no test's output reaches another test's
// expectations.
class PropertyWriters : public ::testing::Test {
 protected:
  XMLUtilWrapper xml;
  TestStream stream;
};

TEST_F(PropertyWriters, TypedWritersProduceExactRecords) {
  // The hidden flag 1 is written as TRUE and the value 0 as FALSE.
  WriteBoolProperty(xml, stream, u"Visible", 1, 0);
  EXPECT_EQ(stream.Utf8(),
            "<PROP><NAME>Visible</NAME><HIDDEN>TRUE</HIDDEN><TYPE>BOOL</TYPE>"
            "<VALUE>FALSE</VALUE></PROP>");

  // Each case writes to a stream of its own, so every expected text holds exactly one record.
  struct Case {
    void (*write)(const XMLUtilWrapper&, XMLStream);
    const char* text;
  } cases[] = {
      {[](const XMLUtilWrapper& x, XMLStream s) { WriteStringProperty(x, s, u"Text", 0, u"a<b&c"); },
       "<PROP><NAME>Text</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>a&lt;b&amp;c</VALUE></PROP>"},
      {[](const XMLUtilWrapper& x, XMLStream s) { WriteUrlProperty(x, s, u"Href", 0, u"http://x/?a=1&b=2"); },
       "<PROP><NAME>Href</NAME><HIDDEN>FALSE</HIDDEN><TYPE>URL</TYPE><VALUE>http://x/?a=1&amp;b=2</VALUE></PROP>"},
      {[](const XMLUtilWrapper& x, XMLStream s) { WriteIntProperty(x, s, u"Index", 0, INT32_MIN); },
       "<PROP><NAME>Index</NAME><HIDDEN>FALSE</HIDDEN><TYPE>INT</TYPE><VALUE>-2147483648</VALUE></PROP>"},
      {[](const XMLUtilWrapper& x, XMLStream s) { WriteUnsignedIntProperty(x, s, u"Id", 1, 4294967295u); },
       "<PROP><NAME>Id</NAME><HIDDEN>TRUE</HIDDEN><TYPE>INT</TYPE><VALUE>4294967295</VALUE></PROP>"},
      {[](const XMLUtilWrapper& x, XMLStream s) { WriteDoubleProperty(x, s, u"Zoom", 0, 1000000); },
       "<PROP><NAME>Zoom</NAME><HIDDEN>FALSE</HIDDEN><TYPE>DOUBLE</TYPE><VALUE>1e+006</VALUE></PROP>"},
      {[](const XMLUtilWrapper& x, XMLStream s) {
         // Even a value meant as markup is escaped: "<x/>" comes out as &lt;x/&gt;.
         WriteSnapshotControlCollectionProperty(x, s, u"Applet Control Collection", 1, u"<x/>");
       },
       "<PROP><NAME>Applet Control Collection</NAME><HIDDEN>TRUE</HIDDEN>"
       "<TYPE>SNAPSHOTCONTROLCOLLECTION</TYPE><VALUE>&lt;x/&gt;</VALUE></PROP>"},
      // A name given by the module is trusted and written as it stands.
      {[](const XMLUtilWrapper& x, XMLStream s) { WriteProperty(x, s, u"A&B", 0, u"STRING", u""); },
       "<PROP><NAME>A&B</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE></VALUE></PROP>"},
  };
  for (const Case& c : cases) {
    TestStream s;
    c.write(xml, s);
    EXPECT_EQ(s.Utf8(), c.text);
  }
}

TEST_F(PropertyWriters, RectanglesKeepSignsAndUseCoordinates) {
  // The four fields are edges, not a size: 110 is the right edge, so the width here is 100.
  WriteRect(xml, stream, Rect{10, 20, 110, 45});
  EXPECT_EQ(stream.Utf8(), "<RECT><LEFT>10</LEFT><TOP>20</TOP><RIGHT>110</RIGHT><BOTTOM>45</BOTTOM></RECT>");

  TestStream property;
  // Negative edges keep their signs, and the rectangle is nested inside VALUE.
  WriteRectProperty(xml, property, u"Screen Relative Rectangle", 0, Rect{-8, -8, 1288, 1008});
  EXPECT_EQ(property.Utf8(),
            "<PROP><NAME>Screen Relative Rectangle</NAME><HIDDEN>FALSE</HIDDEN><TYPE>RECT</TYPE>"
            "<VALUE><RECT><LEFT>-8</LEFT><TOP>-8</TOP><RIGHT>1288</RIGHT><BOTTOM>1008</BOTTOM>"
            "</RECT></VALUE></PROP>");
}

TEST_F(PropertyWriters, AttributePropertiesMakeNamesSafe) {
  // In the attribute name, CR and LF each become a space and "<" is escaped, giving "data-
  // x&lt;y". Both records get HIDDEN FALSE though no flag is passed.
  WriteAttributeStringProperty(xml, stream, u"data-\r\nx<y", u"1 & 2");
  WriteAttributeUrlProperty(xml, stream, u"href", u"a.html");
  EXPECT_EQ(stream.Utf8(),
            "<PROP><NAME>data-  x&lt;y</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE>"
            "<VALUE>1 &amp; 2</VALUE></PROP>"
            "<PROP><NAME>href</NAME><HIDDEN>FALSE</HIDDEN><TYPE>URL</TYPE><VALUE>a.html</VALUE></PROP>");
}

TEST_F(PropertyWriters, LibraryFailureBecomesCaptureExceptionWithItsText) {
  try {
    // A null stream handle makes the library fail. FAIL is reached only if nothing throws.
    WriteStringProperty(xml, nullptr, u"Text", 0, u"x");
    FAIL() << "a null stream must fail";
  } catch (const CaptureException& failure) {
    EXPECT_EQ(failure.code, ZORXML_ERROR_NULL_STREAM);
    EXPECT_FALSE(failure.message.empty());
  }
}

}  // namespace
}  // namespace tessivane
