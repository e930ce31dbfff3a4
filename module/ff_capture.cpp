#include "module/ff_capture.h"

#include <mutex>

namespace tessivane {

namespace {

// The install path and the context pointer, guarded together: the contract lets only one
// call run at a time, but a host that breaks it must not race on either.
struct ContextState {
  std::mutex lock;
  std::u16string installPath;
  std::shared_ptr<const FFCapture> capture;
};

ContextState& State() {
  static ContextState state;
  return state;
}

}  // namespace

void SetGlobalInstallPath(const char16_t* path) {
  std::u16string copy = path;
  ContextState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  state.installPath.swap(copy);
}

std::shared_ptr<const FFCapture> EnsureCapture() {
  ContextState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.capture) state.capture = std::make_shared<const FFCapture>(state.installPath);
  return state.capture;
}

void DestroyCapture() {
  std::shared_ptr<const FFCapture> dropped;
  ContextState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  dropped.swap(state.capture);
}

}  // namespace tessivane
