#pragma once

#include <cstdint>
#include <string>

#include "elements/html/known_tags.h"
#include "elements/shared_path.h"
#include "platform/platform.h"

namespace tessivane {

class FFCaptureContext;

// What a tree walker prepared about a node before asking the factory for its element.
struct FFElementInfo {
  FFElementInfo(FFCaptureContext& context, platform::Ref<platform::Node> node)
      : context(context), node(std::move(node)) {}
  virtual ~FFElementInfo() = default;

  FFCaptureContext& context;  // the capture the element will belong to
  platform::Ref<platform::Node> node;
};

// Computed-style codes of a page node; unlisted values map to 1.
enum CSSPositionCode : int32_t { kPositionStatic = 1, kPositionRelative = 2, kPositionAbsolute = 3, kPositionFixed = 4 };

// A page node: the walker's values, computed before the element exists.
struct FFHTMLElementInfo : FFElementInfo {
  using FFElementInfo::FFElementInfo;

  std::u16string tagName;          // as the document reports it (upper case in HTML)
  // tagName's index in kKnownTags (elements/html/known_tags.h), or kUnknownTag: looked up
  // once, when first asked for (the factory chooses its row by it, the element its tag
  // text). tagName is set before the record is handed on and not changed after.
  int KnownTag() const {
    if (knownTag_ == kNotLookedUp) knownTag_ = KnownTagIndex(tagName);
    return knownTag_;
  }
  // The paths (snapshot/element_paths.h). The page walker leaves them empty for the
  // factory and hands a made element its paths afterwards (FFHTMLElement::SetPaths), so
  // that only made elements cost a path piece.
  SharedPath elementPath;      // shortest path, anchored at the nearest id
  SharedPath fullElementPath;  // path from the document's root element
  int hidden = 0;                  // what IsHidden of the element answers
  int forceCapture = 0;            // represent the node even where the factory would not
  int32_t position = 1;
  int32_t overflowX = 1;
  int32_t overflowY = 1;
  int32_t display = 1;
  std::u16string visibility;       // computed "visibility" as it stands
  // The node lies in content the browser lays out but does not render: below an element
  // whose computed "content-visibility" is "hidden" (also what hidden="until-found" gives),
  // or inside a closed <details> other than its summary.
  bool notRendered = false;
  bool contentHidden = false;      // computed "content-visibility" is "hidden"
  int32_t zIndex = 0;

 private:
  static constexpr int kNotLookedUp = kUnknownTag - 1;
  mutable int knownTag_ = kNotLookedUp;
};

// A chrome node: its tag, id and the two chrome paths.
struct FFXULElementInfo : FFElementInfo {
  using FFElementInfo::FFElementInfo;

  SharedPath elementPath;
  SharedPath fullElementPath;
  std::u16string tagName;  // node name without a leading "xul:"
  std::u16string tagId;    // the "id" attribute, empty when absent
};

}  // namespace tessivane
