"use strict";
// Per-element extras: functions called, while a mirrored document is reconciled, for each
// element whose entry the request carries (every element the first time, then those whose
// entry changed), as (element, entry, window) with the model's entry of the element.
// Features that give page elements objects jsdom lacks (plug-in objects, for example)
// register here; what an extra installs stays on the element until its entry comes again,
// and an extra must be idempotent, as the same entry may come again.

const extras = [];

function registerElementExtra(extra) {
  extras.push(extra);
}

function applyElementExtras(element, entry, window) {
  for (const extra of extras) extra(element, entry, window);
}

module.exports = { registerElementExtra, applyElementExtras, hasElementExtras: () => extras.length > 0 };
