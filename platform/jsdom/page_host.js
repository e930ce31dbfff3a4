"use strict";
// The page-script host of the in-memory browser model: a long-lived Node.js process that
// keeps one jsdom window per model document and runs the scripts the module inserts.
// Protocol (docs/page-scripts.md): one JSON request per line on stdin, one JSON answer per
// line on stdout. The first line written is the greeting. While a request is handled, phase
// lines tell the C++ side when page code may run, so that it can end a host that page code
// holds past the time limit (a loop in an event handler, say) and start a new one.

const readline = require("readline");
const { DocumentMirror } = require("./document_mirror");
const { registerElementExtra } = require("./element_extras");
const { installPluginObjects } = require("./plugin_objects");

registerElementExtra(installPluginObjects);

const mirrors = new Map();  // document key -> DocumentMirror

// jsdom's XPath evaluator checks its bookkeeping with console.assert for every node it
// visits; Node's console.assert passes even a true assertion through the inspector's console
// hook, which made those checks a large share of a query's time. A true one now costs nothing.
const consoleAssert = console.assert;
console.assert = function assert(value) {
  if (!value) return consoleAssert.apply(console, arguments);
};

// The mirror of a request's document; null when the request holds only changed entries
// and the mirror they apply to is gone (the host then sends the whole document).
function mirrorFor(request) {
  let mirror = mirrors.get(request.doc);
  if (!mirror || mirror.kind !== request.kind || mirror.url !== request.url) {
    if (mirror) mirror.close();
    mirrors.delete(request.doc);
    if (!request.full) return null;
    mirror = new DocumentMirror(request.kind, request.url);
    mirrors.set(request.doc, mirror);
  }
  return mirror;
}

// Page promises that fail unhandled are the page's business, as in a browser; Node would
// otherwise end the process.
process.on("unhandledRejection", () => {});

function handle(request) {
  switch (request.op) {
    case "run": {
      const mirror = mirrorFor(request);
      if (!mirror) return { ok: false, stale: true, error: "no mirror of document " + request.doc };
      mirror.reconcile(request);
      // The script and the promise reactions it queued run within the time limit.
      send({ phase: "page" });
      mirror.run(request.carrier, request.text, request.timeout);
      send({ phase: "host" });
      return { ok: true, changes: mirror.changes() };
    }
    case "forget":
      for (const mirror of mirrors.values()) mirror.close();
      mirrors.clear();
      return { ok: true };
    default:
      return { ok: false, error: "unknown request " + JSON.stringify(request.op) };
  }
}

// Page text may hold lone surrogates; the answer is UTF-8, where they become U+FFFD.
function send(answer) {
  process.stdout.write(JSON.stringify(answer, (key, value) =>
    typeof value === "string" ? value.toWellFormed() : value) + "\n");
}

function main() {
  const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  input.on("line", (line) => {
    // Read at once: what runs until the answer is the host's work, or the script.
    send({ phase: "host" });
    let answer;
    try {
      answer = handle(JSON.parse(line));
    } catch (err) {
      answer = { ok: false, error: String(err && err.stack || err) };
    }
    send(answer);
  });
  input.on("close", () => process.exit(0));
  send({ ok: true, hello: "jsdom " + require("jsdom/package.json").version });
}

main();
