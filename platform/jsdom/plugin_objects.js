"use strict";
// What plug-ins show page scripts, made from a scene's "java" and "flash" facts
// (docs/scene-format.md): the Java objects of an applet as the browser's Java bridge hands
// them out, and a Flash movie's script entry points.

// A java.lang.Class: its name and its superclass chain.
function javaClass(name, superclasses, index = 0) {
  return {
    getName: () => name,
    getSuperclass: () => (index < superclasses.length ? javaClass(superclasses[index], superclasses, index + 1) : null),
  };
}

// One java.awt.Component of the scene, with its children made on demand. `leading` are
// components shown before the scene's own children (the applet inside its parent).
function component(facts, leading = []) {
  const [x, y, width, height] = facts.bounds ?? [0, 0, 0, 0];
  const flag = (name, fallback) => (facts[name] ?? fallback) === true;
  let children = null;
  const object = {
    getClass: () => javaClass(facts.class, facts.superclasses ?? []),
    getComponents: () => {
      children ??= [...leading, ...(facts.children ?? []).map((child) => component(child))];
      return children;
    },
    getComponentCount: () => object.getComponents().length,
    isShowing: () => flag("showing", true),
    isVisible: () => flag("visible", true),
    isEnabled: () => flag("enabled", true),
    hasFocus: () => flag("focused", false),
    getLocationOnScreen: () => ({ x, y }),
    getSize: () => ({ width, height }),
    getBounds: () => ({ x, y, width, height }),
  };
  if (facts.text !== undefined && facts.text !== null) object.getText = () => facts.text;
  if (facts.checked !== undefined && facts.checked !== null) object.getState = () => facts.checked === true;
  if (Array.isArray(facts.items)) {
    object.getItemCount = () => facts.items.length;
    object.getItem = (index) => facts.items[index];
    object.getSelectedIndex = () => facts.selectedIndex ?? -1;
  }
  return object;
}

// The applet object of a scene's "java" facts; its getParent() answers the container (or
// null), whose getFrames() answers the frames.
function javaApplet(java) {
  const applet = component(java.applet);
  let parent = null;
  if (java.parent) {
    parent = component(java.parent, [applet]);
    const frames = (java.frames ?? []).map((frame) => component(frame));
    parent.getFrames = () => frames;
  }
  applet.getParent = () => parent;
  return applet;
}

// The five entry points of a movie from a scene's "flash" facts. `calls` records each call
// with its arguments; a movie without the capture module throws on every entry.
function flashMovie(flash, calls = []) {
  const loaded = flash.module ?? true;
  const entry = (name, answer) => (...args) => {
    calls.push({ name, args });
    if (!loaded) throw new TypeError(`${name} is not a function`);
    return answer(...args);
  };
  let performed = [];
  return {
    ZorInitSnapshot: entry("ZorInitSnapshot", () => true),
    ZorCollectInformation: entry("ZorCollectInformation", () => undefined),
    ZorPerformControlCommands: entry("ZorPerformControlCommands", (commands) => {
      performed = JSON.parse(commands);
      return undefined;
    }),
    ZorUpdateCapConfig: entry("ZorUpdateCapConfig", () => {
      const updated = flash.updatedCommands
        ? flash.updatedCommands.map(([name, type, value]) => ({ name, type, value }))
        : performed.map(() => ({ name: "NoOp", type: "", value: "" }));
      return JSON.stringify(updated);
    }),
    ZorWriteToStream: entry("ZorWriteToStream", () => flash.output ?? ""),
  };
}

// The element extra of the page-script host (element_extras.js): an element whose state
// entry carries plug-in facts ("j" the applet's, "m" the movie's, each as JSON text) offers
// their members to page scripts, as the browser's bridge puts the applet's methods and the
// movie's entry points on the element. The objects are made once per element and kept while
// the facts stay the same, so that what a movie was told in one script (the commands it
// performed) holds in the next.
const installed = new WeakMap();  // element -> { java, flash, names }

function installPluginObjects(element, entry) {
  const java = typeof entry.j === "string" ? entry.j : undefined;
  const flash = typeof entry.m === "string" ? entry.m : undefined;
  let state = installed.get(element);
  if (!state && java === undefined && flash === undefined) return;
  if (state && state.java === java && state.flash === flash) return;
  if (state) for (const name of state.names) delete element[name];
  state = { java, flash, names: [] };
  installed.set(element, state);
  const offer = (object) => {
    for (const [name, value] of Object.entries(object)) {
      Object.defineProperty(element, name, { value, configurable: true, writable: true, enumerable: false });
      state.names.push(name);
    }
  };
  // Facts the scene loader checked; text that is no JSON offers nothing.
  const parse = (text) => {
    try {
      return JSON.parse(text);
    } catch {
      return null;
    }
  };
  const javaFacts = java === undefined ? null : parse(java);
  if (javaFacts && javaFacts.applet) offer(javaApplet(javaFacts));
  const flashFacts = flash === undefined ? null : parse(flash);
  if (flashFacts) offer(flashMovie(flashFacts));
}

module.exports = { javaApplet, flashMovie, installPluginObjects };
