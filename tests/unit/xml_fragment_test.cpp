/*
 * Checks CheckXmlFragment, which gives one XmlFragmentFault for a UTF-16 fragment and kNone when
 * the fragment passes. Fragments may hold several top-level elements and text outside them. Each
 * test lists fragment and fault pairs for ExpectFaults, which prints a failing fragment through
 * Shown so that controls and non-ASCII stay readable. The last test checks that every fault has a
 * description.
 */
#include "output/xml_fragment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tessivane {
namespace {

using Fault = XmlFragmentFault;

// The text with everything outside printable ASCII as \uXXXX, for failure messages.
std::string Shown(std::u16string_view text) {
  std::string shown;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
      shown += code;
    }
  }
  return shown;
}

// EXPECT is used rather than ASSERT, so one failing case does not hide the cases after it.
void ExpectFaults(std::initializer_list<std::pair<std::u16string, Fault>> cases) {
  for (const auto& [text, fault] : cases) {
    EXPECT_EQ(CheckXmlFragment(text), fault) << Shown(text);
  }
}

TEST(XmlFragment, NameCharacters) {
  // The last case pairs a valid element with one whose name starts with U+00F7, so a fault in any
  // top-level element is found.
  ExpectFaults({
      {u"<a\u00D7/>", Fault::kName},              // U+00D7 lies between two name ranges
      {u"<a b\u3000c='1'/>", Fault::kName},       // U+3000, an ideographic space, is no name character
      {u"<\u0301a/>", Fault::kName},              // a combining mark may follow, not begin
      {u"<a b='1' -c='2'/>", Fault::kName},
      {u"<\U000F0000/>", Fault::kName},           // a character XML allows, past the last name range
      {u"<?9pi x?>", Fault::kName},
      {u"<a\u0301\u00B7b-1.c/>", Fault::kNone},
      {u"<\u00C0\u00D8\u00F8\u037F\u200C\u2070\u2C00\u3001\uF900\uFDF0\U00010000\U000EFFFF"
       u"\u0300\u036F\u203F\u2040/>",
       Fault::kNone},
      {u"<_x/><\u00F7/>", Fault::kName},
  });
}

TEST(XmlFragment, Namespaces) {
  // A prefix must be declared on its element or on an ancestor, and a declaration ends with its
  // element. Attributes clash when their prefixes bind the same URI: "urn:u" against "urn:u "
  // after its reference is expanded does not clash. Reserved URIs are also caught after references
  // are expanded, as with &#x78;.
  ExpectFaults({
      {u"<p:a/>", Fault::kUndeclaredPrefix},
      {u"<a p:b='1'/>", Fault::kUndeclaredPrefix},
      {u"<a xmlns:p='urn:p' c='1' q:b='1'/>", Fault::kUndeclaredPrefix},
      {u"<a xmlns:p='urn:p'/><p:b/>", Fault::kUndeclaredPrefix},  // the declaration is out of scope
      {u"<a xmlns:p='urn:p'><p:b/></a><p:c/>", Fault::kUndeclaredPrefix},
      {u"<a xmlns:p='urn:p'><p:b/></a>", Fault::kNone},
      {u"<a xmlns:x=''/>", Fault::kEmptyBinding},
      {u"<a xmlns:xmlns='urn:x'/>", Fault::kReservedNamespace},
      {u"<xmlns:a/>", Fault::kReservedNamespace},
      {u"<a xmlns:xml='urn:x'/>", Fault::kReservedNamespace},
      {u"<a xmlns:p='http://www.w3.org/XML/1998/namespace'/>", Fault::kReservedNamespace},
      {u"<a xmlns='http://www.w3.org/XML/1998/namespace'/>", Fault::kReservedNamespace},
      {u"<a xmlns:p='http://www.w3.org/2000/&#x78;mlns/'/>", Fault::kReservedNamespace},
      {u"<a:b:c xmlns:a='urn:a'/>", Fault::kColon},
      {u"<:a/>", Fault::kColon},
      {u"<a: />", Fault::kColon},
      {u"<a b:='1'/>", Fault::kColon},
      {u"<p:1a xmlns:p='urn:p'/>", Fault::kColon},
      {u"<?a:b c?>", Fault::kColon},
      {u"<a b='1' b='2'/>", Fault::kDuplicateAttribute},
      {u"<a xmlns:p='urn:u' xmlns:q='urn:u' p:c='1' q:c='2'/>", Fault::kDuplicateAttribute},
      {u"<a xmlns:p='urn:u' xmlns:q='urn:u&#x20;' p:c='1' q:c='2'/>", Fault::kNone},
      {u"<a xmlns:p='urn:p' p:c='1' c='2'><p:b p:c='3'><p:d/></p:b></a>", Fault::kNone},
      {u"<a xmlns:p='urn:1'><b xmlns:p='urn:2' p:c='1'/><p:e/></a>", Fault::kNone},
      {u"<a xmlns=''/><a xmlns='urn:d'/>", Fault::kNone},
      {u"<a xml:lang='en' xmlns:xml='http://www.w3.org/XML/1998/namespace'><xml:b/></a>", Fault::kNone},
  });
}

TEST(XmlFragment, CommentsAndOtherMarkup) {
  // A comment may not hold "--" or end in "--->", and "<!--->" is never closed. An instruction
  // named xml in any case is a declaration, while xml-stylesheet is allowed. "]]>" in text is a
  // fault, but "]>" is not.
  ExpectFaults({
      {u"<a><!-- x -- y --></a>", Fault::kComment},
      {u"<a><!-- x ---></a>", Fault::kComment},
      {u"<!--->", Fault::kComment},
      {u"<a/><!-- open", Fault::kComment},
      {u"<![CDATA[ x", Fault::kCData},
      {u"a ]]> b", Fault::kCDataEnd},
      {u"<?xml version='1.0'?><a/>", Fault::kDeclaration},
      {u"<?XmL?>", Fault::kDeclaration},
      {u"<!DOCTYPE a><a/>", Fault::kDeclaration},
      {u"<?pi", Fault::kInstruction},
      {u"<?pi?x ?>", Fault::kInstruction},
      {u"<? pi?>", Fault::kInstruction},
      {u"<!----><!-- - --><![CDATA[<x> & ]]]><?pi?><?xml-stylesheet x?>]>", Fault::kNone},
  });
}

TEST(XmlFragment, CharactersAndReferences) {
  // A lone surrogate or a reversed pair is a character fault. A numeric reference needs a
  // lowercase x, at least one digit and a character XML allows, and leading zeros are accepted. Of
  // the named references, only the five predefined ones pass here.
  ExpectFaults({
      {u"<a>\u0001</a>", Fault::kCharacter},
      {u"<a>\uFFFE</a>", Fault::kCharacter},
      {std::u16string(u"<a>") + char16_t(0xD800) + u"</a>", Fault::kCharacter},
      {std::u16string(u"<a>") + char16_t(0xDC00) + char16_t(0xD800) + u"</a>", Fault::kCharacter},
      {u"<a>&e;</a>", Fault::kReference},
      {u"a & b", Fault::kReference},
      {u"&amp", Fault::kReference},
      {u"&#0;", Fault::kReference},
      {u"&#X41;", Fault::kReference},
      {u"&#x;", Fault::kReference},
      {u"&#x110000;", Fault::kReference},
      {u"&#99999999999999999999999;", Fault::kReference},
      {u"<a b='&#xD800;'/>", Fault::kReference},
      {u"<a b='&nbsp;'/>", Fault::kReference},
      {u"&lt;&gt;&amp;&apos;&quot;&#x10FFFF;&#00000000065;\U0001F600<a b='&#9;&lt;'/>", Fault::kNone},
  });
}

TEST(XmlFragment, TagsAndBalance) {
  // Attributes need whitespace between them and quoted values, and "<" inside a value has a fault
  // of its own. End tags must match their start tags exactly, case included. Empty text passes,
  // ">" in text passes, and CR, LF and tab may surround "=".
  ExpectFaults({
      {u"<a b='1'c='2'/>", Fault::kTag},
      {u"<a b/>", Fault::kTag},
      {u"<a b=1/>", Fault::kTag},
      {u"<a b='1", Fault::kTag},
      {u"<a", Fault::kTag},
      {u"< a/>", Fault::kTag},
      {u"<a/b>", Fault::kTag},
      {u"<a></a", Fault::kTag},
      {u"<a b='<'/>", Fault::kAttributeValue},
      {u"</a>", Fault::kUnbalanced},
      {u"<a>", Fault::kUnbalanced},
      {u"<a></A>", Fault::kUnbalanced},
      {u"<a><b></a></b>", Fault::kUnbalanced},
      {u"", Fault::kNone},
      {u"text > only", Fault::kNone},
      {u"<a\n\tb\r\n=\n\"x'>\"\n/><c ></c\t>", Fault::kNone},
  });
}

// Only kNone gives empty text. The loop covers the values 1 through kUnbalanced, so a fault added
// after kUnbalanced would not be checked.
TEST(XmlFragment, EveryFaultIsDescribed) {
  EXPECT_EQ(DescribeXmlFragmentFault(Fault::kNone), u"");
  EXPECT_EQ(DescribeXmlFragmentFault(Fault::kComment), u"a comment holds \"--\" or is left open");
  EXPECT_EQ(DescribeXmlFragmentFault(Fault::kUnbalanced), u"its elements are not balanced");
  for (int fault = 1; fault <= static_cast<int>(Fault::kUnbalanced); ++fault) {
    EXPECT_FALSE(DescribeXmlFragmentFault(static_cast<Fault>(fault)).empty()) << fault;
  }
}

}  // namespace
}  // namespace tessivane
