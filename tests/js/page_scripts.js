"use strict";
// Shared by the page-script tests: the module's script texts and jsdom pages to run them in.
const fs = require("fs");
const path = require("path");
const { JSDOM, VirtualConsole } = require("jsdom");

const root = path.join(__dirname, "..", "..");
const evaluatorText = fs.readFileSync(path.join(root, "script", "xpath_evaluator.js"), "utf8");
const wrapperText = fs.readFileSync(path.join(root, "script", "script_wrapper.js"), "utf8");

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

module.exports = { evaluatorText, wrapperText, page, runWrapped };
