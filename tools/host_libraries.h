#pragma once

#include <string>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "tessivane.h"

namespace tessivane::host {

// The three libraries a host loads, each bound by name as a real host binds them.
struct HostLibraries {
  // Loads the XML and configuration libraries first, then the module; fills error and
  // returns false when a library or one of its functions is missing.
  bool Load(const std::string& directory, std::string& error);
  ~HostLibraries();

  void* handles[3] = {};

  // XML utility library.
  decltype(&::CreateStream) CreateStream = nullptr;
  decltype(&::DeleteStream) DeleteStream = nullptr;
  decltype(&::CalculateStreamSize) CalculateStreamSize = nullptr;
  decltype(&::CopyStreamToBuffer) CopyStreamToBuffer = nullptr;
  decltype(&::GetLastXMLUtilError) GetLastXMLUtilError = nullptr;
  // Bound when the library has it (ours does): reads a large document out in pieces.
  decltype(&::CopyStreamPieceToBuffer) CopyStreamPieceToBuffer = nullptr;
  // Capture-configuration library.
  decltype(&::CreateCaptureConfiguration) CreateCaptureConfiguration = nullptr;
  decltype(&::DeleteCaptureConfiguration) DeleteCaptureConfiguration = nullptr;
  decltype(&::DeserializeCaptureConfiguration) DeserializeCaptureConfiguration = nullptr;
  decltype(&::SetMaxItemCount) SetMaxItemCount = nullptr;
  decltype(&::SetPointOfInterest) SetPointOfInterest = nullptr;
  decltype(&::SetShouldCaptureAllImages) SetShouldCaptureAllImages = nullptr;
  decltype(&::AddQuery) AddQuery = nullptr;
  decltype(&::AddControlCommand) AddControlCommand = nullptr;
  decltype(&::GetLastCaptureConfigurationError) GetLastCaptureConfigurationError = nullptr;
  decltype(&::GetLastCaptureError) GetLastCaptureError = nullptr;
  decltype(&::DeleteString) DeleteString = nullptr;
  // The module.
  decltype(&::CaptureInit) CaptureInit = nullptr;
  decltype(&::CaptureControlInfo) CaptureControlInfo = nullptr;
  decltype(&::TrySetSubmenu) TrySetSubmenu = nullptr;
  decltype(&::WriteControlInfo) WriteControlInfo = nullptr;
  decltype(&::WriteControlHTML) WriteControlHTML = nullptr;
  decltype(&::DeleteControlInfo) DeleteControlInfo = nullptr;
  decltype(&::ModuleUnloadOccuring) ModuleUnloadOccuring = nullptr;
  decltype(&::GetLastCAPError) GetLastCAPError = nullptr;
};

}  // namespace tessivane::host
