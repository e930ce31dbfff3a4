// The core client's answer to whether a Java applet window gets the supplemental
// capture. Its configuration is the host process's environment, read on every call
// (the capture module loads and unloads this library around each question):
//   BREVANT_SUPPLEMENTAL_CAPTURE_PIDS     process ids in decimal, separated by commas,
//                                         or "*" for every process;
//   BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS  optional, the same form with window handles as
//                                         decimal text: when set, the window must be
//                                         listed too (empty counts as unset).
// Unset, empty or unmatched: the answer is no (0).

#include <Brevant.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kProcessIdsVariable = "BREVANT_SUPPLEMENTAL_CAPTURE_PIDS";
constexpr const char* kWindowsVariable = "BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Calls accepts(entry) for each trimmed, non-empty entry until one is accepted.
template <typename Accepts>
bool AnyEntry(std::string_view list, Accepts accepts) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view entry = Trim(list.substr(0, comma));
    if (!entry.empty() && (entry == "*" || accepts(entry))) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Entries that are not plain decimal numbers within 32 bits match nothing.
bool IsProcessId(std::string_view entry, unsigned int processId) {
  std::uint64_t value = 0;
  for (const char digit : entry) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + static_cast<unsigned>(digit - '0');
    if (value > UINT32_MAX) return false;
  }
  return value == processId;
}

bool IsWindowText(std::string_view entry, std::u16string_view window) {
  if (entry.size() != window.size()) return false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (static_cast<unsigned char>(entry[i]) != window[i]) return false;
  }
  return true;
}

}  // namespace

BREVANT_API int ShouldPerformJavaSupplementalCapture(unsigned int processId,
                                                     const char16_t* windowHandle) {
  const std::u16string_view window = windowHandle ? std::u16string_view(windowHandle) : u"";
  const char* processIds = std::getenv(kProcessIdsVariable);
  const bool processListed = processIds && AnyEntry(processIds, [&](std::string_view entry) {
    return IsProcessId(entry, processId);
  });
  if (!processListed) return 0;
  const char* windows = std::getenv(kWindowsVariable);
  const bool windowListed = !windows || !*windows || AnyEntry(windows, [&](std::string_view entry) {
    return IsWindowText(entry, window);
  });
  return windowListed ? ERROR_BREVANT_SHOULDRUNSUPPLEMENTALCAPTURE_TRUE : 0;
}
