// APPLET, EMBED and OBJECT through the exported functions, on the plug-in sample scene. A
// script host plays the page: it answers the applet script's entries and the movie's entry
// points as the page-side wrapper would, and records every script the module ran.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "output/text_format.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/model/model_node.h"
#include "platform/model/scene_loader.h"
#include "script/page_scripts.h"
#include "support/wrapped_script.h"
#include "support/xml_text.h"

namespace tessivane::testing {
namespace {

using platform::model::ModelDocument;
using platform::model::ModelNode;

// The window handle every capture in this file is made for; it is the window number written at the
// front of element ids such as "4100:XUL:tabbrowser:#".
constexpr int64_t kWindow = 4100;

// One reply from the page as the host reports it: a type tag ("STRING", "BOOL", "NULL" or "ERROR")
// and the reply's text.
struct Answer {
  std::string type;
  std::string value;
};

// A ScriptHost that evaluates nothing: it records each script the module runs, with the wrapper
// taken off and the applet capture script shortened to a marker, and picks its reply by matching
// patterns in the script's text. Tests change its public fields before Load to steer the replies.
class PluginPage : public platform::model::ScriptHost {
 public:
  // Hands the reply back by writing a JSON object with "value" and "valueType" into the script
  // node's own text, replacing the script that was there.
  void RunScript(ModelDocument&, ModelNode& script, const std::u16string& text) override {
    std::u16string caller = ScriptInWrapper(text);
    const std::u16string library = AppletCaptureScript();
    // Applet-script runs begin with the whole capture script, so a prefix comparison tells them
    // apart from movie calls and removals.
    const bool applet = caller.compare(0, library.size(), library) == 0;
    // Swapping the long library text for a marker keeps the recorded scripts short and lets
    // expectations start with "<applet script>".
    if (applet) caller = u"<applet script>" + caller.substr(library.size());
    scripts.push_back(ToUtf8(caller));
    // AnswerFor gets the recorded, shortened text, so its patterns see what the tests see; the
    // applet flag limits the isJavaApplet and getSnapshotXML replies to applet-script runs.
    const Answer answer = AnswerFor(scripts.back(), applet);
    Json::Value json;
    json["value"] = answer.value;
    json["valueType"] = answer.type;
    // The default builder indents, which is harmless here because the reply is read as JSON.
    script.SetTextContent(FromUtf8(Json::writeString(Json::StreamWriterBuilder(), json)));
  }

  // Scripts whose text contains `part`.
  std::vector<std::string> ScriptsWith(const std::string& part) const {
    // Keeps run order, so tests can compare the result as an ordered sequence.
    std::vector<std::string> found;
    for (const std::string& script : scripts) {
      if (script.find(part) != std::string::npos) found.push_back(script);
    }
    return found;
  }

  // Every recorded script since this page was made or last cleared, oldest first.
  std::vector<std::string> scripts;
  // The text isJavaApplet(e) replies with; "false" makes the module stop after that question, so
  // only it and the removal run (two scripts in AppletWithoutCollection).
  std::string isJavaApplet = "true";
  // The XML getSnapshotXML(e) replies with; the module writes it escaped as the applet's "Applet
  // Control Collection" property.
  std::string collection = "<OBJECTS><OBJECT><ID>/Main[1]</ID></OBJECT></OBJECTS>";
  // Movie entry points by name; a missing one throws, as a movie without the module does.
  std::map<std::string, Answer> movie = {
      {"ZorInitSnapshot", {"BOOL", "true"}},
      {"ZorCollectInformation", {"NULL", "null"}},
      {"ZorWriteToStream", {"STRING", "<OBJECT><ID>movie</ID></OBJECT>"}}};

 private:
  // Builds what the page-side JSON.stringify({value:String(...)}) would give, with indentation
  // turned off so the text is compact; for "true" it gives {"value":"true"}.
  static std::string Stringified(const std::string& value) {
    Json::Value object;
    object["value"] = value;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, object);
  }

  // Checks run in a fixed order: the two applet questions, then the removal of the applet script's
  // global, then the movie entry points, and any other script gets an "ERROR" reply like a call to
  // a function the page lacks.
  Answer AnswerFor(const std::string& script, bool applet) const {
    if (applet && script.find(".isJavaApplet(e)") != std::string::npos) return {"STRING", Stringified(isJavaApplet)};
    if (applet && script.find(".getSnapshotXML(e)") != std::string::npos) return {"STRING", Stringified(collection)};
    // rfind with position 0 is a starts-with test: the script that deletes the applet script's
    // global succeeds.
    if (script.rfind("delete window.", 0) == 0) return {"BOOL", "true"};
    for (const auto& [entry, answer] : movie) {
      // Matching on ").iterateNext()." plus the name and "(" ties the reply to a call made on the
      // element found by its path, and the "(" keeps one entry name from matching a longer name
      // that begins with it.
      if (script.find(").iterateNext()." + entry + "(") != std::string::npos) return answer;
    }
    // An entry point missing from the map lands here, which is how a movie without the capture
    // module behaves.
    return {"ERROR", "TypeError: not a function"};
  }
};

// Each test loads the sample scene, attaches `page` as the browser's script host and initialises
// the capture library; the window-list variable is left unset unless a case sets it.
class PluginCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process list is set to "*" for every test; only this setting is shown, not how the
    // module reads it.
    setenv("BREVANT_SUPPLEMENTAL_CAPTURE_PIDS", "*", 1);
    // Starting without a window list means a leftover value from another test cannot change a
    // capture.
    unsetenv("BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS");
  }
  void TearDown() override {
    // Detaches the page before the members go away, so the browser is left holding no pointer to
    // it.
    if (run) run->capture.Browser().SetScriptHost(nullptr);
    unsetenv("BREVANT_SUPPLEMENTAL_CAPTURE_PIDS");
    unsetenv("BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS");
  }

  // Loads the sample (changed by `edit` first), with the core client library in the install
  // path unless told otherwise.
  void Load(const std::function<void(Json::Value&)>& edit = nullptr,
            const char16_t* installPath = u"" TESSIVANE_BREVANT_DIR) {
    // The file is read afresh on each Load, so an edit made for one case never carries into the
    // next.
    std::ifstream file(TESSIVANE_EXAMPLES_DIR "/plugins.json");
    Json::Value scene;
    file >> scene;
    // Edits are applied to the JSON before loading, so the loader checks the edited scene just
    // like the sample.
    if (edit) edit(scene);
    run = std::make_unique<BrowserCapture>(platform::model::LoadSceneValue(scene, "plugins.json"));
    // `page` is a fixture member, so loops can assign a fresh PluginPage to it and the browser
    // keeps pointing at the same object.
    run->capture.Browser().SetScriptHost(&page);
    // A fatal failure here returns from Load only; the calling test then goes on with whatever
    // `run` holds.
    ASSERT_EQ(CaptureInit(installPath), 0);
  }

  // One capture of kWindow followed by its write, giving the whole XML text.
  std::string CaptureAll() { return run->capture.CaptureAndWrite(kWindow); }

  // The object of the page element with this id attribute, with its children.
  static std::string Element(const std::string& xml, const std::string& tagId) {
    // The first "Tag Id" property holding this id marks the element; the id is matched as given,
    // without escaping.
    const size_t property = xml.find(Prop("Tag Id", "STRING", tagId));
    if (property == std::string::npos) return std::string();
    // Properties come before children, so the nearest object start before that property is the
    // element's own object, which ObjectAt then takes whole.
    return ObjectAt(xml, xml.rfind("<OBJECT><ID>", property));
  }

  // Declared before `run`, so it outlives the capture that may still point to it.
  PluginPage page;
  std::unique_ptr<BrowserCapture> run;
};

// The page's body, as the sample scene gives it: the elements in document order.
Json::Value& Body(Json::Value& scene) {
  // A fixed path through the sample's chrome tree down to the content browser; it is tied to that
  // file's layout and breaks if the sample's nesting changes.
  Json::Value& panels = scene["chrome"][0]["document"]["root"]["children"][0]["anonymous"][0]["children"][1];
  Json::Value& browser = panels["children"][0]["children"][0]["children"][0]["children"][0]["children"][0];
  // Child 1 of the content document's root, the body; tests address its children by index: 0 the
  // applet "orders", 1 the movie "intro", 2 the object "banner", 3 the clip, 4 the manual.
  return browser["contentDocument"]["root"]["children"][1];
}

// The text between the first <PROPERTIES> and the first </PROPERTIES>, which belong to the outer
// object because its properties precede its children.
std::string Properties(const std::string& object) {
  const size_t begin = object.find("<PROPERTIES>");
  const size_t end = object.find("</PROPERTIES>");
  // 12 is the length of "<PROPERTIES>".
  return object.substr(begin + 12, end - begin - 12);
}

TEST_F(PluginCapture, AppletCarriesItsControlCollection) {
  // Set before Load so the first capture already gets this collection.
  page.collection = "<OBJECTS><OBJECT><ID>/Main[1]</ID><TYPE>GenericControl</TYPE></OBJECT></OBJECTS>";
  Load();
  const std::string xml = CaptureAll();
  const std::string applet = Element(xml, "orders");
  ASSERT_FALSE(applet.empty()) << xml;
  const std::string properties = Properties(applet);
  EXPECT_NE(properties.find(Prop("Subtype", "STRING", "AppletHTMLElement")), std::string::npos);
  // The collection comes just before the element's own applet properties and "Loaded" ends the
  // list, so the whole tail is compared at the end.
  const std::string tail =
      Prop("Applet Control Collection", "SNAPSHOTCONTROLCOLLECTION",
           "&lt;OBJECTS&gt;&lt;OBJECT&gt;&lt;ID&gt;/Main[1]&lt;/ID&gt;&lt;TYPE&gt;GenericControl"
           "&lt;/TYPE&gt;&lt;/OBJECT&gt;&lt;/OBJECTS&gt;",
           true) +
      Prop("Name", "STRING", "orders") + Prop("Class Id", "STRING", "") + Prop("Object Type", "STRING", "") +
      Prop("Code", "URL", "oracle.forms.engine.Main") + Prop("Code Base", "URL", "https://example.com/forms/java") +
      Prop("Code Type", "STRING", "") + Prop("Loaded", "BOOL", "TRUE");
  // Guards the substr below, which would throw if the properties were shorter than the tail.
  ASSERT_GE(properties.size(), tail.size());
  EXPECT_EQ(properties.substr(properties.size() - tail.size()), tail);

  // The applet script answers for the element found by its path, then leaves the page.
  const std::string lookup =
      "document.evaluate('//applet[@id=\\'orders\\']', document.documentElement, document.documentElement, "
      "XPathResult.ORDERED_NODE_ITERATOR_TYPE, null).iterateNext()";
  // Exactly three scripts, in this order: the Java question, the collection, then the removal of
  // the page's global.
  const std::vector<std::string> expected = {
      "<applet script>(function(){var e=" + lookup +
          ";return JSON.stringify({value:String(ZorJavaAppletSupplementalCapture.isJavaApplet(e))});})();",
      "<applet script>(function(){var e=" + lookup +
          ";return JSON.stringify({value:String(ZorJavaAppletSupplementalCapture.getSnapshotXML(e))});})();",
      "delete window.ZorJavaAppletSupplementalCapture;"};
  EXPECT_EQ(page.ScriptsWith("ZorJavaAppletSupplementalCapture"), expected);
}

TEST_F(PluginCapture, AppletWithoutCollection) {
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> edit;
    const char* windows;     // the core client's window list, or null
    const char* answer;      // what isJavaApplet answers
    const char16_t* install;  // the install path
    // Whether the element carries an "Applet Control Collection" property after the capture.
    bool collected;
    size_t appletScripts;    // scripts run for the applet (the removal included)
  };
  // Script counts follow from the replies: 0 when no applet script runs at all, 2 when
  // isJavaApplet says "false" (question plus removal), 3 when the collection is fetched as well.
  const Case cases[] = {
      {"window one pixel off", [](Json::Value& s) { s["windows"][0]["children"][0]["children"][0]["rect"][2] = 301; },
       nullptr, "true", u"" TESSIVANE_BREVANT_DIR, false, 0},
      {"window hidden", [](Json::Value& s) { s["windows"][0]["children"][0]["children"][0]["style"].append("WS_DISABLED"); },
       nullptr, "true", u"" TESSIVANE_BREVANT_DIR, false, 0},
      {"core client refuses every window", nullptr, "1", "true", u"" TESSIVANE_BREVANT_DIR, false, 0},
      {"core client accepts another window of the thread", nullptr, "4300", "true", u"" TESSIVANE_BREVANT_DIR, true, 3},
      {"no core client library", nullptr, nullptr, "true", u"/nonexistent", false, 0},
      {"script says no applet", nullptr, nullptr, "false", u"" TESSIVANE_BREVANT_DIR, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page per case, so no recorded scripts or changed replies carry over.
    page = PluginPage();
    page.isJavaApplet = c.answer;
    // Only cases with a window list set it; it is unset after each case so the next starts without
    // one.
    if (c.windows) setenv("BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS", c.windows, 1);
    Load(c.edit, c.install);
    const std::string applet = Element(CaptureAll(), "orders");
    EXPECT_EQ(applet.find("Applet Control Collection") != std::string::npos, c.collected);
    // In every case the element is still written with "Loaded" TRUE, collection or not.
    EXPECT_NE(applet.find(Prop("Loaded", "BOOL", "TRUE")), std::string::npos);
    EXPECT_EQ(page.ScriptsWith("ZorJavaAppletSupplementalCapture").size(), c.appletScripts);
    unsetenv("BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS");
    // Detach and drop the capture before the next case loads a new one.
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
}

TEST_F(PluginCapture, FlashEmbedWritesItsMovieOnce) {
  // A movie output with a recognisable id, so its place in the written XML can be checked.
  page.movie["ZorWriteToStream"] = {"STRING", "<OBJECT><ID>intro:play</ID><TYPE>PushButton</TYPE></OBJECT>"};
  Load();
  const std::string xml = CaptureAll();
  const std::string embed = Element(xml, "intro");
  // With script access allowed, the four Flash properties follow the EMBED's own properties and
  // close the property list.
  const std::string tail = Prop("Name", "STRING", "") + Prop("Src", "URL", "https://example.com/intro.swf") +
                           Prop("Code", "URL", "") + Prop("Code Base", "URL", "") +
                           Prop("Flash Process Id", "INT", "5150", true) +
                           Prop("Flash Object Source", "URL", "https://example.com/intro.swf", true) +
                           Prop("Script Access Allowed", "BOOL", "TRUE", true) +
                           Prop("Flash Capture Module Loaded", "BOOL", "TRUE", true);
  const std::string properties = Properties(embed);
  ASSERT_GE(properties.size(), tail.size()) << embed;
  EXPECT_EQ(properties.substr(properties.size() - tail.size()), tail);
  EXPECT_NE(properties.find(Prop("Subtype", "STRING", "EmbedHTMLElement")), std::string::npos);
  // 23 is the length of "</PROPERTIES><CHILDREN>".
  const size_t children = embed.find("</PROPERTIES><CHILDREN>");
  ASSERT_NE(children, std::string::npos);
  const std::string movie = "<OBJECT><ID>intro:play</ID><TYPE>PushButton</TYPE></OBJECT></CHILDREN></OBJECT>";
  // The movie's text stands unescaped as the element's only child, right before the element
  // closes.
  EXPECT_EQ(embed.substr(children + 23), movie);

  // The entry points in order, each on the element found by its path.
  const std::string prefix =
      "document.evaluate('//embed[@id=\\'intro\\']', document.documentElement, document.documentElement, "
      "XPathResult.ORDERED_NODE_ITERATOR_TYPE, null).iterateNext().";
  // The element's id in this capture; it is the third argument of ZorInitSnapshot.
  const std::string id = FindId(xml, "HTML", "EMBED");
  // The three entry points run in this order on the element found by its XPath, with the
  // apostrophes of the path escaped by backslashes inside the script literal.
  const std::vector<std::string> expected = {
      prefix + "ZorInitSnapshot(4121,5150,\"" + id +
          "\",\"embed[@id=\\'intro\\']\",\"https://example.com/plugins.html\")",
      prefix + "ZorCollectInformation()", prefix + "ZorWriteToStream()"};
  EXPECT_EQ(page.ScriptsWith("iterateNext().Zor"), expected);

  // Written once: a second write of the same capture has no movie output.
  const std::string again = run->capture.Write();
  EXPECT_EQ(CountOf(again, "intro:play"), 0u);
}

// The movie's text goes raw into the host's document, so only text that fits there is kept.
TEST_F(PluginCapture, MovieOutputIsKeptOnlyWhenItFitsTheDocument) {
  // Kept: entity and character references, comments, CDATA, processing instructions and a bound
  // namespace prefix. Dropped: stray or unclosed tags, a declaration, a DOCTYPE, undefined
  // entities, a bare "&", "&#0;", "]]>" in text, "<" in an attribute, duplicate attributes,
  // control characters, open or "--" comments, an unbound prefix and a non-name character.
  const std::pair<const char*, bool> cases[] = {
      {"<OBJECT><ID>a &amp; &#x1F600;&#65;</ID><!-- n --><![CDATA[<x> & ]]><?note y?></OBJECT><OBJECT b='&lt;'/>",
       true},
      {"</CHILDREN>", false},
      {"<OBJECT>", false},
      {"<?xml version=\"1.0\"?><OBJECT/>", false},
      {"<!DOCTYPE x [<!ENTITY e \"y\">]><OBJECT>&e;</OBJECT>", false},
      {"<OBJECT>&e;</OBJECT>", false},
      {"<OBJECT>a & b</OBJECT>", false},
      {"<OBJECT>&#0;</OBJECT>", false},
      {"<OBJECT>]]></OBJECT>", false},
      {"<OBJECT a=\"<\"/>", false},
      {"<OBJECT a=\"1\" a=\"2\"/>", false},
      {"<OBJECT>\x01</OBJECT>", false},
      {"<OBJECT/><!-- open", false},
      {"<OBJECT><!-- a -- b --></OBJECT>", false},
      {"<OBJECT><m:ID xmlns:m=\"urn:movie\" m:kind=\"a\">1</m:ID></OBJECT>", true},
      {"<OBJECT><m:ID>1</m:ID></OBJECT>", false},
      {"<OBJECT\xC3\x97/>", false},  // U+00D7 is no name character
  };
  for (const auto& [output, kept] : cases) {
    SCOPED_TRACE(output);
    page = PluginPage();
    page.movie["ZorWriteToStream"] = {"STRING", output};
    Load();
    const std::string embed = Element(CaptureAll(), "intro");
    // A dropped output leaves the children empty, but the element still closes normally.
    const std::string children = std::string("</PROPERTIES><CHILDREN>") + (kept ? output : "") + "</CHILDREN></OBJECT>";
    ASSERT_GE(embed.size(), children.size());
    EXPECT_EQ(embed.substr(embed.size() - children.size()), children);
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
}

std::string LastErrorText() {
  char16_t text[600];
  // Fills the buffer with up to 600 UTF-16 units of the library's last-error text, then Narrow
  // turns it into a std::string.
  GetLastCAPError(text, 600);
  return Narrow(text);
}

// Output that is dropped is said in the last-error text of the capture, which otherwise
// leaves that text alone.
TEST_F(PluginCapture, DroppedMovieOutputIsSaid) {
  // A text a failing WriteControlInfo call leaves behind; it marks whether the capture overwrites
  // the last-error text.
  const char* known = "WriteControlInfo: the control info handle is no live capture (never returned by "
                      "CaptureControlInfo, or already deleted).";
  // A null fault means the output is kept; otherwise it is the reason the message must give.
  const std::pair<const char*, const char*> cases[] = {
      {"<OBJECT><ID>movie</ID></OBJECT>", nullptr},
      {"<OBJECT><!-- a ---></OBJECT>", "a comment holds \"--\" or is left open"},
      {"<OBJECT><ID xmlns:m=\"\"/></OBJECT>", "a namespace prefix is bound to an empty name"},
  };
  for (const auto& [output, fault] : cases) {
    SCOPED_TRACE(output);
    page = PluginPage();
    page.movie["ZorWriteToStream"] = {"STRING", output};
    Load();
    // A handle that is no capture puts a known text there first.
    int flag = 0;
    // The address of a local int is no capture handle, so the call must fail with a non-zero
    // result and put the known text in place.
    ASSERT_NE(WriteControlInfo(nullptr, reinterpret_cast<TessivaneControlInfo>(&flag), 1, nullptr), 0);
    ASSERT_EQ(LastErrorText(), known);
    const std::string xml = CaptureAll();
    const std::string embed = Element(xml, "intro");
    if (fault) {
      EXPECT_EQ(embed.substr(embed.rfind("</PROPERTIES>")), "</PROPERTIES><CHILDREN></CHILDREN></OBJECT>");
      // The message names the EMBED element's id in this capture and gives the reason in
      // parentheses.
      EXPECT_EQ(LastErrorText(), "The output of the plug-in movie in " + FindId(xml, "HTML", "EMBED") +
                                     " was left out: it is not well-formed XML (" + fault + ").");
    } else {
      EXPECT_NE(embed.find(output), std::string::npos);
      // A capture that keeps the output leaves the earlier text untouched.
      EXPECT_EQ(LastErrorText(), known);
    }
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
}

TEST_F(PluginCapture, ScriptAccessPolicies) {
  struct Case {
    const char* policy;  // null: no attribute (same domain by default)
    const char* source;
    bool allowed;
    int scriptFlag;
    int otherFlag;
  };
  // No attribute behaves like "sameDomain", a relative source counts as the page's domain, and
  // policy names match ignoring case; "always" lets another domain in and leaves otherFlag at 0,
  // while a denial leaves scriptFlag at 0.
  const Case cases[] = {
      {nullptr, "https://example.com/intro.swf", true, 1, 1},
      {nullptr, "intro.swf", true, 1, 1},
      {"SAMEDOMAIN", "https://other.example.com/intro.swf", false, 0, 1},
      {"never", "https://example.com/intro.swf", false, 0, 1},
      {"Never", "https://example.com/intro.swf", false, 0, 1},
      {"always", "https://elsewhere.net/intro.swf", true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy ? c.policy : "(none)");
    page = PluginPage();
    // The movie's attributes are replaced by the type, the case's source and, when given, the
    // policy.
    Load([&](Json::Value& scene) {
      Json::Value attrs(Json::arrayValue);
      Json::Value type(Json::arrayValue), src(Json::arrayValue), policy(Json::arrayValue);
      type.append("type"); type.append("application/x-shockwave-flash");
      src.append("src"); src.append(c.source);
      attrs.append(type); attrs.append(src);
      if (c.policy) { policy.append("allowscriptaccess"); policy.append(c.policy); attrs.append(policy); }
      Body(scene)["children"][1]["attrs"] = attrs;
      // Without the banner's removal its own denial would clear scriptFlag whatever the movie's
      // policy.
      Body(scene)["children"].removeIndex(2, nullptr);  // the banner, denied on its own
    });
    const std::string embed = Element(CaptureAll(), "intro");
    EXPECT_NE(embed.find(Prop("Script Access Allowed", "BOOL", c.allowed ? "TRUE" : "FALSE", true)), std::string::npos);
    // Scripts on the movie's path run only when access is allowed.
    EXPECT_EQ(page.ScriptsWith("embed[@id=").empty(), !c.allowed);
    EXPECT_EQ(run->capture.scriptFlag, c.scriptFlag);
    EXPECT_EQ(run->capture.otherFlag, c.otherFlag);
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
}

// An object's movie address is the PARAM's text as written: only addresses on the page's
// own host get script access, however the address is spelled.
TEST_F(PluginCapture, ObjectMovieOrigins) {
  // The first three reach the page's own host (its name compared ignoring case); the rest are
  // denied, including spellings with a blank and a tab, backslashes, a data address, and a host
  // that only begins with the page's host.
  const std::pair<const char*, bool> cases[] = {
      {"banner.swf", true},
      {"/movies/banner.swf", true},
      {"//EXAMPLE.com/banner.swf", true},
      {"//ads.example.net/banner.swf", false},
      {" /\t/ads.example.net/banner.swf", false},
      {"\\\\ads.example.net\\banner.swf", false},
      {"data:application/x-shockwave-flash;base64,AAAA#banner.swf", false},
      {"https://example.com.ads.example.net/banner.swf", false},
  };
  for (const auto& [source, allowed] : cases) {
    SCOPED_TRACE(source);
    page = PluginPage();
    // The value of the second attribute of the banner's first child, the PARAM that gives the
    // movie's address.
    Load([&](Json::Value& scene) { Body(scene)["children"][2]["children"][0]["attrs"][1][1] = source; });
    const std::string banner = Element(CaptureAll(), "banner");
    EXPECT_NE(banner.find(Prop("Script Access Allowed", "BOOL", allowed ? "TRUE" : "FALSE", true)), std::string::npos)
        << banner;
    EXPECT_EQ(page.ScriptsWith("object[@id=").empty(), !allowed);
    // A denied object clears scriptFlag; an allowed one leaves it at 1.
    EXPECT_EQ(run->capture.scriptFlag, allowed ? 1 : 0);
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
}

TEST_F(PluginCapture, DeniedFlashObjectAndPlainContainers) {
  Load();
  const std::string xml = CaptureAll();
  // The banner's movie comes from another domain: no scripts, the host's script flag cleared.
  const std::string banner = Element(xml, "banner");
  // The OBJECT's own properties, then the PARAM's source, then the Flash properties with the
  // module not loaded, since no script ran on a denied movie.
  const std::string tail = Prop("Name", "STRING", "") + Prop("Class Id", "STRING", "") +
                           Prop("Object Type", "STRING", "") + Prop("Code", "URL", "") +
                           Prop("Code Base", "URL", "") + Prop("Code Type", "STRING", "") +
                           Prop("Loaded", "BOOL", "TRUE") +
                           Prop("Object Param Source", "STRING", "https://ads.example.net/banner.swf", true) +
                           Prop("Flash Process Id", "INT", "5150", true) +
                           Prop("Flash Object Source", "URL", "https://ads.example.net/banner.swf", true) +
                           Prop("Script Access Allowed", "BOOL", "FALSE", true) +
                           Prop("Flash Capture Module Loaded", "BOOL", "FALSE", true);
  const std::string properties = Properties(banner);
  ASSERT_GE(properties.size(), tail.size()) << banner;
  EXPECT_EQ(properties.substr(properties.size() - tail.size()), tail);
  EXPECT_TRUE(page.ScriptsWith("object[@id=").empty());
  EXPECT_EQ(run->capture.scriptFlag, 0);
  EXPECT_EQ(run->capture.otherFlag, 1);

  // A plain container: its own properties, nothing of Flash or Java, no children.
  EXPECT_EQ(MaskIdentities(Element(xml, "clip")),
            "<OBJECT><ID>4100:HTML:EMBED:#</ID><TYPE>HTMLElement</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                Prop("Subtype", "STRING", "EmbedHTMLElement") + Prop("Supported Control Commands", "STRING", "", true) +
                Prop("Visible", "BOOL", "TRUE") + RectProp("Screen Relative Rectangle", 110, 470, 270, 590) +
                Prop("Tag Name", "STRING", "EMBED") + Prop("Tag Id", "STRING", "clip") +
                Prop("Document Relative Left Coordinate", "INT", "10") +
                Prop("Document Relative Top Coordinate", "INT", "220") +
                Prop("Element Path", "STRING", "embed[@id=&apos;clip&apos;]") +
                Prop("Full Element Path", "STRING", "html[1]/body[1]/embed[2]") +
                Prop("Supported Control Commands", "STRING", "", true) +
                Prop("Clipping Parent", "STRING", "4100:XUL:tabbrowser:#", true) + Prop("Z-Index", "INT", "0", true) +
                Prop("[id]", "STRING", "clip") + Prop("[name]", "STRING", "clip") + Prop("[src]", "URL", "clip.wmv") +
                Prop("[type]", "STRING", "video/x-ms-wmv") + Prop("Name", "STRING", "clip") +
                Prop("Src", "URL", "https://example.com/clip.wmv") + Prop("Code", "URL", "") +
                Prop("Code Base", "URL", "") + "</PROPERTIES><CHILDREN></CHILDREN></OBJECT>");
  // Neither plain container ran a script.
  EXPECT_TRUE(page.ScriptsWith("clip").empty());
  // The manual's id appears in no script either.
  EXPECT_TRUE(page.ScriptsWith("manual").empty());
}

TEST_F(PluginCapture, FlashCommandsRestartTheCapture) {
  struct Case {
    const char* name;
    Answer update;                     // the movie's answer to ZorUpdateCapConfig
    std::vector<std::string> after;    // the element's commands afterwards, "name=value"
  };
  // A usable reply from ZorUpdateCapConfig replaces the element's commands with the movie's list;
  // an error reply turns both commands into "NoOp=".
  const Case cases[] = {
      {"movie rewrites", {"STRING", R"([{"name":"NoOp","type":"","value":""},{"name":"Wait","type":"","value":"2"}])"},
       {"NoOp=", "Wait=2"}},
      {"movie answers nothing usable", {"ERROR", "TypeError"}, {"NoOp=", "NoOp="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page = PluginPage();
    // ZorPerformControlCommands is added to the movie's entries, since the default movie has none.
    page.movie["ZorPerformControlCommands"] = {"NULL", "null"};
    page.movie["ZorUpdateCapConfig"] = c.update;
    Load();
    const std::string id = FindId(CaptureAll(), "HTML", "EMBED");
    // The value holds a quote and a newline, so the check below sees how they are escaped in the
    // JSON passed to the movie.
    AddCommand(run->capture.Configuration(), id, u"Click", u"say \"hi\"\n");
    AddCommand(run->capture.Configuration(), id, u"Wait", u"1");
    // Cleared so only scripts from the command-running capture below are counted.
    page.scripts.clear();
    // With the commands handed to the movie, the capture returns -521 rather than 0.
    EXPECT_EQ(run->capture.Capture(kWindow), -521);
    EXPECT_EQ(Commands(run->capture.Configuration(), id), c.after);
    const auto performed = page.ScriptsWith("ZorPerformControlCommands(");
    ASSERT_EQ(performed.size(), 1u);
    // The commands go as a JSON string inside a script literal, so the value's quotes and newline
    // are escaped twice.
    EXPECT_NE(performed[0].find(R"(ZorPerformControlCommands("[{\"name\":\"Click\",\"type\":\"\",)"
                                R"(\"value\":\"say \\\"hi\\\"\\n\"},)"),
              std::string::npos)
        << performed[0];
    // A capture stopped this way writes no movie output.
    EXPECT_TRUE(page.ScriptsWith("ZorWriteToStream").empty());
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
  // Once every command is done, the capture goes through and writes the movie.
  page = PluginPage();
  Load();
  const std::string id = FindId(CaptureAll(), "HTML", "EMBED");
  AddCommand(run->capture.Configuration(), id, u"NoOp", u"");
  EXPECT_EQ(run->capture.Capture(kWindow), 0);
  EXPECT_NE(run->capture.Write().find("<OBJECT><ID>movie</ID></OBJECT></CHILDREN>"), std::string::npos);
}

TEST_F(PluginCapture, NullHostFlagsAreNeverWritten) {
  // The movie's third attribute value becomes "always".
  Load([](Json::Value& scene) { Body(scene)["children"][1]["attrs"][2][1] = "always"; });
  int32_t maxItems = -1;
  // The last two fields of the parameters are left null, so the capture must run without anywhere
  // to report the flags.
  CaptureParameters params{&maxItems, run->capture.Configuration(), nullptr, nullptr};
  TessivaneControlInfo info = nullptr;
  // The banner is denied ("sameDomain" across domains); "always" on the movie clears the other flag.
  ASSERT_EQ(CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(kWindow), &params, &info), 0);
  // Every successful CaptureControlInfo must be matched by DeleteControlInfo.
  DeleteControlInfo(info);
  // The movie was still initialised exactly once, showing the capture ran through the Flash path.
  EXPECT_EQ(page.ScriptsWith("ZorInitSnapshot(").size(), 1u);
}

TEST_F(PluginCapture, ContentRules) {
  // The clip and the manual get other attributes; the applet window moves onto the clip,
  // so a Java verdict shows as applet-script runs on the clip.
  struct Case {
    const char* name;
    int element;  // 3: the clip (EMBED), 4: the manual (OBJECT)
    // The element's attributes as [name, value] pairs; an id of "target" is added to them.
    Json::Value attrs;
    // PARAM children added under the element, each with its name and value.
    std::vector<std::pair<std::string, std::string>> params;
    // Whether the element gets the Flash properties.
    bool flash;
    // Whether the applet script runs on the element.
    bool java;
  };
  // Builds an attribute list in the scene's form: an array of [name, value] arrays.
  auto pairs = [](std::initializer_list<std::pair<const char*, const char*>> list) {
    Json::Value attrs(Json::arrayValue);
    for (const auto& [name, value] : list) {
      Json::Value pair(Json::arrayValue);
      pair.append(name);
      pair.append(value);
      attrs.append(pair);
    }
    return attrs;
  };
  // Types match exactly and Java types ignore case and parameters; an untyped source counts as
  // Flash only when its path, not its host, ends in ".swf"; the OBJECT's own type outweighs a
  // PARAM type.
  const Case cases[] = {
      {"embed typed Flash", 3, pairs({{"type", "application/x-shockwave-flash"}, {"src", "a.bin"}}), {}, true, false},
      {"embed Flash type with more", 3, pairs({{"type", "application/x-shockwave-flash2"}, {"src", "a.swf"}}), {}, false, false},
      {"embed untyped .swf with query", 3, pairs({{"src", "movie.swf?v=2"}}), {}, true, false},
      {"embed untyped, dot only in the host", 3, pairs({{"src", "https://cdn.swf.example/movie"}}), {}, false, false},
      {"embed JAVA_CODE", 3, pairs({{"JAVA_CODE", "Main.class"}, {"src", "x"}}), {}, false, true},
      {"embed Java type", 3, pairs({{"type", "Application/X-Java-Applet;version=1.6"}}), {}, false, true},
      {"object PARAM SOURCE .swf", 4, pairs({}), {{"SOURCE", "intro.swf"}}, true, false},
      {"object typed, PARAM type ignored", 4, pairs({{"type", "text/plain"}}),
       {{"type", "application/x-shockwave-flash"}, {"source", "a.swf"}}, false, false},
      {"object code .CLASS", 4, pairs({{"code", "Main.CLASS"}}), {}, false, true},
      {"object PARAM codetype", 4, pairs({}), {{"codetype", "application/java"}}, false, true},
      // Only "source" is matched ignoring case among the PARAM names.
      {"object PARAM TYPE is no type", 4, pairs({}), {{"TYPE", "text/plain"}, {"source", "a.swf"}}, true, false},
      {"object PARAM code", 4, pairs({}), {{"code", "Main.class"}}, false, true},
      {"object PARAM Code is no code", 4, pairs({}), {{"Code", "Main.class"}}, false, false},
      {"object PARAM CODETYPE is no code type", 4, pairs({}), {{"CODETYPE", "application/java"}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page = PluginPage();
    Load([&](Json::Value& scene) {
      Json::Value& element = Body(scene)["children"][c.element];
      // The case's attributes replace the element's, with id "target" added; the scene's "id"
      // member is removed so that attribute alone names the element.
      Json::Value attrs = c.attrs;
      Json::Value id(Json::arrayValue);
      id.append("id");
      id.append("target");
      attrs.append(id);
      element["attrs"] = attrs;
      element.removeMember("id");
      for (const auto& [name, value] : c.params) {
        Json::Value param;
        param["tag"] = "param";
        param["attrs"]["name"] = name;
        param["attrs"]["value"] = value;
        element["children"].append(param);
      }
      // The applet window is moved onto the element so the window check succeeds there; rects are
      // [x, y, width, height], so the clip's screen rectangle 110,470 to 270,590 gives 110, 470,
      // 160, 120.
      Json::Value& appletWindow = scene["windows"][0]["children"][0]["children"][0];
      // For the clip the rect is replaced by an empty array and filled below; for the manual it
      // stays and is overwritten entry by entry.
      appletWindow["rect"] = c.element == 3 ? Json::Value(Json::arrayValue) : appletWindow["rect"];
      if (c.element == 3) for (int v : {110, 470, 160, 120}) appletWindow["rect"].append(v);
      // The manual sits at 280,470 to 480,620, giving width 200 and height 150.
      if (c.element == 4) for (int i : {0, 1, 2, 3}) appletWindow["rect"][i] = std::vector<int>{280, 470, 200, 150}[i];
    });
    const std::string element = Element(CaptureAll(), "target");
    ASSERT_FALSE(element.empty());
    EXPECT_EQ(element.find("Flash Process Id") != std::string::npos, c.flash);
    // Any script that looks up the target's path means a Flash or Java check ran on it.
    EXPECT_EQ(!page.ScriptsWith("@id=\\'target\\']', document.documentElement").empty(), c.flash || c.java);
    // Only the Java path asks isJavaApplet.
    EXPECT_EQ(!page.ScriptsWith("isJavaApplet(e)").empty(), c.java);
    run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
  }
}

// Reads the JavaScript string literal opening at `at` (a quote); answers its text and moves
// `at` past the closing quote.
std::string ReadLiteral(const std::string& script, size_t& at) {
  // `at` must point at the opening quote; the same quote character ends the literal.
  const char quote = script[at++];
  std::string text;
  while (at < script.size() && script[at] != quote) {
    char c = script[at++];
    if (c == '\\') {
      c = script[at++];
      if (c == 'n') c = '\n';
      if (c == 'r') c = '\r';
      if (c == 'u') {
        text += static_cast<char>(std::stoi(script.substr(at, 4), nullptr, 16));
        at += 4;
        continue;
      }
    }
    text += c;
  }
  // Steps past the closing quote, leaving `at` on the character after the literal.
  ++at;
  return text;
}

TEST_F(PluginCapture, UnsafeIdStaysInsideTheScriptLiteral) {
  // An apostrophe, double quotes, a backslash, a newline and a carriage return, each able to end a
  // literal or a line if written raw.
  const std::string id = "it's \"x\"\\\n\r";
  Load([&](Json::Value& scene) { Body(scene)["children"][1]["id"] = id; });
  const std::string xml = CaptureAll();
  const auto init = page.ScriptsWith("ZorInitSnapshot(");
  ASSERT_EQ(init.size(), 1u);
  const std::string& script = init[0];
  // The newline in the id must appear only escaped.
  EXPECT_EQ(script.find('\n'), std::string::npos);
  // The first literal after the first "(" is the XPath argument of document.evaluate.
  size_t at = script.find('(') + 1;
  const std::string path = ReadLiteral(script, at);
  // 27 is the length of ", document.documentElement,"; finding it right after the literal shows
  // the id did not end the literal early.
  EXPECT_EQ(script.compare(at, 27, ", document.documentElement,"), 0) << script;
  // XPath literals cannot escape an apostrophe, so the id is split at it and joined with concat:
  // 'it', then "'", then the rest.
  EXPECT_EQ(path, "//embed[@id=concat('it', \"'\", 's \"x\"\\\n\r')]");
  // The element path is also the entry point's fourth argument, after two numbers and the id.
  at = script.find('"', script.find("ZorInitSnapshot("));
  ReadLiteral(script, at);
  ASSERT_EQ(script[at], ',');
  ++at;
  // The fourth argument is the same path without its leading "//".
  EXPECT_EQ(ReadLiteral(script, at), path.substr(2));
}

TEST(PluginScene, FactsAreCheckedAndKept) {
  std::ifstream file(TESSIVANE_EXAMPLES_DIR "/plugins.json");
  Json::Value sample;
  file >> sample;
  const platform::model::Scene scene = platform::model::LoadSceneValue(sample, "plugins.json");
  const auto& applet = scene.NodeDataByKey("orders-applet").Plugin();
  ASSERT_TRUE(applet);
  Json::Value java;
  // The loader keeps the applet's "java" facts as JSON text; parsed back, they must equal the
  // scene's own member.
  std::istringstream text(applet->javaApplet);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &java, nullptr));
  EXPECT_EQ(java, Body(sample)["children"][0]["java"]);
  EXPECT_TRUE(applet->flashMovie.empty());
  // The movie's Flash facts are kept; the clip has no plug-in data at all.
  EXPECT_FALSE(scene.NodeDataByKey("intro-movie").Plugin()->flashMovie.empty());
  EXPECT_FALSE(scene.NodeDataByKey("clip").Plugin());

  struct Case {
    std::function<void(Json::Value&)> edit;
    std::string message;
  };
  // Each edit must make loading throw a SceneError containing the text; the first gives the full
  // path from the root, the others only its end.
  const Case cases[] = {
      {[](Json::Value& body) { body["children"][0]["java"]["applet"].removeMember("class"); },
       "$.chrome[0].document.root.children[0].anonymous[0].children[1].children[0].children[0].children[0]"
       ".children[0].children[0].contentDocument.root.children[1].children[0].java.applet: a Java component needs "
       "its \"class\""},
      {[](Json::Value& body) { body["children"][0]["java"]["applet"]["children"][0]["colour"] = "red"; },
       "java.applet.children[0].colour: unknown field \"colour\""},
      {[](Json::Value& body) { body["children"][0]["java"]["frames"][1]["bounds"] = "wide"; },
       "java.frames[1].bounds"},
      {[](Json::Value& body) { body["children"][0]["java"].removeMember("applet"); },
       "java: a Java applet needs its \"applet\" component"},
      {[](Json::Value& body) { body["children"][1]["flash"]["updatedCommands"][0] = "NoOp"; },
       "flash.updatedCommands[0]: expected [name, type, value]"},
      {[](Json::Value& body) { body["children"][1]["flash"]["module"] = "yes"; }, "flash.module"},
  };
  for (const Case& c : cases) {
    // A copy per case, so the edits never stack.
    Json::Value edited = sample;
    c.edit(Body(edited));
    try {
      platform::model::LoadSceneValue(edited, "plugins.json");
      // Reached only when the edited scene loaded without an error.
      ADD_FAILURE() << "loaded: " << c.message;
    } catch (const platform::model::SceneError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tessivane::testing
