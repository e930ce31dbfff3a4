#include "elements/element_id.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "elements/capture_context.h"

namespace tessivane {

namespace {

// Decimal digits of value, written backwards from end; answers where they start.
char16_t* FormatDigits(uint64_t value, char16_t* end) {
  do {
    *--end = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

// The parts of a control id; the digits are kept in the object itself.
class ControlIdParts {
 public:
  ControlIdParts(const FFCaptureContext& context, const char16_t* family, const std::u16string& tag,
                 platform::Node* node)
      : family_(family), tag_(tag) {
    const auto window = static_cast<int64_t>(reinterpret_cast<intptr_t>(context.GetWindow()));
    const uint64_t magnitude = window < 0 ? 0 - static_cast<uint64_t>(window) : static_cast<uint64_t>(window);
    char16_t* windowStart = FormatDigits(magnitude, std::end(windowText_));
    if (window < 0) *--windowStart = u'-';
    windowStart_ = windowStart;
    identityStart_ = FormatDigits(node ? node->Identity() : 0, std::end(identityText_));
  }
  size_t Size() const {
    return static_cast<size_t>(std::end(windowText_) - windowStart_) + family_.size() + tag_.size() + 1 +
           static_cast<size_t>(std::end(identityText_) - identityStart_);
  }
  // Writes Size() units to out.
  void CopyTo(char16_t* out) const {
    out = std::copy(windowStart_, std::end(windowText_), out);
    out = std::copy(family_.begin(), family_.end(), out);
    out = std::copy(tag_.begin(), tag_.end(), out);
    *out++ = u':';
    std::copy(identityStart_, std::end(identityText_), out);
  }

 private:
  std::u16string_view family_;
  const std::u16string& tag_;
  char16_t windowText_[24];
  const char16_t* windowStart_;
  char16_t identityText_[24];
  const char16_t* identityStart_;
};

}  // namespace

std::u16string MakeControlId(const FFCaptureContext& context, const char16_t* family,
                             const std::u16string& tag, platform::Node* node) {
  // Every element of a capture has one: built in place, in one allocation.
  const ControlIdParts parts(context, family, tag, node);
  std::u16string id(parts.Size(), u'\0');
  parts.CopyTo(id.data());
  return id;
}

FFArenaText MakeControlIdText(FFElementArena* arena, const FFCaptureContext& context,
                              const char16_t* family, const std::u16string& tag, platform::Node* node) {
  const ControlIdParts parts(context, family, tag, node);
  FFArenaText id(arena, parts.Size());
  parts.CopyTo(id.data());
  return id;
}

}  // namespace tessivane
