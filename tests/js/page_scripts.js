"use strict";
// Shared by the page-script tests: the module's script texts and jsdom pages to run them in.
const fs = require("fs");
const path = require("path");
const { JSDOM, VirtualConsole } = require("jsdom");

const root = path.join(__dirname, "..", "..");
const evaluatorText = fs.readFileSync(path.join(root, "script", "xpath_evaluator.js"), "utf8");
const wrapperText = fs.readFileSync(path.join(root, "script", "script_wrapper.js"), "utf8");

// The property names of output/property_names.def spliced into a script as the build does
// (cmake/PropertyNames.cmake): the mark becomes the entries Id: "Name" of the ids that the
// script uses as object.Id, in the table's order; an id the table lacks is an error.
function splicePropertyNames(text, object, script) {
  const mark = "/*@PROPERTY_NAMES@*/";
  if (!text.includes(mark)) throw new Error(`${script}: no ${mark} to put the property names at`);
  const table = fs.readFileSync(path.join(root, "output", "property_names.def"), "utf8");
  const rows = [...table.matchAll(/^PROPERTY_NAME\(([A-Za-z0-9]+), ("[^"\\]+")\)$/gm)];
  const alone = text.replace(new RegExp(`([A-Za-z0-9_$.])${object}\\.`, "g"), "$1 ");
  const used = new Set([...alone.matchAll(new RegExp(`${object}\\.([A-Za-z0-9_]+)`, "g"))].map((m) => m[1]));
  for (const id of used) {
    if (!rows.some((row) => row[1] === id)) throw new Error(`${script} uses ${object}.${id}, which the table does not hold`);
  }
  const entries = rows.filter((row) => used.has(row[1])).map((row) => `${row[1]}: ${row[2]}`);
  return text.replace(mark, () => entries.join(", "));
}

// The applet capture script as the module carries it.
const appletCaptureText = splicePropertyNames(
  fs.readFileSync(path.join(root, "script", "applet_capture.js"), "utf8"), "P", "script/applet_capture.js");

// The caller's script as the module escapes it into the wrapper's string literal.
function escapeForLiteral(script) {
  return script.replace(/\\/g, "\\\\").replace(/"/g, "\\\"").replace(/\r/g, "\\r").replace(/\n/g, "\\n");
}

// A page whose inserted script elements run, as in a browser.
function page(markup, contentType) {
  const options = { runScripts: "dangerously", virtualConsole: new VirtualConsole(), url: "https://example.com/" };
  if (contentType) options.contentType = contentType;
  return new JSDOM(markup, options).window;
}

// Runs `script` as the module does: wrapped, in a "script" element with the transfer id
// appended to the body; answers the parsed transfer text.
function runWrapped(window, script) {
  const document = window.document;
  const element = document.createElement("script");
  element.id = "ZORPTransferArea";
  element.textContent = wrapperText.replace("@SCRIPT@", () => escapeForLiteral(script));
  document.body.appendChild(element);
  const answer = element.textContent;
  if (element.parentNode) element.parentNode.removeChild(element);
  return JSON.parse(answer);
}

module.exports = { evaluatorText, wrapperText, appletCaptureText, page, runWrapped };
