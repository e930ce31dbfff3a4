#pragma once

namespace tessivane {

// The XPath evaluator library run in pages before its entry point
// "CalvorethXPathEvaluator.ProcessQueries([...])"; it defines its object only once.
const char16_t* XPathEvaluatorScript();

// The applet capture library: defines the global object "ZorJavaAppletSupplementalCapture"
// (entries "isJavaApplet" and "getSnapshotXML") when it does not exist yet.
const char16_t* AppletCaptureScript();

}  // namespace tessivane
