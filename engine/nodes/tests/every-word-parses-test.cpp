// Every word of the language compiles into its node: one statement of each
// command of table 3, one call of each function and one use of each property
// of table 8, each alone in a handler (handler words at the script's top).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/script/keyword-table.h"

namespace {

// Both helpers the tests need come from the fixture: compile() and parseErrors(). The three tests
// add only errorsOf(), and each walks a keyword table, so a row added there without a form that
// compiles makes its test fail by name.
class EveryWordParsesTest : public KrNodesScriptTest {
 protected:
  // The parse errors of the lines as the body of a handler, or of the whole
  // script when the lines begin with a handler word; empty when they compile.
  std::string errorsOf(const std::string &lines, bool whole_script) {
    KrExecErrors->clear();
    const std::string script = whole_script ? lines : "on f\nlocal x, y\n" + lines + "\nend f";
    // Callers read an empty string as success, so the error text is fetched only after compile()
    // has returned false. The text itself goes into the failure message of the tests that compare
    // it with "".
    return compile(script.c_str()) ? std::string() : parseErrors();
  }
};

// Shared by the command samples and the adjective samples. Nothing ties the two fields together,
// so whoever adds a row must make sure the lines really use the word.
struct CommandCase {
  // Compared as an exact string with the names in the keyword table, so it has to be spelled and
  // cased as the table has it.
  const char *word;
  // One or more script lines parted by \n, without a closing newline. A word that is valid only
  // inside a structure brings that structure along: the sample for "break" is a whole switch of
  // four lines.
  const char *lines;
};

// One statement of each command word; synonyms each have their own.
const CommandCase kCommandCases[] = {
    {"_internal", "_internal vectorpath getbbox \"M 0 0 L 10 20\""},
    {"accept", "accept connections on port 8080 with message \"m\""},
    {"add", "add 1 to x"},
    {"answer", "answer \"hello\""},
    {"ask", "ask \"name?\""},
    {"assert", "assert true x is 1"},
    {"beep", "beep 2"},
    {"break", "switch x\ncase 1\nbreak\nend switch"},
    {"breakpoint", "breakpoint"},
    {"call", "call \"m\""},
    {"cancel", "cancel 1"},
    {"choose", "choose browse tool"},
    {"clear", "clear line 1 of x"},
    {"click", "click at 10,10"},
    {"clone", "clone button 1"},
    {"close", "close file \"x\""},
    {"combine", "combine x using return"},
    {"command", "command c\nend c"},
    {"compact", "compact stack \"x\""},
    {"constant", "constant kLimit = 1"},
    {"convert", "convert x to seconds"},
    {"copy", "copy button 1"},
    {"create", "create button \"b\""},
    {"crop", "crop image 1 to 0,0,10,10"},
    {"cut", "cut button 1"},
    {"debugdo", "debugdo \"put 1 into x\""},
    {"decrypt", "decrypt x using \"aes-256-cbc\" with password \"p\""},
    {"define", "define myProp of button 1"},
    {"dehilite", "dehilite button 1"},
    {"delete", "delete line 1 of x"},
    {"difference", "difference x with y"},
    {"disable", "disable button 1"},
    {"dispatch", "dispatch \"m\" to button 1"},
    {"divide", "divide x by 2"},
    {"do", "do \"put 1 into x\""},
    {"domenu", "domenu \"Copy\""},
    {"drag", "drag from 1,1 to 10,10"},
    {"drawer", "drawer stack \"x\""},
    {"edit", "edit the script of button 1"},
    {"enable", "enable button 1"},
    {"encrypt", "encrypt x using \"aes-256-cbc\" with password \"p\""},
    {"exit", "exit f"},
    {"export", "export snapshot to file \"x.png\" as png"},
    {"filter", "filter x with \"a*\""},
    {"find", "find \"x\""},
    {"flip", "flip image 1 horizontal"},
    {"focus", "focus on button 1"},
    {"function", "function g\nend g"},
    {"get", "get 1"},
    {"getprop", "getprop p\nend p"},
    {"global", "global gCount"},
    {"go", "go to card 1"},
    {"grab", "grab me"},
    {"group", "group button 1 and button 2"},
    {"hide", "hide button 1"},
    {"hilite", "hilite button 1"},
    {"if", "if x then put 1 into y"},
    {"import", "import paint from file \"x.png\""},
    {"include", "include \"x.txt\""},
    {"insert", "insert the script of button 1 into front"},
    {"intersect", "intersect x with y"},
    {"kill", "kill process \"p\""},
    {"launch", "launch \"p\""},
    {"library", "library stack \"x\""},
    {"load", "load url \"http://x\" with message \"m\""},
    {"local", "local z"},
    {"lock", "lock screen"},
    {"log", "log \"x\""},
    {"mark", "mark card 1"},
    {"modal", "modal stack \"x\""},
    {"modeless", "modeless stack \"x\""},
    {"move", "move button 1 to 10,10"},
    {"multiply", "multiply x by 2"},
    {"new", "new button \"b\""},
    {"next", "repeat 2\nnext repeat\nend repeat"},
    {"on", "on c\nend c"},
    {"open", "open file \"x\""},
    {"option", "option stack \"x\""},
    {"palette", "palette stack \"x\""},
    {"pass", "pass f"},
    {"paste", "paste"},
    {"place", "place group 1 onto card 1"},
    {"play", "play audioclip \"a\""},
    {"pop", "pop card"},
    {"popup", "popup stack \"x\""},
    {"post", "post x to url \"http://x\""},
    {"prepare", "prepare audioclip \"a\""},
    {"print", "print this card"},
    {"private", "private command c\nend c"},
    {"pulldown", "pulldown stack \"x\""},
    {"push", "push card"},
    {"put", "put 1 into x"},
    {"quit", "quit"},
    {"read", "read from file \"x\" until eof"},
    {"record", "record sound file \"x.wav\""},
    {"redo", "redo"},
    {"relayer", "relayer button 1 to front of this card"},
    {"release", "release library \"x\""},
    {"remove", "remove the script of button 1 from front"},
    {"rename", "rename file \"a\" to \"b\""},
    {"repeat", "repeat 2\nend repeat"},
    {"replace", "replace \"a\" with \"b\" in x"},
    {"reply", "reply \"x\""},
    {"request", "request \"x\" from program \"p\""},
    {"require", "require \"x.txt\""},
    {"reset", "reset paint"},
    {"resolve", "resolve image id 1 relative to button 1"},
    {"return", "return 1"},
    {"revert", "revert"},
    {"rotate", "rotate image 1 by 90"},
    {"save", "save stack \"x\""},
    {"secure", "secure socket \"s\""},
    {"seek", "seek to 0 in file \"x\""},
    {"select", "select button 1"},
    {"send", "send \"m\" to button 1"},
    {"set", "set the name of button 1 to \"b\""},
    {"setprop", "setprop p v\nend p"},
    {"sheet", "sheet stack \"x\""},
    {"show", "show button 1"},
    {"sort", "sort lines of x"},
    {"split", "split x by return"},
    {"start", "start using stack \"x\""},
    {"stop", "stop playing"},
    {"subtract", "subtract 1 from x"},
    {"switch", "switch x\ncase 1\nend switch"},
    {"symmetric", "symmetric difference x with y"},
    {"throw", "throw \"e\""},
    {"toplevel", "toplevel stack \"x\""},
    {"try", "try\nput 1 into x\ncatch e\nend try"},
    {"type", "type \"abc\""},
    {"undefine", "undefine myProp of button 1"},
    {"undo", "undo"},
    {"ungroup", "ungroup group 1"},
    {"unhilite", "unhilite button 1"},
    {"union", "union x with y"},
    {"unload", "unload url \"http://x\""},
    {"unlock", "unlock screen"},
    {"unmark", "unmark card 1"},
    {"visual", "visual effect dissolve"},
    {"wait", "wait 1 tick"},
    {"write", "write \"x\" to file \"y\""},
};

// The words whose whole statement is a handler of the script.
const std::set<std::string> kHandlerWords = {"command", "function", "getprop", "on", "private", "setprop"};

// Works in two passes: the first compiles every sample and collects its word, the second goes
// through the command table and looks each command up among the collected words. A new command
// therefore needs a row in kCommandCases, and a handler word needs an entry in kHandlerWords too.
TEST_F(EveryWordParsesTest, EveryCommandWordHasAStatementThatCompiles) {
  std::set<std::string> sampled;
  for (const CommandCase &c : kCommandCases) {
    // Collected before the check, and EXPECT_EQ does not leave the loop, so a sample that fails to
    // compile is reported once with its errors and not a second time as a word without a case.
    sampled.insert(c.word);
    // A handler cannot sit inside another one, so "on c", "end c" has to go in as the whole
    // script. Declarations such as "local z" or "global gCount" are not in the set and compile as
    // the body of f.
    EXPECT_EQ(errorsOf(c.lines, kHandlerWords.count(c.word) != 0), "") << c.word << ": " << c.lines;
  }
  const KrKeywordEntry *rows = KrKeywordTables[kKrKeywordTableCommands];
  // Rows of other token types in this table are passed over; they are not statements of their own
  // and need no sample.
  for (uint16_t i = 0; i < KrKeywordTableCounts[kKrKeywordTableCommands]; ++i)
    if (rows[i].type == kKrTokenTypeCommand) {
      EXPECT_TRUE(sampled.count(rows[i].name)) << rows[i].name << " has no case";
    }
}

// A function compiles in one of its call forms: without arguments after
// "the", with a bracketed list of up to six, or with an object.
const char *const kCallForms[] = {
    "get the %s",
    "get %s()",
    "get %s(1)",
    "get %s(1,2)",
    "get %s(1,2,3)",
    "get %s(1,2,3,4)",
    "get %s(1,2,3,4,5)",
    "get %s(1,2,3,4,5,6)",
    "get the %s of button 1",
    "get %s(button 1)",
    "get %s(\"a\", button 1)",
    "get %s(button 1, button 2)",
    "get %s(button 1, button 2, 3)",
    "get the %s of family 1",
    "get %s(button 1, (1 + 1))",
    // The templates are objects: their properties are read.
    "get the name of %s",
};

// The table does not tell this test how a function is called, so it tries the forms in turn. For a
// word that takes exactly two plain arguments, "get %s(1)" is refused and "get %s(1,2)" ends the
// search.
TEST_F(EveryWordParsesTest, EveryFunctionWordHasACallThatCompiles) {
  const KrKeywordEntry *rows = KrKeywordTables[kKrKeywordTableExpression];
  for (uint16_t i = 0; i < KrKeywordTableCounts[kKrKeywordTableExpression]; ++i) {
    if (rows[i].type != kKrTokenTypeFunction) continue;
    bool compiled = false;
    for (const char *form : kCallForms) {
      char line[160];
      // The form is itself the format string, so each entry of kCallForms must hold exactly one %s
      // and no other percent sign. The longest form adds 27 characters to the name, which leaves
      // room for names of up to 132 before the line would be cut.
      snprintf(line, sizeof line, form, rows[i].name);
      // A refused form is expected and its errors are dropped; just the word that no form fits is
      // reported, after the loop.
      if (errorsOf(line, false).empty()) {
        compiled = true;
        break;
      }
    }
    EXPECT_TRUE(compiled) << rows[i].name;
  }
}

// The adjectives of table 8's property rows go before another property.
const CommandCase kAdjectiveCases[] = {
    {"abbr", "get the abbr date"},          {"abbrev", "get the abbrev date"},
    {"abbreviated", "get the abbreviated time"},
    {"desktop", "get the desktop folder"},  {"detailed", "get the detailed files"},
    {"documents", "get the documents folder"},
    {"effective", "get the effective textFont of button 1"},
    {"engine", "get the engine folder"},    {"english", "get the english date"},
    {"home", "get the home folder"},        {"internet", "get the internet date"},
    {"long", "get the long date"},          {"short", "get the short time"},
    {"system", "get the system date"},      {"temporary", "get the temporary folder"},
    {"working", "get the working screenrect"},
};

// The adjectives are compiled first from their own samples, and the set built from them then tells
// the table walk which property rows to leave out.
TEST_F(EveryWordParsesTest, EveryPropertyWordCompilesAsAPropertyOfTheEngineOrAnObject) {
  std::set<std::string> adjectives;
  for (const CommandCase &c : kAdjectiveCases) {
    adjectives.insert(c.word);
    EXPECT_EQ(errorsOf(c.lines, false), "") << c.lines;
  }
  const KrKeywordEntry *rows = KrKeywordTables[kKrKeywordTableExpression];
  for (uint16_t i = 0; i < KrKeywordTableCounts[kKrKeywordTableExpression]; ++i) {
    // Functions and properties share the expression table, so the type picks the rows. An
    // adjective such as "long" is skipped because "get the long" lacks the property it modifies;
    // its sample "get the long date" has already been compiled above.
    if (rows[i].type != kKrTokenTypeProperty || adjectives.count(rows[i].name)) continue;
    const std::string global = std::string("get the ") + rows[i].name;
    // The object form is compiled only when the global one is refused, and either is enough. The
    // stack merely supplies an object for the syntax: the line is compiled, not run, so this does
    // not show that a stack has the property.
    EXPECT_TRUE(errorsOf(global, false).empty() || errorsOf(global + " of this stack", false).empty())
        << rows[i].name;
  }
}

}  // namespace
