#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "tools/inspector/capture_model.h"

namespace tessivane::inspector {

// A screenshot of the captured window and where its top-left pixel lies on the screen, so
// that the captured screen rectangles fall on the picture.
struct InspectorPicture {
  std::string png;  // the PNG file's bytes
  // The screen point of the top-left pixel. Without one, the picture is taken to show the
  // captured window from its corner: the page places it at the top-left corner of the
  // first top object's "Screen Relative Rectangle".
  std::optional<std::pair<int32_t, int32_t>> origin;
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
