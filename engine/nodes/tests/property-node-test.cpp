// Property references in scripts: which of the forms each one parses as
// (global, object, adjective function, count, variable), the row a global
// one reaches with its key and effective form, and the numbered errors of
// parsing, reading and setting.

#include <cstring>
#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/property-function-hooks.h"
#include "engine/script/property-table.h"
#include "engine/script/tests/exec-test-text.h"

namespace {

// What the test's rows keep: one text per row, the last key a getter or
// setter saw, and the codes the adjective forms were called with.
struct Store {
  // Written by SetPlain and read by GetPlain, so the rows built on that pair (textfont, textstyle,
  // clipboarddata) share one value: setting one changes what the others read.
  std::string plain = "plain";
  std::string keyed = "keyed";
  std::string last_key;
  int32_t integer = 0;
  uint32_t look = 0;
  KrPropertyPoint32 size = {};
  uint32_t date_code = 0;
  uint32_t date_function = 0;
  bool detailed = false;
  bool working = false;
  bool long_clock = false;
};
// The row functions and hooks get no pointer to the fixture, so they reach its store through this
// global. It is set only between SetUp and TearDown; calling one of them outside that span would
// dereference null.
Store *g_store = nullptr;

// The caller owns the string returned. If creation fails the expectation is recorded and null may
// come back.
__KrString *NewText(const std::string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), string));
  return string;
}

void NoteKey(void *key) {
  g_store->last_key = key == nullptr ? "<none>" : KrTestText(KrNameGetString(static_cast<__KrName *>(key)));
}

// storage is untyped: what it points to follows from the type in the row, here a value pointer,
// which takes over the new string.
void GetPlain(KrExecContext &, void *key, void *storage) {
  NoteKey(key);
  *static_cast<__KrString **>(storage) = NewText(g_store->plain);
}
void GetKeyed(KrExecContext &, void *key, void *storage) {
  NoteKey(key);
  *static_cast<__KrString **>(storage) = NewText(g_store->keyed);
}
// The value arrives in whatever type the script gave it, so a number is turned into text first: 7
// is kept as "7". If the conversion fails, ASSERT_TRUE returns from here and the old text stays.
void SetPlain(KrExecContext &context, void *key, void *storage) {
  NoteKey(key);
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(context.convertToString(*static_cast<__KrValue **>(storage), text.out()));
  g_store->plain = KrTestText(*text);
}
// Differs from GetRequested's 1000 so that the number read tells which of the two stacklimit rows
// was reached.
void GetEffective(KrExecContext &, void *, void *storage) { *static_cast<uint32_t *>(storage) = 42; }
void GetRequested(KrExecContext &, void *, void *storage) { *static_cast<uint32_t *>(storage) = 1000; }
void SetInteger(KrExecContext &, void *, void *storage) { g_store->integer = *static_cast<int32_t *>(storage); }
void GetInteger(KrExecContext &, void *, void *storage) { *static_cast<int32_t *>(storage) = g_store->integer; }
void SetLook(KrExecContext &, void *, void *storage) { g_store->look = *static_cast<uint32_t *>(storage); }
void GetLook(KrExecContext &, void *, void *storage) { *static_cast<uint32_t *>(storage) = g_store->look; }
void SetSize(KrExecContext &, void *, void *storage) { g_store->size = *static_cast<KrPropertyPoint32 *>(storage); }
void GetScale(KrExecContext &, void *, void *storage) { *static_cast<double *>(storage) = 2; }

// The name "hidden" differs from the others in its last field as well: a script that sets it is
// refused with 855, while "windows" is accepted.
constexpr KrEnumTypeInfoRow kLookRows[] = {{"appearance", 0, 0}, {"windows", 1, 0}, {"hidden", 2, 1}};
constexpr KrEnumTypeInfo kLook = {"look", 3, kLookRows};

// Rows standing in for the domains' own, in the table's row shape.
const KrPropertyInfo kRows[] = {
    {kKrPropertyTextfont, 0, kKrPropertyTypeAny, nullptr, GetPlain, SetPlain, 0, 0, 0},
    {kKrPropertyTextstyle, 0, kKrPropertyTypeAny, nullptr, GetPlain, SetPlain, 0, 0, 0},
    {kKrPropertyClipboarddata, 0, kKrPropertyTypeAny, nullptr, GetKeyed, SetPlain, 0, 1, 0},
    {kKrPropertyClipboarddata, 0, kKrPropertyTypeAny, nullptr, GetPlain, SetPlain, 0, 0, 0},
    {kKrPropertyQivlibrarymapping, 0, kKrPropertyTypeString, nullptr, GetKeyed, nullptr, 0, 1, 0},
    {kKrPropertyScreenpixelscale, 0, kKrPropertyTypeDouble, nullptr, GetScale, nullptr, 0, 0, 0},
    {kKrPropertyStacklimit, 0, kKrPropertyTypeUInt32, nullptr, GetRequested, nullptr, 1, 0, 0},
    {kKrPropertyStacklimit, 1, kKrPropertyTypeUInt32, nullptr, GetEffective, nullptr, 1, 0, 0},
    {kKrPropertyIdlerate, 0, kKrPropertyTypeUInt16, nullptr, GetInteger, SetInteger, 0, 0, 0},
    {kKrPropertyPrintpapersize, 0, kKrPropertyTypePoint32, nullptr, nullptr, SetSize, 0, 0, 0},
    {kKrPropertyLookandfeel, 0, kKrPropertyTypeEnum, &kLook, GetLook, SetLook, 0, 0, 0},
};
// The count is taken from the array, so an added row is seen without further change. Two
// properties have two rows each: clipboarddata one with a key and one without, stacklimit one
// plain and one effective. The lookup has to choose by more than the property.
const KrPropertyTable kTable = {nullptr, uint32_t(std::size(kRows)), kRows};

// The text is the same for any code, so a test must look at the noted function and code to see
// what the adjectives became.
void EvalDateForm(KrExecContext &, uint32_t function, uint32_t code, __KrString *&r_text) {
  g_store->date_function = function;
  g_store->date_code = code;
  r_text = NewText("a date");
}
// The answer itself depends on the flag, so the text a script returns is enough to tell the forms
// apart.
void EvalListing(KrExecContext &, bool, bool detailed, __KrString *&r_text) {
  g_store->detailed = detailed;
  r_text = NewText(detailed ? "detailed" : "plain");
}
// 1.5 keeps a fraction that 1 lacks, so the result shows the form, and also that the value passes
// through as a real number.
void EvalClock(KrExecContext &, uint32_t, bool long_form, double &r_value) {
  g_store->long_clock = long_form;
  r_value = long_form ? 1.5 : 1;
}
// Gives numbers where EvalScreenRects gives text; a script sees "0,0,640,480" from both, so the
// rectangle is turned into text after this returns.
void EvalScreenRect(KrExecContext &, bool working, bool, KrExecRectangle &r_rectangle) {
  g_store->working = working;
  r_rectangle = {0, 0, 640, 480};
}
void EvalScreenRects(KrExecContext &, bool working, bool, __KrString *&r_text) {
  g_store->working = working;
  r_text = NewText("0,0,640,480");
}

class PropertyNodeTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    // Table and hooks are globals, kept here so that TearDown can put back exactly what was there
    // before the test's own took over.
    m_table = KrTheGlobalPropertyTable.get();
    m_hooks = KrThePropertyFunctionHooks;
    KrTheGlobalPropertyTable = &kTable;
    // The entries are matched by position, so their order must follow the fields of the hooks
    // structure.
    KrThePropertyFunctionHooks = {EvalDateForm, EvalListing, EvalClock, EvalScreenRect, EvalScreenRects};
    g_store = &m_store;
  }
  void TearDown() override {
    g_store = nullptr;
    KrTheGlobalPropertyTable = m_table;
    KrThePropertyFunctionHooks = m_hooks;
    KrNodesScriptTest::TearDown();
  }

  // The first error line's number, line and column.
  static std::string first(const std::string &errors) {
    // Cuts a leading label such as "parse: " and then all but the first line: "parse:
    // 290,2,9\n294,2,9" gives "290,2,9". Without a newline find returns npos and the whole text is
    // kept.
    const size_t prefix = errors.find(": ");
    const std::string lines = prefix == std::string::npos ? errors : errors.substr(prefix + 2);
    return lines.substr(0, lines.find('\n'));
  }
  // Whether one of the error lines begins with the text.
  static bool has(const std::string &errors, const std::string &line) {
    const size_t prefix = errors.find(": ");
    // The newline put in front lets the first error match in the same way as later ones. Looking
    // for "\n290," then finds the number only at the start of a line, never a column that happens
    // to be 290.
    const std::string lines = "\n" + (prefix == std::string::npos ? errors : errors.substr(prefix + 2));
    return lines.find("\n" + line) != std::string::npos;
  }

  // The test framework builds a new fixture for each test, so the store begins with its initial
  // values every time.
  Store m_store;
  const KrPropertyTable *m_table = nullptr;
  KrPropertyFunctionHooks m_hooks = {};
};

// The body of a function, and the value it returns or the error it ends with.
struct Case {
  const char *lines;
  const char *value;
};

// A property word without "the" and "of" is a variable; with "the" it needs
// an object.
TEST_F(PropertyNodeTest, NameIsAVariableUnlessTheNamesAProperty) {
  EXPECT_EQ(run("  put 5 into name\n  put name into x\n  return x"), "5");
  EXPECT_TRUE(has(run("  put the name into x\n  return x"), "290,")) << run("  put the name into x");
  EXPECT_TRUE(has(run("  get the name"), "294,"));
  // An "of" with no object after it gives the same number as no "of" at all.
  EXPECT_TRUE(has(run("  get the short name of"), "294,"));
}

TEST_F(PropertyNodeTest, GlobalOrObjectPropertiesTakeTheObjectOnlyAfterOf) {
  EXPECT_EQ(run("  return the textfont"), "plain");
  // The word after it is the enclosing expression's.
  EXPECT_EQ(run("  put the textfont into x\n  return x & \"!\""), "plain!");
  // The set reaches SetPlain through the global row, and the second line reads the new text back
  // through GetPlain.
  EXPECT_EQ(run("  set the textfont to \"Arial\"\n  return the textfont"), "Arial");
  // Of an object: the object is looked up, and reading fails at the node.
  const std::string of_field = run("  return the textfont of field 1");
  EXPECT_NE(of_field.find("456,2,14"), std::string::npos) << of_field;
  // textstyle never reaches its global row.
  EXPECT_TRUE(has(run("  put the textstyle into x"), "290,"));
}

TEST_F(PropertyNodeTest, KeyedGlobalsUseTheKeyedRowForANonEmptyKey) {
  // An empty key counts as no key and falls back to the plain row. The last case reads both rows
  // in one expression, so a key does not carry over to the next reference.
  const Case kCases[] = {
      {"  return the clipboarddata", "plain"},
      {"  put \"text\" into k\n  return the clipboarddata[k]", "keyed"},
      {"  put empty into k\n  return the clipboarddata[k]", "plain"},
      {"  return the clipboarddata[\"html\"] & the clipboarddata", "keyedplain"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
  EXPECT_EQ(run("  return the clipboarddata[\"html\"]"), "keyed");
  EXPECT_EQ(m_store.last_key, "html");
  // The keyed row's setter writes the plain text, which is why a read without a key gives 7.
  EXPECT_EQ(run("  set the clipboarddata[\"rtf\"] to 7\n  return the clipboarddata"), "7");
  // The getter ran last and had no key, so it replaced the "rtf" noted by the setter.
  EXPECT_EQ(m_store.last_key, "<none>");
}

TEST_F(PropertyNodeTest, GlobalReadAndSetErrors) {
  // An empty expectation marks the one case that must succeed. A refused read or set points at the
  // property word: column 11 after "  set the ", and 21 once "effective " comes between. A value
  // the row's type cannot take points at the statement instead, column 3; 70000, for one, is above
  // 65535, the most 16 bits hold.
  const Case kCases[] = {
      // Only a keyed row: no key, no row.
      {"  return the qivlibrarymapping", "456,2,14"},
      {"  return the qivlibrarymapping[\"lib\"]", ""},
      // Read-only rows and properties without rows.
      {"  set the screenpixelscale to 2", "448,2,11"},
      {"  set the effective stacklimit to 2", "448,2,21"},
      {"  return the lockcolormap", "456,2,14"},
      {"  set the allowfieldredraw to true", "448,2,11"},
      // The rows' conversions.
      {"  set the idlerate to 70000", "453,2,3"},
      {"  set the printpapersize to \"a4\"", "853,2,3"},
      {"  set the lookandfeel to \"hidden\"", "855,2,3"},
      // A key that does not evaluate.
      {"  return the clipboarddata[1 / 0]", "422,2,14"},
  };
  for (const Case &test : kCases) {
    const std::string got = run(test.lines);
    if (*test.value == '\0') {
      EXPECT_EQ(got, "keyed") << test.lines;
    } else {
      EXPECT_NE(got.find(test.value), std::string::npos) << test.lines << "\n" << got;
    }
  }
  // A failed set leaves the setting alone.
  EXPECT_EQ(run("  set the idlerate to 500\n  try\n    set the idlerate to 70000\n  end try\n  return the idlerate"),
            "500");
  // The name is matched without regard to case but reads back as the row spells it, so the setting
  // is held as the row's number and not as the script's text.
  EXPECT_EQ(run("  set the lookandfeel to \"WINDOWS\"\n  return the lookandfeel"), "windows");
}

TEST_F(PropertyNodeTest, EffectiveStacklimitReadsTheLimitInForce) {
  // Both are the same property; the word "effective" alone moves the read from the row giving 1000
  // to the one giving 42.
  EXPECT_EQ(run("  return the stacklimit"), "1000");
  EXPECT_EQ(run("  return the effective stacklimit"), "42");
}

TEST_F(PropertyNodeTest, AdjectivesPassTheirCodes) {
  struct CodeCase {
    const char *expression;
    uint32_t function;
    uint32_t code;
  };
  // The length words give 1 for short, 2 for abbreviated and 3 for long. "english" adds 1000 and
  // "system" 2000, so the long system date is 2003. Without a length word those two dates give
  // 1006 and 2007, not the long code. "internet" is 4 whether or not "long" stands before it.
  const CodeCase kCases[] = {
      {"the long system date", kKrFunctionDate, 2003},
      {"the system date", kKrFunctionDate, 2007},
      {"the english date", kKrFunctionDate, 1006},
      {"the long english time", kKrFunctionTime, 1003},
      {"the long internet date", kKrFunctionDate, 4},
      {"the internet date", kKrFunctionDate, 4},
      {"the short monthnames", kKrFunctionMonthnames, 1},
      {"the abbreviated weekdaynames", kKrFunctionWeekdaynames, 2},
      {"the long dateformat", kKrFunctionDateformat, 3},
  };
  for (const CodeCase &test : kCases) {
    EXPECT_EQ(run(std::string("  return ") + test.expression), "a date") << test.expression;
    // The store keeps only the last call, so it is read right after each run.
    EXPECT_EQ(m_store.date_function, test.function) << test.expression;
    EXPECT_EQ(m_store.date_code, test.code) << test.expression;
  }
  EXPECT_EQ(run("  return the working screenrects"), "0,0,640,480");
  EXPECT_TRUE(m_store.working);
  EXPECT_EQ(run("  return the working screenrect"), "0,0,640,480");
  EXPECT_EQ(run("  return the long seconds"), "1.5");
  EXPECT_TRUE(m_store.long_clock);
  EXPECT_EQ(run("  return the short ticks"), "1");
  // The flag was true from the run before, so finding it false proves that the short form reached
  // the hook as well.
  EXPECT_FALSE(m_store.long_clock);
}

TEST_F(PropertyNodeTest, OnlyTheLongFormListsInDetail) {
  // "long" and "detailed" set the same flag; the two shorter words are accepted but leave it
  // false.
  const Case kCases[] = {
      {"  return the short files", "plain"},
      {"  return the abbr folders", "plain"},
      {"  return the detailed files", "detailed"},
      {"  return the long directories", "detailed"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
}

// An adjective form whose body cannot answer fails with the body's error,
// and no adjective form can be set.
TEST_F(PropertyNodeTest, AdjectiveFormsWhoseBodyFailsCannotBeRead) {
  // Replaces one hook for this test only, which must happen after SetUp has installed the set;
  // TearDown puts the saved set back. The text is left unset, as the thrown error is what ends the
  // read.
  KrThePropertyFunctionHooks.evalDateForm = [](KrExecContext &context, uint32_t, uint32_t, __KrString *&) {
    context.throwError(kKrExecErrorPropertyCantGet);
  };
  // Here the column is that of the adjective, where the reference begins; the effective form above
  // reports the property word after it.
  EXPECT_EQ(first(run("  return the long date")), "456,2,14");
  EXPECT_EQ(first(run("  set the long date to 1")), "448,2,11");
}

TEST_F(PropertyNodeTest, ParseErrorsAreRecordedWhereTheyHappen) {
  // The numbers tell a missing word from a wrong one: "the long" with nothing after it gives 146,
  // with a 5 gives 145, with a function that takes no adjective 144, and with an adjective that
  // does not suit the function 122. "the home", which needs "folder" next, uses 146 and 145 in the
  // same way.
  const Case kCases[] = {
      {"  get the effective", "295"},
      {"  get the effective + 1", "296"},
      {"  get the uFoo[1 of me", "291"},
      {"  get the clipboarddata[", "442"},
      {"  get the clipboarddata[1", "443"},
      {"  get the long", "146"},
      {"  get the home", "146"},
      {"  get the long 5", "145"},
      {"  get the home page", "145"},
      {"  get the long abs", "144"},
      {"  get the long internet time", "122"},
      {"  get the short screenrect", "122"},
      {"  get the short textsize", "292"},
      {"  get the tool(", "125"},
      {"  get the number of lines", "293"},
      {"  get the number of lines + 1", "298"},
  };
  for (const Case &test : kCases) {
    const std::string got = run(test.lines);
    // The label shows that the script was refused while compiling, so none of it ran.
    EXPECT_EQ(got.substr(0, strlen("parse: ")), "parse: ") << test.lines;
    // Other errors may be recorded along with this one, so it is looked for among the lines and
    // need not be first.
    EXPECT_TRUE(has(got, std::string(test.value) + ",")) << test.lines << "\n" << got;
  }
}

TEST_F(PropertyNodeTest, FormsThatParse) {
  // Compiled but not run, so the objects named need not exist and no value is checked. The pairs
  // matter: "the tool" parses with and without parentheses, and a custom property with and without
  // a key.
  const char *const kLines[] = {
      "  get the home folder",
      "  get the tool()",
      "  get the tool",
      "  get the number of cards",
      "  get the number of card buttons of card 2",
      "  get the number of marked cards",
      "  get the number of card 2",
      "  get the short name of me",
      "  get the long owner of me",
      "  get the effective textsize of me",
      "  get the uRating of me",
      "  get the uRating[\"a\"] of me",
      "  get the url of me",
  };
  for (const char *lines : kLines) {
    // The newlines are needed because a handler's opening and closing stand on lines of their own.
    ASSERT_TRUE(compile(("function f\n" + std::string(lines) + "\nend f").c_str())) << lines << "\n" << parseErrors();
  }
}

// A custom property without "the" or "of" is no property: after "the" it is
// a call of a function handler.
TEST_F(PropertyNodeTest, ACustomPropertyWithoutOfIsACall) {
  // Two handlers are needed, so the script is compiled whole here instead of passing one body to
  // run.
  ASSERT_TRUE(compile("function uValue\n  return 9\nend uValue\nfunction f\n  return the uValue\nend f"))
      << parseErrors();
  EXPECT_EQ(value("f"), "9");
}

TEST_F(PropertyNodeTest, ExplicitVariablesRefuseAPropertyWordAsAVariable) {
  // The flag is a global that affects parsing, so it covers just this run and is off again before
  // the result is checked. With it off, the same word is accepted as a variable, as the first test
  // shows.
  KrExplicitVariables = true;
  const std::string undeclared = run("  get name");
  KrExplicitVariables = false;
  EXPECT_TRUE(has(undeclared, "297,")) << undeclared;
}

}  // namespace
