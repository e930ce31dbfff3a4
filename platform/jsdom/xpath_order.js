"use strict";
// jsdom's XPath evaluator, made linear where it was quadratic in the width of the page.
// It puts every step's nodes in document order by counting, for each node and each of its
// ancestors, the siblings before it (one DOM call each), again for every step of every
// query: a body of 2,000 children made "//a" on a 20,000-element page take seconds, and
// 13,000 siblings took minutes. It also reads children through live collections, which
// jsdom then keeps up to date on every later insertion. This module builds the same
// evaluator from jsdom's own source with three changes: sibling positions are numbered once
// per parent and evaluation, and the child and descendant axes walk the sibling links.
// The evaluator's results are unchanged (tests/js/page_host.test.js compares them).

const fs = require("fs");

// [what jsdom 26 has, what replaces it]; each must occur exactly once.
const CHANGES = [
  [
    `    while (null != node) {
      var i = 0;
      while (null != node.previousSibling) {
        node = node.previousSibling;
        i++;
      }
      r.push(i);
      node = node.parentNode
    }
    return r;
  }`,
    `    while (null != node) {
      r.push(siblingIndex(node));
      node = node.parentNode
    }
    return r;
  }
  // The number of siblings before a node; one walk numbers all of its parent's children.
  // Valid for one evaluation, which does not change the document.
  var positions = new Map();
  function siblingIndex(node) {
    var index = positions.get(node);
    if (undefined !== index) return index;
    var parent = node.parentNode;
    if (null == parent) return 0;
    index = 0;
    for (var child = parent.firstChild; null != child; child = child.nextSibling) positions.set(child, index++);
    return positions.get(node);
  }`,
  ],
  [
    `      var evaluator = new Evaluator(doc);
      var value = evaluator.val(this._ast, {nodes: [contextNode]});`,
    `      var evaluator = new Evaluator(doc);
      positions = new Map();
      try {
        var value = evaluator.val(this._ast, {nodes: [contextNode]});
      } finally {
        positions = new Map();
      }`,
  ],
  [
    `            var childList = 1 === nodeTypeNum && null != n.children ?
                n.children : n.childNodes;
            for (var j = 0; j < childList.length; ++j) {
              var child = childList[j];`,
    `            for (var child = n.firstChild; null != child; child = child.nextSibling) {
              if (1 === nodeTypeNum && 1 !== child.nodeType) continue;`,
  ],
  [
    `    var nodeList = node.childNodes;
    for (var j = 0; j < nodeList.length; ++j) {
      var child = nodeList[j];`,
    `    for (var child = node.firstChild; null != child; child = child.nextSibling) {`,
  ],
];

// The evaluator's installer, (window) => void, or null when jsdom's source is not the one
// these changes were made for (the window then keeps jsdom's own evaluator).
function buildInstaller() {
  const file = require.resolve("jsdom/lib/jsdom/level3/xpath.js");
  let source = fs.readFileSync(file, "utf8");
  for (const [before, after] of CHANGES) {
    const at = source.indexOf(before);
    if (at < 0 || source.indexOf(before, at + 1) >= 0) return null;
    source = source.slice(0, at) + after + source.slice(at + before.length);
  }
  const module = { exports: {} };
  // eslint-disable-next-line no-new-func
  new Function("module", "exports", source)(module, module.exports);
  return module.exports;
}

let installer;

// Replaces the XPath evaluator of a jsdom window; false when jsdom's evaluator stays.
function installXPath(window) {
  if (installer === undefined) installer = buildInstaller();
  if (!installer) return false;
  installer(window);
  return true;
}

module.exports = { installXPath };
