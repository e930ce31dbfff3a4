// Page layouts that real pages use, captured live and checked element by element against
// what the same browser reports: where each element lies in its document, whether it
// shows, where it is on the screen, and which element its full element path selects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "live_session.h"

namespace tessivane::test {
namespace {

// One captured page element, with the full element paths of the frame elements it lies in
// (outermost first): its document is the one those paths lead to.
struct PageElement {
  std::vector<std::string> frames;
  std::string path, tag, type, href;
  long left = 0, top = 0;
  std::vector<long> rect;  // screen rectangle, empty when none was written
  bool visible = false;
  bool isLink = false;
};

std::vector<PageElement> PageElements(const std::string& xml) {
  std::vector<PageElement> elements;
  pugi::xml_document document;
  const std::string wrapped = "<CAPTURE>" + xml + "</CAPTURE>";
  if (!document.load_buffer(wrapped.data(), wrapped.size())) {
    ADD_FAILURE() << "the capture is not XML";
    return elements;
  }
  struct Item {
    pugi::xml_node node;
    std::vector<std::string> frames;
  };
  std::vector<Item> stack;
  for (pugi::xml_node object : document.child("CAPTURE").children("OBJECT")) stack.push_back({object, {}});
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    PageElement element;
    element.frames = item.frames;
    element.type = item.node.child_value("TYPE");
    for (pugi::xml_node prop : item.node.child("PROPERTIES").children("PROP")) {
      const std::string name = prop.child_value("NAME");
      pugi::xml_node value = prop.child("VALUE");
      if (name == "Full Element Path") element.path = value.child_value();
      if (name == "Tag Name") element.tag = value.child_value();
      if (name == "Document Relative Left Coordinate") element.left = std::stol(value.child_value());
      if (name == "Document Relative Top Coordinate") element.top = std::stol(value.child_value());
      if (name == "Visible") element.visible = std::string(value.child_value()) == "TRUE";
      if (name == "Href") element.href = value.child_value();
      if (name == "Screen Relative Rectangle") {
        pugi::xml_node rect = value.child("RECT");
        for (const char* side : {"LEFT", "TOP", "RIGHT", "BOTTOM"}) element.rect.push_back(std::stol(rect.child_value(side)));
      }
    }
    element.isLink = element.tag == "A";
    std::vector<std::string> inner = item.frames;
    if (!element.path.empty() && (element.tag == "IFRAME" || element.tag == "FRAME")) inner.push_back(element.path);
    for (pugi::xml_node child : item.node.child("CHILDREN").children("OBJECT")) stack.push_back({child, inner});
    if (!element.path.empty()) elements.push_back(std::move(element));
  }
  return elements;
}

// What the browser says of each path, in the document its frame paths lead to: how many
// elements '//' + path selects and, for exactly one, its tag, id, its place in the document
// (the border box plus the document's scroll, rounded half up; 0,0 without a box), its
// screen rectangle as whole pixels (left and top rounded half up, right and bottom cut),
// whether it shows (checkVisibility, with visibility: hidden counting as not shown, in a
// frame that shows) and, for links, the address they lead to.
constexpr const char* kBrowserFacts = R"JS(
  const round = (x) => Math.floor(x + 0.5);
  const frameOf = (doc, path) =>
      doc.evaluate("//" + path, doc, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
  return arguments[0].map(([frames, path]) => {
    let doc = document, shown = true, x = mozInnerScreenX, y = mozInnerScreenY;
    for (const framePath of frames) {
      const frame = frameOf(doc, framePath);
      const r = frame.getBoundingClientRect(), style = doc.defaultView.getComputedStyle(frame);
      shown = shown && frame.checkVisibility({visibilityProperty: true});
      x += r.left + frame.clientLeft + parseFloat(style.paddingLeft);
      y += r.top + frame.clientTop + parseFloat(style.paddingTop);
      doc = frame.contentDocument;
    }
    const win = doc.defaultView;
    const found = doc.evaluate("//" + path, doc, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    if (found.snapshotLength !== 1) return {count: found.snapshotLength};
    const node = found.snapshotItem(0);
    const r = node.getBoundingClientRect();
    const box = node.getClientRects().length > 0;
    const rect = [x + round(r.left), y + round(r.top), x + Math.trunc(r.right), y + Math.trunc(r.bottom)];
    let href = "";
    if (node instanceof win.HTMLAnchorElement) {
      href = node.href;
    } else if (node.localName === "a") {
      const reference = node.getAttribute("href") ?? node.getAttributeNS("http://www.w3.org/1999/xlink", "href");
      if (reference !== null) href = new URL(reference, node.baseURI).href;
    }
    return {count: 1, tag: node.tagName, id: node.id, left: box ? round(r.left + win.scrollX) : 0,
            top: box ? round(r.top + win.scrollY) : 0, rect, exact: [r.left + win.scrollX, r.top + win.scrollY],
            shown: shown && node.checkVisibility({visibilityProperty: true}) && rect[2] > rect[0] && rect[3] > rect[1],
            href};
  });
)JS";

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct LayoutCase {
  const char* name;
  const char* page;
  // A script run in the page before it is collected (scrolling it); it answers true when
  // the page is in the state the case needs.
  const char* setup;
  // Elements (by id) that must be among those checked, and those of them the browser must
  // not show: the page holds what the case is about.
  std::vector<const char*> checked;
  std::vector<const char*> hidden;
};

void PrintTo(const LayoutCase& layout, std::ostream* out) { *out << layout.page; }

class RealLayout : public ::testing::TestWithParam<LayoutCase> {};

// Every element of the page is captured (a query for every element makes each one), and
// each is checked exactly: the browser's own numbers rounded as the capture rounds them.
TEST_P(RealLayout, EveryElementIsWhereTheBrowserShowsIt) {
  const LayoutCase& layout = GetParam();
  LiveSession session;
  session.Load(layout.page);
  if (layout.setup) {
    ASSERT_TRUE(session.Page(layout.setup).asBool()) << "the page is not in the state the case needs";
    session.Collect();
  }
  ASSERT_EQ(AddQuery(session.Configuration(), u"//*"), 0);
  const std::string xml = session.Capture();
  const std::vector<PageElement> elements = PageElements(xml);
  ASSERT_FALSE(elements.empty()) << xml.substr(0, 3000);

  Json::Value items(Json::arrayValue);
  for (const PageElement& element : elements) {
    Json::Value item(Json::arrayValue), frames(Json::arrayValue);
    for (const std::string& frame : element.frames) frames.append(frame);
    item.append(frames);
    item.append(element.path);
    items.append(item);
  }
  Json::Value arguments(Json::arrayValue);
  arguments.append(items);
  const Json::Value facts = session.Page(kBrowserFacts, arguments);
  ASSERT_EQ(facts.size(), elements.size());

  std::set<std::string> checked, hidden;
  for (Json::ArrayIndex i = 0; i < facts.size(); ++i) {
    const PageElement& element = elements[i];
    const Json::Value& fact = facts[i];
    SCOPED_TRACE((element.frames.empty() ? "" : element.frames.back() + " > ") + element.path);
    ASSERT_EQ(fact["count"].asInt(), 1) << "the path does not select one element";
    EXPECT_EQ(AsciiUpper(fact["tag"].asString()), element.tag);
    EXPECT_EQ(element.left, fact["left"].asInt64()) << "exact " << fact["exact"][0].asDouble();
    EXPECT_EQ(element.top, fact["top"].asInt64()) << "exact " << fact["exact"][1].asDouble();
    EXPECT_EQ(element.visible, fact["shown"].asBool());
    ASSERT_EQ(element.rect.size(), 4u);
    for (Json::ArrayIndex side = 0; side < 4; ++side) {
      EXPECT_EQ(element.rect[side], fact["rect"][side].asInt64()) << "side " << side;
    }
    if (element.isLink) {
      EXPECT_EQ(element.href, fact["href"].asString());
    }
    const std::string id = fact["id"].asString();
    if (!id.empty()) {
      checked.insert(id);
      if (!fact["shown"].asBool()) hidden.insert(id);
    }
  }
  for (const char* id : layout.checked) EXPECT_TRUE(checked.count(id)) << id << " was not captured";
  for (const char* id : layout.hidden) EXPECT_TRUE(hidden.count(id)) << id << " shows";
}

const LayoutCase kLayouts[] = {
    {"BodyMargins", "layout-body-margins.html", nullptr, {"title", "link", "field", "label", "item-link"}, {}},
    {"CollapsedMargins", "layout-collapsed-margins.html",
     "return document.getElementById('heading').getBoundingClientRect().top ==="
     "       document.getElementById('outer').getBoundingClientRect().top;",
     {"first-para", "heading", "outer-link", "empty", "after", "negative"}, {"empty"}},
    {"FixedSidebarWithScrolledBox", "layout-fixed-sidebar.html",
     "const toc = document.getElementById('toc'); toc.scrollTop = 300; scrollTo(0, 250);"
     "return toc.scrollTop === 300 && scrollY === 250;",
     {"sidebar", "toc", "home", "last-entry", "main-link"}, {}},
    {"StickyInScrolledDocument", "layout-sticky.html",
     "document.getElementById('pane').scrollTop = 120; scrollTo(0, 500);"
     "return scrollY === 500 && document.getElementById('section-head').getBoundingClientRect().top === 44;",
     {"bar", "bar-link", "pane-head", "pane-link", "section-head", "head-link"}, {}},
    {"OffsetParentBorders", "layout-offset-borders.html", nullptr,
     {"positioned", "static-link", "abs", "abs-link", "c1", "cell-link", "cell-box", "cell-input"}, {}},
    // Rotated, scaled and fractionally moved elements: the bounding box of the transformed
    // border box, at fractions of a pixel.
    {"Transformed", "layout-transform.html", nullptr,
     {"rotated", "rotated-link", "scaled-input", "scaled-link", "nested", "nested-link"}, {}},
    {"WrappedLinks", "layout-wrapped-links.html",
     "return document.getElementById('wrap1').getClientRects().length >= 2 &&"
     "       document.getElementById('wrap2').getClientRects().length >= 2;",
     {"wrap1", "bold", "wrap2"}, {}},
    // Fractional margins (10.5, 10.4, 700.49) and a box left of and above the document.
    {"ScrolledDocument", "layout-document-scrolled.html", "scrollTo(150, 700); return scrollX === 150 && scrollY === 700;",
     {"top-link", "half-link", "less-input", "abs-link", "fixed-link", "neg"}, {}},
    // The frame's elements count from its own document and its own scroll.
    {"ScrolledFrameInScrolledDocument", "layout-frame-scrolled.html",
     "const inner = document.getElementById('frame').contentWindow; inner.scrollTo(100, 650); scrollTo(0, 200);"
     "return inner.scrollX === 100 && inner.scrollY === 650 && scrollY === 200;",
     {"outer-link", "frame", "half-link", "abs-link", "fixed-link"}, {}},
    {"Details", "layout-details.html", nullptr,
     {"closed-summary", "summary-link", "closed-text", "closed-link", "second-summary", "inner-input", "open-text",
      "open-link", "no-summary-text", "found-link"},
     {"closed-text", "closed-link", "second-summary", "inner-open", "inner-input", "no-summary-text", "found-link"}},
    {"ContentVisibilityHidden", "layout-content-visibility.html", nullptr,
     {"before-link", "skipped", "skipped-text", "skipped-link", "skipped-input", "after"},
     {"skipped-text", "skipped-link", "inside-visible", "skipped-input"}},
    {"SvgLinks", "layout-svg-links.html", nullptr,
     {"html-link", "drawing", "plain", "r1", "old", "both", "group", "absolute", "nohref", "up", "fragment",
      "empty-href"},
     {}},
    // MathML elements name their steps by local-name(.), as SVG elements do.
    {"MathML", "layout-mathml.html", nullptr, {"formula-para", "formula", "x"}, {}},
    // visibility: collapse hides an element that is no table part as hidden does.
    {"VisibilityCollapse", "layout-visibility-collapse.html", nullptr, {"collapsed", "collapsed-link"},
     {"collapsed", "collapsed-link"}},
    // Scroll anchoring leaves the document at a fraction of a pixel (410.4 here, when a box
    // above the view grows by 10.4): the exact scroll is added to the fractional box.
    {"FractionalDocumentScroll", "layout-anchored-scroll.html",
     "scrollTo(0, 400); document.getElementById('grow').style.height = '110.4px';"
     "return Math.abs(scrollY - 410.4) < 0.01;",
     {"para", "link"}, {}},
    // Link addresses as the browser gives them: spaces and other characters percent-encoded,
    // absolute addresses in their canonical form (dot segments removed, "/" for an empty path,
    // lower-case scheme and host, no default port).
    {"LinkAddresses", "layout-link-encoding.html", nullptr,
     {"html-spaced", "html-dots", "html-no-path", "html-case", "svg-spaced", "svg-dots"}, {}},
    // Links resolve against the document's base address: a <base> element, and in a srcdoc or
    // script-written about:blank frame the parent's.
    {"BaseAddress", "layout-base-url.html", nullptr, {"based", "svg-based", "srcdoc", "in-srcdoc", "blank", "in-blank"},
     {}},
    // A box of no size at the viewport's origin is a box: the document's scroll, not 0,0.
    {"EmptyFixedBoxInScrolledDocument", "layout-empty-fixed.html",
     "scrollTo(0, 500); return scrollY === 500;", {"overlay", "text"}, {}},
};

auto CaseName = [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Pages, RealLayout, ::testing::ValuesIn(kLayouts), CaseName);

// Pages the capture does not yet get right, disabled until it does (run them with
// --gtest_also_run_disabled_tests).
const LayoutCase kOpenFaults[] = {
    // An XHTML document is an HTML document for the browser, but no element of it is captured
    // (and bare steps would select nothing in it).
    {"XhtmlDocument", "layout-xhtml.xhtml", nullptr, {"para", "link"}, {}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_OpenFaults, RealLayout, ::testing::ValuesIn(kOpenFaults), CaseName);

}  // namespace
}  // namespace tessivane::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new tessivane::test::SharedBrowser());
  return RUN_ALL_TESTS();
}
