// The module's exported functions. Each checks its arguments, creates the capture context
// on first use, hands the work to a snapshot generator and turns every failure into a
// return code plus a last-error text: nothing thrown ever crosses this interface.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/capture_exception.h"
#include "base/error_codes.h"
#include "module/ff_capture.h"
#include "module/live_captures.h"
#include "base/last_error.h"
#include "output/text_format.h"
#include "snapshot/snapshot_generator.h"
#include "tessivane.h"

using namespace tessivane;

namespace {

// Runs body and translates whatever it throws into a code and the last error text.
template <typename Body>
int Guarded(Body body) noexcept {
  try {
    return body();
  } catch (const CaptureException& failure) {
    LastError().SetLastCaptureErrorText(failure.message.c_str());
    return failure.code;
  } catch (const std::bad_alloc&) {
    LastError().SetLastCaptureErrorText(u"Out of memory.");
    return ERROR_FFCAPTURE_OUT_OF_MEMORY;
  } catch (const std::exception& failure) {
    try {
      std::u16string text = u"Internal failure: " + FromUtf8(failure.what());
      LastError().SetLastCaptureErrorText(text.c_str());
    } catch (...) {
    }
    return ERROR_FFCAPTURE_INTERNAL_FAILURE;
  } catch (...) {
    LastError().SetLastCaptureErrorText(u"Internal failure.");
    return ERROR_FFCAPTURE_INTERNAL_FAILURE;
  }
}

bool IsEmpty(const char16_t* text) { return text[0] == 0; }

// A missing item count is read as "no limit" rather than followed.
int ReadMaxItemCount(const CaptureParameters* params) {
  return params->maxItemCount ? *params->maxItemCount : -1;
}

std::unique_ptr<FFSnapshotGenerator> MakeGenerator(TessivaneWindowHandle window,
                                                   const FFCapture& capture,
                                                   const CaptureParameters* params) {
  auto generator = std::make_unique<FFSnapshotGenerator>(
      window, capture.GetPath(), params->configurationHandle, params->scriptAccessFlag,
      params->otherAccessFlag);
  generator->SetMaxItemCount(ReadMaxItemCount(params));
  return generator;
}

// A handle that CaptureControlInfo never gave out, or one already deleted: refused with
// the export's null-handle code, and a text that says why.
int NoLiveCapture(const char16_t* function, int code) {
  std::u16string text = function;
  text += u": the control info handle is no live capture (never returned by "
          u"CaptureControlInfo, or already deleted).";
  LastError().SetLastCaptureErrorText(text.c_str());
  return code;
}

// A successful capture that left something out says what in the last-error text.
void ReportLeftOut(const FFSnapshotGenerator& generator) {
  const std::u16string notes = generator.LeftOutNotes();
  if (!notes.empty()) LastError().SetLastCaptureErrorText(notes.c_str());
}

}  // namespace

TESSIVANE_API int CaptureInit(const char16_t* path) {
  return Guarded([&] {
    if (!path) return static_cast<int>(ERROR_FFCAPTURE_NULL_DLLPATH);
    if (IsEmpty(path)) return static_cast<int>(ERROR_FFCAPTURE_EMPTY_DLLPATH);
    SetGlobalInstallPath(path);
    return 0;
  });
}

TESSIVANE_API int CaptureControlInfo(TessivaneWindowHandle window, const CaptureParameters* params,
                                     TessivaneControlInfo* out) {
  return Guarded([&] {
    auto capture = EnsureCapture();
    if (!capture) return static_cast<int>(ERROR_FFCAPTURE_INITIALIZATION_FAILURE_CAPCTRL);
    if (!params) return static_cast<int>(ERROR_FFCAPTURE_NULL_CAPTUREPARAMS_CAPTURE);
    if (!out) return static_cast<int>(ERROR_FFCAPTURE_NULL_CONTROLINFO_CAPTURE);
    auto generator = MakeGenerator(window, *capture, params);
    int result = generator->LocateAndBuild();
    if (result == 0) result = generator->PostProcessSnapshot();
    if (result != 0) {
      *out = nullptr;
      return result;
    }
    ReportLeftOut(*generator);
    *out = Captures().Add(std::move(generator));
    return 0;
  });
}

TESSIVANE_API int TrySetSubmenu(TessivaneControlInfo info, const char16_t* submenuControlId,
                                int* isSet) {
  return Guarded([&] {
    auto capture = EnsureCapture();
    if (!capture) return static_cast<int>(ERROR_FFCAPTURE_INITIALIZATION_FAILURE_SUBMENU);
    if (!info) return static_cast<int>(ERROR_FFCAPTURE_NULL_CONTROLINFO_SUBMENU);
    auto generator = Captures().Find(info);
    if (!generator) {
      return NoLiveCapture(u"TrySetSubmenu", ERROR_FFCAPTURE_NULL_CONTROLINFO_SUBMENU);
    }
    if (!submenuControlId) return static_cast<int>(ERROR_FFCAPTURE_NULL_SUBMENUINFO_SUBMENU);
    if (!isSet) return static_cast<int>(ERROR_FFCAPTURE_NULL_ISSET_SUBMENU);
    *isSet = generator->TrySetSubmenu(submenuControlId);
    return 0;
  });
}

TESSIVANE_API int WriteControlInfo(ZorXMLStream* stream, TessivaneControlInfo info, int writeAll,
                                   const char16_t* controlId) {
  return Guarded([&] {
    auto capture = EnsureCapture();
    if (!capture) return static_cast<int>(ERROR_FFCAPTURE_INITIALIZATION_FAILURE_WRITE);
    if (!info) return static_cast<int>(ERROR_FFCAPTURE_NULL_CONTROLINFO_WRITE);
    auto generator = Captures().Find(info);
    if (!generator) {
      return NoLiveCapture(u"WriteControlInfo", ERROR_FFCAPTURE_NULL_CONTROLINFO_WRITE);
    }
    std::u16string id = controlId ? controlId : u"";
    if (!writeAll && id.empty()) return static_cast<int>(ERROR_FFCAPTURE_EMPTY_CONTROLID);
    return generator->WriteElements(capture->GetXML(), stream, writeAll, id);
  });
}

TESSIVANE_API int WriteControlHTML(TessivaneWindowHandle window, const CaptureParameters* params,
                                   ZorXMLStream* stream, const char16_t* controlId) {
  return Guarded([&] {
    auto capture = EnsureCapture();
    if (!capture) return static_cast<int>(ERROR_FFCAPTURE_INITIALIZATION_FAILURE_HTML);
    if (!controlId) return static_cast<int>(ERROR_FFCAPTURE_NULL_CONTROLID_HTML);
    if (IsEmpty(controlId)) return static_cast<int>(ERROR_FFCAPTURE_EMPTY_CONTROLID_HTML);
    if (!params) return static_cast<int>(ERROR_FFCAPTURE_NULL_CAPTUREPARAMS_HTML);
    auto generator = MakeGenerator(window, *capture, params);
    int result = generator->WriteElementHTML(capture->GetXML(), stream, controlId);
    if (result == 0) result = generator->PostProcessSnapshot();
    if (result == 0) ReportLeftOut(*generator);
    return result;
  });
}

TESSIVANE_API void DeleteControlInfo(TessivaneControlInfo info) {
  // Failures on the way out are swallowed: nothing is stored, nothing returned. A handle
  // that is no live capture (a second delete, a stranger) is left alone.
  try {
    if (!EnsureCapture()) return;
    if (info) Captures().Remove(info);
  } catch (...) {
  }
}

TESSIVANE_API int ModuleUnloadOccuring(void) {
  return Guarded([] {
    DestroyCapture();
    return 0;
  });
}

TESSIVANE_API void GetLastCAPError(char16_t* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  try {
    std::u16string text = LastError().GetLastCaptureErrorText();
    size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), count * sizeof(char16_t));
    buffer[count] = 0;
  } catch (...) {
  }
  buffer[size - 1] = 0;
}
