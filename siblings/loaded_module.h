#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/capture_exception.h"

namespace tessivane {

// A library that the host has already loaded into the process. Looking one up never
// loads anything, and the module keeps no reference of its own on it: like a module
// handle, it is valid while the host keeps the library loaded.
class LoadedModule {
 public:
  // The loaded library of that file name (as the loader knows it), or none.
  static LoadedModule FindByName(const char* fileName);
  // The first loaded library (at most 1,024 are looked at) whose file name, after the
  // last "/", equals fileName ignoring case and that exports every one of the names.
  static LoadedModule FindInModuleList(const char* fileName,
                                       std::initializer_list<const char*> requiredExports);

  explicit operator bool() const { return handle_ != nullptr; }
  bool Exports(const char* symbol) const;
  void* Resolve(const char* symbol) const;
  bool ExportsAll(std::initializer_list<const char*> symbols) const;

 private:
  explicit LoadedModule(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// Resolves name into slot; a missing function throws `code` with the function's name.
template <typename F>
void BindFunction(const LoadedModule& module, const char* name, F& slot, int32_t code) {
  void* address = module.Resolve(name);
  if (!address) {
    throw CaptureException(code, std::u16string(name, name + std::char_traits<char>::length(name)));
  }
  slot = reinterpret_cast<F>(address);
}

}  // namespace tessivane
