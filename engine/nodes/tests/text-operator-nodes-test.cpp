// The text operators and every form of "is" run from scripts with the node
// factories installed: joins of texts and data, the cluster-aware tests,
// keys, bytes and chunks, within, the type and strict tests, the clipboard
// forms, and each parse and operand error.
#include "engine/nodes/tests/text-nodes-fixture.h"

namespace {

// An expected value starting with "error " or "parse " needs to match only the start of the trace,
// number by whole number, while other values must match exactly. So "error 268" accepts a trace of
// "error 268" plus the enclosing statements' numbers, but not "error 2680".
class TextOperatorNodesTest : public KrTextNodesTest {};

// Data joined with data stays data; anything else joins as text.
TEST_F(TextOperatorNodesTest, JoinsOfTextsAndData) {
  // 1 & 2.5 gives "12.5" because the texts "1" and "2.5" are set side by side, not added. In the
  // failing cases 153 239 comes from the division and the third number tells which operand failed:
  // 118 left and 119 right for "&", 116 left and 117 right for "&&".
  const Case kCases[] = {
      {"return \"ab\" & \"cd\"", "abcd"},
      {"return 1 & 2.5", "12.5"},
      {"return \"a\" && \"b\"", "a b"},
      {"return empty && empty", " "},
      {"return (d & d) is strictly a binary string", "true"},
      {"return the number of bytes of (d & d) = 2 * the number of bytes of d", "true"},
      {"return (d & \"x\") is strictly a string", "true"},
      {"return (\"x\" & d) is strictly a binary string", "false"},
      {"return (1 / 0) & \"a\"", "error 153 239 118"},
      {"return \"a\" & (1 / 0)", "error 153 239 119"},
      {"return (1 / 0) && \"a\"", "error 153 239 116"},
      {"return \"a\" && (1 / 0)", "error 153 239 117"},
  };
  // The prefix runs ahead of each case's own lines in the same function body. It makes d with
  // arrayEncode because these cases need a value that is data, which a quoted literal is not.
  expectAll(kCases, "put 1 into tA[\"k\"]\nput arrayEncode(tA) into d\n");
}

// A match counts only on whole grapheme clusters of the text, under the
// context's comparison options.
TEST_F(TextOperatorNodesTest, ContainsBeginsAndEndsWith) {
  // The bytes CC 81 are U+0301, a combining accent that forms one cluster with the "e" before it.
  // Hence "cafe" plus the accent neither contains nor begins with "cafe", since the match would
  // stop inside that cluster, and it does not end with the bare accent, since that match would
  // start inside it. A C++ \x escape takes in the hex digits that follow, so a letter a to f or a
  // digit straight after \x81 would change the text; the "s" used here does not.
  const Case kCases[] = {
      {"return \"hello\" contains \"ELL\"", "true"},
      {"set the caseSensitive to true\nreturn \"hello\" contains \"ELL\"", "false"},
      {"return \"hello\" contains empty", "false"},
      {"return \"cafe\xCC\x81\" contains \"cafe\"", "false"},
      {"return \"cafe\xCC\x81s\" contains \"e\xCC\x81\"", "true"},
      {"return \"hello\" begins with \"he\"", "true"},
      {"return \"hello\" begins with \"lo\"", "false"},
      {"return \"cafe\xCC\x81\" begins with \"cafe\"", "false"},
      {"return \"hello\" ends with \"LO\"", "true"},
      {"return \"hello\" ends with \"he\"", "false"},
      {"return \"cafe\xCC\x81\" ends with \"\xCC\x81\"", "false"},
      {"return \"cafe\xCC\x81\" ends with \"e\xCC\x81\"", "true"},
      {"return \"hello\" begins \"he\"", "parse 473"},
      {"return \"hello\" ends \"lo\"", "parse 473"},
      {"return (1 / 0) contains \"a\"", "error 153 239 120"},
      {"return \"a\" contains (1 / 0)", "error 153 239 121"},
      {"return (1 / 0) begins with \"a\"", "error 153 239 649"},
      {"return \"a\" ends with (1 / 0)", "error 153 239 648"},
  };
  expectAll(kCases);
}

// Items, words and lines must equal the left operand whole: "tw" is not among the words of "one
// two three". For chars a run of several is found, as "ell" in "hello". Empty is not found even in
// ",", and a text that is no array has no keys to match.
TEST_F(TextOperatorNodesTest, IsAmongKeysBytesAndChunks) {
  // The "of" may be left out, as in "keys tA" and "items \"a,b\"". Error 268 marks a failing left
  // operand and 269 a failing right one, while a chunk type that cannot be listed, or none, stops
  // the parse with 203.
  const Case kCases[] = {
      {"return \"K\" is among the keys of tA", "true"},
      {"return \"z\" is among the keys of tA", "false"},
      {"return \"z\" is not among the keys of tA", "true"},
      {"set the caseSensitive to true\nreturn \"K\" is among the keys of tA", "false"},
      {"return \"k\" is among the keys of \"k\"", "false"},
      {"return \"k\" is among keys tA", "true"},
      {"put 2 into tA[1]\nreturn 1 is among the keys of tA", "true"},
      {"return \"b\" is among the bytes of \"abc\"", "true"},
      {"return empty is among the bytes of \"abc\"", "false"},
      {"return \"b\" is among the items of \"a,b,c\"", "true"},
      {"return \"b\" is not among the items of \"a,bb\"", "true"},
      {"return empty is among the items of \",\"", "false"},
      {"return \"b\" is among the items \"a,b\"", "true"},
      {"return \"two\" is among the words of \"one two three\"", "true"},
      {"return \"tw\" is among the words of \"one two three\"", "false"},
      {"return \"x\" is among the lines of (\"a\" & return & \"x\")", "true"},
      {"return \"ell\" is among the chars of \"hello\"", "true"},
      {"return \"ell\" is not among the characters of \"hello\"", "false"},
      {"return \"a\" is among the elements of tA", "parse 203"},
      {"return \"a\" is among the cards of tA", "parse 203"},
      {"return \"a\" is among", "parse 203"},
      {"return (1 / 0) is among the items of \"a\"", "error 153 239 268"},
      {"return \"a\" is among the items of (1 / 0)", "error 153 239 269"},
      {"return (1 / 0) is among the keys of tA", "error 153 239 268"},
  };
  expectAll(kCases, "put 1 into tA[\"k\"]\n");
}

// An empty clipboard: no key is among its data's keys.
TEST_F(TextOperatorNodesTest, IsAmongTheKeysOfTheClipboardData) {
  // In the last case the right operand is the list of tA's keys, the text "k", not the array
  // itself. A text has no keys, so the answer is false although "k" is a key of tA.
  const Case kCases[] = {
      {"return \"text\" is among the keys of the clipboardData", "false"},
      {"return \"text\" is not among the keys of the dragData", "true"},
      {"get \"text\" is among the keys of the fullDragData\nreturn it & \"|\" & the result", "false|"},
      {"put 1 into tA[\"k\"]\nreturn \"k\" is among the keys of tA", "true"},
      // "the" before no data word starts the right operand.
      {"put 1 into tA[\"k\"]\nreturn \"k\" is among the keys of the keys of tA", "false"},
  };
  expectAll(kCases);
}

// A rectangle's left and top edges are inside it, its right and bottom
// edges outside.
TEST_F(TextOperatorNodesTest, IsWithin) {
  // Here 268 and 269 come first in the trace, with no 153 239 before them: the operands evaluate,
  // but "a" is not a point and "0,0" has two numbers where a rectangle needs four.
  const Case kCases[] = {
      {"return \"9,9\" is within \"0,0,10,10\"", "true"},
      {"return \"0,0\" is within \"0,0,10,10\"", "true"},
      {"return \"10,10\" is within \"0,0,10,10\"", "false"},
      {"return \"10,10\" is not within \"0,0,10,10\"", "true"},
      {"return \"a\" is within \"0,0,1,1\"", "error 268"},
      {"return \"1,1\" is within \"0,0\"", "error 269"},
  };
  expectAll(kCases);
}

// Without "strictly" a text counts as a type when it can be read as one, so "3.0" is an integer.
// An empty text is not an ascii string, and the bytes C3 A9 are one letter outside ASCII.
TEST_F(TextOperatorNodesTest, IsATypeWord) {
  // The parse error tells how far the phrase got: 205 with nothing after "is", 206 for a type word
  // without its article, 204 for an article followed by no complete type.
  const Case kCases[] = {
      {"return \"red\" is a color", "true"},
      {"return \"10,20,30\" is a color", "true"},
      {"return \"nocolor\" is a color", "false"},
      {"return \"1,2\" is a point", "true"},
      {"return \"1,2,3\" is a point", "false"},
      {"return \"1,2,3,4\" is a rect", "true"},
      {"return \"1,2,3,4\" is not a rectangle", "false"},
      {"return \"abc\" is an ascii string", "true"},
      {"return \"caf\xC3\xA9\" is an ascii string", "false"},
      {"return empty is an ascii string", "false"},
      {"return tA is an ascii string", "false"},
      {"return tA is an array", "true"},
      {"put empty into e\nsplit e by comma\nreturn e is an array", "false"},
      {"return \"1/2/2020\" is a date", "true"},
      {"return \"Thursday, January 2, 2020\" is a date", "true"},
      {"return \"soon\" is a date", "false"},
      {"return \"soon\" is not a date", "true"},
      {"return \"3.0\" is an integer", "true"},
      {"return \"x\" is not a number", "true"},
      {"return \"TRUE\" is a logical", "true"},
      {"return \"a\" is an ascii", "parse 204"},
      {"return \"a\" is a word", "parse 204"},
      {"return \"a\" is an", "parse 204"},
      {"return \"a\" is point", "parse 206"},
      {"return \"a\" is", "parse 205"},
      {"return (1 / 0) is a number", "error 153 239 268"},
  };
  // tA needs its element to pass as an array, since an array without elements answers false, as
  // the case that splits empty shows.
  expectAll(kCases, "put 1 into tA[\"k\"]\n");
}

// The value's own kind, never a conversion.
TEST_F(TextOperatorNodesTest, IsStrictly) {
  // Quoted literals are strings whatever they spell, so "1", "1.5" and "true" fail the integer,
  // real and boolean tests. "nothing" parses with or without an article. Parse error 562 means the
  // article is missing, 563 that "binary" lacks its "string", and 564 that the type is unknown or
  // absent.
  const Case kCases[] = {
      {"return \"1\" is strictly a string", "true"},
      {"return \"1\" is strictly an integer", "false"},
      {"return \"1\" is not strictly an integer", "true"},
      {"return tA is strictly an array", "true"},
      {"return d is strictly a binary string", "true"},
      {"return \"d\" is strictly a binary string", "false"},
      {"return \"d\" is strictly nothing", "false"},
      {"return \"d\" is strictly a nothing", "false"},
      {"return \"true\" is strictly a boolean", "false"},
      {"return \"1.5\" is strictly a real", "false"},
      {"return d is strictly a binary", "parse 563"},
      {"return d is strictly string", "parse 562"},
      {"return d is strictly a color", "parse 564"},
      {"return d is strictly a", "parse 564"},
      {"return (1 / 0) is strictly a string", "error 153 239 268"},
  };
  // In the cases a bare d is this encoded data, while a quoted "d" is just a one-letter string.
  expectAll(kCases, "put 1 into tA[\"k\"]\nput arrayEncode(tA) into d\n");
}

// "is in" binds as a comparison, tighter than "=" and "is".
TEST_F(TextOperatorNodesTest, IsInAndEquality) {
  // The third case proves the binding: ("b" is in "abc") is true gives true, whereas grouping
  // "abc" is true first would look for "b" in "false" and give false. Operand errors differ too:
  // 198 and 199 for plain "is", 268 and 269 for "is in".
  const Case kCases[] = {
      {"return \"ell\" is in \"hello\"", "true"},
      {"return \"x\" is not in \"hello\"", "true"},
      {"return \"b\" is in \"abc\" is true", "true"},
      {"return 1 is 1.0", "true"},
      // A word of the expression table after "is" starts the right operand.
      {"return 2 is number of items of \"a,b\"", "true"},
      {"return \"a\" is not \"A\"", "false"},
      {"return (1 / 0) is 1", "error 153 239 198"},
      {"return 1 is (1 / 0)", "error 153 239 199"},
      {"return (1 / 0) is in \"a\"", "error 153 239 268"},
      {"return \"a\" is in (1 / 0)", "error 153 239 269"},
  };
  expectAll(kCases);
}

}  // namespace
