#pragma once

#include <string>

#include "elements/element_arena.h"
#include "platform/platform.h"

namespace tessivane {

class FFCaptureContext;

// An element's control id: the capture's window number (signed), the family marker
// (":HTML:" or ":XUL:"), the tag, ":" and the node's identity (unsigned). Unique within a
// capture and the same for every element made for one node.
std::u16string MakeControlId(const FFCaptureContext& context, const char16_t* family,
                             const std::u16string& tag, platform::Node* node);
// The same id kept in arena (null: on the heap).
FFArenaText MakeControlIdText(FFElementArena* arena, const FFCaptureContext& context,
                              const char16_t* family, const std::u16string& tag, platform::Node* node);

}  // namespace tessivane
