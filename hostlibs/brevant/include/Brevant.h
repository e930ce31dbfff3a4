// Brevant: the host's core client. The capture module asks it whether a Java applet
// window deserves the supplemental capture.
#pragma once

#ifdef __cplusplus
#define BREVANT_EXTERN extern "C"
#else
#define BREVANT_EXTERN
#endif
#define BREVANT_API BREVANT_EXTERN __attribute__((visibility("default")))

// The answer that asks for the supplemental capture; every other result means "no".
enum { ERROR_BREVANT_SHOULDRUNSUPPLEMENTALCAPTURE_TRUE = -632 };

// processId: the process owning the applet window; windowHandle: that window's handle
// as decimal text.
BREVANT_API int ShouldPerformJavaSupplementalCapture(unsigned int processId,
                                                     const char16_t* windowHandle);
