"use strict";
// The objects a scene's plug-in facts become for page scripts: the sample applet through
// the applet capture script, and a movie's entry points.
const assert = require("node:assert/strict");
const { readFileSync } = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const vm = require("node:vm");

const { JSDOM } = require("jsdom");
const { javaApplet, flashMovie, installPluginObjects } = require("../../platform/jsdom/plugin_objects");
const { appletCaptureText } = require("./page_scripts");

const root = path.join(__dirname, "../..");
const scene = JSON.parse(readFileSync(path.join(root, "examples/plugins.json"), "utf8"));

// The first value named `name` anywhere in the scene.
function findFacts(node, name) {
  if (!node || typeof node !== "object") return null;
  if (node[name]) return node[name];
  for (const value of Object.values(node)) {
    const found = findFacts(value, name);
    if (found) return found;
  }
  return null;
}

test("the sample applet's control collection", () => {
  const context = vm.createContext({});
  vm.runInContext(appletCaptureText, context);
  const xml = context.ZorJavaAppletSupplementalCapture.getSnapshotXML(javaApplet(findFacts(scene, "java")));
  const ids = [...xml.matchAll(/<ID>(.*?)<\/ID>/g)].map((m) => m[1]);
  const main = "/PluginEmbeddedFrame[1]/Main[1]";
  assert.deepEqual(ids, [
    "/PluginEmbeddedFrame[1]", main, `${main}/LWWindow[1]`, `${main}/LWWindow[1]/LWLabel[1]`,
    `${main}/LWWindow[1]/VTextField[1]`, `${main}/LWWindow[1]/VTextField[2]`, `${main}/LWWindow[1]/VCheckbox[1]`,
    `${main}/LWWindow[1]/VPopList[1]`, `${main}/LWWindow[1]/ScrollBox[1]`, `${main}/LWWindow[1]/ScrollBox[1]/VTList[1]`,
    `${main}/LWWindow[1]/VButton[1]`, `${main}/LWWindow[1]/JPanel[1]/VButton[1]`,
    "/ExtendedFrame[1]", "/ExtendedFrame[1]/LWLabel[1]",
  ]);
  const prop = (name, type, value) =>
    `<PROP><NAME>${name}</NAME><HIDDEN>FALSE</HIDDEN><TYPE>${type}</TYPE><VALUE>${value}</VALUE></PROP>`;
  const rect = "<RECT><LEFT>200</LEFT><TOP>340</TOP><RIGHT>320</RIGHT><BOTTOM>360</BOTTOM></RECT>";
  const combo =
    `<OBJECT><ID>${main}/LWWindow[1]/VPopList[1]</ID><TYPE>ComboBox</TYPE><PROPERTIES>` +
    prop("Subtype", "STRING", "Oracle Forms ComboBox") + prop("Screen Relative Rectangle", "RECT", rect) +
    prop("Screen Relative Client Rectangle", "RECT", rect) + prop("Enabled", "BOOL", "TRUE") +
    prop("Visible", "BOOL", "TRUE") + prop("Text", "STRING", "Shipped") + prop("Item Count", "INT", "3") +
    prop("Items", "TEXTLIST", "<TEXTLIST><TEXT>Open</TEXT><TEXT>Shipped</TEXT><TEXT>Closed</TEXT></TEXTLIST>") +
    prop("Selected Index", "INT", "1") + "</PROPERTIES><CHILDREN></CHILDREN></OBJECT>";
  assert.ok(xml.includes(combo), xml);
  // The text field's ampersand is escaped; the focused button says so first.
  assert.ok(xml.includes(prop("Text", "STRING", "ACME &#38; Sons")));
  assert.ok(xml.includes(`<ID>${main}/LWWindow[1]/VButton[1]</ID><TYPE>PushButton</TYPE><PROPERTIES>` +
    prop("Focused", "BOOL", "TRUE")));
});

test("a movie's entry points", () => {
  const calls = [];
  const movie = flashMovie(findFacts(scene, "flash"), calls);
  assert.equal(movie.ZorInitSnapshot(4121, 5150, "id", "path", "url"), true);
  assert.equal(movie.ZorCollectInformation(), undefined);
  movie.ZorPerformControlCommands(JSON.stringify([{ name: "Click", type: "", value: "" }]));
  assert.deepEqual(JSON.parse(movie.ZorUpdateCapConfig()), [{ name: "NoOp", type: "", value: "" }]);
  assert.match(movie.ZorWriteToStream(), /^<OBJECT><ID>intro:play<\/ID>/);
  assert.deepEqual(calls.map((c) => c.name), ["ZorInitSnapshot", "ZorCollectInformation",
    "ZorPerformControlCommands", "ZorUpdateCapConfig", "ZorWriteToStream"]);
  assert.deepEqual(calls[0].args, [4121, 5150, "id", "path", "url"]);

  const stated = flashMovie({ updatedCommands: [["Wait", "", "2"]] });
  assert.deepEqual(JSON.parse(stated.ZorUpdateCapConfig()), [{ name: "Wait", type: "", value: "2" }]);
  const without = flashMovie({ module: false });
  assert.throws(() => without.ZorInitSnapshot(), TypeError);
});

test("the host's element extra: objects kept while the facts stay, replaced or removed when they change", () => {
  const element = new JSDOM("<embed>").window.document.querySelector("embed");
  const java = JSON.stringify(findFacts(scene, "java"));
  const flash = JSON.stringify(findFacts(scene, "flash"));
  installPluginObjects(element, { j: java, m: flash });
  assert.equal(element.getParent().getClass().getName(), "sun.plugin2.main.client.PluginEmbeddedFrame");
  // What the movie was told in one script holds in the next (same facts: same objects).
  element.ZorPerformControlCommands(JSON.stringify([{ name: "Click", type: "", value: "" }]));
  const update = element.ZorUpdateCapConfig;
  installPluginObjects(element, { j: java, m: flash });
  assert.equal(element.ZorUpdateCapConfig, update);
  assert.deepEqual(JSON.parse(element.ZorUpdateCapConfig()), [{ name: "NoOp", type: "", value: "" }]);

  installPluginObjects(element, { m: JSON.stringify({ module: false }) });
  assert.equal("getParent" in element, false);
  assert.throws(() => element.ZorInitSnapshot(), TypeError);
  installPluginObjects(element, {});
  assert.equal("ZorInitSnapshot" in element, false);
  installPluginObjects(element, { j: "not json" });
  assert.equal("getParent" in element, false);
});
