// The compact form a stream keeps its UTF-16 code units in: each unit on its own as one,
// two or three bytes (the UTF-8 byte patterns applied to the unit's 16-bit value, surrogates
// included, so any sequence of units comes back exactly). Markup and most page text are
// ASCII and take one byte per unit, half of what UTF-16 takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorxml {

// The most bytes one code unit takes.
inline constexpr std::size_t kMaxUnitBytes = 3;

// Encodes `count` units into `out`, which has room for count * kMaxUnitBytes bytes.
// Returns the bytes written. With `prefetchAhead` (for output memory that is not in the
// caches) long runs of ASCII ask for the output's lines that many bytes ahead.
std::size_t EncodeUnits(const char16_t* units, std::size_t count, std::uint8_t* out,
                        std::size_t prefetchAhead = 0);

// Decodes `count` units from `bytes` (made by EncodeUnits) into `out`. Returns the bytes read.
std::size_t DecodeUnits(const std::uint8_t* bytes, std::size_t count, char16_t* out);

// The bytes that `count` units starting at `bytes` take.
std::size_t SkipUnits(const std::uint8_t* bytes, std::size_t count);

}  // namespace zorxml
