// The in-memory capture configuration behind a FennixConfiguration handle.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace fennix {

struct ControlCommand {
  std::u16string name;
  std::u16string type;
  std::u16string value;
};

// The commands queued for one control; the set is named by that control's id.
struct ControlCommandSet {
  std::u16string name;
  std::vector<ControlCommand> commands;
};

class CaptureConfiguration {
 public:
  std::u16string controlId;
  int maxItemCount = -1;
  bool hasPointOfInterest = false;
  int pointX = 0;
  int pointY = 0;
  bool captureAllImages = false;
  std::vector<std::u16string> queries;
  std::vector<std::u16string> referencedSymbols;
  std::u16string lastCaptureError;

  // Sets in the order their first command was added.
  const std::vector<ControlCommandSet>& CommandSets() const { return commandSets_; }
  const ControlCommandSet* FindCommandSet(const std::u16string& name) const;
  ControlCommandSet* FindCommandSet(const std::u16string& name);
  // Appends a command to the named set, creating the set at the end when it is new.
  void AddCommand(const std::u16string& setName, ControlCommand command);

 private:
  std::vector<ControlCommandSet> commandSets_;
  // Position of each set in commandSets_, so lookups by control id stay constant time.
  std::unordered_map<std::u16string, std::size_t> setIndexByName_;
};

}  // namespace fennix
