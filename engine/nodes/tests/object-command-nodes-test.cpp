// The object commands run in a button's script on a small stack: the
// errors of what they resolve before acting, chunks of variables deleted
// through the engine, and the clipboard forms.
//
// Stack "Work" (the default stack): cards a and b; card a holds button
// "OK", field "F" (its text "one" and "two") and group "G" with button
// "Inner".
#include <sstream>

#include "engine/exec/tests/text-field.h"
#include "engine/exec/interface-object-refs.h"
#include "engine/exec/pasteboard.h"
#include "engine/nodes/tests/nodes-navigation-fixture.h"

namespace {

class ObjectCommandsTest : public KrNodesNavigationTest {
 protected:
  void SetUp() override {
    KrNodesNavigationTest::SetUp();
    work = stackOf("Work", "ab");
    KrCard *a = cardNamed(work, 'a');
    ok = control<KrButton>(work, "OK", a);
    field = control<KrTestTextField>(work, "F", a);
    field->setText("one\ntwo");
    inner = control<KrButton>(work, "Inner");
    box = control<KrGroup>(work, "G", a);
    work->removeControl(inner);
    box->appendControl(inner);
    KrDefaultStack.setObject(work);
  }
  // Runs the lines as the button's mouseUp: the log, or "error" and the
  // numbers of the error trace.
  std::string click(const std::string &lines) {
    setScript(ok, ("on mouseUp\n" + lines + "\nend mouseUp\n").c_str());
    s_log.clear();
    KrExecErrors->clear();
    if (send(ok, "mouseUp", true) != kKrExecStatusError) return log();
    std::istringstream text(KrTestErrorListText(KrExecErrors));
    std::string line, codes = "error";
    while (std::getline(text, line)) codes += " " + line.substr(0, line.find(','));
    return codes;
  }
  static std::string result() {
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(Krresult->getValue(), text.out()));
    return KrTestText(*text);
  }

  KrStack *work;
  KrButton *ok;
  KrTestTextField *field;
  KrButton *inner;
  KrGroup *box;
};

struct Case {
  const char *lines;
  const char *outcome;
};

// What a command resolves comes first: an object that is not there, or is
// of the wrong kind, fails with the command's number before any object is
// touched.
TEST_F(ObjectCommandsTest, WhatDoesNotResolveFailsWithTheCommandsNumber) {
  const Case kCases[] = {
      {"clone field 9", "106"},
      {"copy button \"OK\" to card 9", "126"},
      {"copy button \"OK\" and char 1 of field \"F\"", "640"},
      {"copy char 1 of field \"F\" and button \"OK\"", "640"},
      {"cut char 1 of field \"F\" and char 2 of field \"F\"", "640"},
      {"create button in button \"OK\"", "131"},
      {"create card in card 1", "131"},
      {"create stack in card 1", "131"},
      {"create widget as \"k\" in stack \"Main\"", "131"},
      {"delete session", "749"},
      {"delete button \"OK\" and char 1 of field \"F\"", "640"},
      {"delete char 1 of field \"F\" and button \"OK\"", "640"},
      {"put \"ab\" into x\n  delete char 1 of x and button \"OK\"", "640"},
      {"disable field 9", "145"},
      {"hilite char 1 of card 1", "145"},
      {"grab card 1", "232"},
      {"grab stack \"Main\"", "232"},
      {"ungroup group 9", "606"},
      {"ungroup button \"OK\"", "607"},
      {"place group 9 onto card 1", "387"},
      {"place button \"OK\" onto card 1", "389"},
      {"place group \"G\" onto card 9", "388"},
      {"place group \"G\" onto button \"OK\"", "390"},
      {"select text of card 1", "65"},
      {"select field 9", "524"},
      {"select text of field 9", "524"},
      {"show field 9", "547"},
      {"show button \"OK\" at \"nowhere\"", "546"},
      {"show \"some\" cards", "545"},
      {"hide field 9", "246"},
      {"move field 9 to 1,1", "325"},
      {"move button \"OK\" to 1,1 in \"long\"", "327"},
      {"move button \"OK\" to \"1,1\" & return & \"5\"", "329"},
      {"move button \"OK\" from 1,1 to \"there\"", "326"},
      {"move button \"OK\" from \"here\" to 1,1", "330"},
  };
  for (const Case &test : kCases) {
    const std::string outcome = click(test.lines);
    // The command's number follows the lines of the readers below it and
    // comes before the handler's own.
    EXPECT_NE(outcome.find(std::string(" ") + test.outcome + " "), std::string::npos)
        << test.lines << ": " << outcome;
  }
}

// Chunks of a variable go to the engine, each out of the value as the
// deletions before it left it; the variable forms delete the variable.
TEST_F(ObjectCommandsTest, DeletingChunksOfAVariableTakesThemOut) {
  const Case kCases[] = {
      {"put \"a,b,c\" into x\n  delete item 2 of x\n  note x", "a,c"},
      {"put \"abcd\" into x\n  clear char 1 of x and char 1 of x\n  note x", "cd"},
      {"put \"one two\" into x\n  delete word 1 of x\n  note x", "two"},
      {"put 1 into x[\"a\"]\n  put 2 into x[\"b\"]\n  delete variable x[\"a\"]\n  note x[\"a\"] & x[\"b\"]", "2"},
  };
  for (const Case &test : kCases) EXPECT_EQ(click(test.lines), test.outcome) << test.lines;
}

// The forms of show and hide that name pictures, windows, the title bar,
// tools and breaks are taken and do nothing.
TEST_F(ObjectCommandsTest, ThePictureAndWindowFormsDoNothing) {
  for (const char *lines : {"show card picture", "hide card picture", "show background picture",
                            "show picture of card 1", "hide picture of card 1", "show card window",
                            "hide bg window", "show titlebar", "hide titlebar", "show tool", "show page break"}) {
    EXPECT_EQ(click(std::string("  ") + lines + "\n  note \"ran\""), "ran") << lines;
    EXPECT_TRUE(ok->getFlag(kKrObjectFlagVisible)) << lines;
  }
}

// The folder, alias, file and file URL forms reach the files domain; the test's
// system makes and deletes nothing, which each reports in the result.
TEST_F(ObjectCommandsTest, TheFileFormsGoToTheFilesDomain) {
  const Case kCases[] = {
      {"create folder \"sub\"", "can't create that directory"},
      {"create directory \"sub\"", "can't create that directory"},
      {"create alias \"link\" to file \"target\"", "can't create that alias"},
      {"delete file \"gone\"", "can't delete that file"},
      {"delete folder \"gone\"", "can't delete that file"},
      {"delete url \"file:gone\"", "can't delete that file"},
      {"delete url \"no url\"", "invalid URL: no url"},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(click(test.lines), "") << test.lines;
    EXPECT_EQ(result(), test.outcome) << test.lines;
  }
}

// Copying a button is written and leaves the button where it was; an empty
// selection has nothing to write, a text run of a field that is not open
// is not written, and paste on an empty clipboard finds nothing.
TEST_F(ObjectCommandsTest, ACopiedButtonStaysAndWhatHasNoTextToWriteIsNotWritten) {
  const Case kCases[] = {
      {"paste", "can't paste (empty clipboard or locked destination)"},
      {"copy", ""},
      {"cut", ""},
      {"copy char 1 of field \"F\" to card 1", "unable to write to clipboard"},
      {"copy button \"OK\"", ""},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(click(test.lines), "") << test.lines;
    EXPECT_EQ(result(), test.outcome) << test.lines;
    EXPECT_EQ(box->getControls(), inner) << test.lines;
    EXPECT_EQ(ok->getParent(), cardNamed(work, 'a')) << test.lines;
  }
  KrPasteboardRelease();
}

}  // namespace
