// The page half of the element factory: which class a page node becomes, and its hidden flag.
#include <gtest/gtest.h>

#include "elements/element_factory.h"
#include "page_fixture.h"

namespace tessivane::testing {
namespace {

// Result of one factory call: -1 in either field means no element was made, which is what `Create`
// returns when the factory gives back null. The defaulted `==` compares both fields.
struct Made {
  int type = -1;  // -1: no element
  int hidden = -1;
  friend bool operator==(const Made&, const Made&) = default;
};

// Lets gtest print a `Made` value when an `EXPECT_EQ` on two of them fails.
std::ostream& operator<<(std::ostream& out, const Made& made) {
  return out << "{type " << made.type << ", hidden " << made.hidden << "}";
}

// Before each test, builds one page holding a keyed node for every case the factory tests look up,
// then a capture of that page.
class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneNode body = scene_.Page().Root("html").Add("body");
    body.Add("a").Key("a");
    body.Add("iframe").Key("iframe").ContentDocument().Type("html").Root("html");
    body.Add("iframe").Key("iframe-xml").ContentDocument().Type("xml").Root("svg");
    body.Add("iframe").Key("iframe-empty");
    body.Add("frame").Key("frame").ContentDocument().Type("html").Root("html");
    body.Add("embed").Key("embed");
    body.Add("object").Key("object");
    body.Add("applet").Key("applet");
    for (const char* type : {"TEXT", "", "password", "Search", "email", "url", "checkbox", "RADIO",
                             "submit", "reset", "button", "file", "image", "hidden", "number", "bogus"}) {
      SceneNode input = body.Add("input").Key(std::string("input-") + type);
      if (*type) input.Attr("type", type);
    }
    body.Add("table").Key("table");
    body.Add("thead").Key("thead");
    body.Add("tbody").Key("tbody");
    body.Add("tfoot").Key("tfoot");
    body.Add("label").Key("label");
    body.Add("audio").Key("audio");
    body.Add("video").Key("video");
    body.Add("canvas").Key("canvas");
    body.Add("select").Key("select");
    // Select sizes 1, 0 and 2 plus `multiple`: the table expects type 23 for no size, 1 and 0, and
    // 22 for size 2 and for `multiple`.
    body.Add("select").Key("select-1").Attr("size", "1");
    body.Add("select").Key("select-0").Attr("size", "0");
    body.Add("select").Key("select-2").Attr("size", "2");
    body.Add("select").Key("select-multiple").Attr("multiple", "");
    body.Add("button").Key("button");
    body.Add("img").Key("img");
    body.Add("img").Key("img-usemap").Attr("usemap", "#m");
    body.Add("img").Key("img-ismap").Attr("ismap", "");
    for (const char* tag : {"map", "div", "area", "td", "th", "tr", "abbr", "span"}) body.Add(tag).Key(tag);
    body.Add("textarea").Key("textarea");
    body.Add("progress").Key("progress");
    // Made last, so it sees every node added above.
    capture_ = std::make_unique<PageCapture>(scene_);
  }

  // What the factory makes for a keyed node with the walker's upper-case tag (or another).
  Made Create(const std::string& key, int force, FFSnapshotGenerator* generator = nullptr,
              std::u16string tag = u"") {
    // Uses the given generator when one is passed, otherwise the capture's own. The tag defaults
    // to the node name upper-cased, e.g. "iframe" becomes "IFRAME". The factory result is owned by
    // the `unique_ptr` and freed on return.
    platform::Node& node = capture_->Node(key);
    FFHTMLElementInfo info(generator ? *generator : capture_->Generator(), platform::MakeRef(&node));
    info.tagName = tag.empty() ? LowerCaseToUpper(node.NodeName()) : tag;
    info.forceCapture = force;
    std::unique_ptr<FFElement> element(FFElementFactory::GetInstance().CreateHTMLElement(info));
    if (!element) return Made{};
    // The factory writes `info.hidden`; the element's own `IsHidden` must agree with it.
    EXPECT_EQ(element->IsHidden() ? 1 : 0, info.hidden) << key;
    return Made{element->GetElementType(), info.hidden};
  }
  // Shifts only ASCII a–z to A–Z; every other code unit, such as '#' or a digit, is kept.
  static std::u16string LowerCaseToUpper(std::u16string name) {
    for (char16_t& c : name) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return name;
  }

  PageScene scene_;
  std::unique_ptr<PageCapture> capture_;
};

// Each row holds the result without and with `forceCapture`. Rows whose unforced result is `none`
// are made only when forced, and then with hidden set to 1.
TEST_F(FactoryTest, EveryRowMakesItsClassWithItsHiddenFlag) {
  const Made none{};
  struct Case {
    const char* key;
    Made unforced;
    Made forced;
  } cases[] = {
      {"a", {19, 0}, {19, 0}},
      {"iframe", {21, 0}, {21, 0}},
      {"iframe-xml", none, none},  // not an HTML document
      {"iframe-empty", none, none},
      {"frame", {20, 0}, {20, 0}},
      {"embed", {32, 0}, {32, 0}},
      {"object", {33, 0}, {33, 0}},
      {"applet", {34, 0}, {34, 0}},
      {"input-TEXT", {27, 0}, {27, 0}},
      {"input-", {27, 0}, {27, 0}},
      {"input-password", {27, 0}, {27, 0}},
      {"input-Search", {27, 0}, {27, 0}},
      {"input-email", {27, 0}, {27, 0}},
      {"input-url", {27, 0}, {27, 0}},
      {"input-checkbox", {26, 0}, {26, 0}},
      {"input-RADIO", {25, 0}, {25, 0}},
      {"input-submit", {24, 0}, {24, 0}},
      {"input-reset", {24, 0}, {24, 0}},
      {"input-button", {24, 0}, {24, 0}},
      {"input-file", {28, 0}, {28, 0}},
      {"input-image", {28, 0}, {28, 0}},
      {"input-hidden", {28, 0}, {28, 0}},
      {"input-number", none, {28, 1}},
      {"input-bogus", {27, 0}, {27, 0}},  // the browser reads an unknown type as "text"
      {"table", {36, 0}, {36, 0}},
      {"thead", {39, 1}, {39, 1}},
      {"tbody", {40, 1}, {40, 1}},
      {"tfoot", {41, 1}, {41, 1}},
      {"label", {46, 0}, {46, 0}},
      {"audio", {51, 0}, {51, 0}},
      {"video", {52, 0}, {52, 0}},
      {"canvas", {50, 0}, {50, 0}},
      {"select", {23, 0}, {23, 0}},
      {"select-1", {23, 0}, {23, 0}},
      {"select-0", {23, 0}, {23, 0}},
      {"select-2", {22, 0}, {22, 0}},
      {"select-multiple", {22, 0}, {22, 0}},
      {"button", {30, 0}, {30, 0}},
      {"img", none, {31, 1}},
      {"img-usemap", {31, 0}, {31, 0}},
      {"img-ismap", {31, 0}, {31, 0}},
      {"map", none, {43, 1}},
      {"div", none, {45, 1}},
      {"area", none, {44, 1}},
      {"td", none, {37, 1}},
      {"th", none, {42, 1}},
      {"tr", none, {38, 1}},
      {"abbr", none, {35, 1}},  // same length as "AREA", other letters: the default
      {"span", none, {35, 1}},
      {"textarea", {29, 0}, {29, 0}},
      {"progress", {49, 0}, {49, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Create(c.key, 0), c.unforced) << c.key;
    EXPECT_EQ(Create(c.key, 1), c.forced) << c.key << " forced";
  }
}

// Each tag is laid on the "div" node, whose interface matches none of these rows, so even a forced
// call makes nothing. Lower-case "a" misses the anchor row: like "span", it gets the default class
// 35, and only when forced.
TEST_F(FactoryTest, ANodeWithoutTheInterfaceOfItsRowGetsNoElement) {
  // Tags are compared exactly; the node behind them decides the interface.
  for (const char16_t* tag : {u"SELECT", u"INPUT", u"IMG", u"FRAME", u"IFRAME"}) {
    EXPECT_EQ(Create("div", 1, nullptr, tag), Made{}) << ToUtf8(tag);
  }
  EXPECT_EQ(Create("a", 0, nullptr, u"a"), Made{});  // lower case falls to the default rule
  EXPECT_EQ(Create("a", 1, nullptr, u"a"), (Made{35, 1}));
}

TEST_F(FactoryTest, CapturingAllImagesKeepsPlainImagesVisible) {
  // The configuration must be set before the generator below is built on it. The same `flag` of 1
  // is passed for both pointer arguments.
  ASSERT_EQ(SetShouldCaptureAllImages(capture_->Configuration(), 1), 0);
  int32_t flag = 1;
  FFSnapshotGenerator allImages(reinterpret_cast<void*>(kWindow), u"", capture_->Configuration(), &flag, &flag);
  // With this setting a plain img gives {31, 0} both unforced and forced, where the table row
  // gives `none` and {31, 1}.
  EXPECT_EQ(Create("img", 0, &allImages), (Made{31, 0}));
  EXPECT_EQ(Create("img", 1, &allImages), (Made{31, 0}));
}

}  // namespace
}  // namespace tessivane::testing
