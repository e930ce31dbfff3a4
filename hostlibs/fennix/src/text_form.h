// The configuration's text form: a header line, then one record per line, strings quoted
// and escaped so that any UTF-16 text (lone surrogates included) survives a round trip.
// The grammar is in docs/hostlibs-fennix.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "capture_configuration.h"

namespace fennix {

std::u16string SerializeConfiguration(const CaptureConfiguration& configuration);

struct TextFormError {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in UTF-16 code units
  std::string problem;
};

// Parses the whole text into result; on malformed text returns false with the first
// problem in error and result in an unspecified state.
bool ParseConfiguration(std::u16string_view text, CaptureConfiguration& result,
                        TextFormError& error);

}  // namespace fennix
