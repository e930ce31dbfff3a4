#pragma once

// A capture of the shared real browser through the module's exported functions: the page
// is loaded, collected into the model (with the live script host) and captured with a
// configuration of the real configuration library; a command that changes the page makes
// the session collect the page again, as the command-line host does.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Fennix.h"
#include "platform/gecko/live_capture.h"
#include "platform/gecko/live_script_host.h"
#include "platform/model/model_browser.h"
#include "shared_browser.h"
#include "support/xml_stream.h"
#include "tessivane.h"

namespace tessivane::test {

// One captured object: its properties (rectangles as "left,top,right,bottom") and the
// objects it sits in, as "TAG#id".
struct CapturedObject {
  std::string id, type;
  std::map<std::string, std::string> props;
  std::vector<std::string> ancestorTags;
  std::string Prop(const std::string& name) const {
    auto found = props.find(name);
    return found == props.end() ? std::string() : found->second;
  }
};

inline std::vector<CapturedObject> ParseObjects(const std::string& xml) {
  std::vector<CapturedObject> objects;
  pugi::xml_document document;
  std::string wrapped = "<CAPTURE>" + xml + "</CAPTURE>";
  if (!document.load_buffer(wrapped.data(), wrapped.size())) {
    ADD_FAILURE() << "the capture is not XML";
    return objects;
  }
  struct Item {
    pugi::xml_node node;
    std::vector<std::string> ancestors;
  };
  std::vector<Item> stack;
  for (pugi::xml_node object : document.child("CAPTURE").children("OBJECT")) stack.push_back({object, {}});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    CapturedObject captured;
    captured.id = item.node.child_value("ID");
    captured.type = item.node.child_value("TYPE");
    captured.ancestorTags = item.ancestors;
    for (pugi::xml_node prop : item.node.child("PROPERTIES").children("PROP")) {
      pugi::xml_node value = prop.child("VALUE");
      if (pugi::xml_node rect = value.child("RECT")) {
        captured.props[prop.child_value("NAME")] = std::string(rect.child_value("LEFT")) + "," + rect.child_value("TOP") +
                                                   "," + rect.child_value("RIGHT") + "," + rect.child_value("BOTTOM");
      } else {
        captured.props[prop.child_value("NAME")] = value.child_value();
      }
    }
    std::vector<std::string> inner = item.ancestors;
    inner.push_back(captured.Prop("Tag Name") + "#" + captured.Prop("Tag Id"));
    for (pugi::xml_node child : item.node.child("CHILDREN").children("OBJECT")) stack.push_back({child, inner});
    objects.push_back(std::move(captured));
  }
  return objects;
}

class LiveSession {
 public:
  LiveSession() : client_(SharedBrowser::Get().Client()) {
    EXPECT_EQ(CaptureInit(u"/opt/host"), 0);
    EXPECT_EQ(CreateCaptureConfiguration(&configuration_), 0);
  }
  ~LiveSession() {
    if (info_) DeleteControlInfo(info_);
    ModuleUnloadOccuring();
    Uninstall();
    DeleteCaptureConfiguration(configuration_);
  }

  // Loads one of the pages of tests/live/pages and collects it.
  void Load(const std::string& page) {
    client_.SetContext(gecko::MarionetteClient::Context::kContent);
    client_.Navigate(gecko::FileUrl(std::string(TESSIVANE_LIVE_PAGES) + "/" + page));
    Collect();
  }
  void LoadUrl(const std::string& url) {
    client_.SetContext(gecko::MarionetteClient::Context::kContent);
    client_.Navigate(url);
    Collect();
  }
  void Collect() {
    Uninstall();
    gecko::CollectLiveScene(client_, snapshot_);
    scene_ = gecko::LoadLiveScene(snapshot_);
    model_ = std::make_unique<platform::model::ModelBrowser>(std::move(scene_.browser));
    host_ = std::make_unique<gecko::LiveScriptHost>(client_, *model_);
    model_->SetScriptHost(host_.get());
    platform::model::InstallBackend(*model_, scene_.windowSystem.get());
    installed_ = true;
  }
  // One capture; the module's answer.
  int CaptureOnce() {
    if (info_) DeleteControlInfo(info_);
    info_ = nullptr;
    int32_t maxItems = -1, scriptFlag = 1, otherFlag = 1;
    CaptureParameters params{&maxItems, configuration_, &scriptFlag, &otherFlag};
    return CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(gecko::kLiveWindowHandle), &params, &info_);
  }
  // Captures, collecting the page again while the module asks, and writes the document.
  std::string Capture() {
    int result = CaptureOnce();
    for (int restarts = 0; result == -521 && restarts < 5; ++restarts) {
      Collect();
      result = CaptureOnce();
    }
    EXPECT_EQ(result, 0);
    if (result != 0) return std::string();
    testing::TestStream stream;
    EXPECT_EQ(WriteControlInfo(stream, info_, 1, nullptr), 0);
    return stream.Utf8();
  }
  // Runs a script in the page (content context).
  Json::Value Page(const std::string& body, const Json::Value& arguments = Json::Value(Json::arrayValue)) {
    client_.SetContext(gecko::MarionetteClient::Context::kContent);
    return client_.ExecuteScript(body, arguments);
  }

  FennixConfiguration* Configuration() const { return configuration_; }
  gecko::MarionetteClient& Client() { return client_; }
  const gecko::LiveSnapshot& Snapshot() const { return snapshot_; }
  gecko::LiveScriptHost& Host() { return *host_; }

 private:
  void Uninstall() {
    if (installed_) platform::model::UninstallBackend();
    installed_ = false;
    host_.reset();
    model_.reset();
  }

  gecko::MarionetteClient& client_;
  FennixConfiguration* configuration_ = nullptr;
  TessivaneControlInfo info_ = nullptr;
  gecko::LiveSnapshot snapshot_;
  platform::model::Scene scene_;
  std::unique_ptr<platform::model::ModelBrowser> model_;
  std::unique_ptr<gecko::LiveScriptHost> host_;
  bool installed_ = false;
};

}  // namespace tessivane::test
