if (typeof CalvorethXPathEvaluator === "undefined") {
var CalvorethXPathEvaluator = (function () {
  var HTML = "http://www.w3.org/1999/xhtml", SVG = "http://www.w3.org/2000/svg";
  function esc(t) {
    if (t === null || t === undefined) return null;
    return String(t).replace(/[&<>'"\u00a9\u00ae]/g, function (c) { return "&#" + c.charCodeAt(0) + ";"; });
  }
  // Lower-case local names with 1-based positions among same-named siblings, outermost first.
  function path(n) {
    if (!n || n.nodeType !== 1) return null;
    var steps = [];
    for (var e = n; e && e.nodeType === 1; e = e.parentNode) {
      var i = 1;
      for (var s = e.previousSibling; s; s = s.previousSibling)
        if (s.nodeType === 1 && s.localName === e.localName) i++;
      steps.unshift(e.localName.toLowerCase() + "[" + i + "]");
    }
    return steps.join("/");
  }
  function scalar(type, value) {
    return "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>" + type + "</TYPE><VALUE>" +
        esc(value) + "</VALUE></RESULTVALUE></RESULT>";
  }
  function element(p) {
    return "<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>" + p + "</RESULTVALUE></RESULT>";
  }
  function evaluate(query) {
    var r;
    try {
      r = document.evaluate(query, document, document.createNSResolver(document.documentElement),
                            XPathResult.ANY_TYPE, null);
    } catch (err) {
      return scalar("STRING", "Evaluate XPath Query Error: " + (err && err.message ? err.message : err));
    }
    switch (r.resultType) {
      case XPathResult.NUMBER_TYPE: return scalar("INT", Math.round(r.numberValue));
      case XPathResult.STRING_TYPE: return scalar("STRING", r.stringValue);
      case XPathResult.BOOLEAN_TYPE: return scalar("BOOL", r.booleanValue ? "true" : "false");
    }
    var items = [], n;
    while ((n = r.iterateNext())) {
      if (n.nodeType === 1 && (n.namespaceURI === HTML || n.namespaceURI === SVG)) items.push(element(path(n)));
      else items.push(scalar("STRING", n.textContent || "null"));
    }
    return items.length ? "<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>" + items.join("") +
        "</RESULTVALUE></RESULT>" : "";
  }
  return {
    ElementPath: path,
    ProcessQueries: function (queries) {
      var out = [];
      for (var i = 0; i < queries.length; i++) {
        var result = evaluate(queries[i]);
        if (result) out.push("<QUERYRESULT><QUERY>" + esc(queries[i]) + "</QUERY>" + result + "</QUERYRESULT>");
      }
      return out.join("");
    }
  };
})();
}
