#pragma once

#include <string>
#include <string_view>

namespace tessivane::platform::model {

// Resolves a URL reference against a base address the way a browser resolves "href" and
// "src": absolute references stay, relative ones are merged with the base and their dot
// segments removed. A reference that cannot be resolved (a base without hierarchy, such as
// "about:blank") comes back as written.
std::u16string ResolveURL(std::u16string_view base, std::u16string_view reference);

}  // namespace tessivane::platform::model
