// The filter command run from scripts: lines and items of text, keys and
// elements of arrays, by wildcard, regular expression and where-expression,
// kept or dropped, back into the source, into a destination or into it, and
// each parse and execution error.
#include "engine/nodes/tests/text-nodes-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/tests/script-lines.h"

namespace {

// Where-expressions see each line, item, key or element in "each".
class FilterNodeTest : public KrTextNodesTest {
 protected:
  void SetUp() override {
    KrTextNodesTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(KrEachVariable));
  }
  void TearDown() override {
    KrVariableDestroy(KrEachVariable);
    KrEachVariable = nullptr;
    KrTextNodesTest::TearDown();
  }
};

constexpr char kFruit[] = "put \"apple\" & return & \"banana\" & return & \"cherry\" into v\n";

TEST_F(FilterNodeTest, LinesAndItemsOfText) {
  const Case kCases[] = {
      {"filter v with \"*an*\"\nreturn v", "banana"},
      {"filter lines of v without \"*an*\"\nreturn v", "apple\ncherry"},
      {"filter v not matching \"a*\"\nreturn v", "banana\ncherry"},
      {"filter v matching wildcard pattern \"[!a-b]*\"\nreturn v", "cherry"},
      {"filter v with regex pattern \"^c\"\nreturn v", "cherry"},
      {"filter v with regex \"^C\"\nreturn v", "cherry"},
      {"set the caseSensitive to true\nfilter v with \"A*\"\nreturn v", ""},
      {"filter v with \"A*\"\nreturn v", "apple"},
      {"filter v where each contains \"e\"\nreturn v", "apple\ncherry"},
      {"filter v with \"b*\" into w\nreturn v & \"|\" & w", "apple\nbanana\ncherry|banana"},
      {"put \"a1,b2,a3\" into v\nfilter items of v with \"a*\"\nreturn v", "a1,a3"},
      {"put \"a1;b2;a3\" into v\nset the itemDelimiter to \";\"\nfilter items on v without \"a*\"\nreturn v", "b2"},
      // A text ending in its delimiter keeps the empty last line.
      {"put \"a\" & return into v\nfilter v with \"*\"\nreturn v", "a\n"},
      {"filter v with \"z*\"\nreturn v", ""},
  };
  expectAll(kCases, kFruit);
}

// The lines kept of a list of words, by case and caselessly, against what
// python3's fnmatch and re keep of it.
TEST_F(FilterNodeTest, KeepsWhatPythonsMatchersKeep) {
  std::vector<std::string> lines;
  KrTestScriptLines(KR_TEST_DIR, "filter-python-cases.py", [&](const std::string &line) { lines.push_back(line); });
  ASSERT_GT(lines.size(), 1u);
  std::string put = "put empty";
  std::istringstream words(lines[0]);
  for (std::string word; std::getline(words, word, '|');)
    put += (put == "put empty" ? " & \"" : " & return & \"") + word + "\"";
  for (size_t index = 1; index < lines.size(); ++index) {
    std::istringstream fields(lines[index]);
    std::string kind, flag, pattern, kept;
    std::getline(fields, kind, '\t');
    std::getline(fields, flag, '\t');
    std::getline(fields, pattern, '\t');
    std::getline(fields, kept);
    std::string got = outcome(put + " into v\nset the caseSensitive to " + (flag == "case" ? "true" : "false") +
                              "\nfilter v with " + (kind == "regex" ? "regex \"" : "\"") + pattern + "\"\nreturn v");
    for (char &c : got)
      if (c == '\n') c = '|';
    EXPECT_EQ(got, kept) << kind << " " << flag << " " << pattern;
  }
}

TEST_F(FilterNodeTest, KeysAndElementsOfArrays) {
  const Case kCases[] = {
      {"filter keys of tA with \"a*\"\nreturn keys(tA)", "ab"},
      {"filter keys of tA without \"a*\"\nreturn keys(tA)", "cd"},
      {"filter elements of tA with \"y\"\nreturn keys(tA)", "cd"},
      {"filter elements of tA with regex \"^X$\"\nreturn keys(tA)", "ab"},
      {"filter elements of tA where each is \"x\" into tB\nreturn keys(tB) & \"|\" & the number of elements of tA",
       "ab|2"},
      {"filter keys of tA where each ends with \"d\"\nreturn keys(tA)", "cd"},
  };
  expectAll(kCases, "put \"x\" into tA[\"ab\"]\nput \"y\" into tA[\"cd\"]\n");
}

// A source that is no container leaves its filtered value in it.
TEST_F(FilterNodeTest, SourceThatIsNoContainer) {
  const Case kCases[] = {
      {"filter (\"x\" & return & \"y\") with \"x\"\nreturn it", "x"},
      {"filter \"a,b,ab\" & empty with \"*b\"\nreturn it", "a,b,ab"},
      {"filter items of (\"a,b,ab\") with \"*b\"\nreturn it", "b,ab"},
  };
  expectAll(kCases);
}

TEST_F(FilterNodeTest, Errors) {
  const Case kCases[] = {
      {"filter lines v with \"a\"", "parse 127"},
      {"filter v using \"a\"", "parse 129"},
      {"filter v not \"a\"", "parse 129"},
      {"filter v with", "parse 114 128"},
      {"filter v with \"a\" into", "parse 41 127"},
      {"filter", "parse 114 127"},
      {"filter (1 / 0) with \"a\"", "error 153 239 206"},
      {"filter v with (1 / 0)", "error 153 239 207"},
      {"filter v with regex \"(\"", "error 301 208"},
      // Text filtered as keys or elements back into its own variable would
      // be lost; into another container or it, it reads as an empty array.
      {"filter keys of v with \"*\"", "error 206"},
      {"try\nfilter elements of v with \"*\"\ncatch e\nend try\nreturn v", "apple\nbanana\ncherry"},
      {"filter keys of v with \"*\" into w\nreturn the number of elements of w & \"|\" & v",
       "0|apple\nbanana\ncherry"},
      {"put empty into u\nfilter keys of u with \"*\"\nreturn the number of elements of u", "0"},
      // The failed regular expression leaves the source as it was.
      {"try\nfilter v with regex \"(\"\ncatch e\nend try\nreturn v", "apple\nbanana\ncherry"},
  };
  expectAll(kCases, kFruit);
}

}  // namespace
