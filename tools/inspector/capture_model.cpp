/*
 * Converts a capture's XML into the inspector's JSON members in one pass over a pugixml tree.
 * CaptureToJsonMembers walks the OBJECT elements depth-first with an explicit stack and hands each
 * one to JsonWriter. JsonWriter appends one JSON object per record to a shared string and sends
 * each known child block to its own method. Two TextTables collect property names and types during
 * that walk, so they are written only after all objects and then placed in front of them. Every
 * text goes through AppendJsonString, and bad rectangles or stray top-level content throw
 * InspectorError.
 */
#include "tools/inspector/capture_model.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "tools/inspector/json_text.h"

namespace tessivane::inspector {

namespace {

// True only for an element node with exactly this name; text, comment and null nodes never match.
bool Named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Element children only; the module writes no text between tags, and a document read from
// a file may hold indentation there.
template <typename Visit>
void ForEachElement(const pugi::xml_node& parent, Visit&& visit) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) visit(child);
  }
}

// Names and types repeat on every object: each distinct text is stored once.
class TextTable {
 public:
  // Returns the index of the first occurrence and gives a new text the next index, so "Width",
  // "Height", "Width" yield 0, 1, 0. texts_ points at the map's own keys, which unordered_map
  // keeps at fixed addresses across rehashing, so each text is stored once.
  int IndexOf(std::string_view text) {
    auto [found, added] = indexes_.try_emplace(std::string(text), static_cast<int>(texts_.size()));
    if (added) texts_.push_back(&found->first);
    return found->second;
  }
  // Writes the texts in index order, so entry i of the array is the text IndexOf returned i for.
  void AppendJson(std::string& out) const {
    out.push_back('[');
    for (size_t i = 0; i < texts_.size(); ++i) {
      if (i) out.push_back(',');
      AppendJsonString(out, *texts_[i]);
    }
    out.push_back(']');
  }

 private:
  std::unordered_map<std::string, int> indexes_;
  std::vector<const std::string*> texts_;
};

class JsonWriter {
 public:
  JsonWriter(std::string& out, TextTable& names, TextTable& types) : out_(out), names_(names), types_(types) {}

  // parent is the index of the enclosing object in the objects array, or -1 for a top object.
  // HIDDEN becomes true only for the exact text TRUE; any other text gives false.
  void Object(const pugi::xml_node& object, int64_t parent) {
    out_ += "{\"parent\":";
    AppendJsonInt(out_, parent);
    out_ += ",\"id\":";
    AppendJsonString(out_, object.child("ID").child_value());
    out_ += ",\"type\":";
    AppendJsonString(out_, object.child("TYPE").child_value());
    if (pugi::xml_node hidden = object.child("HIDDEN")) {
      out_ += ",\"hidden\":";
      out_ += std::strcmp(hidden.child_value(), "TRUE") == 0 ? "true" : "false";
    }
    // These tag names point into the parsed document, which outlives the writer; they are written
    // last, after every known block.
    std::vector<const char*> other;
    ForEachElement(object, [&](const pugi::xml_node& block) {
      const char* name = block.name();
      if (Named(block, "PROPERTIES")) {
        Properties(block, object, other);
      } else if (Named(block, "QUERYRESULTS")) {
        Queries(block);
      } else if (Named(block, "POINTRESULTS")) {
        Points(block);
      } else if (Named(block, "HTMLDOCUMENT")) {
        Document(block);
      } else if (Named(block, "JAVASCRIPTINVOCATIONRESULTS")) {
        Scripts(block);
      } else if (std::strcmp(name, "ID") != 0 && std::strcmp(name, "TYPE") != 0 &&
                 std::strcmp(name, "HIDDEN") != 0 && std::strcmp(name, "CHILDREN") != 0) {
        other.push_back(name);
      }
    });
    if (!other.empty()) {
      out_ += ",\"other\":[";
      for (size_t i = 0; i < other.size(); ++i) {
        if (i) out_.push_back(',');
        AppendJsonString(out_, other[i]);
      }
      out_.push_back(']');
    }
    out_.push_back('}');
  }

 private:
  // Each PROP becomes [nameIndex, hidden 0 or 1, typeIndex, value]; any other tag inside
  // PROPERTIES goes to the object's unknown list.
  void Properties(const pugi::xml_node& properties, const pugi::xml_node& object,
                  std::vector<const char*>& other) {
    out_ += ",\"props\":[";
    bool first = true;
    bool rectangles = false;
    ForEachElement(properties, [&](const pugi::xml_node& prop) {
      if (Named(prop, "RECTANGLES")) {
        rectangles = true;  // listed apart, after the properties
        return;
      }
      if (!Named(prop, "PROP")) {
        other.push_back(prop.name());
        return;
      }
      if (!first) out_.push_back(',');
      first = false;
      const char* type = prop.child("TYPE").child_value();
      out_ += '[';
      AppendJsonInt(out_, names_.IndexOf(prop.child("NAME").child_value()));
      out_ += std::strcmp(prop.child("HIDDEN").child_value(), "TRUE") == 0 ? ",1," : ",0,";
      AppendJsonInt(out_, types_.IndexOf(type));
      out_.push_back(',');
      pugi::xml_node value = prop.child("VALUE");
      // A VALUE holding a RECT is written as a four-number array instead of as its text.
      if (pugi::xml_node rect = value.child("RECT")) {
        Rect(rect, object);
      } else {
        AppendJsonString(out_, value.child_value());
      }
      out_.push_back(']');
    });
    out_.push_back(']');
    // A second pass gathers the RECT entries of every RECTANGLES block, in order, into one rects
    // array.
    if (!rectangles) return;
    out_ += ",\"rects\":[";
    first = true;
    ForEachElement(properties, [&](const pugi::xml_node& block) {
      if (!Named(block, "RECTANGLES")) return;
      ForEachElement(block, [&](const pugi::xml_node& rect) {
        if (!Named(rect, "RECT")) return;
        if (!first) out_.push_back(',');
        first = false;
        Rect(rect, object);
      });
    });
    out_.push_back(']');
  }

  // object is used only to name the record in the error message.
  void Rect(const pugi::xml_node& rect, const pugi::xml_node& object) {
    static const char* const kSides[] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};
    out_.push_back('[');
    for (int side = 0; side < 4; ++side) {
      const char* text = rect.child(kSides[side]).child_value();
      const char* end = text + std::strlen(text);
      int32_t value = 0;
      // The whole text must parse, and from_chars skips no whitespace and takes no leading plus.
      // So "12" gives 12, while "", " 12", "+12", "12px" or "3000000000" (outside int32) throw; a
      // missing side reads as "" and throws too.
      auto [stop, error] = std::from_chars(text, end, value);
      if (error != std::errc() || stop != end) {
        throw InspectorError(std::string("object ") + object.child("ID").child_value() + ": the " +
                             kSides[side] + " of a rectangle is not a 32-bit integer: '" + text + "'");
      }
      if (side) out_.push_back(',');
      AppendJsonInt(out_, value);
    }
    out_.push_back(']');
  }

  void Queries(const pugi::xml_node& block) {
    out_ += ",\"queries\":[";
    bool first = true;
    ForEachElement(block, [&](const pugi::xml_node& query) {
      if (!Named(query, "QUERYRESULT")) return;
      if (!first) out_.push_back(',');
      first = false;
      out_ += "{\"query\":";
      AppendJsonString(out_, query.child("QUERY").child_value());
      // A query without a RESULT element is written with no result member.
      if (pugi::xml_node result = query.child("RESULT")) {
        out_ += ",\"result\":";
        Result(result, 0);
      }
      out_.push_back('}');
    });
    out_.push_back(']');
  }

  // Arrays hold results; their nesting is bounded so that a page cannot exhaust the stack.
  void Result(const pugi::xml_node& result, int nesting) {
    const char* type = result.child("RESULTTYPE").child_value();
    pugi::xml_node value = result.child("RESULTVALUE");
    out_ += "{\"type\":";
    AppendJsonString(out_, type);
    if (std::strcmp(type, "ARRAY") == 0) {
      out_ += ",\"items\":[";
      // nesting is 0 for a query's own result. An ARRAY at nesting 64 still writes its type but
      // gets one ERROR item in place of its children, so at most 65 levels of arrays appear.
      if (nesting < kMaxResultNesting) {
        bool first = true;
        ForEachElement(value, [&](const pugi::xml_node& item) {
          if (!Named(item, "RESULT")) return;
          if (!first) out_.push_back(',');
          first = false;
          Result(item, nesting + 1);
        });
      } else {
        out_ += "{\"type\":\"ERROR\",\"value\":\"results nested too deeply to show\"}";
      }
      out_.push_back(']');
    } else if (std::strcmp(type, "SCALAR") == 0) {
      out_ += ",\"valueType\":";
      AppendJsonString(out_, value.child("TYPE").child_value());
      out_ += ",\"value\":";
      AppendJsonString(out_, value.child("VALUE").child_value());
    } else {
      out_ += ",\"value\":";
      AppendJsonString(out_, value.child_value());
    }
    out_.push_back('}');
  }

  void Points(const pugi::xml_node& block) {
    out_ += ",\"points\":[";
    bool first = true;
    ForEachElement(block, [&](const pugi::xml_node& point) {
      if (!Named(point, "POINTRESULT")) return;
      if (!first) out_.push_back(',');
      first = false;
      AppendJsonString(out_, point.child_value());
    });
    out_.push_back(']');
  }

  // The document's element records, flattened in document order with their depth; the
  // walk follows sibling and parent links, so a document of any depth is read in a loop.
  void Document(const pugi::xml_node& block) {
    out_ += ",\"document\":[";
    bool first = true;
    // depth counts the HTMLELEMENT ancestors inside block, so a record directly in block has depth
    // 0.
    int depth = 0;
    pugi::xml_node node = block.first_child();
    while (node && node != block) {
      if (Named(node, "HTMLELEMENT")) {
        if (!first) out_.push_back(',');
        first = false;
        out_.push_back('[');
        AppendJsonInt(out_, depth);
        out_.push_back(',');
        AppendJsonString(out_, node.child("NAME").child_value());
        out_.push_back(',');
        AppendJsonString(out_, node.child("REFID").child_value());
        out_.push_back(']');
        // Only an HTMLELEMENT is descended into; its NAME and REFID children are then visited and
        // skipped like any other non-record node.
        if (pugi::xml_node child = node.first_child()) {
          ++depth;
          node = child;
          continue;
        }
      }
      // Climbs while the node is the last of its siblings, dropping one depth per level, and stops
      // at block. For example, from an empty inner element that is its parent's last child, the
      // walk climbs to the outer element (depth 0) and then to block, which ends the loop.
      while (node != block && !node.next_sibling()) {
        node = node.parent();
        if (node != block) --depth;
      }
      if (node != block) node = node.next_sibling();
    }
    out_.push_back(']');
  }

  void Scripts(const pugi::xml_node& block) {
    out_ += ",\"scripts\":[";
    bool first = true;
    ForEachElement(block, [&](const pugi::xml_node& result) {
      if (!Named(result, "JAVASCRIPTINVOCATIONRESULT")) return;
      if (!first) out_.push_back(',');
      first = false;
      out_.push_back('[');
      AppendJsonString(out_, result.child("ID").child_value());
      out_.push_back(',');
      AppendJsonString(out_, result.child("TYPE").child_value());
      out_.push_back(',');
      AppendJsonString(out_, result.child("VALUE").child_value());
      out_.push_back(']');
    });
    out_.push_back(']');
  }

  std::string& out_;
  TextTable& names_;
  TextTable& types_;
};

}  // namespace

std::string CaptureToJsonMembers(std::string_view xml, size_t& objectCount) {
  pugi::xml_document document;
  // Texts are kept exactly: whitespace-only values stay, carriage returns are not folded.
  const unsigned options = pugi::parse_fragment | pugi::parse_escapes | pugi::parse_ws_pcdata;
  // Parsing as a fragment accepts several top-level OBJECT elements with no root. A failure
  // reports pugixml's description and byte offset.
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    throw InspectorError("the capture is not well-formed XML: " + std::string(parsed.description()) +
                         " at offset " + std::to_string(parsed.offset));
  }
  pugi::xml_node top = document;
  pugi::xml_node first = document.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
  // Only the first element decides: when it is CAPTURE, objects are read from inside it and
  // anything after it is not looked at.
  if (Named(first, "CAPTURE")) top = first;

  // Depth-first in document order with an explicit stack of (object, parent index).
  std::vector<std::pair<pugi::xml_node, int64_t>> pending;
  // Pushes a container's OBJECT children, then reverses just the newly added run so the first
  // child is on top and is popped next. Other elements are an error only at the top (parent -1);
  // inside CHILDREN they are skipped.
  auto pushChildren = [&](const pugi::xml_node& container, int64_t parent) {
    size_t mark = pending.size();
    ForEachElement(container, [&](const pugi::xml_node& child) {
      if (!Named(child, "OBJECT")) {
        if (parent < 0) throw InspectorError(std::string("unexpected <") + child.name() + "> among the objects");
        return;
      }
      pending.emplace_back(child, parent);
    });
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  };
  pushChildren(top, -1);
  // Text between top-level objects may only be whitespace.
  for (pugi::xml_node text = top.first_child(); text; text = text.next_sibling()) {
    if (text.type() == pugi::node_pcdata &&
        std::string_view(text.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
      throw InspectorError("unexpected text among the objects");
    }
  }

  std::string objects;
  objects.reserve(xml.size() / 2);
  TextTable names, types;
  JsonWriter writer(objects, names, types);
  objectCount = 0;
  while (!pending.empty()) {
    // Example: with top objects A and B, and C inside A, the stack is [B,A]. A becomes index 0 and
    // C is pushed above B with parent 0. C then becomes index 1, and B becomes index 2 with parent
    // -1.
    auto [object, parent] = pending.back();
    pending.pop_back();
    if (objectCount) objects.push_back(',');
    writer.Object(object, parent);
    // An object without CHILDREN gives a null node, which has no children, so nothing is pushed.
    pushChildren(object.child("CHILDREN"), static_cast<int64_t>(objectCount));
    ++objectCount;
  }

  // names and types are complete only now, after every object was written, which is why the
  // objects went to a separate string first.
  std::string members = "\"names\":";
  names.AppendJson(members);
  members += ",\"types\":";
  types.AppendJson(members);
  members += ",\"objects\":[";
  members += objects;
  members += "]";
  return members;
}

}  // namespace tessivane::inspector
