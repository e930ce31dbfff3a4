#pragma once

// Half an emoji in the browser's text. A JavaScript string may hold a lone surrogate (a
// string cut between the two halves of a pair); the browser's JSON serializer writes it as
// an escape such as \ud83d, which has no UTF-8 form and which the JSON readers refuse. The
// live bridge carries it as U+FFFD, as the model holds such text from scenes, so that one
// cut string does not cost the whole answer.

#include <cstddef>
#include <string_view>

namespace tessivane::gecko {

// Whether the JSON text holds an escape of a lone surrogate (a high one not followed by an
// escape of a low one, or a low one on its own).
bool HasLoneSurrogateEscape(std::string_view json);

// Rewrites every such escape in place as \uFFFD (same length); escapes of whole pairs and
// escaped backslashes followed by "u" stay. Answers whether anything was rewritten.
bool ReplaceLoneSurrogateEscapes(char* json, size_t size);

}  // namespace tessivane::gecko
