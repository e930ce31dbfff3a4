/*
 * Runs collector scripts in the browser over Marionette, defining each once as a global function
 * and calling that global afterwards. A KeptCollector holds two scripts: `call` runs the global if
 * it exists and answers null otherwise, while `install` defines the global and runs it at once.
 * RunKeptCollector sends `call` first and sends `install` only when the answer is null, so a
 * collector itself must never answer null. KeptCollectorCall builds the same `call` as a batch
 * command instead of sending it, and InstallKeptCollector always sends `install`.
 */
#include "platform/gecko/kept_collector.h"

#include "platform/gecko/collector_scripts.h"

namespace tessivane::gecko {

// Every collector answers JSON text, never null: null means the function is missing.
KeptCollector::KeptCollector(const char* name, const char* body, const char* sandbox, bool async)
    : call(std::string("const collect = globalThis.") + name + ";\n" +
           (async ? "if (typeof collect === \"function\") collect.apply(null, arguments);\n"
                    "else arguments[arguments.length - 1](null);"
                  : "return typeof collect === \"function\" ? collect.apply(null, arguments) : null;")),
      install(std::string("globalThis.") + name + " = function () {\n" + body + "\n};\n" + (async ? "" : "return ") +
              name + ".apply(null, arguments);"),
      sandbox(sandbox),
      async(async) {}

// A static local, so the script strings are built on first use and shared by every later call.
const KeptCollector& ChromeCollector() {
  static const KeptCollector collector("tessivaneCollectChrome", ChromeCollectorScript(), kCollectorSandbox, false);
  return collector;
}

const KeptCollector& ContentCollector() {
  static const KeptCollector collector("tessivaneCollectContent", ContentCollectorScript(), kCollectorSandbox, false);
  return collector;
}

const KeptCollector& AccessibilityCollector() {
  // This collector runs in the "system" sandbox and asynchronously: it answers through the
  // callback Marionette passes as the last argument, and the missing case calls that callback with
  // null.
  static const KeptCollector collector("tessivaneCollectAccessibility", AccessibilityCollectorScript(), "system", true);
  return collector;
}

platform::model::JsonTree RunKeptCollector(MarionetteClient& client, const KeptCollector& collector,
                                           const Json::Value& arguments, bool* installed) {
  platform::model::JsonTree answer;
  RunKeptCollector(client, collector, arguments, answer, installed);
  return answer;
}

namespace {

Json::Value CollectorParameters(const KeptCollector& collector, const Json::Value& arguments) {
  Json::Value parameters(Json::objectValue);
  // Anything but an array becomes an empty array, since both scripts hand `arguments` on to the
  // collector.
  parameters["args"] = arguments.isArray() ? arguments : Json::Value(Json::arrayValue);
  parameters["sandbox"] = collector.sandbox;
  parameters["script"] = collector.call;
  return parameters;
}

const char* CollectorCommand(const KeptCollector& collector) {
  return collector.async ? "WebDriver:ExecuteAsyncScript" : "WebDriver:ExecuteScript";
}

}  // namespace

MarionetteClient::BatchCommand KeptCollectorCall(const KeptCollector& collector, const Json::Value& arguments,
                                                 platform::model::JsonTree& into) {
  MarionetteClient::BatchCommand command;
  command.name = CollectorCommand(collector);
  command.parameters = CollectorParameters(collector, arguments);
  // Only a pointer is stored, so `into` must outlive the command until the batch has run.
  command.into = &into;
  return command;
}

void InstallKeptCollector(MarionetteClient& client, const KeptCollector& collector, const Json::Value& arguments,
                          platform::model::JsonTree& into) {
  Json::Value parameters = CollectorParameters(collector, arguments);
  // Sends the install script even when the global already exists, defining it afresh.
  parameters["script"] = collector.install;
  client.CommandTree(CollectorCommand(collector), parameters, into);
}

void RunKeptCollector(MarionetteClient& client, const KeptCollector& collector, const Json::Value& arguments,
                      platform::model::JsonTree& into, bool* installed) {
  Json::Value parameters = CollectorParameters(collector, arguments);
  const char* command = CollectorCommand(collector);
  client.CommandTree(command, parameters, into);
  // A null root means the global is missing in this sandbox; the second command defines it, runs
  // it with the same arguments and overwrites `into`.
  const bool missing = into.root().isNull();
  if (missing) {
    parameters["script"] = collector.install;
    client.CommandTree(command, parameters, into);
  }
  // `installed` may be null; true tells the caller that the install script ran.
  if (installed) *installed = missing;
}

}  // namespace tessivane::gecko
