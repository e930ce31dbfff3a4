"use strict";
// Per-element extras: functions called for every element of a mirrored document after
// each reconciliation, (element, entry, window) with the model's entry of the element.
// Features that give page elements objects jsdom lacks (plug-in objects, for example)
// register here; an extra must be idempotent, as it runs again before every script.

const extras = [];

function registerElementExtra(extra) {
  extras.push(extra);
}

function applyElementExtras(element, entry, window) {
  for (const extra of extras) extra(element, entry, window);
}

module.exports = { registerElementExtra, applyElementExtras, hasElementExtras: () => extras.length > 0 };
