#pragma once

#include <cstdint>
#include <string>

namespace tessivane {

// The one exception of the module: a negative code and a text for the host. Only the
// exported functions catch it.
struct CaptureException {
  CaptureException(int32_t code, const char16_t* message)
      : code(code), message(message ? message : u"") {}
  CaptureException(int32_t code, std::u16string message) : code(code), message(std::move(message)) {}

  int32_t code;
  std::u16string message;
};

}  // namespace tessivane
