// The table of property names: names go into <NAME> unchanged, so each must be plain text,
// and each row's identifier must be its own name's.
#include "output/property_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessivane {
namespace {

// The identifier a name is given: its words, each begun with a capital, joined.
std::u16string IdOf(std::u16string_view name) {
  std::u16string id;
  bool wordStart = true;
  for (char16_t c : name) {
    if (c == u' ' || c == u'-') {
      wordStart = true;
      continue;
    }
    id += wordStart && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    wordStart = false;
  }
  return id;
}

TEST(PropertyNames, EveryNameIsPlainUniqueAndNamedAfterItself) {
  std::set<std::u16string_view> names;
  for (const prop::NameRow& row : prop::kAllNames) {
    const std::string shown(row.name.begin(), row.name.end());  // for messages
    ASSERT_FALSE(row.name.empty());
    EXPECT_TRUE(names.insert(row.name).second) << shown << " has two rows";
    EXPECT_EQ(row.id, IdOf(row.name)) << shown;
    for (char16_t c : row.name) {
      const bool plain = c >= 0x20 && c < 0x7f && std::u16string_view(u"&<>\"'").find(c) == std::u16string_view::npos;
      EXPECT_TRUE(plain) << shown << " holds a character that escaping would change";
    }
  }
  EXPECT_EQ(prop::kScreenRelativeRectangle, u"Screen Relative Rectangle");
  EXPECT_EQ(prop::kZIndex, u"Z-Index");
}

}  // namespace
}  // namespace tessivane
