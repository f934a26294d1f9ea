// The array commands and functions run from scripts: split and combine in
// every form, the set commands, keys, extents, transpose, the matrix and dot
// products and the binary encoding, with their parse and execution errors.
#include "engine/nodes/tests/nodes-script-fixture.h"

namespace {

class ArrayNodesTest : public KrNodesScriptTest {
 protected:
  struct Case {
    const char *lines;
    const char *value;
  };
  // The value, or for a failure "parse" or "error" and the first number
  // recorded: the node's or the domain's own, before the lines that the
  // enclosing statements add.
  std::string outcome(const std::string &lines) {
    const std::string text = run(lines);
    for (const char *kind : {"parse", "error"})
      if (text.rfind(std::string(kind) + ": ", 0) == 0) return kind + (" " + text.substr(7, text.find(',') - 7));
    return text;
  }
  template <size_t kCount>
  void expectAll(const Case (&cases)[kCount], const std::string &prefix = "") {
    for (const Case &test : cases) EXPECT_EQ(outcome(prefix + test.lines), test.value) << test.lines;
  }
};

// "combine v with "|" and ":"" lists an array in exact key order, so the
// splits are shown through it.
TEST_F(ArrayNodesTest, SplitAndCombineWithDelimiters) {
  const Case kCases[] = {
      {"put \"a,b,,c,\" into v\nsplit v by comma\ncombine v with \"|\" and \":\"\nreturn v", "1:a|2:b|3:|4:c"},
      {"put \"x=1;y=2;z\" into v\nsplit v using \";\" and \"=\"\ncombine v with \"|\" and \":\"\nreturn v",
       "x:1|y:2|z:"},
      {"put \"X=1;x=2\" into v\nsplit v with \";\" and \"=\"\ncombine v with \"|\" and \":\"\nreturn v", "X:1|x:2"},
      {"put \"a\" into v[1]\nput \"b\" into v[2]\nput \"c\" into v[10]\ncombine v using comma\nreturn v",
       "a,c,b"},
      {"put \"a\" into v[\"k\"]\ncombine v by return\nreturn v", "a"},
      {"put empty into v\nsplit v by comma\nreturn keys(v)", ""},
      {"put \"text\" into v\ncombine v using return\nreturn v", ""},
      {"put \"a\" & return & \"b\" into v\nsplit v by row\ncombine v with \"+\" and \"=\"\nreturn v", "1=a+2=b"},
      {"put \"b\" into v[2]\nput \"a\" into v[1]\ncombine v by row\nreturn v", "a\nb"},
      {"put \"p,q\" into v[\"in\"]\nsplit v[\"in\"] by comma\nreturn v[\"in\"][2]", "q"},
  };
  expectAll(kCases);
}

// A key computed as a number and the same key written as text are one
// element; a number's key is its text whatever the numberFormat, and texts
// that only read as the number are keys of their own.
TEST_F(ArrayNodesTest, NumericKeysAreTheElementsOfTheirText) {
  const Case kCases[] = {
      {"put \"a\" into v[1]\nput \"b\" into v[3 - 2]\nreturn the number of elements of v & v[\"1\"]", "1b"},
      {"repeat with i = 1 to 3\nput i * 10 into v[i]\nend repeat\nput 5 into v[\"2\"]\n"
       "combine v with \"|\" and \":\"\nreturn v",
       "1:10|2:5|3:30"},
      {"put 1 into v[\"01\"]\nput 2 into v[1]\nput 3 into v[\"1.0\"]\nreturn the number of elements of v", "3"},
      {"put 7 into v[2.5]\nreturn v[\"2.5\"]", "7"},
      {"set the numberFormat to \"0.00\"\nput 7 into v[3]\nreturn v[\"3\"] & \",\" & keys(v)", "7,3"},
      {"repeat with i = -2 to 2\nput i into v[i]\nend repeat\nrepeat for each key k in v\nput k & \" \" after r\n"
       "end repeat\nreturn r",
       "-2 -1 0 1 2 "},
      {"put 1 into v[2147483648]\nput 2 into v[-2147483648]\nreturn v[\"2147483648\"] & v[\"-2147483648\"]", "12"},
      // A key held by a variable: a whole number, a fraction, text.
      {"put 1 + 1 into i\nput \"a\" into v[i]\nput 1.5 + 0 into j\nput \"b\" into v[j]\nput \"2\" into k\n"
       "put \"c\" after v[k]\nreturn v[2] & v[\"1.5\"] & v[i] & v[j] & the number of elements of v",
       "acbacb2"},
      {"put \"5\" into v[1]\nput 2.5 into v[2]\nrepeat with i = 1 to 2\nadd v[i] to t\nend repeat\nreturn t", "7.5"},
      {"put 1 + 0 into i\nput 7 into v[i][2]\nput 1 into v[i][3]\nadd v[i][2] to v[i][3]\nreturn v[1][3]", "8"},
  };
  expectAll(kCases);
}

TEST_F(ArrayNodesTest, SplitAndCombineAsSet) {
  const Case kCases[] = {
      {"put \"b,a,B,a\" into v\nsplit v by comma as set\ncombine v with \",\" and \":\"\nreturn v", "a:true,b:true"},
      {"set the casesensitive to true\nput \"b,a,B\" into v\nsplit v by comma as set\n"
       "combine v with \",\" and \":\"\nreturn v",
       "B:true,a:true,b:true"},
      {"put \"a\" & tab & \"b\" into v\nsplit v with column as set\ncombine v with \",\" and \":\"\nreturn v",
       "a:true,b:true"},
      {"put true into v[\"only\"]\ncombine v by comma as set\nreturn v", "only"},
      {"put empty into v\ncombine v using comma as set\nreturn v", ""},
  };
  expectAll(kCases);
}

TEST_F(ArrayNodesTest, ColumnsSplitFromRowsAndCombineBack) {
  const Case kCases[] = {
      {"put \"a\" & tab & \"b\" & return & \"c\" & return & \"d\" & tab & \"e\" & tab & \"f\" into v\n"
       "split v by column\nreturn v[1] & \"|\" & v[2] & \"|\" & v[3]",
       "a\nc\nd|b\n\ne|\n\nf"},
      {"put return & tab & return into v\nsplit v by column\nreturn v[1] & \"|\" & v[2]", "\n|\n"},
      {"put \"a\" & return & \"c\" into v[1]\nput \"b\" into v[2]\ncombine v by column\nreturn v", "a\tb\nc\t"},
      {"put \"a\" into v[1]\nput \"b\" into v[2]\nput \"d\" into v[4]\ncombine v by column\nreturn v", ""},
      {"put \"x\" into v[2]\nput \"y\" into v[3]\ncombine v with column\nreturn v", "x\ty"},
      // A key that is no column number fails with no number of its own.
      {"put \"a\" into v[\"k\"]\ncombine v by column\nreturn v", "error 241"},
  };
  expectAll(kCases);
}

TEST_F(ArrayNodesTest, SetCommands) {
  const char kArrays[] =
      "put 1 into tA[\"a\"]\nput 2 into tA[\"b\"]\nput 3 into tB[\"B\"]\nput 4 into tB[\"c\"]\n"
      "put 5 into tN[\"n\"][\"x\"]\nput 6 into tM[\"n\"][\"y\"]\nput 7 into tM[\"m\"]\n";
  const Case kCases[] = {
      {"union tA with tB\ncombine tA with \",\" and \":\"\nreturn tA", "a:1,b:2,c:4"},
      {"intersect tA with tB\ncombine tA with \",\" and \":\"\nreturn tA", "b:2"},
      {"difference tA with tB\ncombine tA with \",\" and \":\"\nreturn tA", "a:1"},
      {"symmetric difference tA by tB\ncombine tA with \",\" and \":\"\nreturn tA", "a:1,c:4"},
      {"set the casesensitive to true\nintersect tA with tB\nreturn keys(tA)", ""},
      {"union tA with tB into tC\ncombine tA with \",\" and \":\"\ncombine tC with \",\" and \":\"\n"
       "return tA & \"/\" & tC",
       "a:1,b:2/a:1,b:2,c:4"},
      {"union tN with tM recursively\nreturn tN[\"n\"][\"x\"] & tN[\"n\"][\"y\"] & tN[\"m\"]", "567"},
      {"union tN with tM\nreturn tN[\"n\"][\"x\"] & \"|\" & tN[\"n\"][\"y\"] & \"|\" & tN[\"m\"]", "5||7"},
      {"intersect tN with tM recursively\nreturn keys(tN) & \"|\" & keys(tN[\"n\"])", "n|"},
      {"union tA with \"text\"\ncombine tA with \",\" and \":\"\nreturn tA", "a:1,b:2"},
      {"intersect tA with \"text\"\nreturn tA", ""},
      {"put \"text\" into tT\ndifference tT with tA\nreturn tT", "text"},
      {"put \"text\" into tT\nunion tT with tA\ncombine tT with \",\" and \":\"\nreturn tT", "a:1,b:2"},
      {"union (tA) with tB into tD[\"x\"]\nreturn keys(tD) & \"|\" & tD[\"x\"][\"c\"]", "x|4"},
  };
  expectAll(kCases, kArrays);
}

TEST_F(ArrayNodesTest, ParseErrors) {
  const Case kCases[] = {
      {"split 1 by comma", "parse 14"},
      {"put 1 into v\nsplit v into comma", "parse 15"},
      {"put 1 into v\nsplit v by", "parse 114"},
      {"put 1 into v\nsplit v with comma and tab as set", "parse 523"},
      {"put 1 into tA\nunion (tA) with tA", "parse 581"},
      {"put 1 into tA\ndifference tA with tA recursively", "parse 580"},
      {"put 1 into tA\nsymmetric tA with tA", "parse 579"},
      {"put 1 into tA\nunion tA with tA into 3", "parse 14"},
      {"return keys tA", "parse 123"},
      {"return the keys of the textfont", "parse 209"},
      {"return the extents", "parse 123"},
      {"return the extents of", "parse 114"},
      {"return the transpose", "parse 123"},
      {"return arraydecode()", "parse 476"},
      {"return arrayencode(1,2,3)", "parse 477"},
      {"return matrixmultiply(1)", "parse 238"},
      {"return vectordotproduct(1,2,3)", "parse 572"},
  };
  expectAll(kCases);
}

TEST_F(ArrayNodesTest, KeysAndExtents) {
  const Case kCases[] = {
      {"put 1 into tA[\"x\"]\nreturn keys(tA)", "x"},
      {"put 1 into tA[\"x\"]\nreturn the keys of tA", "x"},
      {"put 1 into tA[\"x\"]\nreturn keys(tA", "x"},
      {"return keys(\"text\")", ""},
      {"return keys(the clipboarddata)", ""},
      {"put 1 into tA[\"1,1\"]\nput 1 into tA[\"1,2\"]\nput 1 into tA[\"3,5\"]\nreturn extents(tA)", "1,3\n1,5"},
      {"put 1 into tA[\"1\"]\nput 1 into tA[\"1,2\"]\nreturn the extents of tA", ""},
      {"put 1 into tA[\"-2\"]\nput 1 into tA[\"7\"]\nreturn extents(tA)", "-2,7"},
      {"put 1 into tA[\"1,x\"]\nreturn extents(tA)", ""},
      {"return extents(empty)", ""},
  };
  expectAll(kCases);
}

TEST_F(ArrayNodesTest, TransposeAndProducts) {
  const char kMatrices[] =
      "repeat with r = 1 to 2\n  repeat with c = 1 to 3\n    put r * 10 + c into tA[r & \",\" & c]\n"
      "    put r + c into tB[c & \",\" & r]\n    put r + c into tZ[(c - 1) & \",\" & r]\n  end repeat\nend repeat\n";
  const Case kCases[] = {
      {"put transpose(tA) into tT\nreturn extents(tT) & \"|\" & tT[\"3,2\"]", "1,3\n1,2|23"},
      {"return transpose(empty)", "error 601"},
      {"put 1 into tA[\"9,9\"]\nreturn transpose(tA)", "error 601"},
      {"put 1 into tA[\"3,3\"]\nreturn transpose(tA)", "error 601"},
      {"put matrixmultiply(tA, tB) into tP\n"
       "return tP[\"1,1\"] & \",\" & tP[\"1,2\"] & \",\" & tP[\"2,1\"] & \",\" & tP[\"2,2\"] & \"|\" & extents(tP)",
       "110,146,200,266|1,2\n1,2"},
      {"return keys(matrixmultiply(empty, empty))", ""},
      {"return matrixmultiply(tA, tZ)", "error 305"},
      {"return matrixmultiply(tA, empty)", "error 305"},
      {"put \"x\" into tB[\"1,1\"]\nreturn matrixmultiply(tA, tB)", "error 305"},
      {"put 2 into tU[\"a\"]\nput 3 into tU[\"b\"]\nput 4 into tV[\"a\"]\nput 5 into tV[\"b\"]\n"
       "put 9 into tV[\"c\"]\nreturn vectordotproduct(tU, tV)",
       "23"},
      {"put 2 into tU[\"a\"]\nput 3 into tU[\"b\"]\nput 4 into tV[\"a\"]\nreturn vectordotproduct(tU, tV)",
       "error 891"},
      {"return vectordotproduct(empty, tA)", "0"},
  };
  expectAll(kCases, kMatrices);
}

TEST_F(ArrayNodesTest, EncodingRoundTrips) {
  const char kArray[] =
      "put \"text\" into tA[\"s\"]\nput 2.5 into tA[\"n\"]\nput \"deep\" into tA[\"k\"][\"inner\"]\n";
  const Case kCases[] = {
      {"put arraydecode(arrayencode(tA)) into tB\ncombine tB[\"k\"] with \",\" and \":\"\n"
       "return tB[\"s\"] & \"|\" & tB[\"n\"] & \"|\" & tB[\"k\"]",
       "text|2.5|inner:deep"},
      {"put arraydecode(arrayencode(tA, \"6.0\")) into tB\ncombine tB[\"k\"] with \",\" and \":\"\n"
       "return tB[\"s\"] & \"|\" & tB[\"n\"] & \"|\" & tB[\"k\"]",
       "text|2.5|inner:deep"},
      {"return arrayencode(tA, \"9.0\")", "error 632"},
      {"return keys(arraydecode(arrayencode(empty)))", ""},
  };
  expectAll(kCases, kArray);
}

}  // namespace
