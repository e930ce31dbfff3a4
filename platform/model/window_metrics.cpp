/*
 * Holds the default machine: a table of GetSystemMetrics values that SystemMetrics copies in when
 * constructed, and VerifyVersionInfoW, which tests the scene's OsVersion against a caller's
 * request. CompareVersionPart applies one VER_* relation to one pair of numbers. ConditionOf takes
 * the 3-bit condition for one type bit out of the packed condition mask. Build number and platform
 * are tested on their own; major, minor and service-pack numbers are then compared as one version,
 * most significant first.
 */
#include "platform/model/window_system_model.h"

// The machine: system metrics and the operating-system version test.
namespace tessivane::platform::model {

namespace {

struct MetricDefault {
  int index;
  int32_t value;
};

// Windows 7, Aero theme, 96 DPI, one 1920 x 1080 monitor, task bar 40 pixels high at the
// bottom.
constexpr MetricDefault kWindows7Metrics[] = {
    {SM_CXSCREEN, 1920},      {SM_CYSCREEN, 1080},       {SM_CXVSCROLL, 17},
    {SM_CYHSCROLL, 17},       {SM_CYCAPTION, 22},        {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},         {SM_CXFIXEDFRAME, 3},      {SM_CYFIXEDFRAME, 3},
    {SM_CYVTHUMB, 17},        {SM_CXHTHUMB, 17},         {SM_CXICON, 32},
    {SM_CYICON, 32},          {SM_CXCURSOR, 32},         {SM_CYCURSOR, 32},
    {SM_CYMENU, 20},          {SM_CXFULLSCREEN, 1920},   {SM_CYFULLSCREEN, 1018},
    {SM_MOUSEPRESENT, 1},     {SM_CYVSCROLL, 17},        {SM_CXHSCROLL, 17},
    {SM_CXMIN, 132},          {SM_CYMIN, 38},            {SM_CXSIZE, 36},
    {SM_CYSIZE, 22},          {SM_CXSIZEFRAME, 4},       {SM_CYSIZEFRAME, 4},
    {SM_CXMINTRACK, 132},     {SM_CYMINTRACK, 38},       {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},      {SM_CXICONSPACING, 75},    {SM_CYICONSPACING, 75},
    {SM_CMOUSEBUTTONS, 3},    {SM_CXEDGE, 2},            {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},        {SM_CYSMICON, 16},         {SM_CYSMCAPTION, 18},
    {SM_CXSMSIZE, 17},        {SM_CYSMSIZE, 17},         {SM_CXMENUSIZE, 19},
    {SM_CYMENUSIZE, 19},      {SM_CXMINIMIZED, 160},     {SM_CYMINIMIZED, 28},
    {SM_CXMAXTRACK, 1940},    {SM_CYMAXTRACK, 1100},     {SM_CXMAXIMIZED, 1936},
    {SM_CYMAXIMIZED, 1056},   {SM_CXDRAG, 4},            {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 15},     {SM_CYMENUCHECK, 15},      {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},   {SM_YVIRTUALSCREEN, 0},    {SM_CXVIRTUALSCREEN, 1920},
    {SM_CYVIRTUALSCREEN, 1080}, {SM_CMONITORS, 1},       {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1},    {SM_CXPADDEDBORDER, 4},
};

// An unknown condition code, including the 0 that ConditionOf answers for an absent type bit,
// counts as a failed comparison.
bool CompareVersionPart(DWORD actual, DWORD required, BYTE condition) {
  switch (condition) {
    case VER_EQUAL:
      return actual == required;
    case VER_GREATER:
      return actual > required;
    case VER_GREATER_EQUAL:
      return actual >= required;
    case VER_LESS:
      return actual < required;
    case VER_LESS_EQUAL:
      return actual <= required;
    default:
      return false;
  }
}

BYTE ConditionOf(DWORDLONG conditionMask, DWORD typeBit) {
  for (int bit = 0; bit < 8; ++bit) {
    // Each type bit 1 << k owns bits 3k to 3k + 2 of the mask. For example, type bit 1 << 2 reads
    // bits 6 to 8. A type bit that is not a single power of two below 1 << 8 gets 0.
    if (typeBit == (DWORD{1} << bit)) return static_cast<BYTE>((conditionMask >> (bit * 3)) & 7);
  }
  return 0;
}

}  // namespace

SystemMetrics::SystemMetrics() {
  // Indexes not in the table keep the 0 from the zero-initialized array.
  for (const MetricDefault& metric : kWindows7Metrics) values_[metric.index] = metric.value;
}

int32_t SystemMetrics::Get(int index) const {
  // An out-of-range index answers 0 instead of reading outside the array.
  return index >= 0 && index < SM_CMETRICS ? values_[index] : 0;
}

void SystemMetrics::Set(int index, int32_t value) {
  if (index >= 0 && index < SM_CMETRICS) values_[index] = value;
}

// Major, minor and service-pack numbers compare as one version, most significant first:
// a lower part is looked at only while the higher parts are equal, so "at least 6.0" holds
// for 6.1 and for 10.0. Build number and platform compare on their own.
bool WindowSystemModel::VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask,
                                           DWORDLONG conditionMask) {
  // With an empty type or condition mask, no test is made and the answer is false.
  if (info == nullptr || typeMask == 0 || conditionMask == 0) return false;
  const OsVersion& running = settings_.version;

  if (typeMask & VER_BUILDNUMBER) {
    if (!CompareVersionPart(running.build, info->dwBuildNumber,
                            ConditionOf(conditionMask, VER_BUILDNUMBER))) {
      return false;
    }
  }
  if (typeMask & VER_PLATFORMID) {
    if (!CompareVersionPart(running.platformId, info->dwPlatformId,
                            ConditionOf(conditionMask, VER_PLATFORMID))) {
      return false;
    }
  }

  struct Part {
    DWORD typeBit;
    DWORD actual;
    DWORD required;
  };
  // The order, most significant part first, is what lets the loop stop at the first part that
  // differs.
  const Part parts[] = {
      {VER_MAJORVERSION, running.major, info->dwMajorVersion},
      {VER_MINORVERSION, running.minor, info->dwMinorVersion},
      {VER_SERVICEPACKMAJOR, running.servicePackMajor, info->wServicePackMajor},
      {VER_SERVICEPACKMINOR, running.servicePackMinor, info->wServicePackMinor},
  };
  bool matches = true;
  // 0 means no part has been compared yet.
  BYTE previousCondition = 0;
  for (const Part& part : parts) {
    if ((typeMask & part.typeBit) == 0) continue;
    // A lower part keeps the condition of a higher one unless that was "equal".
    BYTE condition = previousCondition != 0 && previousCondition != VER_EQUAL
                         ? previousCondition
                         : ConditionOf(conditionMask, part.typeBit);
    // Each compared part overwrites the result, so the answer is that of the last part compared.
    matches = CompareVersionPart(part.actual, part.required, condition);
    previousCondition = condition;
    const bool knownCondition = condition >= VER_EQUAL && condition <= VER_LESS_EQUAL;
    // With running 10.0 and a request of at least 6.1, the majors differ (10 >= 6 holds), so the
    // loop stops and the minor numbers are never compared. An unknown condition also stops the
    // loop, with a false result.
    if (part.actual != part.required || !knownCondition) break;
  }
  return matches;
}

}  // namespace tessivane::platform::model
