// The states and bounds the capture reads from the accessibility service are what Firefox's
// own service reports: a drop-down opened in the real page shows as open, its list is as
// tall as the browser's list accessible, and a list box item's rectangle is its accessible's
// bounds. Runs in the live capture program (its shared browser).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "live_session.h"

namespace tessivane::test {
namespace {

// [state, x, y, width, height] of each accessible `script` (a function body in the page's
// system sandbox, `service` and `facts(accessible)` in scope) returns.
Json::Value ServiceFacts(const std::string& script) {
  gecko::MarionetteClient& client = SharedBrowser::Get().Client();
  client.SetContext(gecko::MarionetteClient::Context::kContent);
  Json::Value parameters(Json::objectValue);
  parameters["script"] =
      "const service = Components.classes['@mozilla.org/accessibilityService;1']"
      "  .getService(Components.interfaces.nsIAccessibilityService);"
      "const facts = (a) => { const s = {}, e = {}, x = {}, y = {}, w = {}, h = {};"
      "  a.getState(s, e); a.getBounds(x, y, w, h); return [s.value >>> 0, x.value, y.value, w.value, h.value]; };" +
      script;
  parameters["args"] = Json::Value(Json::arrayValue);
  parameters["sandbox"] = "system";
  Json::Value answer = client.Command("WebDriver:ExecuteScript", parameters);
  return answer.isObject() && answer.isMember("value") ? answer["value"] : answer;
}

std::string RectText(const Json::Value& fact) {
  const int x = fact[1].asInt(), y = fact[2].asInt();
  return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + fact[3].asInt()) + "," +
         std::to_string(y + fact[4].asInt());
}

const CapturedObject* WithTagId(const std::vector<CapturedObject>& objects, const std::string& tagId) {
  for (const CapturedObject& object : objects) {
    if (object.Prop("Tag Id") == tagId) return &object;
  }
  return nullptr;
}

const CapturedObject* Item(const std::vector<CapturedObject>& objects, const std::string& list, const std::string& text) {
  for (const CapturedObject& object : objects) {
    if (object.type == "ListBoxItem" && !object.ancestorTags.empty() && object.ancestorTags.back() == list &&
        object.Prop("Text") == text) {
      return &object;
    }
  }
  return nullptr;
}

TEST(LiveAccessibility, StatesAndBoundsAreWhatTheServiceReports) {
  LiveSession session;
  session.Load("page.html");
  // Open the drop-down the way a user does; the browser shows its list in a pop-up.
  gecko::MarionetteClient& client = SharedBrowser::Get().Client();
  client.SetContext(gecko::MarionetteClient::Context::kContent);  // a collection may end in the chrome
  Json::Value find(Json::objectValue);
  find["using"] = "css selector";
  find["value"] = "#color";
  Json::Value element = client.Command("WebDriver:FindElement", find);
  if (element.isMember("value")) element = element["value"];
  Json::Value click(Json::objectValue);
  click["id"] = element[element.getMemberNames().front()];
  client.Command("WebDriver:ElementClick", click);
  session.Collect();
  const std::vector<CapturedObject> objects = ParseObjects(session.Capture());

  const Json::Value reported = ServiceFacts(
      "const color = service.getAccessibleFor(document.getElementById('color'));"
      "const small = service.getAccessibleFor(document.querySelector('#sizes > option'));"
      "return [facts(color), facts(color.firstChild), facts(small)];");
  ASSERT_TRUE(reported.isArray() && reported.size() == 3) << reported.toStyledString();
  const Json::Value& color = reported[0];
  const Json::Value& list = reported[1];
  const Json::Value& small = reported[2];

  // The service reports the drop-down open; the capture shows its list, as tall as the
  // list accessible, below the element.
  ASSERT_NE(color[0].asUInt() & 0x200u, 0u) << "the drop-down did not open";
  const CapturedObject* combo = WithTagId(objects, "color");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Prop("ListBox Visible"), "TRUE");
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(combo->Prop("ListBox Client Rectangle").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
  EXPECT_EQ(bottom - top, list[4].asInt());

  // A list box item's rectangle is its accessible's bounds.
  const CapturedObject* item = Item(objects, "SELECT#sizes", "S");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Prop("Screen Relative Rectangle"), RectText(small));

  // Close the pop-up: the chrome holds it.
  client.SetContext(gecko::MarionetteClient::Context::kChrome);
  client.ExecuteScript("const list = document.getElementById('ContentSelectDropdown');"
                       "if (list && list.menupopup) list.menupopup.hidePopup();");
  client.SetContext(gecko::MarionetteClient::Context::kContent);
}

}  // namespace
}  // namespace tessivane::test
