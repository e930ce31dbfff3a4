// The stream behind the public handle: UTF-16 code units kept in chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace zorxml {

// The content's size in bytes must fit a signed 32-bit int.
inline constexpr std::size_t kMaxStreamUnits = INT32_MAX / 2;

// Growable text in chunks that double in size up to a cap. The code units are kept in the
// compact form of unit_codec.h (one byte for each ASCII unit). Growing never copies what is
// already written, and a cleared text keeps its chunks, so a stream that is reset and
// filled again to a similar size takes no new memory.
class ChunkedText {
 public:
  // A position to return to when an append has to be undone.
  struct Mark {
    std::size_t size, chunk, used;
  };

  std::size_t size() const { return size_; }
  Mark GetMark() const { return {size_, chunk_, chunks_.empty() ? 0 : chunks_[chunk_].used}; }
  void Restore(const Mark& mark);
  void Clear() { Restore({0, 0, 0}); }

  // Appends text; false, with nothing appended, when the content would pass
  // kMaxStreamUnits. A std::bad_alloc can leave part of the text appended: the caller
  // restores a mark.
  bool Append(std::u16string_view text);
  // Copies the whole content to out, which has room for size() units.
  void CopyTo(char16_t* out) const { CopyFrom({}, size_, out); }
  // Copies the units [start, start + count) to out; start + count <= size(). Reading a
  // text in consecutive ranges costs one pass in all: where the last range ended is kept.
  void CopyRange(std::size_t start, std::size_t count, char16_t* out);

  // Frees a chunk's bytes: unmaps them when they were mapped on their own.
  struct FreeBytes {
    std::size_t mapped = 0;
    void operator()(std::uint8_t* bytes) const;
  };

 private:
  struct Chunk {
    std::unique_ptr<std::uint8_t[], FreeBytes> bytes;
    std::size_t capacity;  // bytes
    std::size_t used;      // bytes
    std::size_t first;     // the content index of its first unit
  };
  // Where a range read stopped: unit `unit` of the content begins at byte `byte` of
  // chunk `chunk`.
  struct Cursor {
    std::size_t unit = 0, chunk = 0, byte = 0;
  };
  // Makes chunk_ + 1 available (taking a kept one or allocating) and moves to it.
  void NextChunk();
  std::size_t UnitsIn(std::size_t chunk) const {
    return (chunk < chunk_ ? chunks_[chunk + 1].first : size_) - chunks_[chunk].first;
  }
  // The chunk and byte where content unit `unit` (< size_) begins.
  Cursor Seek(std::size_t unit) const;
  // Decodes `count` units from `at` on into out; returns where it stopped.
  Cursor CopyFrom(Cursor at, std::size_t count, char16_t* out) const;

  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;  // the chunk being filled
  std::size_t size_ = 0;   // units
  Cursor cursor_;  // where the last CopyRange stopped
};

// One piece of an append: `length` units, or up to the first U+0000 when `terminated`;
// written unchanged, or made safe first.
struct Piece {
  const char16_t* text;
  std::size_t length;
  bool terminated;
  bool makeSafe;
};

inline Piece Terminated(const char16_t* text, bool makeSafe) {
  return {text, SIZE_MAX, true, makeSafe};
}

}  // namespace zorxml

struct ZorXMLStream {
  zorxml::ChunkedText content;
};

namespace zorxml {

// Appends all pieces or none. Returns false, stream unchanged, when the content would
// exceed kMaxStreamUnits; a std::bad_alloc also leaves the stream unchanged.
bool AppendPieces(ZorXMLStream& stream, std::initializer_list<Piece> pieces);

}  // namespace zorxml
