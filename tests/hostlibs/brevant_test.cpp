/*
 * Checks that ShouldPerformJavaSupplementalCapture answers from two environment variables, a list
 * of process ids and a list of windows. Each case sets or unsets both variables through the
 * fixture, then expects either kYes or 0 from the call. TearDown unsets both afterwards.
 */
#include <Brevant.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kYes = ERROR_BREVANT_SHOULDRUNSUPPLEMENTALCAPTURE_TRUE;

// Sets or clears both variables for one test and clears them afterwards.
class BrevantTest : public ::testing::Test {
 protected:
  // Unsets both variables so the last case's values do not carry into later tests.
  void TearDown() override { Configure(nullptr, nullptr); }
  static void Configure(const char* processIds, const char* windows) {
    Assign("BREVANT_SUPPLEMENTAL_CAPTURE_PIDS", processIds);
    Assign("BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS", windows);
  }
  // A null value unsets the variable. A failing ASSERT here returns only from this helper, not
  // from the test.
  static void Assign(const char* name, const char* value) {
    if (value) {
      ASSERT_EQ(setenv(name, value, 1), 0);
    } else {
      ASSERT_EQ(unsetenv(name), 0);
    }
  }
};

TEST_F(BrevantTest, AnswersFromTheConfiguredProcessesAndWindows) {
  struct Case {
    const char* processIds;  // null: unset
    const char* windows;     // null: unset
    unsigned int processId;
    const char16_t* window;
    int expected;
  };
  // Entries must match whole and may carry spaces: "7, 1234 ,99" matches 1234, but "12" does not.
  // With process ids set, an empty window list answers yes, while a window list combined with a
  // null window answers 0.
  const Case cases[] = {
      {nullptr, nullptr, 1234, u"65538", 0},
      {"", nullptr, 1234, u"65538", 0},
      {"1234", nullptr, 1234, u"65538", kYes},
      {"1234", nullptr, 1235, u"65538", 0},
      {"12", nullptr, 1234, u"65538", 0},
      {"7, 1234 ,99", nullptr, 1234, u"65538", kYes},
      {"7,,99", nullptr, 1234, u"65538", 0},
      {"*", nullptr, 4294967295u, nullptr, kYes},
      {"4294967295", nullptr, 4294967295u, u"", kYes},
      // Entries that are not 32-bit decimal numbers match nothing, not even a wrapped value.
      {"4294968530,12a4,-1", nullptr, 1234, u"65538", 0},
      {"1234", "65538", 1234, u"65538", kYes},
      {"1234", "1,65538", 1234, u"65538", kYes},
      {"1234", "65539", 1234, u"65538", 0},
      {"1234", "65538", 1234, nullptr, 0},
      {"1234", "*", 1234, nullptr, kYes},
      {"1234", "", 1234, u"1", kYes},
      {"99", "65538", 1234, u"65538", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pids=" << (c.processIds ? c.processIds : "<unset>")
                                    << " windows=" << (c.windows ? c.windows : "<unset>")
                                    << " pid=" << c.processId);
    // Both variables are configured for every case, so an unset one clears what the previous case
    // set.
    Configure(c.processIds, c.windows);
    EXPECT_EQ(ShouldPerformJavaSupplementalCapture(c.processId, c.window), c.expected);
  }
}

}  // namespace
