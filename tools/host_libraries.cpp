/*
 * Opens the three host libraries from one folder and binds by name, through dlsym, each function a
 * host calls. Load opens them in a fixed order, the XML utility library first and the module last,
 * then fills the function-pointer fields. It stops at the first missing library or symbol and
 * leaves a message in error. The destructor closes each opened handle in reverse order.
 */
#include "tools/host_libraries.h"

#include <dlfcn.h>

namespace tessivane::host {

namespace {

template <typename F>
bool Bind(void* handle, const char* library, const char* name, F& slot, std::string& error) {
  // The slot is written even when the lookup fails, so a missing function leaves its field null.
  slot = reinterpret_cast<F>(dlsym(handle, name));
  if (!slot) error = std::string(library) + " lacks " + name;
  return slot != nullptr;
}

}  // namespace

bool HostLibraries::Load(const std::string& directory, std::string& error) {
  const char* names[3] = {"libZorXMLUtil.so", "libFennix.so", "libtessivane.so"};
  for (int i = 0; i < 3; ++i) {
    std::string path = directory + "/" + names[i];
    // RTLD_GLOBAL lets each later library resolve symbols from the ones opened before it. A
    // failure here leaves the earlier handles open until the destructor runs.
    handles[i] = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handles[i]) {
      const char* reason = dlerror();
      error = "cannot load " + path + ": " + (reason ? reason : "unknown reason");
      return false;
    }
  }
  // This one is optional: it stays null when the library lacks it, and its absence never makes
  // Load fail.
  CopyStreamPieceToBuffer = reinterpret_cast<decltype(CopyStreamPieceToBuffer)>(
      dlsym(handles[0], "CopyStreamPieceToBuffer"));
#define BIND(index, name) Bind(handles[index], names[index], #name, name, error)
  // The && chain stops at the first failing Bind, so error names only the first missing function,
  // as in "libFennix.so lacks AddQuery".
  return BIND(0, CreateStream) && BIND(0, DeleteStream) && BIND(0, CalculateStreamSize) &&
         BIND(0, CopyStreamToBuffer) && BIND(0, GetLastXMLUtilError) &&
         BIND(1, CreateCaptureConfiguration) && BIND(1, DeleteCaptureConfiguration) &&
         BIND(1, DeserializeCaptureConfiguration) && BIND(1, SetMaxItemCount) &&
         BIND(1, SetPointOfInterest) && BIND(1, SetShouldCaptureAllImages) &&
         BIND(1, AddQuery) && BIND(1, AddControlCommand) &&
         BIND(1, GetLastCaptureConfigurationError) && BIND(1, GetLastCaptureError) &&
         BIND(1, DeleteString) && BIND(2, CaptureInit) && BIND(2, CaptureControlInfo) &&
         BIND(2, TrySetSubmenu) && BIND(2, WriteControlInfo) && BIND(2, WriteControlHTML) &&
         BIND(2, DeleteControlInfo) && BIND(2, ModuleUnloadOccuring) &&
         BIND(2, GetLastCAPError);
#undef BIND
}

HostLibraries::~HostLibraries() {
  // The module goes first; the siblings it bound stay loaded until it is gone.
  for (int i = 2; i >= 0; --i) {
    if (handles[i]) dlclose(handles[i]);
  }
}

}  // namespace tessivane::host
