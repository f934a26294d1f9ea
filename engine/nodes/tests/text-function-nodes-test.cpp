// The text function nodes run in scripts: their values (bytes checked
// against what python3's base64, gzip, codecs, urllib.parse, re and
// unicodedata make of the same input), their call forms, the order in which
// they evaluate their arguments and the error numbers each records first.
#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/predefined-names.h"

namespace {

// With the predefined names, which the language names of the Unicode
// codings are.
class TextFunctionNodesTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNamesInitialize();
    KrNodesScriptTest::SetUp();
  }
  void TearDown() override {
    KrNodesScriptTest::TearDown();
    KrNamesFinalize();
  }
};

struct Case {
  const char *script;
  const char *expected;
};

TEST_F(TextFunctionNodesTest, OneArgumentFunctionsAnswerTheStringsDomainsValues) {
  const Case kCases[] = {
      {"return numToChar(65) & numToChar(321)", "AA"},
      // With useUnicode numToChar makes two bytes of data, low byte first.
      {"set the useUnicode to true\nreturn base64Encode(numToChar(65))", "QQA="},
      {"set the useUnicode to true\nreturn charToNum(\"A\")", "4294967295"},
      {"return numToNativeChar(300) & numToNativeChar(66)", "?B"},
      {"return codepointToNum(numToCodepoint(65536))", "65536"},
      {"return codepointToNum(numToCodepoint(1114112))", "65533"},
      {"return base64Encode(numToByte(321))", "QQ=="},
      {"return byteToNum(\"A\") & \",\" & byteToNum(empty)", "65,0"},
      {"return charToNum(\"Abc\") & \",\" & charToNum(empty) & \",\" & nativeCharToNum(\"a\")", "65,,97"},
      // A letter and its combining accent are one char.
      {"return length(\"e\" & numToCodepoint(769)) & len(\"abc\")", "13"},
      {"return lower(\"AbC\") & toLower(\"D\") & upper(\"aBc\") & toUpper(\"d\")", "abcdABCD"},
      {"return base64Encode(\"hello\") & \",\" & base64Decode(\"aGVsbG8=\")", "aGVsbG8=,hello"},
      // gzip.compress(b"hello, hello\n", mtime=0)
      {"return decompress(base64Decode(\"H4sIAAAAAAACA8tIzcnJ11HIAFFcANslJh8NAAAA\"))", "hello, hello\n"},
      {"return decompress(compress(\"abc\"))", "abc"},
      // "\u00e9".encode("mac_roman") is 8E.
      {"return charToNum(isoToMac(numToChar(233))) & \",\" & charToNum(macToIso(numToChar(142)))", "142,233"},
      // quote_plus("a b&c/\u00e9-_.".encode("cp1252"), safe="")
      {"return urlEncode(\"a b&c/\" & numToCodepoint(233) & \"-_.\")", "a+b%26c%2F%E9-_."},
      {"return urlEncode(numToChar(10)) & \",\" & charToNum(urlDecode(\"%0D%0A\"))", "%0D%0A,10"},
      {"return urlDecode(\"a+b%26c%7E\")", "a b&c~"},
      {"return bidiDirection(\"abc\") & bidiDirection(numToCodepoint(1488))", "ltrrtl"},
      {"return merge(\"[[1 + 2]]x\")", "3x"},
      // Both call forms make the same node; after "of" the operand is one
      // factor.
      {"return the base64Encode of \"hi\" & \"|\" & base64Encode(\"hi\")", "aGk=|aGk="},
      {"return the length of \"ab\" + 1", "3"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
}

TEST_F(TextFunctionNodesTest, OneArgumentFunctionsRecordTheirOwnNumbers) {
  struct Function {
    const char *name;
    const char *parse_error;
    const char *eval_error;
  };
  const Function kFunctions[] = {
      {"numToByte", "474", "668"},        {"numToChar", "257", "341"},      {"numToNativeChar", "257", "341"},
      {"numToCodepoint", "257", "341"},   {"byteToNum", "475", "667"},      {"charToNum", "31", "59"},
      {"nativeCharToNum", "31", "59"},    {"codepointToNum", "31", "59"},   {"length", "213", "281"},
      {"len", "213", "281"},              {"lower", "420", "597"},          {"toLower", "420", "597"},
      {"upper", "422", "599"},            {"toUpper", "422", "599"},        {"base64Encode", "26", "38"},
      {"base64Decode", "25", "37"},       {"compress", "54", "114"},        {"decompress", "74", "140"},
      {"isoToMac", "208", "274"},         {"macToIso", "227", "296"},       {"urlEncode", "438", "615"},
      {"urlDecode", "437", "614"},        {"bidiDirection", "552", "844"},  {"merge", "244", "310"},
  };
  for (const Function &function : kFunctions) {
    const std::string name = function.name;
    SCOPED_TRACE(name);
    expectCallFormParseErrors(name, function.parse_error);
    // The argument's own failure first, then the function's number.
    expectCodes("return " + name + "(1/0)", std::string("error: 153 ") + function.eval_error + " ");
  }
}

TEST_F(TextFunctionNodesTest, DomainFailuresKeepTheirOwnNumbers) {
  const Case kCases[] = {
      // byteToNum raises its own error; nativeCharToNum and codepointToNum
      // fail without one, so only the statement's line follows.
      {"return byteToNum(\"ab\")", "error: 667 "},
      {"return nativeCharToNum(\"ab\")", "error: 511"},
      {"return codepointToNum(\"ab\")", "error: 511"},
      {"return decompress(\"123456789\")", "error: 141 "},
      // A gzip header followed by bytes that do not inflate.
      {"return decompress(base64Decode(\"H4sIAAAAAAAAAGdhcmJhZ2U=\"))", "error: 142 "},
  };
  for (const Case &test : kCases) expectCodes(test.script, test.expected);
}

TEST_F(TextFunctionNodesTest, OffsetsCountChunksAfterTheSkippedOnes) {
  const Case kCases[] = {
      {"return offset(\"c\", \"abcabc\", 3)", "3"},
      {"return offset(\"c\", \"abcabc\") & offset(\"x\", \"abc\") & offset(empty, \"abc\")", "300"},
      // A char is a whole grapheme cluster.
      {"return offset(\"b\", \"e\" & numToCodepoint(769) & \"b\")", "2"},
      {"return byteOffset(\"c\", \"abcabc\", 3) & byteOffset(\"c\", \"ab\")", "30"},
      {"return lineOffset(\"ab\", \"abc\" & return & \"ab\")", "1"},
      {"set the wholeMatches to true\nreturn lineOffset(\"ab\", \"abc\" & return & \"ab\")", "2"},
      {"return itemOffset(\"c\", \"a,b,c\") & itemOffset(\"c\", \"a,b,c\", 1)", "32"},
      {"set the itemDelimiter to \";\"\nreturn itemOffset(\"b\", \"a,b;b\")", "1"},
      {"return wordOffset(\"two\", \"one two three\") & segmentOffset(\"three\", \"one two three\")", "23"},
      {"return trueWordOffset(\"two\", \"one, two\") & tokenOffset(\"+\", \"a + b\")", "22"},
      {"return sentenceOffset(\"Second\", \"First one. Second one.\")", "2"},
      {"return paragraphOffset(\"b\", \"a\" & return & \"b\")", "2"},
      {"return codepointOffset(\"c\", \"abc\") & codeunitOffset(\"b\", \"abc\")", "32"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
}

// The skip is evaluated before the needle, and the needle before the
// haystack.
TEST_F(TextFunctionNodesTest, OffsetsEvaluateTheSkipFirstAndRecordEachArgumentsNumber) {
  const Case kCases[] = {
      {"put offset(\"a\")", "parse: 258 110"},
      {"put offset(\"a\", \"b\", 1, 2)", "parse: 258 110"},
      {"put offset", "parse: 124 258 110"},
      {"return offset(1/0, 1/0, \"x\")", "error: 364 "},
      {"return lineOffset(1/0, 1/0)", "error: 153 365 "},
      {"return byteOffset(\"a\", 1/0)", "error: 153 366 "},
  };
  for (const Case &test : kCases) expectCodes(test.script, test.expected);
}

TEST_F(TextFunctionNodesTest, ReplaceTextReplacesEveryMatchOfThePattern) {
  // re.sub("b+", "X", "abbcab")
  EXPECT_EQ(run("return replaceText(\"abbcab\", \"b+\", \"X\")"), "aXcaX");
  const Case kErrors[] = {
      {"put replaceText(\"a\", \"b\")", "parse: 342 110"},
      {"return replaceText(1/0, \"b\", \"c\")", "error: 153 502 "},
      {"return replaceText(\"a\", 1/0, \"c\")", "error: 153 501 "},
      {"return replaceText(\"a\", \"b\", 1/0)", "error: 153 502 "},
      // A pattern that does not compile.
      {"return replaceText(\"a\", \"(\", \"c\")", "error: 501 "},
  };
  for (const Case &test : kErrors) expectCodes(test.script, test.expected);
}

TEST_F(TextFunctionNodesTest, TextEncodingsGoByTheirReducedNames) {
  const Case kCases[] = {
      // base64 of "Abc\u00e9".encode("utf-8") and of .encode("utf-16-le").
      {"return base64Encode(textEncode(\"Abc\" & numToCodepoint(233), \"UTF-8\"))", "QWJjw6k="},
      {"return base64Encode(textEncode(\"Abc\" & numToCodepoint(233), \"Utf 8\"))", "QWJjw6k="},
      {"return base64Encode(textEncode(\"Abc\" & numToCodepoint(233), \"utf16le\"))", "QQBiAGMA6QA="},
      // "\u20ac".encode("cp1252") is 80: native when no name is given.
      {"return base64Encode(textEncode(numToCodepoint(8364)))", "gA=="},
      {"return codepointToNum(textDecode(base64Decode(\"gA==\")))", "8364"},
      {"return codepointToNum(char 4 of textDecode(base64Decode(\"QWJjw6k=\"), \"utf-8\"))", "233"},
      {"return the textDecode of \"abc\"", "abc"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
  const Case kErrors[] = {
      {"put textEncode()", "parse: 543 110"},
      {"put textDecode(\"a\", \"b\", \"c\")", "parse: 542 110"},
      {"return textEncode(\"a\", \"UTF-80\")", "error: 836 "},
      {"return textDecode(\"a\", \"bogus\")", "error: 833 "},
      {"return textEncode(1/0, 1/0)", "error: 153 835 "},
      {"return textEncode(\"a\", 1/0)", "error: 153 836 "},
      {"return textDecode(1/0, 1/0)", "error: 153 832 "},
      {"return textDecode(\"a\", 1/0)", "error: 153 833 "},
  };
  for (const Case &test : kErrors) expectCodes(test.script, test.expected);
}

TEST_F(TextFunctionNodesTest, NormalFormsAndPropertiesAgreeWithUnicodedata) {
  const Case kCases[] = {
      // unicodedata.normalize of e + U+0301, U+00E9 and U+FB01, as UTF-8.
      {"return base64Encode(textEncode(normalizeText(\"e\" & numToCodepoint(769), \"nfc\"), \"utf8\"))", "w6k="},
      {"return base64Encode(textEncode(normalizeText(numToCodepoint(233), \"NFD\"), \"utf8\"))", "ZcyB"},
      {"return normalizeText(numToCodepoint(64257), \"NFKC\")", "fi"},
      {"return codepointProperty(\"a\", \"Name\")", "LATIN SMALL LETTER A"},
      {"return codepointProperty(\"5\", \"Numeric_Value\") + 1", "6"},
      {"return codepointProperty(\"a\", \"Alphabetic\") & codepointProperty(\"1\", \"Alphabetic\")", "truefalse"},
      {"return codepointProperty(\"a\", \"General_Category\")", "Lowercase_Letter"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
  const Case kErrors[] = {
      {"put normalizeText(\"a\")", "parse: 544 110"},
      {"put codepointProperty(\"a\")", "parse: 545 110"},
      {"return normalizeText(\"a\", \"NFX\")", "error: 838 "},
      {"return normalizeText(1/0, 1/0)", "error: 153 839 "},
      {"return normalizeText(\"a\", 1/0)", "error: 153 838 "},
      {"return codepointProperty(\"ab\", \"Alphabetic\")", "error: 840 "},
      {"return codepointProperty(\"a\", \"Bogus\")", "error: 841 "},
      {"return codepointProperty(1/0, 1/0)", "error: 153 840 "},
      {"return codepointProperty(\"a\", 1/0)", "error: 153 841 "},
  };
  for (const Case &test : kErrors) expectCodes(test.script, test.expected);
}

TEST_F(TextFunctionNodesTest, UnicodeCodingsTakeTheirLanguageFirst) {
  const Case kCases[] = {
      // "AB".encode("utf-16-le")
      {"return base64Encode(uniEncode(\"AB\"))", "QQBCAA=="},
      {"return uniDecode(uniEncode(\"hello\"))", "hello"},
      {"return uniDecode(the uniEncode of \"hi\")", "hi"},
      // UTF-8 bytes to UTF-16 and back: "\u00e9" as UTF-16 and as UTF-8.
      {"return base64Encode(uniEncode(textEncode(numToCodepoint(233), \"utf8\"), \"UTF8\"))", "6QA="},
      {"return base64Encode(uniDecode(uniEncode(numToCodepoint(233)), \"utf8\"))", "w6k="},
      // With "unicode" the bytes are UTF-16 already and stay as they are.
      {"return base64Encode(uniEncode(\"AB\", \"unicode\"))", "QUI="},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
  const Case kErrors[] = {
      {"put uniEncode()", "parse: 432 110"},
      {"put uniDecode(1, 2, 3)", "parse: 432 110"},
      {"return uniDecode(1/0, 1/0)", "error: 153 608 "},
      {"return uniDecode(1/0, \"utf8\")", "error: 153 609 "},
      {"return uniEncode(1/0, 1/0)", "error: 153 610 "},
      {"return uniEncode(1/0)", "error: 153 611 "},
      {"return uniEncode(1/0, \"utf8\")", "error: 153 611 "},
  };
  for (const Case &test : kErrors) expectCodes(test.script, test.expected);
}

}  // namespace
