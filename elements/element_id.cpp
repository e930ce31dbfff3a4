#include "elements/element_id.h"

#include "output/text_format.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

std::u16string MakeControlId(const FFSnapshotGenerator* generator, const char16_t* family,
                             const std::u16string& tag, platform::Node* node) {
  auto window = reinterpret_cast<intptr_t>(generator ? generator->GetWindow() : nullptr);
  std::u16string id = FormatInt64(window);
  id += family;
  id += tag;
  id += u':';
  id += FormatUInt64(node ? node->Identity() : 0);
  return id;
}

}  // namespace tessivane
