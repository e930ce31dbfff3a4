#!/usr/bin/env python3
"""Checks live captures of real pages against what the browser itself reports.

For each HTML file (or each HTML file of a folder, recursively) the page is loaded in a
headless Firefox driven over Marionette (started for the run, or the one given with
--marionette HOST:PORT), the command-line host captures that same browser (with the query
//*, which makes it take every HTML and SVG element), and then, in the same browser, every
captured page element is looked up by its full element path (document.evaluate('//' +
path) in its own document) and compared with the browser's facts:

  captured     every HTML and SVG element of the page and its readable frames is captured
  path         the path selects exactly one element, and its tag is the captured tag
  coordinates  "Document Relative Left/Top Coordinate" against getBoundingClientRect()
               plus the document's scroll, rounded floor(x + 0.5); 0,0 without a box;
               within 1 px
  size         the width and height of "Screen Relative Rectangle" against the bounding
               rectangle (left/top rounded half up, right/bottom truncated; a link's takes in
               its child elements' rectangles, as the capture's does); within 1 px
  visibility   "Visible" against checkVisibility({visibilityProperty: true}) for an
               element whose rounded rectangle is not empty (an empty one is never
               visible), and the frame that shows it being visible
  link         a link's "Href" against the browser's href (an SVG link's href or
               xlink:href resolved against the document)

Per page it prints the number of elements, the share within each check and the worst
mismatches with their paths, and it exits with status 1 when any page's captured,
coordinate, path or visibility share falls below the threshold (default 99 %) or a page
cannot be checked. Sizes and link addresses are reported only. See docs/real-page-check.md.

Python 3 standard library only. Marionette speaks "LENGTH:JSON" messages over TCP.
"""

import argparse
import json
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

REPO = pathlib.Path(__file__).resolve().parent.parent

# ---------------------------------------------------------------------------- Marionette


class MarionetteError(Exception):
    pass


class Marionette:
    """One connection: commands [0, id, name, params], answers [1, id, error, result]."""

    def __init__(self, host, port, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.create_connection((host, port), timeout=2)
                break
            except OSError as error:
                if time.monotonic() > deadline:
                    raise MarionetteError(f"no browser answers on {host}:{port}: {error}")
                time.sleep(0.2)
        self.sock.settimeout(600)
        self.buffer = b""
        self.next_id = 0
        greeting = self._read()
        if not isinstance(greeting, dict) or greeting.get("applicationType") != "gecko":
            raise MarionetteError(f"not a Marionette server: {greeting!r}")

    def _recv(self):
        chunk = self.sock.recv(1 << 20)
        if not chunk:
            raise MarionetteError("the browser closed the connection")
        self.buffer += chunk

    def _read(self):
        while b":" not in self.buffer:
            self._recv()
        length, _, rest = self.buffer.partition(b":")
        length = int(length)
        self.buffer = rest
        while len(self.buffer) < length:
            self._recv()
        message, self.buffer = self.buffer[:length], self.buffer[length:]
        return json.loads(message.decode("utf-8"))

    def command(self, name, params=None):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, params or {}]).encode("utf-8")
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            message = self._read()
            if isinstance(message, list) and len(message) == 4 and message[0] == 1 and message[1] == self.next_id:
                if message[2]:
                    error = message[2]
                    raise MarionetteError(f"{name}: {error.get('error')}: {error.get('message')}")
                return message[3]

    def script(self, body, args=(), asynchronous=False):
        name = "WebDriver:ExecuteAsyncScript" if asynchronous else "WebDriver:ExecuteScript"
        return self.command(name, {"script": body, "args": list(args)})["value"]

    def close(self):
        self.sock.close()


def open_session(host, port):
    client = Marionette(host, port)
    client.command("WebDriver:NewSession", {"capabilities": {}})
    client.command("WebDriver:SetTimeouts", {"script": 600000, "pageLoad": 120000})
    return client


def end_session(client):
    try:
        client.command("WebDriver:DeleteSession")
    finally:
        client.close()


# ----------------------------------------------------------------------------- browser

PREFERENCES = {
    "app.update.disabledForTesting": "true",
    "browser.aboutwelcome.enabled": "false",
    "browser.shell.checkDefaultBrowser": "false",
    "browser.startup.homepage_override.mstone": '"ignore"',
    "browser.startup.page": "0",
    "browser.safebrowsing.malware.enabled": "false",
    "browser.safebrowsing.phishing.enabled": "false",
    "datareporting.policy.dataSubmissionEnabled": "false",
    "network.captive-portal-service.enabled": "false",
    "network.connectivity-service.enabled": "false",
    "services.settings.server": '"data:,"',
    "toolkit.telemetry.reportingpolicy.firstRun": "false",
    "ui.prefersReducedMotion": "1",
}


class Browser:
    """A headless Firefox of its own, in its own process group and profile."""

    def __init__(self, binary, width, height):
        self.folder = tempfile.mkdtemp(prefix="real-page-check-")
        profile = os.path.join(self.folder, "profile")
        os.mkdir(profile)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            prefs.write(f'user_pref("marionette.port", {self.port});\n')
            for name, value in PREFERENCES.items():
                prefs.write(f'user_pref("{name}", {value});\n')
        env = {k: v for k, v in os.environ.items() if not k.startswith("MOZ_")}
        env.update(MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1")
        self.log = open(os.path.join(self.folder, "browser.log"), "wb")
        self.process = subprocess.Popen(
            [binary, "--headless", "--marionette", "-remote-allow-system-access", "--no-remote", "--profile",
             profile, "--window-size", f"{width},{height}", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT, env=env, start_new_session=True)
        deadline = time.monotonic() + 60
        while True:
            if self.process.poll() is not None:
                raise MarionetteError(f"the browser exited with status {self.process.returncode}")
            try:
                Marionette("127.0.0.1", self.port, timeout=0.5).close()
                break
            except MarionetteError:
                if time.monotonic() > deadline:
                    raise
        self.endpoint = f"127.0.0.1:{self.port}"

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


# ----------------------------------------------------------------------------- capture


def read_capture(xml_text):
    """Page elements of the capture: dicts with the properties that matter, and the full
    element paths of the frame elements around each (outermost first)."""
    root = ET.fromstring(xml_text)
    elements = []
    stack = [(obj, ()) for obj in reversed(root.findall("OBJECT"))]
    while stack:
        obj, frames = stack.pop()
        props = {}
        for prop in obj.findall("PROPERTIES/PROP"):
            value = prop.find("VALUE")
            rect = value.find("RECT") if value is not None else None
            if rect is not None:
                props[prop.findtext("NAME")] = tuple(int(rect.findtext(k)) for k in ("LEFT", "TOP", "RIGHT", "BOTTOM"))
            else:
                props[prop.findtext("NAME")] = value.text if value is not None and value.text is not None else ""
        path = props.get("Full Element Path")
        inner = frames
        if path:
            elements.append({"id": obj.findtext("ID"), "type": obj.findtext("TYPE"), "frames": frames, "path": path,
                             "tag": props.get("Tag Name", ""), "left": int(props.get("Document Relative Left Coordinate", 0)),
                             "top": int(props.get("Document Relative Top Coordinate", 0)),
                             "rect": props.get("Screen Relative Rectangle"), "visible": props.get("Visible") == "TRUE",
                             "href": props.get("Href")})
            if props.get("Tag Name", "").upper() in ("IFRAME", "FRAME"):
                inner = frames + (path,)
        for child in reversed(obj.findall("CHILDREN/OBJECT")):
            stack.append((child, inner))
    return elements


# What the browser says of each element: found by its path in its own document (the frame
# chain of paths leads there), with the document's scroll.
FACTS_SCRIPT = r"""
const [chains, items] = arguments;
const docs = chains.map((chain) => {
  let doc = document, shown = true;
  for (const path of chain) {
    const frame = doc.evaluate("//" + path, doc, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
    if (!frame) return null;
    shown = shown && frame.checkVisibility({visibilityProperty: true});
    try { doc = frame.contentDocument; } catch (e) { doc = null; }
    if (!doc) return null;
  }
  return {doc, shown};
});
const HTML = "http://www.w3.org/1999/xhtml", SVG = "http://www.w3.org/2000/svg";
// The HTML and SVG elements of a document and of the frames inside it that it can read:
// those a query for every element makes the capture take.
const present = (doc) => {
  let n = 0;
  for (const e of doc.getElementsByTagName("*")) {
    if (e.namespaceURI === HTML || e.namespaceURI === SVG) ++n;
    if (e.namespaceURI === HTML && (e.localName === "iframe" || e.localName === "frame")) {
      let inner = null;
      try { inner = e.contentDocument; } catch (error) { inner = null; }
      if (inner) n += present(inner);
    }
  }
  return n;
};
const round = (x) => Math.floor(x + 0.5);
// "//" + path costs a walk of the whole document per element. When the path's first step
// ("html[1]") selects only the root element anywhere in the document, "//" + path selects
// exactly what "/" + path does, which costs only the steps: so that is asked instead.
const firstSteps = new Map();
const anchored = (doc, path) => {
  const step = path.split("/")[0];
  let perDoc = firstSteps.get(doc);
  if (!perDoc) firstSteps.set(doc, perDoc = new Map());
  if (!perDoc.has(step)) {
    const all = doc.evaluate("//" + step, doc, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    perDoc.set(step, all.snapshotLength === 1 && all.snapshotItem(0) === doc.documentElement ? "/" : "//");
  }
  return perDoc.get(step);
};
return {present: present(document), facts: items.map(([d, path]) => {
  const found = docs[d];
  if (!found) return [-1];
  const {doc, shown} = found;
  const win = doc.defaultView;
  const result = doc.evaluate(anchored(doc, path) + path, doc, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
  if (result.snapshotLength !== 1) return [result.snapshotLength];
  const node = result.snapshotItem(0);
  const r = node.getBoundingClientRect();
  const box = node.getClientRects().length > 0;
  const left = box ? round(r.left + win.scrollX) : 0, top = box ? round(r.top + win.scrollY) : 0;
  // Whole pixels: left and top rounded half up, right and bottom cut.
  let area = [round(r.left), round(r.top), Math.trunc(r.right), Math.trunc(r.bottom)];
  if (node.localName === "a" && node.namespaceURI === "http://www.w3.org/1999/xhtml") {
    // A link covers its child elements that stick out of its lines (an image in it).
    const empty = (a) => a[2] <= a[0] || a[3] <= a[1];
    for (const child of node.children) {
      if (child.namespaceURI !== "http://www.w3.org/1999/xhtml") continue;
      const c = child.getBoundingClientRect();
      const b = [round(c.left), round(c.top), Math.trunc(c.right), Math.trunc(c.bottom)];
      if (empty(b)) continue;
      area = empty(area) ? b : [Math.min(area[0], b[0]), Math.min(area[1], b[1]), Math.max(area[2], b[2]),
                                Math.max(area[3], b[3])];
    }
  }
  // Where a link leads: the browser's href (an SVG link's address resolved as navigation would).
  let href = null;
  if (node instanceof win.HTMLAnchorElement) {
    href = node.href;
  } else if (node.localName === "a") {
    const reference = node.getAttribute("href") ?? node.getAttributeNS("http://www.w3.org/1999/xlink", "href");
    href = reference === null ? "" : new URL(reference, node.baseURI).href;
  }
  return [1, node.tagName, left, top, area[2] - area[0], area[3] - area[1],
          shown && node.checkVisibility({visibilityProperty: true}), r.left + win.scrollX, r.top + win.scrollY, href];
})};
"""


def ascii_upper(text):
    return "".join(c.upper() if "a" <= c <= "z" else c for c in text)


def check_page(endpoint, url, host_binary, queries, scroll=0.0, save_dir=None, name=None):
    host, port = endpoint.rsplit(":", 1)
    port = int(port)
    client = open_session(host, port)
    try:
        client.command("WebDriver:Navigate", {"url": url})
        # Web fonts change the layout when they arrive: wait for the browser to say they did.
        client.script("document.fonts.ready.then(() => arguments[0](true));", asynchronous=True)
        if scroll:
            # Where the document and every box that scrolls stand counts: scroll them all
            # (the same share of their range, in whole pixels).
            client.script("""
              const share = arguments[0];
              for (const e of document.querySelectorAll("*")) {
                if (e.scrollHeight > e.clientHeight + 1 || e.scrollWidth > e.clientWidth + 1) {
                  const style = getComputedStyle(e);
                  if (/(auto|scroll)/.test(style.overflowY + style.overflowX)) {
                    e.scrollTo({top: Math.round((e.scrollHeight - e.clientHeight) * share), behavior: "instant"});
                  }
                }
              }
              // At once: a page that asks for smooth scrolling would still be moving.
              scrollTo({left: 0, top: Math.round(scrollMaxY * share), behavior: "instant"});
              return scrollY;""", [scroll])
    finally:
        end_session(client)

    started = time.monotonic()
    command = [str(host_binary), "--firefox", "--marionette", endpoint]
    for query in queries:
        command += ["--query", query]
    run = subprocess.run(command, capture_output=True)
    capture_seconds = time.monotonic() - started
    if run.returncode != 0:
        raise RuntimeError(f"the host failed ({run.returncode}): {run.stderr.decode(errors='replace').strip()}")
    if save_dir:
        (pathlib.Path(save_dir) / f"{name}.xml").write_bytes(run.stdout)
    elements = read_capture(run.stdout.decode("utf-8"))

    chains = sorted({e["frames"] for e in elements})
    chain_index = {chain: i for i, chain in enumerate(chains)}
    client = open_session(host, port)
    try:
        answer = client.script(FACTS_SCRIPT, [[list(c) for c in chains],
                                             [[chain_index[e["frames"]], e["path"]] for e in elements]])
    finally:
        end_session(client)
    return elements, answer["facts"], answer["present"], capture_seconds


def compare(elements, facts):
    """Per check, the count that agrees and the mismatches (worst first)."""
    stats = {"elements": len(elements), "paths": 0, "coords": 0, "exact": 0, "sizes": 0, "visibility": 0, "links": 0,
             "hrefs": 0, "unreadable": 0}
    mismatches = []
    for element, fact in zip(elements, facts):
        where = element["path"] if not element["frames"] else " > ".join(element["frames"] + (element["path"],))
        if fact[0] == -1:
            # In a frame of another origin: the page cannot read it, so it is not checked.
            stats["elements"] -= 1
            stats["unreadable"] += 1
            continue
        if fact[0] != 1:
            mismatches.append((1e9, "path", where, f"selects {fact[0]} elements"))
            continue
        _, tag, left, top, w, h, shown, exact_left, exact_top, href = fact
        if ascii_upper(tag) != element["tag"]:
            mismatches.append((1e9, "path", where, f"tag {element['tag']} but the browser finds {tag}"))
            continue
        stats["paths"] += 1
        off = max(abs(element["left"] - left), abs(element["top"] - top))
        if off == 0:
            stats["exact"] += 1
        if off <= 1:
            stats["coords"] += 1
        else:
            mismatches.append((off, "coordinates", where,
                               f"captured {element['left']},{element['top']}, browser {left},{top} "
                               f"({exact_left:.2f},{exact_top:.2f})"))
        rect = element["rect"]
        if rect:
            cw, ch = rect[2] - rect[0], rect[3] - rect[1]
            size_off = max(abs(cw - w), abs(ch - h))
            if size_off <= 1 or (min(cw, ch) <= 0 and min(w, h) <= 0):  # both empty
                stats["sizes"] += 1
            else:
                mismatches.append((size_off, "size", where, f"captured {cw}x{ch}, browser {w}x{h} ({element['type']})"))
        else:
            stats["sizes"] += 1
        if href is not None and element["tag"] == "A":
            stats["links"] += 1
            if (element["href"] or "") == href:
                stats["hrefs"] += 1
            else:
                mismatches.append((0.25, "href", where, f"captured {element['href']!r}, browser {href!r}"))
        expected = bool(shown) and w > 0 and h > 0
        if expected == element["visible"]:
            stats["visibility"] += 1
        else:
            mismatches.append((0.5, "visibility", where,
                               f"captured {'visible' if element['visible'] else 'not visible'}, browser "
                               f"{'shows it' if expected else 'does not'} (checkVisibility {bool(shown)}, {w}x{h})"))
    mismatches.sort(key=lambda m: -m[0])
    return stats, mismatches


def percent(part, whole):
    return 100.0 * part / whole if whole else 100.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pages", nargs="+", help="HTML files, or folders searched for *.html / *.htm")
    parser.add_argument("--marionette", metavar="HOST:PORT",
                        help="attach to a Firefox started with --marionette -remote-allow-system-access")
    parser.add_argument("--host", default=str(REPO / "build" / "bin" / "tessivane"), help="the command-line host")
    parser.add_argument("--firefox-binary", default="firefox-esr")
    parser.add_argument("--window-size", default="1280,900", help="W,H of a browser started for the run")
    parser.add_argument("--threshold", type=float, default=99.0, help="lowest share in %% (default 99)")
    parser.add_argument("--worst", type=int, default=5, help="mismatches listed per page (default 5)")
    parser.add_argument("--limit", type=int, default=0, help="at most this many pages of a folder")
    parser.add_argument("--save", metavar="DIR", help="keep each capture and its mismatches here")
    parser.add_argument("--query", action="append", metavar="XPATH",
                        help="the capture's queries (default //*: an element a query finds is always captured, "
                             "so every HTML and SVG element of the page is checked)")
    parser.add_argument("--scroll", type=float, default=0.0, metavar="SHARE",
                        help="scroll the document and every scrolling box to this share of its range "
                             "(0 to 1) before the capture")
    parser.add_argument("--as-captured", action="store_true",
                        help="no query: check only the elements a plain capture makes")
    args = parser.parse_args()

    files = []
    for given in args.pages:
        path = pathlib.Path(given)
        if path.is_dir():
            found = sorted(p for p in path.rglob("*") if p.suffix.lower() in (".html", ".htm") and p.is_file())
            files.extend(found[: args.limit] if args.limit else found)
        elif path.is_file():
            files.append(path)
        else:
            parser.error(f"{given}: no such file or folder")
    if not pathlib.Path(args.host).exists():
        parser.error(f"{args.host}: the host is not built (cmake --build build --target tessivane_host)")
    if args.save:
        os.makedirs(args.save, exist_ok=True)

    browser = None
    if args.marionette:
        endpoint = args.marionette
    else:
        width, height = (int(n) for n in args.window_size.split(","))
        browser = Browser(args.firefox_binary, width, height)
        endpoint = browser.endpoint

    queries = [] if args.as_captured else (args.query or ["//*"])
    failed = False
    rows = []
    try:
        for number, file in enumerate(files):
            url = file.resolve().as_uri()
            print(f"== {file}")
            try:
                elements, facts, present, seconds = check_page(endpoint, url, args.host, queries, args.scroll, args.save,
                                                      f"page{number}")
            except (MarionetteError, RuntimeError, OSError, ET.ParseError) as error:
                print(f"   failed: {error}")
                failed = True
                continue
            stats, mismatches = compare(elements, facts)
            n = stats["elements"]
            shares = {k: percent(stats[k], n) for k in ("coords", "paths", "visibility", "sizes")}
            shares["hrefs"] = percent(stats["hrefs"], stats["links"])
            # With a query for every element, each HTML and SVG element of the page is captured.
            shares["captured"] = None if not queries else percent(min(n, present), present)
            rows.append((str(file), n, present, shares))
            captured = "" if shares["captured"] is None else \
                f" (the page has {present} HTML and SVG elements: {shares['captured']:.2f} % captured)"
            if stats["unreadable"]:
                captured += f", {stats['unreadable']} more in frames of another origin not checked"
            print(f"   {n} elements{captured}, capture {seconds:.1f} s: coordinates within 1 px {shares['coords']:.2f} % "
                  f"(exact {percent(stats['exact'], n):.2f} %), "
                  f"paths resolved {shares['paths']:.2f} %, visibility agreeing {shares['visibility']:.2f} %, "
                  f"sizes within 1 px {shares['sizes']:.2f} %, link addresses agreeing {shares['hrefs']:.2f} % "
                  f"of {stats['links']}")
            kinds = {}
            for m in mismatches:
                kinds[m[1]] = kinds.get(m[1], 0) + 1
            if kinds:
                print("   mismatches: " + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items())))
            for _, kind, where, text in mismatches[: args.worst]:
                print(f"   - {kind}: {where}: {text}")
            if args.save:
                with open(pathlib.Path(args.save) / f"page{number}.json", "w") as out:
                    json.dump({"page": str(file), "stats": stats, "mismatches": mismatches}, out, indent=1)
            checked = [shares["coords"], shares["paths"], shares["visibility"]]
            if shares["captured"] is not None:
                checked.append(shares["captured"])
            if min(checked) < args.threshold:
                failed = True
    finally:
        if browser:
            browser.stop()

    if len(rows) > 1:
        print("\n| page | elements (captured share) | coordinates within 1 px | paths resolved | visibility agreeing | sizes within 1 px "
              "| link addresses agreeing |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for file, n, present, shares in rows:
            captured = str(n) if shares["captured"] is None else f"{n} ({shares['captured']:.0f} % of {present})"
            print(f"| {file} | {captured} | {shares['coords']:.2f} % | {shares['paths']:.2f} % | {shares['visibility']:.2f} % "
                  f"| {shares['sizes']:.2f} % | {shares['hrefs']:.2f} % |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
