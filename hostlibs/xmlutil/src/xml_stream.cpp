#include "xml_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "safe_text.h"
#include "unit_codec.h"

namespace zorxml {
namespace {

// 8 KB first, doubling to 2 MB: small documents stay small, large ones cost one
// allocation per 2 MB.
constexpr std::size_t kFirstChunkBytes = 8192;
constexpr std::size_t kLargestChunkBytes = std::size_t{2} << 20;

std::size_t TerminatedLength(const char16_t* text) {
  const char16_t* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

// Chunk memory. The largest chunks are mapped on their own, aligned to their size and
// offered to the system as huge pages: a large document is then written through one page
// translation per chunk instead of 512. Mapping them apart from the heap also keeps the
// allocator's own thresholds (when it gives freed memory back) as they were, so that the
// capture's blocks are not given back and touched afresh at every capture. Sanitizer
// builds keep them on the heap, where overruns are caught.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMapLargestChunks = false;
#else
constexpr bool kMapLargestChunks = true;
#endif

void* MapAligned(std::size_t size) {
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  if (reinterpret_cast<std::uintptr_t>(mapped) % size == 0) return mapped;
  // Not aligned: twice the size, and the ends beside the aligned middle given back.
  munmap(mapped, size);
  auto* wide = static_cast<std::uint8_t*>(
      mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (wide == reinterpret_cast<std::uint8_t*>(MAP_FAILED)) return nullptr;
  const std::size_t lead = (size - reinterpret_cast<std::uintptr_t>(wide) % size) % size;
  if (lead > 0) munmap(wide, lead);
  munmap(wide + lead + size, size - lead);
  return wide + lead;
}

std::unique_ptr<std::uint8_t[], ChunkedText::FreeBytes> AllocateChunk(std::size_t capacity) {
  void* bytes = nullptr;
  std::size_t mapped = 0;
  if (capacity == kLargestChunkBytes && kMapLargestChunks) {
    bytes = MapAligned(capacity);
    mapped = capacity;
#ifdef MADV_HUGEPAGE
    if (bytes) madvise(bytes, capacity, MADV_HUGEPAGE);
#endif
  } else {
    bytes = std::malloc(capacity);
  }
  if (!bytes) throw std::bad_alloc();
  return std::unique_ptr<std::uint8_t[], ChunkedText::FreeBytes>(static_cast<std::uint8_t*>(bytes),
                                                                  ChunkedText::FreeBytes{mapped});
}

// Past the first 2 MB a document outgrows the caches, and each line of a chunk is read from
// memory when it is first written; the processor's own prefetching stops at the end of each
// 4 KB page. Asking for the output's lines this far ahead keeps the writes from waiting.
constexpr std::size_t kPrefetchAhead = 4096;

}  // namespace

void ChunkedText::FreeBytes::operator()(std::uint8_t* bytes) const {
  if (mapped != 0) {
    munmap(bytes, mapped);
  } else {
    std::free(bytes);
  }
}

void ChunkedText::Restore(const Mark& mark) {
  size_ = mark.size;
  chunk_ = mark.chunk;
  if (!chunks_.empty()) chunks_[chunk_].used = mark.used;
  if (cursor_.unit > size_) cursor_ = {};
}

void ChunkedText::NextChunk() {
  const std::size_t next = chunks_.empty() ? 0 : chunk_ + 1;
  if (next == chunks_.size()) {
    const std::size_t capacity =
        chunks_.empty() ? kFirstChunkBytes
                        : std::min(chunks_.back().capacity * 2, kLargestChunkBytes);
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back({AllocateChunk(capacity), capacity, 0, 0});
  }
  chunk_ = next;
  chunks_[chunk_].used = 0;
  chunks_[chunk_].first = size_;
}

bool ChunkedText::Append(std::u16string_view text) {
  if (text.size() > kMaxStreamUnits - size_) return false;
  while (!text.empty()) {
    // A chunk is left for the next once it may lack room for one more unit.
    if (chunks_.empty() || chunks_[chunk_].capacity - chunks_[chunk_].used < kMaxUnitBytes) {
      NextChunk();
    }
    Chunk& chunk = chunks_[chunk_];
    const std::size_t take = std::min(text.size(), (chunk.capacity - chunk.used) / kMaxUnitBytes);
    chunk.used += EncodeUnits(text.data(), take, chunk.bytes.get() + chunk.used,
                              chunk.capacity == kLargestChunkBytes ? kPrefetchAhead : 0);
    size_ += take;
    text.remove_prefix(take);
  }
  return true;
}

ChunkedText::Cursor ChunkedText::Seek(std::size_t unit) const {
  if (cursor_.unit == unit) return cursor_;
  // The last chunk whose first unit is at or before `unit`.
  const auto after = std::upper_bound(
      chunks_.begin(), chunks_.begin() + static_cast<std::ptrdiff_t>(chunk_ + 1), unit,
      [](std::size_t value, const Chunk& chunk) { return value < chunk.first; });
  std::size_t chunk = static_cast<std::size_t>(after - chunks_.begin()) - 1;
  // An empty chunk can share its first unit with the next.
  while (unit - chunks_[chunk].first >= UnitsIn(chunk)) ++chunk;
  return {unit, chunk, SkipUnits(chunks_[chunk].bytes.get(), unit - chunks_[chunk].first)};
}

void ChunkedText::CopyRange(std::size_t start, std::size_t count, char16_t* out) {
  if (count > 0) cursor_ = CopyFrom(Seek(start), count, out);
}

ChunkedText::Cursor ChunkedText::CopyFrom(Cursor at, std::size_t count, char16_t* out) const {
  while (count > 0) {
    const Chunk& chunk = chunks_[at.chunk];
    const std::size_t left = UnitsIn(at.chunk) - (at.unit - chunk.first);
    if (left == 0) {
      at = {at.unit, at.chunk + 1, 0};
      continue;
    }
    const std::size_t take = std::min(count, left);
    at.byte += DecodeUnits(chunk.bytes.get() + at.byte, take, out);
    at.unit += take;
    out += take;
    count -= take;
  }
  return at;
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
