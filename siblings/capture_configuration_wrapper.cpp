/*
 * Wraps the function table of a capture-configuration library that is already loaded in the
 * process. The constructor resolves every entry into fn_, and each later method forwards to one or
 * more of those entries. Every library call returns a status where 0 means success.
 * CheckConfigurationResult turns any other status into a CaptureException that carries that status
 * and the library's own error text. Strings the library allocates are copied and then handed back
 * through DeleteString, and a command set opened by name is released on every path out of a read
 * or rewrite.
 */
#include "siblings/capture_configuration_wrapper.h"

#include <memory>

#include "base/capture_exception.h"
#include "base/error_codes.h"
#include "siblings/loaded_module.h"

namespace tessivane {

namespace {

constexpr const char* kLibraryName = "libFennix.so";
// Length in UTF-16 units including the terminator, so at most 499 units of the library's error
// text reach the exception.
constexpr int kErrorTextSize = 500;

}  // namespace

CaptureConfigurationWrapper::CaptureConfigurationWrapper() {
  // The library is looked up among modules already in the process, not loaded here; when it is
  // absent, construction throws before any entry of fn_ is bound.
  LoadedModule module = LoadedModule::FindByName(kLibraryName);
  if (!module) throw CaptureException(ERROR_CAPTURECONFIGURATION_GETMODULEHANDLEFAILURE, u"");
// Each entry is resolved using its own member name as the symbol text, with the not-found code
// handed to BindFunction for a missing symbol.
#define TESSIVANE_BIND(name) \
  BindFunction(module, #name, fn_.name, ERROR_CAPTURECONFIGURATION_FUNCTIONNOTFOUND)
  TESSIVANE_BIND(CreateCaptureConfiguration);
  TESSIVANE_BIND(DeleteCaptureConfiguration);
  TESSIVANE_BIND(SerializeCaptureConfiguration);
  TESSIVANE_BIND(DeserializeCaptureConfiguration);
  TESSIVANE_BIND(SetControlId);
  TESSIVANE_BIND(GetControlId);
  TESSIVANE_BIND(SetMaxItemCount);
  TESSIVANE_BIND(GetMaxItemCount);
  TESSIVANE_BIND(SetPointOfInterest);
  TESSIVANE_BIND(HasPointOfInterest);
  TESSIVANE_BIND(GetPointOfInterest);
  TESSIVANE_BIND(ShouldCaptureAllImages);
  TESSIVANE_BIND(SetShouldCaptureAllImages);
  TESSIVANE_BIND(AddQuery);
  TESSIVANE_BIND(GetQuery);
  TESSIVANE_BIND(GetNumQueries);
  TESSIVANE_BIND(AddReferencedSymbol);
  TESSIVANE_BIND(GetReferencedSymbol);
  TESSIVANE_BIND(GetNumReferencedSymbols);
  TESSIVANE_BIND(GetNumControlCommandSets);
  TESSIVANE_BIND(GetControlCommandSetByIndex);
  TESSIVANE_BIND(GetControlCommandSetByName);
  TESSIVANE_BIND(GetNumControlCommands);
  TESSIVANE_BIND(GetControlCommandName);
  TESSIVANE_BIND(SetControlCommandName);
  TESSIVANE_BIND(UpdateControlCommand);
  TESSIVANE_BIND(GetControlCommandType);
  TESSIVANE_BIND(GetControlCommandValue);
  TESSIVANE_BIND(AddControlCommand);
  TESSIVANE_BIND(DeleteControlCommandSet);
  TESSIVANE_BIND(DeleteString);
  TESSIVANE_BIND(GetLastCaptureConfigurationError);
  TESSIVANE_BIND(SetLastCaptureError);
  TESSIVANE_BIND(GetLastCaptureError);
#undef TESSIVANE_BIND
}

void CaptureConfigurationWrapper::CheckConfigurationResult(int result) const {
  if (result == 0) return;
  char16_t text[kErrorTextSize] = {};
  fn_.GetLastCaptureConfigurationError(text, kErrorTextSize);
  // The last unit is zeroed after the call, so the exception text ends inside the buffer even when
  // the library filled it completely.
  text[kErrorTextSize - 1] = 0;
  throw CaptureException(result, text);
}

std::u16string CaptureConfigurationWrapper::TakeString(char16_t* text) const {
  // A null pointer reads as empty text; DeleteString still receives the pointer, null included, so
  // each string handed to this method is released once.
  std::u16string copy = text ? text : u"";
  fn_.DeleteString(text);
  return copy;
}

bool CaptureConfigurationWrapper::HasPointOfInterest(ConfigurationHandle configuration) const {
  int has = 0;
  CheckConfigurationResult(fn_.HasPointOfInterest(configuration, &has));
  return has != 0;
}

bool CaptureConfigurationWrapper::ShouldCaptureAllImages(ConfigurationHandle configuration) const {
  int should = 0;
  CheckConfigurationResult(fn_.ShouldCaptureAllImages(configuration, &should));
  return should != 0;
}

void CaptureConfigurationWrapper::GetPointOfInterest(ConfigurationHandle configuration, int& x,
                                                     int& y) const {
  CheckConfigurationResult(fn_.GetPointOfInterest(configuration, &x, &y));
}

int CaptureConfigurationWrapper::GetNumQueries(ConfigurationHandle configuration) const {
  int count = 0;
  CheckConfigurationResult(fn_.GetNumQueries(configuration, &count));
  return count;
}

int CaptureConfigurationWrapper::GetNumControlCommandSets(ConfigurationHandle configuration) const {
  int count = 0;
  CheckConfigurationResult(fn_.GetNumControlCommandSets(configuration, &count));
  return count;
}

std::u16string CaptureConfigurationWrapper::GetQuery(ConfigurationHandle configuration,
                                                     int index) const {
  char16_t* text = nullptr;
  CheckConfigurationResult(fn_.GetQuery(configuration, index, &text));
  return TakeString(text);
}

namespace {

// Releases a command-set handle on every path out of a read.
struct SetHandle {
  int (*release)(FennixCommandSet*);
  FennixCommandSet* set = nullptr;
  ~SetHandle() {
    if (set) release(set);
  }
};

}  // namespace

std::vector<ControlCommand> CaptureConfigurationWrapper::ReadControlCommands(
    ConfigurationHandle configuration, const std::u16string& controlId) const {
  // The guard releases the set if any check below throws; on the normal path the set is detached
  // from the guard before the explicit release, so it is not released twice.
  SetHandle handle{fn_.DeleteControlCommandSet};
  CheckConfigurationResult(
      fn_.GetControlCommandSetByName(configuration, controlId.c_str(), &handle.set));
  int count = 0;
  CheckConfigurationResult(fn_.GetNumControlCommands(handle.set, &count));
  std::vector<ControlCommand> commands;
  // A negative count reserves nothing and makes the loop below run zero times.
  commands.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int i = 0; i < count; ++i) {
    ControlCommand command;
    char16_t* text = nullptr;
    CheckConfigurationResult(fn_.GetControlCommandName(handle.set, i, &text));
    command.name = TakeString(text);
    // Reset after each take, so a call that succeeds without writing leaves null, which reads as
    // empty text, instead of the pointer just released.
    text = nullptr;
    CheckConfigurationResult(fn_.GetControlCommandType(handle.set, i, &text));
    command.type = TakeString(text);
    text = nullptr;
    CheckConfigurationResult(fn_.GetControlCommandValue(handle.set, i, &text));
    command.value = TakeString(text);
    commands.push_back(std::move(command));
  }
  FennixCommandSet* set = handle.set;
  handle.set = nullptr;
  // Released outside the guard so that a failing release surfaces as an exception rather than
  // being ignored in a destructor.
  CheckConfigurationResult(fn_.DeleteControlCommandSet(set));
  return commands;
}

void CaptureConfigurationWrapper::RewriteControlCommand(ConfigurationHandle configuration,
                                                        const std::u16string& controlId,
                                                        int index,
                                                        const ControlCommand& command) const {
  SetHandle handle{fn_.DeleteControlCommandSet};
  CheckConfigurationResult(
      fn_.GetControlCommandSetByName(configuration, controlId.c_str(), &handle.set));
  // UpdateControlCommand receives both the configuration and the open set; the index is passed on
  // as given.
  CheckConfigurationResult(fn_.UpdateControlCommand(configuration, handle.set, index,
                                                    command.name.c_str(), command.type.c_str(),
                                                    command.value.c_str()));
  FennixCommandSet* set = handle.set;
  handle.set = nullptr;
  CheckConfigurationResult(fn_.DeleteControlCommandSet(set));
}

void CaptureConfigurationWrapper::ReportCommandError(ConfigurationHandle configuration,
                                                     const std::u16string& text) const {
  CheckConfigurationResult(fn_.SetLastCaptureError(configuration, text.c_str()));
}

std::u16string CaptureConfigurationWrapper::Serialize(ConfigurationHandle configuration) const {
  char16_t* text = nullptr;
  int length = 0;
  int result = fn_.SerializeCaptureConfiguration(configuration, &text, &length);
  // On failure, any text the library produced is released first, because the throw from
  // CheckConfigurationResult skips the release further down.
  if (result != 0) {
    fn_.DeleteString(text);
    CheckConfigurationResult(result);
  }
  // The copy takes exactly `length` units rather than stopping at a terminator, so embedded zero
  // units are kept: length 3 over "a\0b" yields three units. A null pointer or a non-positive
  // length gives empty text.
  std::u16string copy = text ? std::u16string(text, length > 0 ? static_cast<size_t>(length) : 0)
                             : std::u16string();
  fn_.DeleteString(text);
  return copy;
}

void CaptureConfigurationWrapper::Deserialize(ConfigurationHandle configuration,
                                              const std::u16string& text) const {
  CheckConfigurationResult(fn_.DeserializeCaptureConfiguration(configuration, text.c_str()));
}

}  // namespace tessivane
