#pragma once

#include <optional>
#include <string>

#include "tools/inspector/inspector_page.h"

namespace tessivane::inspector {

// Builds the inspector page and writes it to `path`, replacing the file only once the page
// is complete. Returns false and fills `error` when the capture cannot be read or the file
// cannot be written.
bool WriteInspectorFile(const std::string& path, const InspectorSource& source, std::string& error);

// A file's bytes (a screenshot saved by the live browser), or nothing when it cannot be read.
std::optional<std::string> ReadBinaryFile(const std::string& path);

}  // namespace tessivane::inspector
