// Writes collected in an XMLWriteBuffer reach the stream exactly as the same writes made one
// library call each: every kind of writer, every kind of text, in order, across hand-overs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/capture_exception.h"
#include "output/property_writers.h"
#include "siblings/xml_util_wrapper.h"
#include "support/xml_stream.h"

namespace tessivane {
namespace {

using namespace std::string_literals;
using testing::TestStream;

// Texts that take each way through the buffer: plain, needing escaping, U+0000 (which
// reaches the library as U+FFFD), controls, surrogates alone and in pairs, noncharacters,
// and texts longer than one buffered piece.
std::vector<std::u16string> Texts() {
  std::vector<std::u16string> texts = {
      u"",       u"plain 123",  u"a&b",         u"<x>",        u"say \"hi\"", u"it's",
      u"one\rtwo", u"tab\there", u"line\nfeed", u"bell\a",     u"nul\0after"s, u"\u00E9\u4E2D",
      u"\xD800",  u"x\xDC00",    u"\U0001F600",  u"\xD83D\xDE00x\xD83D", u"\uFFFE\uFFFF\uFFFD",
  };
  texts.push_back(std::u16string(3000, u'p'));
  texts.push_back(std::u16string(3000, u'p') + u"&");
  texts.push_back(u"\0"s + std::u16string(2500, u'n'));
  return texts;
}

using Write = std::function<void(const XMLUtilWrapper&, XMLStream, const std::u16string&)>;

const Write kWrites[] = {
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { WriteStringProperty(x, s, u"Text", 0, t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { WriteUrlProperty(x, s, u"Href", 1, t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { WriteAttributeStringProperty(x, s, t, t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { x.WriteValueNode(s, u"<ID>", u"</ID>", t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { x.WriteUntrustedText(s, t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) {
      x.WriteTrustedValueNode(s, u"<T>", u"</T>", t);
    },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { x.WriteTag(s, t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) { x.WriteTrustedText(s, t); },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) {
      x.CopyTrustedBufferToStream(s, t.data(), static_cast<int>(t.size()));
    },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) {
      WriteSafeNode(x, s, u"<ID>", u"</ID>", t);
      WriteMarkup(x, s, u"<OBJECT>");
    },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) {
      WriteFilledStringProperty(x, s, u"Element Path", 0, t.size(), [&](char16_t* out) { t.copy(out, t.size()); });
    },
    // A view that is not terminated: what follows it must not be written.
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string& t) {
      const std::u16string followed = t + u"&tail<";
      WriteSafeNodeView(x, s, u"<ID>", u"</ID>", std::u16string_view(followed).substr(0, t.size()));
    },
    [](const XMLUtilWrapper& x, XMLStream s, const std::u16string&) {
      WriteIntProperty(x, s, u"Index", 0, INT32_MIN);
      WriteUnsignedIntProperty(x, s, u"Id", 1, 4294967295u);
      WriteBoolProperty(x, s, u"Visible", 1, 0);
      WriteDoubleProperty(x, s, u"Zoom", 0, 0.5);
      WriteRectProperty(x, s, u"Screen Relative Rectangle", 0, Rect{-8, -8, 1288, 1008});
      WriteRect(x, s, Rect{10, 20, 5, 45});
    },
};

class XMLWriteBufferTest : public ::testing::Test {
 protected:
  XMLUtilWrapper xml;
};

TEST_F(XMLWriteBufferTest, BufferedWritesEqualOneLibraryCallEach) {
  TestStream direct, buffered;
  XMLWriteBuffer buffer(xml, buffered);
  const XMLStream through(buffered.get(), &buffer);
  size_t units = 0;
  // Rounds until several buffers' worth went through, so that hand-overs fall everywhere.
  for (int round = 0; units < 4 * XMLWriteBuffer::kCapacity; ++round) {
    for (const std::u16string& text : Texts()) {
      for (const Write& write : kWrites) {
        write(xml, direct, text);
        write(xml, through, text);
      }
    }
    units = direct.Text().size();
  }
  buffer.Flush();
  const std::u16string expected = direct.Text();
  ASSERT_EQ(buffered.Text().size(), expected.size());
  EXPECT_TRUE(buffered.Text() == expected);
}

TEST_F(XMLWriteBufferTest, ValuesAreMadeSafeByTheLibraryAndMarkupKeptAsItIs) {
  TestStream stream;
  XMLWriteBuffer buffer(xml, stream);
  const XMLStream through(stream.get(), &buffer);
  WriteStringProperty(xml, through, u"A&B", 0, u"x<y\r\0z"s);
  WriteAttributeUrlProperty(xml, through, u"[on\r\nx]", u"a.html?b=1&c=2");
  xml.WriteTag(through, u"<TAG>\0"s);
  const std::u16string followed = u"a<b\0c&rest"s;
  WriteSafeNodeView(xml, through, u"<ID>", u"</ID>", std::u16string_view(followed).substr(0, 5));
  buffer.Flush();
  EXPECT_EQ(stream.Text(),
            u"<PROP><NAME>A&B</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE>"
            u"<VALUE>x&lt;y&#13;\uFFFDz</VALUE></PROP>"
            u"<PROP><NAME>[on  x]</NAME><HIDDEN>FALSE</HIDDEN><TYPE>URL</TYPE>"
            u"<VALUE>a.html?b=1&amp;c=2</VALUE></PROP>"
            u"<TAG>\uFFFD<ID>a&lt;b\uFFFDc</ID>");
}

// Whatever reads or sizes the stream first hands the buffer over.
TEST_F(XMLWriteBufferTest, ReadingTheStreamSeesEveryWriteBeforeIt) {
  TestStream stream;
  XMLWriteBuffer buffer(xml, stream);
  const XMLStream through(stream.get(), &buffer);
  xml.WriteTag(through, u"<A>");
  EXPECT_EQ(xml.CalculateStreamSize(through), 6);
  xml.WriteValueNode(through, u"<B>", u"</B>", u"&");
  EXPECT_EQ(xml.ReadStream(through), u"<A><B>&amp;</B>");
}

TEST_F(XMLWriteBufferTest, AFailedHandOverThrowsTheLibrarysCodeAndText) {
  XMLWriteBuffer buffer(xml, nullptr);
  xml.WriteTag(XMLStream(nullptr, &buffer), u"<A>");
  try {
    buffer.Flush();
    FAIL() << "handing over to a null stream must fail";
  } catch (const CaptureException& failure) {
    EXPECT_EQ(failure.code, ZORXML_ERROR_NULL_STREAM);
    EXPECT_EQ(failure.message, u"CopyTrustedBufferToStream: the stream handle is null");
  }
  buffer.Flush();  // nothing is left to hand over
}

TEST(PlainXMLText, OnlyTextThatNoEscapingChangesIsPlain) {
  const struct {
    std::u16string text;
    bool plain;
  } cases[] = {
      {u"", true},
      {u"Some text, 1-2 (3) [4] {5} /6\\ ~!@#$%^*=+|;:?,.", true},
      {u"\u00E9\u4E2D\uD7FF\uE000\uFFFD\u0080\u009F", true},
      {std::u16string(37, u'w') + u"&", false},  // in the tail after the blocks of eight
      {u"<" + std::u16string(37, u'w'), false},  // in the first block
      {u"a>", false},
      {u"\"", false},
      {u"'", false},
      {u"\t", false},
      {u"\n", false},
      {u"\r", false},
      {u"\x1F", false},
      {u"\x7F", false},  // DEL is left to the library too
      {u"x\0"s, false},
      {u"\xD800\xDC00", false},  // even a valid pair goes to the library
      {u"\xDBFF", false},
      {u"abcdefg\uFFFE", false},
      {u"abcdefgh\uFFFF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainXMLText(c.text), c.plain) << std::string(c.text.begin(), c.text.end());
    std::u16string copy(c.text.size(), u'#');
    EXPECT_EQ(CopyPlainXMLText(c.text, copy.data()), c.plain);
    if (c.plain) {
      EXPECT_EQ(copy, c.text);
    }
  }
}

}  // namespace
}  // namespace tessivane
