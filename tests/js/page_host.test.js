"use strict";
// The page-script host's protocol as the C++ side speaks it: a whole document first, then
// only the entries that changed; what a script changed answered from the mirror; what a
// timer changed between two scripts told with the next answer; a partial request for a
// document the host holds no mirror of refused as stale.
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const readline = require("readline");
const { spawn } = require("child_process");

const program = path.join(__dirname, "..", "..", "platform", "jsdom", "page_host.js");

// A running page_host.js; ask(request) answers the next line it writes.
function startHost() {
  const child = spawn(process.execPath, [program], { stdio: ["pipe", "pipe", "inherit"] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on("line", (line) => waiting.shift()(JSON.parse(line)));
  const next = () => new Promise((resolve) => waiting.push(resolve));
  return {
    greeting: next(),
    ask(request) {
      const answer = next();
      child.stdin.write(JSON.stringify(request) + "\n");
      return answer;
    },
    stop: () => child.stdin.end(),
  };
}

// 0 document, 1 html, 2 body, 3 p, 4 its text, 5 the carrier script, 6 the carrier's text.
const page = [
  { i: 0, k: 0, c: [1] },
  { i: 1, k: 1, n: "html", c: [2] },
  { i: 2, k: 1, n: "body", c: [3, 5] },
  { i: 3, k: 1, n: "p", c: [4] },
  { i: 4, k: 2, t: "Hello" },
  { i: 5, k: 1, n: "script", c: [6] },
  { i: 6, k: 2, t: "script text" },
];
const run = (fields) => ({ op: "run", doc: 1, kind: "html", url: "https://example.com/", count: 7, vp: [0, 0],
                          timeout: 5000, carrier: 5, nodes: [], ...fields });
const answerInCarrier = (expression) => `document.querySelector("script").textContent = ${expression};`;

test("the host mirrors whole documents, then changed entries, and answers what scripts changed", async () => {
  const host = startHost();
  assert.strictEqual((await host.greeting).ok, true);
  const steps = [
    {
      name: "a partial request before any whole one is stale",
      request: run({ text: "1" }),
      answer: { ok: false, stale: true, error: "no mirror of document 1" },
    },
    {
      name: "the whole document; the script changes an attribute, a text and a child list",
      request: run({
        full: true,
        nodes: page,
        text: "document.body.className = 'x'; document.querySelector('p').firstChild.data = 'Changed';" +
              "document.querySelector('p').appendChild(document.createElement('em'));",
      }),
      answer: {
        ok: true,
        changes: {
          nodes: [{ i: 2, a: ["class", "x"] }, { i: 4, t: "Changed" }, { i: 3, c: [4, -1] }, { i: 5, c: [6], a: [] }],
          added: [{ k: 1, n: "em", s: 0, a: [], c: [] }],
        },
      },
    },
    {
      // The model took the changes (the em became node 7) and then changed the text itself.
      name: "only the changed entry comes; the script sees it",
      request: run({ count: 8, nodes: [{ i: 4, k: 2, t: "From the model" }],
                     text: answerInCarrier("document.querySelector('p').textContent") }),
      // The carrier's old text left it, and is told as it stands.
      answer: {
        ok: true,
        changes: { nodes: [{ i: 5, c: [-1], a: [] }, { i: 6, t: "script text" }], added: [{ k: 2, t: "From the model" }] },
      },
    },
    {
      name: "a timer set by one script",
      request: run({ count: 9, nodes: [{ i: 5, k: 1, n: "script", c: [8] }], g: [6],
                     text: "setTimeout(() => document.body.setAttribute('data-late', '1'), 0);" }),
      answer: { ok: true, changes: { nodes: [{ i: 5, c: [8], a: [] }] } },
    },
    {
      name: "changes the page before the next, whose answer tells it",
      wait: 50,
      request: run({ count: 9, text: "1" }),
      answer: { ok: true, changes: { nodes: [{ i: 2, a: ["class", "x", "data-late", "1"] }, { i: 5, c: [8], a: [] }] } },
    },
  ];
  for (const step of steps) {
    if (step.wait) await new Promise((resolve) => setTimeout(resolve, step.wait));
    assert.deepStrictEqual(await host.ask(step.request), step.answer, step.name);
  }
  host.stop();
});

// A deep page is mirrored whole and answers scripts. (The mirror builds it from the bottom
// up, out of the document, so that no insertion walks the chain of ancestors above it;
// built from the top, these 20,000 levels took minutes.)
test("a page 20,000 levels deep is mirrored and scripts run in it", async () => {
  const host = startHost();
  await host.greeting;
  const depth = 20000;
  // 0 document, 1 html, 2 body, 3 the carrier, 4 its text, then the chain of divs.
  const nodes = [
    { i: 0, k: 0, c: [1] },
    { i: 1, k: 1, n: "html", c: [2] },
    { i: 2, k: 1, n: "body", c: [3, 5] },
    { i: 3, k: 1, n: "script", c: [4] },
    { i: 4, k: 2, t: "script text" },
  ];
  for (let k = 0; k < depth; k++) nodes.push({ i: 5 + k, k: 1, n: "div", c: k + 1 < depth ? [6 + k] : [] });
  const answer = await host.ask(run({
    full: true, count: 5 + depth, carrier: 3, nodes,
    text: answerInCarrier("String(document.getElementsByTagName('div').length)"),
  }));
  assert.deepStrictEqual(answer, {
    ok: true,
    changes: { nodes: [{ i: 3, c: [-1], a: [] }, { i: 4, t: "script text" }], added: [{ k: 2, t: String(depth) }] },
  });
  host.stop();
});
