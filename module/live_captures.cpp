/*
 * Keeps the captures handed to the host in one map from handle number to shared generator, guarded
 * by one mutex: Add registers and numbers a generator, Find copies out a share, Remove takes it
 * out, and the destructor leaves the rest alive.
 */
#include "module/live_captures.h"

#include "snapshot/snapshot_generator.h"

namespace tessivane {

LiveCaptures::~LiveCaptures() {
  // Each remaining share moves into a heap shared_ptr that is never deleted, so no generator's
  // destructor runs.
  for (auto& entry : captures_) new std::shared_ptr<FFSnapshotGenerator>(std::move(entry.second));
}

LiveCaptures::Handle LiveCaptures::Add(std::unique_ptr<FFSnapshotGenerator> generator) {
  std::shared_ptr<FFSnapshotGenerator> shared(std::move(generator));
  std::lock_guard<std::mutex> hold(lock_);
  const uintptr_t number = next_;
  captures_.emplace(number, std::move(shared));
  next_ += 16;
  return reinterpret_cast<Handle>(number);
}

std::shared_ptr<FFSnapshotGenerator> LiveCaptures::Find(Handle handle) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = captures_.find(reinterpret_cast<uintptr_t>(handle));
  return found == captures_.end() ? nullptr : found->second;
}

std::shared_ptr<FFSnapshotGenerator> LiveCaptures::Remove(Handle handle) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = captures_.find(reinterpret_cast<uintptr_t>(handle));
  if (found == captures_.end()) return nullptr;
  std::shared_ptr<FFSnapshotGenerator> taken = std::move(found->second);
  captures_.erase(found);
  return taken;
}

LiveCaptures& Captures() {
  static LiveCaptures captures;
  return captures;
}

}  // namespace tessivane
