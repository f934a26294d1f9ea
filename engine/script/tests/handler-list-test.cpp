// Compiling scripts into handler lists: handlers by kind and caseless name,
// script-level declarations, listings, and the parse errors of handlers
// and control structures with their positions.
#include "engine/script/tests/handler-fixture.h"

namespace {

// Adds lookups and a flat listing over the fixture's m_list. That pointer is null until compile()
// has run, so both helpers need a compile() first.
class HandlerListTest : public KrHandlerTest {
 protected:
  // findHandler() reports a miss through its bool, which this folds into a null pointer, so tests
  // can compare handlers and misses alike. Do not use a found pointer after the next compile(),
  // which deletes the list it was looked up in.
  KrScriptHandler *find(KrScriptHandlerKind kind, const char *name) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(name, uint32_t(strlen(name)), key.out()));
    KrScriptHandler *handler = nullptr;
    return m_list->findHandler(kind, key.get(), handler) ? handler : nullptr;
  }
  // Joins the lines with "|" so that a whole listing can be compared as one string; an empty
  // listing gives "". Each element is cast to a string without a check, so this relies on
  // listHandlers() putting strings in the list.
  std::string listing(bool include_private, bool with_id) {
    KrAutoValue<__KrProperList> lines;
    EXPECT_TRUE(m_list->listHandlers(include_private, with_id, lines.out()));
    std::string text;
    for (uint32_t i = 0; i < KrProperListGetLength(lines.get()); ++i) {
      if (i != 0) text += "|";
      text += KrTestText(static_cast<__KrString *>(KrProperListFetchElementAtIndex(lines.get(), i)));
    }
    return text;
  }
};

// The script mixes kinds that share a name, a repeated handler and stray text, and must still
// compile without a parse error.
TEST_F(HandlerListTest, HandlersAreFoundByKindAndCaselessName) {
  ASSERT_TRUE(compile(
      "-- a script\n"
      "some words between handlers are ignored\n"
      "on mouseUp\n  put 1 into x\nend mouseUp\n"
      "function mouseUp\n  return 2\nend mouseUp\n"
      "on MOUSEUP\n  put 3 into y\n  put 4 into y\nend MOUSEUP\n"
      "getprop size\nend size\nsetprop size[pKey] pValue\nend size\n"
      "before greet\nend greet\nafter greet\nend greet\n"
      "private function helper a, b\nend helper\n"))
      << parseErrors();
  EXPECT_EQ(parseErrors(), "");
  KrScriptHandler *message = find(kKrScriptHandlerKindMessage, "MouseUp");
  ASSERT_NE(message, nullptr);
  // The first definition wins.
  EXPECT_EQ(message->getHeaderLine(), 3);
  EXPECT_EQ(message->countStatements(), 1u);
  ASSERT_NE(find(kKrScriptHandlerKindFunction, "mouseup"), nullptr);
  EXPECT_NE(find(kKrScriptHandlerKindFunction, "mouseup"), message);
  // The repeated definition is dropped, not stored behind the first, and the function of the same
  // name does not count as a message.
  EXPECT_EQ(m_list->getHandlerCount(kKrScriptHandlerKindMessage), 1u);
  KrScriptHandler *setter = find(kKrScriptHandlerKindSetprop, "size");
  ASSERT_NE(setter, nullptr);
  EXPECT_TRUE(setter->hasKeyParameter());
  // The key in brackets counts as a parameter: pKey and pValue make 2.
  EXPECT_EQ(setter->getParameterCount(), 2);
  EXPECT_NE(find(kKrScriptHandlerKindGetprop, "SIZE"), nullptr);
  EXPECT_NE(find(kKrScriptHandlerKindBefore, "greet"), nullptr);
  EXPECT_NE(find(kKrScriptHandlerKindAfter, "greet"), nullptr);
  // Before and after handlers are kinds of their own, so a plain message lookup of the same name
  // must miss them.
  EXPECT_EQ(find(kKrScriptHandlerKindMessage, "greet"), nullptr);
  KrScriptHandler *helper = find(kKrScriptHandlerKindFunction, "helper");
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->isPrivate());
  EXPECT_EQ(helper->getParameterCount(), 2);
  // The handler that returns counts no statement.
  EXPECT_EQ(m_list->countStatements(), 1u);
}

// Lookups spelled as the handler is, again and again, of either kind, and
// after the same list has compiled another script.
TEST_F(HandlerListTest, RepeatedLookupsFollowTheKindAndTheLatestCompile) {
  // A command and a function share the name on purpose: a lookup that went by name alone would
  // give the same handler for both.
  ASSERT_TRUE(compile("on tally\nend tally\nfunction tally\n  return 1\nend tally\n")) << parseErrors();
  KrScriptHandler *command = find(kKrScriptHandlerKindMessage, "tally");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(find(kKrScriptHandlerKindMessage, "tally"), command);
  KrScriptHandler *function = find(kKrScriptHandlerKindFunction, "tally");
  ASSERT_NE(function, nullptr);
  EXPECT_NE(function, command);
  // Asked again right after the function lookup, so an answer carried over from the other kind
  // would show here.
  EXPECT_EQ(find(kKrScriptHandlerKindMessage, "tally"), command);
  EXPECT_EQ(find(kKrScriptHandlerKindGetprop, "tally"), nullptr);

  // Parses into the same list object, where compile() would make a new one. Anything the list
  // still held from the lookups above would surface in the checks below.
  KrAutoValue<__KrString> script(KrTestString("function tally\nend tally\non rest\nend rest\n"));
  ASSERT_TRUE(m_list->parseString(KrTestObjectOf(m_list), script.get())) << parseErrors();
  // The new script has tally only as a function, so the command found before must be gone.
  EXPECT_EQ(find(kKrScriptHandlerKindMessage, "tally"), nullptr);
  ASSERT_NE(find(kKrScriptHandlerKindFunction, "tally"), nullptr);
  EXPECT_EQ(find(kKrScriptHandlerKindFunction, "tally")->countStatements(), 0u);
  EXPECT_NE(find(kKrScriptHandlerKindMessage, "rest"), nullptr);
}

TEST_F(HandlerListTest, ListingsGiveKindNameAndLines) {
  ASSERT_TRUE(compile("\n\nprivate on greet\n\n\n\nend greet\n")) << parseErrors();
  EXPECT_EQ(listing(true, false), "PM greet 3 7");
  // With private handlers left out, nothing remains, and the call still succeeds with an empty
  // list.
  EXPECT_EQ(listing(false, false), "");
  ASSERT_TRUE(compile("function f\nend f\non g\nend g\non h\nend h\n"));
  const std::string lines = listing(false, true);
  // Messages first; the object's long id only on the first line.
  EXPECT_EQ(lines.substr(0, 2), "M ");
  // The id's tail stands right before the bar that starts the second message, so it belongs to the
  // line of g.
  EXPECT_NE(lines.find(" stand-in|M "), std::string::npos) << lines;
  EXPECT_NE(lines.find("|F f 1 2"), std::string::npos) << lines;
}

// Covers several declarations on one line, a bare "global", and initial values given as number,
// string, signed number, plain word or nothing.
TEST_F(HandlerListTest, ScriptDeclarationsRegisterInTheList) {
  ASSERT_TRUE(compile(
      "global gOne, gTwo\nglobal\nlocal sCount = 3, sName = \"x\", sNeg = -2, sPos = +5, sEmpty\n"
      "constant kLimit = 10\nlocal sWord = word\n"))
      << parseErrors();
  KrAutoValue<__KrString> names;
  ASSERT_TRUE(m_list->getLocalNames(names.out()));
  // Names from both local lines follow each other in declaration order, and the constant kLimit is
  // not among them.
  EXPECT_EQ(KrTestText(names.get()), "sCount,sName,sNeg,sPos,sEmpty,sWord");
  ASSERT_TRUE(m_list->getGlobalNames(names.out()));
  EXPECT_EQ(KrTestText(names.get()), "gOne,gTwo");
  std::vector<std::string> values;
  // The context has no object, list or handler; it only serves to convert values to text.
  KrExecContext context(nullptr, nullptr, nullptr);
  for (KrVariable *local = m_list->getLocals(); local != nullptr; local = local->next) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(context.convertToString(local->getValue(), text.out()));
    values.push_back(KrTestText(text.get()));
  }
  // The values line up with the names above: -2 keeps its sign, +5 becomes 5, sEmpty is empty, and
  // the unquoted word stands for its own text.
  EXPECT_EQ(values, (std::vector<std::string>{"3", "x", "-2", "5", "", "word"}));
  KrExpression *constant = nullptr;
  KrAutoValue<__KrName> name;
  // Spelled in capitals although declared as kLimit, since constants are found without regard to
  // case.
  ASSERT_TRUE(KrNameCreateWithNativeChars("KLIMIT", 6, name.out()));
  ASSERT_TRUE(m_list->findConstant(name.get(), constant));
  // The expression that findConstant() hands out is deleted by its caller.
  delete constant;
}

TEST_F(HandlerListTest, PreservedVariablesKeepValuesDeclaredWithoutInitialValue) {
  ASSERT_TRUE(compile("local sKept\nlocal sReset = 1\n"));
  // Gives both variables a value that neither declaration could produce, so a kept value can be
  // told from a newly initialised one.
  for (KrVariable *local = m_list->getLocals(); local != nullptr; local = local->next)
    ASSERT_TRUE(local->setValue(kKrTrueString));
  KrAutoValue<__KrString> script(KrTestString("local sReset = 1\nlocal sKept\nlocal sNew\n"));
  // The flag must be set while the same list is parsed again; compile() would start from a new
  // list with no variables to keep. It is global and SetUp() does not reset it, so it goes back to
  // 0 before other tests run.
  KrPreserveVariables = 1;
  ASSERT_TRUE(m_list->parseString(KrTestObjectOf(m_list), script.get()));
  KrPreserveVariables = 0;
  std::string values;
  KrExecContext context(nullptr, nullptr, nullptr);
  for (KrVariable *local = m_list->getLocals(); local != nullptr; local = local->next) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(context.convertToString(local->getValue(), text.out()));
    values += KrTestText(KrNameGetString(local->name)) + "=" + KrTestText(text.get()) + ";";
  }
  // sReset takes its declared 1 again, sKept has no initial value and so keeps true, and sNew
  // starts empty. The order is that of the second script, not the first.
  EXPECT_EQ(values, "sReset=1;sKept=true;sNew=;");
}

// With the flag on, the plain word that ScriptDeclarationsRegisterInTheList accepts as an initial
// value is refused. The flag is global and not reset by SetUp(), hence the 0 at the end.
TEST_F(HandlerListTest, ExplicitVariablesAcceptOnlyLiteralsAndConstantsAsInitialValues) {
  KrExplicitVariables = 1;
  EXPECT_FALSE(compile("local sWord = word\n"));
  // Compares only the error number and its comma, not the position.
  EXPECT_EQ(parseErrors().substr(0, 4), "218,");
  // The word cr passes because it is a constant; the others are literals.
  EXPECT_TRUE(compile("local sLine = cr, sText = \"x\", sNumber = 2\n")) << parseErrors();
  KrExplicitVariables = 0;
}

// An error reads number, line, column. The column is often that of the token before the offending
// one: in "on f x, x" the second x stands at column 9, but 493 is reported at 7, the comma. Cases
// with a handler end in 165 as the outermost error, those with a script-level declaration in 172.
struct ErrorCase {
  const char *script;
  // Joined by "|" as WithoutHints() returns them, not by line breaks.
  const char *errors;  // the parse errors, one a line, without hints
};

// Each script fails; the errors read from the innermost outwards.
const ErrorCase kErrorCases[] = {
    {"on", "175,1,1|165,1,1"},
    {"on put\nend put", "169,1,1|165,1,1"},
    {"on length\nend length", "169,1,1|165,1,1"},
    {"on f x, x\nend f", "493,1,7|165,1,7"},
    {"on f pi\nend f", "170,1,4|165,1,4"},
    {"getprop p[\nend p", "170,1,9|165,1,9"},
    {"on f\nend g", "167,2,1|165,2,1"},
    {"on f\n  end", "174,2,1|165,2,1"},
    {"on f\n  else\nend f", "176,2,1|165,2,1"},
    {"on f\n  42\nend f", "173,2,1|165,2,1"},
    {"on f\n  put 1", "173,2,3|165,2,3"},
    {"private getprop p\nend p", "165,1,1"},
    {"global length", "148,1,1|172,1,1"},
    {"global a b", "399,1,8|172,1,8"},
    {"local x =", "218,1,7|172,1,7"},
    {"constant c", "57,1,1|172,1,1"},
    {"constant c =", "56,1,10|172,1,10"},
    {"local x\nlocal x", "220,2,1|172,2,1"},
    // The if ends with the script; the handler misses its end.
    {"on f\n  if 1 then\n    put 2\n", "173,4,1|165,4,1"},
    {"on f\n  if\nend f", "114,2,1|184,2,1|166,2,1|165,2,1"},
    // "then" is no condition.
    {"on f\n  if then put 1\nend f", "184,2,3|166,2,3|165,2,3"},
    {"on f\n  if then then put 1\nend f", "184,2,3|166,2,3|165,2,3"},
    {"on f\n  if then\n  then\n    put 1\n  end if\nend f", "184,2,3|166,2,3|165,2,3"},
    {"on f\n  if 1 then\n  else\nend f", "190,4,1|166,4,1|165,4,1"},
    {"on f\n  if 1\n  put 2\nend f", "189,3,1|166,3,1|165,3,1"},
    {"on f\n  repeat with pi = 1 to 2\n  end repeat\nend f", "330,2,10|166,2,10|165,2,10"},
    {"on f\n  repeat with i 1 to 2\n  end repeat\nend f", "335,2,15|166,2,15|165,2,15"},
    {"on f\n  repeat with i = 1 from 2\n  end repeat\nend f", "336,2,19|166,2,19|165,2,19"},
    {"on f\n  repeat with i = 1 down 2\n  end repeat\nend f", "331,2,21|166,2,21|165,2,21"},
    {"on f\n  repeat with i = 1 until 2\n  end repeat\nend f", "337,2,19|166,2,19|165,2,19"},
    {"on f\n  repeat while 1 2\n  end repeat\nend f", "320,2,16|166,2,16|165,2,16"},
    {"on f\n  repeat for each word w of x\n  end repeat\nend f", "333,2,24|166,2,24|165,2,24"},
    {"on f\n  repeat 2\n  end f", "339,3,3|166,3,3|165,3,3"},
    {"on f\n  repeat 2\n  else\nend f", "325,3,1|166,3,1|165,3,1"},
    {"on f\n  repeat 2\n", "326,3,1|166,3,1|165,3,1"},
    {"on f\n  next\nend f", "255,2,1|166,2,1|165,2,1"},
    {"on f\n  next line\nend f", "256,2,3|166,2,3|165,2,3"},
    {"on f\n  exit g\nend f", "97,2,3|166,2,3|165,2,3"},
    {"on f\n  exit to repeat\nend f", "98,2,8|166,2,8|165,2,8"},
    {"on f\n  pass g\nend f", "269,2,3|166,2,3|165,2,3"},
    {"private on f\n  pass f\nend f", "472,2,3|166,2,3|165,2,3"},
    {"on f\n  switch\n  case 1 2\n  end switch\nend f", "409,3,8|166,3,8|165,3,8"},
    {"on f\n  switch\n  end f\nend f", "414,3,3|166,3,3|165,3,3"},
    {"on f\n  try\n  catch 1\n  end try\nend f", "219,3,3|166,3,3|165,3,3"},
    {"on f\n  try\n  end repeat\nend f", "428,3,3|166,3,3|165,3,3"},
    {"on f\n  throw\nend f", "114,2,1|419,2,1|166,2,1|165,2,1"},
    {"on f\n  g 1,\nend f", "394,2,5|395,2,5|166,2,5|165,2,5"},
    {"on f\n  g 1 2\nend f", "396,2,5|395,2,5|166,2,5|165,2,5"},
    {"on f\n  get g(1 2)\nend f", "126,2,9|143,2,9|117,2,9|166,2,9|165,2,9"},
    {"getprop p\n  return 1 for value\nend p", "573,2,12|166,2,12|165,2,12"},
};

// Cuts each line at its third comma, which leaves number, line and column, and joins the lines
// with "|": "167,2,1" above "165,2,1" gives "167,2,1|165,2,1". Empty text gives "". The text must
// not end in a line break, since the empty line after it would add a bar at the end.
std::string WithoutHints(const std::string &errors) {
  std::string out;
  size_t start = 0;
  while (start <= errors.size()) {
    size_t end = errors.find('\n', start);
    // The last line has no line break after it. Ending it at the size sets start to one past the
    // size, which ends the loop.
    if (end == std::string::npos) end = errors.size();
    std::string line = errors.substr(start, end - start);
    // A line with fewer than three commas has no hint, so the cut starts at its full length and
    // keeps it whole.
    size_t commas = 0, cut = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
      // The count goes up only on a comma, because the right side is skipped otherwise. Stopping
      // at the third leaves later commas inside the hint without effect.
      if (line[i] == ',' && ++commas == 3) {
        cut = i;
        break;
      }
    }
    if (!out.empty()) out += "|";
    out += line.substr(0, cut);
    start = end + 1;
  }
  return out;
}

TEST_F(HandlerListTest, ParseErrorsAreRecordedWithTheirPositions) {
  for (const ErrorCase &test : kErrorCases) {
    SCOPED_TRACE(test.script);
    // SetUp() clears the errors once for the whole test, not for each case, so errors of the
    // previous script are removed here.
    KrParseErrors->clear();
    // A case must both fail and report exactly the listed errors. EXPECT lets the remaining cases
    // run after a mismatch, and the trace names the script.
    EXPECT_FALSE(compile(test.script));
    EXPECT_EQ(WithoutHints(parseErrors()), test.errors);
  }
}

// Pins down how lenient the parser is; the scripts are compiled but never run. Among the accepted
// forms are extra words after "times", default before case, finally before catch, and exit repeat
// or exit switch outside any loop or switch.
TEST_F(HandlerListTest, AcceptedFormsCompile) {
  const char *const kScripts[] = {
      "global\nlocal\n",
      "on f\n  if 1 then put 2\n  put 3\nend f",
      "on f\n  if 1 then put 2 else put 3\nend f",
      "on f\n  if 1 then put 2\n  else put 3\nend f",
      "on f\n  if 1\n  then put 2\n  else put 3\nend f",
      "on f\n  if 1 then\n    put 2\n  else if 2 then\n    put 3\n  else\n    put 4\n  end if\nend f",
      "on f\n  if 1 then\n    put 2\n  else put 3\nend f",
      "on f\n  repeat 3 times and more words\n  end repeat\nend f",
      "on f\n  repeat\n    exit repeat\n  end repeat\n  repeat forever\n  end repeat\nend f",
      "on f\n  repeat for 3 times\n  end repeat\n  repeat for 3\n  end repeat\nend f",
      "on f\n  repeat with i = 10 down to 1 step -2\n  end repeat\nend f",
      "on f x\n  repeat for each char c in x\n  end repeat\nend f",
      "on f\n  switch\n  default\n  case 1\n    break\n  end switch\nend f",
      "on f\n  try\n  finally\n  catch e\n  end try\nend f",
      "on f\n  exit top\n  exit to supercard\n  exit f\n  exit repeat\n  exit switch\nend f",
      "on f\n  pass f to anything\n  pass f\nend f",
      "function f\n  return 1 for error\n  return 2 with urlresult 3\nend f",
  };
  for (const char *script : kScripts) {
    SCOPED_TRACE(script);
    EXPECT_TRUE(compile(script)) << parseErrors();
  }
}

TEST_F(HandlerListTest, ARepeatWithAMisplacedFormWordFails) {
  // Kept apart from the error table because this form also writes to stderr. The capture has to
  // start before the compile, and since the whole text is compared, nothing else may be written
  // meanwhile.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(compile("on f\n  repeat each\n  end repeat\nend f"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Repeat: ERROR bad control form\n");
}

TEST_F(HandlerListTest, HandlersAndListsNameTheirVariablesAndVisitWhatTheyHold) {
  ASSERT_TRUE(compile(
      "global gShared\nlocal sOne, sTwo\nconstant kOne = 1\n"
      "on f a, @b\n  global gOwn, gShared\n  local x = 2\n  constant kTwo = 2\n  put 1 into y\nend f\n"
      "function g\nend g\n"))
      << parseErrors();
  KrScriptHandler *handler = find(kKrScriptHandlerKindMessage, "f");
  ASSERT_NE(handler, nullptr);
  KrAutoValue<__KrString> names;
  ASSERT_TRUE(handler->getVariableNames(true, names.out()));
  // The lines hold parameters, the handler's locals, the script's locals and, only when asked for
  // with true, globals. The @ is not part of the name b, "it" is listed without being declared,
  // and y becomes a local just by being put into.
  EXPECT_EQ(KrTestText(names.get()), "a,b\nit,x,y\nsOne,sTwo\ngOwn,gShared");
  ASSERT_TRUE(handler->getVariableNames(false, names.out()));
  EXPECT_EQ(KrTestText(names.get()), "a,b\nit,x,y\nsOne,sTwo");
  // Counts only kTwo; the script's kOne belongs to the list.
  EXPECT_EQ(handler->getConstantCount(), 1);

  std::string seen;
  // The visitors take plain functions and an untyped context, so these are static and get the
  // string to append to through that pointer. Returning true goes on to the next item.
  struct Visit {
    static bool constant(void *context, __KrName *name, __KrValue *) {
      *static_cast<std::string *>(context) += "c:" + KrTestText(KrNameGetString(name)) + ";";
      return true;
    }
    // The kind is written as its number, so h1 is the message handler f and h2 the function g.
    static bool handlers(void *context, KrScriptHandlerKind kind, KrScriptHandler *handler, bool) {
      *static_cast<std::string *>(context) += "h" + std::to_string(kind) + ":" +
                                              KrTestText(KrNameGetString(handler->getName())) + ";";
      return true;
    }
    static bool variable(void *context, KrVariable *variable) {
      *static_cast<std::string *>(context) += "v:" + KrTestText(KrNameGetString(variable->name)) + ";";
      return true;
    }
    // Refuses the first variable, which must make the whole visit answer false. It never touches
    // its context, so a null one will do.
    static bool stop(void *, KrVariable *) { return false; }
  };
  EXPECT_TRUE(m_list->visitConstants(Visit::constant, &seen));
  EXPECT_TRUE(m_list->visitHandlers(Visit::handlers, &seen, false));
  EXPECT_TRUE(m_list->visitLocals(Visit::variable, &seen));
  EXPECT_TRUE(m_list->visitGlobals(Visit::variable, &seen));
  // The order of the parts is that of the four calls. Only script-level items appear: neither kTwo
  // nor gOwn, both declared inside f, is visited.
  EXPECT_EQ(seen, "c:kOne;h1:f;h2:g;v:sOne;v:sTwo;v:gShared;");
  EXPECT_FALSE(m_list->visitLocals(Visit::stop, nullptr));
}

// The script description's lists of names: names, not strings, in
// declaration order, for the script and for each handler.
TEST_F(HandlerListTest, NameListsAreProperListsOfNamesInDeclarationOrder) {
  ASSERT_TRUE(compile(
      "global gShared, gB\nlocal sOne, sTwo\nconstant kOne = 1, kZed = 2\n"
      "on f a, @b\n  global gOwn\n  local x = 2\n  constant kTwo = 2\n  put 1 into y\nend f\n"
      "function g\nend g\n"))
      << parseErrors();
  // Checks the type code of each element before casting it to a name, and that the list handed out
  // is immutable. It uses EXPECT because the ASSERT macros work only in functions that return
  // void.
  auto text = [](__KrProperList *list) {
    std::string joined;
    for (uint32_t i = 0; i < KrProperListGetLength(list); ++i) {
      __KrValue *element = KrProperListFetchElementAtIndex(list, i);
      EXPECT_EQ(KrValueGetTypeCode(element), kKrValueTypeCodeName);
      joined += (i != 0 ? "," : "") + KrTestText(KrNameGetString(static_cast<__KrName *>(element)));
    }
    EXPECT_FALSE(KrProperListIsMutable(list));
    return joined;
  };
  // A null handler stands for the script itself.
  struct Case {
    const char *handler;
    KrScriptNameKind kind;
    const char *names;
  };
  // Script and handler lists must not mix: f gives only gOwn and kTwo, and the script leaves those
  // out. A kind with no names, such as the script's parameters, must give an empty list and not a
  // failure.
  const Case kCases[] = {
      {nullptr, KrScriptNameKind::kParameters, ""},   {nullptr, KrScriptNameKind::kLocals, "sOne,sTwo"},
      {nullptr, KrScriptNameKind::kGlobals, "gShared,gB"}, {nullptr, KrScriptNameKind::kConstants, "kOne,kZed"},
      {"f", KrScriptNameKind::kParameters, "a,b"},     {"f", KrScriptNameKind::kLocals, "it,x,y"},
      {"f", KrScriptNameKind::kGlobals, "gOwn"},       {"f", KrScriptNameKind::kConstants, "kTwo"},
      {"g", KrScriptNameKind::kParameters, ""},        {"g", KrScriptNameKind::kConstants, ""},
  };
  for (const Case &item : kCases) {
    KrAutoValue<__KrProperList> names;
    if (item.handler == nullptr) {
      ASSERT_TRUE(m_list->getNameList(item.kind, names.out()));
    } else {
      KrScriptHandler *handler = find(kKrScriptHandlerKindMessage, item.handler);
      // f is a message and g a function, so the second kind is tried when the first misses.
      if (handler == nullptr) handler = find(kKrScriptHandlerKindFunction, item.handler);
      ASSERT_NE(handler, nullptr) << item.handler;
      ASSERT_TRUE(KrScriptHandlerGetNameList(handler, item.kind, names.out()));
    }
    // Prints the handler and the kind's number, which together identify the failing row.
    EXPECT_EQ(text(names.get()), item.names) << (item.handler ? item.handler : "script") << " " << int(item.kind);
  }
}

}  // namespace
