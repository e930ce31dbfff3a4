// Reads what Firefox's accessibility service reports for the page elements whose
// accessibility the capture reads: select lists (their state: a drop-down that shows its
// list is EXPANDED) and their option groups and options (their screen boxes). Run by
// Marionette in the content context as an asynchronous function body, in the "system"
// sandbox, the only one that reaches the service: arguments[0] is the longest wait in
// milliseconds for the service to build the accessible tree.
//
// The documents are visited in the order of the content collector (a document, then the
// documents of its frames in document order, depth first), and in each the elements in
// document order, so that the host pairs each answer with the collected node without any
// mark on the page. A frame whose document the page cannot read (another origin) is
// skipped here too.
//
// Answer, as JSON text: {"documents": [{"url", "ready", "facts": [entry, ...]}]}, an entry
// being [state, x, y, width, height] (nsIAccessible getState and getBounds, screen pixels),
// followed for a drop-down select by the same five of its list accessible, or null when
// the element has no accessible. "ready" is false when the service had not
// built the document's tree in time; its facts are then left out. A page with none of these
// elements answers {"documents": []} without starting the service, which then costs nothing.
const done = arguments[arguments.length - 1];
const maxWait = Number(arguments[0]) || 2000;
const XHTML = "http://www.w3.org/1999/xhtml";
const READ = new Set(["select", "optgroup", "option"]);
const FRAMES = new Set(["iframe", "frame", "object", "embed"]);
const topPrincipal = document.nodePrincipal;

const documents = [];
let any = false;
const stack = [document];
while (stack.length) {
  const doc = stack.pop();
  const elements = [];
  const frames = [];
  // Selectors find the few elements natively; the page's other elements cost nothing here.
  for (const element of doc.querySelectorAll("select, optgroup, option")) {
    if (element.namespaceURI === XHTML && READ.has(element.localName)) elements.push(element);
  }
  for (const element of doc.querySelectorAll("iframe, frame, object, embed")) {
    if (FRAMES.has(element.localName) && element.contentWindow) frames.push(element);
  }
  any = any || elements.length > 0;
  documents.push({doc, elements});
  for (let i = frames.length - 1; i >= 0; --i) {
    let inner = null;
    try {
      inner = frames[i].contentDocument;
    } catch (e) {
      inner = null;
    }
    // The content collector reads frames with the page's rights, this script with the
    // system's: skip what the page could not read.
    if (inner && topPrincipal.subsumesConsideringDomain(inner.nodePrincipal)) stack.push(inner);
  }
}
if (!any) {
  done(JSON.stringify({documents: []}));
} else {
  const Ci = Components.interfaces;
  const service = Components.classes["@mozilla.org/accessibilityService;1"].getService(Ci.nsIAccessibilityService);
  const state = {}, extra = {}, x = {}, y = {}, width = {}, height = {};
  // A document's tree is built on a refresh after the service starts; elements added since
  // the last refresh get their accessibles on the next one. Rendered select lists and their
  // items get a few refreshes (kSettle) to appear; one still without an accessible then has
  // none (aria-hidden, for example).
  const kSettle = 100;
  const built = (entry) => {
    const accessible = service.getAccessibleFor(entry.doc);
    if (!accessible) return false;
    accessible.getState(state, extra);
    return !(extra.value & Ci.nsIAccessibleStates.EXT_STATE_STALE) && !(state.value & Ci.nsIAccessibleStates.STATE_BUSY);
  };
  const settled = (entry) => entry.elements.every((element) => {
    const list = element.localName === "select" ? element : element.closest("select");
    return !list || !list.getClientRects().length || service.getAccessibleFor(element);
  });
  const facts = (accessible) => {
    accessible.getState(state, extra);
    accessible.getBounds(x, y, width, height);
    return [state.value >>> 0, x.value, y.value, width.value, height.value];
  };
  const started = Date.now();
  let builtAt = 0;
  const answer = () => {
    const ready = documents.map(built);
    const now = Date.now();
    if (!ready.every(Boolean) && now - started < maxWait) {
      setTimeout(answer, 5);
      return;
    }
    builtAt = builtAt || now;
    if (!documents.every((entry, index) => !ready[index] || settled(entry)) && now - builtAt < kSettle) {
      setTimeout(answer, 5);
      return;
    }
    done(JSON.stringify({documents: documents.map((entry, index) => {
      const result = {url: entry.doc.URL, ready: ready[index]};
      if (!ready[index]) return result;
      result.facts = entry.elements.map((element) => {
        const accessible = service.getAccessibleFor(element);
        if (!accessible) return null;
        const fact = facts(accessible);
        // A drop-down select holds its items in a list accessible of its own node.
        const list = accessible.firstChild;
        if (list && list.role === Ci.nsIAccessibleRole.ROLE_COMBOBOX_LIST && list.DOMNode === element) {
          fact.push(...facts(list));
        }
        return fact;
      });
      return result;
    })}));
  };
  answer();
}
