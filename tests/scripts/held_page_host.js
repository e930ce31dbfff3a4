"use strict";
// A stand-in for the page-script host (platform/jsdom/page_host.js) that speaks its protocol
// without jsdom: every script answers "answered", except one whose text holds "hold", which
// the host says runs and then never ends. jsdom_host_test.cpp starts it to see the C++ side
// end a process that a script holds.
const readline = require("readline");

const send = (message) => process.stdout.write(JSON.stringify(message) + "\n");
send({ ok: true, hello: "held page host" });
readline.createInterface({ input: process.stdin }).on("line", (line) => {
  const request = JSON.parse(line);
  send({ phase: "host" });
  if (request.op !== "run") return send({ ok: true });
  send({ phase: "page" });
  if (request.text.includes("hold")) for (;;) {}
  send({ phase: "host" });
  // The transfer element's text becomes the answer.
  const answer = JSON.stringify({ value: "answered", valueType: "STRING" });
  send({ ok: true, changes: { nodes: [{ i: request.carrier, c: [-1] }], added: [{ k: 2, t: answer }] } });
});
