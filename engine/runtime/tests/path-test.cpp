// Engine path arithmetic: normalising, appending, splitting, the absolute and
// separator tests, slash swapping, and resolution through the system object.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Holds a test string and releases it.
struct Held {
  // Null until a call fills it: the tests pass this field as the output of the path functions and
  // the destructor then releases what came back.
  __KrString *string = nullptr;
  Held() = default;
  explicit Held(const char *text) : string(KrTestString(text)) {}
  ~Held() {
    // A Held whose call failed may still hold null, and there is then nothing to release.
    if (string != nullptr) KrValueRelease(string);
  }
  // Called after an ASSERT_TRUE on the call that fills the string, so a failed call leaves the
  // test before the string is read.
  std::string text() const { return KrTestText(string); }
};

class PathTest : public KrFoundationTest {};

// Also used by the resolve test below, where normal holds the full resolved path.
struct NormalizeCase {
  const char *path;
  const char *normal;
};

// A ".." takes away the segment before it: in "x/a/../../y" the first removes a, the second x,
// leaving "y". With nothing left to remove it is dropped after a root ("/../x") but kept in a
// relative path ("../../x"). A last "." or ".." with no slash after it stays, and so does the
// double slash that opens a "//server" path.
const NormalizeCase kNormalizeCases[] = {
    {"a/b/../c", "a/c"},
    {"/../x", "/x"},
    {"../../x", "../../x"},
    {"a//b", "a/b"},
    {"//server/share", "//server/share"},
    {"a/./b", "a/b"},
    {"a/..", "a/.."},
    {"a/.", "a/."},
    {"", ""},
    {"x/a/../../y", "y"},
    {"/a/b/../../c", "/c"},
    {"C:/a/b/../c/./d//e", "C:/a/c/d/e"},
    {"../a/../b", "../b"},
    {"a/../b", "b"},
    {"a///b", "a/b"},
    {"//server/share/a/../b", "//server/share/b"},
    {"/./x", "/x"},
};

TEST_F(PathTest, NormalizeRemovesPointSegmentsAndDoubledSlashes) {
  for (const NormalizeCase &c : kNormalizeCases) {
    // Both strings live for one pass of the loop, so each case starts with an empty output and
    // releases its strings before the next.
    Held path(c.path), normal;
    ASSERT_TRUE(KrPathNormalize(path.string, normal.string)) << c.path;
    EXPECT_EQ(normal.text(), c.normal) << c.path;
  }
}

TEST_F(PathTest, NormalizeKeepsNonAsciiUnits) {
  Held path, normal;
  const char16_t units[] = u"d\u00e9j\u00e0/../\u4e2d/./f";
  // The division counts UTF-16 units and the minus one leaves out the closing zero: 14 units in
  // the array, 13 in the string.
  ASSERT_TRUE(KrStringCreateWithChars(units, sizeof units / sizeof units[0] - 1, path.string));
  ASSERT_TRUE(KrPathNormalize(path.string, normal.string));
  const char16_t expected[] = u"\u4e2d/f";
  // An assertion, because the loop below reads indexes 0 to 2 and must not run on a shorter
  // string.
  ASSERT_EQ(KrStringGetLength(normal.string), 3u);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(KrStringGetCharAtIndex(normal.string, i), expected[i]);
}

struct AppendCase {
  const char *folder;
  const char *leaf;
  const char *path;
};

// Slashes at the joint collapse into one, whichever side they come from: "a/b/" and "//c" give
// "a/b/c". No slash is added after a bare "C:", after an empty folder or before an empty leaf.
const AppendCase kAppendCases[] = {
    {"a/b", "/c", "a/b/c"},   {"a/b/", "//c", "a/b/c"}, {"C:", "x", "C:x"},     {"a/b", "c", "a/b/c"},
    {"a/b", "//c", "a/b/c"},  {"a/b/", "c", "a/b/c"},   {"", "c", "c"},         {"a", "", "a"},
    {"/", "x", "/x"},         {"C:/", "/x", "C:/x"},
};

TEST_F(PathTest, AppendJoinsWithOneSlash) {
  for (const AppendCase &c : kAppendCases) {
    Held folder(c.folder), leaf(c.leaf), path;
    ASSERT_TRUE(KrPathAppend(folder.string, leaf.string, path.string)) << c.folder << " + " << c.leaf;
    EXPECT_EQ(path.text(), c.path) << c.folder << " + " << c.leaf;
  }
}

struct SplitCase {
  const char *path;
  bool keep_roots;
  const char *folder;
  const char *leaf;
};

// With keep_roots the root stays whole in the folder: "C:/x" gives "C:/" and "x", without it "C:"
// and "x". A path that is all root, such as "//srv/share", gives an empty leaf instead of being
// cut at its last slash. A lone leading slash stays in the folder even without keep_roots, and
// doubled slashes at the cut go together.
const SplitCase kSplitCases[] = {
    {"a/b/c", false, "a/b", "c"},
    {"c", false, "", "c"},
    {"/c", false, "/", "c"},
    {"a//c", false, "a", "c"},
    {"a/", false, "a", ""},
    {"//c", false, "/", "c"},
    {"C:/x", true, "C:/", "x"},
    {"C:x", true, "C:", "x"},
    {"//srv/share/x", true, "//srv/share", "x"},
    {"//srv/share", true, "//srv/share", ""},
    {"//srv/share//x", true, "//srv/share", "x"},
    {"//srv", true, "//srv", ""},
    {"C:/a//b", true, "C:/a", "b"},
    {"C://x", true, "C:/", "x"},
    {"C:a/b", true, "C:a", "b"},
    {"a/b/c", true, "a/b", "c"},
    {"C:/x", false, "C:", "x"},
};

TEST_F(PathTest, SplitAtTheLastSlash) {
  for (const SplitCase &c : kSplitCases) {
    Held path(c.path), folder, leaf;
    ASSERT_TRUE(KrPathSplit(path.string, &folder.string, &leaf.string, c.keep_roots)) << c.path;
    EXPECT_EQ(folder.text(), c.folder) << c.path << (c.keep_roots ? " with roots" : "");
    EXPECT_EQ(leaf.text(), c.leaf) << c.path << (c.keep_roots ? " with roots" : "");
  }
}

TEST_F(PathTest, SplitOmitsOutputsItIsNotGiven) {
  Held path("a/b/c"), folder, leaf;
  // The outputs are passed by address so that either can be null; the other half must still come
  // out right.
  ASSERT_TRUE(KrPathSplit(path.string, &folder.string, nullptr, false));
  EXPECT_EQ(folder.text(), "a/b");
  ASSERT_TRUE(KrPathSplit(path.string, nullptr, &leaf.string, true));
  EXPECT_EQ(leaf.text(), "c");
}

struct ShapeCase {
  const char *path;
  bool absolute;
  bool ends_with_separator;
};

// A bare drive such as "C:" counts as absolute and as ending with a separator, which fits the
// append case "C:" + "x" = "C:x". Two letters before the colon, as in "ab:", make it neither.
const ShapeCase kShapeCases[] = {
    {"C:", true, true}, {"C:/x", true, false}, {"/x", true, false}, {"x/", false, true},
    {"", false, false}, {"x:", true, true},    {"ab:", false, false}, {"//s/h", true, false},
};

TEST_F(PathTest, AbsoluteAndSeparatorTests) {
  for (const ShapeCase &c : kShapeCases) {
    Held path(c.path);
    EXPECT_EQ(KrPathIsAbsolute(path.string), c.absolute) << c.path;
    EXPECT_EQ(KrPathEndsWithSeparator(path.string), c.ends_with_separator) << c.path;
  }
}

TEST_F(PathTest, SwapSlashesExchangesBothKinds) {
  // Mixed and doubled slashes show that each character is exchanged on its own and none are
  // merged.
  Held path("a/b\\c//d"), swapped;
  ASSERT_TRUE(KrPathSwapSlashes(path.string, swapped.string));
  EXPECT_EQ(swapped.text(), "a\\b/c\\\\d");
  // An array and not a pointer to a literal, because the call writes into the text itself.
  char text[] = "x\\y/z";
  KrCStringSwapSlashes(text);
  EXPECT_STREQ(text, "x/y\\z");
}

class PathResolveTest : public PathTest {
 protected:
  void SetUp() override { KrTheSystem = &m_system; }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    PathTest::TearDown();
  }
  // Each test gets a new fixture and so a new fake; a flag such as refuse_native does not carry
  // over to the next test.
  KrFakeNativeSystem m_system;
};

TEST_F(PathResolveTest, ResolvesAgainstTheCurrentFolderAndNormalises) {
  // Relative paths are joined to the fake's "C:/cwd" before normalising, so "../x" climbs to
  // "C:/x". A path with its own drive ignores that folder, and a backslash is kept as an ordinary
  // character.
  const NormalizeCase kCases[] = {
      {"a/../b", "C:/cwd/b"},
      {"../x", "C:/x"},
      {"D:/p/./q", "D:/p/q"},
      {"a\\b", "C:/cwd/a\\b"},
  };
  for (const NormalizeCase &c : kCases) {
    Held path(c.path), resolved;
    ASSERT_TRUE(KrPathResolve(path.string, resolved.string)) << c.path;
    EXPECT_EQ(resolved.text(), c.normal) << c.path;
  }
}

TEST_F(PathResolveTest, FailsWhenTheSystemCannotConvert) {
  m_system.refuse_native = true;
  Held path("a"), resolved;
  EXPECT_FALSE(KrPathResolve(path.string, resolved.string));
}

}  // namespace

namespace {

// The hook functions take no context argument, so the fixture hands them their answers through
// these variables.
__KrString *s_engine_folder = nullptr;
__KrString *s_mapped = nullptr;
std::string s_asked;

bool EngineFolder(__KrString *&r_folder) {
  if (s_engine_folder == nullptr) return false;
  // The caller gets a reference of its own; the one in s_engine_folder remains the fixture's to
  // release.
  r_folder = KrValueRetain(s_engine_folder);
  return true;
}

bool LibraryMapping(__KrString *name, __KrString *&r_path) {
  // Noted before the null test, so a test can see what was asked even when no mapping is given.
  s_asked = KrTestText(name);
  if (s_mapped == nullptr) return false;
  r_path = KrValueRetain(s_mapped);
  return true;
}

class ResolveRelativeTest : public PathResolveTest {
 protected:
  void SetUp() override {
    PathResolveTest::SetUp();
    s_engine_folder = KrTestString("C:/engine");
    KrPathEngineFolderHook = EngineFolder;
    KrPathLibraryMappingHook = LibraryMapping;
    // The variable outlives a test, and a name left by an earlier one would spoil the check that
    // nothing was asked.
    s_asked.clear();
  }
  void TearDown() override {
    // The hooks go first, so neither can hand out a string that the lines below release.
    KrPathEngineFolderHook = nullptr;
    KrPathLibraryMappingHook = nullptr;
    KrValueRelease(s_engine_folder);
    if (s_mapped != nullptr) KrValueRelease(s_mapped);
    // Back to null because LibraryMapping takes a non-null value as a mapping, and the next test
    // starts without one.
    s_mapped = nullptr;
    PathResolveTest::TearDown();
  }
};

TEST_F(ResolveRelativeTest, OtherPathsComeBackAsTheyAre) {
  Held path("a/./b"), resolved;
  ASSERT_TRUE(KrPathResolveRelative(path.string, resolved.string));
  EXPECT_EQ(resolved.text(), "a/./b");
  // An empty name means the mapping was not consulted: without a leading "./" the path comes back
  // untouched, not even normalised.
  EXPECT_EQ(s_asked, "");
}

TEST_F(ResolveRelativeTest, PointSlashPathsLieInTheEngineFolder) {
  Held path("./lib/x"), resolved;
  ASSERT_TRUE(KrPathResolveRelative(path.string, resolved.string));
  EXPECT_EQ(resolved.text(), "C:/engine/lib/x");
  // The mapping is asked for the name without its "./", and it has none, so the engine folder is
  // used.
  EXPECT_EQ(s_asked, "lib/x");
}

TEST_F(ResolveRelativeTest, AMappingWinsUnlessItIsRelativeToo) {
  // The ".." shows that a mapped path is normalised too: mapped is removed and "D:/libs/y.dll"
  // remains.
  s_mapped = KrTestString("D:/mapped/../libs/y.dll");
  Held path("./mylib"), resolved;
  ASSERT_TRUE(KrPathResolveRelative(path.string, resolved.string));
  EXPECT_EQ(resolved.text(), "D:/libs/y.dll");
  KrValueRelease(s_mapped);
  // A mapping that itself starts with "./" is passed over, and the path falls back to the engine
  // folder.
  s_mapped = KrTestString("./other");
  Held again;
  ASSERT_TRUE(KrPathResolveRelative(path.string, again.string));
  EXPECT_EQ(again.text(), "C:/engine/mylib");
}

TEST_F(ResolveRelativeTest, NoEngineFolderNoPath) {
  // No mapping is set either, so neither source can supply a folder and the call has to fail.
  KrPathEngineFolderHook = nullptr;
  Held path("./x"), resolved;
  EXPECT_FALSE(KrPathResolveRelative(path.string, resolved.string));
}

}  // namespace
