#include "xml_stream.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "safe_text.h"
#include "unit_codec.h"

namespace zorxml {
namespace {

// 8 KB first, doubling to 2 MB: small documents stay small, large ones cost one
// allocation per 2 MB.
constexpr std::size_t kFirstChunkBytes = 8192;
constexpr std::size_t kLargestChunkBytes = std::size_t{2} << 20;

// The largest chunks are mapped on a huge-page boundary and advised to be backed by huge
// pages: a large document's chunks (hundreds of megabytes at 100,000 elements) then cost
// few address translation misses. Under AddressSanitizer they come from the heap, where
// the sanitizer's leak check and bounds cover them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORXML_CHUNKS_FROM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZORXML_CHUNKS_FROM_HEAP 1
#endif
#ifdef ZORXML_CHUNKS_FROM_HEAP
constexpr bool kMapLargestChunks = false;
#else
constexpr bool kMapLargestChunks = true;
#endif
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
static_assert(kLargestChunkBytes == kHugePageBytes);

// Chunks start on a cache line, so that the stage's lines are the chunk's lines.
constexpr std::align_val_t kChunkAlignment{64};

bool IsMapped(std::size_t capacity) { return kMapLargestChunks && capacity == kHugePageBytes; }

std::uint8_t* AllocateChunk(std::size_t capacity) {
  if (!IsMapped(capacity)) return static_cast<std::uint8_t*>(::operator new(capacity, kChunkAlignment));
  // One huge page more than needed, then what lies outside the aligned chunk back.
  void* mapping = mmap(nullptr, 2 * capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + capacity - 1) & ~(capacity - 1);
  if (aligned > start) munmap(mapping, aligned - start);
  if (start + capacity > aligned) munmap(reinterpret_cast<void*>(aligned + capacity), start + capacity - aligned);
  madvise(reinterpret_cast<void*>(aligned), capacity, MADV_HUGEPAGE);  // advice only
  return reinterpret_cast<std::uint8_t*>(aligned);
}

constexpr std::size_t kLineBytes = 64;

// Copies `count` bytes (whole lines) to `to` with streaming stores where the processor has
// them; `from` is line-aligned, `to` at least 16-byte aligned (a chunk's start, then whole
// lines on).
void StreamLines(const std::uint8_t* from, std::size_t count, std::uint8_t* to) {
#ifdef __SSE2__
  for (std::size_t i = 0; i < count; i += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_load_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
#else
  std::memcpy(to, from, count);
#endif
}

// Orders the streaming stores before any later read of the chunks.
void Fence() {
#ifdef __SSE2__
  _mm_sfence();
#endif
}

std::size_t TerminatedLength(const char16_t* text) {
  const char16_t* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

}  // namespace

void ChunkedText::ChunkFree::operator()(std::uint8_t* bytes) const {
  if (IsMapped(capacity)) {
    munmap(bytes, capacity);
  } else {
    ::operator delete(bytes, kChunkAlignment);
  }
}

void ChunkedText::Restore(const Mark& mark) {
  // Rare (a failed append, a reset): the stage goes into its chunk, and is filled again
  // from the chunk the mark lies in.
  if (streaming_) FlushStage(true);
  size_ = mark.size;
  chunk_ = mark.chunk;
  streaming_ = false;
  if (!chunks_.empty()) {
    Chunk& chunk = chunks_[chunk_];
    chunk.used = mark.used;
    if (Streams(chunk) && stage_) {
      Fence();
      stageStart_ = mark.used & ~(kLineBytes - 1);
      std::memcpy(stage_->bytes, chunk.bytes.get() + stageStart_, mark.used - stageStart_);
      streaming_ = true;
    }
  }
  if (cursor_.unit > size_) cursor_ = {};
}

void ChunkedText::FlushStage(bool all) {
  std::uint8_t* const to = chunks_[chunk_].bytes.get() + stageStart_;
  const std::size_t staged = chunks_[chunk_].used - stageStart_;
  const std::size_t lines = staged & ~(kLineBytes - 1);
  StreamLines(stage_->bytes, lines, to);
  if (all) {
    std::memcpy(to + lines, stage_->bytes + lines, staged - lines);
    return;
  }
  std::memmove(stage_->bytes, stage_->bytes + lines, staged - lines);
  stageStart_ += lines;
}

void ChunkedText::Publish() const {
  if (!streaming_) return;
  const Chunk& chunk = chunks_[chunk_];
  std::memcpy(chunk.bytes.get() + stageStart_, stage_->bytes, chunk.used - stageStart_);
  Fence();
}

void ChunkedText::NextChunk() {
  // The stage of a chunk that streams, allocated before anything changes.
  if (!stage_ && size_ >= kStreamAfterUnits) {
    stage_ = std::make_unique<Stage>();
  }
  if (streaming_) FlushStage(true);
  streaming_ = false;
  const std::size_t next = chunks_.empty() ? 0 : chunk_ + 1;
  if (next == chunks_.size()) {
    const std::size_t capacity =
        chunks_.empty() ? kFirstChunkBytes
                        : std::min(chunks_.back().capacity * 2, kLargestChunkBytes);
    chunks_.reserve(chunks_.size() + 1);
    std::unique_ptr<std::uint8_t[], ChunkFree> bytes(AllocateChunk(capacity), ChunkFree{capacity});
    chunks_.push_back({std::move(bytes), capacity, 0, 0});
  }
  chunk_ = next;
  chunks_[chunk_].used = 0;
  chunks_[chunk_].first = size_;
  stageStart_ = 0;
  streaming_ = Streams(chunks_[chunk_]);
}

bool ChunkedText::Append(std::u16string_view text) {
  if (text.size() > kMaxStreamUnits - size_) return false;
  while (!text.empty()) {
    // A chunk is left for the next once it may lack room for one more unit.
    if (chunks_.empty() || chunks_[chunk_].capacity - chunks_[chunk_].used < kMaxUnitBytes) {
      NextChunk();
    }
    Chunk& chunk = chunks_[chunk_];
    std::size_t room = chunk.capacity - chunk.used;
    std::uint8_t* to = chunk.bytes.get() + chunk.used;
    if (streaming_) {
      if (kStageBytes - (chunk.used - stageStart_) < kMaxUnitBytes) FlushStage(false);
      room = std::min(room, kStageBytes - (chunk.used - stageStart_));
      to = stage_->bytes + (chunk.used - stageStart_);
    }
    const std::size_t take = std::min(text.size(), room / kMaxUnitBytes);
    chunk.used += EncodeUnits(text.data(), take, to);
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
  if (count == 0) return;
  Publish();
  cursor_ = CopyFrom(Seek(start), count, out);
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
