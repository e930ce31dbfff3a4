#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tessivane {

class FFSnapshotGenerator;

// The captures the host holds. Each generator that CaptureControlInfo hands out is
// registered under a handle number that is never used again, and every export that takes
// a handle looks it up here: a deleted, stale or foreign handle is refused instead of
// followed. A capture found for one call stays alive until that call ends, even if the
// host (against the contract) deletes it from another thread meanwhile.
class LiveCaptures {
 public:
  using Handle = void*;

  LiveCaptures() = default;
  // Captures the host never deleted are left as they are, not torn down: at unload the
  // XML library and the browser objects they refer to may already be gone.
  ~LiveCaptures();

  Handle Add(std::unique_ptr<FFSnapshotGenerator> generator);
  // The capture behind handle; null when handle is no live capture.
  std::shared_ptr<FFSnapshotGenerator> Find(Handle handle) const;
  // Takes the capture out; null when handle is no live capture.
  std::shared_ptr<FFSnapshotGenerator> Remove(Handle handle);

 private:
  mutable std::mutex lock_;
  std::unordered_map<uintptr_t, std::shared_ptr<FFSnapshotGenerator>> captures_;
  // Handle numbers count up in steps of 16 from an arbitrary start, so they never repeat
  // within a process and never look like small integers.
  uintptr_t next_ = 0x7E550000;
};

// The module's one registry, destroyed when the module unloads.
LiveCaptures& Captures();

}  // namespace tessivane
