// The stream behind the public handle: a growable buffer of UTF-16 code units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct ZorXMLStream {
  std::u16string content;
};

namespace zorxml {

// The content's size in bytes must fit a signed 32-bit int.
inline constexpr std::size_t kMaxStreamUnits = INT32_MAX / 2;

// One piece of an append: written unchanged, or made safe first.
struct Piece {
  std::u16string_view text;
  bool makeSafe;
};

// Appends all pieces or none. Returns false, stream unchanged, when the content would
// exceed kMaxStreamUnits; a std::bad_alloc also leaves the stream unchanged.
bool AppendPieces(ZorXMLStream& stream, std::initializer_list<Piece> pieces);

}  // namespace zorxml
