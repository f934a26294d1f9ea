// The Engine global properties read and set by scripts: the running
// context's settings (which no other handler sees), the number format, the
// server settings that are taken and ignored, the limits, secure mode and
// the library mapping.
#include <cstring>
#include <string>

#include "engine/exec/engine-properties.h"
#include "engine/nodes/global-properties.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/deletion-pool.h"
#include "engine/runtime/program.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/keyword-table.h"

namespace {

// Sets and reads engine properties through short scripts and compares the text that comes back.
// Context settings last only as long as the handler that sets them, so setAndRead does the set and
// the read in one handler. Other settings live in engine globals that outlast a test, and tests
// that change the limits, switches or secure mode put those globals back at their end. Where a
// script cannot show the difference, as with the effective stack limit and the library mappings,
// the tests call the engine functions directly with a KrExecContext of their own.
class EnginePropertiesTest : public KrNodesScriptTest {
 protected:
  // The value "the <property>" reads after setting it to the text.
  std::string setAndRead(const char *property, const char *text) {
    // The text goes in as a quoted literal, so the setter gets a string and converts it itself. A
    // failed set makes run return text starting with "error: ", which the tests of refused values
    // rely on.
    return run(std::string("  local x\n  set the ") + property + " to \"" + text + "\"\n  put the " + property +
               " into x\n  return x");
  }
  // Looks for the code anywhere in the list, since it need not be the first entry. The comma after
  // it keeps a short code such as 45 from matching 453.
  static bool failedWith(const std::string &got, const char *code) {
    return got.rfind("error: ", 0) == 0 && got.find(std::string(code) + ",") != std::string::npos;
  }
};

// One row: the property, the text to set and the text expected back. Tests that only read leave
// the text empty, and SettingsOutsideTheirKindFail keeps an error code in the last field instead.
struct Case {
  const char *property;
  const char *text;
  const char *read;
};

TEST_F(EnginePropertiesTest, ContextSettingsStartAtTheirDefaults) {
  const Case kCases[] = {
      {"itemdel", "", ","},          {"itemdelimiter", "", ","},      {"columndelimiter", "", "\t"},
      {"linedel", "", "\n"},         {"rowdelimiter", "", "\n"},      {"numberformat", "", "0.######"},
      {"casesensitive", "", "false"}, {"formsensitive", "", "false"}, {"centurycutoff", "", "35"},
      {"convertoctals", "", "false"}, {"wholematches", "", "false"},  {"usesystemdate", "", "false"},
      {"useunicode", "", "false"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(run(std::string("  return the ") + test.property), test.read) << test.property;
}

TEST_F(EnginePropertiesTest, ContextSettingsReadBackAsSet) {
  // An empty delimiter is accepted and reads back empty. In a number format "#" before the point
  // comes back as "0", and a point with no decimals after it is dropped, so "#.00" reads "0.00"
  // and "0." reads "0". The century cutoff takes 32767, while 40000 fails in a later test.
  const Case kCases[] = {
      {"itemdelimiter", ";", ";"},      {"itemdel", "", ""},             {"columndel", "::", "::"},
      {"linedelimiter", "|", "|"},      {"rowdel", "row", "row"},        {"casesensitive", "true", "true"},
      {"formsensitive", "true", "true"}, {"convertoctals", "true", "true"}, {"wholematches", "true", "true"},
      {"usesystemdate", "true", "true"}, {"useunicode", "true", "true"},  {"centurycutoff", "50", "50"},
      {"centurycutoff", "-1", "-1"},    {"centurycutoff", "32767", "32767"},
      // The number format keeps its width and decimals, not its text.
      {"numberformat", "0.00", "0.00"}, {"numberformat", "#.00", "0.00"}, {"numberformat", ".00", ".00"},
      {"numberformat", "0.", "0"},      {"numberformat", "0", "0"},      {"numberformat", "000", "000"},
      {"numberformat", "00.0##", "00.0##"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(setAndRead(test.property, test.text), test.read) << test.property << " " << test.text;
}

TEST_F(EnginePropertiesTest, SettingsChangeWhatTheHandlerComputes) {
  // The property is set under its long name and read under its short one, which shows that both
  // reach one setting. The text is "a,b;c": split at ";" its second item is "c", where the default
  // comma would give "b;c".
  EXPECT_EQ(run("  set the itemdelimiter to \";\"\n  put the itemdel into x\n  return item 2 of (\"a,b\" & x & \"c\")"),
            "c");
  // Joining with empty text turns the number into text inside the handler, while its number format
  // is still in force.
  EXPECT_EQ(run("  set the numberformat to \"0.00\"\n  return 1/3 & \"\""), "0.33");
  EXPECT_EQ(run("  set the casesensitive to true\n  return \"A\" is \"a\""), "false");
}

// Each handler's context starts from the defaults: neither a callee nor a
// caller sees the other's settings.
TEST_F(EnginePropertiesTest, AHandlersSettingsStayInItsOwnContext) {
  ASSERT_TRUE(compile("function callee\n"
                      "  put the itemdel & the numberformat into seen\n"
                      "  set the itemdel to \"|\"\n"
                      "  set the numberformat to \"0.0\"\n"
                      "  return seen\n"
                      "end callee\n"
                      "function caller\n"
                      "  set the itemdel to \";\"\n"
                      "  set the numberformat to \"0.00\"\n"
                      "  put callee() into inner\n"
                      "  return inner & \"/\" & the itemdel & the numberformat\n"
                      "end caller\n"))
      << parseErrors();
  // Before the slash is what the callee saw on entry, the default "," and "0.######", although the
  // caller had already set its own. After it are the caller's ";" and "0.00", untouched by the
  // callee's "|" and "0.0".
  EXPECT_EQ(value("caller"), ",0.######/;0.00");
}

TEST_F(EnginePropertiesTest, SettingsOutsideTheirKindFail) {
  const Case kCases[] = {
      {"centurycutoff", "40000", "453"},
      {"centurycutoff", "soon", ""},
      {"casesensitive", "maybe", ""},
      {"errormode", "debugger", "855"},
      {"errormode", "", "855"},
      {"outputlineendings", "crlf lf", "855"},
  };
  for (const Case &test : kCases) {
    const std::string got = setAndRead(test.property, test.text);
    EXPECT_EQ(got.rfind("error: ", 0), 0u) << test.property << " " << test.text << ": " << got;
    // An empty code means that any error will do; otherwise the given code must be in the list.
    if (test.read[0] != '\0') {
      EXPECT_TRUE(failedWith(got, test.read)) << test.property << " " << test.text << ": " << got;
    }
  }
}

TEST_F(EnginePropertiesTest, ServerSettingsAreTakenAndIgnored) {
  // Values are still checked, though not kept: the error mode takes "quiet" here but refuses
  // "debugger" in the test above. What reads back is fixed, so both "utf8" and "mac" give
  // "windows-1252".
  const Case kCases[] = {
      {"errormode", "quiet", ""},
      {"errormode", "inline", ""},
      {"outputlineendings", "lf", "crlf"},
      {"outputtextencoding", "utf8", "windows-1252"},
      {"outputtextencoding", "mac", "windows-1252"},
      {"sessionsavepath", "/tmp", ""},
      {"sessioncookiename", "c", ""},
      {"sessionid", "42", ""},
      {"sessionlifetime", "60", "0"},
      {"scriptexecutionerrors", "", ""},
      {"scriptparsingerrors", "", ""},
  };
  for (const Case &test : kCases) {
    // Rows without a text are only read; nothing is set for them.
    if (test.text[0] == '\0') {
      EXPECT_EQ(run(std::string("  return the ") + test.property), test.read) << test.property;
      continue;
    }
    EXPECT_EQ(setAndRead(test.property, test.text), test.read) << test.property << " " << test.text;
  }
}

TEST_F(EnginePropertiesTest, EngineSwitchesAreGlobal) {
  const Case kCases[] = {
      {"allowinterrupts", "false", "false"}, {"allowinterrupts", "true", "true"},
      {"preservevariables", "true", "true"}, {"preservevars", "false", "false"},
      {"explicitvars", "true", "true"},      {"explicitvariables", "false", "false"},
      {"imagecachelimit", "1000", "1000"},   {"imagecachelimit", "268435456", "268435456"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(setAndRead(test.property, test.text), test.read) << test.property << " " << test.text;
  EXPECT_EQ(run("  return the imagecacheusage"), "0");
  EXPECT_EQ(run("  return the address"), "unknown");
  // These switches are engine globals, not part of a handler's context, so they would carry over
  // into later tests.
  KrAllowInterrupts = 1;
  KrExplicitVariables = 0;
  KrPreserveVariables = 0;
}

TEST_F(EnginePropertiesTest, StackAndRecursionLimitsStayWithinTheReserve) {
  const uint32_t stack_size = KrStackSize, in_use = KrStackSizeInUse, recursion = KrRecursionLimit;
  // Fixes the reserve in force at 8 MiB, so that the limits expected below can be worked out from
  // it.
  KrStackSizeInUse = 8388608;
  EXPECT_EQ(setAndRead("stacklimit", "16777216"), "16777216");
  // Setting the stack limit only records a request; the reserve in force stays the same.
  EXPECT_EQ(KrStackSizeInUse, 8388608u);
  // The recursion limit is held between 65536 and the reserve in force less 65536, here 8388608 -
  // 65536 = 8323072. The 16777216 just asked for as stack limit does not raise that upper bound.
  EXPECT_EQ(setAndRead("recursionlimit", "1"), "65536");
  EXPECT_EQ(setAndRead("recursionlimit", "100000"), "100000");
  EXPECT_EQ(setAndRead("recursionlimit", "16777216"), std::to_string(8388608 - 65536));
  // With the fibre's base known, the limit stays above three times the
  // stack already in use.
  KrSetStackBase(static_cast<char *>(__builtin_frame_address(0)) + 100000);
  EXPECT_GE(std::stoul(setAndRead("recursionlimit", "1")), 300000u);
  // The invented base has to go before the test returns, as it was measured from a frame that will
  // no longer exist.
  KrSetStackBase(nullptr);
  KrStackSize = stack_size;
  KrStackSizeInUse = in_use;
  KrSetRecursionLimit(recursion);
}

// The plain stacklimit asks for a reserve; the effective row reads the one
// in force and has no setter, so the property node refuses to set it.
TEST_F(EnginePropertiesTest, TheEffectiveStackLimitIsTheReserveInForce) {
  KrGlobalPropertiesInstall();
  // The two lookups differ only in the third argument, which selects the effective row of the same
  // property.
  const KrPropertyInfo *plain =
      KrPropertyTableFind(&*KrTheGlobalPropertyTable, kKrPropertyStacklimit, false, false, 0);
  const KrPropertyInfo *effective =
      KrPropertyTableFind(&*KrTheGlobalPropertyTable, kKrPropertyStacklimit, true, false, 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(effective, nullptr);
  EXPECT_NE(plain->setter, nullptr);
  EXPECT_EQ(effective->setter, nullptr);
  const uint32_t stack_size = KrStackSize;
  // Changes only the requested size, so the two getters can be told apart: the plain one must
  // follow it to 1048576 while the effective one still gives KrStackSizeInUse.
  KrStackSize = 1048576;
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value;
  KrPropertyInfoCallGetter(context, *effective, nullptr, value);
  EXPECT_EQ(value.uint, KrStackSizeInUse);
  KrPropertyInfoCallGetter(context, *plain, nullptr, value);
  EXPECT_EQ(value.uint, 1048576u);
  KrStackSize = stack_size;
}

// Restrictions are only ever added.
TEST_F(EnginePropertiesTest, SecureModeOnlyTightens) {
  const char kAll[] =
      "disk,network,process,registryRead,registryWrite,printing,privacy,applescript,doalternate,external,extension";
  EXPECT_EQ(run("  return the securitycategories"), kAll);
  EXPECT_EQ(run("  return the securitypermissions"), kAll);
  EXPECT_EQ(run("  return the securemode"), "false");
  // An unknown category is dropped without an error. The next line asks for all categories and
  // still gets these two, because a set keeps only what was permitted before.
  EXPECT_EQ(setAndRead("securitypermissions", "disk,network,bogus"), "disk,network");
  EXPECT_EQ(setAndRead("securitypermissions", kAll), "disk,network");
  EXPECT_EQ(run("  return the securemode"), "false");
  // Setting secure mode turns it on whatever the value, even "false". No permission is left after
  // that, while the list of categories stays complete.
  EXPECT_EQ(setAndRead("securemode", "false"), "true");
  EXPECT_EQ(KrSecureMode, 1);
  EXPECT_EQ(run("  return the securitypermissions"), "");
  EXPECT_EQ(run("  return the securitycategories"), kAll);
  // Scripts cannot lift a restriction, so the globals are cleared directly; otherwise every later
  // test in this process would run restricted.
  KrSecurityRestrictions = 0;
  KrSecureMode = 0;
}

TEST_F(EnginePropertiesTest, LibraryMappingsNeedAnEntry) {
  KrAutoValue<__KrName> key;
  // The two names differ only in case: the mapping is stored under the first and looked up under
  // the second.
  ASSERT_TRUE(KrNameCreateWithNativeChars("MyLib", 5, key.out()));
  KrAutoValue<__KrName> other;
  ASSERT_TRUE(KrNameCreateWithNativeChars("mylib", 5, other.out()));
  KrAutoValue<__KrString> path(KrTestString("C:/libs/mylib.dll"));
  KrExecContext context(nullptr, nullptr, nullptr);
  __KrString *found = nullptr;
  // This lookup runs before the test installs its dispatcher and fails with 907, the same code as
  // a missing entry gives later.
  KrEngineGetLibraryMapping(context, *key, found);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(KrTestExecErrors().substr(0, 4), "907,");

  // The pools are set up before the dispatcher is created and finalized after it is deleted, so
  // they span its whole life.
  ASSERT_TRUE(KrDeletionPoolsInitialize());
  KrDispatch *root = new KrDispatch;
  KrTheDispatcher = root;
  KrExecErrors->clear();
  // The failed lookup leaves both an error entry and an error status in the shared context; both
  // are reset so that the next call is judged on its own.
  context.setStatus(kKrExecStatusNormal);
  KrEngineGetLibraryMapping(context, *key, found);
  EXPECT_EQ(KrTestExecErrors().substr(0, 4), "907,");
  KrExecErrors->clear();
  context.setStatus(kKrExecStatusNormal);
  KrEngineSetLibraryMapping(context, *key, *path);
  KrEngineGetLibraryMapping(context, *other, found);
  EXPECT_EQ(KrTestExecErrors(), "");
  EXPECT_EQ(found == nullptr ? "" : KrTestText(found), "C:/libs/mylib.dll");
  // The getter hands over a reference, so the caller releases it. The pointer is nulled before the
  // next lookup, which shows that a failure leaves it alone.
  KrValueRelease(found);
  // An empty path is no mapping.
  KrEngineSetLibraryMapping(context, *key, kKrEmptyString);
  found = nullptr;
  KrEngineGetLibraryMapping(context, *key, found);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(KrTestExecErrors().substr(0, 4), "907,");
  // Cleared before the delete, so the global never points at a destroyed dispatcher.
  KrTheDispatcher = nullptr;
  delete root;
  KrDeletionPoolsFinalize();
}

}  // namespace
