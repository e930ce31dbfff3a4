// The inspector page generator: captures of browser scenes through the exported functions
// turned into a page, the capture read back from the page's data element.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "platform/model/model_browser.h"
#include "platform/unicode.h"
#include "tools/inspector/inspector_page.h"
#include "tools/inspector/json_text.h"

namespace tessivane::testing {
namespace {

using inspector::BuildInspectorPage;
using inspector::InspectorError;
using inspector::InspectorPicture;
using inspector::InspectorSource;

constexpr char kDataOpen[] = "<script id=\"capture-data\" type=\"application/json\">";

// The page's data element, parsed; fails the test when the data does not end where the
// page's own markup says it does.
struct Inspected {
  std::string html;
  std::string dataText;
  Json::Value data;

  const Json::Value& Object(size_t index) const { return data["objects"][static_cast<Json::ArrayIndex>(index)]; }
  // A property's value by name, or null when the object has none.
  Json::Value Property(const Json::Value& object, const std::string& name) const {
    for (const Json::Value& prop : object["props"]) {
      if (data["names"][prop[0].asUInt()].asString() == name) return prop[3];
    }
    return Json::Value();
  }
};

Inspected Inspect(const std::string& xml, std::optional<InspectorPicture> picture = std::nullopt) {
  Inspected page;
  page.html = BuildInspectorPage(InspectorSource{"test capture", xml, std::move(picture)});
  const size_t open = page.html.find(kDataOpen);
  EXPECT_NE(open, std::string::npos);
  if (open == std::string::npos) return page;
  const size_t begin = open + sizeof kDataOpen - 1;
  page.dataText = page.html.substr(begin, page.html.find("</script", begin) - begin);
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  EXPECT_TRUE(reader->parse(page.dataText.data(), page.dataText.data() + page.dataText.size(), &page.data, &errors))
      << errors;
  return page;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

Json::Value Rect(int left, int top, int right, int bottom) {
  Json::Value rect(Json::arrayValue);
  for (int side : {left, top, right, bottom}) rect.append(side);
  return rect;
}

// The ids of the objects in document order, read from the envelopes.
std::vector<std::string> EnvelopeIds(const std::string& xml) {
  std::vector<std::string> ids;
  for (size_t at = xml.find("<OBJECT><ID>"); at != std::string::npos; at = xml.find("<OBJECT><ID>", at + 1)) {
    const size_t begin = at + 12;
    ids.push_back(xml.substr(begin, xml.find("</ID>", begin) - begin));
  }
  return ids;
}

TEST(InspectorPage, SampleBrowserCaptureIsCarriedWholeInDocumentOrder) {
  SceneCapture capture(platform::model::LoadSceneFile(TESSIVANE_EXAMPLES_DIR "/browser.json"));
  const std::string xml = capture.CaptureAndWrite(capture.FirstWindow());
  const Inspected page = Inspect(xml);
  const Json::Value& objects = page.data["objects"];

  const std::vector<std::string> ids = EnvelopeIds(xml);
  ASSERT_EQ(objects.size(), ids.size());
  ASSERT_GT(ids.size(), 40u);
  size_t items = 0;
  for (Json::ArrayIndex i = 0; i < objects.size(); ++i) {
    const Json::Value& object = objects[i];
    EXPECT_EQ(object["id"].asString(), ids[i]) << i;
    const int parent = object["parent"].asInt();
    EXPECT_LT(parent, static_cast<int>(i));
    if (object["type"].asString() == "ListBoxItem") {
      // An item record has no HIDDEN node; its id is its list's id and its index.
      ++items;
      EXPECT_FALSE(object.isMember("hidden"));
      ASSERT_GE(parent, 0);
      EXPECT_EQ(object["id"].asString(),
                objects[parent]["id"].asString() + ":" + page.Property(object, "Index").asString());
    } else if (object["type"].asString() != "MenuItem" && object["type"].asString() != "TreeItem") {
      EXPECT_TRUE(object["hidden"].isBool()) << object["id"];
    }
  }
  EXPECT_GT(items, 0u);

  const Json::Value& window = page.Object(0);
  EXPECT_EQ(window["parent"].asInt(), -1);
  EXPECT_EQ(window["type"].asString(), "Window");
  EXPECT_EQ(page.Property(window, "Text").asString(), "Sample order form - Mozilla Firefox");
  EXPECT_EQ(page.Property(window, "Screen Relative Rectangle"), Rect(-8, -8, 1288, 992));
  // The content browser carries its result blocks, empty here, and its document records.
  bool browser = false;
  for (const Json::Value& object : objects) {
    if (!object.isMember("document")) continue;
    browser = true;
    EXPECT_TRUE(object["queries"].isArray() && object["queries"].empty());
    EXPECT_TRUE(object["points"].isArray() && object["scripts"].isArray());
    ASSERT_FALSE(object["document"].empty());
    EXPECT_EQ(object["document"][0][0].asInt(), 0);
    EXPECT_EQ(object["document"][0][1].asString(), "HTML");
  }
  EXPECT_TRUE(browser);
}


TEST(InspectorPage, JsonTextsCannotLeaveTheirScriptElement) {
  struct Case {
    const char* input;
    const char* json;
  };
  const Case cases[] = {
      {"a</script>", R"("a\u003c\/script\u003e")"},
      {"<!--&", R"("\u003c!--\u0026")"},
      {"\"\\", R"("\"\\")"},
      {"\t\r\n\x01\x7f", R"("\t\r\n\u0001\u007f")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},  // kept as they are
      {"\xff", R"("\ufffd")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},              // an overlong "/"
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},    // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
      {"\xe2\x82", R"("\ufffd\ufffd")"},              // cut short at the end
  };
  for (const Case& c : cases) {
    std::string out;
    inspector::AppendJsonString(out, c.input);
    EXPECT_EQ(out, c.json) << c.input;
  }
}

// Answers the page's scripts as a page would: the query evaluator with query records, any
// other script with one value, all chosen by the page.
class HostilePageScripts : public platform::model::ScriptHost {
 public:
  void RunScript(platform::model::ModelDocument&, platform::model::ModelNode& script,
                 const std::u16string& text) override {
    Json::Value answer;
    answer["valueType"] = "STRING";
    if (text.find(u"CalvorethXPathEvaluator.ProcessQueries([") != std::u16string::npos) {
      answer["value"] = queryAnswer;
    } else if (text.find(u"inspector-invoke") != std::u16string::npos) {
      answer["value"] = invokeValue;
    } else {
      answer["value"] = "null";
      answer["valueType"] = "NULL";
    }
    script.SetTextContent(platform::Utf8ToUtf16(Json::writeString(Json::StreamWriterBuilder(), answer)));
  }
  std::string queryAnswer, invokeValue;
};

// Texts a page controls that would end the data element, open a comment, end a JavaScript
// line or fill a placeholder of the page template, were they inserted as they are.
const std::string kHostile[] = {
    "</script><script>document.title='owned'</script>",
    "</SCRIPT ><img src=x onerror=alert('owned')>",
    "<!--<script>",
    "line\xe2\x80\xa8separator\xe2\x80\xa9paragraph",
    "{{data}}{{script}}{{nonce}}",
    "quote\" backslash\\ slash/ amp& ]]> tab\t",
};

TEST(InspectorPage, HostilePageTextsStayInertData) {
  BrowserScene scene;
  SceneDocument page = scene.pages[0];
  page.Title(kHostile[0]);
  SceneNode body = page.Root("html").Add("body").Id("main").Box(0, 0, 783, 400);
  for (size_t i = 0; i < std::size(kHostile); ++i) {
    body.Add("a").Attr("href", "next.html").Attr("data-x", kHostile[i]).Box(8, 8 + 30.0 * i, 300, 20).AddText(kHostile[i]);
  }
  body.Add("input").Attr("x</script>", "attribute name").Box(8, 300, 100, 20).Value(kHostile[1]);
  BrowserCapture run(scene);
  HostilePageScripts scripts;
  run.capture.Browser().SetScriptHost(&scripts);
  ASSERT_EQ(AddQuery(run.capture.Configuration(), platform::Utf8ToUtf16(kHostile[2]).c_str()), 0);
  scripts.queryAnswer = "<QUERYRESULT><QUERY>&lt;/script&gt;</QUERY><RESULT><RESULTTYPE>SCALAR</RESULTTYPE>"
                        "<RESULTVALUE><TYPE>STRING</TYPE><VALUE>&lt;!--</VALUE></RESULTVALUE></RESULT></QUERYRESULT>";
  scripts.invokeValue = kHostile[0];
  const std::string first = run.capture.CaptureAndWrite(kBrowserWindow);
  AddCommand(run.capture.Configuration(), FindId(first, "XUL", "tabbrowser"), u"Invoke JavaScript",
             u"'inspector-invoke'");
  const std::string xml = run.capture.CaptureAndWrite(kBrowserWindow);
  run.capture.Browser().SetScriptHost(nullptr);
  ASSERT_NE(xml.find("&lt;/script&gt;"), std::string::npos) << xml;

  const Inspected inspected = Inspect(xml);
  // The data element ends where the page's markup ends it, and nothing in it could end it
  // sooner or start markup: no "<" at all, no line separators.
  EXPECT_EQ(Count(Lower(inspected.html), "</script"), 2u);
  EXPECT_EQ(inspected.dataText.find('<'), std::string::npos);
  EXPECT_EQ(inspected.dataText.find("\xe2\x80\xa8"), std::string::npos);
  EXPECT_EQ(inspected.dataText.find("\xe2\x80\xa9"), std::string::npos);
  std::string markup = inspected.html;
  markup.erase(markup.find(inspected.dataText), inspected.dataText.size());
  EXPECT_EQ(markup.find("owned"), std::string::npos);
  EXPECT_EQ(markup.find("{{"), std::string::npos);

  // Every text arrives unchanged as data.
  std::vector<std::string> attributeValues, scriptValues, queryTexts;
  for (const Json::Value& object : inspected.data["objects"]) {
    Json::Value value = inspected.Property(object, "[data-x]");
    if (value.isString()) attributeValues.push_back(value.asString());
    if (inspected.Property(object, "[x</script>]").isString()) scriptValues.push_back("attribute name");
    for (const Json::Value& result : object["scripts"]) scriptValues.push_back(result[2].asString());
    for (const Json::Value& query : object["queries"]) {
      queryTexts.push_back(query["query"].asString());
      queryTexts.push_back(query["result"]["value"].asString());
    }
  }
  EXPECT_EQ(attributeValues, std::vector<std::string>(std::begin(kHostile), std::end(kHostile)));
  EXPECT_EQ(scriptValues, (std::vector<std::string>{kHostile[0], "attribute name"}));
  EXPECT_EQ(queryTexts, (std::vector<std::string>{"</script>", "<!--"}));
}

TEST(InspectorPage, UnreadableCapturesAreRefusedWithTheReason) {
  struct Case {
    std::string xml;
    std::string message;
  };
  const std::string rect = "<OBJECT><ID>a&lt;b</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES><PROP><NAME>R</NAME>"
                           "<HIDDEN>FALSE</HIDDEN><TYPE>RECT</TYPE><VALUE><RECT><LEFT>1</LEFT><TOP>2</TOP>"
                           "<RIGHT>";
  const Case cases[] = {
      {"<OBJECT><ID>x</ID>", "not well-formed XML"},
      {"<OBJECT></OBJECT><PROP/>", "unexpected <PROP> among the objects"},
      {"<OBJECT></OBJECT>stray", "unexpected text among the objects"},
      {rect + "3x</RIGHT><BOTTOM>4</BOTTOM></RECT></VALUE></PROP></PROPERTIES></OBJECT>",
       "object a<b: the RIGHT of a rectangle is not a 32-bit integer: '3x'"},
      {rect + "2147483648</RIGHT><BOTTOM>4</BOTTOM></RECT></VALUE></PROP></PROPERTIES></OBJECT>",
       "the RIGHT of a rectangle is not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    try {
      BuildInspectorPage(InspectorSource{"bad", c.xml, std::nullopt});
      ADD_FAILURE() << "accepted: " << c.xml;
    } catch (const InspectorError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(BuildInspectorPage(InspectorSource{"bad", "", InspectorPicture{"GIF89a not a png at all", std::nullopt}}),
               InspectorError);
}

TEST(InspectorPage, AnEmptyCaptureGivesAnEmptyTree) {
  for (const char* xml : {"", "<CAPTURE></CAPTURE>"}) {
    const Inspected page = Inspect(xml);
    EXPECT_TRUE(page.data["objects"].isArray() && page.data["objects"].empty()) << xml;
  }
}

TEST(InspectorPage, DeepCapturesAreReadInALoop) {
  // 100,000 objects each the only child of the one before, and a document as deep.
  constexpr int kDepth = 100000;
  std::string xml;
  xml.reserve(kDepth * 120);
  for (int i = 0; i < kDepth; ++i) {
    xml += "<OBJECT><ID>" + std::to_string(i) + "</ID><TYPE>HTMLElement</TYPE><HIDDEN>FALSE</HIDDEN>"
           "<PROPERTIES></PROPERTIES><CHILDREN>";
  }
  for (int i = 0; i < kDepth; ++i) xml += "</CHILDREN></OBJECT>";
  std::string document = "<OBJECT><ID>doc</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN><HTMLDOCUMENT>";
  for (int i = 0; i < kDepth; ++i) document += "<HTMLELEMENT><NAME>DIV</NAME><REFID></REFID>";
  for (int i = 0; i < kDepth; ++i) document += "</HTMLELEMENT>";
  xml += document + "<HTMLELEMENT><NAME>P</NAME><REFID>0</REFID></HTMLELEMENT></HTMLDOCUMENT></OBJECT>";

  // Read as text: a general JSON reader takes far longer over 200,000 records than the page.
  const std::string html = BuildInspectorPage(InspectorSource{"deep", xml, std::nullopt});
  EXPECT_EQ(Count(html, "{\"parent\":"), static_cast<size_t>(kDepth + 1));
  EXPECT_NE(html.find("{\"parent\":99998,\"id\":\"99999\","), std::string::npos);
  EXPECT_NE(html.find("{\"parent\":-1,\"id\":\"doc\","), std::string::npos);
  // The document's records: the deepest at depth 99,999, then the next one back at the top.
  EXPECT_NE(html.find("[99998,\"DIV\",\"\"],[99999,\"DIV\",\"\"],[0,\"P\",\"0\"]]"), std::string::npos);
}

// A 2 x 1 PNG: a red and a blue pixel.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02"
    "\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\x00\x0b\xfc"
    "\x02\xfe\x5d\xdc\x82\x3f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

TEST(InspectorPage, AScreenshotTravelsAsADataUrlWithItsScreenPosition) {
  const Inspected page = Inspect("", InspectorPicture{kPng, std::make_pair(-8, 120)});
  const Json::Value& picture = page.data["picture"];
  EXPECT_EQ(picture["left"].asInt(), -8);
  EXPECT_EQ(picture["top"].asInt(), 120);
  EXPECT_EQ(picture["width"].asInt(), 2);
  EXPECT_EQ(picture["height"].asInt(), 1);
  EXPECT_EQ(picture["src"].asString(),
            "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4z8AAQgAL/AL+Xd"
            "yCPwAAAABJRU5ErkJggg==");
  // Without a screen point the page places it at the captured window's corner.
  const Json::Value unplaced = Inspect("", InspectorPicture{kPng, std::nullopt}).data["picture"];
  EXPECT_FALSE(unplaced.isMember("left") || unplaced.isMember("top"));
  EXPECT_EQ(unplaced["width"].asInt(), 2);
  // Without a screenshot the page draws the rectangles instead.
  EXPECT_FALSE(Inspect("").data.isMember("picture"));
}

}  // namespace
}  // namespace tessivane::testing
