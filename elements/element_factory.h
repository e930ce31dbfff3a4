#pragma once

#include <string>

#include "platform/platform.h"

namespace tessivane {

class FFElement;
struct FFXULElementInfo;
struct FFHTMLElementInfo;

// Decides which element class represents a prepared node, or that it gets none.
class FFElementFactory {
 public:
  static FFElementFactory& GetInstance();
  virtual ~FFElementFactory() = default;

  // The element for a chrome node, or null when the node gets none. The caller owns it.
  // window is handed to top-level window elements only. The URL bar takes its item limit
  // from the capture that asks (the generator of info), so captures never share one.
  // False when no chrome rule names the tag, so a walker need not prepare the node.
  static bool MayCreateXULElement(const std::u16string& tag);
  FFElement* CreateXULElement(FFXULElementInfo& info, const platform::Ref<platform::XULWindow>& window);
  // The element for a page node, or null when the node gets none. The caller owns it. The
  // factory may set the record's hidden flag.
  FFElement* CreateHTMLElement(FFHTMLElementInfo& info);

 private:
  FFElementFactory() = default;
};

}  // namespace tessivane
