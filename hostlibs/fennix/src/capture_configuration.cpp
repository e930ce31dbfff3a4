/*
 * Keeps each command set in a vector and its position in a map keyed by name, so both
 * FindCommandSet overloads go through the map and AddCommand keeps the two in step. A new set is
 * always appended at the end.
 */
#include "capture_configuration.h"

#include <utility>

namespace fennix {

const ControlCommandSet* CaptureConfiguration::FindCommandSet(const std::u16string& name) const {
  const auto found = setIndexByName_.find(name);
  return found == setIndexByName_.end() ? nullptr : &commandSets_[found->second];
}

ControlCommandSet* CaptureConfiguration::FindCommandSet(const std::u16string& name) {
  const auto found = setIndexByName_.find(name);
  return found == setIndexByName_.end() ? nullptr : &commandSets_[found->second];
}

void CaptureConfiguration::AddCommand(const std::u16string& setName, ControlCommand command) {
  if (ControlCommandSet* existing = FindCommandSet(setName)) {
    existing->commands.push_back(std::move(command));
    return;
  }
  // Build the new set aside so a failed allocation leaves the configuration as it was.
  ControlCommandSet added{setName, {}};
  added.commands.push_back(std::move(command));
  // The map entry is made first, pointing at the slot the set will take. If the push_back throws,
  // the entry is erased so no name indexes past the end.
  const auto position = setIndexByName_.emplace(setName, commandSets_.size()).first;
  try {
    commandSets_.push_back(std::move(added));
  } catch (...) {
    setIndexByName_.erase(position);
    throw;
  }
}

}  // namespace fennix
