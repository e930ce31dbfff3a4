// Collects the page of the selected tab, and the documents of its frames, as scene JSON
// (docs/scene-format.md) in one round trip. Run by Marionette in the content context as a
// function body: arguments[0] is the prefix of the node keys it makes.
//
// Answer, as JSON text (one string crosses Marionette much faster than a large object):
// {"document": scene document, "focus": {"element": key} or {"document": key},
//  "errors": [texts of documents that could not be read],
//  "remote": [{"key": frame element's key, "frames": [index in window.frames, ...],
//              "what": "frame 'id' in URL"}]}.
// A frame of another origin cannot be read from its parent: it is listed in "remote" with
// the way to it through window.frames, and the host runs this collector again inside it.
//
// Every document is written as a flat node list, so that its depth costs nothing in the
// JSON; boxes are getBoundingClientRect in CSS pixels relative to the document's viewport,
// scaled by devicePixelRatio like the viewport's own screen position, so that box + screen
// gives screen pixels.
const prefix = String(arguments[0] || "c");
// The computed styles the module reads besides "display" and "visibility", with the value
// the model assumes when a scene states none.
const STYLE_INITIALS = [["position", "static"], ["overflow-x", "visible"], ["overflow-y", "visible"], ["z-index", "auto"],
                        ["content-visibility", "visible"]];
const NAMESPACES = {
  "http://www.w3.org/1999/xhtml": "html",
  "http://www.w3.org/2000/svg": "svg",
  "http://www.w3.org/1998/Math/MathML": "mathml",
  "http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul": "xul",
};
const TEXT_NODE = 3, CDATA_NODE = 4, COMMENT_NODE = 8, ELEMENT_NODE = 1;
const XLINK = "http://www.w3.org/1999/xlink";
// A scene without a link's "address" has the model resolve the attribute itself, which keeps
// a reference with a scheme and no white space around it as written: only when the browser's
// address is that very text may it be left out (most absolute links of a page).
const KEPT_AS_WRITTEN = /^[A-Za-z][A-Za-z0-9+.\-]*:(?:[^]*[^\t\n\f\r ])?$/;
let counter = 0;
const keys = new Map();
const errors = [];
const remote = [];
const nextKey = () => prefix + (counter++).toString(36);
const keyOf = (node) => {
  let key = keys.get(node);
  if (key === undefined) {
    key = nextKey();
    keys.set(node, key);
  }
  return key;
};

// The address the browser gives a link, when the scene must state it: an HTML <a> or <area>
// its own `href` (what the browser resolved against the document's base address: a <base>
// element, a srcdoc or about:blank frame's parent), an SVG <a> its "href", else "xlink:href",
// resolved against the element's base address as navigation resolves it (a reference that
// does not parse stays as written, as HTML's `href` keeps it). Undefined for a link without
// a reference and where the model's own resolution gives the same.
const linkAddress = (node, ns) => {
  let reference, address;
  if (ns === "html") {
    reference = node.getAttribute("href");
    if (reference === null) return undefined;
    address = node.href;
  } else {
    reference = node.getAttribute("href") ?? node.getAttributeNS(XLINK, "href");
    if (reference === null) return undefined;
    try {
      address = new URL(reference, node.baseURI).href;
    } catch (e) {
      address = reference;
    }
  }
  return address === reference && KEPT_AS_WRITTEN.test(reference) ? undefined : address;
};

// The positions of a window's frames among window.frames (what Marionette's frame switching
// takes), by the frames' windows.
const frameIndices = (win) => {
  const indices = new Map();
  for (let i = 0; i < win.length; ++i) indices.set(win[i], i);
  return indices;
};

// `chain`: the frame indices from the collector's own document down to `doc`.
function collectDocument(doc, win, documentKey, chain) {
  const ratio = win.devicePixelRatio || 1;
  const px = (value) => value * ratio;
  const whole = (value) => Math.round(value * ratio);
  const rect = (r) => [px(r.x), px(r.y), px(r.width), px(r.height)];
  const html = doc.documentElement && doc.contentType === "text/html";
  const root = doc.documentElement;
  // Scroll bars of the viewport: what the window's inner size holds beyond the client area.
  const scrollingElement = doc.scrollingElement || root;
  const clientWidth = root ? root.clientWidth : win.innerWidth;
  const clientHeight = root ? root.clientHeight : win.innerHeight;
  const verticalBar = Math.max(0, win.innerWidth - clientWidth);
  const horizontalBar = Math.max(0, win.innerHeight - clientHeight);
  const result = {
    key: documentKey,
    type: html ? "html" : "xml",
    url: doc.URL,
    title: doc.title,
    readyState: doc.readyState,
    designMode: doc.designMode === "on" ? "on" : "off",
    viewport: {
      screen: [px(win.mozInnerScreenX), px(win.mozInnerScreenY)],
      size: [whole(win.innerWidth), whole(win.innerHeight)],
      scroll: [whole(win.scrollX), whole(win.scrollY)],
      scrollSize: [whole(win.scrollMaxX + win.innerWidth - verticalBar),
                   whole(win.scrollMaxY + win.innerHeight - horizontalBar)],
      scrollbars: [whole(verticalBar), whole(horizontalBar)],
    },
  };
  // Scroll anchoring or a page's script can leave the scroll between pixels.
  if (px(win.scrollX) !== whole(win.scrollX) || px(win.scrollY) !== whole(win.scrollY)) {
    result.viewport.exactScroll = [px(win.scrollX), px(win.scrollY)];
  }
  if (!root) return result;

  // Nodes that the selection names need keys before the walk writes them.
  const selection = win.getSelection();
  const ranges = [];
  for (let i = 0; selection && i < selection.rangeCount; ++i) {
    const range = selection.getRangeAt(i);
    if (range.startContainer.ownerDocument !== doc || range.endContainer.ownerDocument !== doc) continue;
    ranges.push({start: [keyOf(range.startContainer), range.startOffset],
                 end: [keyOf(range.endContainer), range.endOffset]});
  }

  const nodes = [];
  const frames = [];
  // An explicit stack: a hostile page nested 100,000 levels deep costs heap, not stack.
  // Each item: the node, its parent's key and its parent's computed visibility.
  const stack = [[root, null, "visible"]];
  while (stack.length) {
    const [node, parentKey, parentVisibility] = stack.pop();
    const type = node.nodeType;
    if (type === TEXT_NODE || type === CDATA_NODE || type === COMMENT_NODE) {
      const entry = type === COMMENT_NODE ? {comment: node.data} : {text: node.data};
      entry.parent = parentKey;
      if (keys.has(node)) entry.key = keys.get(node);
      nodes.push(entry);
      continue;
    }
    if (type !== ELEMENT_NODE) continue;
    const key = keyOf(node);
    const entry = {tag: html && node.namespaceURI === "http://www.w3.org/1999/xhtml" ? node.localName : node.nodeName, key};
    if (parentKey !== null) entry.parent = parentKey;
    const ns = NAMESPACES[node.namespaceURI] || "other";
    if (ns !== (html ? "html" : "other")) entry.ns = ns;
    const attributes = node.attributes;
    if (attributes.length) {
      const pairs = new Array(attributes.length);
      for (let i = 0; i < attributes.length; ++i) pairs[i] = [attributes[i].name, attributes[i].value];
      entry.attrs = pairs;
    }
    // Styles at the value the model takes when none is stated are left out (a good half of
    // the answer on a plain page): position "static", z-index "auto", overflow "visible",
    // and the visibility the element inherits. "display" is always written.
    const style = win.getComputedStyle(node);
    let visibility = parentVisibility;
    if (style) {
      const values = {display: style.display};
      for (const [property, initial] of STYLE_INITIALS) {
        const value = style.getPropertyValue(property);
        if (value !== initial) values[property] = value;
      }
      visibility = style.visibility;
      if (visibility !== parentVisibility) values.visibility = visibility;
      entry.style = values;
    }
    const lines = node.getClientRects();
    if (lines.length) {
      entry.box = rect(node.getBoundingClientRect());
      if (lines.length > 1) entry.rects = Array.from(lines, rect);
      if (style) {
        const border = [style.borderTopWidth, style.borderRightWidth, style.borderBottomWidth, style.borderLeftWidth]
                           .map((width) => px(parseFloat(width) || 0));
        if (border.some((width) => width !== 0)) entry.border = border;
      }
      // The root element's metrics are the viewport's.
      if (node !== root && node !== scrollingElement && node.clientWidth + node.clientHeight > 0) {
        const borders = entry.border || [0, 0, 0, 0];
        const vertical = Math.round(node.offsetWidth - node.clientWidth - (borders[1] + borders[3]) / ratio);
        const horizontal = Math.round(node.offsetHeight - node.clientHeight - (borders[0] + borders[2]) / ratio);
        if (vertical > 0 || horizontal > 0) entry.scrollbars = [whole(Math.max(0, vertical)), whole(Math.max(0, horizontal))];
        if (node.scrollLeft || node.scrollTop) entry.scroll = [whole(node.scrollLeft), whole(node.scrollTop)];
        if (node.scrollWidth !== node.clientWidth || node.scrollHeight !== node.clientHeight) {
          entry.scrollSize = [whole(node.scrollWidth), whole(node.scrollHeight)];
        }
      }
    }
    // Live form state.
    const tag = node.localName;
    if (tag === "input" || tag === "textarea") {
      if (typeof node.value === "string") entry.value = node.value;
      if (node.type === "checkbox" || node.type === "radio") entry.checked = !!node.checked;
      try {
        if (node.selectionStart !== null && node.selectionEnd !== null) {
          entry.selection = [node.selectionStart, node.selectionEnd];
        }
      } catch (e) {
        // Input types without a text selection.
      }
    } else if (tag === "option") {
      entry.selected = !!node.selected;
    } else if ((tag === "a" && (ns === "html" || ns === "svg")) || (tag === "area" && ns === "html")) {
      const address = linkAddress(node, ns);
      if (address !== undefined) entry.address = address;
    }
    nodes.push(entry);
    if ((tag === "iframe" || tag === "frame" || tag === "object" || tag === "embed") && node.contentWindow) {
      frames.push([node, entry]);
    }
    const children = node.childNodes;
    for (let i = children.length - 1; i >= 0; --i) stack.push([children[i], key, visibility]);
  }
  result.nodes = nodes;
  if (ranges.length) result.selection = ranges;
  const indices = frames.length ? frameIndices(win) : null;
  for (const [frame, entry] of frames) {
    let inner = null;
    try {
      inner = frame.contentDocument;
    } catch (e) {
      inner = null;
    }
    const index = indices.has(frame.contentWindow) ? indices.get(frame.contentWindow) : -1;
    if (!inner) {
      const what = (frame.id ? "frame '" + frame.id + "'" : "a frame") + " in " + doc.URL;
      if (index < 0) errors.push("the document of " + what + " cannot be reached (another origin)");
      else remote.push({key: entry.key, frames: chain.concat(index), what});
      continue;
    }
    entry.contentDocument = collectDocument(inner, frame.contentWindow, keyOf(inner), chain.concat(index));
  }
  return result;
}

const answer = {document: collectDocument(document, window, keyOf(document), []), errors, remote};
// The focused element: follow active frames down to the innermost document.
let focusDocument = document, active = document.activeElement;
while (active && (active.localName === "iframe" || active.localName === "frame") && active.contentDocument) {
  focusDocument = active.contentDocument;
  active = focusDocument.activeElement;
}
if (active && keys.has(active) && active !== focusDocument.body && active !== focusDocument.documentElement) {
  answer.focus = {element: keys.get(active)};
} else {
  answer.focus = {document: keys.get(focusDocument) || keys.get(document)};
}
return JSON.stringify(answer);
