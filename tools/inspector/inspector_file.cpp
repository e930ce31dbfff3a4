/*
 * Writes the built inspector page to disk through a temporary file and a rename, and reads a
 * file's bytes whole.
 */
#include "tools/inspector/inspector_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tessivane::inspector {

bool WriteInspectorFile(const std::string& path, const InspectorSource& source, std::string& error) {
  std::string page;
  try {
    page = BuildInspectorPage(source);
  } catch (const InspectorError& failure) {
    error = failure.what();
    return false;
  }
  // Written beside the target and renamed over it, so a failed run leaves no half page.
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) file.write(page.data(), static_cast<std::streamsize>(page.size()));
    // The flush is checked too, so a failure that appears only when buffered bytes reach the file
    // is still reported and the partial file is removed.
    if (!file || !file.flush()) {
      error = "cannot write " + temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ReadBinaryFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // Reading to the end sets eof and fail, so only bad counts as a failure; an empty file yields an
  // empty string.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

}  // namespace tessivane::inspector
