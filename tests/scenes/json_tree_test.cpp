// The compact JSON tree behind scenes and live answers: what it reads, what it refuses and
// where, how its numbers answer, and the changes the live backend makes to it.
#include <gtest/gtest.h>

#include <string>

#include "platform/model/json_tree.h"

namespace tessivane::platform::model {
namespace {

JsonTree Parse(const std::string& text) {
  JsonParseError error;
  std::optional<JsonTree> tree = JsonTree::Parse(text, 64, &error);
  EXPECT_TRUE(tree.has_value()) << text << ": " << error.problem << " at " << error.offset;
  return tree ? std::move(*tree) : JsonTree();
}

TEST(JsonTree, ReadsAndWritesBackEveryKindOfValue) {
  struct Case {
    const char* text;
    const char* written;  // compact, as WriteJson gives it
  };
  const Case cases[] = {
      {R"( {"b": 1, "a": [true, false, null], "": {}} )", R"({"b":1,"a":[true,false,null],"":{}})"},
      {R"([[], [[]], {"x": [{}]}])", R"([[],[[]],{"x":[{}]}])"},
      {R"(["tab\tquote\"slash\/back\\", "\u00e9\u20ac", "\ud83d\ude00", "a\u0000b"])",
       "[\"tab\\tquote\\\"slash/back\\\\\",\"\xC3\xA9\xE2\x82\xAC\",\"\xF0\x9F\x98\x80\",\"a\\u0000b\"]"},
      {R"([0, -0, 12, -9223372036854775808, 18446744073709551615, 18446744073709551616])",
       R"([0,0,12,-9223372036854775808,18446744073709551615,18446744073709551616.0])"},
      {R"([1.5, -0.25, 1e3, 2E-2, 3.0])", R"([1.5,-0.25,1000.0,0.02,3.0])"},
      {"\xEF\xBB\xBF{\"bom\": 1}", R"({"bom":1})"},
      {R"("a lone string")", R"("a lone string")"},
  };
  for (const Case& c : cases) {
    JsonTree tree = Parse(c.text);
    EXPECT_EQ(WriteJson(tree.root()), c.written) << c.text;
    // What is written reads back the same.
    EXPECT_EQ(Parse(WriteJson(tree.root())).root(), tree.root()) << c.text;
  }
  EXPECT_EQ(WriteJson(Parse(R"({"a": [1, {"b": "c"}]})").root(), "  "), "{\n  \"a\": [\n    1,\n    {\n      \"b\": \"c\"\n    }\n  ]\n}");
}

TEST(JsonTree, RefusesWhatStrictJsonRefusesAtTheOffendingByte) {
  struct Case {
    const char* text;
    size_t offset;
    const char* problem;
  };
  const Case cases[] = {
      {R"([1,, 2])", 3, "Syntax error: value, object or array expected."},
      {R"([1, 2,])", 6, "Syntax error: value, object or array expected."},
      {R"({"a": 1,})", 8, "Missing '}' or object member name"},
      {R"({"a": 1 "b": 2})", 8, "Missing ',' or '}' in object declaration"},
      {R"([1 2])", 3, "Missing ',' or ']' in array declaration"},
      {R"({"a" 1})", 5, "Missing ':' after object member name"},
      {R"({"a": 1, "b": 2, "a": 3})", 17, "Duplicate key: 'a'"},
      {R"({} {})", 3, "Extra non-whitespace after JSON value."},
      {"{} // comment", 3, "Extra non-whitespace after JSON value."},
      {R"(["open)", 1, "Missing '\"' at the end of a string"},
      {R"(["\x"])", 2, "Bad escape sequence in string"},
      {R"(["\u12G4"])", 2, "Bad unicode escape sequence in string: hexadecimal digit expected."},
      {R"(["\ud800"])", 2, "additional six characters expected to parse unicode surrogate pair."},
      {R"(["\ud800\u0041"])", 2, "expecting another \\u token to begin the second half of a unicode surrogate pair"},
      {R"([01])", 1, "'01' is not a number."},
      {R"([1.])", 1, "'1.' is not a number."},
      {R"([-])", 1, "'-' is not a number."},
      {R"([1e400])", 1, "'1e400' is not a number."},
      {R"([tru])", 1, "Syntax error: value, object or array expected."},
      {R"([NaN])", 1, "Syntax error: value, object or array expected."},
      {"", 0, "Syntax error: value, object or array expected."},
      {"   ", 3, "Syntax error: value, object or array expected."},
  };
  for (const Case& c : cases) {
    JsonParseError error;
    EXPECT_FALSE(JsonTree::Parse(c.text, 64, &error).has_value()) << c.text;
    EXPECT_EQ(error.offset, c.offset) << c.text;
    EXPECT_EQ(error.problem, c.problem) << c.text;
    EXPECT_FALSE(error.tooDeep) << c.text;
  }
}

TEST(JsonTree, DuplicatesInLargeObjectsAndNestingBeyondTheLimit) {
  // Large objects are checked by sorting their names: the later of the two is reported.
  std::string wide = "{";
  for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  const size_t second = wide.size();
  wide += "\"k7\": 0}";
  JsonParseError error;
  EXPECT_FALSE(JsonTree::Parse(wide, 64, &error).has_value());
  EXPECT_EQ(error.problem, "Duplicate key: 'k7'");
  EXPECT_EQ(error.offset, second);

  // The limit counts arrays and objects together; the bracket past it is named, and a deep
  // document costs no C++ stack on the way there.
  EXPECT_TRUE(JsonTree::Parse(std::string(64, '[') + std::string(64, ']'), 64, nullptr).has_value());
  std::string deep = std::string(50000, '[') + std::string(50000, ']');
  EXPECT_FALSE(JsonTree::Parse(deep, 64, &error).has_value());
  EXPECT_TRUE(error.tooDeep);
  EXPECT_EQ(error.offset, 64u);
}

TEST(JsonTree, NumbersAnswerAsJsonCppAnswersThem) {
  JsonTree tree = Parse(R"([3, 3.0, 3.5, -4, 9223372036854775808, 1e300, "3", true])");
  const JsonValue& numbers = tree.root();
  struct Expected {
    bool real, int64, uint64;
    int64_t asInt;
    double asDouble;
  };
  const Expected expected[] = {
      {false, true, true, 3, 3},
      {true, true, true, 3, 3},  // whole, though written as a real
      {true, false, false, 0, 3.5},
      {false, true, false, -4, -4},
      {false, false, true, INT64_MIN, 9223372036854775808.0},  // beyond int64: unsigned
      {true, false, false, 0, 1e300},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const JsonValue& number = numbers[i];
    EXPECT_TRUE(number.isNumeric()) << i;
    EXPECT_EQ(number.isReal(), expected[i].real) << i;
    EXPECT_EQ(number.isInt64(), expected[i].int64) << i;
    EXPECT_EQ(number.isUInt64(), expected[i].uint64) << i;
    EXPECT_EQ(number.asInt64(), expected[i].asInt) << i;
    EXPECT_EQ(number.asDouble(), expected[i].asDouble) << i;
  }
  EXPECT_FALSE(numbers[6].isNumeric());
  EXPECT_FALSE(numbers[7].isNumeric());
  EXPECT_TRUE(numbers[8].isNull());  // past the end
  EXPECT_TRUE(numbers["key"].isNull());  // not an object
}

// A text of `count` objects, each with a string that needs decoding, in one array.
std::string ObjectList(int count, const std::string& word) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::string("{\"n\":") + std::to_string(i) + ",\"s\":\"" + word + "\\\"" + std::to_string(i) + "\"}";
  return text + "]";
}

TEST(JsonTree, RefilledTreeReadsEachTextAsAFreshTreeWouldInTheMemoryItKept) {
  JsonTree tree;
  std::string text;
  // Larger (several chunks), smaller, refused, larger again, and the same once more.
  const std::string texts[] = {ObjectList(70000, "a"), ObjectList(3, "bb"), "[1, 2", ObjectList(1000, "c"),
                               R"({"a": {"b": [true, null, "\u00e9"]}})", ObjectList(70000, "d"), ObjectList(70000, "d")};
  const JsonValue* lastValues = nullptr;
  for (const std::string& one : texts) {
    JsonParseError freshError, refillError;
    std::optional<JsonTree> fresh = JsonTree::Parse(one, 64, &freshError);
    text = one;
    const bool parsed = tree.Refill(text, 0, 64, &refillError);
    ASSERT_EQ(parsed, fresh.has_value()) << one.substr(0, 40);
    EXPECT_TRUE(text.empty());  // the tree's previous text, handed back emptied
    if (!parsed) {
      EXPECT_TRUE(tree.root().isNull());
      EXPECT_EQ(refillError.offset, freshError.offset);
      EXPECT_EQ(refillError.problem, freshError.problem);
      continue;
    }
    EXPECT_EQ(WriteJson(tree.root()), WriteJson(fresh->root())) << one.substr(0, 40);
    if (&one == &texts[6]) {
      // The same text again lands in the same blocks.
      EXPECT_EQ(tree.root().begin(), lastValues);
    }
    lastValues = tree.root().begin();
  }
  // A text after a prefix (the transport's length) reads from where it is told.
  text = "12:[\"x\", {\"k\": 1}]";
  ASSERT_TRUE(tree.Refill(text, 3, 64, nullptr));
  EXPECT_EQ(WriteJson(tree.root()), R"(["x",{"k":1}])");
  tree.Clear();
  EXPECT_TRUE(tree.root().isNull());
}

TEST(JsonTree, RootStringParsedWhereItStands) {
  // An envelope carrying JSON text as a string, as the browser's answers do.
  struct Case {
    std::string envelope;
    const char* written;  // the parsed answer, or nullptr when it is refused
    size_t offset;        // of the refusal, from the string's first byte
  };
  const Case cases[] = {
      {R"([1, 7, null, "{\"a\": [1, \"x\\\"y\"], \"b\": \"\\u00e9\"}"])", "{\"a\":[1,\"x\\\"y\"],\"b\":\"\xC3\xA9\"}", 0},
      {R"([1, 7, null, "[1, 2,]"])", nullptr, 6},
      {R"([1, 7, null, "\"only a string\""])", R"("only a string")", 0},
  };
  for (const Case& c : cases) {
    JsonTree tree = Parse(c.envelope);
    tree.root() = tree.root()[3];
    JsonParseError error;
    const bool parsed = tree.ParseRootString(64, &error);
    ASSERT_EQ(parsed, c.written != nullptr) << c.envelope;
    if (parsed) {
      EXPECT_EQ(WriteJson(tree.root()), c.written);
    } else {
      EXPECT_EQ(error.offset, c.offset);
      EXPECT_TRUE(tree.root().isNull());
    }
  }
  // A string the tree made itself (not in its text) is parsed from a copy.
  JsonTree made;
  made.root() = made.String(R"({"made": [1]})");
  ASSERT_TRUE(made.ParseRootString(64, nullptr));
  EXPECT_EQ(WriteJson(made.root()), R"({"made":[1]})");
}

TEST(JsonTree, ChangesKeepOrderAndGraftedValuesOutliveTheirTree) {
  JsonTree tree = Parse(R"({"first": 1, "node": {"tag": "browser"}, "last": 3})");
  JsonValue* node = tree.root().find("node");
  ASSERT_NE(node, nullptr);
  {
    JsonTree page = Parse(R"({"document": {"url": "file:///p.html", "nodes": [{"tag": "html"}]}})");
    JsonValue grafted = tree.Graft(std::move(page));
    EXPECT_TRUE(page.root().isNull());
    tree.Set(*node, "contentDocument", grafted["document"]);
  }  // the page's tree is gone; its values now live in `tree`
  tree.Set(tree.root(), "first", tree.String("replaced"));
  tree.Set(tree.root(), "focus", tree.Object({{"element", tree.String("c1")}, {"list", tree.Array({JsonValue(int64_t{1}), JsonValue(false)})}}));
  EXPECT_EQ(WriteJson(tree.root()),
            R"({"first":"replaced","node":{"tag":"browser","contentDocument":{"url":"file:///p.html",)"
            R"("nodes":[{"tag":"html"}]}},"last":3,"focus":{"element":"c1","list":[1,false]}})");
  // A tree moved elsewhere keeps its values where they are.
  JsonTree moved = std::move(tree);
  EXPECT_EQ(moved.root()["node"]["contentDocument"]["nodes"][0]["tag"], "html");
}

}  // namespace
}  // namespace tessivane::platform::model
