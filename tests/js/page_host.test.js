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
  lines.on("line", (line) => {
    const message = JSON.parse(line);
    if (!message.phase) waiting.shift()(message);  // phase lines are for the C++ side's watchdog
  });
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

// The mirror's XPath evaluator numbers sibling positions once per evaluation instead of once
// per node and step; its answers must stay jsdom's own. Both evaluate the same queries on the
// same page: wide and nested lists, attributes, text and comment nodes, unions, positions,
// reverse axes.
test("the mirror's XPath evaluator answers as jsdom's own", () => {
  const { JSDOM, VirtualConsole } = require("jsdom");
  const { installXPath } = require("../../platform/jsdom/xpath_order");
  let markup = "<!DOCTYPE html><html><head><title>T</title></head><body><!-- c --><p id='first'>a<b>b</b>c</p>";
  for (let k = 0; k < 60; k++) markup += `<div class='d${k % 3}'><a href='#${k}'>${k}</a><span>s</span>text</div>`;
  markup += "<ul><li>1</li><li>2<ul><li>2.1</li></ul></li></ul></body></html>";
  const make = () => new JSDOM(markup, { virtualConsole: new VirtualConsole() }).window;
  const stock = make();
  const mirrored = make();
  assert.strictEqual(installXPath(mirrored), true, "the changes fit the installed jsdom");
  const queries = [
    "count(//a)", "//a/@href", "//div[@class='d1']/a", "(//a)[last()]", "//div[3]/following-sibling::div[2]",
    "//span/preceding-sibling::*", "//li/ancestor::*", "//p/text() | //title | //comment()", "//b/..",
    "//*[position() mod 7 = 0]", "//li[2]//li", "count(//*)", "//div[a = '5']/span", "//body/node()[2]",
    "string(//ul/li[last()])", "//a[@href='#59'] | //a[@href='#0'] | //p", "count(descendant::text())",
  ];
  const read = (window, query) => {
    const result = window.document.evaluate(query, window.document, null, 0, null);
    if (result.resultType === 1) return result.numberValue;
    if (result.resultType === 2) return result.stringValue;
    if (result.resultType === 3) return result.booleanValue;
    const nodes = [];
    for (let node = result.iterateNext(); node; node = result.iterateNext()) {
      nodes.push(node.nodeType + ":" + node.nodeName + ":" + node.textContent);
    }
    return nodes;
  };
  for (const query of queries) assert.deepStrictEqual(read(mirrored, query), read(stock, query), query);
});

// What a script queues runs under its time limit too: promise reactions and microtasks stop
// with the script and the script's answer says so; timer callbacks are stopped at the limit
// between scripts, and an interval that was stopped does not come again. The window and what
// scripts left in it stay.
test("the time limit covers the promise reactions, microtasks and timers a script queued", async () => {
  const host = startHost();
  await host.greeting;
  const stopped = { value: "Error: the script did not finish within 200 ms and was stopped.", valueType: "ERROR",
                    stopped: 200 };
  const ask = async (text, full) => {
    const answer = await host.ask(run({ full, nodes: full ? page : [], timeout: 200, text }));
    const added = answer.changes.added || [];
    return added.length ? JSON.parse(added[added.length - 1].t) : null;
  };
  const answer = (expression) => answerInCarrier(`JSON.stringify({ value: String(${expression}) })`);
  assert.deepStrictEqual(await ask(answer("window.kept = 'kept'"), true), { value: "kept" });
  const cases = [
    ["a promise reaction", "Promise.resolve().then(function f() { for (;;) {} });"],
    ["an async function", "(async function () { await null; for (;;) {} })();"],
    ["a microtask", "queueMicrotask(function () { for (;;) {} });"],
  ];
  for (const [name, script] of cases) {
    assert.deepStrictEqual(await ask(script + answer("1")), stopped, name);
  }
  // The timers run between this request and the next; each is stopped at the limit.
  assert.deepStrictEqual(
    await ask("window.ticks = 0; setInterval(function () { ticks++; for (;;) {} }, 1);" +
              "setTimeout(function () { for (;;) {} }, 1);" + answer("'queued'")),
    { value: "queued" });
  await new Promise((resolve) => setTimeout(resolve, 800));
  assert.deepStrictEqual(await ask(answer("kept + ' ' + ticks")), { value: "kept 1" });
  host.stop();
});
