#include "elements/element_id.h"

#include <cstdint>
#include <string_view>

#include "snapshot/snapshot_generator.h"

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

}  // namespace

std::u16string MakeControlId(const FFSnapshotGenerator* generator, const char16_t* family,
                             const std::u16string& tag, platform::Node* node) {
  // Every element of a capture has one: built in place, in one allocation.
  char16_t windowText[24];
  char16_t* const windowEnd = windowText + 24;
  const auto window = static_cast<int64_t>(reinterpret_cast<intptr_t>(generator ? generator->GetWindow() : nullptr));
  const uint64_t magnitude = window < 0 ? 0 - static_cast<uint64_t>(window) : static_cast<uint64_t>(window);
  char16_t* windowStart = FormatDigits(magnitude, windowEnd);
  if (window < 0) *--windowStart = u'-';
  char16_t identityText[24];
  char16_t* const identityEnd = identityText + 24;
  char16_t* identityStart = FormatDigits(node ? node->Identity() : 0, identityEnd);

  const std::u16string_view familyText(family);
  std::u16string id;
  id.reserve(static_cast<size_t>(windowEnd - windowStart) + familyText.size() + tag.size() + 1 +
             static_cast<size_t>(identityEnd - identityStart));
  id.append(windowStart, windowEnd);
  id += familyText;
  id += tag;
  id += u':';
  id.append(identityStart, identityEnd);
  return id;
}

}  // namespace tessivane
