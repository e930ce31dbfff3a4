"use strict";
// One model document mirrored in a jsdom window. Before each script the mirror is
// reconciled with the entries of the model's nodes that changed since the last request
// (every entry when the request is "full"); nodes are kept, so what earlier scripts hung on
// them stays. A mutation observer, the form controls' state and the stored scroll offsets
// tell what the script changed, which is answered as changes for the model.
//
// State entries (one per node the model reaches from its document node):
//   i index, k kind (0 document, 1 element, 2 text, 3 comment), n qualified name,
//   s namespace (0 XHTML, 1 XUL, 2 SVG, 3 XBL, 4 other), a attributes [name, value, ...],
//   t text, c child indices, v form value, x checked, l selected, ss/se selection,
//   st/sl scroll offsets, j/m plug-in facts (JSON text; plugin_objects.js).

const vm = require("vm");
const { JSDOM, VirtualConsole } = require("jsdom");
const { installScrolling } = require("./window_extras");
const { applyElementExtras } = require("./element_extras");
const { installXPath } = require("./xpath_order");

const NAMESPACES = [
  "http://www.w3.org/1999/xhtml",
  "http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul",
  "http://www.w3.org/2000/svg",
  "http://www.mozilla.org/xbl",
];
const NODE_TYPES = [9, 1, 3, 8];
const NONE = [];
const DEFAULT_TIMEOUT_MS = 10000;
// The global through which a guarded call reaches the function it runs (see guarded()).
const GUARDED_CALL = "__pageHostGuardedCall";
const GUARD = new vm.Script(
  `(function (global) { var call = global.${GUARDED_CALL}; delete global.${GUARDED_CALL}; return call(); })(this)`,
  { filename: "page-timer" });

function namespaceCode(uri) {
  const code = NAMESPACES.indexOf(uri);
  return code < 0 ? 4 : code;
}

function usableUrl(url) {
  try {
    return new URL(url).href;
  } catch {
    return "about:blank";
  }
}

// jsdom makes the window's context itself; this one gets its own microtask queue, which V8
// runs right after each evaluation in the window, within the evaluation's time limit. So
// promise reactions that a script queued are stopped with it when they do not end.
function makeDom(markup, options) {
  const createContext = vm.createContext;
  vm.createContext = (object, contextOptions) =>
    createContext(object, { ...contextOptions, microtaskMode: "afterEvaluate" });
  try {
    return new JSDOM(markup, options);
  } finally {
    vm.createContext = createContext;
  }
}

function attributeList(element) {
  const list = [];
  for (const attribute of element.attributes) list.push(attribute.name, attribute.value);
  return list;
}

// The live form state the model keeps for an element, or null.
function formState(element) {
  if (element.namespaceURI !== NAMESPACES[0]) return null;
  switch (element.localName) {
    case "input": {
      const state = { v: element.value, x: element.checked };
      try {
        if (element.selectionStart !== null) {
          state.ss = element.selectionStart;
          state.se = element.selectionEnd;
        }
      } catch {}
      return state;
    }
    case "textarea":
      return { v: element.value, ss: element.selectionStart, se: element.selectionEnd };
    case "option":
      return { l: element.selected };
    default:
      return null;
  }
}

class DocumentMirror {
  constructor(kind, url) {
    this.kind = kind;
    this.url = url;
    const options = { runScripts: "outside-only", virtualConsole: new VirtualConsole(), url: usableUrl(url) };
    let markup = "";
    if (kind !== "html") {
      options.contentType = "application/xhtml+xml";
      markup = "<html xmlns=\"" + NAMESPACES[0] + "\"/>";
    }
    this.dom = makeDom(markup, options);
    this.window = this.dom.window;
    this.document = this.window.document;
    while (this.document.firstChild) this.document.removeChild(this.document.firstChild);
    this.context = this.dom.getInternalVMContext();
    this.timeout = DEFAULT_TIMEOUT_MS;
    this.scroll = installScrolling(this.window);
    this.fastXPath = installXPath(this.window);
    this.installTimeLimits();
    this.nodes = new Map();         // model index -> node
    this.indexOf = new Map();       // node -> model index
    this.origin = new WeakMap();    // element -> "namespace name" it was made from
    this.forms = new Set();         // mirrored elements with form state
    this.formBaseline = new Map();  // form element -> its state after reconciling
    this.viewportBaseline = [0, 0];
    this.nodeCount = 0;
    this.carrier = null;
    // What changed in the document: records from between two requests (timers) are told
    // with the next answer, those of reconciling are dropped.
    this.records = [];
    this.observer = new this.window.MutationObserver((records) => {
      for (const record of records) this.records.push(record);
    });
    this.observer.observe(this.document, { childList: true, subtree: true, attributes: true, characterData: true });
  }

  close() {
    this.window.close();
  }

  // Runs `call` as page code under the time limit of the last script; false when the limit
  // stopped it. Other errors are the page's, as jsdom treats them.
  guarded(call) {
    try {
      Object.defineProperty(this.window, GUARDED_CALL, { configurable: true, value: call });
      GUARD.runInContext(this.context, { timeout: this.timeout });
    } catch (err) {
      if (err && err.code === "ERR_SCRIPT_EXECUTION_TIMEOUT") return false;
    }
    return true;
  }

  // What page code queues runs under the time limit too: microtasks go to the window's own
  // queue (jsdom's queueMicrotask used Node's), timer callbacks run guarded, and an interval
  // whose callback was stopped is cleared.
  installTimeLimits() {
    const window = this.window;
    const mirror = this;
    const descriptor = Object.getOwnPropertyDescriptor(window, "queueMicrotask");
    const queueMicrotask = vm.runInContext(
      `(function (resolved) {
         return function queueMicrotask(callback) {
           if (typeof callback !== "function") throw new TypeError("queueMicrotask: the callback is not a function");
           resolved.then(function () { callback(); });
         };
       })(Promise.resolve())`, this.context);
    Object.defineProperty(window, "queueMicrotask", { ...descriptor, value: queueMicrotask });
    const { setTimeout, setInterval, clearInterval } = window;
    window.setTimeout = function (handler, timeout, ...args) {
      if (typeof handler !== "function") return setTimeout.call(this, handler, timeout, ...args);
      return setTimeout.call(this, function () {
        mirror.guarded(() => handler.apply(this, args));
      }, timeout);
    };
    window.setInterval = function (handler, timeout, ...args) {
      if (typeof handler !== "function") return setInterval.call(this, handler, timeout, ...args);
      const handle = setInterval.call(this, function () {
        if (!mirror.guarded(() => handler.apply(this, args))) clearInterval.call(window, handle);
      }, timeout);
      return handle;
    };
  }

  create(entry) {
    const document = this.document;
    switch (entry.k) {
      case 2: return document.createTextNode(entry.t || "");
      case 3: return document.createComment(entry.t || "");
      default: break;
    }
    const code = entry.s || 0;
    let element;
    try {
      element = code === 0 && this.kind === "html" ? document.createElement(entry.n)
                                                   : document.createElementNS(NAMESPACES[code] || null, entry.n);
    } catch {
      // A name no parser would have made; the element keeps its place and content.
      element = document.createElementNS(NAMESPACES[code] || null, "invalid-name");
    }
    this.origin.set(element, code + " " + entry.n);
    return element;
  }

  compatible(node, entry) {
    if (node.nodeType !== NODE_TYPES[entry.k]) return false;
    return entry.k !== 1 || this.origin.get(node) === (entry.s || 0) + " " + entry.n;
  }

  setAttributes(element, list) {
    if (!element.hasAttributes()) {
      // A new element (or one without attributes): only additions, no comparing.
      for (let k = 0; k < list.length; k += 2) {
        try {
          element.setAttribute(list[k], list[k + 1]);
        } catch {}  // a name the DOM refuses stays out of the mirror
      }
      return;
    }
    const htmlNames = this.kind === "html" && element.namespaceURI === NAMESPACES[0];
    const kept = new Set();
    for (let k = 0; k < list.length; k += 2) {
      const name = list[k], value = list[k + 1];
      try {
        if (element.getAttribute(name) !== value) element.setAttribute(name, value);
        kept.add(htmlNames ? name.replace(/[A-Z]/g, (c) => c.toLowerCase()) : name);
      } catch {}  // a name the DOM refuses stays out of the mirror
    }
    if (element.attributes.length !== kept.size) {
      for (const attribute of Array.from(element.attributes)) {
        if (!kept.has(attribute.name)) element.removeAttributeNode(attribute);
      }
    }
  }

  setForm(element, entry) {
    try {
      if (entry.v !== undefined && element.value !== entry.v) element.value = entry.v;
      if (entry.x !== undefined && element.checked !== entry.x) element.checked = entry.x;
      if (entry.l !== undefined && element.selected !== entry.l) element.selected = entry.l;
      // Setting a selection queues a "select" event in jsdom: only when it differs.
      if (entry.ss !== undefined && element.setSelectionRange &&
          (element.selectionStart !== entry.ss || element.selectionEnd !== entry.se)) {
        element.setSelectionRange(entry.ss, entry.se);
      }
    } catch {}  // a value the control refuses (a file input's, for example)
  }

  takeRecords() {
    const records = this.records;
    for (const record of this.observer.takeRecords()) records.push(record);
    this.records = [];
    return records;
  }

  // Makes model index `index` name `node`, instead of what it named before.
  bind(index, node) {
    const old = this.nodes.get(index);
    if (old !== undefined && old !== node) this.unbind(index);
    this.nodes.set(index, node);
    this.indexOf.set(node, index);
    if (node.nodeType === 1 && formState(node)) this.forms.add(node);
  }

  unbind(index) {
    const node = this.nodes.get(index);
    if (node === undefined) return;
    this.nodes.delete(index);
    this.indexOf.delete(node);
    this.forms.delete(node);
  }

  // The node of a changed entry: the one mirrored so far when it still fits, else a new one.
  nodeFor(entry, previous) {
    if (entry.i === 0) return this.document;
    const node = previous.get(entry.i);
    return node && this.compatible(node, entry) ? node : this.create(entry);
  }

  reconcile(request) {
    const carried = this.takeRecords();
    const entries = request.nodes;
    this.nodeCount = request.count;
    if (request.full) {
      // Every node the model reaches is listed; nodes are kept where they still fit.
      const previous = this.nodes;
      this.nodes = new Map();
      this.indexOf = new Map();
      this.forms = new Set();
      for (const entry of entries) this.bind(entry.i, this.nodeFor(entry, previous));
    } else {
      // Only changed entries come, and the indices of nodes the document no longer reaches.
      for (const index of request.g || NONE) this.unbind(index);
      for (const entry of entries) {
        const old = this.nodes.get(entry.i);
        const node = this.nodeFor(entry, this.nodes);
        if (old && old !== node && old.parentNode) {
          try {
            old.parentNode.replaceChild(node, old);
          } catch {}
        }
        this.bind(entry.i, node);
      }
    }
    const nodes = this.nodes;

    for (const entry of entries) {
      const node = nodes.get(entry.i);
      if (entry.k === 1) {
        this.setAttributes(node, entry.a || NONE);
      } else if (entry.k !== 0 && node.data !== (entry.t || "")) {
        node.data = entry.t || "";
      }
    }
    // Lists that differ first lose the children they no longer hold, then get the missing
    // ones in place, so that no move meets a node that is still its future parent's
    // ancestor, and children that stay are not moved (a frame element that is moved gets a
    // new window in jsdom).
    // The lists are read through the sibling links: a node's childNodes list, once made,
    // is rebuilt by jsdom on every later insertion into that node.
    const differing = [];
    for (const entry of entries) {
      const node = nodes.get(entry.i);
      const wanted = entry.c || NONE;
      let child = node.firstChild;
      let k = 0;
      while (k < wanted.length && child !== null && child === nodes.get(wanted[k])) {
        child = child.nextSibling;
        k++;
      }
      if (k !== wanted.length || child !== null) differing.push([node, wanted]);
    }
    for (const [node, wanted] of differing) {
      const kept = new Set();
      for (const index of wanted) kept.add(nodes.get(index));
      for (let child = node.firstChild; child;) {
        const next = child.nextSibling;
        if (!kept.has(child)) node.removeChild(child);
        child = next;
      }
    }
    // Deepest lists first (entries come in document order): subtrees are filled while they
    // are out of the document, so no insertion walks a long chain of ancestors.
    for (let k = differing.length - 1; k >= 0; k--) {
      const [node, wanted] = differing[k];
      let place = node.firstChild;
      for (const index of wanted) {
        const child = nodes.get(index);
        if (!child) continue;
        if (child === place) {
          place = place.nextSibling;
          continue;
        }
        try {
          node.insertBefore(child, place);
        } catch {}  // the DOM refuses the place (text directly in the document)
      }
    }

    const viewport = request.vp || NONE;
    this.scroll.x = viewport[0] || 0;
    this.scroll.y = viewport[1] || 0;
    for (const entry of entries) {
      if (entry.k !== 1) continue;
      const element = nodes.get(entry.i);
      if (entry.st || entry.sl || this.scroll.elements.has(element)) {
        this.scroll.elements.set(element, { top: entry.st || 0, left: entry.sl || 0 });
      }
      this.scroll.moved.delete(element);  // the model's offsets win over a timer's
      this.setForm(element, entry);
      applyElementExtras(element, entry, this.window);
    }

    // What reconciling did is the model's own state; what timers did before is still to tell.
    this.takeRecords();
    this.records = carried;
    this.formBaseline = new Map();
    for (const element of this.forms) this.formBaseline.set(element, formState(element));
    this.viewportBaseline = [this.scroll.x, this.scroll.y];
  }

  // Child references: model indices, or -1 - k for the k-th added node (added on the way).
  childRefs(node, addNode) {
    const refs = [];
    for (let child = node.firstChild; child; child = child.nextSibling) {
      const type = child.nodeType;
      if (type !== 1 && type !== 3 && type !== 4 && type !== 8) continue;  // doctypes, instructions
      const index = this.indexOf.get(child);
      refs.push(index !== undefined ? index : addNode ? addNode(child) : -1);
    }
    return refs;
  }

  // Runs the inserted script and the promise reactions it queued. A script stopped by the
  // time limit answers an error that says so, with the limit as "stopped".
  run(carrierIndex, text, timeout) {
    this.carrier = this.nodes.get(carrierIndex) || null;
    const milliseconds = timeout > 0 ? timeout : DEFAULT_TIMEOUT_MS;
    this.timeout = milliseconds;
    try {
      new vm.Script(text, { filename: "page-script" }).runInContext(this.context, { timeout: milliseconds });
    } catch (err) {
      if (err && err.code === "ERR_SCRIPT_EXECUTION_TIMEOUT" && this.carrier) {
        this.carrier.textContent = JSON.stringify(stoppedAnswer(milliseconds));
      }
    }
  }

  changes() {
    const added = [];
    const addedNodes = [];
    const addedIndex = new Map();
    const addNode = (node) => {
      let k = addedIndex.get(node);
      if (k === undefined) {
        k = addedNodes.length;
        addedIndex.set(node, k);
        addedNodes.push(node);
      }
      return -1 - k;
    };

    // What may have changed, per mirrored node.
    const CHILDREN = 1, ATTRIBUTES = 2, TEXT = 4, ALL = 7;
    const touched = new Map();
    const touch = (node, what) => {
      if (this.indexOf.has(node)) touched.set(node, (touched.get(node) || 0) | what);
    };
    for (const record of this.takeRecords()) {
      if (record.type === "childList") {
        touch(record.target, CHILDREN);
        // A node that left or came back may have changed while it was out of the document.
        for (const node of record.addedNodes) touch(node, ALL);
        for (const node of record.removedNodes) touch(node, ALL);
      } else {
        touch(record.target, record.type === "attributes" ? ATTRIBUTES : TEXT);
      }
    }
    if (this.carrier) touch(this.carrier, ALL);  // the answer travels in it

    const changed = [];
    const changeOf = new Map();
    const change = (node) => {
      let entry = changeOf.get(node);
      if (!entry) {
        entry = { i: this.indexOf.get(node) };
        changeOf.set(node, entry);
        changed.push(entry);
      }
      return entry;
    };
    for (const [node, what] of touched) {
      const type = node.nodeType;
      if (type === 1 || type === 9) {
        if (what & CHILDREN) change(node).c = this.childRefs(node, addNode);
        if (type === 1 && what & ATTRIBUTES) change(node).a = attributeList(node);
      } else if (what & TEXT) {
        change(node).t = node.data;
      }
    }
    for (const element of this.forms) {
      const before = this.formBaseline.get(element);
      const form = formState(element);
      if (!before || !form) continue;
      for (const key of Object.keys(form)) {
        if (form[key] !== before[key]) change(element)[key] = form[key];
      }
    }
    for (const [element, before] of this.scroll.moved) {
      const offsets = this.scroll.elements.get(element);
      if (!offsets || !this.indexOf.has(element)) continue;
      if (offsets.top !== before.top || offsets.left !== before.left) {
        const entry = change(element);
        entry.st = offsets.top;
        entry.sl = offsets.left;
      }
    }
    this.scroll.moved.clear();

    // Nodes the script made, described in the order they were met; their children may add more.
    for (let k = 0; k < addedNodes.length; k++) {
      const node = addedNodes[k];
      if (node.nodeType === 1) {
        const code = namespaceCode(node.namespaceURI);
        const name = code === 0 && this.kind === "html" ? node.localName
                                                        : (node.prefix ? node.prefix + ":" : "") + node.localName;
        const entry = { k: 1, n: name, s: code, a: attributeList(node), c: this.childRefs(node, addNode) };
        const form = formState(node);
        if (form) Object.assign(entry, form);
        added.push(entry);
        this.origin.set(node, code + " " + name);
      } else {
        added.push({ k: node.nodeType === 8 ? 3 : 2, t: node.data });
      }
    }
    // The model gives added nodes the next indices in this order.
    for (let k = 0; k < addedNodes.length; k++) this.bind(this.nodeCount + k, addedNodes[k]);

    const answer = {};
    if (changed.length) answer.nodes = changed;
    if (added.length) answer.added = added;
    if (this.scroll.x !== this.viewportBaseline[0] || this.scroll.y !== this.viewportBaseline[1]) {
      answer.vp = [this.scroll.x, this.scroll.y];
    }
    return answer;
  }
}

// The transfer element's answer for a script that the time limit stopped.
function stoppedAnswer(milliseconds) {
  return {
    value: "Error: the script did not finish within " + milliseconds + " ms and was stopped.",
    valueType: "ERROR",
    stopped: milliseconds,
  };
}

module.exports = { DocumentMirror, NAMESPACES, stoppedAnswer };
