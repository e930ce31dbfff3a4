// The collectors kept in the browser: a document's first collection sends their text,
// later ones call them; a new document gets them again; a capture gives the same document
// whichever collector runs first; and a page cannot replace or catch them. Runs in the
// live capture program (its shared browser).
#include <gtest/gtest.h>

#include <cstdio>

#include "live_session.h"
#include "platform/gecko/kept_collector.h"
#include "support/xml_text.h"

namespace tessivane::test {
namespace {

using Context = gecko::MarionetteClient::Context;

const CapturedObject* Find(const std::vector<CapturedObject>& objects, const std::string& property,
                           const std::string& value) {
  for (const CapturedObject& object : objects) {
    if ((property == "type" ? object.type : object.Prop(property)) == value) return &object;
  }
  return nullptr;
}

std::string PageUrl(const std::string& page) { return gecko::FileUrl(std::string(TESSIVANE_LIVE_PAGES) + "/" + page); }

// The content collector run as the capture runs it: the collected document's address and
// whether the collector's text had to be sent.
std::pair<std::string, bool> RunContentCollector(gecko::MarionetteClient& client) {
  client.SetContext(Context::kContent);
  Json::Value arguments(Json::arrayValue);
  arguments.append("c");
  bool installed = false;
  platform::model::JsonTree answer = gecko::RunKeptCollector(client, gecko::ContentCollector(), arguments, &installed);
  std::string errors;
  std::optional<platform::model::JsonTree> parsed = gecko::ParseCollectorAnswer(std::move(answer), errors);
  EXPECT_TRUE(parsed.has_value()) << errors;
  if (!parsed) return {"", installed};
  return {parsed->root()["document"]["url"].asString(), installed};
}

TEST(KeptCollectors, EachNewDocumentGetsTheCollectorOnce) {
  gecko::MarionetteClient& client = SharedBrowser::Get().Client();
  // Back to a page already seen: a navigation makes a new document all the same.
  for (const char* page : {"inner.html", "page.html", "inner.html"}) {
    SCOPED_TRACE(page);
    client.Navigate(PageUrl(page));
    EXPECT_EQ(RunContentCollector(client), std::make_pair(PageUrl(page), true));
    EXPECT_EQ(RunContentCollector(client), std::make_pair(PageUrl(page), false));
  }
  // The accessibility collector, asynchronous and in the system sandbox, is kept the same way.
  client.Navigate(PageUrl("page.html"));
  for (bool first : {true, false}) {
    Json::Value arguments(Json::arrayValue);
    arguments.append(2000);
    bool installed = !first;
    platform::model::JsonTree facts =
        gecko::RunKeptCollector(client, gecko::AccessibilityCollector(), arguments, &installed);
    EXPECT_EQ(installed, first);
    std::string errors;
    std::optional<platform::model::JsonTree> parsed = gecko::ParseCollectorAnswer(std::move(facts), errors);
    ASSERT_TRUE(parsed.has_value()) << errors;
    // The page comes first, with one entry per select list, option group and option.
    const platform::model::JsonValue& page = parsed->root()["documents"][0];
    EXPECT_EQ(page["url"].asString(), PageUrl("page.html"));
    EXPECT_EQ(static_cast<int>(page["facts"].size()),
              client.ExecuteScript("return document.querySelectorAll('select, optgroup, option').length;").asInt());
  }
  // The chrome window keeps its collector for the whole session.
  client.SetContext(Context::kChrome);
  Json::Value arguments(Json::arrayValue);
  arguments.append(gecko::kLiveWindowHandle);
  bool installed = true;
  gecko::RunKeptCollector(client, gecko::ChromeCollector(), arguments);
  platform::model::JsonTree chrome = gecko::RunKeptCollector(client, gecko::ChromeCollector(), arguments, &installed);
  EXPECT_FALSE(installed);
  EXPECT_NE(chrome.root().asString().find("\"live-selected-browser\""), std::string::npos);
  client.SetContext(Context::kContent);
}

// Both collectors go in one batch whichever context the client is in: after a navigation
// (the content collector's text sent), from the chrome context and from the content
// context (both only called). All give the same scene and the same document, and leave the
// client in the content context.
TEST(KeptCollectors, EitherStartingContextGivesTheSameDocument) {
  LiveSession session;
  session.Load("page.html");
  gecko::MarionetteClient& client = session.Client();
  EXPECT_EQ(client.CurrentContext(), Context::kContent);
  const std::string scene = platform::model::WriteJson(session.Snapshot().scene.root());
  const std::string xml = testing::MaskIdentities(session.Capture());
  ASSERT_NE(xml.find("Ada"), std::string::npos);
  for (Context starting : {Context::kChrome, Context::kContent}) {
    client.SetContext(starting);
    session.Collect();
    EXPECT_EQ(client.CurrentContext(), Context::kContent);
    EXPECT_EQ(platform::model::WriteJson(session.Snapshot().scene.root()), scene);
    EXPECT_EQ(testing::MaskIdentities(session.Capture()), xml);
  }
}

// The page defines the collectors' names as globals whose getter answers a fake document
// and whose setter records what is assigned, and replaces the DOM's box methods: the
// capture shows the real page where the browser lays it out, and the page never sees a
// collector.
TEST(KeptCollectors, APageCannotReplaceOrCatchThem) {
  LiveSession session;
  session.Load("hostile.html");
  for (int collection = 0; collection < 3; ++collection) {
    SCOPED_TRACE(collection);
    if (collection > 0) session.Collect();  // chrome first, then content first: kept collectors called
    const std::vector<CapturedObject> objects = ParseObjects(session.Capture());
    const CapturedObject* link = Find(objects, "Tag Id", "real");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Prop("Href"), PageUrl("hostile.html") + "#real");
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(link->Prop("Screen Relative Rectangle").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
    EXPECT_LT(left, 100);
    EXPECT_GT(right - left, 10);
    EXPECT_GT(bottom - top, 5);
    const CapturedObject* field = Find(objects, "Tag Id", "field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Prop("Text"), "kept");
    const CapturedObject* url = Find(objects, "type", "NavigationField");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->Prop("Text"), PageUrl("hostile.html"));
    const CapturedObject* tab = Find(objects, "type", "TabItem");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Prop("Text"), "Hostile");
    Json::Value caught = session.Page("return [window.caught.length, typeof window.tessivaneCollectContent];");
    EXPECT_EQ(caught[0].asInt(), 0);
    EXPECT_EQ(caught[1].asString(), "function");  // still the page's own fake, untouched
  }
}

}  // namespace
}  // namespace tessivane::test
