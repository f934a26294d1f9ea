// URL shapes: the fetched schemes and the general scheme form.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/url.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class UrlTest : public KrFoundationTest {};

struct Case {
  const char *text;
  bool is_url;
};

// A lone letter before the colon is refused, so the drive path "C:/folder" is no URL, and so is a
// colon with nothing after it. Text without a colon passes when it is all scheme characters, as
// "abc" does, while the slash makes "ab/c" fail.
const Case kSchemeCases[] = {
    {"abc", true},     {"a:b", false},  {"ab:", false},     {"ab:c", true},  {"9p:x", true},
    {"-x:y", false},   {"", false},     {"C:/folder", false}, {"x+y.z-w:q", true}, {"ab/c", false},
    {"http://a", true}, {":x", false},  {"ab:/", true},     {"a b:c", false},
};

TEST_F(UrlTest, StringIsUrlNeedsASchemeOfTwoOrMore) {
  for (const Case &c : kSchemeCases) {
    __KrString *text = KrTestString(c.text);
    EXPECT_EQ(KrStringIsUrl(text), c.is_url) << c.text;
    KrValueRelease(text);
  }
}

const Case kFetchedCases[] = {
    {"http://example.com", true}, {"HTTPS://x", true}, {"Ftp://x", true}, {"file:///x", false},
    {"http:/x", false},           {"http", false},     {"", false},       {" http://x", false},
};

TEST_F(UrlTest, PathIsUrlKnowsTheFetchedSchemes) {
  for (const Case &c : kFetchedCases) {
    __KrString *text = KrTestString(c.text);
    EXPECT_EQ(KrPathIsUrl(text), c.is_url) << c.text;
    KrValueRelease(text);
  }
}

TEST_F(UrlTest, SchemeScanStopsAtTheFirstOtherCharacter) {
  __KrString *text = KrTestString("svn+ssh://host");
  // 7 is the length of "svn+ssh", which is also the index of the colon.
  EXPECT_EQ(KrUrlSchemeScan(text), 7u);
  KrValueRelease(text);
}

}  // namespace

namespace {

struct EncodeCase {
  std::u16string text;
  bool utf8;
  const char *encoded;
};

class UrlEncodeTest : public KrFoundationTest {};

TEST_F(UrlEncodeTest, EncodesEveryByteButTheSafeOnes) {
  const EncodeCase kCases[] = {
      {u"a b", false, "a+b"},
      {u"x*y-z._09AZ", false, "x*y-z._09AZ"},
      {u"\u00e9", false, "%E9"},
      {u"\u00e9", true, "%C3%A9"},
      {u"a\nb", false, "a%0D%0Ab"},
      {u"/:?~%+", false, "%2F%3A%3F%7E%25%2B"},
      {u"\u4e2d", true, "%E4%B8%AD"},
      {u"", false, ""},
  };
  for (const EncodeCase &c : kCases) {
    __KrString *text, *encoded;
    // Both pointers start unset, so each creation is an ASSERT, which leaves the test before a
    // failed result could be read or released.
    ASSERT_TRUE(KrStringCreateWithChars(c.text.data(), static_cast<uint32_t>(c.text.size()), text));
    ASSERT_TRUE(KrStringUrlEncode(text, c.utf8, encoded));
    EXPECT_STREQ(KrStringGetCString(encoded), c.encoded);
    KrValueRelease(encoded);
    KrValueRelease(text);
  }
}

}  // namespace
