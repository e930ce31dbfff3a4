"use strict";
// The execution wrapper around every script the module runs: value classification,
// escaping, errors, the transfer element and the dialogs, run by jsdom as a browser runs
// an inserted script element.
const test = require("node:test");
const assert = require("node:assert");
const { page, runWrapped } = require("./page_scripts");

const html = "<!DOCTYPE html><html><body><p>Text</p></body></html>";

test("the wrapper classifies every kind of value", () => {
  const window = page(html);
  const cases = [
    ["1+1", "INT", "2"],
    ["-7", "INT", "-7"],
    ["0.5", "DOUBLE", "0.5"],
    ["1e21", "DOUBLE", "1e+21"],
    ["NaN", "DOUBLE", "NaN"],
    ["'text'", "STRING", "text"],
    ["''", "STRING", ""],
    ["null", "NULL", "null"],
    ["undefined", "NULL", "null"],
    ["var declared = 1;", "NULL", "null"],
    ["true", "BOOL", "true"],
    ["1 > 2", "BOOL", "false"],
    ["({toString: function () { return 'object text'; }})", "STRING", "object text"],
    ["[1, 2]", "STRING", "1,2"],
    ["document.body", "STRING", "[object HTMLBodyElement]"],
    ["(function named() { return 1; })", "STRING", "function named() { return 1; }"],
    ["throw new Error('boom')", "ERROR", "Error: boom"],
    ["throw 'plain'", "ERROR", "plain"],
    ["undefinedName.member", "ERROR", "ReferenceError: undefinedName is not defined"],
    ["Object.create(null)", "ERROR", "TypeError: v.toString is not a function"],
    ["throw {toString: function () { throw 1; }}", "ERROR", "Error"],
    ["syntax error here", "ERROR", "SyntaxError: Unexpected identifier 'error'"],
    // Escaping: quotes, backslashes, line breaks, separators and a closing script tag.
    ["'a\"b\\\\c'", "STRING", "a\"b\\c"],
    ["var s = 'x';\r\n s + \"y\"", "STRING", "xy"],
    ["'\u2028' + '\u2029'", "STRING", "\u2028\u2029"],
    ["'</script>'", "STRING", "</script>"],
    // Half an emoji travels as the serializer writes it; the module turns it into U+FFFD.
    ["'\\ud83d'", "STRING", "\ud83d"],
    // The script runs in the global scope and sees the page without its carrier.
    ["var globalFromScript = 5; window.globalFromScript", "INT", "5"],
    ["document.getElementsByTagName('script').length", "INT", "0"],
    ["document.body.textContent", "STRING", "Text"],
  ];
  for (const [script, valueType, value] of cases) {
    assert.deepStrictEqual(runWrapped(window, script), { value, valueType }, script);
    assert.strictEqual(window.document.getElementById("ZORPTransferArea"), null, script);
  }
});

test("dialogs throw while a script runs and come back exactly as they were", () => {
  const cases = [
    // [what the page did before, the script, what the script answers]
    ["", "alert('x')", { value: "Error: Cannot invoke alert.", valueType: "ERROR" }],
    ["", "confirm('x')", { value: "Error: Cannot invoke confirm.", valueType: "ERROR" }],
    ["", "prompt('x')", { value: "Error: Cannot invoke prompt.", valueType: "ERROR" }],
    ["window.alert = function pageAlert() { return 'page'; };", "alert.oldAlert()",
     { value: "page", valueType: "STRING" }],
    ["", "window.alert = function () {}; window.confirm = null; delete window.prompt; 1",
     { value: "1", valueType: "INT" }],
    ["window.confirm = function pageConfirm() { return true; };", "throw new Error('after')",
     { value: "Error: after", valueType: "ERROR" }],
    ["delete window.prompt;", "typeof prompt", { value: "function", valueType: "STRING" }],
  ];
  for (const [before, script, answer] of cases) {
    const window = page(html);
    window.eval(before);
    const own = ["alert", "confirm", "prompt"].map((name) => Object.getOwnPropertyDescriptor(window, name));
    assert.deepStrictEqual(runWrapped(window, script), answer, before + script);
    ["alert", "confirm", "prompt"].forEach((name, k) => {
      assert.deepStrictEqual(Object.getOwnPropertyDescriptor(window, name), own[k], before + script + ": " + name);
    });
  }
  // Restored dialogs work again: the page's own alert answers.
  const window = page(html);
  window.eval("window.alert = function () { return 'shown'; };");
  runWrapped(window, "alert('blocked')");
  assert.strictEqual(window.alert(), "shown");
});
