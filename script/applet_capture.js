// Applet capture: walks the component tree of a Java applet through the page's Java bridge
// and reports it as the host's XML objects. Defines ZorJavaAppletSupplementalCapture once;
// the module takes the object out of the page again when it is done.
(function (global) {
  if (global.ZorJavaAppletSupplementalCapture) return;

  // ---- Constants: the vocabulary of the host's XML format ------------------------------
  var ZorConstants = (function () {
    var tagNames = ["ARRAY", "ATTR", "ATTRIBUTES", "BASICINFO", "BOTTOM", "CAPTURE",
      "CAPTUREHTMLIMAGES", "CHILDREN", "DOTNETINVOCATIONRESULT", "DOTNETINVOCATIONRESULTS",
      "ENABLED", "EVENT", "EVENTS", "EXENAME", "EXPANDED", "EXPANSIONRECTANGLE", "FABRICATED",
      "FOCUSED", "HASCHILDREN", "HASEXPANSIONBOX", "HEIGHT", "HIDDEN", "HTMLDOCUMENT",
      "HTMLELEMENT", "ID", "ITEM", "ITEMPATH", "ITEMRECT", "ITEMS", "JAVASCRIPTINVOCATIONRESULT",
      "JAVASCRIPTINVOCATIONRESULTS", "LEFT", "LENGTH", "LINERECTANGLE", "MENUITEM", "MENUITEMS",
      "MODULE", "MODULETYPE", "NAME", "OBJECT", "OBJECTS", "PARAM", "PARAMS", "PERFORMMERGE",
      "POINT", "POINTOFINTEREST", "POINTRESULT", "POINTRESULTS", "PROCESSID", "PROP",
      "PROPERTIES", "QUERIES", "QUERY", "QUERYRESULT", "QUERYRESULTS", "RECT", "RECTANGLES",
      "REFID", "RESULT", "RESULTTYPE", "RESULTVALUE", "RIGHT", "SCRIPTNOTE", "SCRIPTNOTES",
      "SELECTED", "SUBMENU", "TABITEM", "TABITEMS", "TEXT", "TEXTLIST", "TEXTRECTANGLE",
      "TIMESTAMP", "TOP", "TOPLEVELWINDOW", "TOPLEVELWINDOWS", "TREEITEM", "TREEITEMS", "TYPE",
      "VALUE", "VISIBLE", "WINDOWCLASSNAME", "WINDOWSTATUS", "WINDOWSTYLE", "WINDOWEXSTYLE", "X",
      "Y", "ZORDER"];
    var tags = {};
    for (var i = 0; i < tagNames.length; i++) {
      var name = tagNames[i];
      tags[name] = {begin: "<" + name + ">", end: "</" + name + ">", name: name};
    }
    return {
      tags: tags,
      values: {
        ARRAY: "ARRAY", BOOL: "BOOL", DOTNETOBJECT: "DOTNETOBJECT", DOUBLE: "DOUBLE",
        ELEMENT: "ELEMENT", ERROR: "ERROR", FALSE: "FALSE", HORIZONTAL: "Horizontal", INT: "INT",
        INVALIDNAME: "INVALIDNAME", JSON: "JSON", LISTBOXITEMS: "ListBoxItems",
        NAMELESS: "NAMELESS", NULL: "NULL", POINT: "POINT", RECT: "RECT", SCALAR: "SCALAR",
        SEARCHPATH: "SEARCHPATH", SNAPSHOTCONTROLCOLLECTION: "SNAPSHOTCONTROLCOLLECTION",
        STRING: "STRING", TEXTLIST: "TEXTLIST", TRUE: "TRUE", URL: "URL", VERTICAL: "Vertical"
      },
      // The property names the applet capture writes, from the module's table of property
      // names: the build puts the entries that this script uses in place of the mark.
      properties: {/*@PROPERTY_NAMES@*/},
      archetypes: {
        LABEL: "Label", IMAGE: "Image", PUSHBUTTON: "PushButton", RADIOBUTTON: "RadioButton",
        CHECKBUTTON: "CheckButton", EDITBOX: "EditBox", LISTBOX: "ListBox", COMBOBOX: "ComboBox",
        SCROLLBAR: "ScrollBar", GENERIC: "GenericControl", MENU: "Menu", MENUITEM: "MenuItem",
        WINDOW: "Window", TABBAR: "TabBar", TREE: "Tree"
      },
      subtypePrefixes: {JAVA: "Java ", ORACLE: "Oracle Forms ", BROWSER: "Browser", XUL: "XUL"},
      events: {SELECT: "Select"},
      menuTypes: {MENUBAR: "MenuBar", POPUP: "PopupMenu", SYSTEM: "SystemMenu"},
      errors: {
        ERROR_CCMD_SCROLLINTOVIEW_UNKNOWN: -335,
        ERROR_CCMD_JAVASCRIPTINVOKE_UNKNOWN: -342,
        ERROR_COREMODULE_RESTART_FULLSNAPSHOT: -521,
        ERROR_BREVANT_SHOULDRUNSUPPLEMENTALCAPTURE_TRUE: -632,
        ERROR_APPLETCAPTURE_NOAPPLET: -1560
      }
    };
  })();
  var T = ZorConstants.tags, V = ZorConstants.values, P = ZorConstants.properties;
  var A = ZorConstants.archetypes;

  // ---- XML writer --------------------------------------------------------------------------
  function ZorXMLWriter() { this.pieces = []; }
  ZorXMLWriter.ConvertString = function (text) {
    if (text === null || text === undefined) return null;
    return String(text).replace(/[&<>'"\u00a9\u00ae]/g, function (c) { return "&#" + c.charCodeAt(0) + ";"; });
  };
  ZorXMLWriter.prototype = {
    WriteTag: function (text) { this.pieces.push(text); },
    WriteTrustedText: function (text) { this.pieces.push(text); },
    WriteNode: function (begin, end, text) { this.pieces.push(begin, text, end); },
    WriteUntrustedNode: function (begin, end, text) {
      this.pieces.push(begin, ZorXMLWriter.ConvertString(text), end);
    },
    WriteUntrustedText: function (text) { if (text) this.pieces.push(ZorXMLWriter.ConvertString(text)); },
    ConvertString: function (text) { return ZorXMLWriter.ConvertString(text); },
    WriteProperty: function (name, value, type, hidden) {
      this.WriteTag(T.PROP.begin);
      this.WriteNode(T.NAME.begin, T.NAME.end, name);
      this.WriteNode(T.HIDDEN.begin, T.HIDDEN.end, hidden ? V.TRUE : V.FALSE);
      this.WriteNode(T.TYPE.begin, T.TYPE.end, type);
      this.WriteNode(T.VALUE.begin, T.VALUE.end, value);
      this.WriteTag(T.PROP.end);
    },
    WriteStringProperty: function (name, value, hidden) {
      this.WriteProperty(name, ZorXMLWriter.ConvertString(value), V.STRING, hidden);
    },
    WriteUrlProperty: function (name, value, hidden) {
      this.WriteProperty(name, ZorXMLWriter.ConvertString(value), V.URL, hidden);
    },
    WriteSnapshotControlCollectionProperty: function (name, value, hidden) {
      this.WriteProperty(name, ZorXMLWriter.ConvertString(value), V.SNAPSHOTCONTROLCOLLECTION, hidden);
    },
    WriteIntProperty: function (name, value, hidden) {
      this.WriteProperty(name, String(Math.round(value)), V.INT, hidden);
    },
    WriteDoubleProperty: function (name, value, hidden) { this.WriteProperty(name, String(value), V.DOUBLE, hidden); },
    WriteBoolProperty: function (name, value, hidden) {
      this.WriteProperty(name, value ? V.TRUE : V.FALSE, V.BOOL, hidden);
    },
    WriteRectProperty: function (name, rect, hidden) { this.WriteProperty(name, rect.toString(), V.RECT, hidden); },
    WriteRect: function (rect) { this.WriteTrustedText(rect.toString()); },
    toString: function () { return this.pieces.join(""); }
  };

  // ---- Rectangle ---------------------------------------------------------------------------
  function ZorRectangle(left, top, width, height) {
    this.left = left || 0;
    this.top = top || 0;
    this.width = width || 0;
    this.height = height || 0;
    this.right = this.left + this.width;
    this.bottom = this.top + this.height;
  }
  ZorRectangle.prototype = {
    isEmpty: function () { return this.width === 0 && this.height === 0; },
    toString: function () {
      return T.RECT.begin + T.LEFT.begin + Math.round(this.left) + T.LEFT.end +
          T.TOP.begin + Math.round(this.top) + T.TOP.end + T.RIGHT.begin + Math.round(this.right) +
          T.RIGHT.end + T.BOTTOM.begin + Math.round(this.bottom) + T.BOTTOM.end + T.RECT.end;
    }
  };

  // ---- The Java bridge ---------------------------------------------------------------------
  // Every call into the applet's objects may fail (a missing method, a dead applet): the
  // answer is then undefined.
  function call(object, method, argument) {
    try {
      if (!object || typeof object[method] !== "function") return undefined;
      return arguments.length > 2 ? object[method](argument) : object[method]();
    } catch (e) {
      return undefined;
    }
  }
  function className(component) {
    var type = call(component, "getClass");
    var name = call(type, "getName");
    return name === undefined || name === null ? "" : String(name);
  }
  // The class and its superclasses, nearest first (bounded against a looping bridge).
  function classChain(component) {
    var chain = [];
    for (var type = call(component, "getClass"); type && chain.length < 64; type = call(type, "getSuperclass")) {
      var name = call(type, "getName");
      if (name === undefined || name === null) break;
      chain.push(String(name));
    }
    return chain;
  }
  function shortName(name) { return name.substring(name.lastIndexOf(".") + 1); }
  function toArray(list) {
    var items = [];
    if (!list) return items;
    var length = Number(list.length) || 0;
    for (var i = 0; i < length; i++) items.push(list[i]);
    return items;
  }
  function truthy(value) { return value === true || String(value) === "true"; }

  // ---- Handlers ----------------------------------------------------------------------------
  // One captured component. Handlers differ by archetype, subtype and extra properties.
  function ZorJavaHandler(component, path, archetype) {
    this.component = component;
    this.path = path;
    this.archetype = archetype;
    this.children = [];
    this.transient = false;
  }
  ZorJavaHandler.prototype = {
    subtypePrefix: ZorConstants.subtypePrefixes.JAVA,
    subtype: function () { return this.subtypePrefix + this.archetype; },
    capture: function () {
      var c = this.component;
      this.focused = truthy(call(c, "hasFocus"));
      this.enabled = truthy(call(c, "isEnabled"));
      this.visible = truthy(call(c, "isVisible"));
      this.rect = new ZorRectangle();
      if (truthy(call(c, "isShowing"))) {
        var at = call(c, "getLocationOnScreen"), size = call(c, "getSize");
        if (at && size) this.rect = new ZorRectangle(Number(at.x), Number(at.y), Number(size.width), Number(size.height));
      }
      this.captureMore();
      return 0;
    },
    captureMore: function () {},
    postProcess: function () { return 0; },
    writeProperties: function (w) {
      if (this.focused) w.WriteBoolProperty(P.Focused, true);
      w.WriteStringProperty(P.Subtype, this.subtype());
      w.WriteRectProperty(P.ScreenRelativeRectangle, this.rect);
      w.WriteRectProperty(P.ScreenRelativeClientRectangle, this.rect);
      if (this.transient) w.WriteBoolProperty(P.Transient, true);
      if (this.enabled) w.WriteBoolProperty(P.Enabled, true);
      if (this.visible) w.WriteBoolProperty(P.Visible, true);
      this.writeMore(w);
    },
    writeMore: function () {},
    writeExtra: function () {}
  };
  function derive(base, members) {
    function Handler(component, path, archetype) { base.call(this, component, path, archetype); }
    Handler.prototype = Object.create(base.prototype);
    for (var key in members) if (Object.prototype.hasOwnProperty.call(members, key)) Handler.prototype[key] = members[key];
    Handler.prototype.constructor = Handler;
    return Handler;
  }
  function readText(handler) {
    var text = call(handler.component, "getText");
    handler.text = text === undefined || text === null ? undefined : String(text);
  }
  function writeText(handler, w) { if (handler.text !== undefined) w.WriteStringProperty(P.Text, handler.text); }

  var OracleGeneric = derive(ZorJavaHandler, {
    subtypePrefix: ZorConstants.subtypePrefixes.ORACLE,
    captureMore: function () {
      var painter = call(this.component, "getBorderPainter");
      this.borderPainter = painter ? className(painter) : "";
    },
    writeMore: function (w) { if (this.borderPainter) w.WriteStringProperty(P.BorderPainter, this.borderPainter, true); }
  });
  var OracleText = derive(OracleGeneric, {
    captureMore: function () { readText(this); },
    writeMore: function (w) { writeText(this, w); }
  });
  var OracleCheck = derive(OracleGeneric, {
    captureMore: function () {
      readText(this);
      var state = call(this.component, "getState");
      if (state === undefined) state = call(this.component, "isSelected");
      this.checked = truthy(state);
    },
    writeMore: function (w) {
      writeText(this, w);
      w.WriteBoolProperty(P.Checked, this.checked);
    }
  });
  var OracleScrollBox = derive(OracleGeneric, {isScrollBox: true});
  var OracleTextArea = derive(OracleText, {isScrollBox: true});
  function readItems(handler) {
    var c = handler.component, count = Number(call(c, "getItemCount")) || 0;
    handler.items = [];
    for (var i = 0; i < count; i++) {
      var item = call(c, "getItem", i);
      handler.items.push(item === undefined || item === null ? "" : String(item));
    }
    var selected = call(c, "getSelectedIndex");
    handler.selectedIndex = selected === undefined ? -1 : Number(selected);
  }
  function writeItems(handler, w) {
    w.WriteIntProperty(P.ItemCount, handler.items.length);
    var list = T.TEXTLIST.begin;
    for (var i = 0; i < handler.items.length; i++) list += T.TEXT.begin + ZorXMLWriter.ConvertString(handler.items[i]) + T.TEXT.end;
    w.WriteProperty(P.Items, list + T.TEXTLIST.end, V.TEXTLIST, false);
    w.WriteIntProperty(P.SelectedIndex, handler.selectedIndex);
  }
  var OracleList = derive(OracleGeneric, {
    captureMore: function () { readItems(this); },
    writeMore: function (w) {
      writeItems(this, w);
      if (this.dropDown) w.WriteBoolProperty(P.DropDownList, true);
    }
  });
  var OracleChoiceList = derive(OracleList, {dropDown: true});
  var OracleCombo = derive(OracleGeneric, {
    captureMore: function () {
      readItems(this);
      this.text = this.selectedIndex >= 0 && this.selectedIndex < this.items.length ? this.items[this.selectedIndex] : undefined;
    },
    // Finds its open drop-down list among the captured components.
    postProcess: function (all) {
      for (var i = 0; i < all.length; i++) {
        if (all[i].dropDown && all[i].visible) { this.dropDownId = all[i].path; break; }
      }
      return 0;
    },
    writeMore: function (w) {
      writeText(this, w);
      writeItems(this, w);
      if (this.dropDownId) w.WriteStringProperty(P.DropDownListId, this.dropDownId, true);
    }
  });
  var OracleMenuBar = derive(OracleGeneric, {
    subtype: function () { return this.subtypePrefix + ZorConstants.menuTypes.MENUBAR; }
  });
  var OraclePopup = derive(OracleGeneric, {
    captureMore: function () { this.transient = true; }
  });
  var OracleMenuItem = derive(OracleText, {});
  var OracleSubmenu = derive(OracleText, {
    writeMore: function (w) {
      writeText(this, w);
      w.WriteBoolProperty(P.HasSubmenu, true);
    }
  });
  var OracleCheckMenuItem = derive(OracleCheck, {});
  var OracleWindow = derive(OracleText, {onlyWhenVisible: true});
  var OracleToolTip = derive(OracleText, {
    captureMore: function () {
      readText(this);
      this.transient = true;
    }
  });
  var SKIP = {skipWithChildren: true};

  // Class names to handler and archetype.
  var classTable = {};
  function register(names, Handler, archetype) {
    for (var i = 0; i < names.length; i++) classTable[names[i]] = {Handler: Handler, archetype: archetype};
  }
  register(["oracle.ewt.lwAWT.LWLabel", "oracle.ewt.multiLineLabel.MultiLineLabel"], OracleText, A.LABEL);
  register(["oracle.Forms.ui.VImage"], OracleGeneric, A.IMAGE);
  register(["oracle.ewt.button.PushButton", "oracle.forms.ui.VButton",
            "oracle.ewt.laf.basic.BasicTabBarUI.Scroller"], OracleText, A.PUSHBUTTON);
  register(["oracle.forms.ui.VRadioButton"], OracleCheck, A.RADIOBUTTON);
  register(["oracle.ewt.lwAWT.LWCheckbox", "oracle.forms.ui.ExtendedCheckbox", "oracle.forms.ui.VCheckbox"],
           OracleCheck, A.CHECKBUTTON);
  register(["oracle.forms.ui.VTextField", "oracle.ewt.lwAWT.LWText.LWTextField"], OracleText, A.EDITBOX);
  register(["oracle.forms.ui.VTextArea", "oracle.forms.ui.FLWTextArea", "oracle.ewt.lwAWT.lwText.LWTextArea"],
           OracleTextArea, A.EDITBOX);
  register(["oracle.forms.ui.VTList", "oracle.ewt.lwAWT.LWList", "oracle.ewt.lwAWT.LWDataSourceList"],
           OracleList, A.LISTBOX);
  register(["oracle.ewt.laf.basic.ChoiceList"], OracleChoiceList, A.LISTBOX);
  register(["oracle.forms.ui.VComboBox", "oracle.ewt.comboBox.ComboBox", "oracle.forms.ui.VPopList",
            "oracle.ewt.lwAWT.LWChoice", "oracle.ewt.lwAWT.LWDataSourceChoice"], OracleCombo, A.COMBOBOX);
  register(["oracle.ewt.lwAWT.LWScrollbar", "oracle.ewt.scrolling.scrollBox.EwtLWScrollbar"], OracleGeneric,
           A.SCROLLBAR);
  register(["oracle.ewt.scrolling.scrollBox.ScrollBox", "oracle.forms.ui.FScrollBox"], OracleScrollBox, A.GENERIC);
  register(["oracle.ewt.lwAWT.lwMenu.LWMenuBar", "oracle.ewt.lwAWT.lwWindow.laf.TitleBar$SystemMenuBar"],
           OracleMenuBar, A.MENU);
  register(["oracle.ewt.lwAWT.lwMenu.LWPopupMenu"], OraclePopup, A.MENU);
  register(["oracle.ewt.lwAWT.lwMenu.LWMenu", "oracle.ewt.lwAWT.lwWindow.laf.TitleBar$SystemMenu"],
           OracleSubmenu, A.MENUITEM);
  register(["oracle.forms.ui.RadioMenuItem", "oracle.ewt.lwAWT.lwMenu.LWRadioButtonMenuItem",
            "oracle.ewt.lwAWT.lwMenu.LWCheckboxMenuItem"], OracleCheckMenuItem, A.MENUITEM);
  register(["oracle.ewt.lwAWT.lwMenu.LWMenuItem", "oracle.ewt.lwAWT.lwMenu.LWMenuSeparator"], OracleMenuItem,
           A.MENUITEM);
  register(["oracle.forms.ui.ExtendedFrame", "oracle.forms.ui.FWindow", "oracle.ewt.lwAWT.lwWindow.LWWindow"],
           OracleWindow, A.WINDOW);
  register(["oracle.forms.ui.FormsToolTip", "oracle.ewt.popup.MLLabelToolTip", "oracle.ewt.popup.LabelToolTip"],
           OracleToolTip, A.GENERIC);
  register(["oracle.ewt.tabBar.TabBar"], OracleGeneric, A.TABBAR);
  register(["oracle.ewt.dTree.DTree"], OracleGeneric, A.TREE);
  register(["oracle.ewt.lwAWT.LWComponent"], OracleGeneric, A.GENERIC);
  classTable["oracle.ewt.lwAWT.lwWindow.laf.TitleBar"] = SKIP;

  var javaPrefixes = ["java.awt.", "javax.swing.", "sun.awt.", "sun.plugin2."];
  function isJavaClass(name) {
    for (var i = 0; i < javaPrefixes.length; i++) if (name.indexOf(javaPrefixes[i]) === 0) return true;
    return false;
  }
  var GENERIC_JAVA = {Handler: ZorJavaHandler, archetype: A.GENERIC};
  // Ids are whole paths, so the output grows with the square of the depth: components
  // deeper than this below a root are left out (real applets nest a few dozen levels).
  var MAX_DEPTH = 1000;
  var SKIP_ALONE = {skipAlone: true};

  // The handler entry for a component: an Oracle class from the table (retried with its
  // superclasses), a Java class as a generic component when forced, below an Oracle class
  // or focused (else skipped alone), anything else as a generic component.
  function chooseHandler(component, forced) {
    var chain = classChain(component), oracleMet = false;
    for (var i = 0; i < chain.length; i++) {
      var name = chain[i];
      if (name.indexOf("oracle.") === 0) {
        oracleMet = true;
        if (classTable.hasOwnProperty(name)) return classTable[name];
      } else if (isJavaClass(name)) {
        return forced || oracleMet || truthy(call(component, "hasFocus")) ? GENERIC_JAVA : SKIP_ALONE;
      }
    }
    return GENERIC_JAVA;
  }

  // ---- The capture -------------------------------------------------------------------------
  function AppletCapture() {
    this.roots = [];
    this.all = [];
  }
  AppletCapture.prototype = {
    // The applet's parent with the frames it reports, or the applet alone.
    findRoots: function (applet) {
      var parent = call(applet, "getParent");
      if (!parent) return [applet];
      var roots = [parent];
      var frames;
      try {
        frames = toArray(parent.getFrames());
      } catch (e) {
        return roots;
      }
      for (var i = 0; i < frames.length; i++) {
        if (frames[i] && className(frames[i]) !== "sun.plugin2.main.client.PluginEmbeddedFrame") roots.push(frames[i]);
      }
      return roots;
    },
    // Roots are made whatever their kind (forced creation).
    make: function (entry, component, path, forced) {
      var handler = new entry.Handler(component, path, entry.archetype);
      var result = handler.capture();
      if (result !== 0) return result;
      if (handler.onlyWhenVisible && !handler.visible && !forced) return null;
      this.all.push(handler);
      return handler;
    },
    // Visits every root's components without recursion: a component that is skipped alone
    // hands its children to its nearest captured ancestor.
    build: function (applet) {
      var roots = this.findRoots(applet);
      var work = [];
      for (var r = roots.length - 1; r >= 0; r--) {
        work.push({component: roots[r], path: "/" + shortName(className(roots[r])) + "[1]", owner: null, root: true,
                   depth: 0});
      }
      while (work.length) {
        var item = work.pop();
        var entry = chooseHandler(item.component, item.root);
        if (entry.skipWithChildren) continue;
        if (item.owner && item.owner.isScrollBox && entry.archetype === A.SCROLLBAR) continue;
        var owner = item.owner;
        if (!entry.skipAlone) {
          var made = this.make(entry, item.component, item.path, item.root);
          if (typeof made === "number") return made;
          if (made === null) continue;  // an invisible window: skipped with its children
          if (owner) owner.children.push(made); else this.roots.push(made);
          owner = made;
        }
        if (item.depth >= MAX_DEPTH) continue;
        var children = toArray(call(item.component, "getComponents"));
        var counts = {};
        var queued = [];
        for (var i = 0; i < children.length; i++) {
          if (!children[i]) continue;
          var name = shortName(className(children[i]));
          counts[name] = (counts[name] || 0) + 1;
          queued.push({component: children[i], path: item.path + "/" + name + "[" + counts[name] + "]", owner: owner,
                      root: false, depth: item.depth + 1});
        }
        for (var q = queued.length - 1; q >= 0; q--) work.push(queued[q]);
      }
      return 0;
    },
    postProcess: function () {
      for (var i = 0; i < this.all.length; i++) {
        var result = this.all[i].postProcess(this.all);
        if (result !== 0) return result;
      }
      return 0;
    },
    write: function () {
      var w = new ZorXMLWriter();
      w.WriteTag(T.OBJECTS.begin);
      // Objects are opened on the way down and closed on the way up, without recursion.
      var work = [];
      for (var r = this.roots.length - 1; r >= 0; r--) work.push({handler: this.roots[r], open: true});
      while (work.length) {
        var item = work.pop(), handler = item.handler;
        if (!item.open) {
          w.WriteTag(T.CHILDREN.end);
          handler.writeExtra(w);
          w.WriteTag(T.OBJECT.end);
          continue;
        }
        w.WriteTag(T.OBJECT.begin);
        w.WriteUntrustedNode(T.ID.begin, T.ID.end, handler.path);
        w.WriteNode(T.TYPE.begin, T.TYPE.end, handler.archetype);
        w.WriteTag(T.PROPERTIES.begin);
        handler.writeProperties(w);
        w.WriteTag(T.PROPERTIES.end);
        w.WriteTag(T.CHILDREN.begin);
        work.push({handler: handler, open: false});
        for (var c = handler.children.length - 1; c >= 0; c--) work.push({handler: handler.children[c], open: true});
      }
      w.WriteTag(T.OBJECTS.end);
      return w.toString();
    }
  };

  function isJavaApplet(element) {
    try {
      return element !== null && element !== undefined && "getParent" in Object(element);
    } catch (e) {
      return false;
    }
  }

  global.ZorJavaAppletSupplementalCapture = {
    constants: ZorConstants,
    XMLWriter: ZorXMLWriter,
    Rectangle: ZorRectangle,
    isJavaApplet: isJavaApplet,
    getSnapshotXML: function (element) {
      var capture = new AppletCapture();
      var result = isJavaApplet(element) ? 0 : ZorConstants.errors.ERROR_APPLETCAPTURE_NOAPPLET;
      if (result === 0) result = capture.build(element);
      if (result === 0) result = capture.postProcess();
      if (result !== 0) return "ProcessApplet returned error code: " + result;
      try {
        return capture.write();
      } catch (e) {
        if (global.console && global.console.error) global.console.error(e);
        throw e;
      }
    }
  };
})(typeof window !== "undefined" ? window : this);
