#include "xml_stream.h"

#include <algorithm>

#include "safe_text.h"

namespace zorxml {
namespace {

// Geometric growth keeps a long run of small appends linear overall.
void ReserveFor(std::u16string& content, std::size_t needed) {
  if (needed <= content.capacity()) return;
  const std::size_t doubled = std::min(content.capacity() * 2, kMaxStreamUnits);
  content.reserve(std::max(needed, doubled));
}

}  // namespace

bool AppendPieces(ZorXMLStream& stream, std::initializer_list<Piece> pieces) {
  std::size_t added = 0;
  for (const Piece& piece : pieces) {
    added += piece.makeSafe ? SafeLength(piece.text) : piece.text.size();
  }
  std::u16string& content = stream.content;
  if (added > kMaxStreamUnits - content.size()) return false;
  // All room is taken before the first append, so the appends below cannot throw.
  ReserveFor(content, content.size() + added);
  for (const Piece& piece : pieces) {
    if (piece.makeSafe) {
      AppendSafe(content, piece.text);
    } else {
      content.append(piece.text);
    }
  }
  return true;
}

}  // namespace zorxml
