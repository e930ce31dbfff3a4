#pragma once

#include <string_view>

namespace tessivane::inspector {

// The page's markup, style and script, compiled in from their files in this folder. The
// markup holds the placeholders {{nonce}}, {{style}}, {{script}} and {{data}}.
std::string_view InspectorPageTemplate();
std::string_view InspectorStyle();
std::string_view InspectorScript();

}  // namespace tessivane::inspector
