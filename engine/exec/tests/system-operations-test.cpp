// The small system operations: fixed and measured answers, the screen's
// kind, the events this platform cannot send, the alternate languages,
// compacting and importing with their errors, and the legacy settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/exec/system-operations.h"
#include "engine/exec/tests/files-processes-fixture.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/script/exec-errors.h"
#include "foundation/proper-list.h"

namespace {

// Drives the small system operations against a screen whose visual class can be set and a system
// that lists two alternate languages. The fixture installs both before each test. Operations
// report trouble in two ways, which the checks keep apart: a text in the result, read by result(),
// or an error number, read by failure(). Several tests change the global security restrictions
// midway, so the order of their steps matters.
class VisualScreen : public KrScreen {
 public:
  uint16_t getVisualClass() override { return visual; }
  // Public so that a test can change it between calls; 4 is the class answered as "TrueColor".
  uint16_t visual = 4;
};

class LanguageSystem : public KrPosixSystem {
 public:
  bool getAlternateLanguages(__KrProperList *&r_languages) override {
    if (!KrProperListCreateMutable(r_languages)) return false;
    // Pushing onto the back keeps this order, which the joined list of languages is later checked
    // against.
    for (const char *name : {"vbscript", "javascript"}) {
      KrAutoValue<__KrString> language;
      if (!KrStringCreateWithCString(name, language.out()) ||
          !KrProperListPushElementOntoBack(r_languages, language.get()))
        return false;
    }
    return true;
  }
};

class SystemOperationsTest : public KrProcessesTest {
 protected:
  // The members are constructed before SetUp runs and destroyed after TearDown, so the pointers
  // handed to the base stay valid for the whole test.
  void SetUp() override { KrProcessesTest::SetUp(&system_, &screen_); }

  LanguageSystem system_;
  VisualScreen screen_;
};

TEST_F(SystemOperationsTest, FixedAndMeasuredAnswers) {
  int32_t bytes = 0;
  ASSERT_TRUE(KrEngineEvalHeapSpace(context, bytes));
  EXPECT_EQ(bytes, 1000000);
  ASSERT_TRUE(KrEngineEvalStackSpace(context, bytes));
  EXPECT_EQ(bytes, 1000000);

  // The size arrives as a double, so it can be negative or, like 1e300, beyond any integer size.
  // Both must give false while the call itself succeeds.
  const std::pair<double, bool> blocks[] = {{0, true}, {4096, true}, {-1, false}, {1e300, false}};
  for (const auto &[size, expected] : blocks) {
    bool result = !expected;
    ASSERT_TRUE(KrEngineEvalHasMemory(context, size, result));
    EXPECT_EQ(result, expected) << size;
  }
  // The whole text has to be a number: an exponent is accepted, but trailing letters and empty
  // text are not.
  const std::pair<const char *, bool> numbers[] = {{"12", true}, {"-3.5e2", true}, {"12a", false}, {"", false}};
  for (const auto &[text, expected] : numbers) {
    bool result = !expected;
    ASSERT_TRUE(KrEngineEvalIsNumber(context, string(text), result));
    EXPECT_EQ(result, expected) << text;
  }

  // A class without a name, here 9, gives an empty name and no error.
  const std::pair<uint16_t, const char *> visuals[] = {{0, "StaticGray"}, {3, "PseudoColor"}, {4, "TrueColor"},
                                                       {5, "DirectColor"}, {9, ""}};
  for (const auto &[visual, name] : visuals) {
    screen_.visual = visual;
    KrAutoValue<__KrName> type;
    ASSERT_TRUE(KrInterfaceEvalScreenType(context, type.out()));
    EXPECT_EQ(KrTestText(KrNameGetString(type.get())), name);
  }
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrInterfaceEvalMenus(context, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "");
  ASSERT_TRUE(KrInterfaceEvalMenuButton(context, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "");
  KrInterfaceExecLockColormap(context);
  EXPECT_EQ(KrLockColormap, 1);
  KrInterfaceExecUnlockColormap(context);
  EXPECT_EQ(KrLockColormap, 0);
}

TEST_F(SystemOperationsTest, EventsAreNotSupportedAndAlternateLanguagesListed) {
  KrEngineExecReply(context, string("x"), nullptr);
  EXPECT_EQ(result(), "not supported");
  // Clears the result between calls so that "not supported" cannot be left over from the call
  // before.
  context.setTheResultToEmpty();
  KrEngineExecRequestFromProgram(context, string("x"), string("Finder"));
  EXPECT_EQ(result(), "not supported");
  EXPECT_EQ(it(), "");
  context.setTheResultToEmpty();
  // An eight-character event id passes the id check and gets as far as "not supported"; the four
  // characters of "misc" below raise the event id error instead.
  KrEngineExecSendToProgram(context, string("hi"), string("Finder"), string("miscdosc"), false);
  EXPECT_EQ(result(), "not supported");
  KrEngineExecSendToProgram(context, string("hi"), string("Finder"), string("misc"), false);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSendToProgramEventId));
  KrSecurityRestrictions = kKrSecurityProcess;
  KrEngineExecSendToProgram(context, string("hi"), string("Finder"), nullptr, false);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureProcess));

  KrSecurityRestrictions = 0;
  KrAutoValue<__KrString> languages;
  ASSERT_TRUE(KrEngineEvalAlternateLanguages(context, languages.out()));
  EXPECT_EQ(KrTestText(languages.get()), "vbscript\njavascript");
  // Under this restriction the listing still succeeds but comes back empty.
  KrSecurityRestrictions = kKrSecurityDoAlternate;
  ASSERT_TRUE(KrEngineEvalAlternateLanguages(context, languages.out()));
  EXPECT_EQ(KrTestText(languages.get()), "");
  KrEngineExecDoAsUnsupported(context, string("x"));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorDoAsUnsupported));
}

TEST_F(SystemOperationsTest, CompactAndImportReportWhatTheyCannotDo) {
  KrInterfaceExecCompactStack(context, nullptr);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorCompactObject));

  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/kr-import-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/picture.eps";
  KrTestWriteFile(file, "%!PS-Adobe-3.0 EPSF-3.0\n");
  // A missing file fails at opening, while the file written above opens and then fails at reading,
  // so the two errors tell the stages apart.
  KrInterfaceExecImportEps(context, string(std::string(folder) + "/missing.eps"));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorImportOpen));
  KrInterfaceExecImportEps(context, string(file));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorImportRead));
  KrInterfaceExecImportHyperCardStack(context, string(file));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorImportRead));
  // The same file gave a read error just before, so the secure-disk error now shows that the
  // restriction is tested ahead of reading.
  KrSecurityRestrictions = kKrSecurityDisk;
  KrInterfaceExecImportHyperCardStack(context, string(file));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureDisk));
  // The file goes first because a folder can be removed only when empty.
  std::remove(file.c_str());
  std::remove(folder);
}

TEST_F(SystemOperationsTest, LegacySettingsKeepOrIgnoreWhatIsSet) {
  bool flag = false;
  // Setting false has no effect: the getter still answers true, which the flag's initial false
  // makes visible.
  KrEngineSetUserModify(context, false);
  KrEngineGetUserModify(context, flag);
  EXPECT_TRUE(flag);
  KrAutoValue<__KrString> text;
  // The text is accepted and dropped, so the buffer mode below is still "millions".
  KrEngineSetIgnoredText(context, string("thousands"));
  KrEngineGetBufferMode(context, text.out());
  EXPECT_EQ(KrTestText(text.get()), "millions");
}

}  // namespace
