// Page texts that XML cannot carry as they stand: U+0000 and carriage returns, captured
// and written through the exports, and read back by an XML parser.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "content/content_page.h"

namespace tessivane::testing {
namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The VALUE of the first property with this name inside an element object, as a parser
// reads it.
std::string ParsedValue(const std::string& object, const std::string& name) {
  pugi::xml_document document;
  const std::string text = "<CAPTURE>" + object + "</OBJECT></CAPTURE>";
  if (!document.load_buffer(text.data(), text.size())) return "(does not parse)";
  for (const pugi::xpath_node& found : document.select_nodes("//PROP")) {
    if (name == found.node().child_value("NAME")) return found.node().child_value("VALUE");
  }
  return "(no " + name + ")";
}

TEST(TextOutput, NulIsCarriedAsReplacementCharacterInIdsPathsNamesAndValues) {
  ContentPage page;
  page.body.Add("a").Id("nul\0after"s).Attr("da\0ta"s, "one\0two"s).Box(10, 10, 40, 20);
  page.Capture();

  const std::string id = "nul" + kReplacement + "after";
  const std::string object = page.Object(id);
  ASSERT_FALSE(object.empty()) << page.xml;
  for (const std::string& record :
       {Prop("Tag Id", "STRING", id), Prop("Element Path", "STRING", "a[@id=&apos;" + id + "&apos;]"),
        Prop("[da" + kReplacement + "ta]", "STRING", "one" + kReplacement + "two"),
        Prop("[id]", "STRING", id)}) {
    EXPECT_NE(object.find(record), std::string::npos) << record << "\n" << object;
  }
  pugi::xml_document whole;
  const std::string document = "<CAPTURE>" + page.xml + "</CAPTURE>";
  EXPECT_TRUE(whole.load_buffer(document.data(), document.size()));
}

TEST(TextOutput, CarriageReturnsReadBackExactly) {
  ContentPage page;
  page.body.Add("textarea").Id("notes").Value("one\r\ntwo\rthree").Attr("title", "a\rb").Box(10, 20, 200, 100);
  page.Capture();

  const std::string object = page.Object("notes");
  EXPECT_NE(object.find(Prop("Text", "STRING", "one&#13;\ntwo&#13;three")), std::string::npos) << object;
  EXPECT_NE(object.find(Prop("[title]", "STRING", "a&#13;b")), std::string::npos) << object;
  EXPECT_EQ(ParsedValue(object, "Text"), "one\r\ntwo\rthree");
  EXPECT_EQ(ParsedValue(object, "[title]"), "a\rb");
}

// The document is collected in a buffer and handed to the XML library in large appends;
// values that need escaping go to the library. Values of every kind and length, many of them
// on one page (more than one buffer's worth), come out exactly as the library writes them.
TEST(TextOutput, ValuesOfEveryKindAndLengthAreWrittenExactly) {
  const std::string longPlain(5000, 'x');
  std::string longOther;
  for (int i = 0; i < 12000; ++i) longOther += i % 3 ? "\xC3\xA9" : "q";  // é: two bytes each
  const struct {
    std::string value;
    std::string written;
  } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"tab\there\nline\rend", "tab\there\nline&#13;end"},
      {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},  // é 中 and a pair
      {"x\xEF\xBF\xBEy", "x" + kReplacement + "y"},                              // U+FFFE
      {longPlain, longPlain},
      {longPlain + "&", longPlain + "&amp;"},
      {"<" + longPlain, "&lt;" + longPlain},
      {longOther, longOther},
  };
  ContentPage page;
  for (int copy = 0; copy < 3; ++copy) {
    SceneNode element = page.body.Add("a").Id("kinds" + std::to_string(copy)).Box(10, 10 + copy, 40, 20);
    for (size_t i = 0; i < std::size(cases); ++i) element.Attr("data-k" + std::to_string(i), cases[i].value);
  }
  page.Capture();

  for (int copy = 0; copy < 3; ++copy) {
    const std::string object = page.Object("kinds" + std::to_string(copy));
    ASSERT_FALSE(object.empty()) << page.xml.substr(0, 2000);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const std::string record = Prop("[data-k" + std::to_string(i) + "]", "STRING", cases[i].written);
      EXPECT_NE(object.find(record), std::string::npos) << "case " << i << " copy " << copy;
    }
  }
  pugi::xml_document whole;
  const std::string document = "<CAPTURE>" + page.xml + "</CAPTURE>";
  EXPECT_TRUE(whole.load_buffer(document.data(), document.size()));
}

// Links, images and inputs keep their texts with the capture (not in strings of their own):
// texts short and long (past the capture's ordinary blocks), needing escaping or holding
// U+0000, come out as they went in, in every record that carries them.
TEST(TextOutput, TextsOfLinksImagesAndInputsAreWrittenExactly) {
  const std::string longPlain(9000, 'y');
  const struct {
    std::string value;
    std::string written;
  } cases[] = {
      {"go", "go"},
      {"", ""},
      {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
      {"nul\0after"s, "nul" + kReplacement + "after"},
      {longPlain, longPlain},
      {longPlain + "\0&"s, longPlain + kReplacement + "&amp;"},
  };
  ContentPage page;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string& value = cases[i].value;
    const std::string n = std::to_string(i);
    page.body.Add("a").Id("link" + n).Attr("href", "page" + n + ".html").Attr("title", value).Attr("onclick", value)
        .Box(10, 10, 40, 20);
    // (an image is an element of its own only as an image map)
    page.body.Add("img").Id("image" + n).Attr("src", "image" + n + ".png").Attr("usemap", value).Attr("ismap", "")
        .Box(10, 40, 40, 20);
    page.body.Add("input").Id("field" + n).Attr("type", "text").Attr("name", value).Value(value).Box(10, 70, 40, 20);
    page.body.Add("input").Id("press" + n).Attr("type", "button").Value(value).Box(10, 100, 40, 20);
  }
  page.Capture();

  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string& written = cases[i].written;
    const std::string n = std::to_string(i);
    const std::string link = page.Object("link" + n);
    EXPECT_NE(link.find(Prop("[onclick]", "STRING", written)), std::string::npos) << "case " << i;
    EXPECT_NE(link.find(Prop("[title]", "STRING", written)), std::string::npos) << "case " << i;
    EXPECT_NE(link.find(Prop("Href", "URL", "https://example.com/page" + n + ".html") +
                        Prop("On Click", "STRING", written) + Prop("Title", "STRING", written) +
                        Rects({{110, 260, 150, 280}})),
              std::string::npos)
        << "case " << i;
    EXPECT_EQ(page.Own("image" + n, Prop("[usemap]", "URL", written)),
              Prop("Is Map", "BOOL", "TRUE") + Prop("Use Map", "URL", written) +
                  Prop("Src", "URL", "https://example.com/image" + n + ".png") + "</PROPERTIES>")
        << "case " << i;
    const std::string field = page.Object("field" + n);
    EXPECT_NE(field.find(Prop("Input Type", "STRING", "text") + Prop("Input Value", "STRING", written) +
                         Prop("Name", "STRING", written) + Prop("Src", "URL", "")),
              std::string::npos)
        << "case " << i;
    EXPECT_NE(field.find(Prop("Text", "STRING", written)), std::string::npos) << "case " << i;
    // A button without a value shows no text of its own ("button" has no default).
    EXPECT_NE(page.Object("press" + n).find(Prop("Input Value", "STRING", written) + Prop("Name", "STRING", "") +
                                            Prop("Src", "URL", "") + Prop("Text", "STRING", written)),
              std::string::npos)
        << "case " << i;
  }
  pugi::xml_document whole;
  const std::string document = "<CAPTURE>" + page.xml + "</CAPTURE>";
  EXPECT_TRUE(whole.load_buffer(document.data(), document.size()));
}

}  // namespace
}  // namespace tessivane::testing
