#include "platform/services.h"

namespace tessivane::platform {

namespace {
// The registry stands in for the browser's service manager; it is set and read on the
// browser's user-interface thread only.
Services installedServices;
bool servicesInstalled = false;
}  // namespace

const Services* GetServices() { return servicesInstalled ? &installedServices : nullptr; }

void InstallServices(const Services& services) {
  installedServices = services;
  servicesInstalled = true;
}

void UninstallServices() {
  installedServices = Services{};
  servicesInstalled = false;
}

}  // namespace tessivane::platform
