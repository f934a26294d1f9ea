// The interface global properties read and set by scripts: their defaults,
// the bounds their setters keep, the errors they raise and what they ask of
// the screen, through a button's handler on a small tree of objects.
#include <string>

#include "engine/exec/interface-properties.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/image.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
#include "foundation/data.h"

namespace {

// Two displays, a pointer that stays where it is put, the beep settings by
// code and the polygon limit of the Windows screen.
class PropertyScreen : public QueueScreen {
 public:
  // The polygon limit caps the polysides setting: the bounds test asks for 10000 sides and reads
  // back 3500.
  uint16_t getMaxPoints() override { return 3500; }
  // Each entry holds an index, the full rectangle, the working rectangle and the scale. Rectangles
  // are x, y, width, height, so the second display runs from 1920 to 3200 across and from -100 to
  // 924 down. Both rectangles are filled in whatever working_area says, and the caller picks one.
  bool platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) override {
    // On a failed allocation the count is left untouched, so the false result must be checked
    // before the count is used.
    if (!KrMemoryNewArray(2, r_displays)) return false;
    r_displays[0] = {0, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.5f};
    r_displays[1] = {1, {1920, -100, 1280, 1024}, {1920, -100, 1280, 984}, 2.0f};
    r_count = 2;
    return true;
  }
  void platformQueryMouse(int16_t &r_x, int16_t &r_y) override {
    r_x = mouse_x;
    r_y = mouse_y;
  }
  void platformSetMouse(int16_t x, int16_t y) override {
    mouse_x = x;
    mouse_y = y;
  }
  // Codes from 64 up read as 0 and are dropped by the setter, which keeps every access inside the
  // array. Values are unsigned here, so a loudness of -1 is held as its 32-bit pattern and reaches
  // the script as -1 again.
  uint32_t getBeepProperty(uint32_t code) override { return code < 64 ? beeps[code] : 0; }
  void setBeepProperty(uint32_t code, uint32_t value) override {
    if (code < 64) beeps[code] = value;
  }
  // Scripts see this 1 as the word dark.
  uint32_t getSystemAppearance() override { return 1; }
  void setApplicationIcon(uint32_t icon) override { application_icon = icon; }
  void enactRaiseWindows() override { raise_windows_changes += 1; }
  // Each call replaces the text, so a test sees what the last call carried, in the form
  // icon/menu/tooltip, for example 7/a/tip.
  void configureStatusIcon(uint32_t icon, __KrString *menu, __KrString *tooltip) override {
    status_icon = std::to_string(icon) + "/" + KrTestText(menu) + "/" + KrTestText(tooltip);
  }

  int16_t mouse_x = 0;
  int16_t mouse_y = 0;
  uint32_t beeps[64] = {};
  std::string status_icon;
  uint32_t application_icon = 0;
  int raise_windows_changes = 0;
  // Calls are appended to one running text, so tests can check their order as well as their
  // content. A pattern is written as its address, which equals its id with the allocator used
  // here, and a colour by its 16-bit red component alone.
  void configureBackdrop(const KrColor &color, KrPattern *pattern) override {
    backdrop += pattern != nullptr ? "pattern " + std::to_string(uintptr_t(pattern)) + " "
                                   : "colour " + std::to_string(color.red) + " ";
  }
  // The semicolon closes one round of configuring and showing; hiding adds none, because it comes
  // before the colour that is configured afterwards.
  void enableBackdrop() override { backdrop += "on; "; }
  void disableBackdrop() override { backdrop += "off "; }
  std::string backdrop;
};

// Records nothing of the objects a tool change touches: they are real ones.
class ToolServices : public KrFakeInterfaceServices {
 public:
  void focusOut(KrObject *) override {}
  void updateStackMenuBar(KrObject *) override {}
  void toolChanged(KrObject *, uint32_t) override {}
  // The two counters let a test tell that a setter asked for a refresh exactly as often as
  // expected.
  void updateMenubar() override { menubar_updates += 1; }
  void redrawSelectedObjects() override { selection_redraws += 1; }
  int menubar_updates = 0;
  int selection_redraws = 0;
};

// Every plain engine global as it was, put back after each test.
struct SavedGlobals {
// The list macro applies this to each global it names, declaring a member such as X_saved that is
// initialised from X. The copy is therefore taken when the struct is constructed. The default in
// the third argument plays no part here. A global added to the list is saved and restored with no
// change to this struct.
#define KR_SAVE_GLOBAL(type, global, value) type global##_saved = global;
  KR_ENGINE_VALUE_GLOBALS(KR_SAVE_GLOBAL)
#undef KR_SAVE_GLOBAL
  uint32_t idle_rate = KrIdleRate;
  // The idle and move settings and the bounding rectangle are saved by name, so another global of
  // this sort needs a member here and a line in restore.
  uint32_t move_interval = KrMoveInterval;
  uint32_t move_speed = KrMoveSpeed;
  KrRectangle bounding_rect = KrWindowBoundingRect;

  // Must put back exactly what the members captured; a global saved but not restored would carry
  // its value into the next test.
  void restore() {
#define KR_RESTORE_GLOBAL(type, global, value) global = global##_saved;
    KR_ENGINE_VALUE_GLOBALS(KR_RESTORE_GLOBAL)
#undef KR_RESTORE_GLOBAL
    KrIdleRate = idle_rate;
    KrMoveInterval = move_interval;
    KrMoveSpeed = move_speed;
    KrWindowBoundingRect = bounding_rect;
  }
};

// The test framework builds a new fixture for each test, so every test has its own screen,
// services and saved globals. Within one test the globals persist from one run to the next, and
// many case tables rely on that order.
class InterfacePropertiesTest : public KrScriptedTreeTest {
 protected:
  // The base goes first so that the screen and services set below are the ones that stay in force.
  // The default stack is set because settings such as the default menubar and the edit background
  // are looked up on it.
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrNodesInstall();
    KrTheScreen = &property_screen;
    KrTheInterfaceServices = &tool_services;
    KrDefaultStack.setObject(stack);
  }
  // Globals go back before the base takes the tree down. The cursor entries may be bare numbers
  // cast to pointers, so they are all cleared and no later code can take them for cursors.
  void TearDown() override {
    saved.restore();
    KrScriptCursor = nullptr;
    KrDefaultCursor = nullptr;
    // The loop variable is a reference to the pointer, so the array entries themselves become null
    // and not copies of them.
    for (KrCursor *&cursor : KrCursors) cursor = nullptr;
    KrDefaultStack.clear();
    KrTheStatementFactory = {};
    KrScriptedTreeTest::TearDown();
  }

  // Runs the lines in the button's mouseUp: what they noted, or the first
  // line of the error trace.
  std::string run(const std::string &lines) {
    // Notes and errors of an earlier run are dropped, so the text returned belongs to this run
    // alone. Settings are not reset.
    s_log.clear();
    KrExecErrors->clear();
    setScript(button, ("on mouseUp\n" + lines + "\nend mouseUp").c_str());
    // Any status but normal counts as a failure, and whatever the handler noted before the error
    // is then left out of the answer.
    if (send(button, "mouseUp", true) != kKrExecStatusNormal) {
      const std::string errors = KrTestErrorListText(KrExecErrors);
      // An entry of the trace starts with its code and a comma, so a list starting 455, gives
      // error 455. With no comma the whole text is kept.
      return "error " + errors.substr(0, errors.find(','));
    }
    // Several notes in one run come back separated by a space, as in 16 17 18 19 20.
    return log();
  }
  // Reads what the last handler left in the result. Converting the value to text needs no object
  // or handler, so the context is made with null ones.
  std::string result() {
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(Krresult->getValue(), text.out()));
    return KrTestText(*text);
  }

  // Filled in while the fixture is constructed, ahead of SetUp, so it holds the values from before
  // the test touched anything.
  SavedGlobals saved;
  PropertyScreen property_screen;
  ToolServices tool_services;
};

// A pair of script lines and the text run must return for them, which is either the notes or an
// error code. An empty text means the lines ran without error and noted nothing, or noted an empty
// value.
struct Case {
  const char *lines;
  const char *noted;
};

TEST_F(InterfacePropertiesTest, SettingsStartAtTheirDefaults) {
// Here the third argument is the one used: each listed global gets its default, so the test does
// not depend on what ran before it.
#define KR_RESET_GLOBAL(type, global, value) global = value;
  KR_ENGINE_VALUE_GLOBALS(KR_RESET_GLOBAL)
#undef KR_RESET_GLOBAL
  KrIdleRate = 200;
  // These are not set by the list, so their defaults are written out by hand.
  KrMoveInterval = 20;
  KrMoveSpeed = 200;
  // Settings are often joined in one note: 1515 is 15 twice and 000 is three zeros. Idle ticks are
  // sixtieths of a second derived from the rate in milliseconds: 200 * 60 / 1000 = 12.
  const Case kCases[] = {
      {"note the allowinlineinput", "true"},
      {"note the dragdelta", "4"},
      {"note the polysides", "4"},
      {"note the linesize & the penwidth & the penheight", "000"},
      {"note the roundradius & the roundwidth", "1515"},
      {"note the startangle & \",\" & the arcangle", "0,360"},
      {"note the idlerate & \",\" & the idleticks", "200,12"},
      {"note the blinkrate & \",\" & the repeatrate & \",\" & the repeatdelay", "600,50,250"},
      {"note the typingrate & \",\" & the syncrate & \",\" & the effectrate", "100,20,2000"},
      {"note the doubleclickdelta & \",\" & the doubleclickinterval & \",\" & the tooltipdelay", "4,250,500"},
      {"note the extendkey & \",\" & the movespeed & \",\" & the dragspeed", "5,200,0"},
      {"note the jpegquality & \",\" & the gridsize & \",\" & the slices", "100,4,16"},
      {"note the grid & \",\" & the centered & \",\" & the filled & \",\" & the showfill", "true,false,false,false"},
      {"note the underlinelinks & \",\" & the showgroups & \",\" & the proportionalthumbs", "true,true,true"},
      {"note the navigationarrows & the pointerfocus & the raisemenus & the raisepalettes", "truetruetruetrue"},
      {"note the screensharedmemory & the lockcursor & the lockmenus & the raisewindows", "falsefalsefalsefalse"},
      {"note the screengamma", "2.2"},
      {"note the brush & \",\" & the eraser & \",\" & the spray", "8,2,34"},
      {"note the tool", "browse tool"},
      {"note the brushpattern & \",\" & the penpattern & \",\" & the fillpat", ",,"},
      {"note the dashes", ""},
      {"note the fillback & the penback", ""},
      {"note the windowboundingrect", "0,0,0,0"},
      {"note the icon & \",\" & the statusicon", "0,0"},
      {"note the pixelscale & \",\" & the usepixelscaling", "1,true"},
  };
  // The script lines are printed on a mismatch, since the line number of the check is the same for
  // all cases.
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

// Each setter keeps its setting within the bounds the engine works with.
TEST_F(InterfacePropertiesTest, SettersKeepTheirBounds) {
  // Some values wrap and others are clamped. A start angle of 725 loses two full turns and becomes
  // 5, while an arc angle keeps 360 as a full circle and turns 361 into 0. Six idle ticks give 6 *
  // 1000 / 60 = 100 milliseconds, and zero ticks end at the lowest rate, 1. The last case is
  // beyond 65535 and is refused with an error instead of being clamped.
  const Case kCases[] = {
      {"set the idleticks to 6\n  note the idlerate", "100"},
      {"set the idlerate to 0\n  note the idlerate", "1"},
      {"set the idleticks to 0\n  note the idlerate", "1"},
      {"set the startangle to 725\n  note the startangle", "5"},
      {"set the arcangle to 361\n  note the arcangle", "0"},
      {"set the arcangle to 360\n  note the arcangle", "360"},
      {"set the jpegquality to 150\n  note the jpegquality", "100"},
      {"set the slices to 1\n  note the slices", "2"},
      {"set the gridsize to 0\n  note the gridsize", "1"},
      {"set the polysides to 2\n  note the polysides", "3"},
      {"set the polysides to 10000\n  note the polysides", "3500"},
      {"set the blinkrate to 1\n  note the blinkrate", "1"},
      {"set the repeatrate to 0\n  note the repeatrate", "1"},
      {"set the syncrate to 0\n  note the syncrate", "1"},
      {"set the repeatdelay to 0\n  note the repeatdelay", "0"},
      // The three words share one setting.
      {"set the penwidth to 3\n  note the linesize & the penheight", "33"},
      {"set the roundwidth to 9\n  note the roundradius", "9"},
      {"set the showfill to true\n  note the filled", "true"},
      {"set the screengamma to 1.8\n  note the screengamma", "1.8"},
      {"set the windowboundingrect to \"10,20,300,400\"\n  note the windowboundingrect", "10,20,300,400"},
      {"set the stackfiletype to \"ABCDEFGH\"\n  note the stackfiletype", "ABCDEFGH"},
      // A 16-bit setting takes no more than 16 bits.
      {"set the idlerate to 70000", "error 453"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  // The plain display keeps polygons to the same limit.
  QueueScreen plain;
  // The limit is asked of whichever screen is current, so the swap is enough to test the other
  // one.
  KrTheScreen = &plain;
  EXPECT_EQ(run("set the polysides to 6\n  note the polysides"), "6");
  EXPECT_EQ(run("set the polysides to 4000\n  note the polysides"), "3500");
  // The plain screen is destroyed when the test body ends, before TearDown runs, so the global
  // must stop pointing at it here.
  KrTheScreen = &property_screen;
}

TEST_F(InterfacePropertiesTest, PatternsReadBackTheirOwnNumbers) {
  // Zero and empty both mean no pattern and read back as empty. With no image behind number 3 the
  // set fails, with 447 for the brush and 459 for the pen, and the handler stops before its note.
  const Case kCases[] = {
      {"set the brushpattern to 0\n  note the brushpattern", ""},
      {"set the brushpattern to empty\n  note the brushpattern", ""},
      {"set the fillpat to 3\n  note the brushpattern", "error 447"},
      {"set the penpattern to 3", "error 459"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

// The image list gives patterns of the ids it knows.
KrPattern *AllocKnownPattern(uint32_t id, KrObject *) {
  // The pattern is the id itself cast to a pointer, so it may be compared or printed but never
  // followed. Every other id gives null, which the setters take as a refusal.
  return id == 139 || id == 1001 ? reinterpret_cast<KrPattern *>(uintptr_t(id)) : nullptr;
}
// Nothing was allocated, so there is nothing to release.
void FreeKnownPattern(KrPattern *) {}

TEST_F(InterfacePropertiesTest, ABuiltInPatternIsStoredPast136) {
  // TearDown does not restore the pattern hooks, so a test that replaces them puts the image
  // list's hooks back at its end.
  KrThePatternHooks = {AllocKnownPattern, FreeKnownPattern};
  EXPECT_EQ(run("set the brushpattern to 3\n  note the brushpattern"), "3");
  // Number 3 is stored as 3 + 136 = 139 and has 136 taken off again when read. The id 1001 in the
  // next check is read back unchanged.
  EXPECT_EQ(KrBrushPattern, 139u);
  EXPECT_EQ(run("set the penpat to 1001\n  note the penpattern"), "1001");
  // A refused pattern leaves the one before.
  EXPECT_EQ(run("set the brushpattern to 5"), "error 447");
  // Number 5 would be id 141, which the allocator does not know. Reading through the pattern shows
  // that it is another word for the brushpattern, and the next line sets through it.
  EXPECT_EQ(run("note the pattern"), "3");
  EXPECT_EQ(run("set the pattern to 0\n  note the brushpattern"), "");
  KrThePatternHooks = KrImageListPatternHooks();
}

TEST_F(InterfacePropertiesTest, DashesAreBytesAndAllZerosAreNone) {
  // The cases run in order on one setting, so the read after the refused list must find what the
  // case before it stored. A length of 255 is the largest a byte holds; 300 fails with error 233.
  const Case kCases[] = {
      {"set the dashes to \"4,2\"\n  note the dashes", "4,2"},
      {"set the dashes to \"0,0\"\n  note the dashes", ""},
      {"set the dashes to \"3,255\"\n  note the dashes", "3,255"},
      {"set the dashes to \"4,300\"", "error 233"},
      // The refused list changed nothing.
      {"note the dashes", "3,255"},
      {"set the dashes to empty\n  note the dashes", ""},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

TEST_F(InterfacePropertiesTest, TheBusyCursorStepsThroughItsFrames) {
  // Stand-ins for the screen's standard cursors, never drawn here.
  for (uint32_t id = 0; id < kKrStandardCursorCount; ++id)
    KrCursors[id] = reinterpret_cast<KrCursor *>(uintptr_t(0x1000 + id));
  // With no cursor set by a script the property reads as empty.
  EXPECT_EQ(run("note the cursor"), "");
  std::string lines;
  // All five steps go into one handler, so the frame must advance with each set and not with each
  // run. The numbers start at 16 and rise by one.
  for (int step = 0; step < 5; ++step) lines += "  set the cursor to busy\n  note the cursor\n";
  EXPECT_EQ(run(lines), "16 17 18 19 20");
  EXPECT_EQ(run("set the cursor to 9\n  note the cursor"), "9");
  // Besides the number read back, the pointer is checked, as it is what the screen would be given.
  EXPECT_EQ(KrScriptCursor, KrCursors[9]);
  // No image has the id: 29 is the arrow, other ids an error.
  EXPECT_EQ(run("set the cursor to 29\n  note the cursor"), "29");
  // The number and the cursor differ here: the property still reads 29 while the pointer is that
  // of the arrow entry.
  EXPECT_EQ(KrScriptCursor, KrCursors[kKrCursorArrow]);
  EXPECT_EQ(run("set the cursor to 1234"), "error 451");
  EXPECT_EQ(run("set the defaultcursor to 4321"), "error 451");
  EXPECT_EQ(run("set the defaultcursor to 13\n  note the defaultcursor"), "13");
  EXPECT_EQ(KrDefaultCursor, KrCursors[13]);
}

TEST_F(InterfacePropertiesTest, PaintShapesNeedTheirImage) {
  // Number 3 stands for image id 103, which no object has yet, so it fails like the plain id 2000.
  // The last case shows that the failed set left the brush at its default of 8.
  const Case kCases[] = {
      {"set the brush to 3", "error 445"},
      {"set the eraser to 2000", "error 445"},
      {"note the brush", "8"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  KrImage *shape = add<KrImage>("shape", stack);
  // Built-in shapes are numbered from 100: this id answers to both 3 and 103, and either one reads
  // back as 3.
  shape->setId(103);
  // The image is found through the stack, so it has to be among the stack's controls before the
  // sets below.
  stack->appendControl(shape);
  EXPECT_EQ(run("set the spray to 3\n  note the spray"), "3");
  EXPECT_EQ(KrSpray, 103u);
  EXPECT_EQ(run("set the brush to 103\n  note the brush"), "3");
  stack->removeControl(shape);
}

TEST_F(InterfacePropertiesTest, TheToolIsChosenByName) {
  // The short word browse is accepted and reads back as the full name. An unknown name gives error
  // 61.
  const Case kCases[] = {
      {"set the tool to \"pointer tool\"\n  note the tool", "pointer tool"},
      {"set the tool to \"browse\"\n  note the tool", "browse tool"},
      {"set the tool to \"nonsense\"", "error 61"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

TEST_F(InterfacePropertiesTest, TheScreenAnswersForThePointerDisplaysAndBeep) {
  // The displays have scales 1.5 and 2: the system scale reads 2 and the screen scale is the first
  // display's 1.5. Adding 0 turns each line of the list into a number, so the comparison does not
  // depend on how the list writes its decimals.
  const Case kCases[] = {
      {"set the screenmouseloc to \"12,34\"\n  note the screenmouseloc", "12,34"},
      {"note the systempixelscale & \",\" & the screenpixelscale", "2,1.5"},
      {"note (line 1 of the screenpixelscales) + 0 & \",\" & (line 2 of the screenpixelscales) + 0", "1.5,2"},
      {"set the beeppitch to 880\n  note the beeppitch", "880"},
      {"set the beeploudness to -1\n  note the beeploudness", "-1"},
      {"set the beepsound to \"internal\"\n  note the beepsound", "internal"},
      // A sound the screen refuses fails the set.
      {"set the beepsound to \"bell\"", "error 535"},
      {"set the lockmoves to true\n  note the lockmoves", "true"},
      {"set the lockmoves to false\n  note the lockmoves", "false"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

// This platform follows the system's scale.
TEST_F(InterfacePropertiesTest, PixelScaleCannotBeChangedByScripts) {
  // A scale of zero or less is refused as a value, with 801, while a valid scale such as 2 gets as
  // far as the refusal to change it, 803. The final read shows that none of them altered the
  // scale.
  const Case kCases[] = {
      {"set the pixelscale to 0", "error 801"},
      {"set the pixelscale to -2", "error 801"},
      {"set the pixelscale to 2", "error 803"},
      {"set the usepixelscaling to false", "error 804"},
      {"note the pixelscale", "1"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

TEST_F(InterfacePropertiesTest, TheStatusIconGoesToTheScreenWhole) {
  EXPECT_EQ(run("set the statusicon to 7\n  set the statusiconmenu to \"a\"\n"
                "  set the statusicontooltip to \"tip\"\n  note the statusicon & the statusiconmenu"),
            "7a");
  // The screen keeps the last call only, and that one was caused by the tooltip. It still carries
  // the icon and the menu, so each setter hands over all three values.
  EXPECT_EQ(property_screen.status_icon, "7/a/tip");
  EXPECT_EQ(run("set the iconmenu to \"m\"\n  note the iconmenu"), "m");
  // The menu text is also checked in the global, with exact comparison of case.
  EXPECT_TRUE(KrStringIsEqualToCString(KrIconMenu, "m", kKrStringOptionCompareExact));
}

TEST_F(InterfacePropertiesTest, TheDefaultStackIsChosenByName) {
  // Stacks are found by name among those of the root, so both must be added before the name is
  // set.
  root->addStack(stack);
  root->addStack(library);
  const Case kCases[] = {
      {"note the defaultstack", "Main"},
      {"set the defaultstack to \"Library\"\n  note the defaultstack", "Library"},
      {"set the defaultstack to \"Nowhere\"", "error 454"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  // The refused name came last, so this also shows that a failed set keeps the earlier choice.
  EXPECT_EQ(KrDefaultStack.getObject(), library);
  // Both stacks leave the root again, which returns the tree to the state the fixture gave it.
  root->removeStack(library);
  root->removeStack(stack);
}

TEST_F(InterfacePropertiesTest, DialogDataHoldsAnyValue) {
  // The dialog data lives in a global variable that this test creates for itself. It is destroyed
  // and set to null at the end, so that no pointer to a freed variable stays behind.
  ASSERT_TRUE(KrVariableCreate(Krdialogdata));
  EXPECT_EQ(run("set the dialogdata to \"answer\" & return & \"x\"\n  note line 2 of the dialogdata"), "x");
  KrVariableDestroy(Krdialogdata);
  Krdialogdata = nullptr;
}

TEST_F(InterfacePropertiesTest, ReadOnlySettingsRefuseToBeSet) {
  for (const char *property :
       {"recentcards", "recentnames", "systempixelscale", "screenpixelscale", "screenpixelscales"}) {
    // Only the leading word is compared, so the test requires a refusal but does not tie it to a
    // particular code.
    const std::string noted = run(std::string("set the ") + property + " to 1");
    EXPECT_EQ(noted.substr(0, 6), "error ") << property;
  }
}

// The adjective forms of screenrect come to the domain as two flags.
TEST_F(InterfacePropertiesTest, ScreenRectanglesAreTheFirstDisplaysOrEachOne) {
  KrExecContext context(button, nullptr, nullptr);
  KrRectangle rectangle;
  // The first flag selects the working area: 1040 high with it and 1080 without it, both taken
  // from the first display.
  KrInterfaceEvalScreenRect(context, true, false, rectangle);
  EXPECT_EQ(rectangle.height, 1040);
  KrInterfaceEvalScreenRect(context, false, false, rectangle);
  EXPECT_EQ(rectangle.height, 1080);
  KrAutoValue<__KrString> lines;
  KrInterfaceEvalScreenRects(context, true, false, lines.out());
  // The text gives left, top, right and bottom, one display to a line. The second display ends at
  // 1920 + 1280 = 3200 and -100 + 984 = 884.
  EXPECT_EQ(KrTestText(*lines), "0,0,1920,1040\n1920,-100,3200,884");
  KrAutoValue<__KrString> whole;
  KrInterfaceEvalScreenRects(context, false, false, whole.out());
  // With the full height the bottom edge is -100 + 1024 = 924.
  EXPECT_EQ(KrTestText(*whole), "0,0,1920,1080\n1920,-100,3200,924");
  // No display: an empty rectangle, and no lines.
  QueueScreen bare;
  // This screen reports no displays, so the calls below must cope with an empty list.
  KrTheScreen = &bare;
  KrInterfaceEvalScreenRect(context, true, false, rectangle);
  EXPECT_EQ(rectangle.width, 0);
  KrAutoValue<__KrString> none;
  KrInterfaceEvalScreenRects(context, true, false, none.out());
  EXPECT_EQ(KrTestText(*none), "");
  // The bare screen goes away with the test body, so the fixture's screen is put back first.
  KrTheScreen = &property_screen;
}

// Scripts reach the same operations through the property forms.
TEST_F(InterfacePropertiesTest, ScriptsReadTheScreenRectangles) {
  EXPECT_EQ(run("note the working screenrect"), "0,0,1920,1040");
  EXPECT_EQ(run("note the working screenrects"), "0,0,1920,1040\n1920,-100,3200,884");
}

TEST_F(InterfacePropertiesTest, ColoursReadBackAsTheyWereGiven) {
  // A colour reads back in the words it was given, so Red keeps its capital and a triple stays a
  // triple. The markercolor and the thirdcolor are one setting. A name that is no colour gives
  // 415.
  const Case kCases[] = {
      {"note the linkcolor & \"/\" & the linkhilitecolor & \"/\" & the linkvisitedcolor", "0,0,239/255,0,0/81,24,128"},
      {"set the hilitecolor to \"10,20,30\"\n  note the hilitecolor", "10,20,30"},
      {"set the markercolor to \"Red\"\n  note the thirdcolor", "Red"},
      {"set the accentcolor to \"0,0,0\"\n  note the accentcolor", "0,0,0"},
      {"set the selectionhandlecolor to \"blue\"\n  note the selectionhandlecolor", "blue"},
      {"set the accentcolor to \"no such colour\"", "error 415"},
      // The refused colour changed nothing.
      {"note the accentcolor", "0,0,0"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  // Components are 16 bits wide, so full red is 255 * 257 = 0xFFFF.
  EXPECT_EQ(KrHiliteColor.red, 0xFFFF);
}

TEST_F(InterfacePropertiesTest, ABrushColourKeepsThePatternNumber) {
  KrThePatternHooks = {AllocKnownPattern, FreeKnownPattern};
  // The colour is set after the pattern on purpose: it must not wipe out the pattern's number. The
  // brushcolor and the fillfore read the same setting.
  EXPECT_EQ(run("set the brushpattern to 3\n  set the brushcolor to \"10,20,30\"\n"
                "  note the brushpattern & \"/\" & the brushcolor & \"/\" & the fillfore"),
            "3/10,20,30/10,20,30");
  // An 8-bit component is widened by 257, so 20 is stored as 5140 and 255 would reach exactly
  // 65535.
  EXPECT_EQ(KrBrushColor.green, 20 * 257);
  EXPECT_EQ(run("set the penfore to \"green\"\n  note the pencolor"), "green");
  KrThePatternHooks = KrImageListPatternHooks();
}

TEST_F(InterfacePropertiesTest, EnumeratedSettingsReadTheirMembersNames) {
  // The globals are set directly to show how stored numbers turn into names: 6 reads as rle and 1
  // as intersect.
  KrPaintCompression = 6;
  KrSelectionMode = 1;
  // Names are matched without regard to case and read back in the setting's own spelling, so PNG
  // becomes png. A word that names no member gives 855.
  const Case kCases[] = {
      {"note the paintcompression & \",\" & the selectionmode", "rle,intersect"},
      {"set the paintcompression to \"PNG\"\n  note the paintcompression", "png"},
      {"set the selectionmode to \"surround\"\n  note the selectionmode", "surround"},
      {"note the systemappearance", "dark"},
      {"set the paintcompression to \"tiff\"", "error 855"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  // The appearance belongs to the system, so a script can read it but not set it.
  EXPECT_EQ(run("set the systemappearance to \"light\"").substr(0, 6), "error ");
}

TEST_F(InterfacePropertiesTest, ProcessTypeIsNotSupported) {
  // The set raises no error, so a script learns of the refusal only from the result. Reading gives
  // a fixed answer and leaves the same message.
  EXPECT_EQ(run("set the processtype to \"background\""), "");
  EXPECT_EQ(result(), "not supported");
  EXPECT_EQ(run("note the processtype"), "foreground");
  EXPECT_EQ(result(), "not supported");
}

TEST_F(InterfacePropertiesTest, StackFileVersionsAreReadAndFormatted) {
  // The version is one number with a decimal digit for each part: 8100 has 8 thousands and 1
  // hundred and reads as 8.1, without its zero parts.
  KrStackFileVersion = 8100;
  // Three-part versions have to be quoted because they are not numbers. Version 2.3 is refused
  // with 632, and the read after it shows the earlier version still in place.
  const Case kCases[] = {
      {"note the stackfileversion", "8.1"},
      {"set the stackfileversion to 4.5\n  note the stackfileversion", "4.5"},
      {"set the stackfileversion to \"2.7.3\"\n  note the stackfileversion", "2.7.3"},
      {"set the stackfileversion to 2.3", "error 632"},
      {"note the stackfileversion", "2.7.3"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

TEST_F(InterfacePropertiesTest, TheBackdropGoesToTheScreen) {
  KrThePatternHooks = {AllocKnownPattern, FreeKnownPattern};
  const Case kCases[] = {
      {"note the backdrop", "none"},
      {"set the backdrop to \"10,20,30\"\n  note the backdrop", "10,20,30"},
      {"set the backdrop to 3\n  note the backdrop", "3"},
      // The same value again asks nothing of the screen.
      {"set the backdrop to 3\n  note the backdrop", "3"},
      {"set the backdrop to \"none\"\n  note the backdrop", "none"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  // The trace follows the cases. Red 10 is 10 * 257 = 2570, then pattern 3 arrives as id 139 and
  // its repetition adds nothing. For none, the backdrop is hidden first and then given a plain
  // colour, whose red of 49344 is 192 * 257.
  EXPECT_EQ(property_screen.backdrop, "colour 2570 on; pattern 139 on; off colour 49344 ");
  KrThePatternHooks = KrImageListPatternHooks();
}

// A theme that loads or not as the test says.
class StandInTheme : public KrTestNativeTheme {
 public:
  // The choice is fixed when the theme is made, so changing s_loads later affects only themes
  // created after that.
  explicit StandInTheme(bool loads) : m_loads(loads) {}
  // The count shows that a theme is deleted both when it is replaced and when it failed to load.
  ~StandInTheme() override { s_destroyed += 1; }
  bool load() override { return m_loads; }
  static inline bool s_loads = true;
  static inline int s_destroyed = 0;

 private:
  bool m_loads;
};

// The hook takes no arguments, so the wanted outcome reaches the new theme through a static. The
// theme code that calls this becomes the owner and deletes the object.
KrTheme *CreateStandInTheme() { return new StandInTheme(StandInTheme::s_loads); }

TEST_F(InterfacePropertiesTest, AppearanceManagerIsTheLoadedTheme) {
  KrThePlatformThemeCreate = CreateStandInTheme;
  StandInTheme::s_loads = true;
  StandInTheme::s_destroyed = 0;
  KrLookAndFeel = 2;
  // Opening creates a theme through the hook, loads it and keeps it as the current one. The look
  // is then taken from the theme.
  KrThemeOpen();
  KrTheme *opened = KrCurrentTheme;
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(KrLookAndFeel, kKrLookAndFeelWindows95);
  // While a theme is loaded the property reads Appearance Manager, although the look stored
  // underneath is that of Windows 95.
  EXPECT_EQ(run("note the lookandfeel"), "Appearance Manager");
  // Asked again, the loaded theme stays.
  EXPECT_EQ(run("set the lookandfeel to \"appearance manager\"\n  note the lookandfeel"), "Appearance Manager");
  // The same pointer means the theme was neither closed nor created a second time.
  EXPECT_EQ(KrCurrentTheme, opened);
  EXPECT_EQ(run("set the lookandfeel to \"Motif\"\n  note the lookandfeel"), "Motif");
  EXPECT_EQ(KrCurrentTheme, nullptr);
  // Choosing a look drawn by the engine closes the theme, which deletes it.
  EXPECT_EQ(StandInTheme::s_destroyed, 1);
  EXPECT_EQ(run("set the lookandfeel to \"windows 95\"\n  note the lookandfeel"), "Windows 95");
  // A theme that does not load leaves the look as it was.
  StandInTheme::s_loads = false;
  EXPECT_EQ(run("set the lookandfeel to \"Appearance Manager\"\n  note the lookandfeel"), "Windows 95");
  // The theme that failed to load was deleted too, which makes two with the one closed for Motif.
  EXPECT_EQ(StandInTheme::s_destroyed, 2);
  StandInTheme::s_loads = true;
  EXPECT_EQ(run("set the lookandfeel to \"Appearance Manager\"\n  note the lookandfeel"), "Appearance Manager");
  EXPECT_EQ(run("set the lookandfeel to \"Aqua\""), "error 855");
  // The unknown name was refused before anything was closed, so the theme loaded just above is
  // still current.
  EXPECT_NE(KrCurrentTheme, nullptr);
  // The theme is closed while the test still controls it, and the hook is then cleared so that no
  // theme is created by accident.
  KrThemeClose();
  KrThePlatformThemeCreate = nullptr;
  // Without a theme, one that does not load but stands for Windows 95 still
  // gives its look.
  StandInTheme::s_loads = false;
  KrLookAndFeel = 2;
  KrThePlatformThemeCreate = CreateStandInTheme;
  KrThemeOpen();
  EXPECT_EQ(KrCurrentTheme, nullptr);
  EXPECT_EQ(KrLookAndFeel, kKrLookAndFeelWindows95);
  KrThePlatformThemeCreate = nullptr;
}


// Drawn by hand, the Macintosh look needs its radio pictures: the root
// dispatcher makes them when the look comes in, once.
TEST_F(InterfacePropertiesTest, TheMacintoshLookMakesTheRadioPictures) {
  KrDispatch dispatch;
  // The global points at a local object, so it has to be null again before the body ends.
  KrTheDispatcher = &dispatch;
  // Starting from Motif makes the next set a real change of look, and the check below shows that
  // Motif makes no pictures.
  EXPECT_EQ(run("set the lookandfeel to \"Motif\""), "");
  EXPECT_EQ(dispatch.getRadioImage(kKrRadioImageOn), nullptr);
  EXPECT_EQ(run("set the lookandfeel to \"Macintosh\"\n  note the lookandfeel"), "Macintosh");
  KrImage *on = dispatch.getRadioImage(kKrRadioImageOn);
  ASSERT_NE(on, nullptr);
  // All the pictures are checked, not just the one above, because they are made together. Each is
  // open but not visible: it serves as a source for drawing and must not appear itself.
  for (uint32_t which = 0; which < kKrRadioImageCount; ++which) {
    KrImage *image = dispatch.getRadioImage(KrRadioImage(which));
    ASSERT_NE(image, nullptr) << which;
    EXPECT_FALSE(image->getFlag(kKrObjectFlagVisible)) << which;
    EXPECT_TRUE(image->isOpen()) << which;
    EXPECT_EQ(image->getRectangle().width, 16) << which;
    EXPECT_EQ(image->getRectangle().height, 16) << which;
    // Kept as a GIF89a picture with a colour table of 16 entries.
    KrAutoValue<__KrData> bytes;
    ASSERT_TRUE(image->getTextData(bytes.out()));
    // The signature takes 6 bytes and the screen descriptor 7, so a picture with any content is
    // longer than 13. The check also covers the reads of bytes 0 to 10 below.
    ASSERT_GT(KrDataGetLength(bytes.get()), 13u);
    const uint8_t *gif = KrDataGetBytePtr(bytes.get());
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(gif), 6), "GIF89a") << which;
    // Byte 10 holds the colour table flags: 0x80 says that a global table is present, and the low
    // three bits give its size as 2 to the power n + 1, so 3 means 16 entries.
    EXPECT_EQ(gif[10] & 0x87, 0x83) << which;
  }
  EXPECT_EQ(run("set the lookandfeel to \"Motif\"\n  set the lookandfeel to \"Macintosh\""), "");
  // The look went away and came back, yet the picture is the same object, so the pictures are made
  // once and reused.
  EXPECT_EQ(dispatch.getRadioImage(kKrRadioImageOn), on);
  // The look is written directly, so no set of the property runs while the dispatcher is being
  // withdrawn.
  KrLookAndFeel = kKrLookAndFeelMotif;
  KrTheDispatcher = nullptr;
}

// The redraw layer's screen lock and full redraw, counted.
int s_lock_count = 0;
// Both counters live outside the fixture because the hooks are plain functions, so the test that
// uses them sets them to zero first.
int s_redraws = 0;
void CountLock() { s_lock_count += 1; }
void CountUnlock() { s_lock_count -= 1; }
bool IsCountLocked() { return s_lock_count > 0; }
void CountRedraw() { s_redraws += 1; }

// Each setting that shows at once has what shows it redrawn or told.
TEST_F(InterfacePropertiesTest, SettersTellWhatShowsTheSetting) {
  // The lock hooks are replaced together: the lockscreen is read back through the last of them, so
  // all must work on the same count.
  KrTheRedrawHooks.lock_screen = CountLock;
  KrTheRedrawHooks.unlock_screen = CountUnlock;
  KrTheRedrawHooks.is_screen_locked = IsCountLocked;
  KrTheRedrawHooks.redraw_all_stacks = CountRedraw;
  s_lock_count = 0;
  s_redraws = 0;
  // Two locks and one unlock leave a count of 1, so the screen still reads as locked; the second
  // unlock releases it. Locks therefore nest and need as many unlocks.
  EXPECT_EQ(run("set the lockscreen to true\n  set the lockscreen to true\n  set the lockscreen to false\n"
                "  note the lockscreen\n  set the lockscreen to false\n  note the lockscreen"),
            "true false");
  EXPECT_EQ(run("set the showinvisibles to true\n  set the underlinelinks to false\n"
                "  set the linkvisitedcolor to \"red\"\n  set the proportionalthumbs to false"),
            "");
  // There is one redraw for each of the four settings above, and none from locking or unlocking
  // the screen.
  EXPECT_EQ(s_redraws, 4);
  EXPECT_EQ(run("set the selectionhandlecolor to \"1,2,3\"\n  set the lockmenus to true\n"
                "  set the raisewindows to true\n  set the icon to 1005\n  set the lockerrordialogs to true"),
            "");
  // Each setting in the last run reaches its own listener exactly once: the handle colour redraws
  // the selection, the menu lock updates the menubar, and the last two go to the screen.
  EXPECT_EQ(tool_services.selection_redraws, 1);
  EXPECT_EQ(tool_services.menubar_updates, 1);
  EXPECT_EQ(property_screen.raise_windows_changes, 1);
  EXPECT_EQ(property_screen.application_icon, 1005u);
  // The lock remembers the object whose script set it. It is cleared on the next line because the
  // button does not outlive the test.
  EXPECT_EQ(KrErrorDialogsLocker.get(), button);
  KrErrorDialogsLocker.clear();
  KrTheRedrawHooks = KrTestNoRedraw();
}

// An engine-drawn theme of kind 7 keeps its thumbs as they are.
TEST_F(InterfacePropertiesTest, AThemeOfItsOwnKeepsProportionalThumbs) {
  class KindSeven : public StandInTheme {
   public:
    KindSeven() : StandInTheme(true) {}
    uint32_t getThemeId() override { return 7; }
  } theme;
  KrCurrentTheme = &theme;
  // The set is ignored without an error, so the script goes on to its note and reads the old
  // value.
  EXPECT_EQ(run("set the proportionalthumbs to false\n  note the proportionalthumbs"), "true");
  // The theme is a local object that nobody else may delete, so it is withdrawn by clearing the
  // pointer and not by closing it.
  KrCurrentTheme = nullptr;
  EXPECT_EQ(run("set the proportionalthumbs to false\n  note the proportionalthumbs"), "false");
}

TEST_F(InterfacePropertiesTest, TheDefaultMenubarIsAGroupOfTheDefaultStack) {
  KrGroup *menu = add<KrGroup>("Menu", stack);
  // The group has to be a control of the default stack, because that is where the name is looked
  // up.
  stack->appendControl(menu);
  EXPECT_EQ(run("note the defaultmenubar"), "");
  // The property reads as a reference whose second word is the quoted name, and only that word is
  // compared.
  EXPECT_EQ(run("set the defaultmenubar to \"Menu\"\n  note word 2 of the defaultmenubar"), "\"Menu\"");
  // Only the set that succeeded has updated the menubar; reading did not.
  EXPECT_EQ(tool_services.menubar_updates, 1);
  EXPECT_EQ(run("set the defaultmenubar to \"Nothing\""), "error 455");
  EXPECT_EQ(run("set the defaultmenubar to \"OK\""), "error 455");
  // Text that is no reference to a group, tried as one, records nothing of
  // its own.
  EXPECT_EQ(run("set the defaultmenubar to \"card field 1 of\""), "error 455");
  // The list starts with 455, so errors from trying the text as a reference were not left in front
  // of it.
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 4), "455,");
  stack->removeControl(menu);
}

TEST_F(InterfacePropertiesTest, EditBackgroundIsTheDefaultStacksOwn) {
  // Both words read the same setting, and a third spelling is used below.
  EXPECT_EQ(run("note the editbackground & the editbg"), "falsefalse");
  // The answer follows the group being edited on the default stack, and null ends the editing.
  stack->setEditedBackground(group);
  EXPECT_EQ(run("note the editbkgnd"), "true");
  stack->setEditedBackground(nullptr);
  // Without a default stack the property reads false and raises no error.
  KrDefaultStack.clear();
  EXPECT_EQ(run("note the editbackground"), "false");
}


TEST_F(InterfacePropertiesTest, AStackIsPrintedUnderItsLabelOrItsName) {
  struct Label {
    const char *label;
    const char *shown;
  };
  // An empty label counts as no label, so both it and a null one fall back to the stack's name.
  const Label kLabels[] = {{"Setup", "Setup"}, {"", "Main"}, {nullptr, "Main"}};
  for (const Label &test : kLabels) {
    // The holder stays empty for a null label, and the stack is then given null as its title.
    KrAutoValue<__KrString> label(test.label != nullptr ? KrTestString(test.label) : nullptr);
    stack->setTitle(*label);
    KrAutoValue<__KrString> shown;
    ASSERT_TRUE(stack->getLabelOrName(shown.out()));
    // The message prints the word none for the null label, because a null character pointer must
    // not be written to a stream.
    EXPECT_EQ(KrTestText(*shown), test.shown) << (test.label != nullptr ? test.label : "none");
  }
}

}  // namespace
