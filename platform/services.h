#pragma once

// The one process-wide registry of browser services. A backend (the in-memory model, later
// the live browser bridge) installs its services before the host calls the module and
// uninstalls them afterwards; the module looks them up where the browser would ask its
// service manager. The registry lives in libtessivane_platform.so, which the module and
// the host share.

#include "platform/accessibility.h"
#include "platform/export.h"
#include "platform/shell.h"

namespace tessivane::platform {

class WindowSystem;

// Non-owning: the backend keeps every service alive while it is installed. A missing
// service is null, which the module treats like a failed service lookup.
struct Services {
  WindowMediator* windowMediator = nullptr;
  FocusManager* focusManager = nullptr;
  AccessibilityService* accessibility = nullptr;
  WindowSystem* windowSystem = nullptr;
};

// The installed services, or null when no backend is installed.
TESSIVANE_PLATFORM_API const Services* GetServices();
// Replaces the installed services with a copy of `services`.
TESSIVANE_PLATFORM_API void InstallServices(const Services& services);
TESSIVANE_PLATFORM_API void UninstallServices();

}  // namespace tessivane::platform
