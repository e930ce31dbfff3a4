if (typeof CalvorethXPathEvaluator === "undefined") {
var CalvorethXPathEvaluator = (function () {
  var HTML = "http://www.w3.org/1999/xhtml", SVG = "http://www.w3.org/2000/svg";
  function esc(t) {
    if (t === null || t === undefined) return null;
    return String(t).replace(/[&<>'"\u00a9\u00ae]/g, function (c) { return "&#" + c.charCodeAt(0) + ";"; });
  }
  // ASCII letters folded to lower case (other letters kept), as the module's page walk
  // writes names: the same rule for HTML and XHTML documents on both sides.
  function fold(name) {
    return name.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); });
  }
  // An XPath string literal of a text.
  function literal(t) {
    if (t.indexOf("'") < 0) return "'" + t + "'";
    if (t.indexOf('"') < 0) return '"' + t + '"';
    return "concat('" + t.split("'").join("', \"'\", '") + "')";
  }
  // The name test of an element: its folded local name, or, outside the XHTML namespace
  // (SVG, MathML), where a bare name selects nothing in an HTML document, a local-name()
  // test with the name as written.
  function nameTest(e) {
    return e.namespaceURI === HTML || !e.namespaceURI ? fold(e.localName)
        : "*[local-name(.)=" + literal(e.localName) + "]";
  }
  // The step of an element: its name test and its 1-based position among the element
  // siblings of the same name test. A parent's children are numbered together.
  function step(cache, e) {
    var s = cache.get(e);
    if (s !== undefined) return s;
    var counts = new Map();
    for (var c = e.parentNode ? e.parentNode.firstChild : e; c; c = c.nextSibling) {
      if (c.nodeType !== 1) continue;
      var name = nameTest(c), k = (counts.get(name) || 0) + 1;
      counts.set(name, k);
      cache.set(c, name + "[" + k + "]");
      if (!e.parentNode) break;
    }
    return cache.get(e);
  }
  // The full path of an element, outermost step first; null for other nodes.
  function path(n, cache) {
    if (!n || n.nodeType !== 1) return null;
    cache = cache || new Map();
    var steps = [];
    for (var e = n; e && e.nodeType === 1; e = e.parentNode) steps.push(step(cache, e));
    return steps.reverse().join("/");
  }
  function scalar(type, value) {
    return "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>" + type + "</TYPE><VALUE>" +
        esc(value) + "</VALUE></RESULTVALUE></RESULT>";
  }
  function element(p) {
    return "<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>" + p + "</RESULTVALUE></RESULT>";
  }
  function evaluate(query, cache) {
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
      if (n.nodeType === 1 && (n.namespaceURI === HTML || n.namespaceURI === SVG)) items.push(element(path(n, cache)));
      else items.push(scalar("STRING", n.textContent || "null"));
    }
    return items.length ? "<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>" + items.join("") +
        "</RESULTVALUE></RESULT>" : "";
  }
  return {
    ElementPath: function (n) { return path(n); },
    ProcessQueries: function (queries) {
      var out = [], cache = new Map();
      for (var i = 0; i < queries.length; i++) {
        var result = evaluate(queries[i], cache);
        if (result) out.push("<QUERYRESULT><QUERY>" + esc(queries[i]) + "</QUERY>" + result + "</QUERYRESULT>");
      }
      return out.join("");
    }
  };
})();
}
