"use strict";
// The XPath evaluator the module runs in pages: result types, element paths, escaping and
// errors, evaluated by jsdom.
const test = require("node:test");
const assert = require("node:assert");
const { evaluatorText, page, runWrapped } = require("./page_scripts");

const scalar = (type, value) =>
  "<RESULT><RESULTTYPE>SCALAR</RESULTTYPE><RESULTVALUE><TYPE>" + type + "</TYPE><VALUE>" + value +
  "</VALUE></RESULTVALUE></RESULT>";
const element = (path) => "<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>" + path + "</RESULTVALUE></RESULT>";
const array = (items) => "<RESULT><RESULTTYPE>ARRAY</RESULTTYPE><RESULTVALUE>" + items + "</RESULTVALUE></RESULT>";
const entry = (query, result) => "<QUERYRESULT><QUERY>" + query + "</QUERY>" + result + "</QUERYRESULT>";

function evaluator(markup, contentType) {
  const window = page(markup, contentType);
  window.eval(evaluatorText);
  return window;
}

const linksPage =
  "<!DOCTYPE html><html><body><a href='one.html' title='say \"hi\" &amp; &lt;go&gt; \u00a9'>One</a><a>Two</a>" +
  "<a>Three</a><p>Hi</p><div></div><div></div><div id='third'></div>" +
  "<svg xmlns='http://www.w3.org/2000/svg'><circle r='1'/></svg></body></html>";

test("ProcessQueries answers each result type", () => {
  const window = evaluator(linksPage);
  const cases = [
    ["count(//a)", entry("count(//a)", scalar("INT", "3"))],
    ["count(//a) div 2", entry("count(//a) div 2", scalar("INT", "2"))],
    ["string(//p)", entry("string(//p)", scalar("STRING", "Hi"))],
    ["count(//a) < 4", entry("count(//a) &#60; 4", scalar("BOOL", "true"))],
    ["//a = 'none'", entry("//a = &#39;none&#39;", scalar("BOOL", "false"))],
    ["//a/@href", entry("//a/@href", array(scalar("STRING", "one.html")))],
    ["//p/text() | //div[1]", entry("//p/text() | //div[1]",
                                    array(scalar("STRING", "Hi") + element("html[1]/body[1]/div[1]")))],
    ["//body/div[3]", entry("//body/div[3]", array(element("html[1]/body[1]/div[3]")))],
    ["//*[@r]", entry("//*[@r]", array(element("html[1]/body[1]/*[local-name(.)='svg'][1]/*[local-name(.)='circle'][1]")))],
    ["//nothing", ""],
    ["string(//a/@title)", entry("string(//a/@title)",
                                 scalar("STRING", "say &#34;hi&#34; &#38; &#60;go&#62; &#169;"))],
  ];
  for (const [query, expected] of cases) {
    assert.strictEqual(window.CalvorethXPathEvaluator.ProcessQueries([query]), expected, query);
  }
  // All queries of a batch in one text, in order; a node set without nodes adds nothing.
  assert.strictEqual(window.CalvorethXPathEvaluator.ProcessQueries(["count(//p)", "//nothing", "string(//p)"]),
                     entry("count(//p)", scalar("INT", "1")) + entry("string(//p)", scalar("STRING", "Hi")));
});

test("every element path selects its element when '//' is put in front, SVG and MathML too", () => {
  const window = evaluator("<!DOCTYPE html><html><body><p>x</p><svg><defs><linearGradient id='g'/></defs>" +
                           "<a href='#one'><text>1</text></a><a href='#two'>2</a></svg>" +
                           "<math><mi>x</mi></math><a href='#three'>3</a></body></html>");
  const document = window.document;
  const all = Array.from(document.getElementsByTagName("*"));
  assert.ok(all.some((e) => e.localName === "linearGradient"));
  for (const e of all) {
    const path = window.CalvorethXPathEvaluator.ElementPath(e);
    const found = document.evaluate("//" + path, document, null, window.XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    assert.strictEqual(found.snapshotLength, 1, path);
    assert.strictEqual(found.snapshotItem(0), e, path);
  }
});

test("ProcessQueries reports invalid expressions as strings", () => {
  const window = evaluator(linksPage);
  for (const query of ["//a[", "count(", "foo()"]) {
    const answer = window.CalvorethXPathEvaluator.ProcessQueries([query]);
    assert.match(answer, /^<QUERYRESULT><QUERY>[^<]*<\/QUERY><RESULT><RESULTTYPE>SCALAR<\/RESULTTYPE><RESULTVALUE><TYPE>STRING<\/TYPE><VALUE>Evaluate XPath Query Error: .+<\/VALUE><\/RESULTVALUE><\/RESULT><\/QUERYRESULT>$/, query);
  }
});

test("element paths fold ASCII letters only and count siblings by folded name", () => {
  const cases = [
    // HTML: the parser folds ASCII letters of tag names; others stay.
    ["<!DOCTYPE html><html><body><p></p><xÄB id='t'></xÄB><xäb></xäb></body></html>", undefined,
     "//*[@id='t']", "html[1]/body[1]/xÄb[1]"],
    ["<!DOCTYPE html><html><body><div></div><p></p><div></div><div id='t'></div></body></html>", undefined,
     "//*[@id='t']", "html[1]/body[1]/div[3]"],
    // XHTML: "div" and "DIV" are different names, numbered together under one folded name.
    ["<html xmlns='http://www.w3.org/1999/xhtml'><body><div/><DIV id='t'/><div/></body></html>",
     "application/xhtml+xml", "//*[@id='t']", "html[1]/body[1]/div[2]"],
    ["<html xmlns='http://www.w3.org/1999/xhtml'><body><DIV/><Div/><div id='t'/></body></html>",
     "application/xhtml+xml", "//*[@id='t']", "html[1]/body[1]/div[3]"],
    ["<html xmlns='http://www.w3.org/1999/xhtml'><body><ÄB/><äb id='t'/></body></html>",
     "application/xhtml+xml", "//*[@id='t']", "html[1]/body[1]/äb[1]"],
  ];
  for (const [markup, type, query, path] of cases) {
    const window = evaluator(markup, type);
    const node = window.document.evaluate(query, window.document, null, 9, null).singleNodeValue;
    assert.strictEqual(window.CalvorethXPathEvaluator.ElementPath(node), path, markup);
    assert.strictEqual(window.CalvorethXPathEvaluator.ProcessQueries([query]),
                       entry(query.replace(/'/g, "&#39;"), array(element(path))), markup);
  }
  const window = evaluator(linksPage);
  assert.strictEqual(window.CalvorethXPathEvaluator.ElementPath(window.document), null);
  assert.strictEqual(window.CalvorethXPathEvaluator.ElementPath(window.document.body.firstChild.firstChild), null);
});

test("the evaluator runs through the wrapper, defines itself once, and its queries see no carrier", () => {
  const window = page(linksPage);
  assert.deepStrictEqual(runWrapped(window, evaluatorText), { value: "null", valueType: "NULL" });
  const first = window.CalvorethXPathEvaluator;
  runWrapped(window, evaluatorText);
  assert.strictEqual(window.CalvorethXPathEvaluator, first);
  const answer = runWrapped(window, "CalvorethXPathEvaluator.ProcessQueries([\"count(//script)\", " +
                                    "\"contains(string(//body), 'Calvoreth')\"]);");
  assert.deepStrictEqual(answer, {
    value: entry("count(//script)", scalar("INT", "0")) +
           entry("contains(string(//body), &#39;Calvoreth&#39;)", scalar("BOOL", "false")),
    valueType: "STRING",
  });
});
