// Names: identity, caseless groups checked against ICU, key lifetimes, index
// names, table growth and shrinking, and lookups of existing names that must
// not allocate.
#include <unicode/ustring.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/hash.h"
#include "foundation/name-private.h"
#include "foundation/name.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/icu-reference.h"
#include "foundation/tests/string-units.h"

namespace {

// Every allocation of the process is counted, so that a test can see that a
// call allocated nothing at all.
uint64_t s_allocations = 0;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; it reports every allocation to a hook instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));
// The hook is told of an allocation and does not make it, so counting is all there is to do.
void CountMalloc(const volatile void *, size_t) { ++s_allocations; }
// The installer takes a pair of hooks; releases are of no interest here.
void IgnoreFree(const volatile void *) {}
// The initializer matters, not the value: it installs the hooks during static initialization,
// before main runs any test.
const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
#endif

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// These are glibc's own entry points to its allocator. The replacements below need them because
// calling malloc by its usual name would call the replacement again, without end.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);
// Defining malloc in the program takes the place of glibc's for the whole process, so allocations
// made through operator new are counted too. free is not replaced, as the blocks still come from
// glibc's heap.
extern "C" void *malloc(size_t size) {
  ++s_allocations;
  return __libc_malloc(size);
}
// Needs its own count, since __libc_calloc does not pass through the malloc above.
extern "C" void *calloc(size_t count, size_t size) {
  ++s_allocations;
  return __libc_calloc(count, size);
}
// Counts a call even when the block can grow where it is, so the figure is a number of calls, not
// of new blocks.
extern "C" void *realloc(void *block, size_t size) {
  ++s_allocations;
  return __libc_realloc(block, size);
}
#endif

namespace {

using NameTest = KrFoundationTest;

// Returns a reference that the caller must release, usually through KrAutoValue. The name stays
// null if creation fails without setting it.
__KrName *NameOfUnits(const std::u16string &units) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), name));
  return name;
}

// Gives UTF-16 storage even for text that has a native form, so that lookups can be tried with the
// same characters stored in two ways.
__KrString *UnicodeString(const std::u16string &units) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateUnicodeWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  return string;
}

__KrName *NameOfString(__KrString *string) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreate(string, name));
  return name;
}

// ICU's answer for the caseless non-literal form: the simple case folding of
// every code point, then NFC of the whole text.
std::u16string IcuCaselessForm(const std::u16string &text) { return KrTestIcuNfc(KrTestIcuFold(text)); }

TEST_F(NameTest, SameTextGivesSameNameAndOtherCaseSharesTheKey) {
  KrAutoValue<__KrName> foo(KrTestName("Foo"));
  KrAutoValue<__KrName> again(KrTestName("Foo"));
  KrAutoValue<__KrName> upper(KrTestName("FOO"));
  // The same spelling gives the same pointer. FOO is a name of its own, but it belongs to the
  // caseless group that Foo started and so has the same search key.
  EXPECT_EQ(foo.get(), again.get());
  EXPECT_NE(foo.get(), upper.get());
  EXPECT_EQ(KrNameGetCaselessSearchKey(foo.get()), KrNameGetCaselessSearchKey(upper.get()));
  EXPECT_FALSE(KrNameIsEqualTo(foo.get(), upper.get(), kKrStringOptionCompareExact));
  EXPECT_TRUE(KrNameIsEqualTo(foo.get(), upper.get(), kKrStringOptionCompareCaselessNonliteral));
  EXPECT_TRUE(KrNameIsEqualTo(foo.get(), upper.get(), kKrStringOptionCompareCaseless));
  EXPECT_TRUE(KrNameIsEqualToCaseless(foo.get(), upper.get()));
  KrAutoValue<__KrName> other(KrTestName("Bar"));
  EXPECT_FALSE(KrNameIsEqualToCaseless(foo.get(), other.get()));
  EXPECT_FALSE(KrNameIsEqualTo(foo.get(), other.get(), kKrStringOptionCompareCaselessNonliteral));
}

// Native characters, UTF-16 units, strings in either storage and the KrNAME macro must all lead to
// one pointer, whichever of them made the name first.
TEST_F(NameTest, EveryCreatorFindsTheSameName) {
  KrAutoValue<__KrName> native(KrTestName("Storage"));
  KrAutoValue<__KrName> units(NameOfUnits(u"Storage"));
  KrAutoValue<__KrString> wide(UnicodeString(u"Storage"));
  KrAutoValue<__KrName> from_wide(NameOfString(wide.get()));
  KrAutoValue<__KrString> narrow(KrTestString("Storage"));
  KrAutoValue<__KrName> from_narrow(NameOfString(narrow.get()));
  EXPECT_EQ(native.get(), units.get());
  EXPECT_EQ(native.get(), from_wide.get());
  EXPECT_EQ(native.get(), from_narrow.get());
  EXPECT_EQ(KrNAME("Storage"), native.get());
}

TEST_F(NameTest, NameOfAMutableStringKeepsItsTextWhenTheStringChanges) {
  __KrString *mutable_string;
  ASSERT_TRUE(KrStringCreateMutable(0, mutable_string));
  KrAutoValue<__KrString> holder(mutable_string);
  ASSERT_TRUE(KrStringAppendNativeChars(mutable_string, "Mutable", 7));
  KrAutoValue<__KrName> name(NameOfString(mutable_string));
  // The string now reads MutableMore. The name must not follow it, or its text would no longer
  // match the hash it was filed under.
  ASSERT_TRUE(KrStringAppendNativeChars(mutable_string, "More", 4));
  EXPECT_EQ(KrTestUnitsOf(KrNameGetString(name.get())), u"Mutable");
  EXPECT_FALSE(KrStringIsMutable(KrNameGetString(name.get())));
}

TEST_F(NameTest, EmptyTextsGiveTheEmptyName) {
  KrAutoValue<__KrName> from_chars(NameOfUnits(u""));
  KrAutoValue<__KrName> from_native(KrTestName(""));
  __KrString *mutable_string;
  // A mutable string that is still empty must be judged by its length, not by being the constant
  // empty string.
  ASSERT_TRUE(KrStringCreateMutable(8, mutable_string));
  KrAutoValue<__KrString> holder(mutable_string);
  KrAutoValue<__KrName> from_mutable(NameOfString(mutable_string));
  // Compared by pointer: an empty text must give the constant itself, not another name without
  // characters.
  EXPECT_EQ(from_chars.get(), kKrEmptyName);
  EXPECT_EQ(from_native.get(), kKrEmptyName);
  EXPECT_EQ(from_mutable.get(), kKrEmptyName);
  EXPECT_TRUE(KrNameIsEmpty(from_chars.get()));
  EXPECT_FALSE(KrNameIsEmpty(kKrTrueName));
}

TEST_F(NameTest, ConstantsHaveTheirTexts) {
  EXPECT_EQ(KrTestUnitsOf(KrNameGetString(kKrTrueName)), u"true");
  EXPECT_EQ(KrTestUnitsOf(KrNameGetString(kKrFalseName)), u"false");
  EXPECT_EQ(KrStringGetLength(KrNameGetString(kKrEmptyName)), 0u);
  EXPECT_EQ(KrNAME("true"), kKrTrueName);
}

TEST_F(NameTest, AMemberKeepsItsKeyAlive) {
  // The first name of a group becomes its key, so KeyAlive is the key and KEYALIVE a member that
  // refers to it.
  __KrName *foo = KrTestName("KeyAlive");
  __KrName *upper = KrTestName("KEYALIVE");
  // Drops the test's only reference to the key while the member still lives.
  KrValueRelease(foo);
  KrAutoValue<__KrString> probe(KrTestString("keyalive"));
  // The member holds the key, so the key is still the group's first name.
  __KrName *key = KrNameLookupCaseless(probe.get());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(KrTestUnitsOf(KrNameGetString(key)), u"KeyAlive");
  // The search key is the address of the key name as an integer, so it stays meaningful only while
  // that name is alive.
  EXPECT_EQ(KrNameGetCaselessSearchKey(upper), reinterpret_cast<uintptr_t>(key));
  // The last member takes the key with it and the group disappears, so the next lookup finds
  // nothing. That lookup would also fail if the key returned earlier had carried a reference.
  KrValueRelease(upper);
  EXPECT_EQ(KrNameLookupCaseless(probe.get()), nullptr);
  // With the old group gone, the same spelling starts a new one and is now its own key.
  KrAutoValue<__KrName> reborn(KrTestName("KEYALIVE"));
  EXPECT_EQ(KrNameLookupCaseless(probe.get()), reborn.get());
  EXPECT_EQ(KrNameGetCaselessSearchKey(reborn.get()), reinterpret_cast<uintptr_t>(reborn.get()));
}

TEST_F(NameTest, CaselessLookupAnswersTheKeyNotTheNewestMember) {
  KrAutoValue<__KrName> first(KrTestName("Lookup"));
  KrAutoValue<__KrName> second(KrTestName("LOOKUP"));
  KrAutoValue<__KrName> third(KrTestName("lookup"));
  // A spelling that none of the three names has, so only the caseless form can match.
  KrAutoValue<__KrString> probe(KrTestString("lOOKUP"));
  EXPECT_EQ(KrNameLookupCaseless(probe.get()), first.get());
  KrAutoValue<__KrString> absent(KrTestString("NoSuchNameAnywhere"));
  EXPECT_EQ(KrNameLookupCaseless(absent.get()), nullptr);
}

TEST_F(NameTest, IndexNamesHaveTheDecimalText) {
  // Takes both signs, the steps from one digit to two and from two to three, and the limits of the
  // type. INT32_MIN is the hard one: its magnitude, 2147483648, does not fit in an int32_t, so
  // negating it first would overflow.
  const int32_t kIndexes[] = {0, 7, -5, 9, 10, 99, 100, 101, 12345, -1000000, INT32_MAX, INT32_MIN};
  for (int32_t index : kIndexes) {
    SCOPED_TRACE(index);
    __KrName *name;
    ASSERT_TRUE(KrNameCreateWithIndex(index, name));
    KrAutoValue<__KrName> holder(name);
    std::string expected = std::to_string(index);
    EXPECT_EQ(KrTestUnitsOf(KrNameGetString(name)), std::u16string(expected.begin(), expected.end()));
    // Borrowed, unlike the name from the create call, which is why only that one has a holder.
    EXPECT_EQ(KrNameLookupIndex(index), name);
    // Going through the text must find the name made from the number, so both ways have to arrive
    // at the same hash.
    KrAutoValue<__KrName> by_text(KrTestName(expected.c_str()));
    EXPECT_EQ(by_text.get(), name);
  }
}

TEST_F(NameTest, IndexLookupNeverCreates) {
  uint32_t groups = KrNameTableGetGroupCount();
  EXPECT_EQ(KrNameLookupIndex(987654321), nullptr);
  // An unchanged group count shows that the failed lookup added nothing to the table.
  EXPECT_EQ(KrNameTableGetGroupCount(), groups);
  // An index name made from a UTF-16 string is still the same name.
  KrAutoValue<__KrString> wide(UnicodeString(u"424242"));
  KrAutoValue<__KrName> name(NameOfString(wide.get()));
  EXPECT_EQ(KrNameLookupIndex(424242), name.get());
}

// Two texts and whether they belong to one caseless group. The answer is written by hand, so the
// table states the intended rule without relying on ICU.
struct CaselessCase {
  const char16_t *a;
  const char16_t *b;
  bool equal;
};

// Simple case folding: the sharp s stays itself and the ligature stays whole;
// the capital sharp s, the Kelvin and Angstrom signs and the final sigma fold.
const CaselessCase kCaselessCases[] = {
    {u"Foo", u"FOO", true},
    {u"stra\u00DFe", u"STRASSE", false},
    {u"stra\u00DFe", u"STRA\u1E9EE", true},
    {u"\u0130", u"i", false},
    {u"\u0130", u"i\u0307", false},
    {u"I", u"\u0131", false},
    {u"I", u"i", true},
    {u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C2", true},
    {u"\u00E9", u"e\u0301", true},
    {u"\u00C9t\u00E9", u"E\u0301TE\u0301", true},
    {u"\uFB01", u"fi", false},
    {u"\u212B", u"\u00E5", true},
    {u"\u212A", u"k", true},
    {u"\u00B5", u"\u03BC", true},
    {u"\u2126", u"\u03C9", true},
    {u"q\u0307\u0323", u"q\u0323\u0307", true},
    {u"\u01C5", u"\u01C6", true},
    {u"\U0001040E", u"\U00010436", true},
    {u"ab", u"abc", false},
    {u"a b", u"a\u00A0b", false},
};

TEST_F(NameTest, CaselessGroupsAgreeWithIcu) {
  for (const CaselessCase &c : kCaselessCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCaselessCases));
    std::u16string a(c.a);
    std::u16string b(c.b);
    // For the row with accents at both ends, folding lowers the letters on both sides and NFC then
    // joins each e with its U+0301, so the two forms become the same three units.
    bool icu_equal = IcuCaselessForm(a) == IcuCaselessForm(b);
    // Checks the table row against ICU before the names are tried, so a wrong row can be told from
    // a wrong name.
    EXPECT_EQ(icu_equal, c.equal);
    // Each side both as stored by the string creators and forced to UTF-16.
    KrAutoValue<__KrName> name_a(NameOfUnits(a));
    KrAutoValue<__KrString> wide_b(UnicodeString(b));
    KrAutoValue<__KrName> name_b(NameOfString(wide_b.get()));
    KrAutoValue<__KrName> units_b(NameOfUnits(b));
    // The UTF-16 string and the plain units must give one name, even when the text could be stored
    // as native characters.
    EXPECT_EQ(name_b.get(), units_b.get());
    EXPECT_EQ(KrNameIsEqualToCaseless(name_a.get(), name_b.get()), icu_equal);
    // The hash is FNV-1a over the caseless form, alike for a whole group.
    std::u16string form = IcuCaselessForm(a);
    EXPECT_EQ(KrValueHash(name_a.get()), KrHashChars(form.data(), form.size()));
    // Only equal groups promise equal hashes. Different groups may collide, so nothing is claimed
    // about the other rows.
    if (icu_equal) {
      EXPECT_EQ(KrValueHash(name_a.get()), KrValueHash(name_b.get()));
    }
  }
}

TEST_F(NameTest, ComposedAndDecomposedTextsAreDistinctNamesOfOneGroup) {
  KrAutoValue<__KrName> composed(NameOfUnits(u"caf\u00E9"));
  KrAutoValue<__KrName> decomposed(NameOfUnits(u"cafe\u0301"));
  // Names differ when their units differ, four here against five; only the caseless comparison
  // composes the accent.
  EXPECT_NE(composed.get(), decomposed.get());
  EXPECT_TRUE(KrNameIsEqualToCaseless(composed.get(), decomposed.get()));
  // E-acute has a native byte, but the combining U+0301 has none, so the second text has to stay
  // in UTF-16.
  EXPECT_TRUE(KrStringIsNative(KrNameGetString(composed.get())));
  EXPECT_FALSE(KrStringIsNative(KrNameGetString(decomposed.get())));
}

TEST_F(NameTest, NativeMicroSignMeetsItsUtf16Form) {
  // The micro sign is native 0xB5; its UTF-16 twin must be the same name and
  // Greek mu must share its group.
  KrAutoValue<__KrName> native(KrTestName("\xB5m"));
  KrAutoValue<__KrString> wide(UnicodeString(u"\u00B5m"));
  KrAutoValue<__KrName> from_wide(NameOfString(wide.get()));
  // The micro sign folds to Greek mu and the capital M to m, so all three texts share the form of
  // mu followed by m.
  KrAutoValue<__KrName> mu(NameOfUnits(u"\u03BCM"));
  EXPECT_EQ(native.get(), from_wide.get());
  EXPECT_TRUE(KrNameIsEqualToCaseless(native.get(), mu.get()));
}

TEST_F(NameTest, ValueOperationsTreatNamesAsUnique) {
  KrAutoValue<__KrName> name(KrTestName("Described"));
  KrAutoValue<__KrName> upper(KrTestName("DESCRIBED"));
  __KrValue *copy;
  ASSERT_TRUE(KrValueCopy(name.get(), copy));
  // A copy is the same object with one more reference, which the release below gives back.
  EXPECT_EQ(copy, name.get());
  KrValueRelease(copy);
  // As values, names are equal only if they are the same object. Foo-like pairs therefore share a
  // hash without being equal, which a hash table allows.
  EXPECT_FALSE(KrValueIsEqualTo(name.get(), upper.get()));
  EXPECT_TRUE(KrValueIsUnique(name.get()));
  EXPECT_EQ(KrValueHash(name.get()), KrValueHash(upper.get()));
  // The hash is taken over the folded text, hence the lower-case spelling.
  EXPECT_EQ(KrValueHash(name.get()), KrHashChars(u"described", 9));
  __KrString *description;
  ASSERT_TRUE(KrValueCopyDescription(name.get(), description));
  EXPECT_EQ(KrTestUnitsOf(description), u"Described");
  KrValueRelease(description);
}

TEST_F(NameTest, HashBitsInTheTopNibbleSurviveTheTaggedPointers) {
  // Many names, so that every value of the top four hash bits occurs.
  std::vector<__KrName *> names;
  uint32_t seen = 0;
  for (int i = 0; i < 200; ++i) {
    std::string text = "tag" + std::to_string(i);
    names.push_back(KrTestName(text.c_str()));
    uint32_t hash = KrValueHash(names.back());
    // The temporary string lives to the end of the statement, so its data is still valid while it
    // is hashed.
    EXPECT_EQ(hash, KrHashChars(std::u16string(text.begin(), text.end()).data(), text.size()));
    // Collects the top four bits as one of 16 flags: a hash starting with hex A shifts down to 10
    // and sets bit 10.
    seen |= 1u << (hash >> 28);
    // Asks again while the first reference is held, so the name must be found through its full
    // hash instead of being made anew.
    KrAutoValue<__KrName> again(KrTestName(text.c_str()));
    EXPECT_EQ(again.get(), names.back());
  }
  // All 16 flags set means that no value of the top bits was left untried; otherwise the loop
  // would prove less than it claims.
  EXPECT_EQ(seen, 0xFFFFu);
  for (__KrName *name : names) KrValueRelease(name);
}

TEST_F(NameTest, TableDoublesWhenFullAndHalvesWhenSparse) {
  // The numbers below count on the starting size, so names made earlier must have been released by
  // now.
  ASSERT_EQ(KrNameTableGetBucketCount(), 1024u);
  std::vector<__KrName *> names;
  // Stops at the first count above 1024. Groups that already exist, such as the constants, count
  // too, so the number of names made here is not assumed.
  for (int i = 0; KrNameTableGetGroupCount() <= 1024; ++i) names.push_back(KrTestName(("grow" + std::to_string(i)).c_str()));
  EXPECT_EQ(KrNameTableGetBucketCount(), 2048u);
  for (size_t i = 0; i < names.size(); ++i) {
    // The other spelling makes this a search by caseless form, which must still reach each key
    // after the groups moved to their new buckets.
    std::string text = "GROW" + std::to_string(i);
    KrAutoValue<__KrString> probe(KrTestString(text.c_str()));
    EXPECT_EQ(KrNameLookupCaseless(probe.get()), names[i]);
  }
  while (!names.empty() && KrNameTableGetBucketCount() == 2048) {
    // Releases from the back, so that names[i] keeps matching the text ending in i for the check
    // at the end.
    KrValueRelease(names.back());
    names.pop_back();
    if (KrNameTableGetBucketCount() == 2048) {
      // Integer division sets the limit at 640 groups: 640 * 16 / 2048 is 5, while 639 gives 4. As
      // long as the table is still large, it must not have dropped below that.
      EXPECT_GE(KrNameTableGetGroupCount() * 16 / 2048, 5u);
    }
  }
  EXPECT_EQ(KrNameTableGetBucketCount(), 1024u);
  // Fewer than 640 groups is the other side of the same limit, so the table shrank neither too
  // early nor without cause.
  EXPECT_LT(KrNameTableGetGroupCount(), 640u);
  for (size_t i = 0; i < names.size(); ++i) {
    // The names still held must be found in the smaller table; a lost one would come back as a new
    // pointer.
    KrAutoValue<__KrName> again(KrTestName(("grow" + std::to_string(i)).c_str()));
    EXPECT_EQ(again.get(), names[i]);
  }
  for (__KrName *name : names) KrValueRelease(name);
}

TEST_F(NameTest, FindingAnExistingNameAllocatesNothing) {
  KrAutoValue<__KrName> plain(KrTestName("Existing"));
  KrAutoValue<__KrName> accented(NameOfUnits(u"Cafe\u0301"));
  KrAutoValue<__KrName> index(nullptr);
  ASSERT_TRUE(KrNameCreateWithIndex(31337, index.out()));
  KrAutoValue<__KrString> string(KrTestString("Existing"));
  KrAutoValue<__KrString> wide(UnicodeString(u"CAFE\u0301"));
  const std::u16string accented_units = u"Cafe\u0301";
  __KrName *found[5];
  // Everything the calls need is built before this reading, because strings and holders would
  // allocate as well.
  uint64_t before = s_allocations;
  // The results are only collected here and checked after the second reading, since gtest's own
  // work could add to the count. If one call fails, the rest are skipped and their entries stay
  // unset, which is why created is asserted before found is read.
  bool created = KrNameCreateWithNativeChars("Existing", 8, found[0]) && KrNameCreate(string.get(), found[1]) &&
                 KrNameCreateWithChars(accented_units.data(), 5, found[2]) &&
                 KrNameCreateWithIndex(31337, found[3]) && KrNameCreateWithChars(u"Existing", 8, found[4]);
  // Folding and composing the probe must also manage without heap memory.
  __KrName *caseless = KrNameLookupCaseless(wide.get());
  __KrName *by_index = KrNameLookupIndex(31337);
  uint64_t allocations = s_allocations - before;
  ASSERT_TRUE(created);
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(found[0], plain.get());
  EXPECT_EQ(found[1], plain.get());
  EXPECT_EQ(found[2], accented.get());
  EXPECT_EQ(found[3], index.get());
  EXPECT_EQ(found[4], plain.get());
  // The probe is in capitals and still decomposed; it finds the accented name because that name is
  // the key of its group.
  EXPECT_EQ(caseless, accented.get());
  EXPECT_EQ(by_index, index.get());
  // The five create calls each gave a reference. The two lookups did not, so their results are
  // left alone.
  for (__KrName *name : found) KrValueRelease(name);
  // The counter does see the allocations of a name that is new.
  before = s_allocations;
  KrAutoValue<__KrName> fresh(KrTestName("NotMadeBefore"));
  // Without this a counter that never moved would also report zero allocations above.
  EXPECT_GT(s_allocations, before);
}

TEST_F(NameTest, LongClustersAreCutAndStillCompare) {
  // A base letter followed by 300 combining marks: the cluster is cut at 256
  // units on both sides alike.
  std::u16string a = u"A" + std::u16string(300, u'\u0301');
  // Both texts have 301 units and differ only in the case of the base letter.
  std::u16string b = u"a" + std::u16string(300, u'\u0301');
  KrAutoValue<__KrName> name_a(NameOfUnits(a));
  KrAutoValue<__KrName> name_b(NameOfUnits(b));
  // The cut applies to the caseless comparison; as exact texts the two remain different names.
  EXPECT_NE(name_a.get(), name_b.get());
  EXPECT_TRUE(KrNameIsEqualToCaseless(name_a.get(), name_b.get()));
}

}  // namespace
