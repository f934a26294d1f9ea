// The dialogs of answer and ask: the dialog data a dialog stack is given
// (NUL characters shown as "^"), how its reply becomes it and the result,
// the platform's choosers and print dialogs when they are to be used, the
// secure-mode refusals and the custom colours of the colour dialog.
#include "engine/exec/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exec/printing.h"
#include "engine/exec/tests/interface-windows-fixture.h"
#include "engine/exec/tests/it-scope.h"
#include "engine/runtime/secure-mode.h"

namespace {

// What the dialog stack saw and what it answers; null answers nothing, so
// the data stays as the engine wrote it.
std::string s_seen;
// Not copied: it points at the test's literal. The length is kept apart because a reply may itself
// contain a NUL.
const char16_t *s_reply = nullptr;
uint32_t s_reply_length = 0;
// The stacks made by dialogStack, which HandleReply closes once the reply is in place.
std::vector<KrStack *> s_dialogs;

// NUL becomes "^" and each unit from 128 up becomes "?", so the expected texts can be plain
// literals. The caller keeps its reference to the text.
std::string Shown(__KrString *text) {
  std::string shown;
  for (uint32_t index = 0; index < KrStringGetLength(text); ++index) {
    const char16_t unit = KrStringGetCharAtIndex(text, index);
    shown += unit == 0 ? '^' : unit < 128 ? char(unit) : '?';
  }
  return shown;
}

// "dialogReply" in a dialog stack's script: notes the dialog data and leaves the
// test's reply in it.
bool ClaimReply(__KrName *name) { return KrTestText(KrNameGetString(name)) == "dialogReply"; }
// The data is copied out before the reply is written, since both live in the same variable and the
// reply replaces what the engine put there.
bool HandleReply(KrExecContext &, __KrName *, KrParameter *, KrExecStatus &r_status) {
  KrAutoValue<__KrString> data;
  EXPECT_TRUE(KrStringCopy(reinterpret_cast<__KrString *>(Krdialogdata->getValue()), data.out()));
  s_seen = Shown(data.get());
  if (s_reply != nullptr) {
    KrAutoValue<__KrString> reply;
    EXPECT_TRUE(KrStringCreateWithChars(s_reply, s_reply_length, reply.out()));
    EXPECT_TRUE(Krdialogdata->setValue(reply.get()));
  }
  // The user's click closes the dialog.
  for (KrStack *dialog : s_dialogs) dialog->close();
  r_status = kKrExecStatusNormal;
  return true;
}

// A screen that has the platform's dialogs.
class DialogScreen : public KrWindowNotingScreen {
 public:
  // Every feature outside the range is denied here without asking the base class.
  bool hasFeature(uint32_t feature) override { return feature >= 1 && feature <= 3; }
};

// Holds copies as std::string, so a test can check a call's arguments after the engine's own
// strings are gone.
struct ChooserCall {
  std::string filter;
  std::vector<std::string> types;
  std::string initial;
  uint32_t options;
};
std::vector<ChooserCall> s_chooser_calls;
const char *s_chosen_paths = nullptr;
const char *s_chosen_type = nullptr;
KrColor s_initial_color;
KrColor s_custom[kKrCustomColorCount];

// Keeps a null argument apart from an empty one: null shows as the given word, empty as "".
std::string TextOr(__KrString *text, const char *none) { return text != nullptr ? KrTestText(text) : none; }

// Stands in for the platform's file chooser: it notes the call and answers at once with
// s_chosen_paths and s_chosen_type. Null paths are how a chooser reports a cancel. The strings it
// returns are new ones handed to the caller.
void ChooseFile(__KrString *, __KrString *, __KrString *filter, __KrString *const *types, uint32_t type_count,
                __KrString *initial, uint32_t options, __KrString *&r_paths, __KrString *&r_type) {
  ChooserCall call{TextOr(filter, "<none>"), {}, TextOr(initial, "<none>"), options};
  for (uint32_t index = 0; index < type_count; ++index) call.types.push_back(KrTestText(types[index]));
  s_chooser_calls.push_back(call);
  r_paths = s_chosen_paths != nullptr ? KrTestString(s_chosen_paths) : nullptr;
  r_type = s_chosen_type != nullptr ? KrTestString(s_chosen_type) : nullptr;
}

class DialogsTest : public KrInterfaceWindowsTest {
 protected:
  void SetUp() override {
    KrInterfaceWindowsTest::SetUp();
    windows.make_windows = false;
    ASSERT_TRUE(KrVariableCreate(Krdialogdata));
    // Makes "dialogReply" in a stack's script reach HandleReply.
    KrTheHandlerProviders = {ClaimReply, HandleReply};
    KrTheExecHandlerScope = &scope;
    // The scope stands in for the running handler, so the "it" that a dialog sets lands in
    // scope.variable, where it() reads it.
    context.setHandler(reinterpret_cast<KrScriptHandler *>(&scope));
    s_seen.clear();
    s_reply = nullptr;
    s_chooser_calls.clear();
    s_dialogs.clear();
    s_chosen_paths = s_chosen_type = nullptr;
    // Tests replace single entries of KrTheSystemDialogs; installing again here and in TearDown
    // keeps one test's chooser from answering in another.
    KrInterfaceInstallNoSystemChoosers();
    KrPrintingInstall();
  }
  void TearDown() override {
    KrInterfaceInstallNoSystemChoosers();
    KrPrintingInstall();
    KrSecurityRestrictions = 0;
    KrSystemFileSelector = KrSystemColorSelector = KrSystemPrintSelector = 1;
    // system_screen is a member of this fixture, so the global must stop pointing at it before the
    // fixture is destroyed.
    KrTheScreen = &windows;
    KrTheExecHandlerScope = nullptr;
    KrVariableDestroy(Krdialogdata);
    Krdialogdata = nullptr;
    KrInterfaceWindowsTest::TearDown();
  }

  // A stack of the name whose opening runs "reply".
  void dialogStack(const char *stack_name) {
    // The whole exchange happens while the stack opens: openStack runs "dialogReply", HandleReply
    // notes the data, writes the reply and closes the stack, and the engine then reads the
    // variable. The reply must therefore be set before the dialog is called.
    KrTestStack *made = mainStack(stack_name, 1);
    setScript(made, "on openStack\n  dialogReply\nend openStack\n");
    s_dialogs.push_back(made);
  }
  void answerWith(const char16_t *reply, uint32_t length) {
    s_reply = reply;
    s_reply_length = length;
  }
  // The length stops at the first NUL, so a reply that is a lone NUL needs the overload with an
  // explicit length.
  void answerWith(const char16_t *reply) { answerWith(reply, uint32_t(std::char_traits<char16_t>::length(reply))); }
  // Goes through Shown, so NULs left in "it" when the data itself comes back are visible.
  std::string it() {
    KrExecValue copy = scope.variable->getExecValue();
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(KrExecValueGetValueInPlace(copy), text.out()));
    return Shown(text.get());
  }
  void useSystemDialogs() { KrTheScreen = &system_screen; }
  // The platform has both choosers; each test gives the ones it calls.
  void usePlatformChoosers() {
    useSystemDialogs();
    // Both halves are needed: with only the screen's features and no chooser on the platform, the
    // engine still opens the stacks.
    KrTheSystemDialogs.has_chooser = [](KrSystemChooser) { return true; };
  }

  KrItScope scope;
  KrExecContext context{nullptr, nullptr, nullptr};
  DialogScreen system_screen;
};

// Owns the strings of an array argument and releases them at the end of the scope; the pointer
// from data() is good only while this object lives.
struct Texts {
  std::vector<__KrString *> texts;
  explicit Texts(std::initializer_list<const char *> items) {
    for (const char *item : items) texts.push_back(KrTestString(item));
  }
  ~Texts() {
    for (__KrString *text : texts) KrValueRelease(text);
  }
  __KrString *const *data() const { return texts.data(); }
  uint32_t count() const { return uint32_t(texts.size()); }
};

TEST_F(DialogsTest, AnswerGivesTheStackItsDataAndTakesItsReply) {
  dialogStack("Answer Dialog");
  Texts buttons({"Yes", "No"});
  KrAutoValue<__KrString> prompt(KrTestString("Go on?"));
  KrAutoValue<__KrString> title(KrTestString("T"));
  answerWith(u"No");
  KrInterfaceExecAnswer(context, kKrDialogKindWarning, prompt.get(), buttons.data(), buttons.count(), title.get(),
                        false);
  // The parts are the kind, the title, the prompt, the buttons one to a line, and whether the
  // prompt runs right to left.
  EXPECT_EQ(s_seen, "answer warning^T^Go on?^Yes\nNo^false");
  EXPECT_EQ(it(), "No");
  EXPECT_EQ(result(), "");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);

  // An empty reply is a cancel; a prompt in a right-to-left script says so.
  const char16_t kHebrew[] = u"\u05E9\u05DC\u05D5\u05DD";
  KrAutoValue<__KrString> hebrew;
  ASSERT_TRUE(KrStringCreateWithChars(kHebrew, 4, hebrew.out()));
  answerWith(u"");
  KrInterfaceExecAnswer(context, kKrDialogKindPlain, hebrew.get(), nullptr, 0, nullptr, false);
  EXPECT_EQ(s_seen, "answer plain^^????^^true");
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "Cancel");
}

TEST_F(DialogsTest, WithoutADialogStackTheDataIsTheReply) {
  KrAutoValue<__KrString> prompt(KrTestString("Hello"));
  KrInterfaceExecAnswer(context, kKrDialogKindInformation, prompt.get(), nullptr, 0, nullptr, false);
  // With no stack to change it, the variable still holds what the engine wrote. That is not empty,
  // so it counts as a reply and the result stays empty.
  EXPECT_EQ(it(), "answer information^^Hello^^false");
  EXPECT_EQ(result(), "");
  // The flag picks the kind: false gives "ask password" here, true gives "ask clear" in the next
  // test. Neither carries the right-to-left part that a question has.
  KrInterfaceExecAskPassword(context, false, prompt.get(), nullptr, false, nullptr, false);
  EXPECT_EQ(it(), "ask password^^Hello^");
}

TEST_F(DialogsTest, OnlyALoneNulCancelsAnAsk) {
  dialogStack("Ask Dialog");
  KrAutoValue<__KrString> question(KrTestString("Name?"));
  // Each argument is cut at its first NUL.
  const char16_t kDefault[] = u"Ann\0Bob";
  KrAutoValue<__KrString> answer;
  // All seven units are passed, so the NUL is really inside the argument. Uncut, it would read as
  // a separator and "Bob" as a part of its own.
  ASSERT_TRUE(KrStringCreateWithChars(kDefault, 7, answer.out()));
  answerWith(u"Zoe");
  KrInterfaceExecAskQuestion(context, kKrDialogKindQuestion, question.get(), answer.get(), true, nullptr, false);
  EXPECT_EQ(s_seen, "ask question^^Name?^Ann^false");
  EXPECT_EQ(it(), "Zoe");
  EXPECT_EQ(result(), "");
  // Unlike answer, ask takes an empty reply as an empty answer: the user may clear the field and
  // accept.
  answerWith(u"");
  KrInterfaceExecAskQuestion(context, kKrDialogKindQuestion, question.get(), nullptr, false, nullptr, false);
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "");
  answerWith(u"\0", 1);
  KrInterfaceExecAskPassword(context, true, question.get(), nullptr, false, nullptr, false);
  EXPECT_EQ(s_seen, "ask clear^^Name?^");
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "Cancel");
}

TEST_F(DialogsTest, TheFileSelectorStackTakesFiveArgumentsAndFoldersFour) {
  dialogStack("File Selector");
  usePlatformChoosers();
  KrTheSystemDialogs.choose_file = ChooseFile;
  // Sends file dialogs to the stack although the platform has a chooser; the empty s_chooser_calls
  // below proves that the chooser was not asked.
  KrSystemFileSelector = 0;
  KrAutoValue<__KrString> prompt(KrTestString("Pick"));
  KrAutoValue<__KrString> initial(KrTestString("/tmp/a.txt"));
  KrAutoValue<__KrString> filter(KrTestString("Text,*.txt"));
  Texts types({"Images|png,jpg\nGIF|gif", "All|"});
  answerWith(u"/tmp/b.png");
  KrInterfaceExecAnswerFileWithTypes(context, true, prompt.get(), initial.get(), types.data(), types.count(), nullptr,
                                     false);
  // After the kind come five parts: title, prompt, filter, initial path and types. The filter is
  // empty here, and the two type texts are joined by a newline into one part.
  EXPECT_EQ(s_seen, "answer files^^Pick^^/tmp/a.txt^Images|png,jpg\nGIF|gif\nAll|");
  EXPECT_EQ(it(), "/tmp/b.png");
  EXPECT_EQ(result(), "");
  EXPECT_TRUE(s_chooser_calls.empty());

  answerWith(u"");
  KrInterfaceExecAskFileWithFilter(context, prompt.get(), nullptr, filter.get(), nullptr, false);
  EXPECT_EQ(s_seen, "ask file^^Pick^Text,*.txt^^");
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "Cancel");

  answerWith(u"/tmp");
  KrInterfaceExecAnswerFolder(context, prompt.get(), initial.get(), nullptr, false);
  // A folder dialog has only four parts after the kind, so the initial path directly follows the
  // prompt.
  EXPECT_EQ(s_seen, "answer folder^^Pick^/tmp/a.txt^");
  EXPECT_EQ(it(), "/tmp");
}

TEST_F(DialogsTest, ThePlatformsChooserGetsTheOptionsAndTheTypesOneEach) {
  usePlatformChoosers();
  KrTheSystemDialogs.choose_file = ChooseFile;
  KrAutoValue<__KrString> prompt(KrTestString("Pick"));
  Texts types({"Images|png,jpg\nGIF|gif"});
  s_chosen_paths = "/a.png\n/b.gif";
  s_chosen_type = "Images";
  // The first flag asks for several files and the last for a sheet, which the options checked
  // below show as two separate bits.
  KrInterfaceExecAnswerFileWithTypes(context, true, prompt.get(), nullptr, types.data(), types.count(), nullptr,
                                     true);
  ASSERT_EQ(s_chooser_calls.size(), 1u);
  // One text with two lines reaches the chooser as two types, where the stack gets all types as
  // one part.
  EXPECT_EQ(s_chooser_calls[0].types, (std::vector<std::string>{"Images|png,jpg", "GIF|gif"}));
  EXPECT_EQ(s_chooser_calls[0].options, uint32_t(kKrSystemDialogSeveralFiles | kKrSystemDialogSheet));
  EXPECT_EQ(it(), "/a.png\n/b.gif");
  EXPECT_EQ(result(), "Images");

  // Only the paths are cleared. s_chosen_type is still "Images", so the result below shows that a
  // cancel wins over a type the chooser returned.
  s_chosen_paths = nullptr;
  // The prompt doubles as the initial path, which is why "Pick" turns up as the initial text.
  KrInterfaceExecAskFile(context, prompt.get(), prompt.get(), nullptr, false);
  EXPECT_EQ(s_chooser_calls[1].options, uint32_t(kKrSystemDialogSave));
  EXPECT_EQ(s_chooser_calls[1].initial, "Pick");
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "Cancel");
  EXPECT_TRUE(s_seen.empty());
}

TEST_F(DialogsTest, AScreenWithChoosersUsesTheStacksWhileThePlatformHasNone) {
  dialogStack("File Selector");
  dialogStack("Color Chooser");
  // Only the screen claims the dialogs; the choosers are still the absent ones that SetUp
  // installed.
  useSystemDialogs();
  KrAutoValue<__KrString> prompt(KrTestString("Pick"));
  answerWith(u"/tmp/c.txt");
  KrInterfaceExecAnswerFile(context, false, prompt.get(), nullptr, nullptr, false);
  EXPECT_EQ(s_seen, "answer file^^Pick^^^");
  EXPECT_EQ(it(), "/tmp/c.txt");
  answerWith(u"4,5,6");
  KrInterfaceExecAnswerColor(context, nullptr, nullptr, false);
  EXPECT_EQ(s_seen, "answer color^^");
  EXPECT_EQ(it(), "4,5,6");
}

TEST_F(DialogsTest, SecureModeRefusesFileAndPrintDialogs) {
  usePlatformChoosers();
  KrTheSystemDialogs.choose_file = ChooseFile;
  KrSecurityRestrictions = kKrSecurityDisk | kKrSecurityPrinting;
  KrAutoValue<__KrString> prompt(KrTestString("Pick"));
  KrInterfaceExecAnswerFolder(context, prompt.get(), nullptr, nullptr, false);
  EXPECT_EQ(firstError(), 679u);
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  EXPECT_TRUE(s_chooser_calls.empty());
  // The folder's error and status are cleared first; otherwise firstError would go on giving 679
  // and the print check would prove nothing.
  KrExecErrors->clear();
  context.setStatus(kKrExecStatusNormal);
  KrPrintingExecAnswerPrinter(context, false);
  EXPECT_EQ(firstError(), 684u);
}

TEST_F(DialogsTest, AnyPrintDialogReplyButTheEmptyOneIsACancel) {
  dialogStack("Page Setup Dialog");
  // The reverse of the file dialogs: for print dialogs an empty reply means the user accepted.
  answerWith(u"");
  KrPrintingExecAnswerPageSetup(context, false);
  EXPECT_EQ(s_seen, "answer pagesetup");
  EXPECT_EQ(result(), "");
  // No "Print Dialog" stack: the data comes back, which is a cancel.
  KrPrintingExecAnswerPrinter(context, false);
  EXPECT_EQ(it(), "answer printer");
  EXPECT_EQ(result(), "Cancel");

  useSystemDialogs();
  // Returning true means the dialog ran, and its reply is judged by the same rule as a stack's:
  // "cancel" is not empty, so it is a cancel.
  KrTheSystemDialogs.print_dialog = [](bool, __KrString *&r_reply) {
    r_reply = KrTestString("cancel");
    return true;
  };
  KrPrintingExecAnswerPrinter(context, false);
  EXPECT_EQ(it(), "cancel");
  EXPECT_EQ(result(), "Cancel");
  // Returning false means the dialog could not be run, which is an error in the script and not a
  // cancel.
  KrTheSystemDialogs.print_dialog = [](bool, __KrString *&) { return false; };
  KrPrintingExecAnswerPrinter(context, false);
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
}

TEST_F(DialogsTest, AnswerColorGivesEightBitChannels) {
  dialogStack("Color Chooser");
  // Channels are 16 bits wide and the text keeps the high byte: 0xFFFF gives 255 and 0x8000 gives
  // 128.
  const KrColor orange = {0xFFFF, 0x8000, 0x0000};
  answerWith(u"1,2,3");
  KrInterfaceExecAnswerColor(context, &orange, nullptr, false);
  EXPECT_EQ(s_seen, "answer color^^255,128,0");
  EXPECT_EQ(it(), "1,2,3");

  // The "Color Chooser" stack still exists, but from here the platform's chooser is used in its
  // place.
  usePlatformChoosers();
  KrTheSystemDialogs.choose_color = [](__KrString *, KrColor initial, KrColor &r_color) {
    s_initial_color = initial;
    r_color = {0xFFFF, 0x0101, 0x7F00};
    return true;
  };
  // With no initial colour the chooser starts from the pen colour, whereas a stack gets an empty
  // part.
  KrPenColor = {0x1200, 0x3400, 0x5600};
  KrInterfaceExecAnswerColor(context, nullptr, nullptr, false);
  EXPECT_EQ(s_initial_color.green, 0x3400);
  EXPECT_EQ(it(), "255,1,127");
  EXPECT_EQ(result(), "");
  // For the colour chooser false is a cancel, unlike the print dialog, where it is an error.
  KrTheSystemDialogs.choose_color = [](__KrString *, KrColor, KrColor &) { return false; };
  KrInterfaceExecAnswerColor(context, &orange, nullptr, false);
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "Cancel");
  // TearDown does not restore the pen colour, so the test does.
  KrPenColor = {0, 0, 0};
}

TEST_F(DialogsTest, TheCustomColorsAreAlwaysSixteen) {
  auto get = [&] {
    KrAutoValue<__KrString> colors;
    KrInterfaceGetColorDialogColors(context, colors.out());
    return Shown(colors.get());
  };
  auto set = [&](const char *text) {
    KrAutoValue<__KrString> colors(KrTestString(text));
    KrInterfaceSetColorDialogColors(context, colors.get());
  };
  set("255,0,0\n\n#0000FF");
  // Sixteen items need fifteen newlines: two in the text and thirteen added. The blank second item
  // is black, and black is written as an empty line.
  EXPECT_EQ(get(), "255,0,0\n\n0,0,255" + std::string(13, '\n'));
  // An unreadable item is black; past the sixteenth nothing counts.
  set("nonsense\n1,2,3\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n9,9,9");
  // The unreadable first item reads back as an empty line, "1,2,3" keeps second place, and "9,9,9"
  // lies past the sixteenth and is gone.
  EXPECT_EQ(get(), "\n1,2,3" + std::string(14, '\n'));

  KrTheSystemDialogs.set_custom_colors = [](const KrColor colors[kKrCustomColorCount]) {
    for (uint32_t index = 0; index < kKrCustomColorCount; ++index) s_custom[index] = colors[index];
  };
  // Once the platform has this call, the list is read from it and not from what was last set; only
  // the last colour here is not black.
  KrTheSystemDialogs.get_custom_colors = [](KrColor r_colors[kKrCustomColorCount]) {
    for (uint32_t index = 0; index < kKrCustomColorCount; ++index) r_colors[index] = {0, 0, 0};
    r_colors[15] = {7, 8, 9};
  };
  set("255,0,0");
  // An 8-bit channel is widened to the full 16 bits, 255 to 0xFFFF, and the platform gets all
  // sixteen colours with the unset ones black.
  EXPECT_EQ(s_custom[0].red, 0xFFFF);
  EXPECT_EQ(s_custom[1].red, 0);
  EXPECT_EQ(get(), std::string(15, '\n') + "7,8,9");
}

}  // namespace
