// The execution context: its defaults, errors, the result, secure-mode
// checks, typed evaluation of nodes and evaluation with debugger retry.
#include "engine/script/exec-context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/keyword-table.h"
#include "engine/script/runtime-services.h"
#include "engine/script/tests/exec-test-text.h"
#include "engine/script/tests/script-objects-stand-in.h"
#include "engine/script/var-ref.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// A node that fails its first evaluations and then answers its value.
class FlakyNode final : public KrExpression {
 public:
  // The value is borrowed and not retained, so the caller must keep it alive for as long as the
  // node is used.
  FlakyNode(__KrValue *value, int failures) : m_value(value), m_failures(failures) {}
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    ++evaluations;
    // Compares before it counts down: with failures 2 the first and second calls fail and the
    // third answers. A failure sets just the status and records no error, so whatever the list
    // holds later comes from the context's own methods.
    if (m_failures-- > 0) {
      context.setStatus(kKrExecStatusError);
      return;
    }
    // The result takes over a reference of its own, which the receiver releases; the node's
    // borrowed value stays as it was.
    KrExecValueSetFromValue(r_value, KrValueRetain(m_value));
  }
  int evaluations = 0;

 private:
  __KrValue *m_value;
  int m_failures;
};

// A variable's value as text.
std::string ValueText(KrVariable *variable) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue copy{}, text{};
  // The conversion works on a copy, so reading a variable as text changes neither its value nor
  // its type.
  EXPECT_TRUE(KrExecValueCopy(variable->getExecValue(), copy));
  EXPECT_TRUE(context.convertExecValue(copy.type, copy, kKrExecValueTypeString, text));
  std::string result = KrTestText(static_cast<__KrString *>(text.valueref));
  KrExecValueRelease(text);
  return result;
}

// A debugger that answers each report with retry and logs it as code@line:column, for example
// "300@8:4;". The log shows both how often it was asked and which position it was given.
class FakeDebugger final : public KrExecDebugger {
 public:
  FakeDebugger() { setActive(true); }
  // Lets a test switch the active state of the base class, which the constructor turns on.
  void follow(bool active) { setActive(active); }
  bool reportError(KrExecContext &, uint16_t line, uint16_t column, uint16_t code) override {
    reports += std::to_string(code) + "@" + std::to_string(line) + ":" + std::to_string(column) + ";";
    return retry;
  }
  void checkLine(KrExecContext &, uint16_t, uint16_t) override {}
  bool retry = true;
  std::string reports;
};

// Statements for `do` texts: each word runs one action and logs its name.
std::string g_log;
class TestStatement final : public KrStatement {
 public:
  explicit TestStatement(std::string word) : m_word(std::move(word)) {}
  KrExecStatus exec(KrExecContext &context) override {
    // Names are joined with commas in the order in which they run, so one string shows both what
    // ran and when.
    if (!g_log.empty()) g_log += ",";
    g_log += m_word;
    if (m_word == "delim") {
      // Changes the delimiter of the context the text runs in, then logs what it reads back, so a
      // test can see the change within the text and its absence in the caller.
      context.setItemDelimiter(kKrTabString);
      g_log += "[" + KrTestText(context.getItemDelimiter()) + "]";
    }
    // Logs the line the parser gave the statement, which is how a test sees where counting starts
    // in a text.
    if (m_word == "where") g_log += "@" + std::to_string(getLine());
    if (m_word == "fail") return kKrExecStatusError;
    if (m_word == "exit") return kKrExecStatusExitRepeat;
    return kKrExecStatusNormal;
  }
  KrParseStatus parse(KrScriptPoint &reader) override {
    // One word fails while parsing, to tell errors found before anything runs from those of
    // running statements such as "fail".
    return m_word == "unparsable" ? kKrParseStatusError : KrStatement::parse(reader);
  }

 private:
  std::string m_word;
};

KrStatement *CreateCommand(uint16_t id) {
  // The exit command has a name of its own, so that its exec can answer the exit status; any other
  // command logs "command".
  return new (std::nothrow) TestStatement(id == kKrCommandExit ? "exit" : "command");
}
// A word that is not a command arrives here as a handler call, so a test can make up statements
// such as "note" or "where" by writing the word.
KrStatement *CreateHandlerCall(__KrName *name) { return new (std::nothrow) TestStatement(KrTestText(KrNameGetString(name))); }

class ExecContextTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    KrScriptInstallRuntimeServices();
    KrTestInstallScriptObjects();
    ASSERT_TRUE(KrErrorListsCreate());
    // The result setters store into this global, so it has to exist before a context uses one.
    ASSERT_TRUE(KrVariableCreate(Krresult));
  }
  void TearDown() override {
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrErrorListsDelete();
    // A test may have pointed this at a debugger on its own stack, so it goes back to the one that
    // does nothing. The try depth and return mode are also reset here, as they outlive a test.
    KrTheExecDebugger = KrScriptNoExecDebugger();
    KrTryDepth = 0;
    KrReturnMode = 0;
    KrFoundationTest::TearDown();
  }

  static std::string Errors() { return KrTestExecErrors(); }

  static std::string Result() { return ValueText(Krresult); }

  static KrLiteral *Literal(const char *text) {
    KrAutoValue<__KrString> value(KrTestString(text));
    // The caller deletes the node. The local reference to the string ends on return, so the
    // literal lives on with its own.
    return new (std::nothrow) KrLiteral(value.get());
  }
};

TEST_F(ExecContextTest, ANewContextHasTheDefaults) {
  // A script sees these values until it changes them, so a different default here would change
  // what existing scripts do.
  KrExecContext context(nullptr, nullptr, nullptr);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(KrTestText(context.getItemDelimiter()), ",");
  // Item and column differ in their defaults, comma and tab, while line and row are both a line
  // end.
  EXPECT_EQ(KrTestText(context.getColumnDelimiter()), "\t");
  EXPECT_EQ(KrTestText(context.getLineDelimiter()), "\n");
  EXPECT_EQ(KrTestText(context.getRowDelimiter()), "\n");
  EXPECT_EQ(context.getNumberFormatWidth(), 8);
  EXPECT_EQ(context.getNumberFormatPrecision(), 6);
  EXPECT_EQ(context.getNumberFormatTrailing(), 0);
  EXPECT_EQ(context.getCenturyCutoff(), 35);
  EXPECT_EQ(context.getStringOptions(), kKrStringOptionCompareCaselessNonliteral);
  EXPECT_FALSE(context.getCaseSensitive());
  EXPECT_FALSE(context.getFormSensitive());
  EXPECT_FALSE(context.getConvertOctals());
  EXPECT_FALSE(context.getWholeMatches());
  EXPECT_FALSE(context.getUseSystemDate());
  EXPECT_FALSE(context.getUseUnicode());
  EXPECT_EQ(context.getPart(), 0u);
  EXPECT_EQ(context.getParentScriptUse(), nullptr);
}

TEST_F(ExecContextTest, CopiesHoldTheirOwnDelimitersAndOptions) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> semicolon(KrTestString(";"));
  // Compared again after the copy has ended, to show that the reference it took for its delimiter
  // was given back.
  const uint32_t before = KrValueGetRetainCount(semicolon.get());
  {
    KrExecContext copy(context);
    // Changes go to the copy alone: at the end of the test the original still has its comma and
    // still ignores case.
    copy.setItemDelimiter(semicolon.get());
    copy.setCaseSensitive(true);
    copy.setOption(kKrExecOptionWholeMatches, true);
    // Setting case sensitivity leaves form sensitivity off, so the two are separate options.
    EXPECT_EQ(KrTestText(copy.getItemDelimiter()), ";");
    EXPECT_TRUE(copy.getCaseSensitive());
    EXPECT_FALSE(copy.getFormSensitive());
    EXPECT_TRUE(copy.getWholeMatches());
  }
  EXPECT_EQ(KrValueGetRetainCount(semicolon.get()), before);
  EXPECT_EQ(KrTestText(context.getItemDelimiter()), ",");
  EXPECT_FALSE(context.getCaseSensitive());
}

// A copy holds its own reference to a delimiter set on the original, so
// that changing the original or ending it leaves the copy's intact.
TEST_F(ExecContextTest, ACopyKeepsTheDelimitersSetBeforeItWasMade) {
  KrAutoValue<__KrString> semicolon(KrTestString(";")), bar(KrTestString("|"));
  const uint32_t before = KrValueGetRetainCount(semicolon.get());
  {
    // Held by pointer so that the original can end while the copy is still in use.
    auto original = std::make_unique<KrExecContext>(nullptr, nullptr, nullptr);
    original->setLineDelimiter(semicolon.get());
    original->setRowDelimiter(semicolon.get());
    KrExecContext copy(*original);
    // Replacing the delimiter in the original releases its reference to ";" and then the original
    // itself goes. The copy must still read ";" for both lines and rows.
    original->setLineDelimiter(bar.get());
    original.reset();
    EXPECT_EQ(KrTestText(copy.getLineDelimiter()), ";");
    EXPECT_EQ(KrTestText(copy.getRowDelimiter()), ";");
    EXPECT_EQ(KrTestText(copy.getItemDelimiter()), ",");
    // Back to a constant, which must release the semicolon held for rows; the one held for lines
    // goes when the copy ends, and the count is back where it began.
    copy.setRowDelimiter(kKrLineEndString);
    EXPECT_EQ(KrTestText(copy.getRowDelimiter()), "\n");
  }
  EXPECT_EQ(KrValueGetRetainCount(semicolon.get()), before);
}

TEST_F(ExecContextTest, ErrorsCarryThePositionAndSetTheStatus) {
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setLineAndColumn(12, 5);
  // Just the first line of the hint reaches the error, as "word".
  KrAutoValue<__KrString> hint(KrTestString("word\nmore"));
  context.throwError(219, hint.get());
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  // Resetting the status does not touch the list: the first error is still there when the next two
  // are added.
  context.setStatus(kKrExecStatusNormal);
  context.throwErrorWithNumber(220, 77);
  context.throwError(221);
  EXPECT_EQ(Errors(), "219,12,5,word\n220,12,5,77\n221,12,5");
}

TEST_F(ExecContextTest, ErrorTextReplacesTheListAndFreezesIt) {
  KrExecContext context(nullptr, nullptr, nullptr);
  context.throwError(1);
  KrAutoValue<__KrString> text(KrTestString("500,1,1,custom"));
  context.throwErrorText(text.get());
  // The thrown text froze the list, so this error is dropped, and error 1 was replaced by the text
  // before.
  context.throwError(219);
  EXPECT_EQ(Errors(), "500,1,1,custom");
  EXPECT_TRUE(context.hasError());
}

TEST_F(ExecContextTest, LockedErrorsAreDroppedButStillFail) {
  KrExecContext context(nullptr, nullptr, nullptr);
  // The lock is a count that is raised and lowered around the call, so it can be nested.
  ++KrErrorLock;
  context.throwError(219);
  --KrErrorLock;
  EXPECT_EQ(Errors(), "");
  // The lock silences the record and not the failure: the statement must still stop.
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
}

TEST_F(ExecContextTest, ResultSettersStoreAndSetTheReturnMode) {
  KrExecContext context(nullptr, nullptr, nullptr);
  // A lambda without captures converts to a plain function pointer, so each setter can stand in
  // the table.
  struct Case {
    void (*set)(KrExecContext &context);
    const char *expected;
    uint32_t mode;
  };
  const Case kCases[] = {
      {[](KrExecContext &c) { c.setTheResultToCString("abc"); }, "abc", 0},
      {[](KrExecContext &c) { c.setTheResultToEmpty(); }, "", 0},
      {[](KrExecContext &c) { c.setTheResultToCharsWithLength("abcdef", 2); }, "ab", 0},
      {[](KrExecContext &c) { c.setTheResultToNumber(2.5); }, "2.5", 0},
      {[](KrExecContext &c) { c.setTheResultToBoolean(false); }, "false", 0},
      {[](KrExecContext &c) { c.setTheResultForValue(kKrTrue); }, "true", 1},
      {[](KrExecContext &c) { c.setTheResultForError(kKrTrueString); }, "true", 2},
      {[](KrExecContext &c) { c.setTheResultToValue(kKrCommaString); }, ",", 0},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.expected);
    // No setter uses 9, so each of them must have written the mode, including those that write 0.
    KrReturnMode = 9;
    test.set(context);
    EXPECT_EQ(Result(), test.expected);
    EXPECT_EQ(KrReturnMode, test.mode);
  }
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

TEST_F(ExecContextTest, SecureModeRefusalsRecordTheirErrors) {
  const uint32_t saved = KrSecurityRestrictions;
  // Disk and printing are barred and the network is not. An allowed request leaves the status
  // alone, while a refused one sets it and records a code of its own, 679 for the disk and 684 for
  // printing.
  KrSecurityRestrictions = kKrSecurityDisk | kKrSecurityPrinting;
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setLineAndColumn(4, 2);
  EXPECT_TRUE(context.ensureNetworkAccess());
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_FALSE(context.ensureDiskAccess());
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  EXPECT_FALSE(context.ensurePrinting());
  KrSecurityRestrictions = saved;
  EXPECT_EQ(Errors(), "679,4,2\n684,4,2");
}

TEST_F(ExecContextTest, TypedEvaluationConvertsOrRecordsTheCallersCode) {
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setLineAndColumn(3, 9);
  KrLiteral *number = Literal("3.7");
  KrLiteral *word = Literal("abc");
  int32_t integer = 0;
  EXPECT_TRUE(context.evalExprAsInt(number, 100, integer));
  // A real is rounded to the nearest integer and not cut off: 3.7 gives 4, signed or unsigned,
  // while the real form keeps 3.7.
  EXPECT_EQ(integer, 4);
  uint32_t unsigned_integer = 0;
  EXPECT_TRUE(context.evalExprAsUInt(number, 100, unsigned_integer));
  EXPECT_EQ(unsigned_integer, 4u);
  double real = 0;
  EXPECT_TRUE(context.evalExprAsReal(number, 100, real));
  EXPECT_EQ(real, 3.7);
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(context.evalExprAsString(word, 100, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "abc");
  EXPECT_TRUE(context.evalExprAsMutableString(word, 100, text.out()));
  // The mutable form must answer a string that the caller may change, even though the literal's
  // own is shared.
  EXPECT_TRUE(KrStringIsMutable(text.get()));
  KrAutoValue<__KrName> name;
  EXPECT_TRUE(context.evalExprAsName(word, 100, name.out()));
  EXPECT_EQ(KrTestText(KrNameGetString(name.get())), "abc");
  EXPECT_EQ(Errors(), "");

  // The recorded code is the one the caller passes, so a statement can say which of its operands
  // failed. The position is that of the context.
  EXPECT_FALSE(context.evalExprAsInt(word, 101, integer));
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  // The status is put back between failures, so that the next evaluation is judged on its own and
  // not on the error before.
  context.setStatus(kKrExecStatusNormal);
  bool flag = true;
  EXPECT_FALSE(context.evalExprAsBool(word, 102, flag));
  context.setStatus(kKrExecStatusNormal);
  KrExecPoint point;
  // A single number is not a point, although it converts to the number types above.
  EXPECT_FALSE(context.evalExprAsPoint(number, 103, point));
  EXPECT_EQ(Errors(), "101,3,9\n102,3,9\n103,3,9");
  delete number;
  delete word;
}

TEST_F(ExecContextTest, BooleanTextIsTrueOnlyForTrue) {
  struct Case {
    const char *text;
    bool expected;
  };
  // Text other than "true" in any case is simply false and not an error, unlike the strict boolean
  // form, which refuses "abc".
  const Case kCases[] = {{"true", true}, {"TRUE", true}, {"false", false}, {"yes", false}, {"", false}};
  for (const Case &test : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrLiteral *node = Literal(test.text);
    // Starts as the opposite of the expected answer, so an evaluation that writes nothing is
    // noticed.
    bool flag = !test.expected;
    EXPECT_TRUE(context.evalExprAsBooleanText(node, 1, flag));
    EXPECT_EQ(flag, test.expected) << test.text;
    delete node;
  }
}

TEST_F(ExecContextTest, OptionalFormsAnswerTheirDefaultWithoutANode) {
  KrExecContext context(nullptr, nullptr, nullptr);
  int32_t integer = 0;
  // A null node means that the script left the argument out. The default is the answer and no
  // error can arise.
  EXPECT_TRUE(context.evalOptionalExprAsInt(nullptr, -7, 1, integer));
  EXPECT_EQ(integer, -7);
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(context.evalOptionalExprAsString(nullptr, kKrCommaString, 1, text.out()));
  // The default is the same string object and not just equal text. The nullable form answers null,
  // so its caller can tell an absent argument from an empty one.
  EXPECT_EQ(text.get(), kKrCommaString);
  EXPECT_TRUE(context.evalOptionalExprAsNullableString(nullptr, 1, text.out()));
  EXPECT_EQ(text.get(), nullptr);
  KrExecRectangle rectangle;
  EXPECT_TRUE(context.evalOptionalExprAsRectangle(nullptr, KrExecRectangle{1, 2, 3, 4}, 1, rectangle));
  EXPECT_EQ(rectangle.height, 4);
  KrLiteral *node = Literal("10,20,30,40");
  // The text gives two corners and not a size: from 10 to 30 is a width of 20.
  EXPECT_TRUE(context.evalOptionalExprAsRectangle(node, KrExecRectangle{1, 2, 3, 4}, 1, rectangle));
  EXPECT_EQ(rectangle.x, 10);
  EXPECT_EQ(rectangle.width, 20);
  delete node;

  // The optional arguments of function nodes, absent and given.
  KrAutoValue<__KrName> name;
  EXPECT_TRUE(context.evalOptionalExprAsName(nullptr, kKrEmptyName, 1, name.out()));
  EXPECT_EQ(name.get(), kKrEmptyName);
  uint32_t count = 0;
  double real = 0;
  KrExecPoint point{};
  EXPECT_TRUE(context.evalOptionalExprAsUInt(nullptr, 9, 1, count));
  EXPECT_TRUE(context.evalOptionalExprAsReal(nullptr, 0.5, 1, real));
  EXPECT_TRUE(context.evalOptionalExprAsPoint(nullptr, KrExecPoint{3, 4}, 1, point));
  EXPECT_EQ(count, 9u);
  EXPECT_EQ(real, 0.5);
  EXPECT_EQ(point.y, 4);
  KrLiteral *pair = Literal("12,34");
  KrLiteral *word = Literal("Twelve");
  EXPECT_TRUE(context.evalOptionalExprAsPoint(pair, KrExecPoint{3, 4}, 1, point));
  EXPECT_EQ(point.x, 12);
  EXPECT_TRUE(context.evalOptionalExprAsName(word, kKrEmptyName, 1, name.out()));
  EXPECT_EQ(KrTestText(KrNameGetString(name.get())), "Twelve");
  // A node that is there but fails does not fall back to the default of 9: the call answers false
  // and records the caller's code 7.
  EXPECT_FALSE(context.evalOptionalExprAsUInt(word, 9, 7, count));
  EXPECT_EQ(Errors().substr(0, 2), "7,") << Errors();
  delete pair;
  delete word;
}

TEST_F(ExecContextTest, NonEmptyFormsRefuseTheEmptyValue) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrLiteral *empty = Literal("");
  KrLiteral *five = Literal("5");
  int32_t integer = 0;
  // The plain form reads empty as 0. The non-empty forms below exist for places where a missing
  // number must not pass for zero.
  EXPECT_TRUE(context.evalExprAsInt(empty, 1, integer));
  EXPECT_EQ(integer, 0);
  EXPECT_FALSE(context.evalExprAsNonEmptyInt(empty, 2, integer));
  context.setStatus(kKrExecStatusNormal);
  uint32_t unsigned_integer = 0;
  EXPECT_FALSE(context.evalExprAsNonEmptyUInt(empty, 3, unsigned_integer));
  context.setStatus(kKrExecStatusNormal);
  EXPECT_TRUE(context.evalExprAsNonEmptyUInt(five, 4, unsigned_integer));
  EXPECT_EQ(unsigned_integer, 5u);
  // The positions are 0,0 because this context was given none.
  EXPECT_EQ(Errors(), "2,0,0\n3,0,0");
  delete empty;
  delete five;
}

TEST_F(ExecContextTest, ArrayOrEmptyAndNullableColorRecoverFromFailures) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreateMutable(list.out()));
  // A property list does not convert to an array, so this node makes the conversion fail.
  KrLiteral *no_text = new (std::nothrow) KrLiteral(list.get());
  KrAutoValue<__KrArray> array;
  EXPECT_TRUE(context.evalExprAsArrayOrEmpty(no_text, array.out()));
  // The failure is taken back altogether: the answer is an empty array, the status is normal and
  // no error is left in the list.
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_TRUE(KrArrayIsEmpty(array.get()));
  EXPECT_EQ(Errors(), "");

  KrColor storage;
  // Points at the storage first, so that the null expected below must have been written by the
  // call. Null stands for no colour.
  KrColor *color = &storage;
  EXPECT_TRUE(context.evalOptionalExprAsNullableColor(nullptr, 5, storage, color));
  EXPECT_EQ(color, nullptr);
  KrLiteral *word = Literal("abc");
  color = &storage;
  EXPECT_TRUE(context.evalOptionalExprAsNullableColor(word, 5, storage, color));
  EXPECT_EQ(color, nullptr);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  // Text that is no colour also answers true and null with a normal status, but here the caller's
  // code stays in the list, unlike with the array form.
  EXPECT_EQ(Errors(), "5,0,0");
  delete no_text;
  delete word;
}

TEST_F(ExecContextTest, DebuggerRetriesAFailedEvaluation) {
  FakeDebugger debugger;
  KrTheExecDebugger = &debugger;
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setLineAndColumn(6, 1);
  KrAutoValue<__KrString> two(KrTestString("2"));
  // Fails twice and then answers 2, so two retries are needed and the node is evaluated three
  // times.
  FlakyNode node(two.get(), 2);
  double real = 0;
  EXPECT_TRUE(context.evalRealWithRetry(&node, 8, 4, 300, real));
  EXPECT_EQ(real, 2);
  EXPECT_EQ(node.evaluations, 3);
  // The debugger gets the position passed to the call, 8:4, and not the 6:1 of the context.
  EXPECT_EQ(debugger.reports, "300@8:4;300@8:4;");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  // A failure that a retry puts right leaves nothing in the error list.
  EXPECT_EQ(Errors(), "");
}

TEST_F(ExecContextTest, WithoutTheDebuggersRetryTheCodeIsRecorded) {
  struct Case {
    bool active;
    bool retry;
    int32_t try_depth;
    uint8_t lock_dialogs;
    const char *reports;
  };
  // The debugger is not asked when it is inactive, when a try is open or when error dialogs are
  // locked. In the last case it is asked once and declines.
  const Case kCases[] = {
      {false, true, 0, 0, ""},
      {true, true, 1, 0, ""},
      {true, true, 0, 1, ""},
      {true, false, 0, 0, "301@8:4;"},
  };
  KrAutoValue<__KrString> word(KrTestString("true"));
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.reports);
    // The list is emptied for each case, so exactly one error may follow.
    KrExecErrors->clear();
    FakeDebugger debugger;
    debugger.follow(test.active);
    debugger.retry = test.retry;
    KrTheExecDebugger = &debugger;
    KrTryDepth = test.try_depth;
    KrLockErrorDialogs = test.lock_dialogs;
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setLineAndColumn(6, 1);
    // Fails just once, so an unwanted second evaluation would succeed and the false expected below
    // would not hold.
    FlakyNode node(word.get(), 1);
    bool flag = false;
    EXPECT_FALSE(context.evalBooleanWithRetry(&node, 8, 4, 301, flag));
    EXPECT_EQ(context.getStatus(), kKrExecStatusError);
    EXPECT_EQ(debugger.reports, test.reports);
    // The recorded error carries the context's position, although the debugger was told 8:4.
    EXPECT_EQ(Errors(), "301,6,1");
    KrLockErrorDialogs = 0;
  }
  KrTheExecDebugger = KrScriptNoExecDebugger();
  KrExecContext context(nullptr, nullptr, nullptr);
  FlakyNode node(word.get(), 0);
  bool flag = false;
  EXPECT_TRUE(context.evalBooleanWithRetry(&node, 1, 1, 1, flag));
  EXPECT_TRUE(flag);
  KrAutoValue<> value;
  FlakyNode again(word.get(), 0);
  EXPECT_TRUE(context.evalWithRetry(&again, 1, 1, 1, value.out()));
  // The untyped form passes the node's value through without converting it: it is the very same
  // object.
  EXPECT_EQ(value.get(), word.get());
}

TEST_F(ExecContextTest, ExpressionTextEvaluatesOneExpressionAndNothingMore) {
  struct Case {
    const char *text;
    const char *value;  // null when the evaluation fails
  };
  // The text must be one expression up to its very end: a second line fails, and so does a single
  // line end after a complete expression. An empty text or one that stops after an operator fails
  // too.
  const Case kCases[] = {
      {"1 + 2", "3"},       {"(2 * 3) & \"x\"", "6x"}, {"1 + 2\n3", nullptr},
      {"1 + 2\n", nullptr}, {"1 +", nullptr},          {"", nullptr},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text(KrTestString(test.text));
    KrAutoValue<> value;
    EXPECT_EQ(context.evalExpressionText(text.get(), value.out()), test.value != nullptr);
    if (test.value != nullptr) {
      KrAutoValue<__KrString> answer;
      ASSERT_TRUE(context.convertToString(value.get(), answer.out()));
      EXPECT_EQ(KrTestText(answer.get()), test.value);
    } else {
      EXPECT_EQ(context.getStatus(), kKrExecStatusError);
    }
    // A failure shows in the status alone. No error is recorded, neither from parsing nor from
    // evaluating, so the caller can choose its own code.
    EXPECT_EQ(Errors(), "");
  }
}

TEST_F(ExecContextTest, TypedExpressionTextKeepsTheNodesType) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> text(KrTestString("2 * 4"));
  KrExecValue value;
  // The typed form leaves the result in the form the node gave it, so the test converts it from
  // whatever type it has before comparing.
  ASSERT_TRUE(context.evalExpressionTextTyped(text.get(), value));
  KrExecValue real{};
  ASSERT_TRUE(context.convertExecValue(value.type, value, kKrExecValueTypeDouble, real));
  EXPECT_EQ(real.real, 8);
}

// A handler whose it is one variable and which knows one other name.
class TestScope final : public KrExecHandlerScope {
 public:
  TestScope() {
    EXPECT_TRUE(KrVariableCreate(it_variable));
    EXPECT_TRUE(KrVariableCreate(other));
    // The node for "it" refers to a variable that the scope also owns, so the destructor deletes
    // the node first and then the variable.
    it = new (std::nothrow) KrVarRef(it_variable);
  }
  ~TestScope() {
    delete it;
    KrVariableDestroy(it_variable);
    KrVariableDestroy(other);
  }
  KrVarRef *getIt(KrScriptHandler *) override { return it; }
  bool findVariable(KrScriptHandler *, __KrName *name, KrVarRef *&r_node) override {
    // The handler's own scope knows "local", and the script's scope, asked separately below, knows
    // "shared". Keeping the names apart shows which of the two was asked.
    if (KrTestText(KrNameGetString(name)) != "local") return false;
    // A found node is new each time and belongs to the caller, who deletes it; the node for "it"
    // stays with the scope.
    r_node = new (std::nothrow) KrVarRef(other);
    return true;
  }
  bool findScriptVariable(KrScriptHandlerList *, __KrName *name, KrVarRef *&r_node) override {
    if (KrTestText(KrNameGetString(name)) != "shared") return false;
    r_node = new (std::nothrow) KrVarRef(other);
    return true;
  }
  KrVariable *it_variable = nullptr;
  KrVariable *other = nullptr;
  KrVarRef *it = nullptr;
};

TEST_F(ExecContextTest, ItIsTheRunningHandlersAndThereIsNoneWithoutAHandler) {
  TestScope scope;
  // The fixture does not restore the scope, so the test keeps the former one and puts it back at
  // its end, before the local scope is gone.
  KrExecHandlerScope *const handlers_scope = KrTheExecHandlerScope.get();
  KrTheExecHandlerScope = &scope;
  // The scope ignores both pointers, so any non-null address can stand for a handler and a handler
  // list.
  auto *handler = reinterpret_cast<KrScriptHandler *>(&scope);
  auto *handler_list = reinterpret_cast<KrScriptHandlerList *>(&scope);
  KrExecContext context(nullptr, handler_list, handler);
  EXPECT_EQ(context.getIt(), scope.it);
  context.setItToValue(kKrTrueString);
  EXPECT_EQ(ValueText(scope.it_variable), "true");
  KrExecValue number{};
  number.sint = -4, number.type = kKrExecValueTypeInteger;
  context.setItToExecValue(number);
  EXPECT_EQ(ValueText(scope.it_variable), "-4");
  context.setItToEmpty();
  EXPECT_EQ(ValueText(scope.it_variable), "");
  // Storing through the retry form writes the same variable, which is empty at this point, and
  // leaves the status normal.
  EXPECT_TRUE(context.storeWithRetry(scope.it, number, 1, 1, 1));
  EXPECT_EQ(ValueText(scope.it_variable), "-4");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);

  KrVarRef *node = nullptr;
  EXPECT_TRUE(context.findVariable(KrNAME("local"), node));
  delete node;
  // The handler does not know this name, so the search goes on to the script's variables. A name
  // that neither knows answers false.
  EXPECT_TRUE(context.findVariable(KrNAME("shared"), node));
  delete node;
  EXPECT_FALSE(context.findVariable(KrNAME("missing"), node));

  KrExecContext no_handler(nullptr, handler_list, nullptr);
  EXPECT_EQ(no_handler.getIt(), nullptr);
  // Setting "it" without a handler does nothing and is not an error; the variable still holds -4
  // from before.
  no_handler.setItToValue(kKrFalseString);
  EXPECT_EQ(no_handler.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(ValueText(scope.it_variable), "-4");
  // Without a handler its variables are out of reach, while those of the script are still found.
  EXPECT_FALSE(no_handler.findVariable(KrNAME("local"), node));
  EXPECT_TRUE(no_handler.findVariable(KrNAME("shared"), node));
  delete node;
  KrTheExecHandlerScope = handlers_scope;
}

// Runs texts through the real parser, with commands and handler calls replaced by statements that
// log their names.
class DoScriptTest : public ExecContextTest {
 protected:
  void SetUp() override {
    ExecContextTest::SetUp();
    // Starts from the core's own factory and replaces two entries, so the other statements are
    // still made as usual. TearDown puts the whole factory back.
    KrTheStatementFactory = kKrScriptCoreFactory;
    KrTheStatementFactory.createCommand = CreateCommand;
    KrTheStatementFactory.createHandlerCall = CreateHandlerCall;
    g_log.clear();
  }
  void TearDown() override {
    KrTheStatementFactory = kKrScriptCoreFactory;
    ExecContextTest::TearDown();
  }
  // Runs the text at line 10, column 4; answers the caller's status.
  KrExecStatus Do(const char *text) {
    KrAutoValue<__KrString> script(KrTestString(text));
    KrExecContext context(nullptr, nullptr, nullptr);
    context.doScriptText(script.get(), 10, 4);
    // Checked after every run, failed ones included: a text works on settings of its own and must
    // not change its caller's.
    EXPECT_EQ(KrTestText(context.getItemDelimiter()), ",");
    return context.getStatus();
  }
};

TEST_F(DoScriptTest, SettingsChangedByTheTextLastOnlyForIt) {
  EXPECT_EQ(Do("delim\nnote"), kKrExecStatusNormal);
  // The change made by the first statement holds within the text, where the tab is read back,
  // while Do() finds the comma again.
  EXPECT_EQ(g_log, "delim[\t],note");
  EXPECT_EQ(Errors(), "");
}

TEST_F(DoScriptTest, TheTextsLinesCountOnFromTheLineBeforeTheAskingStatements) {
  EXPECT_EQ(Do("where\n\nwhere"), kKrExecStatusNormal);
  EXPECT_EQ(g_log, "where@9,where@11");
}

TEST_F(DoScriptTest, AFailingStatementRecords162AndKeepsEarlierEffects) {
  EXPECT_EQ(Do("note; fail\nlater"), kKrExecStatusError);
  // A semicolon separates statements on one line. The first has run and is not undone, the second
  // fails, and the next line is not reached.
  EXPECT_EQ(g_log, "note,fail");
  // The error stands at the position of the asking statement, with the first line of the text as
  // its hint.
  EXPECT_EQ(Errors(), "162,10,4,note; fail");
}

TEST_F(DoScriptTest, ExitRepeatStopsTheTextAndTheCallerGoesOn) {
  // The exit status ends the text before "later", but it is not handed on: the caller sees a
  // normal status and does not leave a loop of its own.
  EXPECT_EQ(Do("note\nexit\nlater"), kKrExecStatusNormal);
  EXPECT_EQ(g_log, "note,exit");
  EXPECT_EQ(Errors(), "");
}

TEST_F(DoScriptTest, TextsThatDoNotParseRunNothing) {
  struct Case {
    const char *text;
    const char *errors;
  };
  // A line that starts with a literal gives 166 and a stray "else" gives 167, each with the
  // offending word. A statement that fails to parse gives 161 with the first line of the text,
  // which is why the hint there is "note".
  const Case kCases[] = {
      {"note\n42", "166,10,4,42"},
      {"note\nelse", "167,10,4,else"},
      {"note\nunparsable", "161,10,4,note"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrExecErrors->clear();
    g_log.clear();
    // Set to a value other than the usual one, to show that a parse which fails puts it back as it
    // found it.
    KrExplicitVariables = 1;
    EXPECT_EQ(Do(test.text), kKrExecStatusError);
    EXPECT_EQ(KrExplicitVariables, 1);
    KrExplicitVariables = 0;
    // "note" comes first in each text and would parse, yet it does not run: the whole text is
    // parsed before its first statement is executed.
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(Errors(), test.errors);
  }
}

TEST_F(DoScriptTest, WithoutAFactoryOnlyTheCoresOwnStatementsParse) {
  KrTheStatementFactory = kKrScriptCoreFactory;
  // A command without its node cannot be made.
  EXPECT_EQ(Do("put 1"), kKrExecStatusError);
  EXPECT_EQ(Errors(), "161,10,4,put 1");
  // Any other word calls the handler of its name, which nobody has here.
  KrExecErrors->clear();
  EXPECT_EQ(Do("note"), kKrExecStatusError);
  EXPECT_EQ(Errors(), "573,9,1,note\n162,10,4,note");
  // The control structures are the core's.
  KrExecErrors->clear();
  // The condition is false, so the call to "note" is parsed but not made; it would fail as above.
  // The repeat has an empty body and simply ends.
  EXPECT_EQ(Do("if false then note\nrepeat 2\nend repeat"), kKrExecStatusNormal);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
