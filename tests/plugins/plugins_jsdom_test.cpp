// The plug-in sample through the exported functions with the Node.js script host: the
// applet capture script and the movies' entry points run in jsdom on the mirrored page,
// over the objects the host makes from the scene's "java" and "flash" facts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frames/browser_scene.h"
#include "platform/jsdom/node_script_host.h"
#include "platform/model/scene_loader.h"
#include "support/xml_text.h"
#include "support/node_host_suite.h"

namespace tessivane::testing {
namespace {

using platform::jsdom::NodeScriptHost;

constexpr int64_t kWindow = 4100;

// Text as the XML library writes it inside a value.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// One object of an applet collection, as the applet script writes it.
std::string JavaObject(const std::string& id, const std::string& type, const std::string& properties,
                       const std::string& children = "") {
  return "<OBJECT><ID>" + id + "</ID><TYPE>" + type + "</TYPE><PROPERTIES>" + properties +
         "</PROPERTIES><CHILDREN>" + children + "</CHILDREN></OBJECT>";
}

// The generic properties of a shown component at [x, y, width, height]: its subtype, both
// rectangles, then "Enabled" and "Visible" when true.
std::string Generic(const std::string& subtype, int x, int y, int width, int height, bool enabled = true) {
  return Prop("Subtype", "STRING", subtype) + RectProp("Screen Relative Rectangle", x, y, x + width, y + height) +
         RectProp("Screen Relative Client Rectangle", x, y, x + width, y + height) +
         (enabled ? Prop("Enabled", "BOOL", "TRUE") : "") + Prop("Visible", "BOOL", "TRUE");
}

std::string Items(const std::vector<std::string>& items, int selected) {
  std::string list = "<TEXTLIST>";
  for (const std::string& item : items) list += "<TEXT>" + item + "</TEXT>";
  return Prop("Item Count", "INT", std::to_string(items.size())) + Prop("Items", "TEXTLIST", list + "</TEXTLIST>") +
         Prop("Selected Index", "INT", std::to_string(selected));
}

// The sample applet's collection: the embedded frame holding the applet, then the other
// frame. The title bar, the scroll box's scroll bar, the hidden window and the embedded
// frame among the frames are left out; the Swing panel is skipped alone (its button stays).
std::string SampleCollection() {
  const std::string main = "/PluginEmbeddedFrame[1]/Main[1]";
  const std::string window = main + "/LWWindow[1]";
  const std::string text = "Text";
  const std::string controls =
      JavaObject(window + "/LWLabel[1]", "Label",
                 Generic("Oracle Forms Label", 116, 290, 70, 20) + Prop(text, "STRING", "Customer")) +
      JavaObject(window + "/VTextField[1]", "EditBox",
                 Generic("Oracle Forms EditBox", 190, 290, 150, 20) + Prop(text, "STRING", "ACME &#38; Sons")) +
      JavaObject(window + "/VTextField[2]", "EditBox",
                 Generic("Oracle Forms EditBox", 190, 314, 150, 20, false) + Prop(text, "STRING", "")) +
      JavaObject(window + "/VCheckbox[1]", "CheckButton",
                 Generic("Oracle Forms CheckButton", 116, 340, 80, 20) + Prop(text, "STRING", "Paid") +
                     Prop("Checked", "BOOL", "TRUE")) +
      JavaObject(window + "/VPopList[1]", "ComboBox",
                 Generic("Oracle Forms ComboBox", 200, 340, 120, 20) + Prop(text, "STRING", "Shipped") +
                     Items({"Open", "Shipped", "Closed"}, 1)) +
      JavaObject(window + "/ScrollBox[1]", "GenericControl", Generic("Oracle Forms GenericControl", 116, 366, 200, 60),
                 JavaObject(window + "/ScrollBox[1]/VTList[1]", "ListBox",
                            Generic("Oracle Forms ListBox", 116, 366, 184, 60) + Items({"Widget", "Gadget"}, 0))) +
      JavaObject(window + "/VButton[1]", "PushButton",
                 Prop("Focused", "BOOL", "TRUE") + Generic("Oracle Forms PushButton", 330, 430, 70, 22) +
                     Prop(text, "STRING", "Save")) +
      JavaObject(window + "/JPanel[1]/VButton[1]", "PushButton",
                 Generic("Oracle Forms PushButton", 116, 430, 70, 22) + Prop(text, "STRING", "Cancel"));
  return "<OBJECTS>" +
         JavaObject("/PluginEmbeddedFrame[1]", "GenericControl", Generic("Java GenericControl", 110, 260, 300, 200),
                    JavaObject(main, "GenericControl", Generic("Java GenericControl", 110, 260, 300, 200),
                               JavaObject(window, "Window", Generic("Oracle Forms Window", 112, 262, 296, 196),
                                          controls))) +
         JavaObject("/ExtendedFrame[1]", "Window", Generic("Oracle Forms Window", 300, 300, 200, 100),
                    JavaObject("/ExtendedFrame[1]/LWLabel[1]", "Label",
                               Generic("Oracle Forms Label", 310, 330, 120, 20) + Prop(text, "STRING", "Please wait"))) +
         "</OBJECTS>";
}

// The properties every page element of the sample writes before its own, for an element
// with this tag, id, screen rectangle, document offset, position and attributes.
std::string ElementHead(const std::string& subtype, const std::string& tag, const std::string& id,
                        std::vector<int> screen, int left, int top, const std::string& fullPath,
                        const std::string& attributes) {
  std::string lower = tag;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Prop("Subtype", "STRING", subtype) + Prop("Supported Control Commands", "STRING", "", true) +
         Prop("Visible", "BOOL", "TRUE") +
         RectProp("Screen Relative Rectangle", screen[0], screen[1], screen[2], screen[3]) +
         Prop("Tag Name", "STRING", tag) + Prop("Tag Id", "STRING", id) +
         Prop("Document Relative Left Coordinate", "INT", std::to_string(left)) +
         Prop("Document Relative Top Coordinate", "INT", std::to_string(top)) +
         Prop("Element Path", "STRING", lower + "[@id=&apos;" + id + "&apos;]") +
         Prop("Full Element Path", "STRING", fullPath) + Prop("Supported Control Commands", "STRING", "", true) +
         Prop("Clipping Parent", "STRING", "4100:XUL:tabbrowser:#", true) + Prop("Z-Index", "INT", "0", true) +
         attributes;
}

std::string FlashProperties(const std::string& source, bool allowed) {
  const char* loaded = allowed ? "TRUE" : "FALSE";
  return Prop("Flash Process Id", "INT", "5150", true) + Prop("Flash Object Source", "URL", source, true) +
         Prop("Script Access Allowed", "BOOL", loaded, true) + Prop("Flash Capture Module Loaded", "BOOL", loaded, true);
}

// The page's body in the sample scene.
Json::Value& Body(Json::Value& scene) {
  Json::Value& panels = scene["chrome"][0]["document"]["root"]["children"][0]["anonymous"][0]["children"][1];
  Json::Value& browser = panels["children"][0]["children"][0]["children"][0]["children"][0]["children"][0];
  return browser["contentDocument"]["root"]["children"][1];
}

class PluginPages : public ::tessivane::test::NodeHostSuite {
 protected:
  void SetUp() override {
    ::tessivane::test::NodeHostSuite::SetUp();
    if (HasFatalFailure()) return;
    setenv("BREVANT_SUPPLEMENTAL_CAPTURE_PIDS", "*", 1);
  }
  void TearDown() override {
    if (run) run->capture.Browser().SetScriptHost(nullptr);
    unsetenv("BREVANT_SUPPLEMENTAL_CAPTURE_PIDS");
  }

  void Load(const std::function<void(Json::Value&)>& edit = nullptr) {
    if (run) run->capture.Browser().SetScriptHost(nullptr);
    run.reset();
    host_->Forget();
    std::ifstream file(TESSIVANE_EXAMPLES_DIR "/plugins.json");
    Json::Value scene;
    file >> scene;
    if (edit) edit(scene);
    run = std::make_unique<BrowserCapture>(platform::model::LoadSceneValue(scene, "plugins.json"));
    run->capture.Browser().SetScriptHost(host_);
    ASSERT_EQ(CaptureInit(u"" TESSIVANE_BREVANT_DIR), 0);
  }

  // The object of the page element with this id attribute, with its children.
  static std::string Element(const std::string& xml, const std::string& tagId) {
    const size_t property = xml.find(Prop("Tag Id", "STRING", Escaped(tagId)));
    if (property == std::string::npos) return std::string();
    return MaskIdentities(ObjectAt(xml, xml.rfind("<OBJECT><ID>", property)));
  }

  std::unique_ptr<BrowserCapture> run;
};

TEST_F(PluginPages, SampleCapturesAppletMoviesAndPlainContainers) {
  Load();
  const std::string xml = run->capture.CaptureAndWrite(kWindow);

  // The applet's own controls, reported by the applet script from the applet's objects.
  const std::string applet = Element(xml, "orders");
  const std::string collection =
      Prop("Applet Control Collection", "SNAPSHOTCONTROLCOLLECTION", Escaped(SampleCollection()), true);
  EXPECT_NE(applet.find(Prop("Z-Index", "INT", "0", true) + Prop("[archive]", "STRING", "frmall.jar")),
            std::string::npos);
  EXPECT_NE(applet.find(collection + Prop("Name", "STRING", "orders") + Prop("Class Id", "STRING", "")),
            std::string::npos)
      << applet;

  // The movie on the page's own domain answers through its entry points; its objects are
  // written after the element's children.
  EXPECT_EQ(Element(xml, "intro"),
            "<OBJECT><ID>4100:HTML:EMBED:#</ID><TYPE>HTMLElement</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                ElementHead("EmbedHTMLElement", "EMBED", "intro", {420, 260, 620, 410}, 320, 10,
                            "html[1]/body[1]/embed[1]",
                            Prop("[allowscriptaccess]", "STRING", "sameDomain") + Prop("[id]", "STRING", "intro") +
                                Prop("[src]", "URL", "https://example.com/intro.swf") +
                                Prop("[type]", "STRING", "application/x-shockwave-flash")) +
                Prop("Name", "STRING", "") + Prop("Src", "URL", "https://example.com/intro.swf") +
                Prop("Code", "URL", "") + Prop("Code Base", "URL", "") +
                FlashProperties("https://example.com/intro.swf", true) +
                "</PROPERTIES><CHILDREN><OBJECT><ID>intro:play</ID><TYPE>PushButton</TYPE><HIDDEN>FALSE</HIDDEN>"
                "<PROPERTIES>" +
                Prop("Subtype", "STRING", "Flash PushButton") +
                "</PROPERTIES><CHILDREN></CHILDREN></OBJECT></CHILDREN></OBJECT>");

  // The banner's movie comes from another domain: not scripted, the host's flag cleared.
  const std::string banner = Element(xml, "banner");
  EXPECT_NE(banner.find(Prop("Loaded", "BOOL", "TRUE") +
                        Prop("Object Param Source", "STRING", "https://ads.example.net/banner.swf", true) +
                        FlashProperties("https://ads.example.net/banner.swf", false) +
                        "</PROPERTIES><CHILDREN></CHILDREN></OBJECT>"),
            std::string::npos)
      << banner;
  EXPECT_EQ(run->capture.scriptFlag, 0);
  EXPECT_EQ(run->capture.otherFlag, 1);

  // A plain object: its own properties, nothing of Flash or Java.
  EXPECT_EQ(Element(xml, "manual"),
            "<OBJECT><ID>4100:HTML:OBJECT:#</ID><TYPE>HTMLElement</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                ElementHead("ObjectHTMLElement", "OBJECT", "manual", {280, 470, 480, 620}, 180, 220,
                            "html[1]/body[1]/object[2]",
                            Prop("[data]", "STRING", "manual.pdf") + Prop("[id]", "STRING", "manual") +
                                Prop("[name]", "STRING", "manual") + Prop("[type]", "STRING", "application/pdf")) +
                Prop("Name", "STRING", "manual") + Prop("Class Id", "STRING", "") +
                Prop("Object Type", "STRING", "application/pdf") + Prop("Code", "URL", "") +
                Prop("Code Base", "URL", "") + Prop("Code Type", "STRING", "") + Prop("Loaded", "BOOL", "TRUE") +
                Prop("Object Param Source", "STRING", "", true) + "</PROPERTIES><CHILDREN></CHILDREN></OBJECT>");

  // The applet script left the page again; the applet's objects stay on its element.
  const std::string browserId = FindId(xml, "XUL", "tabbrowser");
  AddCommand(run->capture.Configuration(), browserId, u"Invoke JavaScript",
             u"typeof ZorJavaAppletSupplementalCapture + ' ' + typeof document.getElementById('orders').getParent");
  const std::string after = run->capture.CaptureAndWrite(kWindow);
  EXPECT_NE(after.find("<TYPE>STRING</TYPE><VALUE>undefined function</VALUE></JAVASCRIPTINVOCATIONRESULT>"),
            std::string::npos);
}

TEST_F(PluginPages, MoviesAndAppletsFoundByHostileIds) {
  // Ids that would end a quoted literal or a line; the page finds each element by its path.
  for (const std::string& id : {std::string("it's \"x\"\\\n\r"), std::string("');window.hit=1;//\u2028")}) {
    SCOPED_TRACE(id);
    Load([&](Json::Value& scene) {
      Body(scene)["children"][0]["id"] = id;
      Body(scene)["children"][1]["id"] = id + "!";
    });
    const std::string xml = run->capture.CaptureAndWrite(kWindow);
    EXPECT_NE(Element(xml, id).find("<NAME>Applet Control Collection</NAME>"), std::string::npos);
    const std::string movie = Element(xml, id + "!");
    EXPECT_NE(movie.find(Prop("Flash Capture Module Loaded", "BOOL", "TRUE", true) +
                         "</PROPERTIES><CHILDREN><OBJECT><ID>intro:play</ID>"),
              std::string::npos)
        << movie;
  }
}

TEST_F(PluginPages, MovieCommandsRestartTheCaptureWithTheMoviesAnswer) {
  Load([](Json::Value& scene) {
    Json::Value command(Json::arrayValue);
    for (const char* part : {"Wait", "", "2"}) command.append(part);
    Body(scene)["children"][1]["flash"]["updatedCommands"].append(command);
  });
  const std::string id = FindId(run->capture.CaptureAndWrite(kWindow), "HTML", "EMBED");
  AddCommand(run->capture.Configuration(), id, u"Click", u"say \"hi\"");
  EXPECT_EQ(run->capture.Capture(kWindow), -521);
  EXPECT_EQ(Commands(run->capture.Configuration(), id), std::vector<std::string>{"Wait=2"});
}

}  // namespace
}  // namespace tessivane::testing
