#pragma once

#include <string>
#include <string_view>

namespace tessivane {

// A text as an XPath string literal: quoted with apostrophes, or with double quotes when it
// holds an apostrophe; one holding both becomes concat() with each apostrophe a
// double-quoted piece of its own. Page paths separate concat()'s arguments with ", ", chrome
// paths with ",", each as its documents have always been written.
enum class XPathLiteralStyle { kSpaced, kCompact };
std::u16string XPathLiteral(std::u16string_view text, XPathLiteralStyle style = XPathLiteralStyle::kSpaced);

}  // namespace tessivane
