/*
 * Exercises the Fennix capture-configuration C interface through gtest. It covers scalar settings,
 * ordered query and symbol lists, control commands grouped into sets by control id, the versioned
 * text form and its parser, and the per-thread last-error text. The FennixTest fixture creates one
 * configuration per test, records every command-set handle it hands out, and deletes those handles
 * before the configuration in TearDown. Strings the library returns are copied and released at
 * once through Take, and error texts are read back with LastError right after the call that set
 * them. A last test opens the linked library and an incomplete build with dlopen to compare their
 * exported names.
 */
#include <Fennix.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Error texts and the text form's keywords are ASCII; this is only for readable failures.
std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// Reads the calling thread's last error text into a 500-unit buffer, so longer texts come back cut
// short; the string is built from the buffer up to its terminator.
std::u16string LastError() {
  char16_t buffer[500];
  EXPECT_EQ(GetLastCaptureConfigurationError(buffer, 500), FENNIX_OK);
  return buffer;
}

// Takes over a string handed out by the library.
std::u16string Take(char16_t* text) {
  // A null pointer becomes the visible text "<null>" instead of reaching the std::u16string
  // constructor, so a getter that fails without writing shows up as a failed comparison.
  std::u16string copy = text ? text : u"<null>";
  // Freed only after the copy is taken; DeleteString accepts null, as the null-argument test
  // checks.
  DeleteString(text);
  return copy;
}

// Gives each test a fresh configuration and cleans up every command-set handle obtained through
// SetByName or SetByIndex.
class FennixTest : public ::testing::Test {
 protected:
  // ASSERT here stops the test before any body runs against a null configuration.
  void SetUp() override { ASSERT_EQ(CreateCaptureConfiguration(&configuration_), FENNIX_OK); }
  void TearDown() override {
    // Set handles are released before the configuration they were taken from.
    for (FennixCommandSet* set : sets_) EXPECT_EQ(DeleteControlCommandSet(set), FENNIX_OK);
    EXPECT_EQ(DeleteCaptureConfiguration(configuration_), FENNIX_OK);
  }

  FennixCommandSet* SetByName(const char16_t* name) {
    FennixCommandSet* set = nullptr;
    EXPECT_EQ(GetControlCommandSetByName(configuration_, name, &set), FENNIX_OK);
    // Every handle, null included, goes into sets_ for TearDown, so callers must not delete it
    // themselves.
    sets_.push_back(set);
    return set;
  }
  FennixCommandSet* SetByIndex(int index) {
    FennixCommandSet* set = nullptr;
    EXPECT_EQ(GetControlCommandSetByIndex(configuration_, index, &set), FENNIX_OK);
    sets_.push_back(set);
    return set;
  }

  // "name|type|value" for each command of the set, in order.
  static std::vector<std::u16string> Commands(FennixCommandSet* set) {
    // Starts at -1 so that if the count call fails without writing, the loop does not run and the
    // result is empty.
    int count = -1;
    EXPECT_EQ(GetNumControlCommands(set, &count), FENNIX_OK);
    std::vector<std::u16string> commands;
    for (int i = 0; i < count; ++i) {
      char16_t* name = nullptr;
      char16_t* type = nullptr;
      char16_t* value = nullptr;
      EXPECT_EQ(GetControlCommandName(set, i, &name), FENNIX_OK);
      EXPECT_EQ(GetControlCommandType(set, i, &type), FENNIX_OK);
      EXPECT_EQ(GetControlCommandValue(set, i, &value), FENNIX_OK);
      // Empty parts keep their separators: a command named ScrollIntoViewSimple with empty type
      // and value gives "ScrollIntoViewSimple||".
      commands.push_back(Take(name) + u"|" + Take(type) + u"|" + Take(value));
    }
    return commands;
  }

  // Serializes the fixture's configuration; the static overload takes any configuration, such as a
  // copy made inside a test.
  std::u16string Serialize() { return Serialize(configuration_); }
  static std::u16string Serialize(FennixConfiguration* configuration) {
    char16_t* text = nullptr;
    int length = -1;
    EXPECT_EQ(SerializeCaptureConfiguration(configuration, &text, &length), FENNIX_OK);
    std::u16string form = Take(text);
    // The reported length counts the code units of the text without a terminator, so it must equal
    // the copied string's size.
    EXPECT_EQ(static_cast<int>(form.size()), length);
    return form;
  }

  FennixConfiguration* configuration_ = nullptr;
  // Handles handed out by SetByName and SetByIndex, all deleted in TearDown.
  std::vector<FennixCommandSet*> sets_;
};

TEST_F(FennixTest, NewConfigurationHoldsDefaults) {
  char16_t* text = nullptr;
  // Output variables start at 7, a value none of the defaults has, so a getter that leaves them
  // untouched fails the checks.
  int value = 7;
  int x = 7;
  int y = 7;
  ASSERT_EQ(GetControlId(configuration_, &text), FENNIX_OK);
  EXPECT_EQ(Take(text), u"");
  EXPECT_EQ(GetMaxItemCount(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(HasPointOfInterest(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(GetPointOfInterest(configuration_, &x, &y), FENNIX_OK);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(ShouldCaptureAllImages(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, 0);
  // The three counters share the signature (configuration, int*), so a braced list of function
  // pointers lets one loop check them all.
  for (auto count : {GetNumQueries, GetNumReferencedSymbols, GetNumControlCommandSets}) {
    value = 7;
    EXPECT_EQ(count(configuration_, &value), FENNIX_OK);
    EXPECT_EQ(value, 0);
  }
  ASSERT_EQ(GetLastCaptureError(configuration_, &text), FENNIX_OK);
  EXPECT_EQ(Take(text), u"");
}

TEST_F(FennixTest, ScalarsKeepWhatWasSet) {
  char16_t* text = nullptr;
  int value = 0;
  int x = 0;
  int y = 0;
  ASSERT_EQ(SetControlId(configuration_, u"1234:HTML:INPUT:99"), FENNIX_OK);
  ASSERT_EQ(GetControlId(configuration_, &text), FENNIX_OK);
  EXPECT_EQ(Take(text), u"1234:HTML:INPUT:99");

  // INT_MIN is stored and read back as is; the setter applies no range check.
  ASSERT_EQ(SetMaxItemCount(configuration_, INT_MIN), FENNIX_OK);
  EXPECT_EQ(GetMaxItemCount(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, INT_MIN);

  // Setting a point also turns HasPointOfInterest on, and negative coordinates are kept.
  ASSERT_EQ(SetPointOfInterest(configuration_, -40, 300), FENNIX_OK);
  EXPECT_EQ(HasPointOfInterest(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(GetPointOfInterest(configuration_, &x, &y), FENNIX_OK);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, 300);

  // Any non-zero switch reads back as 1.
  ASSERT_EQ(SetShouldCaptureAllImages(configuration_, 5), FENNIX_OK);
  EXPECT_EQ(ShouldCaptureAllImages(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(SetShouldCaptureAllImages(configuration_, 0), FENNIX_OK);
  EXPECT_EQ(ShouldCaptureAllImages(configuration_, &value), FENNIX_OK);
  EXPECT_EQ(value, 0);

  // The capture error is a plain stored text, independent of the per-thread error that failed
  // calls set.
  ASSERT_EQ(SetLastCaptureError(configuration_, u"script failed"), FENNIX_OK);
  ASSERT_EQ(GetLastCaptureError(configuration_, &text), FENNIX_OK);
  EXPECT_EQ(Take(text), u"script failed");
}

TEST_F(FennixTest, QueriesAndSymbolsKeepTheirOrderAndCheckIndexes) {
  // Queries and referenced symbols have the same add, get and count shape, so one loop runs the
  // same checks on each.
  struct List {
    int (*add)(FennixConfiguration*, const char16_t*);
    int (*get)(FennixConfiguration*, int, char16_t**);
    int (*count)(FennixConfiguration*, int*);
    const char* outOfRangeText;
  };
  const List lists[] = {
      {AddQuery, GetQuery, GetNumQueries, "GetQuery: index 2 is out of range (2 queries)"},
      {AddReferencedSymbol, GetReferencedSymbol, GetNumReferencedSymbols,
       "GetReferencedSymbol: index 2 is out of range (2 referenced symbols)"},
  };
  for (const List& list : lists) {
    SCOPED_TRACE(list.outOfRangeText);
    ASSERT_EQ(list.add(configuration_, u"//INPUT[@id=\"a\"]"), FENNIX_OK);
    // The empty string is a valid entry and keeps its position.
    ASSERT_EQ(list.add(configuration_, u""), FENNIX_OK);
    int count = 0;
    EXPECT_EQ(list.count(configuration_, &count), FENNIX_OK);
    EXPECT_EQ(count, 2);
    char16_t* text = nullptr;
    ASSERT_EQ(list.get(configuration_, 0, &text), FENNIX_OK);
    EXPECT_EQ(Take(text), u"//INPUT[@id=\"a\"]");
    ASSERT_EQ(list.get(configuration_, 1, &text), FENNIX_OK);
    EXPECT_EQ(Take(text), u"");

    text = nullptr;
    // Index 2 with two entries is out of range, and the error text names the list and its size.
    EXPECT_EQ(list.get(configuration_, 2, &text), FENNIX_ERROR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(Narrow(LastError()), list.outOfRangeText);
    // A negative index is refused too, and the output pointer is left as it was, still null.
    EXPECT_EQ(list.get(configuration_, -1, &text), FENNIX_ERROR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(text, nullptr);
  }
}

TEST_F(FennixTest, CommandsGroupIntoSetsNamedByControlIdInFirstUseOrder) {
  // Sets are ordered by the first use of their id, so "b" is set 0 although "a" sorts first;
  // commands within a set keep their add order.
  ASSERT_EQ(AddControlCommand(configuration_, u"b", u"ScrollIntoViewSimple", u"", u""), FENNIX_OK);
  ASSERT_EQ(AddControlCommand(configuration_, u"a", u"Invoke JavaScript", u"script", u"f()"),
            FENNIX_OK);
  ASSERT_EQ(AddControlCommand(configuration_, u"b", u"SelectRange", u"BeginPosition", u"3"),
            FENNIX_OK);
  int count = 0;
  ASSERT_EQ(GetNumControlCommandSets(configuration_, &count), FENNIX_OK);
  EXPECT_EQ(count, 2);

  const std::vector<std::u16string> setB = {u"ScrollIntoViewSimple||",
                                            u"SelectRange|BeginPosition|3"};
  const std::vector<std::u16string> setA = {u"Invoke JavaScript|script|f()"};
  // Lookup by index and by name must give the same contents for each set.
  EXPECT_EQ(Commands(SetByIndex(0)), setB);
  EXPECT_EQ(Commands(SetByIndex(1)), setA);
  EXPECT_EQ(Commands(SetByName(u"b")), setB);
  EXPECT_EQ(Commands(SetByName(u"a")), setA);

  FennixCommandSet* set = nullptr;
  EXPECT_EQ(GetControlCommandSetByIndex(configuration_, 2, &set), FENNIX_ERROR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(Narrow(LastError()),
            "GetControlCommandSetByIndex: index 2 is out of range (2 command sets)");
  EXPECT_EQ(set, nullptr);
}

TEST_F(FennixTest, SetOfUnknownNameIsEmptyAndSeesLaterCommands) {
  // Asking for a name that has no commands still returns a handle, which reads as an empty set.
  FennixCommandSet* set = SetByName(u"later");
  EXPECT_TRUE(Commands(set).empty());
  char16_t* text = nullptr;
  EXPECT_EQ(GetControlCommandName(set, 0, &text), FENNIX_ERROR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(Narrow(LastError()),
            "GetControlCommandName: index 0 is out of range (0 commands in the set)");
  int count = -1;
  ASSERT_EQ(GetNumControlCommandSets(configuration_, &count), FENNIX_OK);
  EXPECT_EQ(count, 0) << "asking for a set must not create one";

  // The handle names its set, so it reads the set once it exists, even after the
  // configuration's storage has grown and been replaced by Deserialize.
  for (int i = 0; i < 100; ++i) {
    const std::u16string id = u"other" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                              std::u16string(i / 26 + 1, u'x');
    ASSERT_EQ(AddControlCommand(configuration_, id.c_str(), u"NoOp", u"", u""), FENNIX_OK);
  }
  ASSERT_EQ(AddControlCommand(configuration_, u"later", u"Navigate", u"", u"about:blank"),
            FENNIX_OK);
  // The handle made before any "later" command existed now sees the one just added.
  EXPECT_EQ(Commands(set), std::vector<std::u16string>{u"Navigate||about:blank"});
  // The replacement text holds only a "later" command, and the same handle reads that one.
  ASSERT_EQ(DeserializeCaptureConfiguration(
                configuration_, u"FENNIX-CONFIGURATION 1\ncommand \"later\" \"Find\" \"Text\" \"x\"\n"),
            FENNIX_OK);
  EXPECT_EQ(Commands(set), std::vector<std::u16string>{u"Find|Text|x"});
}

TEST_F(FennixTest, UpdateAndRenameRewriteTheCommandInsideTheConfiguration) {
  ASSERT_EQ(AddControlCommand(configuration_, u"id", u"ScrollIntoViewSimple", u"", u""), FENNIX_OK);
  ASSERT_EQ(AddControlCommand(configuration_, u"id", u"SelectRange", u"BeginPosition", u"1"),
            FENNIX_OK);
  FennixCommandSet* set = SetByName(u"id");
  // UpdateControlCommand replaces name, type and value of command 0. SetControlCommandName on the
  // next line changes only the name of command 1, which keeps BeginPosition|1.
  ASSERT_EQ(UpdateControlCommand(configuration_, set, 0, u"NoOp", u"", u""), FENNIX_OK);
  ASSERT_EQ(SetControlCommandName(configuration_, set, 1, u"Find"), FENNIX_OK);
  const std::vector<std::u16string> rewritten = {u"NoOp||", u"Find|BeginPosition|1"};
  // Seen through a fresh handle and through the text form alike.
  EXPECT_EQ(Commands(SetByIndex(0)), rewritten);
  // In the text form a command line carries the set's id first, then name, type and value, each
  // quoted.
  EXPECT_NE(Serialize().find(u"command \"id\" \"NoOp\" \"\" \"\"\n"), std::u16string::npos);

  EXPECT_EQ(UpdateControlCommand(configuration_, set, 2, u"x", u"y", u"z"),
            FENNIX_ERROR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(Narrow(LastError()),
            "UpdateControlCommand: index 2 is out of range (2 commands in the set)");
  EXPECT_EQ(SetControlCommandName(configuration_, set, -1, u"x"), FENNIX_ERROR_INDEX_OUT_OF_RANGE);
  // A set with no commands refuses index 0 in the same way.
  EXPECT_EQ(UpdateControlCommand(configuration_, SetByName(u"none"), 0, u"x", u"y", u"z"),
            FENNIX_ERROR_INDEX_OUT_OF_RANGE);

  // A second configuration holding the same id "id" still refuses a handle taken from the
  // fixture's configuration, so a set belongs to its configuration, not just to its name.
  FennixConfiguration* other = nullptr;
  ASSERT_EQ(CreateCaptureConfiguration(&other), FENNIX_OK);
  ASSERT_EQ(AddControlCommand(other, u"id", u"NoOp", u"", u""), FENNIX_OK);
  EXPECT_EQ(UpdateControlCommand(other, set, 0, u"x", u"y", u"z"),
            FENNIX_ERROR_SET_NOT_IN_CONFIGURATION);
  EXPECT_EQ(Narrow(LastError()),
            "UpdateControlCommand: the command set belongs to another configuration");
  EXPECT_EQ(SetControlCommandName(other, set, 0, u"x"), FENNIX_ERROR_SET_NOT_IN_CONFIGURATION);
  EXPECT_EQ(DeleteCaptureConfiguration(other), FENNIX_OK);

  EXPECT_EQ(Commands(set), rewritten) << "failed rewrites must change nothing";
}

TEST_F(FennixTest, ManySetsAreFoundByName) {
  // Each id is "control" plus one unit from 0x4E00 upward. The largest, 0x4E00 + 19999 = 0x9C1F,
  // stays below the surrogate range, so every id is one valid character.
  constexpr int kSets = 20000;
  // Two rounds run over the same ids. The first creates each set and the second appends to it with
  // a value one unit higher, so each set ends with two commands and the set count stays at kSets.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kSets; ++i) {
      const std::u16string id = u"control" + std::u16string(1, static_cast<char16_t>(0x4E00 + i));
      const std::u16string value(1, static_cast<char16_t>(0x4E00 + i + round));
      ASSERT_EQ(AddControlCommand(configuration_, id.c_str(), u"NoOp", u"", value.c_str()),
                FENNIX_OK);
    }
  }
  int count = 0;
  ASSERT_EQ(GetNumControlCommandSets(configuration_, &count), FENNIX_OK);
  EXPECT_EQ(count, kSets);
  // Steps of 997 sample 21 sets, from 0 to 19940. Each is found by name and, since sets keep
  // first-use order, by index i.
  for (int i = 0; i < kSets; i += 997) {
    const std::u16string id = u"control" + std::u16string(1, static_cast<char16_t>(0x4E00 + i));
    const std::vector<std::u16string> expected = {
        u"NoOp||" + std::u16string(1, static_cast<char16_t>(0x4E00 + i)),
        u"NoOp||" + std::u16string(1, static_cast<char16_t>(0x4E00 + i + 1))};
    EXPECT_EQ(Commands(SetByName(id.c_str())), expected);
    EXPECT_EQ(Commands(SetByIndex(i)), expected);
  }
  // The text form of the whole configuration reads back into the same configuration.
  const std::u16string form = Serialize();
  FennixConfiguration* copy = nullptr;
  ASSERT_EQ(CreateCaptureConfiguration(&copy), FENNIX_OK);
  ASSERT_EQ(DeserializeCaptureConfiguration(copy, form.c_str()), FENNIX_OK);
  // Serializing the copy must give the very same text.
  EXPECT_EQ(Serialize(copy), form);
  EXPECT_EQ(DeleteCaptureConfiguration(copy), FENNIX_OK);
}

TEST_F(FennixTest, NullArgumentsAreRefusedWithTheirCodeAndText) {
  FennixCommandSet* set = SetByName(u"id");
  char16_t* text = nullptr;
  int value = 0;
  char16_t buffer[4];
  struct Case {
    std::function<int()> call;
    int code;
    const char* text;
  };
  // Each row's text names the function and the argument it refused. SetControlCommandName with
  // index 99 and a null name reports the null name, so the null check comes before the index
  // check.
  const Case cases[] = {
      {[&] { return CreateCaptureConfiguration(nullptr); }, FENNIX_ERROR_NULL_ARGUMENT,
       "CreateCaptureConfiguration: configuration is null"},
      {[&] { return DeleteCaptureConfiguration(nullptr); }, FENNIX_ERROR_NULL_CONFIGURATION,
       "DeleteCaptureConfiguration: the configuration is null"},
      {[&] { return SerializeCaptureConfiguration(configuration_, &text, nullptr); },
       FENNIX_ERROR_NULL_ARGUMENT, "SerializeCaptureConfiguration: length is null"},
      {[&] { return DeserializeCaptureConfiguration(configuration_, nullptr); },
       FENNIX_ERROR_NULL_ARGUMENT, "DeserializeCaptureConfiguration: text is null"},
      {[&] { return SetControlId(nullptr, u"x"); }, FENNIX_ERROR_NULL_CONFIGURATION,
       "SetControlId: the configuration is null"},
      {[&] { return SetControlId(configuration_, nullptr); }, FENNIX_ERROR_NULL_ARGUMENT,
       "SetControlId: controlId is null"},
      {[&] { return SetMaxItemCount(nullptr, 3); }, FENNIX_ERROR_NULL_CONFIGURATION,
       "SetMaxItemCount: the configuration is null"},
      {[&] { return GetPointOfInterest(configuration_, &value, nullptr); },
       FENNIX_ERROR_NULL_ARGUMENT, "GetPointOfInterest: y is null"},
      {[&] { return ShouldCaptureAllImages(nullptr, &value); }, FENNIX_ERROR_NULL_CONFIGURATION,
       "ShouldCaptureAllImages: the configuration is null"},
      {[&] { return AddQuery(configuration_, nullptr); }, FENNIX_ERROR_NULL_ARGUMENT,
       "AddQuery: query is null"},
      {[&] { return GetNumReferencedSymbols(configuration_, nullptr); },
       FENNIX_ERROR_NULL_ARGUMENT, "GetNumReferencedSymbols: count is null"},
      {[&] { return GetControlCommandSetByName(configuration_, nullptr, &set); },
       FENNIX_ERROR_NULL_ARGUMENT, "GetControlCommandSetByName: name is null"},
      {[&] { return GetNumControlCommands(nullptr, &value); }, FENNIX_ERROR_NULL_SET,
       "GetNumControlCommands: the command set is null"},
      {[&] { return GetControlCommandValue(set, 0, nullptr); }, FENNIX_ERROR_NULL_ARGUMENT,
       "GetControlCommandValue: value is null"},
      {[&] { return UpdateControlCommand(configuration_, nullptr, 0, u"", u"", u""); },
       FENNIX_ERROR_NULL_SET, "UpdateControlCommand: the command set is null"},
      {[&] { return SetControlCommandName(configuration_, set, 99, nullptr); },
       FENNIX_ERROR_NULL_ARGUMENT, "SetControlCommandName: name is null"},
      {[&] { return AddControlCommand(configuration_, u"id", u"NoOp", nullptr, u""); },
       FENNIX_ERROR_NULL_ARGUMENT, "AddControlCommand: type is null"},
      {[&] { return DeleteControlCommandSet(nullptr); }, FENNIX_ERROR_NULL_SET,
       "DeleteControlCommandSet: the command set is null"},
      {[&] { return GetLastCaptureConfigurationError(nullptr, 10); }, FENNIX_ERROR_NULL_ARGUMENT,
       "GetLastCaptureConfigurationError: buffer is null"},
      {[&] { return GetLastCaptureConfigurationError(buffer, 0); }, FENNIX_ERROR_BAD_SIZE,
       "GetLastCaptureConfigurationError: the buffer size 0 is not positive"},
      {[&] { return SetLastCaptureError(configuration_, nullptr); }, FENNIX_ERROR_NULL_ARGUMENT,
       "SetLastCaptureError: text is null"},
      {[&] { return GetLastCaptureError(nullptr, &text); }, FENNIX_ERROR_NULL_CONFIGURATION,
       "GetLastCaptureError: the configuration is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The error text is read right after each call, and the rows' texts differ, so each row proves
    // its own call set it.
    EXPECT_EQ(c.call(), c.code);
    EXPECT_EQ(Narrow(LastError()), c.text);
  }
  EXPECT_EQ(DeleteString(nullptr), FENNIX_OK);
  // The default text form has a fixed record order and no query, symbol or command lines;
  // pointOfInterest writes its flag before x and y.
  EXPECT_EQ(Serialize(), u"FENNIX-CONFIGURATION 1\ncontrolId \"\"\nmaxItemCount -1\n"
                         u"pointOfInterest 0 0 0\ncaptureAllImages 0\nlastCaptureError \"\"\n")
      << "refused calls must change nothing";
}

TEST_F(FennixTest, LastErrorIsTruncatedToTheBufferAndKeptPerThread) {
  // GetQuery with a null output fails and names that output "query".
  ASSERT_EQ(GetQuery(configuration_, 0, nullptr), FENNIX_ERROR_NULL_ARGUMENT);
  char16_t small[6];
  // Six units hold five of text plus the terminator, so the message is cut to "GetQu".
  ASSERT_EQ(GetLastCaptureConfigurationError(small, 6), FENNIX_OK);
  EXPECT_EQ(std::u16string(small), u"GetQu");

  std::u16string otherThreadBefore;
  std::u16string otherThreadAfter;
  // A new thread starts with an empty error text, and its own failure does not replace the main
  // thread's.
  std::thread([&] {
    otherThreadBefore = LastError();
    SetControlId(nullptr, u"x");
    otherThreadAfter = LastError();
  }).join();
  EXPECT_EQ(otherThreadBefore, u"");
  EXPECT_EQ(Narrow(otherThreadAfter), "SetControlId: the configuration is null");
  EXPECT_EQ(Narrow(LastError()), "GetQuery: query is null");
}

TEST_F(FennixTest, TextFormLooksAsDocumented) {
  ASSERT_EQ(SetControlId(configuration_, u"7:HTML:A:1"), FENNIX_OK);
  ASSERT_EQ(SetMaxItemCount(configuration_, 25), FENNIX_OK);
  ASSERT_EQ(SetPointOfInterest(configuration_, 10, -20), FENNIX_OK);
  ASSERT_EQ(SetShouldCaptureAllImages(configuration_, 1), FENNIX_OK);
  ASSERT_EQ(AddQuery(configuration_, u"//A[@title=\"x\"]"), FENNIX_OK);
  ASSERT_EQ(AddReferencedSymbol(configuration_, u"C:\\sym\tx"), FENNIX_OK);
  ASSERT_EQ(AddControlCommand(configuration_, u"7:HTML:A:1", u"Invoke JavaScript", u"",
                              u"a();\nb();"),
            FENNIX_OK);
  // Holds é, a valid surrogate pair, and a lone high surrogate at the end.
  ASSERT_EQ(SetLastCaptureError(configuration_, u"\u00e9\U0001F600\xD800"), FENNIX_OK);
  EXPECT_EQ(Serialize(),
            u"FENNIX-CONFIGURATION 1\n"
            u"controlId \"7:HTML:A:1\"\n"
            u"maxItemCount 25\n"
            u"pointOfInterest 1 10 -20\n"
            u"captureAllImages 1\n"
            u"query \"//A[@title=\\\"x\\\"]\"\n"
            u"symbol \"C:\\\\sym\\tx\"\n"
            u"command \"7:HTML:A:1\" \"Invoke JavaScript\" \"\" \"a();\\nb();\"\n"
            u"lastCaptureError \"\u00e9\U0001F600\\uD800\"\n");
}

// Builds a string from explicit code units, for control characters and unpaired surrogates.
std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

TEST_F(FennixTest, EveryTextRoundTripsInEveryField) {
  const std::u16string texts[] = {
      u"",
      u"plain text",
      u"\"quoted\" and \\back\\slashed\\",
      u"\\n \\u0041 \\\" written out",
      u"line\nbreaks\r\nand\ttabs",
      Units({0x01, 0x1B, 0x1F, 0x7F, 0x80, 0x9F}),
      u"\u00e9\u4e2d\uFFFD\uFEFF",
      u"\U0001F600 pair \U0010FFFF",
      Units({0xD800}),
      Units({u'a', 0xDC00, u'b'}),
      Units({0xDC00, 0xD800}),
      Units({0xD83D, 0xD83D, 0xDE00}),
      Units({u'x', 0xDBFF}),
      u" leading and trailing spaces ",
  };
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(Narrow(text));
    FennixConfiguration* original = nullptr;
    ASSERT_EQ(CreateCaptureConfiguration(&original), FENNIX_OK);
    const char16_t* t = text.c_str();
    ASSERT_EQ(SetControlId(original, t), FENNIX_OK);
    ASSERT_EQ(AddQuery(original, t), FENNIX_OK);
    ASSERT_EQ(AddReferencedSymbol(original, t), FENNIX_OK);
    // The same text serves as control id, command name, type and value, so every field's escaping
    // is tried.
    ASSERT_EQ(AddControlCommand(original, t, t, t, t), FENNIX_OK);
    ASSERT_EQ(SetLastCaptureError(original, t), FENNIX_OK);
    const std::u16string form = Serialize(original);
    for (const char16_t c : form) {
      // Only the line feeds between records may appear raw; control units inside strings, such as
      // the CR in "\r\n", must be escaped.
      EXPECT_FALSE(c < 0x20 && c != u'\n') << "control characters must be escaped";
    }
    // The original is gone before reading, so the form alone carries every field.
    EXPECT_EQ(DeleteCaptureConfiguration(original), FENNIX_OK);

    // Each round's text replaces the whole fixture configuration left by the round before.
    ASSERT_EQ(DeserializeCaptureConfiguration(configuration_, form.c_str()), FENNIX_OK);
    char16_t* out = nullptr;
    ASSERT_EQ(GetControlId(configuration_, &out), FENNIX_OK);
    EXPECT_EQ(Take(out), text);
    ASSERT_EQ(GetQuery(configuration_, 0, &out), FENNIX_OK);
    EXPECT_EQ(Take(out), text);
    ASSERT_EQ(GetReferencedSymbol(configuration_, 0, &out), FENNIX_OK);
    EXPECT_EQ(Take(out), text);
    ASSERT_EQ(GetLastCaptureError(configuration_, &out), FENNIX_OK);
    EXPECT_EQ(Take(out), text);
    FennixCommandSet* set = nullptr;
    ASSERT_EQ(GetControlCommandSetByName(configuration_, t, &set), FENNIX_OK);
    EXPECT_EQ(Commands(set), std::vector<std::u16string>{text + u"|" + text + u"|" + text});
    // This handle came from the library directly rather than through SetByName, so it is released
    // here instead of in TearDown.
    EXPECT_EQ(DeleteControlCommandSet(set), FENNIX_OK);
    // Reading and writing again reproduces the form unit for unit.
    EXPECT_EQ(Serialize(), form);
  }
}

TEST_F(FennixTest, NumbersRoundTripAtTheirLimits) {
  // Each row is maxItemCount, x, y; -2147483647 is INT_MIN + 1, and the rows mix both ends of int
  // with 0 and ±1.
  const int numbers[][3] = {{INT_MIN, INT_MAX, 0}, {-1, -2147483647, 1}, {0, 0, -1}};
  for (const auto& n : numbers) {
    FennixConfiguration* original = nullptr;
    ASSERT_EQ(CreateCaptureConfiguration(&original), FENNIX_OK);
    ASSERT_EQ(SetMaxItemCount(original, n[0]), FENNIX_OK);
    ASSERT_EQ(SetPointOfInterest(original, n[1], n[2]), FENNIX_OK);
    const std::u16string form = Serialize(original);
    EXPECT_EQ(DeleteCaptureConfiguration(original), FENNIX_OK);
    ASSERT_EQ(DeserializeCaptureConfiguration(configuration_, form.c_str()), FENNIX_OK);
    int count = 0;
    int x = 0;
    int y = 0;
    EXPECT_EQ(GetMaxItemCount(configuration_, &count), FENNIX_OK);
    EXPECT_EQ(GetPointOfInterest(configuration_, &x, &y), FENNIX_OK);
    EXPECT_EQ(count, n[0]);
    EXPECT_EQ(x, n[1]);
    EXPECT_EQ(y, n[2]);
  }
}

TEST_F(FennixTest, DeserializeReplacesTheWholeConfiguration) {
  ASSERT_EQ(AddQuery(configuration_, u"old"), FENNIX_OK);
  ASSERT_EQ(AddControlCommand(configuration_, u"old", u"NoOp", u"", u""), FENNIX_OK);
  ASSERT_EQ(SetPointOfInterest(configuration_, 1, 2), FENNIX_OK);
  // Records may come in any order, the last line may lack its line feed and records
  // left out take their defaults.
  ASSERT_EQ(DeserializeCaptureConfiguration(configuration_, u"FENNIX-CONFIGURATION 1\n"
                                                            u"query \"q2\"\n"
                                                            u"captureAllImages 1\n"
                                                            u"query \"q\\u0041\""),
            FENNIX_OK);
  EXPECT_EQ(Serialize(), u"FENNIX-CONFIGURATION 1\ncontrolId \"\"\nmaxItemCount -1\n"
                         u"pointOfInterest 0 0 0\ncaptureAllImages 1\nquery \"q2\"\n"
                         u"query \"qA\"\nlastCaptureError \"\"\n");
}

TEST_F(FennixTest, MalformedTextIsRefusedAndLeavesTheConfigurationUnchanged) {
  ASSERT_EQ(SetControlId(configuration_, u"kept"), FENNIX_OK);
  ASSERT_EQ(AddQuery(configuration_, u"//kept"), FENNIX_OK);
  ASSERT_EQ(AddControlCommand(configuration_, u"kept", u"NoOp", u"", u""), FENNIX_OK);
  const std::u16string before = Serialize();
  const std::u16string h = u"FENNIX-CONFIGURATION 1\n";
  struct Case {
    std::u16string text;
    const char* error;  // after "DeserializeCaptureConfiguration: malformed text at "
  };
  // Lines and columns count from 1, and columns count code units. For "query \"abc" the error is
  // at column 7, the opening quote after the six units "query ". For "pointOfInterest 1 10" the
  // flag and x are read, and the error comes at column 21, where the space before y should be.
  // Scalar records may not repeat, while query lines may.
  const Case cases[] = {
      {u"", "line 1, column 1: expected the header \"FENNIX-CONFIGURATION 1\""},
      {u"FENNIX-CONFIGURATION 2\n", "line 1, column 1: expected the header \"FENNIX-CONFIGURATION 1\""},
      {u"FENNIX-CONFIGURATION 1 \n", "line 1, column 1: expected the header \"FENNIX-CONFIGURATION 1\""},
      {u"FENNIX-CONFIGURATION 1\r\n", "line 1, column 1: expected the header \"FENNIX-CONFIGURATION 1\""},
      {h + u"controlId \"a\"\r\n", "line 2, column 14: unexpected text after the record"},
      {h + u"maxItemCount 3\nbogus \"x\"\n", "line 3, column 1: unknown record \"bogus\""},
      {h + u"\n", "line 2, column 1: expected a record name"},
      {h + u" query \"x\"", "line 2, column 1: expected a record name"},
      {h + u"query \"abc\nquery \"d\"", "line 2, column 7: unterminated string"},
      {h + u"query \"abc", "line 2, column 7: unterminated string"},
      {h + u"query \"abc\\", "line 2, column 7: unterminated string"},
      {h + u"query \"a\\qb\"", "line 2, column 9: unknown escape \\q"},
      {h + u"query \"a\\\U0001F600\"", "line 2, column 9: unknown escape \\ followed by U+D83D"},
      {h + u"query \"\\u12G4\"", "line 2, column 8: bad escape: \\u needs four hexadecimal digits"},
      {h + u"query \"\\u12", "line 2, column 8: bad escape: \\u needs four hexadecimal digits"},
      {h + u"query \"\\u0000\"", "line 2, column 8: bad escape: \\u0000 is not allowed"},
      {h + u"query x", "line 2, column 7: expected a quoted string"},
      {h + u"query  \"x\"", "line 2, column 7: expected a quoted string"},
      {h + u"query\"x\"", "line 2, column 6: expected a space before the next field"},
      {h + u"query", "line 2, column 6: expected a space before the next field"},
      {h + u"query \"x\" \"y\"", "line 2, column 10: unexpected text after the record"},
      {h + u"controlId \"a\" ", "line 2, column 14: unexpected text after the record"},
      {h + u"maxItemCount abc", "line 2, column 14: expected a number"},
      {h + u"maxItemCount -", "line 2, column 14: expected a number"},
      {h + u"maxItemCount +1", "line 2, column 14: expected a number"},
      {h + u"maxItemCount 1.5", "line 2, column 15: unexpected text after the record"},
      {h + u"maxItemCount 2147483648", "line 2, column 14: number out of range"},
      {h + u"maxItemCount -2147483649", "line 2, column 14: number out of range"},
      {h + u"maxItemCount 99999999999999999999999", "line 2, column 14: number out of range"},
      {h + u"captureAllImages 2", "line 2, column 18: expected 0 or 1"},
      {h + u"captureAllImages 10", "line 2, column 18: expected 0 or 1"},
      {h + u"pointOfInterest 1 10", "line 2, column 21: expected a space before the next field"},
      {h + u"command \"id\" \"NoOp\" \"\"", "line 2, column 23: expected a space before the next field"},
      {h + u"controlId \"a\"\ncontrolId \"b\"", "line 3, column 1: duplicate record \"controlId\""},
      {h + u"lastCaptureError \"\"\nlastCaptureError \"\"", "line 3, column 1: duplicate record \"lastCaptureError\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(DeserializeCaptureConfiguration(configuration_, c.text.c_str()),
              FENNIX_ERROR_MALFORMED_TEXT);
    EXPECT_EQ(Narrow(LastError()),
              std::string("DeserializeCaptureConfiguration: malformed text at ") + c.error);
    // Each refused text must leave the configuration serializing to what it held before.
    EXPECT_EQ(Serialize(), before);
  }
}

// The capture module binds the loaded library by name, in a fixed order; a library that
// lacks one of them must be recognisable by the first missing name.
TEST(FennixLibraryTest, ExportsEveryFunctionAndTheIncompleteBuildLacksTwo) {
  // The exported names, in the order the test checks them.
  const char* const names[] = {
      "CreateCaptureConfiguration", "DeleteCaptureConfiguration",
      "SerializeCaptureConfiguration", "DeserializeCaptureConfiguration", "SetControlId",
      "GetControlId", "SetMaxItemCount", "GetMaxItemCount", "SetPointOfInterest",
      "HasPointOfInterest", "GetPointOfInterest", "ShouldCaptureAllImages",
      "SetShouldCaptureAllImages", "AddQuery", "GetQuery", "GetNumQueries",
      "AddReferencedSymbol", "GetReferencedSymbol", "GetNumReferencedSymbols",
      "GetNumControlCommandSets", "GetControlCommandSetByIndex", "GetControlCommandSetByName",
      "GetNumControlCommands", "GetControlCommandName", "SetControlCommandName",
      "UpdateControlCommand", "GetControlCommandType", "GetControlCommandValue",
      "AddControlCommand", "DeleteControlCommandSet", "DeleteString",
      "GetLastCaptureConfigurationError", "SetLastCaptureError", "GetLastCaptureError"};
  // RTLD_NOLOAD returns a handle only for a library already in the process, so null here means the
  // test was not linked against it. On success it also adds a reference, which dlclose below
  // releases.
  void* loaded = dlopen("libFennix.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(loaded, nullptr) << "the test links libFennix.so, so it is loaded";
  // FENNIX_INCOMPLETE_PATH comes from the build. RTLD_LOCAL keeps this copy's symbols out of the
  // global scope, so they resolve no other library's references.
  void* incomplete = dlopen(FENNIX_INCOMPLETE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(incomplete, nullptr) << dlerror();
  std::vector<std::string> missing;
  for (const char* name : names) {
    // Names are checked in table order, so missing lists the incomplete build's gaps in that
    // order.
    EXPECT_NE(dlsym(loaded, name), nullptr) << name;
    if (!dlsym(incomplete, name)) missing.push_back(name);
  }
  // Exactly these two may be absent; any other missing name, or a different order, fails.
  EXPECT_EQ(missing, (std::vector<std::string>{"SetMaxItemCount", "GetQuery"}));
  dlclose(incomplete);
  dlclose(loaded);
}

}  // namespace
