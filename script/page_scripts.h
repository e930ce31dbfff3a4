#pragma once

namespace tessivane {

// The XPath evaluator library run in pages before its entry point
// "CalvorethXPathEvaluator.ProcessQueries([...])"; it defines its object only once.
const char16_t* XPathEvaluatorScript();

}  // namespace tessivane
