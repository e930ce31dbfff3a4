// Nodes, elements and documents of the model: names, tree links, text, ids, anonymous
// content, identity, mutation, script elements, events and markup.

#include <gtest/gtest.h>

#include <functional>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;
using testing::OneWindowBrowser;

// A page: <html><head><title> A  page </title></head><body id=b><div id=d>one<span
// id=s>two</span><!--c-->three</div><p id=d>second d</p></body></html>
class PageTest : public ::testing::Test {
 protected:
  // Builds the page node by node: each Element or Text call adds a node under the given parent and
  // returns its index, and index 0 is the document node. The stored indices are positions in
  // page.data.nodes, which is why N() can take them directly.
  PageTest() {
    DocumentBuilder page;
    html = page.Element(0, u"html");
    NodeIndex head = page.Element(html, u"head");
    page.Text(page.Element(head, u"title"), u"  A \n page ");
    body = page.Element(html, u"body", {{u"id", u"b"}});
    div = page.Element(body, u"div", {{u"id", u"d"}, {u"class", u"x"}});
    page.Text(div, u"one");
    span = page.Element(div, u"span", {{u"id", u"s"}});
    page.Text(span, u"two");
    // The comment node is added by hand. It is pushed onto the node list, and its index, the last
    // position, is appended to the div's children. That places it between the span and the "three"
    // text, as the tests expect.
    NodeData comment;
    comment.kind = NodeKind::kComment;
    comment.text = u"c";
    page.data.nodes.push_back(comment);
    page[div].children.push_back(static_cast<NodeIndex>(page.data.nodes.size() - 1));
    page.Text(div, u"three");
    second = page.Element(body, u"p", {{u"id", u"d"}});
    page.Text(second, u"second d");
    // The browser holds two documents: an empty XUL document at index 0, which the tests treat as
    // the chrome, and the page at index 1. That is why Page() reads Document(1).
    browser = std::make_unique<ModelBrowser>(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data}));
  }
  ModelDocument& Page() { return browser->Document(1); }
  // Maps a builder index to the live model node of the page, so every test reads and changes the
  // same tree.
  ModelNode& N(NodeIndex index) { return Page().Node(index); }

  std::unique_ptr<ModelBrowser> browser;
  NodeIndex html, body, div, span, second;
};

// Identities are numbers in the order nodes are made, not addresses: the same scene numbers
// the same way on every run, and browsers alive together never share a number.
TEST_F(PageTest, IdentitiesFollowTheScene) {
  // Identities count nodes in creation order across the browser. The chrome document's single node
  // takes 1 and the page's document node takes 2, so page node i has identity 2 + i.
  EXPECT_EQ(browser->Document(0).Node(0).Identity(), 1u);  // the chrome document's only node
  EXPECT_EQ(N(0).Identity(), 2u);
  EXPECT_EQ(N(second).Identity(), 2u + second);
  // Counts every node made so far: the chrome node plus all of the page's nodes. The next element
  // created anywhere in this browser should therefore get nodeCount + 1.
  const uintptr_t nodeCount = 1 + Page().NodeCount();
  EXPECT_EQ(N(0).CreateElement(u"DIV")->Identity(), nodeCount + 1);
  {
    ModelBrowser other(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {}));
    // A second browser alive beside the fixture's starts from a separate, much higher base. Its
    // numbers therefore stay clear of the fixture browser's numbers.
    EXPECT_EQ(other.Document(0).Node(0).Identity(), 1'000'000'000'001u);
  }
  // With the fixture's browser gone, a new browser numbers from 1 again.
  browser.reset();
  ModelBrowser again(OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {}));
  EXPECT_EQ(again.Document(0).Node(0).Identity(), 1u);
}

TEST_F(PageTest, NamesTypesAndValues) {
  // For HTML elements NodeName and TagName are upper case, while LocalName keeps the name as
  // built.
  EXPECT_EQ(N(div).NodeName(), u"DIV");
  EXPECT_EQ(N(div).TagName(), u"DIV");
  EXPECT_EQ(N(div).LocalName(), u"div");
  EXPECT_EQ(N(div).NamespaceURI(), namespace_uri::kHTML);
  EXPECT_EQ(N(div).NodeType(), node_type::kElement);
  EXPECT_EQ(N(0).NodeName(), u"#document");
  EXPECT_EQ(N(0).NodeType(), node_type::kDocument);
  auto text = N(div).FirstChild();
  EXPECT_EQ(text->NodeName(), u"#text");
  EXPECT_EQ(text->NodeType(), node_type::kText);
  EXPECT_EQ(text->NodeValue(), u"one");
  // An element has no node value of its own; only the text child carries one.
  EXPECT_EQ(N(div).NodeValue(), u"");
  // Title trims and collapses whitespace, so "  A \n page " becomes "A page".
  EXPECT_EQ(N(0).Title(), u"A page");
  // The builder was given no address here, so this is the address the model reports for an HTML
  // page built without one.
  EXPECT_EQ(N(0).URL(), u"http://example.test/dir/page.html");
  EXPECT_EQ(N(0).ReadyState(), u"complete");
}

TEST_F(PageTest, TreeLinks) {
  EXPECT_EQ(N(span).ParentNode()->Identity(), N(div).Identity());
  auto children = N(div).ChildNodes();
  // The div's four children are "one", the span, the comment and "three".
  ASSERT_EQ(children->Length(), 4u);
  EXPECT_EQ(children->Item(1)->Identity(), N(span).Identity());
  EXPECT_EQ(children->Item(2)->NodeType(), node_type::kComment);
  // Asking past the end, index 4 of a length of 4, answers null rather than failing.
  EXPECT_FALSE(children->Item(4));
  EXPECT_EQ(N(span).NextSibling()->NodeType(), node_type::kComment);
  EXPECT_FALSE(N(second).NextSibling());
  EXPECT_TRUE(N(div).HasChildNodes());
  EXPECT_FALSE(N(0).ParentNode());
  EXPECT_EQ(N(span).OwnerDocument()->Identity(), N(0).Identity());
  // The document node itself has no owner document.
  EXPECT_FALSE(N(0).OwnerDocument());
  EXPECT_EQ(N(0).DocumentElement()->Identity(), N(html).Identity());
  EXPECT_EQ(N(0).Body()->Identity(), N(body).Identity());
}

TEST_F(PageTest, TextContentSkipsCommentsAndDocuments) {
  // TextContent joins descendant text nodes in tree order and leaves out the comment "c". On the
  // document node the expected result is empty rather than the whole page's text.
  EXPECT_EQ(N(div).TextContent(), u"onetwothree");
  EXPECT_EQ(N(body).TextContent(), u"onetwothreesecond d");
  EXPECT_EQ(N(0).TextContent(), u"");
}

TEST_F(PageTest, GetElementByIdFindsTheFirstInTreeOrderAndFollowsChanges) {
  // The div and the paragraph share the id "d", and the first one in tree order, the div, is
  // returned.
  EXPECT_EQ(N(0).GetElementById(u"d")->Identity(), N(div).Identity());
  EXPECT_FALSE(N(0).GetElementById(u"missing"));
  EXPECT_FALSE(N(0).GetElementById(u""));
  N(div).SetAttribute(u"id", u"renamed");
  // Once the div's id changes, the lookup follows the change and finds the paragraph, which is
  // next in tree order.
  EXPECT_EQ(N(0).GetElementById(u"d")->Identity(), N(second).Identity());
  auto created = N(0).CreateElement(u"DIV");
  EXPECT_EQ(created->TagName(), u"DIV");
  // "ID" sets the id attribute because HTML attribute names match in lower case. Even so, the
  // lookup ignores the element until it is attached.
  created->SetAttribute(u"ID", u"new");
  EXPECT_FALSE(N(0).GetElementById(u"new"));  // not yet in the document
  N(body).AppendChild(*created);
  EXPECT_EQ(N(0).GetElementById(u"new")->Identity(), created->Identity());
  N(body).RemoveChild(*created);
  EXPECT_FALSE(N(0).GetElementById(u"new"));
}

// The document keeps its title element between changes of its tree: each step changes the
// page through the DOM, and the title must follow.
TEST_F(PageTest, TitleFollowsChangesOfTheTreeAndOfTheTitleText) {
  // In the fixture the head is the html element's first child, and the title element is the head's
  // first child.
  platform::Ref<platform::Node> head = N(html).FirstChild();
  platform::Ref<platform::Node> title = head->FirstChild();
  ASSERT_EQ(title->LocalName(), u"title");
  // A second title element, created detached. The steps move it into and out of the tree to check
  // which title element counts.
  platform::Ref<platform::Element> later = N(0).CreateElement(u"TITLE");
  // One change to apply, a label for failure messages, and the document title expected after the
  // change.
  struct Step {
    const char* change;
    std::function<void()> apply;
    std::u16string title;
  };
  // The document title comes from the first title element in tree order, with whitespace
  // collapsed, or is empty if there is none. For example, after the first title is removed the
  // second one gives "Later". When the first is appended back to the head it precedes the body's
  // title again, so the result returns to "Replaced".
  const Step steps[] = {
      {"as loaded", [] {}, u"A page"},
      {"the title's text node changed", [&] { title->FirstChild()->SetTextContent(u" New\ttext "); }, u"New text"},
      {"the title's children replaced", [&] { title->SetTextContent(u"Replaced"); }, u"Replaced"},
      {"a detached title given text", [&] { later->SetTextContent(u"Later"); }, u"Replaced"},
      {"a second title appended after the first", [&] { N(body).AppendChild(*later); }, u"Replaced"},
      {"the first title removed", [&] { head->RemoveChild(*title); }, u"Later"},
      {"the first title back, before the second in tree order", [&] { head->AppendChild(*title); }, u"Replaced"},
      {"the head's content replaced by text", [&] { head->SetTextContent(u"no title here"); }, u"Later"},
      {"the second title emptied", [&] { later->SetTextContent(u""); }, u""},
      {"the second title moved under the html element", [&] { N(html).AppendChild(*later); }, u""},
      {"the moved title given text", [&] { later->SetTextContent(u" Moved "); }, u"Moved"},
      {"the last title removed", [&] { N(html).RemoveChild(*later); }, u""},
  };
  // The steps share the same tree, so each one starts from the state the previous step left.
  // Reordering them changes the expected titles.
  for (const Step& step : steps) {
    step.apply();
    EXPECT_EQ(N(0).Title(), step.title) << "after: " << step.change;
  }
  // A stated title wins over the element.
  Page().Info().title = u"Stated";
  EXPECT_EQ(N(0).Title(), u"Stated");
}

TEST_F(PageTest, AttributesKeepSourceOrderAndMatchHtmlNamesInLowerCase) {
  // The map is live: the same object reports the attribute added by SetAttribute further down.
  auto attributes = N(div).Attributes();
  ASSERT_EQ(attributes->Length(), 2u);
  EXPECT_EQ(attributes->Item(0)->Name(), u"id");
  EXPECT_EQ(attributes->Item(1)->Value(), u"x");
  EXPECT_FALSE(attributes->Item(2));
  // Lookups on HTML elements lower-case the name, so "CLASS" finds class.
  EXPECT_EQ(attributes->GetNamedItem(u"CLASS")->Value(), u"x");
  EXPECT_FALSE(attributes->GetNamedItem(u"title"));
  EXPECT_EQ(N(div).GetAttribute(u"Class"), u"x");
  EXPECT_TRUE(N(div).HasAttribute(u"ID"));
  EXPECT_EQ(N(div).Id(), u"d");
  // "Title" is stored as "title" and appended after the existing attributes, which keeps source
  // order.
  N(div).SetAttribute(u"Title", u"t");
  EXPECT_EQ(attributes->Length(), 3u);
  EXPECT_EQ(attributes->Item(2)->Name(), u"title");
  // The element's Title() reads its own title attribute, which is separate from the document's
  // title.
  EXPECT_EQ(N(div).Title(), u"t");
}

TEST_F(PageTest, IdentityIsTheSameThroughEveryInterface) {
  // NodePtr exposes the platform interface of the model node. Casting it to other interfaces must
  // still report the same identity.
  platform::Node& node = *N(div).NodePtr();
  auto element = node.AsElement();
  auto html = node.AsHTMLElement();
  auto again = N(span).ParentNode();
  EXPECT_EQ(element->Identity(), node.Identity());
  EXPECT_EQ(html->Identity(), node.Identity());
  EXPECT_EQ(again->Identity(), node.Identity());
  EXPECT_NE(N(span).Identity(), node.Identity());
  // Casting to an interface the node does not implement answers null. Here the div is not a
  // document, not a XUL element and not an input, and the text child is not an element.
  EXPECT_FALSE(node.AsDocument());
  EXPECT_TRUE(N(0).AsHTMLDocument());
  EXPECT_FALSE(node.AsXULElement());
  EXPECT_FALSE(node.AsHTMLInputElement());
  EXPECT_FALSE(N(div).FirstChild()->AsElement());
}

TEST_F(PageTest, AppendAndRemoveKeepLinksConsistent) {
  // Moving the span behind the paragraph's text.
  ASSERT_TRUE(N(second).AppendChild(*N(span).NodePtr()));
  // The div loses "two" and keeps its own text nodes.
  EXPECT_EQ(N(div).TextContent(), u"onethree");
  // Appending places the span after the paragraph's existing text.
  EXPECT_EQ(N(second).TextContent(), u"second dtwo");
  EXPECT_EQ(N(span).ParentNode()->Identity(), N(second).Identity());
  // With the span gone, the comment moves up to index 1.
  EXPECT_EQ(N(div).ChildNodes()->Item(1)->NodeType(), node_type::kComment);
  // A node cannot become its own ancestor, nor can a document get a second root.
  EXPECT_FALSE(N(span).AppendChild(*N(body).NodePtr()));
  auto extra = N(0).CreateElement(u"html");
  // The document already has html as its root element, so a second root element is refused.
  EXPECT_FALSE(N(0).AppendChild(*extra));
  // Removing answers the child and detaches it; removing a non-child fails.
  EXPECT_TRUE(N(second).RemoveChild(*N(span).NodePtr()));
  EXPECT_FALSE(N(span).ParentNode());
  // The second removal fails because the span is no longer the paragraph's child.
  EXPECT_FALSE(N(second).RemoveChild(*N(span).NodePtr()));
}

TEST_F(PageTest, SetTextContentReplacesChildren) {
  // All children are replaced by a single text node. The angle brackets stay literal text and are
  // not parsed as markup.
  EXPECT_TRUE(N(div).SetTextContent(u"new <text>"));
  EXPECT_EQ(N(div).ChildNodes()->Length(), 1u);
  EXPECT_EQ(N(div).TextContent(), u"new <text>");
  // The replaced span is detached rather than left pointing at the div.
  EXPECT_FALSE(N(span).ParentNode());
  EXPECT_TRUE(N(div).SetTextContent(u""));
  // An empty string leaves no children at all, not an empty text node.
  EXPECT_FALSE(N(div).HasChildNodes());
}

TEST_F(PageTest, InnerHtmlSerialisesChildrenWithEscaping) {
  N(span).SetAttribute(u"title", u"a\"b&c<d>");
  // In attribute values only the quote and the ampersand are escaped, while < and > stay as
  // written. Comments are written as <!--c-->.
  EXPECT_EQ(N(div).InnerHTML(), u"one<span id=\"s\" title=\"a&quot;b&amp;c<d>\">two</span><!--c-->three");
  auto pre = N(0).CreateElement(u"pre");
  // This text starts with a newline. The expected markup below has an extra newline right after
  // <pre>, escapes < and &, and writes the no-break space as &nbsp;.
  pre->SetTextContent(u"\nx < y & \u00a0");
  N(body).AppendChild(*pre);
  // img is expected with no end tag; the check below looks for the absence of </img>.
  auto img = N(0).CreateElement(u"img");
  N(body).AppendChild(*img);
  // The script's text is expected unescaped, so the < in it stays as written.
  auto script = N(0).CreateElement(u"script");
  script->SetTextContent(u"if (a < b) {}");
  N(body).AppendChild(*script);
  std::u16string markup = N(body).InnerHTML();
  EXPECT_NE(markup.find(u"<pre>\n\nx &lt; y &amp; &nbsp;</pre>"), std::u16string::npos);
  EXPECT_NE(markup.find(u"</pre><img><script>"), std::u16string::npos);
  EXPECT_EQ(markup.find(u"</img>"), std::u16string::npos);
  EXPECT_NE(markup.find(u"<script>if (a < b) {}</script>"), std::u16string::npos);
}

// A chrome element with anonymous content and an insertion point for its children.
TEST(ChromeDocument, AnonymousContentIsSeparateFromChildren) {
  DocumentBuilder chrome(DocumentKind::kXUL, u"chrome://browser/content/browser.xul");
  NodeIndex window = chrome.Element(0, u"window", {{u"title", u"Chrome title"}});
  NodeIndex tabs = chrome.Element(window, u"tabs", {{u"class", u"tabbrowser-tabs"}});
  NodeIndex tab = chrome.Element(tabs, u"tab");
  // Anonymous attaches content to tabs outside its child list. ChildNodes then holds only the tab,
  // while GetAnonymousNodes returns the anonymous nodes.
  NodeIndex box = chrome.Anonymous(tabs, u"xul:arrowscrollbox", {{u"class", u"tabbrowser-arrowscrollbox"}});
  // inner is an ordinary child of the anonymous box. It is found through the bound element by
  // GetAnonymousElementByAttribute.
  NodeIndex inner = chrome.Element(box, u"xul:box", {{u"anonid", u"inner"}});
  chrome.Anonymous(tabs, u"xul:toolbarbutton", {{u"class", u"tabs-newtab-button"}});
  ModelBrowser browser(OneWindowBrowser(chrome.data, {}));
  ModelDocument& document = browser.Document(0);
  ModelNode& tabsNode = document.Node(tabs);

  // The XUL document's title is taken from the window element's title attribute.
  EXPECT_EQ(document.DocumentNode().Title(), u"Chrome title");
  EXPECT_FALSE(document.DocumentNode().AsHTMLDocument());
  EXPECT_EQ(tabsNode.ChildNodes()->Length(), 1u);
  auto anonymous = document.DocumentNode().GetAnonymousNodes(*tabsNode.ElementPtr());
  ASSERT_TRUE(anonymous);
  ASSERT_EQ(anonymous->Length(), 2u);
  // NodeName keeps the "xul:" prefix and LocalName drops it.
  EXPECT_EQ(anonymous->Item(0)->NodeName(), u"xul:arrowscrollbox");
  EXPECT_EQ(anonymous->Item(0)->LocalName(), u"arrowscrollbox");
  // An anonymous node's parent is the bound element, and anonymous nodes are linked to one another
  // as siblings.
  EXPECT_EQ(anonymous->Item(0)->ParentNode()->Identity(), tabsNode.Identity());
  EXPECT_EQ(anonymous->Item(0)->NextSibling()->LocalName(), u"toolbarbutton");
  // An element with no anonymous content answers null rather than an empty list.
  EXPECT_FALSE(document.DocumentNode().GetAnonymousNodes(*document.Node(tab).ElementPtr()));
  auto found = document.DocumentNode().GetAnonymousElementByAttribute(*tabsNode.ElementPtr(), u"anonid", u"inner");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Identity(), document.Node(inner).Identity());
  EXPECT_FALSE(document.DocumentNode().GetAnonymousElementByAttribute(*tabsNode.ElementPtr(), u"anonid", u"none"));
  EXPECT_TRUE(tabsNode.AsXULElement());
  EXPECT_FALSE(tabsNode.AsHTMLElement());
  // Unlike the HTML div, a XUL tag name is not upper-cased.
  EXPECT_EQ(tabsNode.TagName(), u"tabs");
}

// A script host that records the scripts it is asked to run, which document ran each one, and the
// events it sees.
class RecordingScriptHost : public ScriptHost {
 public:
  void RunScript(ModelDocument& document, ModelNode& script, const std::u16string& text) override {
    scripts.push_back(text);
    // Like the page wrapper: the result replaces the script's text.
    script.SetTextContent(u"{\"value\":\"2\",\"valueType\":\"INT\"}");
    documents.push_back(document.Index());
  }
  void OnEvent(ModelDocument&, ModelNode& target, const std::u16string& type) override {
    // Each event is recorded as "type@TAGNAME", for example "mouseup@DIV".
    events.push_back(type + u"@" + target.TagName());
  }
  std::vector<std::u16string> scripts;
  std::vector<DocumentIndex> documents;
  std::vector<std::u16string> events;
};

TEST_F(PageTest, InsertedScriptRunsThroughTheScriptHostOnce) {
  RecordingScriptHost host;
  // The host is a local variable, so it is cleared again before the test ends. The browser, a
  // fixture member, outlives it.
  browser->SetScriptHost(&host);
  auto script = N(0).CreateElement(u"script");
  script->SetTextContent(u"1+1");
  script->SetAttribute(u"id", u"ZORPTransferArea");
  // Giving text to a detached script does not run it.
  EXPECT_TRUE(host.scripts.empty());  // not yet part of the document
  ASSERT_TRUE(N(body).AppendChild(*script));
  // Insertion runs the script during AppendChild, so it has already run by the time AppendChild
  // returns.
  ASSERT_EQ(host.scripts, std::vector<std::u16string>{u"1+1"});
  // The page is document 1; the chrome document is 0.
  EXPECT_EQ(host.documents[0], 1u);
  EXPECT_EQ(script->TextContent(), u"{\"value\":\"2\",\"valueType\":\"INT\"}");
  EXPECT_EQ(N(0).GetElementById(u"ZORPTransferArea")->Identity(), script->Identity());
  ASSERT_TRUE(N(body).RemoveChild(*script));
  EXPECT_FALSE(N(0).GetElementById(u"ZORPTransferArea"));
  // Reinserting an already run script does not run it again, so the count stays at 1.
  N(body).AppendChild(*script);  // a script runs once
  EXPECT_EQ(host.scripts.size(), 1u);

  // A script inserted without text runs when it gets its text; one in a detached
  // subtree runs when the subtree is inserted.
  auto empty = N(0).CreateElement(u"script");
  N(body).AppendChild(*empty);
  // An empty script does not run when inserted; it runs only once SetTextContent gives it text.
  EXPECT_EQ(host.scripts.size(), 1u);
  empty->SetTextContent(u"late");
  auto holder = N(0).CreateElement(u"div");
  auto nested = N(0).CreateElement(u"script");
  nested->SetTextContent(u"nested");
  holder->AppendChild(*nested);
  // Inserting the holder runs the script nested inside it, which was never run while it was
  // detached.
  N(div).AppendChild(*holder);
  EXPECT_EQ(host.scripts, (std::vector<std::u16string>{u"1+1", u"late", u"nested"}));
  // Clears the host before the local host is destroyed.
  browser->SetScriptHost(nullptr);
}

TEST_F(PageTest, WithoutScriptHostNothingRuns) {
  auto script = N(0).CreateElement(u"script");
  script->SetTextContent(u"document.body.remove()");
  N(body).AppendChild(*script);
  // With no host set, the script's text is left unchanged and the body is still in place.
  EXPECT_EQ(script->TextContent(), u"document.body.remove()");
  EXPECT_EQ(N(0).Body()->Identity(), N(body).Identity());
}

TEST_F(PageTest, MouseEventsAreRecordedAndSeenByTheHost) {
  RecordingScriptHost host;
  browser->SetScriptHost(&host);
  auto event = N(0).CreateEvent(u"MouseEvents");
  ASSERT_TRUE(event);
  // An event that has not been initialised yet is refused.
  EXPECT_FALSE(N(div).DispatchEvent(*event));  // not initialised yet
  auto mouse = event->AsMouseEvent();
  ASSERT_TRUE(mouse);
  MouseEventInit init;
  init.type = u"mouseup";
  // Only the type is set; the other fields of MouseEventInit keep their defaults.
  mouse->InitMouseEvent(init);
  EXPECT_TRUE(N(div).DispatchEvent(*event));
  // The browser records each dispatched event with its type, whether it is a mouse event, and its
  // target.
  ASSERT_EQ(browser->DispatchedEvents().size(), 1u);
  EXPECT_EQ(browser->DispatchedEvents()[0].type, u"mouseup");
  EXPECT_TRUE(browser->DispatchedEvents()[0].mouseEvent);
  EXPECT_EQ(browser->DispatchedEvents()[0].target, N(div).ModelRef());
  EXPECT_EQ(host.events, std::vector<std::u16string>{u"mouseup@DIV"});
  EXPECT_FALSE(N(0).CreateEvent(u"Unknown"));
  // "HTMLEvents" gives an event, but not a mouse event. An unknown kind gives null.
  EXPECT_FALSE(N(0).CreateEvent(u"HTMLEvents")->AsMouseEvent());
  browser->SetScriptHost(nullptr);
}

}  // namespace
}  // namespace tessivane::platform::model
