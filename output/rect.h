#pragma once

#include "platform/geometry.h"

namespace tessivane {

// Screen rectangles as the output writes them.
using Rect = platform::Rect;

}  // namespace tessivane
