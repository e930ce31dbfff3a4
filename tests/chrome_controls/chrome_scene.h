#pragma once

#include <string>

#include "support/scene_capture.h"
#include "support/xml_text.h"

namespace tessivane::testing {

// A window 4100 whose chrome root holds `elements`; `focus` is a node key or empty.
inline std::string ChromeScene(const std::string& elements, const std::string& focus = "") {
  std::string scene = R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 800, 600], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 800, 600], "children": [)" +
                      elements + "]}}}]";
  if (!focus.empty()) scene += R"(, "focus": {"element": ")" + focus + R"("})";
  return scene + "}";
}

inline std::string CaptureChrome(const std::string& elements, const std::string& focus = "",
                                 int32_t maxItemCount = -1) {
  SceneCapture capture(platform::model::LoadSceneText(ChromeScene(elements, focus), "chrome"));
  capture.maxItemCount = maxItemCount;
  return MaskIdentities(capture.CaptureAndWrite(4100));
}

inline std::string HiddenRectProp(const std::string& name, int left, int top, int right, int bottom) {
  std::string shown = RectProp(name, left, top, right, bottom);
  return shown.replace(shown.find("<HIDDEN>FALSE"), 13, "<HIDDEN>TRUE");
}

// The text of the object whose "Tag Id" is id, up to the end of its properties.
inline std::string PropertiesOf(const std::string& xml, const std::string& id) {
  size_t tag = xml.find(Prop("Tag Id", "STRING", id));
  if (tag == std::string::npos) return std::string();
  size_t begin = xml.rfind("<PROPERTIES>", tag);
  size_t end = xml.find("</PROPERTIES>", tag);
  return xml.substr(begin, end - begin);
}

}  // namespace tessivane::testing
