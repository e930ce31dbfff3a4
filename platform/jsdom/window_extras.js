"use strict";
// What a jsdom window lacks and the model has: scroll positions. jsdom does no layout, so
// element and viewport scroll offsets are plain stored numbers here; the model clamps them
// to its layout when they come back.

function toOffset(value) {
  const number = Math.trunc(Number(value));
  return Number.isFinite(number) && number > 0 ? number : 0;
}

// Installs stored scroll offsets on `window`; answers the store the mirror reads and sets.
function installScrolling(window) {
  // `moved`: the elements whose offsets a script set, with their offsets before.
  const store = { elements: new WeakMap(), moved: new Map(), x: 0, y: 0 };
  const document = window.document;
  const isRoot = (element) => element === document.documentElement;
  const offsets = (element, setting) => {
    let entry = store.elements.get(element);
    if (!entry) store.elements.set(element, (entry = { top: 0, left: 0 }));
    if (setting && !store.moved.has(element)) store.moved.set(element, { top: entry.top, left: entry.left });
    return entry;
  };
  const define = (target, name, get, set) =>
    Object.defineProperty(target, name, { configurable: true, enumerable: true, get, set });

  const elementProto = window.Element.prototype;
  define(elementProto, "scrollTop",
         function () { return isRoot(this) ? store.y : offsets(this).top; },
         function (value) { if (isRoot(this)) store.y = toOffset(value); else offsets(this, true).top = toOffset(value); });
  define(elementProto, "scrollLeft",
         function () { return isRoot(this) ? store.x : offsets(this).left; },
         function (value) { if (isRoot(this)) store.x = toOffset(value); else offsets(this, true).left = toOffset(value); });
  // scrollTo(x, y) or scrollTo({left, top}); scrollBy adds to the current offsets.
  const target = (args, currentX, currentY, relative) => {
    let x = currentX, y = currentY;
    if (args.length === 1 && args[0] && typeof args[0] === "object") {
      if (args[0].left !== undefined) x = (relative ? currentX : 0) + Number(args[0].left);
      if (args[0].top !== undefined) y = (relative ? currentY : 0) + Number(args[0].top);
    } else if (args.length >= 2) {
      x = (relative ? currentX : 0) + Number(args[0]);
      y = (relative ? currentY : 0) + Number(args[1]);
    }
    return [toOffset(x), toOffset(y)];
  };
  const elementScroll = (relative) => function (...args) {
    const [x, y] = target(args, this.scrollLeft, this.scrollTop, relative);
    this.scrollLeft = x;
    this.scrollTop = y;
  };
  elementProto.scrollTo = elementProto.scroll = elementScroll(false);
  elementProto.scrollBy = elementScroll(true);
  const windowScroll = (relative) => (...args) => {
    [store.x, store.y] = target(args, store.x, store.y, relative);
  };
  window.scrollTo = window.scroll = windowScroll(false);
  window.scrollBy = windowScroll(true);
  for (const [name, axis] of [["scrollX", "x"], ["pageXOffset", "x"], ["scrollY", "y"], ["pageYOffset", "y"]]) {
    define(window, name, () => store[axis], undefined);
  }
  return store;
}

module.exports = { installScrolling, toOffset };
