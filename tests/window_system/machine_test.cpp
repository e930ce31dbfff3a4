// Rectangle helpers, system metrics and the operating-system version test.

#include <gtest/gtest.h>

#include <climits>

#include "platform/model/window_system_model.h"

namespace tessivane::platform::model {
namespace {

// A rectangle is empty when right <= left or bottom <= top; negative coordinates with positive
// width and height are not empty, and a null pointer counts as empty.
TEST(RectHelpers, EmptyMeansNoAreaOrNoRectangle) {
  struct Case {
    RECT rect;
    bool empty;
  } cases[] = {
      {{0, 0, 10, 10}, false},  {{0, 0, 0, 10}, true},     {{0, 0, 10, 0}, true},
      {{5, 5, 4, 10}, true},    {{5, 5, 10, 4}, true},     {{-10, -10, -9, -9}, false},
      {{0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    // The streamed coordinates name the failing case.
    EXPECT_EQ(WindowSystem::IsRectEmpty(&c.rect), c.empty)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
  EXPECT_TRUE(WindowSystem::IsRectEmpty(nullptr));
}

// The expected results take the larger left and top and the smaller right and bottom: {0, 0, 10,
// 10} with {5, 5, 20, 20} gives left max(0, 5) = 5 and right min(10, 20) = 10, that is {5, 5, 10,
// 10}.
TEST(RectHelpers, IntersectionIsZeroedAndFalseWithoutOverlap) {
  struct Case {
    RECT a;
    RECT b;
    bool overlaps;
    RECT result;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{5, 5, 20, 20}, {0, 0, 10, 10}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      // Edges that only touch do not overlap (right and bottom are exclusive).
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {}},
      // An empty input never overlaps, even when it lies inside the other.
      {{0, 0, 10, 10}, {5, 5, 5, 8}, false, {}},
      {{-5, -5, 5, 5}, {-10, -10, 0, 0}, true, {-5, -5, 0, 0}},
  };
  for (const Case& c : cases) {
    // Prefilled with 99s so a case without overlap shows that the result is overwritten with
    // zeros, not left alone.
    RECT result{99, 99, 99, 99};
    EXPECT_EQ(WindowSystem::IntersectRect(&result, &c.a, &c.b), c.overlaps);
    EXPECT_EQ(result, c.result);
  }
}

// The output may alias an input, and a null input returns false without touching the output,
// unlike a missed overlap, which zeroes it.
TEST(RectHelpers, IntersectionMayOverwriteAnInput) {
  RECT a{0, 0, 10, 10};
  RECT b{5, 5, 20, 20};
  EXPECT_TRUE(WindowSystem::IntersectRect(&a, &a, &b));
  EXPECT_EQ(a, (RECT{5, 5, 10, 10}));
  RECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(WindowSystem::IntersectRect(&untouched, nullptr, &b));
  EXPECT_EQ(untouched, (RECT{1, 2, 3, 4}));
}

TEST(RectHelpers, OffsetEqualAndPointTests) {
  RECT rect{10, 20, 30, 40};
  // {10, 20, 30, 40} moved by (-15, 5) becomes {-5, 25, 15, 45}.
  EXPECT_TRUE(WindowSystem::OffsetRect(&rect, -15, 5));
  EXPECT_EQ(rect, (RECT{-5, 25, 15, 45}));
  EXPECT_FALSE(WindowSystem::OffsetRect(nullptr, 1, 1));
  // Wraps like 32-bit arithmetic instead of overflowing.
  RECT far{INT_MAX - 1, 0, INT_MAX, 1};
  // Left INT_MAX - 1 plus 2 wraps to INT_MIN, and the call still succeeds.
  EXPECT_TRUE(WindowSystem::OffsetRect(&far, 2, 0));
  EXPECT_EQ(far.left, INT_MIN);

  RECT same{-5, 25, 15, 45};
  // rect holds the offset value {-5, 25, 15, 45} here; all four fields must match.
  EXPECT_TRUE(WindowSystem::EqualRect(&rect, &same));
  same.bottom = 46;
  EXPECT_FALSE(WindowSystem::EqualRect(&rect, &same));
  EXPECT_FALSE(WindowSystem::EqualRect(&rect, nullptr));

  RECT box{0, 0, 10, 10};
  // Left and top are inside, right and bottom are not: (9, 9) is in the 10 by 10 box, (10, 5) and
  // (5, 10) are out.
  EXPECT_TRUE(WindowSystem::PtInRect(&box, POINT{0, 0}));
  EXPECT_TRUE(WindowSystem::PtInRect(&box, POINT{9, 9}));
  EXPECT_FALSE(WindowSystem::PtInRect(&box, POINT{10, 5}));
  EXPECT_FALSE(WindowSystem::PtInRect(&box, POINT{5, 10}));
  // SetRectEmpty zeroes every field.
  EXPECT_TRUE(WindowSystem::SetRectEmpty(&box));
  EXPECT_EQ(box, RECT{});
}

// Defaults of a new model; indices outside the table, including negative ones and SM_CMETRICS,
// answer 0.
TEST(SystemMetrics, Windows7DefaultsAndOverrides) {
  WindowSystemModel model;
  struct Case {
    int index;
    int value;
  } defaults[] = {
      {SM_CXVSCROLL, 17}, {SM_CYVSCROLL, 17},   {SM_CXHSCROLL, 17},     {SM_CYHSCROLL, 17},
      {SM_CXSIZE, 36},    {SM_CYSIZE, 22},      {SM_CXSMSIZE, 17},      {SM_CYSMSIZE, 17},
      {SM_CYCAPTION, 22}, {SM_CXSIZEFRAME, 4},  {SM_CYSIZEFRAME, 4},    {SM_CXFIXEDFRAME, 3},
      {SM_CYFIXEDFRAME, 3}, {SM_CXPADDEDBORDER, 4}, {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080},
  };
  for (const Case& c : defaults) EXPECT_EQ(model.GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_EQ(model.GetSystemMetrics(-1), 0);
  EXPECT_EQ(model.GetSystemMetrics(SM_CMETRICS), 0);
  EXPECT_EQ(model.GetSystemMetrics(0x1000), 0);

  // Only known indices can be overridden: setting index 5000 still reads back 0.
  model.Settings().metrics.Set(SM_CXVSCROLL, 21);
  model.Settings().metrics.Set(5000, 1);
  EXPECT_EQ(model.GetSystemMetrics(SM_CXVSCROLL), 21);
  EXPECT_EQ(model.GetSystemMetrics(5000), 0);
}

TEST(VersionTest, ConditionMaskTakesOneFieldPerCall) {
  DWORDLONG mask = 0;
  // Each field's condition takes three bits; per the expected mask, major sits at shift 3, minor
  // at 0 and service-pack major at 15, so VER_GREATER_EQUAL (3) lands at 3 << 3.
  mask = WindowSystem::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = WindowSystem::VerSetConditionMask(mask, VER_MINORVERSION, VER_EQUAL);
  mask = WindowSystem::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_LESS);
  EXPECT_EQ(mask, (DWORDLONG{3} << 3) | DWORDLONG{1} | (DWORDLONG{4} << 15));
  // Several fields at once: only the highest is set; condition 0 changes nothing.
  EXPECT_EQ(WindowSystem::VerSetConditionMask(0, VER_MINORVERSION | VER_BUILDNUMBER, VER_EQUAL),
            DWORDLONG{1} << 6);
  EXPECT_EQ(WindowSystem::VerSetConditionMask(7, VER_MAJORVERSION, 0), 7u);
}

// "Vista or later": major >= 6, minor >= 0, service-pack major >= 0.
bool IsVistaOrLater(WindowSystem& system) {
  // Only the version size and the major version are set explicitly; the mask asks for all three
  // parts to be at least these values.
  OSVERSIONINFOEXW info;
  info.dwOSVersionInfoSize = OSVERSIONINFOEXW::kWin32Size;
  info.dwMajorVersion = 6;
  DWORDLONG mask = 0;
  mask = WindowSystem::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = WindowSystem::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = WindowSystem::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return system.VerifyVersionInfoW(
      &info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask);
}

// Major 5 fails the test whatever its minor and service pack, and 10.0 passes.
TEST(VersionTest, VistaOrLaterAcrossVersions) {
  struct Case {
    DWORD major;
    DWORD minor;
    WORD servicePack;
    bool vistaOrLater;
  } cases[] = {
      {6, 1, 1, true},  // the default, Windows 7 SP1
      {6, 0, 0, true},  {10, 0, 0, true}, {5, 1, 3, false}, {5, 2, 2, false},
  };
  for (const Case& c : cases) {
    // A fresh model per case, since the version lives in the model's settings.
    WindowSystemModel model;
    model.Settings().version.major = c.major;
    model.Settings().version.minor = c.minor;
    model.Settings().version.servicePackMajor = c.servicePack;
    EXPECT_EQ(IsVistaOrLater(model), c.vistaOrLater) << c.major << "." << c.minor;
  }
}

TEST(VersionTest, PartsCompareAsOneVersion) {
  WindowSystemModel model;  // 6.1 SP1, build 7601
  auto check = [&](DWORD major, DWORD minor, BYTE condition) {
    OSVERSIONINFOEXW info;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    DWORDLONG mask = WindowSystem::VerSetConditionMask(0, VER_MAJORVERSION, condition);
    mask = WindowSystem::VerSetConditionMask(mask, VER_MINORVERSION, condition);
    return model.VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask);
  };
  // The default model is 6.1, so equal to 6.1 holds and equal to 6.0 does not.
  EXPECT_TRUE(check(6, 1, VER_EQUAL));
  EXPECT_FALSE(check(6, 0, VER_EQUAL));
  EXPECT_TRUE(check(6, 0, VER_GREATER));   // 6.1 > 6.0 although 6 > 6 is false
  EXPECT_FALSE(check(6, 1, VER_GREATER));
  EXPECT_TRUE(check(5, 9, VER_GREATER));   // a higher major decides alone
  // Less than 6.2 holds since 6.1 < 6.2; less than 6.1 does not.
  EXPECT_TRUE(check(6, 2, VER_LESS));
  EXPECT_FALSE(check(6, 1, VER_LESS));

  OSVERSIONINFOEXW build;
  // The build number is compared on its own: 7601 >= 7600 holds, 7601 >= 9200 does not.
  build.dwBuildNumber = 7600;
  EXPECT_TRUE(model.VerifyVersionInfoW(
      &build, VER_BUILDNUMBER,
      WindowSystem::VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER_EQUAL)));
  build.dwBuildNumber = 9200;
  EXPECT_FALSE(model.VerifyVersionInfoW(
      &build, VER_BUILDNUMBER,
      WindowSystem::VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER_EQUAL)));
  // Nothing to compare is an error, not a match.
  EXPECT_FALSE(model.VerifyVersionInfoW(&build, 0, 1));
  // A type bit with an all-zero condition mask fails as well.
  EXPECT_FALSE(model.VerifyVersionInfoW(&build, VER_BUILDNUMBER, 0));
}

}  // namespace
}  // namespace tessivane::platform::model
