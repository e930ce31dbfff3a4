/*
 * Declares a binding to the host's capture-configuration library: the constructor fills a table of
 * function pointers, one per library export, and each public method calls those pointers on a
 * configuration handle. A nonzero result becomes a CaptureException through
 * CheckConfigurationResult. Strings that the library returns through out-parameters become
 * std::u16string values through TakeString. Control commands are grouped into sets that are
 * reached by control id. ReadControlCommands returns a set as ordered ControlCommand triples, and
 * RewriteControlCommand replaces one entry by its index. Serialize and Deserialize move a whole
 * configuration to and from a single text.
 */
#pragma once

#include <string>
#include <vector>

#include "Fennix.h"

namespace tessivane {

using ConfigurationHandle = FennixConfiguration*;

// One queued control command as the configuration holds it.
struct ControlCommand {
  // The name, type and value match the library's per-command getters GetControlCommandName,
  // GetControlCommandType and GetControlCommandValue.
  std::u16string name;
  std::u16string type;
  std::u16string value;
};

// The host's loaded capture-configuration library, bound by name. Every call but
// DeleteString whose result is not 0 throws CaptureException with the library's code
// and last configuration error text.
class CaptureConfigurationWrapper {
 public:
  // Throws -1805 when the library is not loaded, -1802 naming the first missing function.
  CaptureConfigurationWrapper();

  // The library reports these flags as an int through an out-parameter, and these methods return
  // them as bool.
  bool HasPointOfInterest(ConfigurationHandle configuration) const;
  bool ShouldCaptureAllImages(ConfigurationHandle configuration) const;
  void GetPointOfInterest(ConfigurationHandle configuration, int& x, int& y) const;
  int GetNumQueries(ConfigurationHandle configuration) const;
  int GetNumControlCommandSets(ConfigurationHandle configuration) const;
  std::u16string GetQuery(ConfigurationHandle configuration, int index) const;

  // The commands queued for a control id, in order.
  std::vector<ControlCommand> ReadControlCommands(ConfigurationHandle configuration,
                                                  const std::u16string& controlId) const;
  // Replaces the command at index of a control id's set.
  void RewriteControlCommand(ConfigurationHandle configuration, const std::u16string& controlId,
                             int index, const ControlCommand& command) const;
  // Hands an error text to the host through the configuration.
  void ReportCommandError(ConfigurationHandle configuration, const std::u16string& text) const;

  // The library's serializer hands back a text pointer and an int length through out-parameters,
  // and Serialize returns them as one string.
  std::u16string Serialize(ConfigurationHandle configuration) const;
  void Deserialize(ConfigurationHandle configuration, const std::u16string& text) const;

  void CheckConfigurationResult(int result) const;

 private:
  // Turns a string that the library returned through a char16_t** out-parameter into a
  // std::u16string.
  std::u16string TakeString(char16_t* text) const;

  // Every pointer starts null, because fn_{} value-initializes the struct, and stays null until
  // the constructor binds it by the export's name.
  struct Functions {
    int (*CreateCaptureConfiguration)(FennixConfiguration**);
    int (*DeleteCaptureConfiguration)(FennixConfiguration*);
    int (*SerializeCaptureConfiguration)(FennixConfiguration*, char16_t**, int*);
    int (*DeserializeCaptureConfiguration)(FennixConfiguration*, const char16_t*);
    int (*SetControlId)(FennixConfiguration*, const char16_t*);
    int (*GetControlId)(FennixConfiguration*, char16_t**);
    int (*SetMaxItemCount)(FennixConfiguration*, int);
    int (*GetMaxItemCount)(FennixConfiguration*, int*);
    int (*SetPointOfInterest)(FennixConfiguration*, int, int);
    int (*HasPointOfInterest)(FennixConfiguration*, int*);
    int (*GetPointOfInterest)(FennixConfiguration*, int*, int*);
    int (*ShouldCaptureAllImages)(FennixConfiguration*, int*);
    int (*SetShouldCaptureAllImages)(FennixConfiguration*, int);
    int (*AddQuery)(FennixConfiguration*, const char16_t*);
    int (*GetQuery)(FennixConfiguration*, int, char16_t**);
    int (*GetNumQueries)(FennixConfiguration*, int*);
    int (*AddReferencedSymbol)(FennixConfiguration*, const char16_t*);
    int (*GetReferencedSymbol)(FennixConfiguration*, int, char16_t**);
    int (*GetNumReferencedSymbols)(FennixConfiguration*, int*);
    int (*GetNumControlCommandSets)(FennixConfiguration*, int*);
    // A command set can be reached in two ways: by index, counted by GetNumControlCommandSets, or
    // by its control id.
    int (*GetControlCommandSetByIndex)(FennixConfiguration*, int, FennixCommandSet**);
    int (*GetControlCommandSetByName)(FennixConfiguration*, const char16_t*, FennixCommandSet**);
    // The getters take only the set. The setter and the update also take the owning configuration.
    int (*GetNumControlCommands)(FennixCommandSet*, int*);
    int (*GetControlCommandName)(FennixCommandSet*, int, char16_t**);
    int (*SetControlCommandName)(FennixConfiguration*, FennixCommandSet*, int, const char16_t*);
    int (*UpdateControlCommand)(FennixConfiguration*, FennixCommandSet*, int, const char16_t*,
                                const char16_t*, const char16_t*);
    int (*GetControlCommandType)(FennixCommandSet*, int, char16_t**);
    int (*GetControlCommandValue)(FennixCommandSet*, int, char16_t**);
    int (*AddControlCommand)(FennixConfiguration*, const char16_t*, const char16_t*,
                             const char16_t*, const char16_t*);
    int (*DeleteControlCommandSet)(FennixCommandSet*);
    int (*DeleteString)(char16_t*);
    // GetLastCaptureConfigurationError fills a caller's buffer of the given length. The two
    // functions after it store and return an error text kept on one configuration.
    int (*GetLastCaptureConfigurationError)(char16_t*, int);
    int (*SetLastCaptureError)(FennixConfiguration*, const char16_t*);
    int (*GetLastCaptureError)(FennixConfiguration*, char16_t**);
  };
  Functions fn_{};
};

}  // namespace tessivane
