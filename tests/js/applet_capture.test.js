// The applet capture script on fake applet object graphs, loaded as the page loads it.
"use strict";
const assert = require("node:assert/strict");
const { test } = require("node:test");
const vm = require("node:vm");

const { javaApplet } = require("../../platform/jsdom/plugin_objects");
const { appletCaptureText: source } = require("./page_scripts");

function loadCapture() {
  const context = vm.createContext({});
  vm.runInContext(source, context);
  return context.ZorJavaAppletSupplementalCapture;
}

const capture = loadCapture();
const rect = (l, t, r, b) => `<RECT><LEFT>${l}</LEFT><TOP>${t}</TOP><RIGHT>${r}</RIGHT><BOTTOM>${b}</BOTTOM></RECT>`;
const prop = (name, type, value, hidden = false) =>
  `<PROP><NAME>${name}</NAME><HIDDEN>${hidden ? "TRUE" : "FALSE"}</HIDDEN><TYPE>${type}</TYPE><VALUE>${value}</VALUE></PROP>`;

// The objects of an XML answer as {id, type, props, children}, read with a small parser.
function parseObjects(xml) {
  const roots = [];
  const stack = [];
  const re = /<OBJECT><ID>(.*?)<\/ID><TYPE>(.*?)<\/TYPE><PROPERTIES>(.*?)<\/PROPERTIES><CHILDREN>|<\/CHILDREN><\/OBJECT>/g;
  let match;
  while ((match = re.exec(xml))) {
    if (match[1] === undefined) {
      stack.pop();
      continue;
    }
    const props = {};
    for (const p of match[3].matchAll(/<PROP><NAME>(.*?)<\/NAME><HIDDEN>(.*?)<\/HIDDEN><TYPE>(.*?)<\/TYPE><VALUE>(.*?)<\/VALUE><\/PROP>/g)) {
      props[p[1]] = p[4];
    }
    const object = { id: match[1], type: match[2], props, children: [] };
    (stack.length ? stack[stack.length - 1].children : roots).push(object);
    stack.push(object);
  }
  return roots;
}

// An applet whose parent holds it; `kids` are the applet's components.
function appletWith(kids, extra = {}) {
  return javaApplet({
    parent: { class: "sun.plugin2.main.client.PluginEmbeddedFrame", bounds: [0, 0, 400, 300] },
    applet: {
      class: "oracle.forms.engine.Main",
      superclasses: ["java.applet.Applet", "java.awt.Panel", "java.awt.Container", "java.awt.Component"],
      bounds: [0, 0, 400, 300],
      children: kids,
    },
    ...extra,
  });
}

test("building blocks: ConvertString, typed writers and rectangles", () => {
  const W = capture.XMLWriter;
  assert.equal(W.ConvertString(`a&b<c>'d"e\u00a9\u00ae`), "a&#38;b&#60;c&#62;&#39;d&#34;e&#169;&#174;");
  assert.equal(W.ConvertString(null), null);
  assert.equal(W.ConvertString(""), "");
  const w = new W();
  w.WriteStringProperty("Text", "<x>");
  w.WriteIntProperty("Count", 2.5, true);
  w.WriteBoolProperty("On", false);
  w.WriteRectProperty("R", new capture.Rectangle(1.4, 2.6, 10, 20));
  w.WriteUntrustedText("");
  w.WriteUntrustedText("&");
  assert.equal(
    w.toString(),
    prop("Text", "STRING", "&#60;x&#62;") + prop("Count", "INT", "3", true) + prop("On", "BOOL", "FALSE") +
      prop("R", "RECT", rect(1, 3, 11, 23)) + "&#38;",
  );
  assert.equal(new capture.Rectangle(5, 5, 0, 0).isEmpty(), true);
  assert.equal(capture.constants.tags.OBJECT.begin, "<OBJECT>");
  assert.equal(Object.keys(capture.constants.tags).length, 87);
  assert.equal(capture.constants.errors.ERROR_COREMODULE_RESTART_FULLSNAPSHOT, -521);
});

test("isJavaApplet", () => {
  assert.equal(capture.isJavaApplet(null), false);
  assert.equal(capture.isJavaApplet(undefined), false);
  assert.equal(capture.isJavaApplet({}), false);
  assert.equal(capture.isJavaApplet({ getParent() {} }), true);
  const hostile = new Proxy({}, { has() { throw new Error("no"); } });
  assert.equal(capture.isJavaApplet(hostile), false);
});

test("component kinds: handler, archetype and properties", () => {
  const cases = [
    [{ class: "oracle.ewt.lwAWT.LWLabel", text: "Name" }, "Label", "Oracle Forms Label", { Text: "Name" }],
    [{ class: "oracle.forms.ui.VButton", text: "OK" }, "PushButton", "Oracle Forms PushButton", { Text: "OK" }],
    [{ class: "oracle.forms.ui.VRadioButton", text: "A", checked: true }, "RadioButton", "Oracle Forms RadioButton",
      { Text: "A", Checked: "TRUE" }],
    [{ class: "oracle.forms.ui.VCheckbox", text: "Paid", checked: false }, "CheckButton", "Oracle Forms CheckButton",
      { Checked: "FALSE" }],
    [{ class: "oracle.forms.ui.VTextField", text: "a<b" }, "EditBox", "Oracle Forms EditBox", { Text: "a&#60;b" }],
    [{ class: "oracle.forms.ui.VTextArea", text: "x" }, "EditBox", "Oracle Forms EditBox", { Text: "x" }],
    [{ class: "oracle.forms.ui.VTList", items: ["a", "b"], selectedIndex: 1 }, "ListBox", "Oracle Forms ListBox",
      { "Item Count": "2", "Selected Index": "1", Items: "<TEXTLIST><TEXT>a</TEXT><TEXT>b</TEXT></TEXTLIST>" }],
    [{ class: "oracle.ewt.laf.basic.ChoiceList", items: [] }, "ListBox", "Oracle Forms ListBox",
      { "Drop Down List": "TRUE" }],
    [{ class: "oracle.forms.ui.VPopList", items: ["Open", "Closed"], selectedIndex: 1 }, "ComboBox",
      "Oracle Forms ComboBox", { Text: "Closed", "Selected Index": "1" }],
    [{ class: "oracle.ewt.lwAWT.LWScrollbar" }, "ScrollBar", "Oracle Forms ScrollBar", {}],
    [{ class: "oracle.forms.ui.FScrollBox" }, "GenericControl", "Oracle Forms GenericControl", {}],
    [{ class: "oracle.ewt.lwAWT.lwMenu.LWMenuBar" }, "Menu", "Oracle Forms MenuBar", {}],
    [{ class: "oracle.ewt.lwAWT.lwMenu.LWPopupMenu" }, "Menu", "Oracle Forms Menu", { Transient: "TRUE" }],
    [{ class: "oracle.ewt.lwAWT.lwMenu.LWMenu", text: "File" }, "MenuItem", "Oracle Forms MenuItem",
      { Text: "File", "Has Submenu": "TRUE" }],
    [{ class: "oracle.ewt.lwAWT.lwMenu.LWCheckboxMenuItem", checked: true }, "MenuItem", "Oracle Forms MenuItem",
      { Checked: "TRUE" }],
    [{ class: "oracle.ewt.lwAWT.lwMenu.LWMenuItem", text: "Open" }, "MenuItem", "Oracle Forms MenuItem", { Text: "Open" }],
    [{ class: "oracle.forms.ui.FWindow" }, "Window", "Oracle Forms Window", {}],
    [{ class: "oracle.ewt.popup.LabelToolTip", text: "tip" }, "GenericControl", "Oracle Forms GenericControl",
      { Transient: "TRUE" }],
    [{ class: "oracle.ewt.tabBar.TabBar" }, "TabBar", "Oracle Forms TabBar", {}],
    [{ class: "oracle.ewt.dTree.DTree" }, "Tree", "Oracle Forms Tree", {}],
    [{ class: "oracle.Forms.ui.VImage" }, "Image", "Oracle Forms Image", {}],
    // Not in the table: retried with the superclass.
    [{ class: "oracle.forms.ui.CustomButton", superclasses: ["oracle.forms.ui.VButton"], text: "Go" }, "PushButton",
      "Oracle Forms PushButton", { Text: "Go" }],
    [{ class: "oracle.acme.Widget", superclasses: ["oracle.ewt.lwAWT.LWComponent"] }, "GenericControl",
      "Oracle Forms GenericControl", {}],
    // A Java class below an Oracle class, a focused Java class, a class without superclass.
    [{ class: "oracle.acme.Panel", superclasses: ["javax.swing.JPanel"] }, "GenericControl",
      "Java GenericControl", {}],
    [{ class: "java.awt.Button", focused: true }, "GenericControl", "Java GenericControl", { Focused: "TRUE" }],
    [{ class: "com.acme.Thing" }, "GenericControl", "Java GenericControl", {}],
  ];
  for (const [facts, archetype, subtype, props] of cases) {
    const xml = capture.getSnapshotXML(appletWith([{ bounds: [10, 20, 30, 40], ...facts }]));
    const main = parseObjects(xml)[0].children[0];
    assert.equal(main.children.length, 1, facts.class);
    const made = main.children[0];
    const short = facts.class.substring(facts.class.lastIndexOf(".") + 1);
    assert.equal(made.id, `/PluginEmbeddedFrame[1]/Main[1]/${short}[1]`);
    assert.equal(made.type, archetype, facts.class);
    assert.equal(made.props.Subtype, subtype, facts.class);
    assert.equal(made.props["Screen Relative Rectangle"], rect(10, 20, 40, 60));
    assert.equal(made.props.Enabled, "TRUE");
    assert.equal(made.props.Visible, "TRUE");
    for (const [name, value] of Object.entries(props)) assert.equal(made.props[name], value, `${facts.class} ${name}`);
  }
});

test("skipped components and paths", () => {
  const xml = capture.getSnapshotXML(
    appletWith([
      { class: "oracle.ewt.lwAWT.lwWindow.laf.TitleBar", children: [{ class: "oracle.ewt.lwAWT.LWLabel" }] },
      { class: "javax.swing.JPanel", superclasses: ["java.awt.Container"], children: [
        { class: "oracle.forms.ui.VButton", text: "in panel" },
      ] },
      { class: "oracle.forms.ui.VButton", text: "second" },
      { class: "oracle.ewt.scrolling.scrollBox.ScrollBox", children: [
        { class: "oracle.ewt.scrolling.scrollBox.EwtLWScrollbar", children: [{ class: "oracle.ewt.lwAWT.LWLabel" }] },
        { class: "oracle.forms.ui.VTList", items: ["a"] },
      ] },
      { class: "oracle.ewt.lwAWT.LWScrollbar" },
      { class: "oracle.forms.ui.FWindow", visible: false, children: [{ class: "oracle.forms.ui.VButton" }] },
      { class: "oracle.forms.ui.FWindow", showing: false, bounds: [5, 5, 5, 5] },
    ]),
  );
  const main = parseObjects(xml)[0].children[0];
  assert.deepEqual(
    main.children.map((c) => c.id.replace("/PluginEmbeddedFrame[1]/Main[1]/", "")),
    ["JPanel[1]/VButton[1]", "VButton[1]", "ScrollBox[1]", "LWScrollbar[1]", "FWindow[2]"],
  );
  assert.deepEqual(main.children[2].children.map((c) => c.id.split("/").pop()), ["VTList[1]"]);
  // Not showing: no screen rectangle, and no Visible flag only when invisible.
  assert.equal(main.children[4].props["Screen Relative Rectangle"], rect(0, 0, 0, 0));
});

test("roots: parent and its frames, the applet alone, failing frame list", () => {
  const frame = { class: "oracle.forms.ui.ExtendedFrame", bounds: [1, 2, 3, 4] };
  const ids = (xml) => parseObjects(xml).map((o) => o.id);
  assert.deepEqual(
    ids(capture.getSnapshotXML(appletWith([], { frames: [{ class: "sun.plugin2.main.client.PluginEmbeddedFrame" }, frame] }))),
    ["/PluginEmbeddedFrame[1]", "/ExtendedFrame[1]"],
  );
  const alone = javaApplet({ applet: { class: "oracle.forms.engine.Main", superclasses: ["java.awt.Panel"] } });
  const roots = parseObjects(capture.getSnapshotXML(alone));
  assert.deepEqual(roots.map((o) => o.id), ["/Main[1]"]);
  assert.equal(roots[0].props.Subtype, "Java GenericControl");
  const failing = appletWith([]);
  failing.getParent().getFrames = () => { throw new Error("bridge"); };
  assert.deepEqual(ids(capture.getSnapshotXML(failing)), ["/PluginEmbeddedFrame[1]"]);
  // A root that is a plain Java class is still made (forced creation).
  assert.equal(parseObjects(capture.getSnapshotXML(failing))[0].props.Subtype, "Java GenericControl");
});

test("output format and errors", () => {
  const xml = capture.getSnapshotXML(javaApplet({ applet: { class: "java.awt.Panel", bounds: [1, 2, 3, 4] } }));
  assert.equal(
    xml,
    "<OBJECTS><OBJECT><ID>/Panel[1]</ID><TYPE>GenericControl</TYPE><PROPERTIES>" +
      prop("Subtype", "STRING", "Java GenericControl") + prop("Screen Relative Rectangle", "RECT", rect(1, 2, 4, 6)) +
      prop("Screen Relative Client Rectangle", "RECT", rect(1, 2, 4, 6)) + prop("Enabled", "BOOL", "TRUE") +
      prop("Visible", "BOOL", "TRUE") + "</PROPERTIES><CHILDREN></CHILDREN></OBJECT></OBJECTS>",
  );
  assert.equal(capture.getSnapshotXML(null), "ProcessApplet returned error code: -1560");
});

test("a combo box finds its open drop-down list", () => {
  const xml = capture.getSnapshotXML(
    appletWith([
      { class: "oracle.forms.ui.VComboBox", items: ["a"] },
      { class: "oracle.ewt.laf.basic.ChoiceList", items: ["a"] },
    ]),
  );
  const combo = parseObjects(xml)[0].children[0].children[0];
  assert.equal(combo.props["Drop Down List Id"], "/PluginEmbeddedFrame[1]/Main[1]/ChoiceList[1]");
});

test("a component tree 100,000 levels deep stops at the depth bound", () => {
  let leaf = { class: "oracle.ewt.lwAWT.LWComponent" };
  for (let i = 0; i < 100000; i++) leaf = { class: "oracle.ewt.lwAWT.LWComponent", children: [leaf] };
  const xml = capture.getSnapshotXML(javaApplet({ applet: leaf }));
  assert.equal(xml.split("<OBJECT>").length - 1, 1001);
});

test("the library defines its object once", () => {
  const context = vm.createContext({});
  vm.runInContext(source, context);
  const first = context.ZorJavaAppletSupplementalCapture;
  vm.runInContext(source, context);
  assert.equal(context.ZorJavaAppletSupplementalCapture, first);
  vm.runInContext("delete this.ZorJavaAppletSupplementalCapture;", context);
  assert.equal(context.ZorJavaAppletSupplementalCapture, undefined);
});
