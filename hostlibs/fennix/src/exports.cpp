// The C interface of libFennix.so. Every function checks its arguments, catches every
// exception and turns failures into a FENNIX_* code with a last-error text.

#include <Fennix.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture_configuration.h"
#include "last_error.h"
#include "text_form.h"

// The opaque handle behind FennixConfiguration*. CreateCaptureConfiguration allocates it with new
// and DeleteCaptureConfiguration deletes it; every other function reads or changes data in place.
struct FennixConfiguration {
  fennix::CaptureConfiguration data;
};

// Names its set instead of pointing into it, so the handle stays readable while the
// configuration grows, gains the set later or is replaced by Deserialize.
struct FennixCommandSet {
  // Compared with the configuration passed to the rewriting functions, so a handle cannot change
  // another configuration's commands; the readers look the set up through it.
  const FennixConfiguration* owner;
  // The control id the handle names, looked up afresh on each call, so a handle whose name has no
  // set in the configuration reads as an empty set.
  std::u16string name;
};

namespace {

using fennix::Fail;

// The function being served, for the error texts.
class Call {
 public:
  // function must outlive the Call; every caller passes a string literal, which becomes the prefix
  // of each error text.
  explicit Call(const char* function) : function_(function) {}

  // Runs body and returns its code. noexcept holds because every exception is caught here and
  // turned into a code, so none crosses the C interface. Every caught exception, not only
  // bad_alloc, is reported as FENNIX_ERROR_OUT_OF_MEMORY, with what() when there is one.
  template <typename Body>
  int Run(Body body) const noexcept {
    try {
      return body();
    } catch (const std::bad_alloc&) {
      return Fail(FENNIX_ERROR_OUT_OF_MEMORY, "%s: out of memory", function_);
    } catch (const std::exception& failure) {
      return Fail(FENNIX_ERROR_OUT_OF_MEMORY, "%s: %s", function_, failure.what());
    } catch (...) {
      return Fail(FENNIX_ERROR_OUT_OF_MEMORY, "%s: unexpected failure", function_);
    }
  }

  // Each helper below hands Fail a FENNIX_* code and a printf-style text that starts with the
  // function name. It returns what Fail returns, so callers can write return
  // call.NullConfiguration().
  int NullConfiguration() const {
    return Fail(FENNIX_ERROR_NULL_CONFIGURATION, "%s: the configuration is null", function_);
  }
  int NullSet() const {
    return Fail(FENNIX_ERROR_NULL_SET, "%s: the command set is null", function_);
  }
  int NullArgument(const char* name) const {
    return Fail(FENNIX_ERROR_NULL_ARGUMENT, "%s: %s is null", function_, name);
  }
  // Reports the index and the count seen: GetQuery with index 2 on two queries gives "GetQuery:
  // index 2 is out of range (2 queries)".
  int IndexOutOfRange(int index, std::size_t count, const char* items) const {
    return Fail(FENNIX_ERROR_INDEX_OUT_OF_RANGE, "%s: index %d is out of range (%zu %s)",
                function_, index, count, items);
  }
  // Reuses the out-of-memory code, so a list that has reached INT_MAX entries is refused as though
  // allocation had failed.
  int TooMany(const char* items) const {
    return Fail(FENNIX_ERROR_OUT_OF_MEMORY, "%s: the configuration cannot count more %s",
                function_, items);
  }
  int SetNotInConfiguration() const {
    return Fail(FENNIX_ERROR_SET_NOT_IN_CONFIGURATION,
                "%s: the command set belongs to another configuration", function_);
  }
  // Passes on the line, column and problem that ParseConfiguration reported, printed as given.
  int Malformed(const fennix::TextFormError& error) const {
    return Fail(FENNIX_ERROR_MALFORMED_TEXT, "%s: malformed text at line %zu, column %zu: %s",
                function_, error.line, error.column, error.problem.c_str());
  }
  int BadSize(int size) const {
    return Fail(FENNIX_ERROR_BAD_SIZE, "%s: the buffer size %d is not positive", function_, size);
  }

 private:
  const char* function_;
};

// The sign is checked before the cast, so a negative index such as -1 is refused instead of
// wrapping to a huge size_t; index 3 with count 3 is refused too.
bool InRange(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Counts leave through int, so no list may grow beyond INT_MAX entries.
bool Full(std::size_t count) { return count >= static_cast<std::size_t>(INT_MAX); }

// The add functions stop their lists at INT_MAX entries, the largest count that still fits the int
// cast here.
int CountOut(std::size_t count, int* out) {
  *out = static_cast<int>(count);
  return FENNIX_OK;
}

// Hands out a terminated copy that the caller frees with DeleteString.
int HandOut(std::u16string_view text, char16_t** out) {
  // Allocated with new[], which is why DeleteString frees with delete[]. A bad_alloc here
  // propagates to the caller's Run, becomes FENNIX_ERROR_OUT_OF_MEMORY and leaves *out untouched.
  auto* copy = new char16_t[text.size() + 1];
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = u'\0';
  *out = copy;
  return FENNIX_OK;
}

// The commands a handle names; none when its configuration holds no such set.
const std::vector<fennix::ControlCommand>* CommandsOf(const FennixCommandSet* set) {
  // Searches the handle's own configuration rather than one passed by the caller, so the read
  // functions take no configuration argument.
  const fennix::ControlCommandSet* found = set->owner->data.FindCommandSet(set->name);
  return found ? &found->commands : nullptr;
}

// Treats a missing set as empty, so a handle for an unused name reports zero commands and refuses
// every index.
std::size_t CommandCount(const std::vector<fennix::ControlCommand>* commands) {
  return commands ? commands->size() : 0;
}

// Shared by the three readers of one command field.
template <typename Field>
int GetCommandField(const Call& call, FennixCommandSet* set, int index, char16_t** out,
                    const char* outName, Field field) {
  // field points at one of the command's three strings, so this one body serves name, type and
  // value. The checks run in the order set, out, index.
  return call.Run([&]() -> int {
    if (!set) return call.NullSet();
    if (!out) return call.NullArgument(outName);
    const std::vector<fennix::ControlCommand>* commands = CommandsOf(set);
    if (!InRange(index, CommandCount(commands))) {
      return call.IndexOutOfRange(index, CommandCount(commands), "commands in the set");
    }
    return HandOut((*commands)[index].*field, out);
  });
}

// The command a set handle and index address inside configuration, for rewriting; both
// handles have been checked for null.
int FindCommandToRewrite(const Call& call, FennixConfiguration* configuration,
                         FennixCommandSet* set, int index, fennix::ControlCommand*& command) {
  // Checked before the lookup, so a handle from another configuration is refused even when this
  // configuration has a set of the same name.
  if (set->owner != configuration) return call.SetNotInConfiguration();
  fennix::ControlCommandSet* found = configuration->data.FindCommandSet(set->name);
  // A name with no set here counts as zero commands, so any index fails as out of range and
  // command stays unset.
  const std::size_t count = found ? found->commands.size() : 0;
  if (!InRange(index, count)) return call.IndexOutOfRange(index, count, "commands in the set");
  command = &found->commands[index];
  // FENNIX_OK is 0, so callers test the result with if (const int result = ...) and pass any
  // nonzero code straight on.
  return FENNIX_OK;
}

// Appends a copy of text to the list that the member pointer selects (queries or
// referencedSymbols). Duplicates are kept, and a list already at INT_MAX entries is refused.
int AddText(const Call& call, FennixConfiguration* configuration, const char16_t* text,
            const char* textName, std::vector<std::u16string> fennix::CaptureConfiguration::*list,
            const char* items) {
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!text) return call.NullArgument(textName);
    std::vector<std::u16string>& entries = configuration->data.*list;
    if (Full(entries.size())) return call.TooMany(items);
    entries.emplace_back(text);
    return FENNIX_OK;
  });
}

// Hands out a copy of the entry at index in the selected list; the caller frees it with
// DeleteString.
int GetText(const Call& call, FennixConfiguration* configuration, int index, char16_t** out,
            const char* outName, std::vector<std::u16string> fennix::CaptureConfiguration::*list,
            const char* items) {
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!out) return call.NullArgument(outName);
    const std::vector<std::u16string>& entries = configuration->data.*list;
    if (!InRange(index, entries.size())) return call.IndexOutOfRange(index, entries.size(), items);
    return HandOut(entries[index], out);
  });
}

// Reports the size of the selected list through CountOut. No index is involved, so only the two
// pointers are checked.
int GetTextCount(const Call& call, FennixConfiguration* configuration, int* count,
                 std::vector<std::u16string> fennix::CaptureConfiguration::*list) {
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!count) return call.NullArgument("count");
    return CountOut((configuration->data.*list).size(), count);
  });
}

}  // namespace

// The new handle starts from the CaptureConfiguration defaults: an empty control id, a max item
// count of -1, no point of interest, images not all captured and empty lists.
FENNIX_API int CreateCaptureConfiguration(FennixConfiguration** configuration) {
  const Call call("CreateCaptureConfiguration");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullArgument("configuration");
    *configuration = new FennixConfiguration;
    return FENNIX_OK;
  });
}

// Works without Run because nothing here allocates. Set handles are separate allocations, released
// with DeleteControlCommandSet.
FENNIX_API int DeleteCaptureConfiguration(FennixConfiguration* configuration) {
  const Call call("DeleteCaptureConfiguration");
  if (!configuration) return call.NullConfiguration();
  delete configuration;
  return FENNIX_OK;
}

FENNIX_API int SerializeCaptureConfiguration(FennixConfiguration* configuration, char16_t** text,
                                             int* length) {
  const Call call("SerializeCaptureConfiguration");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!text) return call.NullArgument("text");
    if (!length) return call.NullArgument("length");
    // Built before any output is written, so a failure leaves *text and *length as they were.
    const std::u16string form = fennix::SerializeConfiguration(configuration->data);
    // The length leaves through int, so a text form of INT_MAX or more code units is refused
    // before anything is handed out.
    if (Full(form.size())) return call.TooMany("characters in the text form");
    // HandOut's code goes unchecked because it only ever returns FENNIX_OK; its failures arrive as
    // exceptions that Run catches.
    HandOut(form, text);
    *length = static_cast<int>(form.size());
    return FENNIX_OK;
  });
}

FENNIX_API int DeserializeCaptureConfiguration(FennixConfiguration* configuration,
                                               const char16_t* text) {
  const Call call("DeserializeCaptureConfiguration");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!text) return call.NullArgument("text");
    // Parse into a fresh configuration so malformed text leaves the target untouched.
    fennix::CaptureConfiguration parsed;
    fennix::TextFormError error;
    if (!fennix::ParseConfiguration(text, parsed, error)) return call.Malformed(error);
    // Replaces every field at once, command sets included; existing set handles then resolve their
    // names against the parsed sets.
    configuration->data = std::move(parsed);
    return FENNIX_OK;
  });
}

FENNIX_API int SetControlId(FennixConfiguration* configuration, const char16_t* controlId) {
  const Call call("SetControlId");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!controlId) return call.NullArgument("controlId");
    // Stores a copy of the text up to its terminator, with no limit on length.
    configuration->data.controlId = controlId;
    return FENNIX_OK;
  });
}

FENNIX_API int GetControlId(FennixConfiguration* configuration, char16_t** controlId) {
  const Call call("GetControlId");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!controlId) return call.NullArgument("controlId");
    return HandOut(configuration->data.controlId, controlId);
  });
}

// Left out of the incomplete build that tests a host's binding of missing functions.
#ifndef FENNIX_INCOMPLETE
FENNIX_API int SetMaxItemCount(FennixConfiguration* configuration, int count) {
  const Call call("SetMaxItemCount");
  if (!configuration) return call.NullConfiguration();
  // Any int is stored as given, negative values included; the field starts at -1.
  configuration->data.maxItemCount = count;
  return FENNIX_OK;
}
#endif

// Needs no Run because it only copies an int and cannot throw.
FENNIX_API int GetMaxItemCount(FennixConfiguration* configuration, int* count) {
  const Call call("GetMaxItemCount");
  if (!configuration) return call.NullConfiguration();
  if (!count) return call.NullArgument("count");
  *count = configuration->data.maxItemCount;
  return FENNIX_OK;
}

FENNIX_API int SetPointOfInterest(FennixConfiguration* configuration, int x, int y) {
  const Call call("SetPointOfInterest");
  if (!configuration) return call.NullConfiguration();
  // Marks the point present. No function in this interface clears the flag except
  // DeserializeCaptureConfiguration, which replaces the whole configuration.
  configuration->data.hasPointOfInterest = true;
  configuration->data.pointX = x;
  configuration->data.pointY = y;
  return FENNIX_OK;
}

FENNIX_API int HasPointOfInterest(FennixConfiguration* configuration, int* has) {
  const Call call("HasPointOfInterest");
  if (!configuration) return call.NullConfiguration();
  if (!has) return call.NullArgument("has");
  *has = configuration->data.hasPointOfInterest ? 1 : 0;
  return FENNIX_OK;
}

// Reports the stored coordinates even when no point was set, in which case they are 0, 0;
// HasPointOfInterest tells the two cases apart.
FENNIX_API int GetPointOfInterest(FennixConfiguration* configuration, int* x, int* y) {
  const Call call("GetPointOfInterest");
  if (!configuration) return call.NullConfiguration();
  if (!x) return call.NullArgument("x");
  if (!y) return call.NullArgument("y");
  *x = configuration->data.pointX;
  *y = configuration->data.pointY;
  return FENNIX_OK;
}

FENNIX_API int ShouldCaptureAllImages(FennixConfiguration* configuration, int* should) {
  const Call call("ShouldCaptureAllImages");
  if (!configuration) return call.NullConfiguration();
  if (!should) return call.NullArgument("should");
  *should = configuration->data.captureAllImages ? 1 : 0;
  return FENNIX_OK;
}

FENNIX_API int SetShouldCaptureAllImages(FennixConfiguration* configuration, int should) {
  const Call call("SetShouldCaptureAllImages");
  if (!configuration) return call.NullConfiguration();
  // Any nonzero int counts as true and reads back as 1: 5 is stored as true and
  // ShouldCaptureAllImages then yields 1.
  configuration->data.captureAllImages = should != 0;
  return FENNIX_OK;
}

// Queries are kept as plain text; nothing here checks their syntax.
FENNIX_API int AddQuery(FennixConfiguration* configuration, const char16_t* query) {
  return AddText(Call("AddQuery"), configuration, query, "query",
                 &fennix::CaptureConfiguration::queries, "queries");
}

#ifndef FENNIX_INCOMPLETE
FENNIX_API int GetQuery(FennixConfiguration* configuration, int index, char16_t** query) {
  return GetText(Call("GetQuery"), configuration, index, query, "query",
                 &fennix::CaptureConfiguration::queries, "queries");
}
#endif

FENNIX_API int GetNumQueries(FennixConfiguration* configuration, int* count) {
  return GetTextCount(Call("GetNumQueries"), configuration, count,
                      &fennix::CaptureConfiguration::queries);
}

FENNIX_API int AddReferencedSymbol(FennixConfiguration* configuration, const char16_t* symbol) {
  return AddText(Call("AddReferencedSymbol"), configuration, symbol, "symbol",
                 &fennix::CaptureConfiguration::referencedSymbols, "referenced symbols");
}

FENNIX_API int GetReferencedSymbol(FennixConfiguration* configuration, int index,
                                   char16_t** symbol) {
  return GetText(Call("GetReferencedSymbol"), configuration, index, symbol, "symbol",
                 &fennix::CaptureConfiguration::referencedSymbols, "referenced symbols");
}

FENNIX_API int GetNumReferencedSymbols(FennixConfiguration* configuration, int* count) {
  return GetTextCount(Call("GetNumReferencedSymbols"), configuration, count,
                      &fennix::CaptureConfiguration::referencedSymbols);
}

FENNIX_API int GetNumControlCommandSets(FennixConfiguration* configuration, int* count) {
  const Call call("GetNumControlCommandSets");
  if (!configuration) return call.NullConfiguration();
  if (!count) return call.NullArgument("count");
  // Counts sets, not handles: a name handed out by GetControlCommandSetByName that has no commands
  // adds no set.
  return CountOut(configuration->data.CommandSets().size(), count);
}

FENNIX_API int GetControlCommandSetByIndex(FennixConfiguration* configuration, int index,
                                           FennixCommandSet** set) {
  const Call call("GetControlCommandSetByIndex");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!set) return call.NullArgument("set");
    const std::vector<fennix::ControlCommandSet>& sets = configuration->data.CommandSets();
    if (!InRange(index, sets.size())) {
      return call.IndexOutOfRange(index, sets.size(), "command sets");
    }
    *set = new FennixCommandSet{configuration, sets[index].name};
    return FENNIX_OK;
  });
}

FENNIX_API int GetControlCommandSetByName(FennixConfiguration* configuration,
                                          const char16_t* name, FennixCommandSet** set) {
  const Call call("GetControlCommandSetByName");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!name) return call.NullArgument("name");
    if (!set) return call.NullArgument("set");
    *set = new FennixCommandSet{configuration, name};
    return FENNIX_OK;
  });
}

FENNIX_API int GetNumControlCommands(FennixCommandSet* set, int* count) {
  const Call call("GetNumControlCommands");
  if (!set) return call.NullSet();
  if (!count) return call.NullArgument("count");
  // A handle whose name has no set reports 0.
  return CountOut(CommandCount(CommandsOf(set)), count);
}

FENNIX_API int GetControlCommandName(FennixCommandSet* set, int index, char16_t** name) {
  return GetCommandField(Call("GetControlCommandName"), set, index, name, "name",
                         &fennix::ControlCommand::name);
}

FENNIX_API int SetControlCommandName(FennixConfiguration* configuration, FennixCommandSet* set,
                                     int index, const char16_t* name) {
  const Call call("SetControlCommandName");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!set) return call.NullSet();
    if (!name) return call.NullArgument("name");
    fennix::ControlCommand* command = nullptr;
    // Passes on the nonzero FENNIX_* code for a foreign handle or a bad index unchanged.
    if (const int result = FindCommandToRewrite(call, configuration, set, index, command)) {
      return result;
    }
    // Only the name changes; type and value stay as they were.
    command->name = name;
    return FENNIX_OK;
  });
}

FENNIX_API int UpdateControlCommand(FennixConfiguration* configuration, FennixCommandSet* set,
                                    int index, const char16_t* name, const char16_t* type,
                                    const char16_t* value) {
  const Call call("UpdateControlCommand");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!set) return call.NullSet();
    if (!name) return call.NullArgument("name");
    if (!type) return call.NullArgument("type");
    if (!value) return call.NullArgument("value");
    fennix::ControlCommand* command = nullptr;
    if (const int result = FindCommandToRewrite(call, configuration, set, index, command)) {
      return result;
    }
    // Copy all three first, so a failed allocation leaves the command whole.
    *command = fennix::ControlCommand{name, type, value};
    return FENNIX_OK;
  });
}

FENNIX_API int GetControlCommandType(FennixCommandSet* set, int index, char16_t** type) {
  return GetCommandField(Call("GetControlCommandType"), set, index, type, "type",
                         &fennix::ControlCommand::type);
}

FENNIX_API int GetControlCommandValue(FennixCommandSet* set, int index, char16_t** value) {
  return GetCommandField(Call("GetControlCommandValue"), set, index, value, "value",
                         &fennix::ControlCommand::value);
}

FENNIX_API int AddControlCommand(FennixConfiguration* configuration, const char16_t* controlId,
                                 const char16_t* name, const char16_t* type,
                                 const char16_t* value) {
  const Call call("AddControlCommand");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!controlId) return call.NullArgument("controlId");
    if (!name) return call.NullArgument("name");
    if (!type) return call.NullArgument("type");
    if (!value) return call.NullArgument("value");
    fennix::CaptureConfiguration& data = configuration->data;
    const std::u16string setName(controlId);
    const fennix::ControlCommandSet* existing = data.FindCommandSet(setName);
    // The limit checked follows the path AddCommand will take. An existing set must hold fewer
    // than INT_MAX commands, while a new name needs room for one more set.
    if (existing ? Full(existing->commands.size()) : Full(data.CommandSets().size())) {
      return call.TooMany(existing ? "commands in the set" : "command sets");
    }
    // AddCommand either appends to the existing set or creates the set at the end. For a new set
    // it undoes the name entry when the append throws.
    data.AddCommand(setName, fennix::ControlCommand{name, type, value});
    return FENNIX_OK;
  });
}

FENNIX_API int DeleteControlCommandSet(FennixCommandSet* set) {
  const Call call("DeleteControlCommandSet");
  if (!set) return call.NullSet();
  // Frees only the handle. The commands stay in the configuration, and other handles naming the
  // same set are unaffected.
  delete set;
  return FENNIX_OK;
}

FENNIX_API int DeleteString(char16_t* text) {
  // Matches the new[] in HandOut; delete[] on null does nothing, so null needs no check.
  delete[] text;
  return FENNIX_OK;
}

FENNIX_API int GetLastCaptureConfigurationError(char16_t* buffer, int size) {
  const Call call("GetLastCaptureConfigurationError");
  if (!buffer) return call.NullArgument("buffer");
  // A positive size leaves room for at least the terminator; CopyLastError truncates the calling
  // thread's last error text to fit.
  if (size <= 0) return call.BadSize(size);
  fennix::CopyLastError(buffer, size);
  return FENNIX_OK;
}

FENNIX_API int SetLastCaptureError(FennixConfiguration* configuration, const char16_t* text) {
  const Call call("SetLastCaptureError");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!text) return call.NullArgument("text");
    // This text lives on the configuration, apart from the per-thread error texts this library's
    // own failures produce.
    configuration->data.lastCaptureError = text;
    return FENNIX_OK;
  });
}

FENNIX_API int GetLastCaptureError(FennixConfiguration* configuration, char16_t** text) {
  const Call call("GetLastCaptureError");
  return call.Run([&]() -> int {
    if (!configuration) return call.NullConfiguration();
    if (!text) return call.NullArgument("text");
    // Hands out a copy even when no error was set; it is then an empty string that the caller must
    // still free with DeleteString.
    return HandOut(configuration->data.lastCaptureError, text);
  });
}
