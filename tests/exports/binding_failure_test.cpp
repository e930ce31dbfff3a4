// How the module behaves when the host's libraries are missing or incomplete. Each suite
// runs in a process of its own (see CMakeLists.txt), because a library once loaded stays.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "Fennix.h"
#include "tessivane.h"

namespace {

// Reads the stored error text into a 600-unit buffer; the result runs to the first null the call
// writes.
std::u16string LastError() {
  char16_t buffer[600];
  GetLastCAPError(buffer, 600);
  return buffer;
}

// RTLD_GLOBAL puts the library's symbols in the process-wide scope, which the dlsym(RTLD_DEFAULT,
// ...) lookups below depend on; EXPECT rather than ASSERT, since ASSERT cannot return a value.
void* Load(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  EXPECT_NE(handle, nullptr) << dlerror();
  return handle;
}

// The info pointer stays null when the capture fails, and deleting null is harmless, so the helper
// cleans up on either outcome and returns only the code.
int Capture(FennixConfiguration* configuration) {
  CaptureParameters params{nullptr, configuration, nullptr, nullptr};
  TessivaneControlInfo info = nullptr;
  int result = CaptureControlInfo(nullptr, &params, &info);
  DeleteControlInfo(info);
  return result;
}

TEST(XmlLibraryNotLoaded, FirstExportFailsThenRetriesOnceLoaded) {
  // RTLD_NOLOAD loads nothing: it confirms the XML library is absent, or the suite's premise
  // fails.
  ASSERT_EQ(dlopen("libZorXMLUtil.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(Capture(nullptr), -109);
  EXPECT_EQ(LastError(), u"");
  EXPECT_EQ(WriteControlInfo(nullptr, nullptr, 1, nullptr), -109);
  int isSet = 0;
  EXPECT_EQ(TrySetSubmenu(nullptr, u"x", &isSet), -109);
  DeleteControlInfo(nullptr);  // silent

  // Loading both libraries later in the same process lets the next capture succeed, so the first
  // failure was not kept.
  Load(TESSIVANE_XMLUTIL_PATH);
  Load(TESSIVANE_FENNIX_PATH);
  auto create = reinterpret_cast<int (*)(FennixConfiguration**)>(
      dlsym(RTLD_DEFAULT, "CreateCaptureConfiguration"));
  ASSERT_NE(create, nullptr);
  FennixConfiguration* configuration = nullptr;
  ASSERT_EQ(create(&configuration), 0);
  EXPECT_EQ(Capture(configuration), 0);
  auto destroy = reinterpret_cast<int (*)(FennixConfiguration*)>(
      dlsym(RTLD_DEFAULT, "DeleteCaptureConfiguration"));
  ASSERT_NE(destroy, nullptr);
  destroy(configuration);
}

TEST(XmlLibraryIncomplete, MissingFunctionIsNamed) {
  Load(TESSIVANE_XMLUTIL_INCOMPLETE_PATH);
  // The library loads but lacks one function, whose name becomes the error text.
  EXPECT_EQ(Capture(nullptr), -108);
  EXPECT_EQ(LastError(), u"CopyTrustedBufferToStream");
}

TEST(ConfigurationLibraryNotLoaded, GeneratorCreationFails) {
  Load(TESSIVANE_XMLUTIL_PATH);
  // With only the XML library, binding gets past it and fails at the next stage without any text.
  EXPECT_EQ(Capture(nullptr), -1805);
  EXPECT_EQ(LastError(), u"");
}

TEST(ConfigurationLibraryIncomplete, FirstMissingFunctionIsNamed) {
  Load(TESSIVANE_XMLUTIL_PATH);
  Load(TESSIVANE_FENNIX_INCOMPLETE_PATH);
  // Only the first missing function is named, not every one.
  EXPECT_EQ(Capture(nullptr), -1802);
  EXPECT_EQ(LastError(), u"SetMaxItemCount");
}

}  // namespace
