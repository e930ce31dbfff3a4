#pragma once

namespace tessivane {

// The XPath evaluator library run in pages before its entry point
// "CalvorethXPathEvaluator.ProcessQueries([...])"; it defines its object only once.
const char16_t* XPathEvaluatorScript();

// The execution wrapper around a caller's script (script/script_wrapper.js): the head,
// then the script escaped for a double-quoted literal, then the tail.
const char16_t* ScriptWrapperHead();
const char16_t* ScriptWrapperTail();
// The applet capture library: defines the global object "ZorJavaAppletSupplementalCapture"
// (entries "isJavaApplet" and "getSnapshotXML") when it does not exist yet.
const char16_t* AppletCaptureScript();

}  // namespace tessivane
