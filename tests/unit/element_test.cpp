#include "elements/ff_element.h"

#include <gtest/gtest.h>

#include "support/xml_stream.h"

namespace tessivane {
namespace {

using testing::TestStream;

// A minimal element recording what happens to it.
class ProbeElement : public FFElement {
 public:
  ProbeElement(std::u16string id, FFElementType type, std::string* log = nullptr)
      : FFElement(nullptr), id_(std::move(id)), type_(type), log_(log) {}
  bool IsVisible() const override { return true; }
  const std::u16string& GetId() const override { return id_; }
  FFElementType GetElementType() const override { return type_; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override { return captureResult; }
  int PerformControlCommands() override { return commandResult; }
  bool IsHidden() const override { return false; }
  void PostProcessElement() override { Log("P"); }
  void ReleaseNode() override { Log("R"); }
  int WriteQueryResultsToStream(const XMLUtilWrapper& xml, XMLStream s) override {
    if (writesResults) xml.WriteTag(s, u"[q]");
    return 0;
  }
  int WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper& xml, XMLStream s) override {
    if (writesResults) xml.WriteTag(s, u"[j]");
    return 0;
  }

  int captureResult = 0;
  int commandResult = 0;
  bool writesResults = false;

 private:
  void Log(const char* what) {
    if (log_) *log_ += what + std::string(id_.begin(), id_.end()) + " ";
  }
  std::u16string id_;
  FFElementType type_;
  std::string* log_;
};

TEST(ElementType, EveryCodeHasItsArchetype) {
  const char16_t* expected[] = {
      u"Window", u"PushButton", u"RadioButton", u"CheckButton", u"GenericControl", u"PushButton",
      u"Menu", u"ComboBox", u"EditBox", u"Window", u"ListBox", u"NavigationField", u"Tree",
      u"Image", u"PushButton", u"Label", u"Label", u"TabBar", u"TabItem", u"HTMLLink", u"Window",
      u"Window", u"ListBox", u"ComboBox", u"PushButton", u"RadioButton", u"CheckButton",
      u"EditBox", u"HTMLElement", u"EditBox", u"PushButton", u"HTMLElement", u"HTMLElement",
      u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLTable", u"HTMLElement",
      u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLElement",
      u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLElement", u"Menu", u"Menu",
      u"ProgressBar", u"HTMLElement", u"HTMLElement", u"HTMLElement"};
  static_assert(std::size(expected) == kElementTypeCount);
  for (int32_t code = 0; code < kElementTypeCount; ++code) {
    EXPECT_EQ(std::u16string(ArchetypeName(code)), expected[code]) << code;
  }
  EXPECT_EQ(std::u16string(ArchetypeName(-1)), u"UNKNOWN");
  EXPECT_EQ(std::u16string(ArchetypeName(53)), u"UNKNOWN");
}

TEST(Element, EnvelopeWithAndWithoutChildren) {
  XMLUtilWrapper xml;
  ProbeElement root(u"R<1>", kXULWindow);
  auto* child = new ProbeElement(u"C", kXULButton);
  child->writesResults = true;
  root.AddChild(child);

  TestStream alone;
  ASSERT_EQ(root.WriteToStream(xml, alone, false), 0);
  const std::string props =
      "<PROPERTIES><PROP><NAME>Subtype</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>Window</VALUE></PROP>"
      "<PROP><NAME>Supported Control Commands</NAME><HIDDEN>TRUE</HIDDEN><TYPE>STRING</TYPE><VALUE></VALUE></PROP>"
      "</PROPERTIES>";
  EXPECT_EQ(alone.Utf8(), "<OBJECT><ID>R&lt;1&gt;</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN>" + props + "</OBJECT>");

  TestStream whole;
  ASSERT_EQ(root.WriteToStream(xml, whole, true), 0);
  const std::string childProps =
      "<PROPERTIES><PROP><NAME>Subtype</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>PushButton</VALUE></PROP>"
      "<PROP><NAME>Supported Control Commands</NAME><HIDDEN>TRUE</HIDDEN><TYPE>STRING</TYPE><VALUE></VALUE></PROP>"
      "</PROPERTIES>";
  EXPECT_EQ(whole.Utf8(),
            "<OBJECT><ID>R&lt;1&gt;</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN>" + props +
                "<CHILDREN><OBJECT><ID>C</ID><TYPE>PushButton</TYPE><HIDDEN>FALSE</HIDDEN>" + childProps +
                "<CHILDREN></CHILDREN>[q][j]</OBJECT></CHILDREN></OBJECT>");
}

TEST(Element, CaptureStopsAtAFailedCommand) {
  ProbeElement element(u"E", kHTMLDiv);
  element.commandResult = -521;
  element.captureResult = -1;
  EXPECT_EQ(element.Capture(), -521);
  element.commandResult = 0;
  EXPECT_EQ(element.Capture(), -1);
}

TEST(Element, TreeOperations) {
  std::string log;
  ProbeElement root(u"A", kXULWindow, &log);
  auto* frame = new ProbeElement(u"F", kHTMLFrame, &log);
  auto* inner = new ProbeElement(u"X", kHTMLIFrame, &log);
  auto* twin = new ProbeElement(u"A", kHTMLDiv, &log);
  root.AddChild(frame);
  frame->AddChild(inner);
  frame->AddChild(twin);

  EXPECT_EQ(root.FindElementById(u"A"), &root);  // a parent wins over a descendant
  EXPECT_EQ(root.FindElementById(u"X"), inner);
  EXPECT_EQ(root.FindElementById(u"Y"), nullptr);
  EXPECT_EQ(inner->FindEnclosingBrowser(), frame);
  EXPECT_EQ(frame->FindEnclosingBrowser(), nullptr);

  std::vector<FFElement*> frames;
  root.CollectElementsOfType(kHTMLIFrame, frames);
  EXPECT_EQ(frames, std::vector<FFElement*>{inner});

  EXPECT_EQ(root.PostProcess(), 0);
  EXPECT_EQ(log, "PA PF PX RX PA RA RF RA ");  // parents first, nodes released after their subtree

  root.AddChild(twin);  // moving re-parents
  EXPECT_EQ(frame->GetChildCount(), 1u);
  EXPECT_EQ(twin->GetParent(), &root);
  EXPECT_EQ(root.GetChildren().back(), twin);
  root.AddChild(nullptr);
  EXPECT_EQ(root.GetChildCount(), 2u);
}

TEST(Element, DeepTreesAreDestroyedAndSearchedWithoutRecursion) {
  auto root = std::make_unique<ProbeElement>(u"0", kHTMLDiv);
  FFElement* tip = root.get();
  for (int depth = 1; depth <= 200000; ++depth) {
    auto* next = new ProbeElement(u"n", kHTMLDiv);
    tip->AddChild(next);
    tip = next;
  }
  EXPECT_EQ(root->FindElementById(u"missing"), nullptr);
  EXPECT_EQ(root->PostProcess(), 0);
  root.reset();
}

}  // namespace
}  // namespace tessivane

namespace tessivane {
namespace {

// A list-like element whose entries follow its child elements.
class ItemOwner : public ProbeElement {
 public:
  using ProbeElement::ProbeElement;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream s) override {
    xml.WriteTag(s, u"[items]");
    return 0;
  }
};

TEST(Element, ItemRecordsFollowChildrenAndDeepTreesAreWritten) {
  XMLUtilWrapper xml;
  ItemOwner owner(u"L", kXULMenu);
  owner.AddChild(new ProbeElement(u"C", kXULButton));
  TestStream stream;
  ASSERT_EQ(owner.WriteToStream(xml, stream, true), 0);
  std::string text = stream.Utf8();
  EXPECT_NE(text.find("</OBJECT>[items]</CHILDREN></OBJECT>"), std::string::npos) << text;

  auto root = std::make_unique<ProbeElement>(u"0", kHTMLDiv);
  FFElement* tip = root.get();
  for (int depth = 0; depth < 100000; ++depth) {
    auto* next = new ProbeElement(u"n", kHTMLDiv);
    tip->AddChild(next);
    tip = next;
  }
  TestStream deep;
  ASSERT_EQ(root->WriteToStream(xml, deep, true), 0);
  std::u16string written = deep.Text();
  size_t objects = 0;
  for (size_t at = written.find(u"</OBJECT>"); at != std::u16string::npos; at = written.find(u"</OBJECT>", at + 1)) ++objects;
  EXPECT_EQ(objects, 100001u);
}

}  // namespace
}  // namespace tessivane
