// String lists: delimiters between elements, the text each kind of value
// contributes, copies that stay put while the builder grows, and the value
// core's equality, hash and description of lists.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

using ListTest = KrFoundationTest;

std::u16string ListText(__KrList *list) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrListCopyAsString(list, string));
  KrAutoValue<__KrString> holder(string);
  return string != nullptr ? KrTestUnitsOf(string) : u"<failed>";
}

__KrList *Mutable(char delimiter) {
  __KrList *list = nullptr;
  EXPECT_TRUE(KrListCreateMutable(delimiter, list));
  return list;
}

void AppendString(__KrList *list, const char *text) {
  KrAutoValue<__KrString> string(KrTestString(text));
  EXPECT_TRUE(KrListAppend(list, string.get()));
}

// A list made with the given delimiter holding the given elements.
__KrList *Filled(char delimiter, const std::vector<const char *> &elements) {
  __KrList *list = Mutable(delimiter);
  for (const char *element : elements) AppendString(list, element);
  return list;
}

TEST_F(ListTest, DelimiterGoesBeforeEveryElementButTheFirst) {
  struct Case {
    std::vector<const char *> elements;
    std::u16string text;
    bool empty;
  };
  const Case kCases[] = {
      {{}, u"", true},
      {{""}, u"", false},
      {{"a"}, u"a", false},
      {{"a", "b", "c"}, u"a,b,c", false},
      {{"", "b"}, u",b", false},
      {{"", ""}, u",", false},
      {{"a", ""}, u"a,", false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrList> list(Filled(',', test.elements));
    EXPECT_EQ(ListText(list.get()), test.text);
    EXPECT_EQ(KrListIsEmpty(list.get()), test.empty);
  }
}

TEST_F(ListTest, EachKindContributesItsText) {
  __KrNumber *integer = nullptr;
  __KrNumber *real = nullptr;
  __KrName *name = nullptr;
  ASSERT_TRUE(KrNumberCreateWithInteger(-42, integer));
  ASSERT_TRUE(KrNumberCreateWithReal(2.5, real));
  ASSERT_TRUE(KrNameCreateWithNativeChars("Fred", 4, name));
  KrAutoValue<> integer_holder(integer);
  KrAutoValue<> real_holder(real);
  KrAutoValue<> name_holder(name);
  // Another list gives its text without its own delimiter or quotes.
  KrAutoValue<__KrList> inner(Filled(';', {"x", "y"}));
  char real_text[32];
  std::snprintf(real_text, sizeof real_text, "%lf", 2.5);
  struct Case {
    __KrValue *value;
    std::u16string text;
  };
  const Case kCases[] = {
      {kKrTrue, u"true"},
      {kKrFalse, u"false"},
      {name, u"Fred"},
      {integer, u"-42"},
      {real, std::u16string(real_text, real_text + std::char_traits<char>::length(real_text))},
      {inner.get(), u"x;y"},
      {kKrEmptyList, u""},
      {kKrNull, u"<null>"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrList> list(Mutable(','));
    ASSERT_TRUE(KrListAppend(list.get(), test.value));
    EXPECT_EQ(ListText(list.get()), test.text);
  }
}

TEST_F(ListTest, CharsFormatsAndSubstringsAreOneElementEach) {
  KrAutoValue<__KrList> list(Mutable('|'));
  KrAutoValue<__KrString> hello(KrTestString("hello"));
  ASSERT_TRUE(KrListAppendNativeChars(list.get(), "ab", 2));
  ASSERT_TRUE(KrListAppendFormat(list.get(), "%d-%@", 7, hello.get()));
  ASSERT_TRUE(KrListAppendSubstring(list.get(), hello.get(), {1, 2}));
  ASSERT_TRUE(KrListAppendSubstring(list.get(), hello.get(), {3, 0xFFFFFFFFu}));
  ASSERT_TRUE(KrListAppendSubstring(list.get(), hello.get(), {9, 1}));
  ASSERT_TRUE(KrListAppendNativeChars(list.get(), "", 0));
  EXPECT_EQ(ListText(list.get()), u"ab|7-hello|el|lo||");
}

TEST_F(ListTest, FailedFormatLeavesTheListAsItWas) {
  KrAutoValue<__KrList> list(Filled(',', {"a"}));
  EXPECT_FALSE(KrListAppendFormat(list.get(), "%y"));
  EXPECT_EQ(ListText(list.get()), u"a");
}

TEST_F(ListTest, UnicodeDelimitersAndElementsJoin) {
  const char16_t alpha[] = {0x3B1};
  __KrString *delimiter = nullptr;
  ASSERT_TRUE(KrStringCreateWithChars(alpha, 1, delimiter));
  KrAutoValue<__KrString> delimiter_holder(delimiter);
  __KrList *list = nullptr;
  ASSERT_TRUE(KrListCreateMutableWithDelimiter(delimiter, list));
  KrAutoValue<__KrList> holder(list);
  AppendString(list, "a");
  ASSERT_TRUE(KrListAppend(list, delimiter));
  AppendString(list, "b");
  EXPECT_EQ(ListText(list), u"a\u03B1\u03B1\u03B1b");
}

TEST_F(ListTest, ListAppendedToItselfRepeatsWhatItHeld) {
  KrAutoValue<__KrList> list(Filled(',', {"a", "b"}));
  ASSERT_TRUE(KrListAppend(list.get(), list.get()));
  EXPECT_EQ(ListText(list.get()), u"a,b,a,b");
}

TEST_F(ListTest, CopyKeepsItsTextWhileTheBuilderGrows) {
  KrAutoValue<__KrList> list(Filled(',', {"a"}));
  __KrList *copy = nullptr;
  ASSERT_TRUE(KrListCopy(list.get(), copy));
  KrAutoValue<__KrList> copy_holder(copy);
  EXPECT_NE(copy, list.get());
  AppendString(list.get(), "b");
  EXPECT_EQ(ListText(list.get()), u"a,b");
  EXPECT_EQ(ListText(copy), u"a");
  // A copy of an immutable list is that list.
  __KrList *again = nullptr;
  ASSERT_TRUE(KrListCopy(copy, again));
  KrAutoValue<__KrList> again_holder(again);
  EXPECT_EQ(again, copy);
}

TEST_F(ListTest, CopyOfAFreshListHasNoText) {
  KrAutoValue<__KrList> list(Mutable(','));
  __KrList *copy = nullptr;
  ASSERT_TRUE(KrListCopy(list.get(), copy));
  KrAutoValue<__KrList> copy_holder(copy);
  EXPECT_TRUE(KrListIsEmpty(copy));
  EXPECT_EQ(ListText(copy), u"");
}

TEST_F(ListTest, ImmutableListsRefuseAppends) {
  KrAutoValue<__KrList> list(Filled(',', {"a"}));
  __KrList *copy = nullptr;
  ASSERT_TRUE(KrListCopy(list.get(), copy));
  KrAutoValue<__KrList> copy_holder(copy);
  for (__KrList *frozen : {copy, kKrEmptyList}) {
    EXPECT_FALSE(KrListAppend(frozen, kKrTrue));
    EXPECT_TRUE(KrTestDropError());
    EXPECT_FALSE(KrListAppendNativeChars(frozen, "x", 1));
    EXPECT_TRUE(KrTestDropError());
    EXPECT_FALSE(KrListAppendFormat(frozen, "x"));
    EXPECT_TRUE(KrTestDropError());
  }
  EXPECT_EQ(ListText(copy), u"a");
  EXPECT_TRUE(KrListIsEmpty(kKrEmptyList));
}

TEST_F(ListTest, CopyAndReleaseFreezesASoleListInPlace) {
  __KrList *list = Filled(',', {"a"});
  __KrList *copy = nullptr;
  ASSERT_TRUE(KrListCopyAndRelease(list, copy));
  KrAutoValue<__KrList> copy_holder(copy);
  EXPECT_EQ(copy, list);
  EXPECT_FALSE(KrListAppend(copy, kKrTrue));
  EXPECT_TRUE(KrTestDropError());
  EXPECT_EQ(ListText(copy), u"a");
}

TEST_F(ListTest, CopyAndReleaseOfASharedListMakesACopy) {
  KrAutoValue<__KrList> list(Filled(',', {"a"}));
  KrValueRetain(list.get());
  __KrList *copy = nullptr;
  ASSERT_TRUE(KrListCopyAndRelease(list.get(), copy));
  KrAutoValue<__KrList> copy_holder(copy);
  EXPECT_NE(copy, list.get());
  EXPECT_EQ(KrValueGetRetainCount(list.get()), 1u);
  AppendString(list.get(), "b");
  EXPECT_EQ(ListText(copy), u"a");
}

TEST_F(ListTest, CopyAsStringAndReleaseConsumesTheList) {
  KrAutoValue<__KrList> list(Filled(',', {"a", "b"}));
  KrValueRetain(list.get());
  __KrString *string = nullptr;
  ASSERT_TRUE(KrListCopyAsStringAndRelease(list.get(), string));
  KrAutoValue<__KrString> holder(string);
  EXPECT_EQ(KrTestUnitsOf(string), u"a,b");
  EXPECT_FALSE(KrStringIsMutable(string));
  EXPECT_EQ(KrValueGetRetainCount(list.get()), 1u);
}

TEST_F(ListTest, EqualityAndHashLookOnlyAtTheText) {
  struct Case {
    char delimiter_a;
    std::vector<const char *> a;
    char delimiter_b;
    std::vector<const char *> b;
    bool equal;
  };
  const Case kCases[] = {
      {',', {"a", "b"}, ',', {"a", "b"}, true},
      {',', {"a,b"}, ';', {"a", ""}, false},
      {',', {"a", "b"}, ';', {"a,b"}, true},
      {',', {}, ';', {""}, true},
      {',', {"a"}, ',', {"A"}, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrList> a(Filled(test.delimiter_a, test.a));
    KrAutoValue<__KrList> b(Filled(test.delimiter_b, test.b));
    EXPECT_EQ(KrValueIsEqualTo(a.get(), b.get()), test.equal);
    __KrString *text = nullptr;
    ASSERT_TRUE(KrListCopyAsString(a.get(), text));
    KrAutoValue<__KrString> text_holder(text);
    EXPECT_EQ(KrValueHash(a.get()), KrStringHash(text, kKrStringOptionCompareExact));
    if (test.equal) {
      EXPECT_EQ(KrValueHash(a.get()), KrValueHash(b.get()));
    }
  }
}

TEST_F(ListTest, DescriptionIsTheDescriptionOfTheText) {
  KrAutoValue<__KrList> list(Filled(',', {"a", "b"}));
  for (__KrList *subject : {list.get(), kKrEmptyList}) {
    __KrString *text = nullptr;
    __KrString *expected = nullptr;
    __KrString *description = nullptr;
    ASSERT_TRUE(KrListCopyAsString(subject, text));
    KrAutoValue<__KrString> text_holder(text);
    ASSERT_TRUE(KrValueCopyDescription(text, expected));
    KrAutoValue<__KrString> expected_holder(expected);
    ASSERT_TRUE(KrValueCopyDescription(subject, description));
    KrAutoValue<__KrString> description_holder(description);
    EXPECT_EQ(KrTestUnitsOf(description), KrTestUnitsOf(expected));
  }
}

TEST_F(ListTest, ValueCoreCopiesAndInternsLists) {
  KrAutoValue<__KrList> a(Filled(',', {"a", "b"}));
  KrAutoValue<__KrList> b(Filled(';', {"a,b"}));
  __KrValue *copy = nullptr;
  ASSERT_TRUE(KrValueCopy(a.get(), copy));
  KrAutoValue<> copy_holder(copy);
  EXPECT_NE(copy, a.get());
  EXPECT_FALSE(KrListAppend(static_cast<__KrList *>(copy), kKrTrue));
  EXPECT_TRUE(KrTestDropError());
  __KrValue *unique_a = nullptr;
  __KrValue *unique_b = nullptr;
  ASSERT_TRUE(KrValueInter(a.get(), unique_a));
  KrAutoValue<> unique_a_holder(unique_a);
  ASSERT_TRUE(KrValueInter(b.get(), unique_b));
  KrAutoValue<> unique_b_holder(unique_b);
  EXPECT_EQ(unique_a, unique_b);
  // The builder stays mutable after its text was interned.
  AppendString(a.get(), "c");
  EXPECT_EQ(ListText(a.get()), u"a,b,c");
  EXPECT_EQ(ListText(static_cast<__KrList *>(unique_a)), u"a,b");
}

TEST_F(ListTest, EmptyListIsImmutableAndHasNoText) {
  EXPECT_TRUE(KrListIsEmpty(kKrEmptyList));
  EXPECT_EQ(ListText(kKrEmptyList), u"");
  __KrList *copy = nullptr;
  ASSERT_TRUE(KrListCopy(kKrEmptyList, copy));
  KrAutoValue<__KrList> holder(copy);
  EXPECT_EQ(copy, kKrEmptyList);
}

}  // namespace
