// Collects the browser window Marionette drives, in the chrome context, as scene JSON
// (docs/scene-format.md): the native window, the machine facts and the chrome document.
// Run as a function body; arguments[0] is the native window handle to give the window.
//
// The chrome document is presented in the shape the capture's chrome walk knows (the
// classic browser window: window, toolbox with menu bar, tab strip and navigation bar, the
// tab browser "content" with its tab panels, the pop-up set), with every box, label, state
// and value read from the live chrome element that plays that part today.
// docs/live-chrome-mapping.md lists, part by part, what plays it.
//
// The selected tab's browser element carries the key "live-selected-browser"; the host puts
// the page collected in the content context there. The other tabs' browsers show documents
// that hold only their address and title.
const handle = Number(arguments[0]) || 4100;
const doc = document, win = window;
const ratio = win.devicePixelRatio || 1;
const byId = (id) => doc.getElementById(id);
const box = (element) => {
  if (!element || !element.getClientRects().length) return undefined;
  const r = element.getBoundingClientRect();
  return [r.x * ratio, r.y * ratio, r.width * ratio, r.height * ratio];
};
const zero = [0, 0, 0, 0];
// Builds a scene node; attributes as pairs keep their order.
const node = (tag, fields, children) => {
  const result = Object.assign({tag}, fields || {});
  for (const name of Object.keys(result)) if (result[name] === undefined) delete result[name];
  if (children && children.length) result.children = children;
  return result;
};
const pairs = (list) => list.filter((pair) => pair[1] !== undefined && pair[1] !== null).map(([name, value]) => [name, String(value)]);
const flag = (condition) => (condition ? "true" : undefined);
const label = (element, fallback) => (element && (element.getAttribute("label") || element.label)) || fallback;
const tooltip = (element, fallback) => {
  if (!element) return fallback;
  return element.getAttribute("tooltiptext") || element.getAttribute("aria-label") || fallback;
};

// ---- The tab strip ----
const browserApi = win.gBrowser;
const tabs = browserApi ? Array.from(browserApi.tabs) : [];
const selectedIndex = Math.max(0, tabs.indexOf(browserApi && browserApi.selectedTab));
const tabNodes = tabs.map((tab, index) => {
  const tabBox = box(tab);
  const part = (selector) => box(tab.querySelector(selector)) || (tabBox ? [tabBox[0], tabBox[1], 0, 0] : undefined);
  return node("tab", {
    key: "live-tab-" + index,
    class: "tabbrowser-tab",
    attrs: pairs([["label", tab.label], ["selected", flag(tab.selected)], ["visuallyselected", flag(tab.selected)],
                  ["linkedpanel", tab.linkedPanel || "panel-" + index], ["busy", flag(tab.hasAttribute("busy"))],
                  ["pinned", flag(tab.pinned)], ["fadein", "true"]]),
    box: tabBox,
    anonymous: [node("xul:stack", {class: "tab-stack", box: part(".tab-stack")}, [
      node("xul:hbox", {class: "tab-background", box: part(".tab-background")}),
      node("xul:hbox", {class: "tab-content", box: part(".tab-content")}, [
        node("xul:image", {class: "tab-icon-image", box: part(".tab-icon-image")}),
        node("xul:label", {class: "tab-text tab-label", attrs: {value: tab.label}, box: part(".tab-label")}),
        node("xul:toolbarbutton", {class: "tab-close-button close-icon", attrs: {anonid: "close-button"},
                                   box: part(".tab-close-button")}),
      ]),
    ])],
  });
});
const newTab = byId("tabs-newtab-button");
tabNodes.push(node("toolbarbutton", {
  key: "live-newtab-button", class: "tabs-newtab-button",
  attrs: {anonid: "tabs-newtab-button", command: "cmd_newNavigatorTab", tooltiptext: tooltip(newTab, "Open a new tab")},
  box: box(newTab),
}));
const tabStrip = byId("tabbrowser-tabs");
const scrollBox = byId("tabbrowser-arrowscrollbox") || tabStrip;
const tabsNode = node("tabs", {
  id: "tabbrowser-tabs", key: "live-tabs", class: "tabbrowser-tabs",
  attrs: {closebuttons: "activetab", flex: "1", tabbrowser: "content"},
  box: box(tabStrip),
  anonymous: [node("xul:arrowscrollbox", {
    class: "tabbrowser-arrowscrollbox",
    attrs: {anonid: "arrowscrollbox", orient: "horizontal", flex: "1"},
    box: box(scrollBox),
  }, [])],
}, tabNodes);

// ---- The menu bar ----
const menuBar = byId("main-menubar");
const menus = menuBar ? Array.from(menuBar.children).filter((menu) => menu.localName === "menu") : [];
const menuNodes = menus.map((menu) => {
  const popup = menu.menupopup || menu.querySelector("menupopup");
  return node("menu", {
    id: menu.id || undefined,
    attrs: pairs([["label", menu.getAttribute("label")], ["accesskey", menu.getAttribute("accesskey")],
                  ["open", flag(menu.open)], ["disabled", flag(menu.disabled)]]),
    box: box(menu) || zero,
  }, [node("menupopup", {id: popup ? popup.id || undefined : undefined,
                         popupState: popup && popup.state ? popup.state : undefined})]);
});
const menuToolbar = byId("toolbar-menubar");
const menuBarNode = node("toolbar", {
  id: "toolbar-menubar", class: "chromeclass-menubar",
  attrs: pairs([["type", "menubar"], ["autohide", menuToolbar ? menuToolbar.getAttribute("autohide") || "false" : "true"],
                ["inactive", flag(menuToolbar && menuToolbar.hasAttribute("inactive"))], ["toolbarname", "Menu Bar"]]),
  box: box(menuToolbar) || zero,
}, [node("toolbaritem", {id: "menubar-items", box: box(menuBar) || zero},
         [node("menubar", {id: "main-menubar", key: "live-menubar", box: box(menuBar) || zero}, menuNodes)])]);

// ---- The navigation bar ----
const button = (id, key, fallbackLabel, command) => {
  const element = byId(id);
  return node("toolbarbutton", {
    id, key, class: "toolbarbutton-1 chromeclass-toolbar-additional",
    attrs: pairs([["label", label(element, fallbackLabel)], ["tooltiptext", tooltip(element, fallbackLabel)],
                  ["command", command], ["disabled", flag(element && (element.disabled || element.hasAttribute("disabled")))]]),
    box: box(element) || zero,
  });
};
const urlBar = win.gURLBar;
const urlInput = byId("urlbar-input") || (urlBar && urlBar.inputField);
const urlValue = urlBar ? urlBar.value : (urlInput ? urlInput.value : "");
const urlFocused = !!urlInput && doc.activeElement === urlInput;
const urlView = urlBar && urlBar.view;
const urlPopupOpen = !!(urlView && urlView.isOpen);
const placeholder = urlInput ? urlInput.getAttribute("placeholder") || "" : "";
const urlInputNode = node("html:input", {
  key: "live-urlbar-input", class: "autocomplete-textbox urlbar-input textbox-input",
  attrs: pairs([["anonid", "input"], ["placeholder", placeholder]]),
  value: urlValue,
  selection: urlInput ? [urlInput.selectionStart || 0, urlInput.selectionEnd || 0] : undefined,
  box: box(urlInput),
});
const urlBarElement = byId("urlbar");
const urlBarNode = node("textbox", {
  id: "urlbar", key: "live-urlbar",
  attrs: pairs([["flex", "1"], ["placeholder", placeholder], ["type", "autocomplete"],
                ["autocompletesearch", "urlinline history"], ["autocompletepopup", "PopupAutoCompleteRichResult"],
                ["enablehistory", "true"], ["focused", flag(urlFocused)], ["open", flag(urlPopupOpen)]]),
  value: urlValue,
  box: box(urlBarElement),
  anonymous: [node("xul:hbox", {class: "autocomplete-textbox-container urlbar-textbox-container", attrs: {flex: "1"},
                                box: box(urlBarElement)}, [
    node("xul:hbox", {class: "textbox-input-box urlbar-input-box", attrs: {anonid: "textbox-input-box", flex: "1"},
                      box: box(urlInput && urlInput.parentNode)}, [urlInputNode]),
  ])],
});
const navBar = byId("nav-bar");
const navBarNode = node("toolbar", {
  id: "nav-bar", class: "toolbar-primary chromeclass-toolbar",
  attrs: {toolbarname: "Navigation Toolbar", customizable: "true"},
  box: box(navBar) || zero,
}, [node("hbox", {id: "nav-bar-customization-target", box: box(byId("nav-bar-customization-target"))}, [
  node("toolbaritem", {id: "urlbar-container", box: box(byId("urlbar-container"))}, [
    button("back-button", "live-back-button", "Back", "Browser:BackOrBackDuplicate"),
    button("forward-button", "live-forward-button", "Forward", "Browser:ForwardOrForwardDuplicate"),
    node("hbox", {id: "urlbar-wrapper", box: box(urlBarElement)}, [urlBarNode]),
    button("reload-button", "live-reload-button", "Reload", "Browser:ReloadOrDuplicate"),
    button("stop-button", "live-stop-button", "Stop", "Browser:Stop"),
  ]),
]), node("hbox", {id: "PanelUI-button", box: box(byId("PanelUI-button"))}, [
  button("PanelUI-menu-button", "live-panelui-button", "Open menu", undefined),
])]);

// ---- The URL bar's results ----
// The result rows of the open view, as the entries of the classic rich list box: "url" is
// where the row leads (a search row: the engine's address for the query), "selected" the
// row the keyboard selection is on.
const resultsElement = byId("urlbar-results");
let urlbarUtils = null;
const rowUrl = (result) => {
  const payload = (result && result.payload) || {};
  if (payload.url) return String(payload.url);
  try {
    // What the browser loads when the row is picked.
    urlbarUtils = urlbarUtils ||
        ChromeUtils.importESModule("moz-src:///browser/components/urlbar/UrlbarUtils.sys.mjs").UrlbarUtils;
    const target = urlbarUtils.getUrlFromResult(result);
    if (target && target.url) return String(target.url);
  } catch (e) {
    // Not in this version of the browser: the row's title below.
  }
  return String(payload.title || payload.query || "");
};
const resultRows = urlPopupOpen && resultsElement
  ? Array.from(resultsElement.querySelectorAll(".urlbarView-row")).filter((row) => !row.hidden && row.getClientRects().length)
  : [];
const urlPopupNode = node("panel", {
  id: "PopupAutoCompleteRichResult", key: "live-urlbar-popup",
  attrs: pairs([["type", "autocomplete-richlistbox"], ["noautofocus", "true"], ["hidden", flag(!urlPopupOpen)]]),
  popupState: urlPopupOpen ? "open" : "closed",
  box: urlPopupOpen ? box(doc.querySelector(".urlbarView")) || box(resultsElement) : undefined,
  anonymous: urlPopupOpen ? [node("xul:richlistbox", {key: "live-urlbar-results", box: box(resultsElement)}, resultRows.map(
    (row, index) => node("richlistitem", {
      key: "live-urlbar-result-" + index,
      attrs: pairs([["url", rowUrl(row.result)], ["title", row.result && row.result.payload ? row.result.payload.title : undefined],
                    ["type", row.getAttribute("type")], ["selected", flag(row.hasAttribute("selected"))]]),
      box: box(row),
    })))] : undefined,
});

// ---- The tab browser and its panels ----
const panelsElement = byId("tabbrowser-tabpanels");
const panelNodes = tabs.map((tab, index) => {
  const browser = tab.linkedBrowser;
  const selected = index === selectedIndex;
  const browserBox = selected ? box(browser) : undefined;
  const uri = browser && browser.currentURI ? browser.currentURI.spec : "about:blank";
  const browserNode = node("xul:browser", {
    key: selected ? "live-selected-browser" : "live-browser-" + index,
    attrs: pairs([["anonid", index === 0 ? "initialBrowser" : undefined],
                  ["type", selected ? "content-primary" : "content-targetable"], ["message", "true"],
                  ["messagemanagergroup", "browsers"], ["contextmenu", "contentAreaContextMenu"],
                  ["autocompletepopup", "PopupAutoComplete"]]),
    box: browserBox,
    contentDocument: selected ? undefined : {url: uri, title: browser ? browser.contentTitle || "" : ""},
  });
  const panelBox = selected ? box(browser && browser.closest(".browserSidebarContainer")) || browserBox : undefined;
  return node("xul:notificationbox", {
    id: tab.linkedPanel || "panel-" + index, attrs: {flex: "1", notificationside: "top"}, box: panelBox,
  }, [node("xul:hbox", {class: "browserSidebarContainer", attrs: {flex: "1"}, box: panelBox}, [
    node("xul:vbox", {class: "browserContainer", attrs: {flex: "1"}, box: selected ? box(browser && browser.closest(".browserContainer")) : undefined}, [
      node("xul:stack", {class: "browserStack", attrs: {anonid: "browserStack", flex: "1"},
                         box: selected ? box(browser && browser.closest(".browserStack")) : undefined}, [browserNode]),
    ]),
  ])]);
});
const tabBoxElement = byId("tabbrowser-tabbox");
const tabBrowserNode = node("tabbrowser", {
  id: "content", key: "live-tabbrowser",
  attrs: pairs([["flex", "1"], ["contenttooltip", "aHTMLTooltip"], ["tabcontainer", "tabbrowser-tabs"],
                ["contentcontextmenu", "contentAreaContextMenu"], ["autocompletepopup", "PopupAutoComplete"]]),
  box: box(tabBoxElement),
  anonymous: [node("xul:tabbox", {class: "tabbrowser-tabbox", attrs: {anonid: "tabbox", flex: "1", eventnode: "document"},
                                  box: box(tabBoxElement)}, [
    node("xul:tabpanels", {key: "live-tabpanels", class: "plain",
                           attrs: {anonid: "panelcontainer", flex: "1", selectedIndex: String(selectedIndex)},
                           box: box(panelsElement)}, panelNodes),
  ])],
});

// ---- The window ----
const toolbox = byId("navigator-toolbox");
const tabsToolbar = byId("TabsToolbar");
const sizeMode = doc.documentElement.getAttribute("sizemode") ||
                 ({1: "maximized", 2: "minimized", 4: "fullscreen"}[win.windowState] || "normal");
const title = doc.title;
const root = node("window", {
  id: "main-window", key: "live-main-window",
  attrs: pairs([["title", title], ["windowtype", "navigator:browser"], ["sizemode", sizeMode],
                ["width", win.outerWidth], ["height", win.outerHeight], ["screenX", win.screenX], ["screenY", win.screenY]]),
  box: [0, 0, win.innerWidth * ratio, win.innerHeight * ratio],
}, [
  node("toolbox", {id: "navigator-toolbox", box: box(toolbox) || zero}, [
    menuBarNode,
    node("toolbar", {id: "TabsToolbar", class: "toolbar-primary", attrs: {toolbarname: "Tabs"}, box: box(tabsToolbar) || zero},
         [tabsNode]),
    navBarNode,
  ]),
  node("hbox", {id: "browser", attrs: {flex: "1"}, box: box(byId("browser"))}, [
    node("vbox", {id: "sidebar-box", class: "chromeclass-extrachrome", attrs: {hidden: "true"}}),
    node("vbox", {id: "appcontent", attrs: {flex: "1"}, box: box(tabBoxElement)}, [tabBrowserNode]),
  ]),
  node("popupset", {id: "mainPopupSet"}, [
    node("menupopup", {id: "contentAreaContextMenu", attrs: {pagemenu: "start"}}),
    urlPopupNode,
    node("panel", {id: "PopupAutoComplete", attrs: {type: "autocomplete", noautofocus: "true", hidden: "true"}}),
  ]),
]);

// ---- The native window ----
// Headless Firefox draws no native frame: the window rectangle is the client area and the
// title bar is reported invisible.
const outer = [Math.round(win.screenX), Math.round(win.screenY), Math.round(win.outerWidth), Math.round(win.outerHeight)];
const client = [Math.round(win.mozInnerScreenX * ratio), Math.round(win.mozInnerScreenY * ratio),
                Math.round(win.innerWidth * ratio), Math.round(win.innerHeight * ratio)];
const style = ["WS_OVERLAPPEDWINDOW", "WS_VISIBLE", "WS_CLIPCHILDREN", "WS_CLIPSIBLINGS"];
if (sizeMode === "maximized") style.push("WS_MAXIMIZE");
if (sizeMode === "minimized") style.push("WS_MINIMIZE");
const windowTitle = title;
const pid = typeof Services !== "undefined" && Services.appinfo ? Services.appinfo.processID : 1000;
const focusInContent = browserApi && doc.activeElement === browserApi.selectedBrowser;
// As JSON text: one string crosses Marionette faster than an object.
return JSON.stringify({
  scene: {
    version: 1,
    system: {process: pid, foreground: handle,
             metrics: {SM_CXSCREEN: Math.round(win.screen.width * ratio), SM_CYSCREEN: Math.round(win.screen.height * ratio)}},
    threads: [{id: 1, focus: handle, active: handle}],
    windows: [{handle, class: "MozillaWindowClass", text: windowTitle, rect: outer,
               client: [Math.max(client[0], outer[0]), Math.max(client[1], outer[1]),
                        Math.min(client[2], outer[2]), Math.min(client[3], outer[3])],
               style, exStyle: ["WS_EX_WINDOWEDGE"],
               titleBar: {state: ["INVISIBLE"]}}],
    chrome: [{window: handle, document: {key: "live-chrome", url: doc.documentURI, root}}],
  },
  // Where the keyboard focus is: the page, the URL bar, or elsewhere in the chrome.
  focus: focusInContent ? "content" : (urlFocused ? "live-urlbar-input" : "chrome"),
});
