// The capture inspector's page: the control tree, the selected object's properties and the
// window's picture. Every captured text is page-controlled: it reaches the page through
// textContent and attribute-free DOM calls only, never as markup.
"use strict";
performance.mark("inspector-start");

const errors = [];
function reportError(text) {
  errors.push(text);
  const list = document.getElementById("errors");
  const item = document.createElement("li");
  item.textContent = text;
  list.appendChild(item);
  list.hidden = false;
}
window.addEventListener("error", (event) => reportError(String(event.message || event.error)));
window.addEventListener("unhandledrejection", (event) => reportError(String(event.reason)));
document.addEventListener("securitypolicyviolation",
  (event) => reportError("blocked by the page's policy: " + event.violatedDirective + " " + event.blockedURI));

(function inspector() {
  const ROW_HEIGHT = 20;
  const INDENT_LEVELS = 48;   // deeper rows stop moving right and show their depth instead
  const MAX_PICTURE = 8192;   // the drawing's largest side in pixels
  // The property names the inspector reads, from the module's table of property names: the
  // build puts the entries that this page uses in place of the mark.
  const PROPERTY = {/*@PROPERTY_NAMES@*/};
  // Properties whose value names an object for people, in order of preference.
  const LABEL_PROPERTIES = [PROPERTY.Text, PROPERTY.Title, PROPERTY.Label, PROPERTY.Name, PROPERTY.Value];

  const $ = (id) => document.getElementById(id);
  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined && text !== null) node.textContent = String(text);
    return node;
  }

  // ---- The capture -------------------------------------------------------------------
  const data = JSON.parse($("capture-data").textContent);
  performance.mark("inspector-parsed");
  const objects = data.objects;
  const count = objects.length;
  const names = data.names;
  const types = data.types;
  const rectType = types.indexOf("RECT");
  const screenRectName = names.indexOf(PROPERTY.ScreenRelativeRectangle);
  const visibleName = names.indexOf(PROPERTY.Visible);
  const subtypeName = names.indexOf(PROPERTY.Subtype);
  const labelNames = LABEL_PROPERTIES.map((name) => names.indexOf(name)).filter((i) => i >= 0);

  const parent = new Int32Array(count);
  const depth = new Int32Array(count);
  const firstChild = new Int32Array(count).fill(-1);
  const nextSibling = new Int32Array(count).fill(-1);
  const left = new Int32Array(count), top = new Int32Array(count);
  const right = new Int32Array(count), bottom = new Int32Array(count);
  const hasRect = new Uint8Array(count);
  const shown = new Uint8Array(count);      // a visible object with a non-empty rectangle
  const expanded = new Uint8Array(count);
  const subtypes = new Array(count);
  const labels = new Array(count);
  const byId = new Map();
  const roots = [];
  let itemCount = 0;

  {
    const lastChild = new Int32Array(count).fill(-1);
    let lastRoot = -1;
    for (let i = 0; i < count; ++i) {
      const object = objects[i];
      const p = object.parent;
      parent[i] = p;
      if (p < 0) {
        depth[i] = 0;
        roots.push(i);
        if (lastRoot >= 0) nextSibling[lastRoot] = i;
        lastRoot = i;
      } else {
        depth[i] = depth[p] + 1;
        if (lastChild[p] < 0) firstChild[p] = i; else nextSibling[lastChild[p]] = i;
        lastChild[p] = i;
      }
      if (!byId.has(object.id)) byId.set(object.id, i);
      if (object.hidden === undefined) ++itemCount;
      // An object that is not visible writes no "Visible" property at all (or FALSE).
      let visible = false, subtype = "", label = "";
      for (const prop of object.props || []) {
        const name = prop[0];
        if (name === screenRectName && prop[2] === rectType && !hasRect[i]) {
          const r = prop[3];
          left[i] = r[0]; top[i] = r[1]; right[i] = r[2]; bottom[i] = r[3];
          hasRect[i] = 1;
        } else if (name === visibleName) {
          visible = prop[3] === "TRUE";
        } else if (name === subtypeName) {
          subtype = prop[3];
        }
      }
      for (const wanted of labelNames) {
        const prop = (object.props || []).find((p) => p[0] === wanted && typeof p[3] === "string" && p[3] !== "");
        if (prop) { label = prop[3]; break; }
      }
      subtypes[i] = subtype;
      labels[i] = label;
      shown[i] = visible && hasRect[i] && right[i] > left[i] && bottom[i] > top[i] ? 1 : 0;
      // Folded below the second level: only the top objects start open.
      expanded[i] = p < 0 ? 1 : 0;
    }
  }

  performance.mark("inspector-indexed");

  // ---- The tree: a flat list of the rows that open folds show, drawn a screenful at a time
  let rows = new Int32Array(0);
  let rowOf = new Int32Array(count).fill(-1);
  let selected = -1;
  let matches = [];
  let matchIndex = -1;
  const matched = new Uint8Array(count);

  function rebuildRows() {
    const list = new Int32Array(count);
    let n = 0;
    rowOf.fill(-1);
    // Iterative walk: a capture may nest as deep as the page does.
    for (const root of roots) {
      let node = root;
      while (node >= 0) {
        rowOf[node] = n;
        list[n++] = node;
        if (expanded[node] && firstChild[node] >= 0) { node = firstChild[node]; continue; }
        while (node >= 0 && nextSibling[node] < 0 && node !== root) node = parent[node];
        if (node === root || node < 0) break;
        node = nextSibling[node];
      }
    }
    rows = list.subarray(0, n);
    $("tree-spacer").style.height = n * ROW_HEIGHT + "px";
    $("tree").dataset.rows = String(n);
    renderRows();
  }

  function badge(row, text, title) {
    const span = el("span", "badge", text);
    span.title = title;
    row.appendChild(span);
  }

  function makeRow(index) {
    const object = objects[index];
    const row = el("div", "row");
    row.dataset.index = String(index);
    row.setAttribute("role", "treeitem");
    if (object.hidden === undefined) row.classList.add("item");
    if (object.hidden === true) row.classList.add("hidden-object");
    if (index === selected) row.classList.add("selected");
    if (matched[index]) row.classList.add("match");
    const d = depth[index];
    row.style.paddingLeft = 4 + Math.min(d, INDENT_LEVELS) * 14 + "px";
    const twisty = el("span", "twisty", firstChild[index] < 0 ? "" : expanded[index] ? "\u25BE" : "\u25B8");
    row.appendChild(twisty);
    if (d > INDENT_LEVELS) row.appendChild(el("span", "depth", "\u2026" + d));
    row.appendChild(el("span", "type", object.type));
    if (subtypes[index] && subtypes[index] !== object.type) row.appendChild(el("span", "subtype", subtypes[index]));
    if (labels[index]) row.appendChild(el("span", "text", "\u201C" + labels[index] + "\u201D"));
    row.appendChild(el("span", "id", object.id));
    if (object.queries && object.queries.length) badge(row, "Q", "query results");
    if (object.points && object.points.length) badge(row, "P", "point results");
    if (object.scripts && object.scripts.length) badge(row, "JS", "script results");
    return row;
  }

  let renderPending = false;
  function renderRows() {
    renderPending = false;
    const tree = $("tree");
    const first = Math.max(0, Math.floor(tree.scrollTop / ROW_HEIGHT) - 10);
    const last = Math.min(rows.length, Math.ceil((tree.scrollTop + tree.clientHeight) / ROW_HEIGHT) + 10);
    const holder = $("tree-rows");
    holder.style.top = first * ROW_HEIGHT + "px";
    const fragment = document.createDocumentFragment();
    for (let r = first; r < last; ++r) fragment.appendChild(makeRow(rows[r]));
    holder.replaceChildren(fragment);
  }
  function scheduleRender() {
    if (renderPending) return;
    renderPending = true;
    requestAnimationFrame(renderRows);
  }

  function reveal(index) {
    let changed = false;
    for (let p = parent[index]; p >= 0; p = parent[p]) {
      if (!expanded[p]) { expanded[p] = 1; changed = true; }
    }
    if (changed) rebuildRows();
    const tree = $("tree");
    const y = rowOf[index] * ROW_HEIGHT;
    if (y < tree.scrollTop || y + ROW_HEIGHT > tree.scrollTop + tree.clientHeight) {
      tree.scrollTop = Math.max(0, y - tree.clientHeight / 2);
    }
    renderRows();
  }

  function toggle(index, open) {
    if (firstChild[index] < 0) return;
    expanded[index] = open === undefined ? 1 - expanded[index] : open ? 1 : 0;
    rebuildRows();
  }

  // ---- The picture ---------------------------------------------------------------------
  const picture = data.picture;
  let originX = 0, originY = 0, pictureWidth = 800, pictureHeight = 600;
  let zoom = 1;
  let allRectsDrawn = false;

  function pictureExtent() {
    if (picture) {
      // A screenshot placed by the host, or else one of the captured window from its corner.
      const captured = roots.find((i) => hasRect[i]);
      originX = picture.left !== undefined ? picture.left : captured !== undefined ? left[captured] : 0;
      originY = picture.top !== undefined ? picture.top : captured !== undefined ? top[captured] : 0;
      pictureWidth = picture.width; pictureHeight = picture.height;
      return;
    }
    // A scene has no screenshot: the top objects' rectangles (the windows) frame the drawing.
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    const take = (i) => {
      x0 = Math.min(x0, left[i]); y0 = Math.min(y0, top[i]);
      x1 = Math.max(x1, right[i]); y1 = Math.max(y1, bottom[i]);
    };
    for (const root of roots) if (shown[root]) take(root);
    if (x0 === Infinity) for (let i = 0; i < count; ++i) if (shown[i]) take(i);
    if (x0 === Infinity) return;
    originX = x0; originY = y0;
    pictureWidth = Math.min(MAX_PICTURE, x1 - x0);
    pictureHeight = Math.min(MAX_PICTURE, y1 - y0);
  }

  function sizeCanvas(canvas) {
    canvas.width = pictureWidth;
    canvas.height = pictureHeight;
    canvas.style.width = pictureWidth * zoom + "px";
    canvas.style.height = pictureHeight * zoom + "px";
  }

  function drawScene() {
    const canvas = $("drawing");
    sizeCanvas(canvas);
    const g = canvas.getContext("2d");
    g.fillStyle = "#fbfbfb";
    g.fillRect(0, 0, pictureWidth, pictureHeight);
    g.font = "11px system-ui, sans-serif";
    g.textBaseline = "top";
    // Document order paints children over their parents, as the browser does.
    for (let i = 0; i < count; ++i) {
      if (!shown[i]) continue;
      const x = left[i] - originX, y = top[i] - originY;
      const w = right[i] - left[i], h = bottom[i] - top[i];
      if (x >= pictureWidth || y >= pictureHeight || x + w <= 0 || y + h <= 0) continue;
      g.fillStyle = depth[i] % 2 ? "rgba(70, 110, 170, 0.06)" : "rgba(255, 255, 255, 0.7)";
      g.fillRect(x, y, w, h);
      g.strokeStyle = "rgba(60, 60, 70, 0.45)";
      g.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
      // Only leaves are labelled: a container's text would run over its children.
      const label = firstChild[i] < 0 ? labels[i] || objects[i].type : "";
      if (label && w > 24 && h >= 13) {
        g.save();
        g.beginPath();
        g.rect(x + 1, y + 1, w - 2, h - 2);
        g.clip();
        g.fillStyle = "#333";
        g.fillText(label, x + 3, y + 2);
        g.restore();
      }
    }
  }

  function drawAllRects() {
    const canvas = $("all-rects");
    sizeCanvas(canvas);
    const g = canvas.getContext("2d");
    g.lineWidth = 1;
    for (let i = 0; i < count; ++i) {
      if (!shown[i]) continue;
      g.strokeStyle = "hsl(" + ((depth[i] * 47) % 360) + ", 80%, 42%)";
      g.strokeRect(left[i] - originX + 0.5, top[i] - originY + 0.5, right[i] - left[i] - 1, bottom[i] - top[i] - 1);
    }
    allRectsDrawn = true;
  }

  function layoutPicture() {
    const stage = $("stage");
    stage.style.width = pictureWidth * zoom + "px";
    stage.style.height = pictureHeight * zoom + "px";
    const image = $("screenshot");
    image.style.width = pictureWidth * zoom + "px";
    image.style.height = pictureHeight * zoom + "px";
    for (const id of ["drawing", "all-rects"]) {
      const canvas = $(id);
      canvas.style.width = pictureWidth * zoom + "px";
      canvas.style.height = pictureHeight * zoom + "px";
    }
    placeBox($("highlight"), selected >= 0 && hasRect[selected] ? rectOf(selected) : null);
    placeBox($("mark"), markedRect);
  }

  function rectOf(i) { return [left[i], top[i], right[i], bottom[i]]; }

  function placeBox(box, rect) {
    if (!rect) { box.hidden = true; return; }
    box.hidden = false;
    box.style.left = (rect[0] - originX) * zoom + "px";
    box.style.top = (rect[1] - originY) * zoom + "px";
    box.style.width = Math.max(0, rect[2] - rect[0]) * zoom + "px";
    box.style.height = Math.max(0, rect[3] - rect[1]) * zoom + "px";
  }

  function scrollPictureTo(rect) {
    const pane = $("picture-pane");
    const stage = $("stage");
    const x = stage.offsetLeft + (rect[0] - originX) * zoom;
    const y = stage.offsetTop + (rect[1] - originY) * zoom;
    const w = (rect[2] - rect[0]) * zoom, h = (rect[3] - rect[1]) * zoom;
    if (x < pane.scrollLeft || x + Math.min(w, pane.clientWidth) > pane.scrollLeft + pane.clientWidth) {
      pane.scrollLeft = Math.max(0, x - 20);
    }
    if (y < pane.scrollTop || y + Math.min(h, pane.clientHeight) > pane.scrollTop + pane.clientHeight) {
      pane.scrollTop = Math.max(0, y - 20);
    }
  }

  // The deepest visible object whose rectangle holds the screen point; among equals the
  // later one, which the browser paints on top.
  function objectAt(x, y) {
    let best = -1;
    for (let i = 0; i < count; ++i) {
      if (shown[i] && x >= left[i] && x < right[i] && y >= top[i] && y < bottom[i] &&
          (best < 0 || depth[i] >= depth[best])) {
        best = i;
      }
    }
    return best;
  }

  function screenPoint(event) {
    const box = $("stage").getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) / zoom) + originX, Math.floor((event.clientY - box.top) / zoom) + originY];
  }

  // ---- The selected object's properties ------------------------------------------------
  let markedRect = null;

  function formatRect(r) {
    return r[0] + ", " + r[1] + ", " + r[2] + ", " + r[3] + "   (" + (r[2] - r[0]) + " \u00D7 " + (r[3] - r[1]) + ")";
  }

  function markRect(rect) {
    markedRect = rect;
    placeBox($("mark"), rect);
    scrollPictureTo(rect);
  }

  function link(text, index) {
    const a = el("a", "link", text);
    a.addEventListener("click", () => select(index, true));
    return a;
  }

  function propertyTable(props) {
    const table = el("table", "props");
    const body = el("tbody");
    for (const prop of props) {
      const tr = el("tr");
      const value = prop[3];
      tr.appendChild(el("td", "", names[prop[0]]));
      tr.appendChild(el("td", "ptype", types[prop[2]]));
      if (Array.isArray(value)) {
        tr.className = "rect";
        const cell = el("td", "value", formatRect(value));
        cell.title = "Show this rectangle in the picture";
        cell.addEventListener("click", () => markRect(value));
        tr.appendChild(cell);
      } else {
        tr.appendChild(el("td", "value", value));
      }
      body.appendChild(tr);
    }
    table.appendChild(body);
    return table;
  }

  function resultNode(result) {
    if (!result) return el("div", "result none", "no result");
    if (result.type === "ARRAY") {
      const box = el("div", "result", "ARRAY of " + result.items.length);
      for (const item of result.items) box.appendChild(resultNode(item));
      return box;
    }
    if (result.type === "SCALAR") return el("div", "result", result.valueType + ": " + result.value);
    return el("div", result.type === "ERROR" ? "result error" : "result", result.type + ": " + result.value);
  }

  function section(body, title) {
    body.appendChild(el("h3", "", title));
  }

  function showDetails(index) {
    const object = objects[index];
    const body = $("detail-body");
    markedRect = null;
    placeBox($("mark"), null);
    $("detail-title").textContent = object.type + (subtypes[index] && subtypes[index] !== object.type ? " \u2014 " + subtypes[index] : "");
    $("detail-id").textContent = object.id;
    const path = $("detail-path");
    const chain = [];
    for (let p = parent[index]; p >= 0 && chain.length < 8; p = parent[p]) chain.push(p);
    const crumbs = document.createDocumentFragment();
    if (parent[index] >= 0 && chain.length === 8 && parent[chain[7]] >= 0) crumbs.appendChild(el("span", "", "\u2026 \u203A "));
    for (let k = chain.length - 1; k >= 0; --k) {
      crumbs.appendChild(link(objects[chain[k]].type, chain[k]));
      crumbs.appendChild(el("span", "", " \u203A "));
    }
    crumbs.appendChild(el("span", "", object.type + (object.hidden === true ? " (hidden object)" : object.hidden === undefined ? " (item record)" : "")));
    path.replaceChildren(crumbs);

    const content = document.createDocumentFragment();
    const props = object.props || [];
    const open = props.filter((p) => !p[1]), hidden = props.filter((p) => p[1]);
    section(content, "Properties (" + open.length + ")");
    content.appendChild(open.length ? propertyTable(open) : el("div", "none", "none"));
    if (hidden.length) {
      const details = el("details");
      details.id = "hidden-properties";
      details.appendChild(el("summary", "", "Hidden properties (" + hidden.length + ")"));
      details.appendChild(propertyTable(hidden));
      content.appendChild(details);
    }
    if (object.rects) {
      section(content, "Rectangles (" + object.rects.length + ")");
      const table = el("table", "props");
      const tbody = el("tbody");
      object.rects.forEach((r, k) => {
        const tr = el("tr", "rect");
        tr.appendChild(el("td", "", String(k + 1)));
        const cell = el("td", "value", formatRect(r));
        cell.title = "Show this rectangle in the picture";
        cell.addEventListener("click", () => markRect(r));
        tr.appendChild(cell);
        tbody.appendChild(tr);
      });
      table.appendChild(tbody);
      content.appendChild(table);
    }
    // Item records are objects of their own among the children; listed here with the owner.
    const items = [];
    for (let c = firstChild[index]; c >= 0; c = nextSibling[c]) if (objects[c].hidden === undefined) items.push(c);
    if (items.length) {
      section(content, "Items (" + items.length + ")");
      for (const c of items) {
        const line = el("div", "result");
        line.appendChild(link(objects[c].type, c));
        line.appendChild(el("span", "", " " + (labels[c] ? "\u201C" + labels[c] + "\u201D " : "") + objects[c].id));
        content.appendChild(line);
      }
    }
    if (object.queries) {
      section(content, "Query results (" + object.queries.length + ")");
      for (const q of object.queries) {
        content.appendChild(el("div", "query", q.query));
        content.appendChild(resultNode(q.result));
      }
    }
    if (object.points) {
      section(content, "Point results (" + object.points.length + ")");
      for (const text of object.points) content.appendChild(el("div", "result", text));
    }
    if (object.scripts) {
      section(content, "Script results (" + object.scripts.length + ")");
      for (const [id, type, value] of object.scripts) {
        const line = el("div", "result");
        line.appendChild(byId.has(id) ? link(id, byId.get(id)) : el("span", "", id));
        line.appendChild(el("span", "", "  " + type + ": " + value));
        content.appendChild(line);
      }
    }
    if (object.document) {
      const details = el("details");
      details.appendChild(el("summary", "", "HTML document (" + object.document.length + " elements)"));
      // Built when opened: a large page lists thousands of elements.
      details.addEventListener("toggle", () => {
        if (!details.open || details.dataset.built) return;
        details.dataset.built = "1";
        const list = document.createDocumentFragment();
        for (const [d, name, refId] of object.document) {
          const line = el("div", "doc-row");
          line.style.paddingLeft = Math.min(d, INDENT_LEVELS) * 12 + "px";
          line.appendChild(el("span", "", name + " "));
          if (refId) line.appendChild(byId.has(refId) ? link(refId, byId.get(refId)) : el("span", "id", refId));
          list.appendChild(line);
        }
        details.appendChild(list);
      });
      content.appendChild(details);
    }
    if (object.other) content.appendChild(el("div", "none", "Blocks not shown: " + object.other.join(", ")));
    body.replaceChildren(content);
  }

  function select(index, scrollPicture) {
    if (index < 0 || index >= count) return;
    selected = index;
    reveal(index);
    showDetails(index);
    placeBox($("highlight"), hasRect[index] ? rectOf(index) : null);
    if (scrollPicture && hasRect[index]) scrollPictureTo(rectOf(index));
    $("status").textContent = hasRect[index]
      ? PROPERTY.ScreenRelativeRectangle + " " + formatRect(rectOf(index)) + (shown[index] ? "" : "  (not visible)")
      : "No screen rectangle";
  }

  // ---- Search ----------------------------------------------------------------------------
  let haystacks = null;
  function search(text) {
    $("search").dataset.searched = text;
    matched.fill(0);
    matches = [];
    matchIndex = -1;
    const needle = text.trim().toLowerCase();
    if (needle) {
      if (!haystacks) {
        haystacks = new Array(count);
        for (let i = 0; i < count; ++i) {
          haystacks[i] = (objects[i].id + "\n" + objects[i].type + "\n" + subtypes[i] + "\n" + labels[i]).toLowerCase();
        }
      }
      for (let i = 0; i < count; ++i) {
        if (haystacks[i].includes(needle)) { matches.push(i); matched[i] = 1; }
      }
    }
    // An exact id comes first, whatever else contains the text.
    const exact = byId.get(text.trim());
    matchIndex = exact !== undefined ? matches.indexOf(exact) : matches.length ? 0 : -1;
    showMatch();
  }
  function showMatch() {
    const status = $("search-status");
    if (!matches.length) {
      status.textContent = $("search").value.trim() ? "no match" : "";
      renderRows();
      return;
    }
    status.textContent = matchIndex + 1 + " of " + matches.length;
    select(matches[matchIndex], true);
  }
  function nextMatch(step) {
    if (!matches.length) return;
    matchIndex = (matchIndex + step + matches.length) % matches.length;
    showMatch();
  }

  // ---- Wiring ----------------------------------------------------------------------------
  $("tree").addEventListener("scroll", scheduleRender);
  window.addEventListener("resize", scheduleRender);
  $("tree-rows").addEventListener("click", (event) => {
    const row = event.target.closest(".row");
    if (!row) return;
    const index = Number(row.dataset.index);
    if (event.target.classList.contains("twisty")) toggle(index);
    else select(index, true);
  });
  $("tree-rows").addEventListener("dblclick", (event) => {
    const row = event.target.closest(".row");
    if (row && !event.target.classList.contains("twisty")) toggle(Number(row.dataset.index));
  });
  $("tree").addEventListener("keydown", (event) => {
    if (selected < 0) { if (count) select(rows[0], true); return; }
    const row = rowOf[selected];
    const moves = {
      ArrowDown: () => select(rows[Math.min(rows.length - 1, row + 1)], true),
      ArrowUp: () => select(rows[Math.max(0, row - 1)], true),
      Home: () => select(rows[0], true),
      End: () => select(rows[rows.length - 1], true),
      ArrowRight: () => (firstChild[selected] >= 0 && !expanded[selected] ? toggle(selected, true)
        : firstChild[selected] >= 0 ? select(firstChild[selected], true) : null),
      ArrowLeft: () => (expanded[selected] && firstChild[selected] >= 0 ? toggle(selected, false)
        : parent[selected] >= 0 ? select(parent[selected], true) : null),
    };
    if (moves[event.key]) { event.preventDefault(); moves[event.key](); }
  });
  $("stage").addEventListener("click", (event) => {
    const [x, y] = screenPoint(event);
    const hit = objectAt(x, y);
    if (hit >= 0) select(hit, false);
    else $("status").textContent = "Nothing at " + x + ", " + y;
  });
  $("stage").addEventListener("mousemove", (event) => {
    const [x, y] = screenPoint(event);
    const hit = objectAt(x, y);
    $("status").textContent = x + ", " + y + (hit >= 0 ? "   " + objects[hit].type + "  " + objects[hit].id : "");
  });
  let searchTimer = 0;
  $("search").addEventListener("input", () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => search($("search").value), 120);
  });
  $("search").addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    clearTimeout(searchTimer);
    const text = $("search").value;
    if (text !== $("search").dataset.searched) search(text);
    else nextMatch(event.shiftKey ? -1 : 1);
  });
  $("expand-all").addEventListener("click", () => { expanded.fill(1); rebuildRows(); });
  $("fold").addEventListener("click", () => {
    for (let i = 0; i < count; ++i) expanded[i] = parent[i] < 0 ? 1 : 0;
    rebuildRows();
    if (selected >= 0) reveal(selected);
  });
  $("show-all").addEventListener("change", () => {
    const on = $("show-all").checked;
    if (on && !allRectsDrawn) drawAllRects();
    $("all-rects").hidden = !on;
  });
  $("zoom").addEventListener("change", () => {
    zoom = Number($("zoom").value) || 1;
    layoutPicture();
  });

  // ---- Start -----------------------------------------------------------------------------
  $("source").textContent = data.title;
  if (data.title) document.title = "Capture inspector \u2014 " + data.title;
  $("object-count").textContent = count + (count === 1 ? " object" : " objects") +
    (itemCount ? " (" + itemCount + " item records)" : "");
  $("object-count").dataset.count = String(count);
  pictureExtent();
  if (picture) {
    const image = $("screenshot");
    image.src = picture.src;
    image.hidden = false;
    $("drawing").hidden = true;
  } else {
    drawScene();
  }
  performance.mark("inspector-drawn");
  layoutPicture();
  rebuildRows();
  if (roots.length) select(roots[0], false);
  performance.mark("inspector-ready");
  document.documentElement.dataset.ready = "true";
  document.documentElement.dataset.readyMs = String(Math.round(performance.now()));
})();
