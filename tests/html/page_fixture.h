#pragma once

// A page of the browser model captured piece by piece: a generator over the real
// configuration library, a stand-in document host (the content browser) and the page's
// nodes by key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fennix.h"
#include "elements/ff_element.h"
#include "elements/html/document_host.h"
#include "elements/html/html_element.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/model/model_node.h"
#include "platform/model/scene_builder.h"
#include "snapshot/content_walker.h"
#include "snapshot/snapshot_generator.h"
#include "output/text_format.h"
#include "support/xml_stream.h"
#include "support/xml_text.h"

namespace tessivane::testing {

using platform::model::SceneBuilder;
using platform::model::SceneDocument;
using platform::model::SceneNode;

inline constexpr int64_t kWindow = 4100;

// The element that shows the page: a content browser with a fixed client rectangle,
// recording the document stream as plain text.
class TestHost : public FFElement, public FFDocumentHost {
 public:
  TestHost(FFSnapshotGenerator* generator, platform::Document& document)
      : FFElement(*generator), document_(&document) {
    if (auto html = document.AsHTMLDocument()) body_ = html->Body();
    root_ = document.DocumentElement();
  }

  bool IsVisible() const override { return visible; }
  std::u16string_view GetId() const override { return id_; }
  FFElementType GetElementType() const override { return kXULBrowser; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override { return 0; }
  bool IsHidden() const override { return false; }
  FFDocumentHost* AsDocumentHost() override { return this; }
  void ReleaseNode() override {
    body_.reset();
    root_.reset();
    document_.reset();
  }

  Rect GetBrowserClientRect() const override { return clientRect; }
  bool IsHostVisible() const override { return visible; }
  platform::Node* GetBodyNode() const override { return body_.get(); }
  platform::Node* GetRootNode() const override { return root_.get(); }
  void WriteHTMLElementRecord(const std::u16string& name, std::u16string_view refId) override {
    stream += "<HTMLELEMENT><NAME>" + ToUtf8(name) + "</NAME><REFID>" + ToUtf8(refId) + "</REFID>";
  }
  void EndHTMLElementRecord() override { stream += "</HTMLELEMENT>"; }
  void AddPointResult(PointOfInterestResultInfo result) override {
    pointResults.push_back(ToUtf8(result.text));
  }

  Rect clientRect{100, 200, 900, 800};
  bool visible = true;
  std::string stream;
  std::vector<std::string> pointResults;

 private:
  std::u16string id_ = u"4100:XUL:browser:1";
  platform::Ref<platform::Document> document_;
  platform::Ref<platform::Node> body_;
  platform::Ref<platform::Node> root_;
};

// A scene whose browser window shows one HTML page; Page() is its document.
class PageScene {
 public:
  PageScene() {
    builder.Window(kWindow).Class("MozillaWindowClass").Rect(0, 0, 1000, 900).Client(100, 200, 800, 600);
    SceneNode browser = builder.Chrome(kWindow).Root("window").Box(0, 0, 800, 600).Add("browser");
    browser.Id("content").Box(0, 0, 800, 600);
    page_ = std::make_unique<SceneDocument>(browser.ContentDocument());
    page_->Key("page").Type("html");
  }
  SceneDocument& Page() { return *page_; }

  SceneBuilder builder;

 private:
  std::unique_ptr<SceneDocument> page_;
};

// The built scene installed as the backend, a generator and the test host of the page.
class PageCapture {
 public:
  explicit PageCapture(PageScene& scene)
      : scene_(scene.builder.Build()),
        browser_(std::make_unique<platform::model::ModelBrowser>(std::move(scene_.browser))),
        backend_(*browser_, scene_.windowSystem.get()) {
    EXPECT_EQ(CreateCaptureConfiguration(&configuration_), 0);
    generator_ = std::make_unique<FFSnapshotGenerator>(reinterpret_cast<void*>(kWindow), u"/opt/host",
                                                       configuration_, &flag_, &flag_);
    platform::model::ModelDocument& document = browser_->Document(scene_.DocumentByKey("page"));
    host_ = std::make_unique<TestHost>(generator_.get(),
                                       static_cast<platform::HTMLDocument&>(document.DocumentNode()));
  }
  ~PageCapture() {
    host_.reset();
    generator_.reset();
    DeleteCaptureConfiguration(configuration_);
  }

  // A keyed node of the page, as the model holds it and as a platform node.
  platform::model::ModelNode& Model(const std::string& key) { return browser_->Node(scene_.NodeByKey(key)); }
  platform::Node& Node(const std::string& key) { return static_cast<platform::HTMLElement&>(Model(key)); }
  platform::Ref<platform::Node> NodeRef(const std::string& key) { return platform::MakeRef(&Node(key)); }
  platform::Document& Document() {
    return static_cast<platform::HTMLDocument&>(browser_->Document(scene_.DocumentByKey("page")).DocumentNode());
  }
  FFSnapshotGenerator& Generator() { return *generator_; }
  TestHost& Host() { return *host_; }
  FennixConfiguration* Configuration() { return configuration_; }
  platform::model::ModelBrowser& Browser() { return *browser_; }

  // Walks the page under the host.
  int Walk() { return WalkContentDocument(*generator_, *host_, *host_, Document(), nullptr); }
  // Post-processes the host's tree, then the generator (regrouping; the node map empties).
  int Finish() {
    int result = host_->PostProcess();
    EXPECT_EQ(generator_->PostProcessSnapshot(), 0);
    return result;
  }
  // The element made for a keyed node; null when there is none (or after Finish).
  FFHTMLElement* Element(const std::string& key) {
    return dynamic_cast<FFHTMLElement*>(generator_->FindElementForNode(Node(key)));
  }
  std::string Write(FFElement& element, bool includeChildren = false) {
    XMLUtilWrapper xml;
    TestStream stream;
    EXPECT_EQ(element.WriteToStream(xml, stream, includeChildren), 0);
    return stream.Utf8();
  }

 private:
  platform::model::Scene scene_;
  std::unique_ptr<platform::model::ModelBrowser> browser_;
  platform::model::ScopedBackend backend_;
  FennixConfiguration* configuration_ = nullptr;
  int32_t flag_ = 1;
  std::unique_ptr<FFSnapshotGenerator> generator_;
  std::unique_ptr<TestHost> host_;
};

}  // namespace tessivane::testing
