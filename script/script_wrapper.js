(function () {
  // Dialogs throw while the script runs; each replacement keeps the function it replaced
  // (oldAlert, oldConfirm, oldPrompt). The window's own properties are kept as they were,
  // so that exactly they come back, whatever the script does to them meanwhile.
  var saved = (function () {
    var names = ["alert", "confirm", "prompt"], olds = ["oldAlert", "oldConfirm", "oldPrompt"], own = [];
    for (var k = 0; k < 3; k++) {
      own.push(Object.getOwnPropertyDescriptor(window, names[k]));
      var replacement = (function (name) {
        return function () { throw new Error("Cannot invoke " + name + "."); };
      })(names[k]);
      replacement[olds[k]] = window[names[k]];
      window[names[k]] = replacement;
    }
    return own;
  })();
  try {
    (function (scriptToExecute) {
      // The transfer element leaves the page before anything runs, so that the script and
      // the queries see the page as it is; the typed answer is written into it at the end.
      var area = document.getElementById("ZORPTransferArea"), r;
      if (area && area.parentNode) area.parentNode.removeChild(area);
      try {
        var v = eval.call(window, scriptToExecute), t = typeof v;
        if (t === "object" || t === "undefined") {
          r = v ? { value: v.toString(), valueType: "STRING" } : { value: "null", valueType: "NULL" };
        } else if (t === "boolean") {
          r = { value: String(v), valueType: "BOOL" };
        } else if (t === "number") {
          r = { value: String(v), valueType: parseFloat(v) === parseInt(v, 10) ? "INT" : "DOUBLE" };
        } else {
          r = { value: String(v), valueType: "STRING" };
        }
      } catch (err) {
        var text;
        try { text = String(err); } catch (e) { text = "Error"; }
        r = { value: text, valueType: "ERROR" };
      }
      if (area) area.textContent = JSON.stringify(r);
    })("@SCRIPT@");
  } finally {
    (function (own) {
      var names = ["alert", "confirm", "prompt"];
      for (var k = 0; k < 3; k++) {
        try {
          if (own[k]) Object.defineProperty(window, names[k], own[k]);
          else delete window[names[k]];
        } catch (e) {}
      }
    })(saved);
  }
})();
