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

module.exports = { javaApplet, flashMovie };
