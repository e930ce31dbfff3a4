#include "xml_stream.h"

#include <algorithm>
#include <cstring>

#include "safe_text.h"

namespace zorxml {
namespace {

// 8 KB first, doubling to 2 MB: small documents stay small, large ones cost one
// allocation per 2 MB.
constexpr std::size_t kFirstChunkUnits = 4096;
constexpr std::size_t kLargestChunkUnits = std::size_t{1} << 20;

std::size_t TerminatedLength(const char16_t* text) {
  const char16_t* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

}  // namespace

void ChunkedText::Restore(const Mark& mark) {
  size_ = mark.size;
  chunk_ = mark.chunk;
  used_ = mark.used;
}

void ChunkedText::NextChunk() {
  const std::size_t next = chunks_.empty() ? 0 : chunk_ + 1;
  if (next == chunks_.size()) {
    const std::size_t capacity =
        chunks_.empty() ? kFirstChunkUnits
                        : std::min(chunks_.back().capacity * 2, kLargestChunkUnits);
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back({std::make_unique_for_overwrite<char16_t[]>(capacity), capacity});
  }
  chunk_ = next;
  used_ = 0;
}

bool ChunkedText::Append(std::u16string_view text) {
  if (text.size() > kMaxStreamUnits - size_) return false;
  while (!text.empty()) {
    if (chunks_.empty() || used_ == chunks_[chunk_].capacity) NextChunk();
    Chunk& chunk = chunks_[chunk_];
    const std::size_t take = std::min(text.size(), chunk.capacity - used_);
    std::memcpy(chunk.units.get() + used_, text.data(), take * sizeof(char16_t));
    used_ += take;
    size_ += take;
    text.remove_prefix(take);
  }
  return true;
}

void ChunkedText::CopyTo(char16_t* out) const {
  std::size_t left = size_;
  for (std::size_t i = 0; left > 0; ++i) {
    const std::size_t take = std::min(left, chunks_[i].capacity);
    std::memcpy(out, chunks_[i].units.get(), take * sizeof(char16_t));
    out += take;
    left -= take;
  }
}

bool AppendPieces(ZorXMLStream& stream, std::initializer_list<Piece> pieces) {
  ChunkedText& content = stream.content;
  const ChunkedText::Mark mark = content.GetMark();
  try {
    for (const Piece& piece : pieces) {
      bool appended;
      if (piece.makeSafe) {
        appended = ForEachSafePiece(piece.text, piece.length, piece.terminated,
                                    [&](std::u16string_view run) { return content.Append(run); });
      } else {
        const std::size_t length =
            piece.terminated ? TerminatedLength(piece.text) : piece.length;
        appended = content.Append({piece.text, length});
      }
      if (!appended) {
        content.Restore(mark);
        return false;
      }
    }
  } catch (...) {
    content.Restore(mark);
    throw;
  }
  return true;
}

}  // namespace zorxml
