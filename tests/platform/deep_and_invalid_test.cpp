// A document nested 100,000 levels deep must work without exhausting the stack, and
// unsound model data is refused with a message that names the problem.

#include <gtest/gtest.h>

#include <stdexcept>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;
using testing::OneWindowBrowser;

// Each level is one more div below the body, so any operation that recursed once per level would
// run out of stack at this depth.
constexpr int kDepth = 100000;

TEST(DeepDocument, EveryOperationWorksAtDepth100000) {
  DocumentBuilder page;
  // The page holds the document node, html, body, kDepth divs and the text node; the reserve
  // covers all of them, with room to spare.
  page.data.nodes.reserve(kDepth + 8);
  NodeIndex html = page.Element(0, u"html");
  page.Box(html, 0, 0, 800, 1000);
  NodeIndex body = page.Element(html, u"body");
  page.Box(body, 0, 0, 800, 1000);
  NodeIndex current = body;
  for (int level = 0; level < kDepth; ++level) {
    current = page.Element(current, u"div");
    page.Box(current, 0, 0, 800, 1000);
  }
  page[current].attributes.push_back({u"id", u"deepest"});
  // This replaces the deepest div's box from the loop: with a 600-pixel viewport over a 1000-pixel
  // document, its top at 700 lies out of view.
  page.Box(current, 10, 700, 20, 710);  // below the viewport
  page.Text(current, u"leaf");
  page.Viewport(0, 0, 800, 600, 1000);
  ModelBrowser browser(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  ModelDocument& document = browser.Document(1);
  ModelNode& bodyNode = document.Node(body);
  ModelNode& deepest = document.Node(current);

  EXPECT_EQ(bodyNode.TextContent(), u"leaf");
  std::u16string markup = bodyNode.InnerHTML();
  // Each of the kDepth divs gives "<div></div>" (11 characters), and the deepest adds its id
  // attribute and its text (17 more): 1,100,017 in all.
  EXPECT_EQ(markup.size(), kDepth * std::u16string(u"<div></div>").size() + std::u16string(u" id=\"deepest\"leaf").size());
  // The deepest div's opening tag follows the 99,999 "<div>" tags of its ancestors, so its markup
  // starts at offset 499,995.
  const size_t opening = (kDepth - 1) * std::u16string(u"<div>").size();
  const std::u16string_view deepestMarkup = u"<div id=\"deepest\">leaf</div>";
  EXPECT_EQ(markup.substr(opening, deepestMarkup.size()), deepestMarkup);
  EXPECT_TRUE(markup.ends_with(u"</div></div>"));
  auto found = document.DocumentNode().GetElementById(u"deepest");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Identity(), deepest.Identity());
  // The offset parent is the body, so the offset is the box's top counted from the body's top at
  // 0.
  EXPECT_EQ(deepest.OffsetParent()->Identity(), bodyNode.Identity());
  EXPECT_EQ(deepest.OffsetTop(), 700);
  EXPECT_EQ(deepest.ComputedStyleValue(u"visibility"), u"visible");

  // Aligning the bottom of the box (710) to the bottom of the 600-pixel viewport scrolls the
  // document to 710 - 600 = 110, and leaves the client bottom at 600.
  deepest.ScrollIntoView(false);
  EXPECT_EQ(document.Info().viewport.scrollY, 110);
  EXPECT_EQ(deepest.GetBoundingClientRect().bottom, 600);

  Services services = browser.GetServices(nullptr);
  auto accessible = services.accessibility->GetAccessibleFor(*document.DocumentNode().NodePtr());
  // With the scroll at 110, the client point (15, 595) is the document point (15, 705), which lies
  // inside the deepest box (10..20 by 700..710).
  auto hit = accessible->DeepestChildAtPoint(15, 595);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->DOMNode()->Identity(), deepest.Identity());

  auto range = document.DocumentNode().CreateRange();
  ASSERT_TRUE(range->SelectNodeContents(*bodyNode.NodePtr()));
  EXPECT_EQ(range->ToString(), u"leaf");

  // Inserting and removing a script at the bottom of the chain.
  auto script = document.DocumentNode().CreateElement(u"script");
  // The script is added under the deepest div and removed again, so the change happens at the
  // bottom of the 100,000-level chain.
  script->SetTextContent(u"x");
  ASSERT_TRUE(deepest.AppendChild(*script));
  EXPECT_TRUE(deepest.RemoveChild(*script));
}

// Each case spoils valid data in one way and expects both of these: a message from Validate that
// contains the given text, and std::invalid_argument from the ModelBrowser constructor.
TEST(InvalidData, ValidationNamesTheProblem) {
  struct Case {
    const char* name;
    void (*spoil)(BrowserData&);
    const char* message;
  } cases[] = {
      {"no document node", [](BrowserData& d) { d.documents[1].nodes[0].kind = NodeKind::kElement; },
       "nodes[0] must be the document node"},
      {"missing child", [](BrowserData& d) { d.documents[1].nodes[1].children.push_back(99); },
       "child 99 does not exist"},
      {"two parents", [](BrowserData& d) { d.documents[1].nodes[2].children.push_back(3); },
       "is the child of both"},
      {"cycle", [](BrowserData& d) {
         auto& nodes = d.documents[1].nodes;
         nodes[1].children.clear();  // detach body, then make body and its child each other's child
         nodes[3].children.push_back(2);
       },
       "is its own ancestor"},
      {"missing shell", [](BrowserData& d) { d.documents[1].nodes[3].docShell = 7; }, "document shell 7 does not exist"},
      {"frame shows chrome", [](BrowserData& d) { d.documents[1].nodes[3].docShell = 0; }, "shows chrome shell 0"},
      {"content shell as chrome shell", [](BrowserData& d) { d.windows[0].chromeShell = 1; },
       "its chrome shell is a content shell"},
      {"shell of a missing document", [](BrowserData& d) { d.docShells[1].document = 5; }, "document 5 does not exist"},
      {"focus on a missing node", [](BrowserData& d) { d.focus.element = NodeRef{1, 50}; },
       "the focused element does not exist"},
      {"selection in a missing node", [](BrowserData& d) { d.documents[1].selection.push_back(RangeData{1, 0, 60, 0}); },
       "a selection range names a missing node"},
      {"text with children", [](BrowserData& d) {
         // The new child index is the current size, and emplace_back then creates that node, so
         // the child does exist and only the text-with-children rule is broken.
         d.documents[1].nodes[4].children.push_back(static_cast<NodeIndex>(d.documents[1].nodes.size()));
         d.documents[1].nodes.emplace_back().name = u"div";
       },
       "a text or comment node cannot have children"},
  };
  for (const Case& c : cases) {
    // Each case builds fresh data, so spoils never add up. In documents[1] the nodes are 0
    // document, 1 html, 2 body, 3 div and 4 text, which are the indices the spoils use.
    DocumentBuilder page;
    NodeIndex html = page.Element(0, u"html");
    NodeIndex body = page.Element(html, u"body");
    page.Element(body, u"div");  // 3
    page.Text(body, u"text");    // 4
    BrowserData data = OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data});
    // The unspoiled data must pass first, so any problem found afterwards comes from the spoil
    // alone.
    ASSERT_FALSE(Validate(data)) << c.name;
    c.spoil(data);
    std::optional<std::string> problem = Validate(data);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_NE(problem->find(c.message), std::string::npos) << c.name << ": " << *problem;
    EXPECT_THROW(ModelBrowser{std::move(data)}, std::invalid_argument) << c.name;
  }
}

}  // namespace
}  // namespace tessivane::platform::model
