// Fennix: capture configurations. A configuration carries the control id, the maximum
// item count, a point of interest, the capture-all-images switch, XPath queries,
// referenced symbols and named control-command sets (one per control id).
// Every function returns 0 on success or a negative FENNIX_* code; the text of the last
// failure is read with GetLastCaptureConfigurationError. Strings handed out by the
// library are freed with DeleteString. Error codes, handles and the text form:
// docs/hostlibs-fennix.md.
// The last error text is kept per thread. A configuration is not locked: calls on one
// configuration must not overlap, calls on different configurations may.
#pragma once

#ifdef __cplusplus
#define FENNIX_EXTERN extern "C"
#else
#define FENNIX_EXTERN
#endif
#define FENNIX_API FENNIX_EXTERN __attribute__((visibility("default")))

typedef struct FennixConfiguration FennixConfiguration;
// A handle on one named command set of a configuration; released with DeleteControlCommandSet.
typedef struct FennixCommandSet FennixCommandSet;

enum {
  FENNIX_OK = 0,
  FENNIX_ERROR_NULL_CONFIGURATION = -1701,        // the configuration handle is null
  FENNIX_ERROR_NULL_ARGUMENT = -1702,             // a text or out pointer is null
  FENNIX_ERROR_INDEX_OUT_OF_RANGE = -1703,        // an index outside 0 .. count - 1
  FENNIX_ERROR_MALFORMED_TEXT = -1704,            // Deserialize: the text is not a valid text form
  FENNIX_ERROR_NULL_SET = -1705,                  // the command-set handle is null
  FENNIX_ERROR_SET_NOT_IN_CONFIGURATION = -1706,  // the set handle came from another configuration
  FENNIX_ERROR_OUT_OF_MEMORY = -1707,             // allocation failed, or a count would pass INT_MAX
  FENNIX_ERROR_BAD_SIZE = -1708,                  // a buffer size that is not positive
};

FENNIX_API int CreateCaptureConfiguration(FennixConfiguration** configuration);
FENNIX_API int DeleteCaptureConfiguration(FennixConfiguration* configuration);
// *text receives the text form (free with DeleteString), *length its length in code units.
FENNIX_API int SerializeCaptureConfiguration(FennixConfiguration* configuration, char16_t** text,
                                             int* length);
// Replaces the whole configuration by the one the text describes; malformed text leaves
// the configuration unchanged.
FENNIX_API int DeserializeCaptureConfiguration(FennixConfiguration* configuration,
                                               const char16_t* text);
FENNIX_API int SetControlId(FennixConfiguration* configuration, const char16_t* controlId);
FENNIX_API int GetControlId(FennixConfiguration* configuration, char16_t** controlId);
FENNIX_API int SetMaxItemCount(FennixConfiguration* configuration, int count);
FENNIX_API int GetMaxItemCount(FennixConfiguration* configuration, int* count);
FENNIX_API int SetPointOfInterest(FennixConfiguration* configuration, int x, int y);
FENNIX_API int HasPointOfInterest(FennixConfiguration* configuration, int* has);
FENNIX_API int GetPointOfInterest(FennixConfiguration* configuration, int* x, int* y);
FENNIX_API int ShouldCaptureAllImages(FennixConfiguration* configuration, int* should);
FENNIX_API int SetShouldCaptureAllImages(FennixConfiguration* configuration, int should);
FENNIX_API int AddQuery(FennixConfiguration* configuration, const char16_t* query);
FENNIX_API int GetQuery(FennixConfiguration* configuration, int index, char16_t** query);
FENNIX_API int GetNumQueries(FennixConfiguration* configuration, int* count);
FENNIX_API int AddReferencedSymbol(FennixConfiguration* configuration, const char16_t* symbol);
FENNIX_API int GetReferencedSymbol(FennixConfiguration* configuration, int index,
                                   char16_t** symbol);
FENNIX_API int GetNumReferencedSymbols(FennixConfiguration* configuration, int* count);
FENNIX_API int GetNumControlCommandSets(FennixConfiguration* configuration, int* count);
FENNIX_API int GetControlCommandSetByIndex(FennixConfiguration* configuration, int index,
                                           FennixCommandSet** set);
// A set for a name that has no commands yet is valid and empty.
FENNIX_API int GetControlCommandSetByName(FennixConfiguration* configuration,
                                          const char16_t* name, FennixCommandSet** set);
FENNIX_API int GetNumControlCommands(FennixCommandSet* set, int* count);
FENNIX_API int GetControlCommandName(FennixCommandSet* set, int index, char16_t** name);
FENNIX_API int SetControlCommandName(FennixConfiguration* configuration, FennixCommandSet* set,
                                     int index, const char16_t* name);
FENNIX_API int UpdateControlCommand(FennixConfiguration* configuration, FennixCommandSet* set,
                                    int index, const char16_t* name, const char16_t* type,
                                    const char16_t* value);
FENNIX_API int GetControlCommandType(FennixCommandSet* set, int index, char16_t** type);
FENNIX_API int GetControlCommandValue(FennixCommandSet* set, int index, char16_t** value);
// Appends a command to the set named controlId, creating the set when needed.
FENNIX_API int AddControlCommand(FennixConfiguration* configuration, const char16_t* controlId,
                                 const char16_t* name, const char16_t* type,
                                 const char16_t* value);
// Releases a set handle (the commands stay in the configuration).
FENNIX_API int DeleteControlCommandSet(FennixCommandSet* set);
// Frees a string handed out by this library; null is ignored.
FENNIX_API int DeleteString(char16_t* text);
// Copies the calling thread's last configuration error text, truncated and terminated.
FENNIX_API int GetLastCaptureConfigurationError(char16_t* buffer, int size);
// The error text a capture leaves for the host on the configuration.
FENNIX_API int SetLastCaptureError(FennixConfiguration* configuration, const char16_t* text);
FENNIX_API int GetLastCaptureError(FennixConfiguration* configuration, char16_t** text);
