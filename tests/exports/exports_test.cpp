// The exported functions driven as a host drives them, with both sibling libraries loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "support/xml_stream.h"
#include "support/xml_text.h"
#include "tessivane.h"

namespace {

using tessivane::testing::TestStream;

// Fills the buffer with '#' first and reads only up to the first null, so units the call leaves
// alone show as '#', and a size of 4 yields at most three characters.
std::u16string LastError(int size = 600) {
  std::vector<char16_t> buffer(static_cast<size_t>(size), u'#');
  GetLastCAPError(buffer.data(), size);
  return std::u16string(buffer.data());
}

class Exports : public ::testing::Test {
 protected:
  // Every test starts from CaptureInit and a fresh configuration; params hold the item limit, the
  // configuration and the two flags in that order, and only the configuration is required, as
  // MissingOptionalHostPointersAreTolerated shows.
  void SetUp() override {
    ASSERT_EQ(CaptureInit(u"/opt/host"), 0);
    ASSERT_EQ(CreateCaptureConfiguration(&configuration), 0);
    params = {&maxItems, configuration, &scriptFlag, &otherFlag};
  }
  // Unloading after each test drops the module's context, so the next test's first capture has to
  // build it again.
  void TearDown() override {
    DeleteCaptureConfiguration(configuration);
    EXPECT_EQ(ModuleUnloadOccuring(), 0);
  }

  FennixConfiguration* configuration = nullptr;
  int32_t maxItems = -1, scriptFlag = 1, otherFlag = 1;
  CaptureParameters params{};
};

TEST_F(Exports, CaptureInitChecksItsPath) {
  // A null path and an empty path get distinct codes; a second call with another path after
  // SetUp's call still succeeds.
  EXPECT_EQ(CaptureInit(nullptr), -1401);
  EXPECT_EQ(CaptureInit(u""), -1400);
  EXPECT_EQ(CaptureInit(u"/other"), 0);
}

TEST_F(Exports, ArgumentChecksInTheirOrder) {
  // A real capture, so the submenu and write cases below get past the handle check and reach their
  // later arguments.
  TessivaneControlInfo live = nullptr;
  ASSERT_EQ(CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(0x1234), &params, &live), 0);
  TessivaneControlInfo info = nullptr;
  int isSet = 7;
  TestStream stream;
  struct Case {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"capture, no params and no out", CaptureControlInfo(nullptr, nullptr, nullptr), -1413},
      {"capture, no out", CaptureControlInfo(nullptr, &params, nullptr), -1412},
      {"submenu, nothing", TrySetSubmenu(nullptr, nullptr, nullptr), -1417},
      {"submenu, no id", TrySetSubmenu(live, nullptr, nullptr), -1418},
      {"submenu, no isSet", TrySetSubmenu(live, u"x", nullptr), -1416},
      {"write, no info", WriteControlInfo(stream, nullptr, 1, nullptr), -1415},
      {"write one, null id", WriteControlInfo(stream, live, 0, nullptr), -1406},
      {"write one, empty id", WriteControlInfo(stream, live, 0, u""), -1406},
      {"html, no id and no params", WriteControlHTML(nullptr, nullptr, stream, nullptr), -1409},
      {"html, empty id", WriteControlHTML(nullptr, nullptr, stream, u""), -1408},
      {"html, no params", WriteControlHTML(nullptr, nullptr, stream, u"x"), -1414},
  };
  // Every call in the table already ran while the array was built; the loop only compares, naming
  // the case that differs.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // None of the refused calls wrote an output: info stays null, isSet keeps 7 and the stream stays
  // empty.
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(isSet, 7);
  EXPECT_EQ(stream.Text(), u"");
  // Argument checks report through codes alone.
  EXPECT_EQ(LastError(), u"");
  DeleteControlInfo(live);
}

// Handles are looked up among the live captures, never followed: a deleted handle, a
// second delete and a pointer the module never gave out are all harmless.
TEST_F(Exports, HandlesThatAreNoLiveCaptureAreRefused) {
  TessivaneControlInfo info = nullptr;
  ASSERT_EQ(CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(0x1234), &params, &info), 0);
  TestStream stream;
  int isSet = 7;
  ASSERT_EQ(WriteControlInfo(stream, info, 1, nullptr), 0);
  ASSERT_EQ(TrySetSubmenu(info, u"m", &isSet), 0);
  DeleteControlInfo(info);
  DeleteControlInfo(info);  // does nothing

  // A new capture never takes over the old handle.
  TessivaneControlInfo next = nullptr;
  ASSERT_EQ(CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(0x1234), &params, &next), 0);
  EXPECT_NE(next, info);

  int foreign = 0;
  // The loop covers a deleted handle and the address of a local int, which the module never
  // returned.
  for (TessivaneControlInfo stale : {info, static_cast<TessivaneControlInfo>(&foreign)}) {
    EXPECT_EQ(WriteControlInfo(stream, stale, 1, nullptr), -1415);
    EXPECT_EQ(LastError(),
              u"WriteControlInfo: the control info handle is no live capture (never returned by "
              u"CaptureControlInfo, or already deleted).");
    // The handle is checked before the other arguments.
    EXPECT_EQ(TrySetSubmenu(stale, nullptr, &isSet), -1417);
    EXPECT_EQ(LastError().rfind(u"TrySetSubmenu: the control info handle is no live capture", 0), 0u);
    DeleteControlInfo(stale);
  }
  // The 0 comes from the successful TrySetSubmenu before the delete; neither refused call touched
  // it.
  EXPECT_EQ(isSet, 0);
  EXPECT_EQ(stream.Text(), u"");
  // The module never wrote through the foreign pointer.
  EXPECT_EQ(foreign, 0);

  EXPECT_EQ(WriteControlInfo(stream, next, 1, nullptr), 0);
  DeleteControlInfo(next);
  // Once deleted, next is refused like info.
  EXPECT_EQ(WriteControlInfo(stream, next, 1, nullptr), -1415);
}

TEST_F(Exports, AWindowThatIsNoBrowserGivesAnEmptyCapture) {
  TessivaneControlInfo info = nullptr;
  // 0x1234 names no browser window in this setup, so the capture succeeds but holds nothing to
  // write.
  ASSERT_EQ(CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(0x1234), &params, &info), 0);
  ASSERT_NE(info, nullptr);
  TestStream stream;
  EXPECT_EQ(WriteControlInfo(stream, info, 1, nullptr), 0);
  // A third argument of 0 writes only the object named by the id, which the argument checks show
  // must be non-empty; neither form finds anything here.
  EXPECT_EQ(WriteControlInfo(stream, info, 0, u"1:XUL:window:1"), 0);
  EXPECT_EQ(stream.Text(), u"");
  int isSet = 5;
  EXPECT_EQ(TrySetSubmenu(info, u"m", &isSet), 0);
  EXPECT_EQ(isSet, 0);
  EXPECT_EQ(WriteControlHTML(nullptr, &params, stream, u"1:HTML:A:2"), 0);
  EXPECT_EQ(stream.Text(), u"");
  DeleteControlInfo(info);
  DeleteControlInfo(nullptr);
}

TEST_F(Exports, MissingOptionalHostPointersAreTolerated) {
  CaptureParameters bare{nullptr, configuration, nullptr, nullptr};
  TessivaneControlInfo info = nullptr;
  // Null window, and no item limit or flags.
  ASSERT_EQ(CaptureControlInfo(nullptr, &bare, &info), 0);
  DeleteControlInfo(info);
}

TEST_F(Exports, ConfigurationFailureReachesTheHostWithItsText) {
  CaptureParameters broken{&maxItems, nullptr, nullptr, nullptr};
  TessivaneControlInfo info = reinterpret_cast<TessivaneControlInfo>(0x1);
  // broken lacks only the configuration, and the failure comes back as the configuration library's
  // own code.
  EXPECT_EQ(CaptureControlInfo(nullptr, &broken, &info), FENNIX_ERROR_NULL_CONFIGURATION);
  EXPECT_EQ(info, reinterpret_cast<TessivaneControlInfo>(0x1));  // not written on an exception
  std::u16string text = LastError();
  EXPECT_FALSE(text.empty());

  // A later success keeps the stored text.
  ASSERT_EQ(CaptureControlInfo(nullptr, &params, &info), 0);
  DeleteControlInfo(info);
  // The success in between left the stored text as it was.
  EXPECT_EQ(LastError(), text);
}

TEST_F(Exports, LastErrorIsTruncatedToTheBuffer) {
  CaptureParameters broken{&maxItems, nullptr, nullptr, nullptr};
  TessivaneControlInfo info = nullptr;
  ASSERT_NE(CaptureControlInfo(nullptr, &broken, &info), 0);
  std::u16string full = LastError();
  ASSERT_GT(full.size(), 4u);
  // Size 1 leaves room for the terminating null alone.
  EXPECT_EQ(LastError(1), u"");
  EXPECT_EQ(LastError(4), full.substr(0, 3));
  GetLastCAPError(nullptr, 10);  // ignored
  char16_t untouched = u'#';
  // Size 0 writes nothing, not even a null.
  GetLastCAPError(&untouched, 0);
  EXPECT_EQ(untouched, u'#');
}

TEST_F(Exports, UnloadIsRepeatableAndTheContextComesBack) {
  // Two unloads in a row are accepted, and the capture after them shows the context is rebuilt on
  // the next call.
  EXPECT_EQ(ModuleUnloadOccuring(), 0);
  EXPECT_EQ(ModuleUnloadOccuring(), 0);
  TessivaneControlInfo info = nullptr;
  ASSERT_EQ(CaptureControlInfo(nullptr, &params, &info), 0);
  DeleteControlInfo(info);
}

TEST_F(Exports, LastErrorIsSafeFromManyThreads) {
  CaptureParameters broken{&maxItems, nullptr, nullptr, nullptr};
  TessivaneControlInfo info = nullptr;
  ASSERT_NE(CaptureControlInfo(nullptr, &broken, &info), 0);
  const std::u16string expected = LastError();

  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> readers;
  // Four readers copy the stored text in a loop; a torn or half-written copy would differ from
  // expected and count as a mismatch.
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      char16_t buffer[600];
      while (!stop.load()) {
        GetLastCAPError(buffer, 600);
        if (std::u16string(buffer) != expected) ++mismatches;
      }
    });
  }
  // The capture thread keeps storing the same failure while the readers read.
  for (int i = 0; i < 2000; ++i) CaptureControlInfo(nullptr, &broken, &info);
  // Set only after all 2000 writes, so the readers overlap the whole run; joining before the check
  // makes mismatches final.
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// A browser window whose URL bar offers five auto-complete entries.
std::string UrlBarScene() {
  // Five rows 30 tall start below the 24-tall URL bar, at y 24, 54, 84, 114 and 144, so the last
  // ends at 174, the bottom of the 150-tall panel that starts at 24; each url carries its row's
  // index, and a comma precedes all but the first.
  std::string items;
  for (int i = 0; i < 5; ++i) {
    if (i) items += ",";
    items += R"({"tag": "richlistitem", "box": [0, )" + std::to_string(24 + 30 * i) +
             R"(, 400, 30], "attrs": {"url": "http://site)" + std::to_string(i) + R"(.example/"}})";
  }
  // Window 4100 is both thread 7's focus and the handle the threads below capture.
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 800, 600], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 800, 600], "children": [
      {"tag": "textbox", "id": "urlbar", "box": [0, 0, 400, 24], "value": "http://a.example/"},
      {"tag": "panel", "id": "PopupAutoCompleteRichResult", "popupState": "open", "box": [0, 24, 400, 150],
       "anonymous": [{"tag": "xul:richlistbox", "box": [0, 24, 400, 150], "children": [)" +
         items + "]}]}]}}}]}";
}

// Outside the contract, a host calls from two threads at once, right after the context
// went away: the context is made once, and each capture keeps its own item limit.
TEST(ExportsThreads, TwoThreadsCreateTheContextOnceAndKeepTheirOwnItemLimits) {
  auto scene = tessivane::platform::model::LoadSceneText(UrlBarScene(), "url bar");
  tessivane::platform::model::ModelBrowser browser(std::move(scene.browser));
  tessivane::platform::model::ScopedBackend backend(browser, scene.windowSystem.get());
  ASSERT_EQ(CaptureInit(u"/opt/host"), 0);

  std::atomic<int> wrong{0}, failed{0};
  // Each thread makes its own configuration before waiting, so the race is only over the module's
  // context; it then runs ten captures and counts ListBoxItem records, which must equal its own
  // limit.
  auto captureRepeatedly = [&](int32_t limit, std::atomic<bool>* start) {
    FennixConfiguration* configuration = nullptr;
    if (CreateCaptureConfiguration(&configuration) != 0) {
      ++failed;
      return;
    }
    // Busy wait, so both threads begin capturing as close together as possible.
    while (!start->load()) {
    }
    for (int round = 0; round < 10; ++round) {
      int32_t maxItems = limit;
      CaptureParameters params{&maxItems, configuration, nullptr, nullptr};
      TessivaneControlInfo info = nullptr;
      if (CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(4100), &params, &info) != 0) {
        ++failed;
        continue;
      }
      TestStream stream;
      if (WriteControlInfo(stream, info, 1, nullptr) != 0) ++failed;
      const size_t records = tessivane::testing::CountOf(stream.Utf8(), "<TYPE>ListBoxItem</TYPE>");
      // With limits 1 and 4 against five offered items, any other count means a limit from one
      // thread reached the other's capture or no limit applied.
      if (records != static_cast<size_t>(limit)) ++wrong;
      DeleteControlInfo(info);
    }
    DeleteCaptureConfiguration(configuration);
  };
  // The model builds some of its state when first asked (as a browser lays out lazily); one
  // capture beforehand builds it, so that the threads below share only the module's state.
  std::atomic<bool> now{true};
  // now is already true, so this run on the test thread starts at once, with a limit of 5 that
  // writes all five items.
  captureRepeatedly(5, &now);
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Each attempt drops the context first, so both threads find none and race to make it.
    ASSERT_EQ(ModuleUnloadOccuring(), 0);
    std::atomic<bool> start{false};
    std::thread one(captureRepeatedly, 1, &start), four(captureRepeatedly, 4, &start);
    start = true;
    one.join();
    four.join();
  }
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  // Every reference the module took on model objects was released.
  EXPECT_EQ(browser.OutstandingReferences(), 0);
  EXPECT_EQ(ModuleUnloadOccuring(), 0);
}

}  // namespace
