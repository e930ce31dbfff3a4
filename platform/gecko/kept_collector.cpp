#include "platform/gecko/kept_collector.h"

#include "platform/gecko/collector_scripts.h"

namespace tessivane::gecko {

// Every collector answers JSON text, never null: null means the function is missing.
KeptCollector::KeptCollector(const char* name, const char* body)
    : call(std::string("const collect = globalThis.") + name +
           ";\nreturn typeof collect === \"function\" ? collect.apply(null, arguments) : null;"),
      install(std::string("globalThis.") + name + " = function () {\n" + body + "\n};\nreturn " + name +
              ".apply(null, arguments);") {}

const KeptCollector& ChromeCollector() {
  static const KeptCollector collector("tessivaneCollectChrome", ChromeCollectorScript());
  return collector;
}

const KeptCollector& ContentCollector() {
  static const KeptCollector collector("tessivaneCollectContent", ContentCollectorScript());
  return collector;
}

platform::model::JsonTree RunKeptCollector(MarionetteClient& client, const KeptCollector& collector,
                                           const Json::Value& arguments, bool* installed) {
  platform::model::JsonTree answer = client.ExecuteScriptTree(collector.call, arguments, kCollectorSandbox);
  const bool missing = answer.root().isNull();
  if (missing) answer = client.ExecuteScriptTree(collector.install, arguments, kCollectorSandbox);
  if (installed) *installed = missing;
  return answer;
}

}  // namespace tessivane::gecko
