// ZorXMLUtil: growable UTF-16 text streams that a capture writes its XML into.
// Every function returns 0 on success or a negative ZORXML_* code; after a failure
// GetLastXMLUtilError returns a text describing it. Error codes, escaping rules and the
// last-error behaviour: docs/hostlibs-xmlutil.md.
#pragma once

#include <cstdint>

#ifdef __cplusplus
#define ZORXML_EXTERN extern "C"
#else
#define ZORXML_EXTERN
#endif
#define ZORXML_API ZORXML_EXTERN __attribute__((visibility("default")))

typedef struct ZorXMLStream ZorXMLStream;

enum {
  ZORXML_OK = 0,
  ZORXML_ERROR_NULL_STREAM = -201,     // the stream handle is null
  ZORXML_ERROR_NULL_ARGUMENT = -202,   // a text, buffer or out pointer is null
  ZORXML_ERROR_BAD_SIZE = -203,        // a negative length or buffer size
  ZORXML_ERROR_BUFFER_TOO_SMALL = -204,// CopyStreamToBuffer: the content does not fit
  ZORXML_ERROR_OUT_OF_MEMORY = -205,
  ZORXML_ERROR_TOO_LARGE = -206,       // the content would exceed INT32_MAX bytes
  ZORXML_ERROR_BAD_FLAGS = -207,       // CreateStream: flags other than 0
};

// Copies the last error text of the calling thread (empty when none) into buffer,
// truncated to size - 1 characters and always terminated. The text is kept per thread
// and only replaced by the thread's next failure, never cleared by a success.
ZORXML_API int GetLastXMLUtilError(char16_t* buffer, int size);

// Appends tag unchanged.
ZORXML_API int WriteTag(ZorXMLStream* stream, const char16_t* tag);
// Appends begin, value made safe, end (begin and end unchanged).
ZORXML_API int WriteValueNode(ZorXMLStream* stream, const char16_t* begin, const char16_t* end,
                              const char16_t* value);
// Appends begin, value, end, all unchanged.
ZORXML_API int WriteTrustedValueNode(ZorXMLStream* stream, const char16_t* begin,
                                     const char16_t* end, const char16_t* value);
// Appends text made safe.
ZORXML_API int WriteUntrustedText(ZorXMLStream* stream, const char16_t* text);
// Appends text unchanged.
ZORXML_API int WriteTrustedText(ZorXMLStream* stream, const char16_t* text);
// Appends length UTF-16 code units of buffer unchanged (the buffer need not be terminated).
ZORXML_API int CopyTrustedBufferToStream(ZorXMLStream* stream, const char16_t* buffer, int length);
// Stores the content size in bytes (2 per UTF-16 code unit, no terminator) in *size.
ZORXML_API int CalculateStreamSize(ZorXMLStream* stream, int* size);
// Copies the content into buffer (sizeInBytes bytes of room) and terminates it; *count
// receives the number of code units copied, terminator excluded. The room must hold the
// content plus the terminator, else ZORXML_ERROR_BUFFER_TOO_SMALL and nothing is copied.
ZORXML_API int CopyStreamToBuffer(ZorXMLStream* stream, char16_t* buffer, int sizeInBytes,
                                  int* count);
// Copies the content's code units from index start on into buffer, as many as its
// sizeInBytes bytes of room hold (no terminator); *count receives the number copied, 0 at
// the end of the content. Lets a host read a large document out in pieces; reading the
// pieces in order costs one pass over the content. Not part of the interface the capture
// module binds (docs/hostlibs-xmlutil.md).
ZORXML_API int CopyStreamPieceToBuffer(ZorXMLStream* stream, int start, char16_t* buffer,
                                       int sizeInBytes, int* count);
// Creates an empty stream; flags must be 0. On failure *stream is set to null.
ZORXML_API int CreateStream(int flags, ZorXMLStream** stream);
// Destroys a stream made by CreateStream; null is accepted and ignored.
ZORXML_API int DeleteStream(ZorXMLStream* stream);
// Empties a stream.
ZORXML_API int ResetStream(ZorXMLStream* stream);
