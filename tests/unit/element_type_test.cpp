// The table of element types that the archetype names and the page test are read from.
#include "elements/element_type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace tessivane {
namespace {

TEST(ElementTypeTable, EveryCodeHasOneRowInItsPlace) {
  ASSERT_EQ(kElementTypeCount, kHTMLVideo + 1);
  std::set<std::string_view> classes;
  for (int32_t code = 0; code < kElementTypeCount; ++code) {
    const ElementTypeRow& row = kElementTypes[code];
    EXPECT_EQ(row.type, code) << row.className << " is in the row of code " << code;
    EXPECT_TRUE(classes.insert(row.className).second) << row.className << " has two rows";
    ASSERT_NE(row.archetype, nullptr) << row.className;
    EXPECT_NE(row.archetype[0], u'\0') << row.className;
    // Page classes are the HTML family; every other class shows the browser's own chrome.
    const bool htmlClass = std::string_view(row.className).starts_with("FFHTML");
    EXPECT_EQ(row.family == ElementFamily::kPage, htmlClass) << row.className;
    EXPECT_EQ(IsPageElementType(code), htmlClass) << row.className;
  }
}

TEST(ElementTypeTable, CodesOutsideTheTable) {
  for (int32_t code : {-1, kElementTypeCount, 1000}) {
    EXPECT_EQ(std::u16string(ArchetypeName(code)), u"UNKNOWN") << code;
    EXPECT_FALSE(IsPageElementType(code)) << code;
  }
}

}  // namespace
}  // namespace tessivane
