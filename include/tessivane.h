// Tessivane capture module: the eight functions a test-automation host calls.
// Strings are UTF-16 (char16_t), results are 0 on success or a negative error code
// (docs/error-codes.md). The host loads libZorXMLUtil.so and libFennix.so before its
// first call; the module binds those loaded copies and never loads them itself.
#pragma once

#include <cstdint>

#define TESSIVANE_API extern "C" __attribute__((visibility("default")))

typedef struct ZorXMLStream ZorXMLStream;
typedef struct FennixConfiguration FennixConfiguration;

// The browser's native top-level window (opaque, pointer-sized).
typedef void* TessivaneWindowHandle;
// A finished capture handed to the host; released with DeleteControlInfo.
typedef void* TessivaneControlInfo;

typedef struct CaptureParameters {
  // Most auto-complete entries the URL bar reports; negative means no limit.
  int32_t* maxItemCount;
  // The capture configuration (queries, point of interest, control commands).
  FennixConfiguration* configurationHandle;
  // Host flags that a plug-in capture clears when scripting is refused or restricted.
  int32_t* scriptAccessFlag;
  int32_t* otherAccessFlag;
} CaptureParameters;

TESSIVANE_API int CaptureInit(const char16_t* path);
TESSIVANE_API int CaptureControlInfo(TessivaneWindowHandle window, const CaptureParameters* params,
                                     TessivaneControlInfo* out);
TESSIVANE_API int TrySetSubmenu(TessivaneControlInfo info, const char16_t* submenuControlId,
                                int* isSet);
TESSIVANE_API int WriteControlInfo(ZorXMLStream* stream, TessivaneControlInfo info, int writeAll,
                                   const char16_t* controlId);
TESSIVANE_API int WriteControlHTML(TessivaneWindowHandle window, const CaptureParameters* params,
                                   ZorXMLStream* stream, const char16_t* controlId);
TESSIVANE_API void DeleteControlInfo(TessivaneControlInfo info);
TESSIVANE_API int ModuleUnloadOccuring(void);
TESSIVANE_API void GetLastCAPError(char16_t* buffer, int size);
