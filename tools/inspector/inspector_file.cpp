#include "tools/inspector/inspector_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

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

}  // namespace tessivane::inspector
