#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/inspector/capture_model.h"

namespace tessivane::inspector {

// A screenshot of the captured window and where its top-left pixel lies on the screen, so
// that the captured screen rectangles fall on the picture.
struct InspectorPicture {
  std::string png;  // the PNG file's bytes
  int32_t left = 0;
  int32_t top = 0;
};

struct InspectorSource {
  std::string title;       // what was captured, for people (a scene file, a window)
  std::string captureXml;  // the control-info document, UTF-8
  std::optional<InspectorPicture> picture;  // without one, the page draws the rectangles
};

// The inspector: one self-contained HTML page (its style, script and the capture inside;
// nothing fetched) showing the capture's control tree, the selected object's properties and
// the window's picture. Throws InspectorError for a capture or picture it cannot read.
std::string BuildInspectorPage(const InspectorSource& source);

}  // namespace tessivane::inspector
