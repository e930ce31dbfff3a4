#pragma once

namespace tessivane::gecko {

// The collectors run in the browser, as Marionette function bodies (script/collect_*.js).
const char* ChromeCollectorScript();
const char* ContentCollectorScript();
const char* AccessibilityCollectorScript();

}  // namespace tessivane::gecko
