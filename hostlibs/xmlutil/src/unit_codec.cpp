#include "unit_codec.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zorxml {
namespace {

// Runs of ASCII are handled a block at a time; the rest unit by unit.
constexpr std::size_t kBlock = 16;

#ifdef __SSE2__
// Whether all eight 16-bit units are below 0x80.
inline bool AllAscii(__m128i units) {
  const __m128i high = _mm_and_si128(units, _mm_set1_epi16(-128));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
}
#endif

}  // namespace

std::size_t EncodeUnits(const char16_t* units, std::size_t count, std::uint8_t* out,
                        std::size_t prefetchAhead) {
  std::uint8_t* const start = out;
  std::size_t i = 0;
  // Blocks that held other units are not tried again unit by unit: text that is mostly
  // not ASCII costs no block tests.
  std::size_t retryLong = 0, retryShort = 0;
  while (i < count) {
#ifdef __SSE2__
    // Long appends of markup (a writer's buffer) go 64 ASCII units at a time, short pieces
    // and the rest in blocks of 16 and 8.
    while (i >= retryLong && count - i >= 64) {
      const __m128i* in = reinterpret_cast<const __m128i*>(units + i);
      const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
      const __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
      const __m128i e = _mm_loadu_si128(in + 4), f = _mm_loadu_si128(in + 5);
      const __m128i g = _mm_loadu_si128(in + 6), h = _mm_loadu_si128(in + 7);
      const __m128i all = _mm_or_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)),
                                       _mm_or_si128(_mm_or_si128(e, f), _mm_or_si128(g, h)));
      if (!AllAscii(all)) {
        retryLong = i + 64;
        break;
      }
      // One line of output per round: the line that far ahead is asked for.
      if (prefetchAhead) __builtin_prefetch(out + prefetchAhead, 0, 3);
      __m128i* to = reinterpret_cast<__m128i*>(out);
      _mm_storeu_si128(to, _mm_packus_epi16(a, b));
      _mm_storeu_si128(to + 1, _mm_packus_epi16(c, d));
      _mm_storeu_si128(to + 2, _mm_packus_epi16(e, f));
      _mm_storeu_si128(to + 3, _mm_packus_epi16(g, h));
      out += 64;
      i += 64;
    }
    if (i == count) break;
    if (i >= retryShort) {
      if (count - i >= 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        if (AllAscii(_mm_or_si128(low, high))) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
          out += 16;
          i += 16;
          continue;
        }
      }
      if (count - i >= 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (AllAscii(block)) {
          _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(block, block));
          out += 8;
          i += 8;
          continue;
        }
      }
      retryShort = i + 8;
    }
#endif
    const char16_t c = units[i++];
    if (c < 0x80) {
      *out++ = static_cast<std::uint8_t>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<std::uint8_t>(0xC0 | (c >> 6));
      *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<std::uint8_t>(0xE0 | (c >> 12));
      *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t DecodeUnits(const std::uint8_t* bytes, std::size_t count, char16_t* out) {
  const std::uint8_t* const start = bytes;
  std::size_t i = 0;
  while (i < count) {
#ifdef __SSE2__
    // count - i units take at least that many bytes, so a whole block can be read.
    if (count - i >= kBlock) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      if (_mm_movemask_epi8(block) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(block, zero));
        bytes += kBlock;
        i += kBlock;
        continue;
      }
    }
#endif
    const std::uint8_t lead = *bytes;
    if (lead < 0x80) {
      out[i] = lead;
      bytes += 1;
    } else if (lead < 0xE0) {
      out[i] = static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes[1] & 0x3F));
      bytes += 2;
    } else {
      out[i] = static_cast<char16_t>(((lead & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) |
                                     (bytes[2] & 0x3F));
      bytes += 3;
    }
    ++i;
  }
  return static_cast<std::size_t>(bytes - start);
}

std::size_t SkipUnits(const std::uint8_t* bytes, std::size_t count) {
  const std::uint8_t* const start = bytes;
  for (; count > 0; --count) {
    const std::uint8_t lead = *bytes;
    bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
  }
  return static_cast<std::size_t>(bytes - start);
}

}  // namespace zorxml
