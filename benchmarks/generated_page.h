#pragma once

// The generated pages the live benchmarks capture.
#include <string>

namespace tessivane::bench {

// A page of `elements` elements: the mix of forms, tables and articles, four children per
// element below the body.
inline std::string GeneratedPage(int elements) {
  // Groups of ten elements, three levels deep: what forms, tables and articles hold, and
  // only markup the HTML parser keeps as written, so the page has exactly `elements`.
  static const char* const kGroup =
      "<div style=\"position:relative\"><a href=\"#item\">link</a><button>Press</button>"
      "<input type=\"text\" name=\"field\" value=\"text\"><label>Label</label>"
      "<p>Some text of the page.</p><span>note</span>"
      "<section style=\"overflow:hidden\"><em>more</em><a href=\"#next\">next</a></section></div>";
  std::string page = "<!DOCTYPE html><html><head><title>Generated</title></head><body>";
  for (int group = 0; group < elements / 10; ++group) page += kGroup;
  return page + "</body></html>";
}

}  // namespace tessivane::bench
