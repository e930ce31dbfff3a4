#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tessivane {

class FFSnapshotGenerator;

// What a tree walker prepared about a node before asking the factory for its element.
struct FFElementInfo {
  FFElementInfo(FFSnapshotGenerator* generator, platform::Ref<platform::Node> node)
      : generator(generator), node(std::move(node)) {}
  virtual ~FFElementInfo() = default;

  FFSnapshotGenerator* generator;  // not owning
  platform::Ref<platform::Node> node;
};

// Computed-style codes of a page node; unlisted values map to 1.
enum CSSPositionCode : int32_t { kPositionStatic = 1, kPositionRelative = 2, kPositionAbsolute = 3, kPositionFixed = 4 };

// A page node: the walker's values, computed before the element exists.
struct FFHTMLElementInfo : FFElementInfo {
  using FFElementInfo::FFElementInfo;

  std::u16string tagName;          // as the document reports it (upper case in HTML)
  std::u16string elementPath;      // shortest path, anchored at the nearest id
  std::u16string fullElementPath;  // path from the document's root element
  int hidden = 0;                  // what IsHidden of the element answers
  int forceCapture = 0;            // represent the node even where the factory would not
  int32_t position = 1;
  int32_t overflowX = 1;
  int32_t overflowY = 1;
  int32_t display = 1;
  std::u16string visibility;       // computed "visibility" as it stands
  int32_t zIndex = 0;
};

// A chrome node: its tag, id and the two chrome paths.
struct FFXULElementInfo : FFElementInfo {
  using FFElementInfo::FFElementInfo;

  std::u16string elementPath;
  std::u16string fullElementPath;
  std::u16string tagName;  // node name without a leading "xul:"
  std::u16string tagId;    // the "id" attribute, empty when absent
};

}  // namespace tessivane
