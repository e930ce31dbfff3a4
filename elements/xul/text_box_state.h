#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tessivane {

class FFCaptureContext;

// What a chrome text box (or the URL bar, or an editable drop-down list's field) reports
// through its text box interface.
struct TextBoxState {
  bool available = false;  // the node is a text box
  std::u16string text;
  int32_t selectionBegin = 0;
  int32_t selectionEnd = 0;
  bool disabled = false;
  bool inputFocused = false;  // its inner input field holds the capture's focus
};

TextBoxState ReadTextBoxState(platform::Node& node, const FFCaptureContext& context);

}  // namespace tessivane
