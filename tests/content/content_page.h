#pragma once

// A one-tab browser whose page the content tests fill, captured through the exports, and
// the property list of one captured page element picked out by its tag id.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

#include "frames/browser_scene.h"

namespace tessivane::testing {

// The page's viewport starts at (100, 250) on screen.
struct ContentPage {
  ContentPage() : body(scene.pages[0].Root("html").Add("body").Box(0, 0, 783, 550)) {}

  // Captures the window and keeps the whole document.
  void Capture() {
    run = std::make_unique<BrowserCapture>(scene);
    xml = MaskIdentities(run->capture.CaptureAndWrite(kBrowserWindow));
  }

  // The envelope head and property list of the element whose "Tag Id" is tagId, up to and
  // including "</PROPERTIES>"; empty when no element has it.
  std::string Object(const std::string& tagId) const {
    size_t at = xml.find(Prop("Tag Id", "STRING", tagId));
    if (at == std::string::npos) return std::string();
    size_t start = xml.rfind("<OBJECT><ID>", at);
    size_t end = xml.find("</PROPERTIES>", at);
    return xml.substr(start, end + 13 - start);
  }
  // The element's records after the attribute records: what its own class adds.
  std::string Own(const std::string& tagId, const std::string& lastAttribute) const {
    std::string object = Object(tagId);
    size_t at = object.find(lastAttribute);
    if (at == std::string::npos) return "(no " + lastAttribute + " in) " + object;
    return object.substr(at + lastAttribute.size());
  }

  BrowserScene scene;
  SceneNode body;
  std::unique_ptr<BrowserCapture> run;
  std::string xml;
};

inline std::string Rects(std::initializer_list<std::array<int, 4>> rects) {
  std::string text = "<RECTANGLES>";
  for (const auto& r : rects) {
    text += "<RECT><LEFT>" + std::to_string(r[0]) + "</LEFT><TOP>" + std::to_string(r[1]) + "</TOP><RIGHT>" +
            std::to_string(r[2]) + "</RIGHT><BOTTOM>" + std::to_string(r[3]) + "</BOTTOM></RECT>";
  }
  return text + "</RECTANGLES>";
}

}  // namespace tessivane::testing
