/*
 * Finds libraries that the host has already loaded, without loading anything. FindByName asks the
 * loader by name. FindInModuleList walks the loader's list of loaded objects, matches file names
 * ignoring case, and checks each match for the required exports. Handles come from PeekLoaded,
 * which drops its extra reference at once, and Resolve looks symbols up with dlsym.
 */
#include "siblings/loaded_module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace tessivane {

namespace {

// Caps how many paths are collected. When the callback returns 1, dl_iterate_phdr stops walking.
constexpr size_t kMaxModules = 1024;

// dlopen with RTLD_NOLOAD finds a loaded library without loading it but counts a
// reference; dropping that reference at once leaves the host's count as it was.
void* PeekLoaded(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle;
}

std::string_view FileNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

LoadedModule LoadedModule::FindByName(const char* fileName) {
  return LoadedModule(PeekLoaded(fileName));
}

LoadedModule LoadedModule::FindInModuleList(const char* fileName,
                                            std::initializer_list<const char*> requiredExports) {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* list = static_cast<std::vector<std::string>*>(data);
        // Skips entries with no name, since the main program reports an empty name, and names too
        // long to be a path.
        if (info->dlpi_name && info->dlpi_name[0] != '\0' &&
            std::strlen(info->dlpi_name) < PATH_MAX) {
          list->emplace_back(info->dlpi_name);
        }
        return list->size() >= kMaxModules ? 1 : 0;
      },
      &paths);
  // Paths are collected first and matched afterwards, so dlopen is never called from inside the
  // iteration callback.
  for (const std::string& path : paths) {
    std::string name(FileNameOf(path));
    if (strcasecmp(name.c_str(), fileName) != 0) continue;
    LoadedModule candidate(PeekLoaded(path.c_str()));
    if (candidate && candidate.ExportsAll(requiredExports)) return candidate;
  }
  return LoadedModule(nullptr);
}

bool LoadedModule::Exports(const char* symbol) const { return Resolve(symbol) != nullptr; }

void* LoadedModule::Resolve(const char* symbol) const {
  return handle_ ? dlsym(handle_, symbol) : nullptr;
}

bool LoadedModule::ExportsAll(std::initializer_list<const char*> symbols) const {
  for (const char* symbol : symbols) {
    if (!Exports(symbol)) return false;
  }
  return true;
}

}  // namespace tessivane
