#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tessivane::inspector {

// A control-info document the inspector cannot read.
class InspectorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns a control-info document (the objects WriteControlInfo writes, UTF-8, with or
// without one enclosing <CAPTURE> element) into the JSON members that the inspector page
// reads: "names", "types" and "objects" (without the braces of an enclosing object).
//
// Objects are listed in document order, each with the index of its parent (-1 at the top),
// so a tree of any depth is read and written without recursion. Property names and types
// are stored once in "names" and "types" and referred to by index:
//   {"parent":-1,"id":"...","type":"Window","hidden":false,
//    "props":[[name,hidden,type,value],...],          value: text, or [l,t,r,b] for RECT
//    "rects":[[l,t,r,b],...],                          a RECTANGLES block, when written
//    "queries":[{"query":"...","result":R},...],       the result blocks, when written
//    "points":["..."],"document":[[depth,name,refid],...],"scripts":[[id,type,value],...],
//    "other":["TAG",...]}                              blocks the inspector does not know
// "hidden" is left out for item records (list, menu and tree items), which have no HIDDEN
// node. A query result R is {"type":"SCALAR","valueType":"...","value":"..."},
// {"type":"ARRAY","items":[R,...]} or {"type":"ELEMENT"|"ERROR","value":"..."}.
//
// Throws InspectorError naming the problem for text that is not such a document.
std::string CaptureToJsonMembers(std::string_view xml, size_t& objectCount);

// How deep query results may nest inside one another before the rest is cut.
inline constexpr int kMaxResultNesting = 64;

}  // namespace tessivane::inspector
