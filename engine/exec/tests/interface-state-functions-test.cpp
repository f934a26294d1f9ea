// The interface state functions over a stack built in code and a screen
// that answers as the tests set it: the last click and the pointer, the
// keys and mouse buttons, the displays, the open stacks, flushEvents, the
// geometry tests, exists, the selection and the palette settings.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/exec/interface-object-refs.h"
#include "engine/exec/interface-state.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"

namespace {

// A screen whose pointer, keys, buttons, depth and displays the tests set,
// and which notes the kinds of events flushed.
class StateScreen : public QueueScreen {
 public:
  // The pointer is in screen coordinates; the operations under test turn it into those of the
  // default stack.
  int16_t pointer_x = 0;
  int16_t pointer_y = 0;
  // The keys held at this moment, as against KrModifierState, which holds those of the event being
  // handled.
  uint16_t modifiers = 0;
  // 0 means that no button is held.
  uint16_t held_button = 0;
  bool click_waiting = false;
  // platformGetDisplays fills two entries, so this must stay between 0 and 2; 0 makes the query
  // fail.
  uint32_t display_count = 2;
  // Kinds in the order they were flushed; it stays empty when an operation does not call the
  // screen.
  std::vector<uint32_t> flushed;

  uint16_t getDepth() override { return 32; }
  // 11 is the length of the text, without its ending zero.
  bool getScreenName(__KrName *&r_name) override { return KrNameCreateWithNativeChars("test screen", 11, r_name); }
  bool platformHasDisplays() override { return true; }
  // Makes a new array on each successful call and leaves it to the caller. With a count of 0 it
  // returns before allocating, so a failure leaves nothing to free.
  bool platformGetDisplays(bool, KrDisplayInfo *&r_displays, uint32_t &r_count) override {
    if (display_count == 0 || !KrMemoryNewArray(2, r_displays)) return false;
    r_displays[0] = {0, {0, 0, 1024, 768}, {0, 0, 1024, 728}, 1.0f};
    r_displays[1] = {1, {1024, -100, 801, 600}, {1024, -100, 801, 560}, 1.0f};
    r_count = display_count;
    return true;
  }
  void platformQueryMouse(int16_t &r_x, int16_t &r_y) override {
    r_x = pointer_x;
    r_y = pointer_y;
  }
  uint16_t queryModifiers() override { return modifiers; }
  // Button 0 asks about any button. With 3 held, the answers for 3 and 0 are true and the answer
  // for 1 is false.
  bool getMouseButtonState(uint16_t button) override {
    return held_button != 0 && (button == 0 || button == held_button);
  }
  // Reading a click uses it up, so one click answers true once.
  bool getMouseClick(uint16_t) override {
    const bool waiting = click_waiting;
    click_waiting = false;
    return waiting;
  }
  void flushEvents(uint32_t kind) override { flushed.push_back(kind); }
};

class InterfaceStateFunctionsTest : public KrCardTest {
 protected:
  // Builds one stack with one card, and the texts expected in the tests rest on this layout. The
  // base set-up runs first, and only then is its screen replaced by the one the tests control.
  void SetUp() override {
    KrCardTest::SetUp();
    KrTheScreen = &state_screen;
    KrInterfaceObjectRefsInstall();
    home = makeStack("Home");
    // Left, top, width and height: the stack covers x 100 to 499 and y 50 to 349 of the screen.
    home->setRectangle({100, 50, 400, 300});
    page = makeCard(home);
    home->setCard(page);
    ok = makeButton(home, "OK", {0, 0, 10, 10});
    cancel = makeButton(home, "Cancel", {20, 0, 10, 10});
    notes = makeControl<KrField>(home, "Notes");
    notes->setRectangle({0, 40, 100, 20});
    picture = makeControl<KrImage>(home, "Picture");
    picture->setRectangle({300, 200, 10, 10});
    // The order fixes the numbers in the answers: OK is control 1 and button 1, Cancel is control
    // 2, and Notes is field 1. The casts give the list one element type.
    for (KrControl *control : {static_cast<KrControl *>(ok), static_cast<KrControl *>(cancel),
                               static_cast<KrControl *>(notes), static_cast<KrControl *>(picture)})
      page->appendControl(control);
    // Pointer and location operations that are given no stack work in the coordinates of this one.
    KrDefaultStack.setObject(home);
    KrExecErrors->clear();
  }
  // These globals can refer to this test's stacks and controls, so they are emptied before the
  // base fixture takes its objects down. The base's own screen is put back as well, because
  // state_screen ends with the fixture.
  void TearDown() override {
    KrTheSelection.clear(false);
    KrOpenStacks.clear();
    KrDefaultStack.setObject(nullptr);
    KrClickField.setObject(nullptr);
    KrActiveField.clear();
    KrFocusedStack.clear();
    KrTopStack.clear();
    KrModifierState = 0;
    KrClickX = KrClickY = 0;
    KrTheObjectServices->setClickStack(nullptr);
    KrTheObjectServices->setMouseStack(nullptr);
    state_screen.clearDisplays();
    KrTheScreen = &screen;
    KrCardTest::TearDown();
  }

  // The text or name an operation answers, or "fail" when it fails.
  template <typename Operation, typename... Args>
  std::string text(Operation operation, Args... args) {
    // The operation takes the context first, the test's arguments next and the answer last. "fail"
    // keeps a failed operation apart from one that succeeds with an empty text.
    KrAutoValue<__KrString> answer;
    if (!operation(context, args..., answer.out())) return "fail";
    return KrTestText(*answer);
  }
  template <typename Operation, typename... Args>
  std::string name(Operation operation, Args... args) {
    KrAutoValue<__KrName> answer;
    if (!operation(context, args..., answer.out())) return "fail";
    return KrTestText(KrNameGetString(*answer));
  }
  static std::string errors() { return KrTestErrorListText(KrExecErrors); }
  // Parses the reference with the OK button as its object, then asks both whether it exists and
  // whether it does not. Both flags start false, so an operation that leaves its answer unset
  // makes the two agree and the check fail. The status must stay normal even for an object that is
  // not there.
  std::string exists(const char *reference) {
    KrScriptPoint reader;
    KrAutoValue<__KrString> source(KrTestString(reference));
    EXPECT_TRUE(reader.initForObjectText(source.get(), ok, nullptr));
    KrChunk chunk(false);
    EXPECT_EQ(chunk.parse(reader, false), kKrParseStatusNormal) << reference;
    bool found = false;
    bool missing = false;
    EXPECT_TRUE(KrInterfaceEvalExistence(context, &chunk, found));
    EXPECT_TRUE(KrInterfaceEvalNonExistence(context, &chunk, missing));
    EXPECT_NE(found, missing);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
    return found ? "true" : "false";
  }

  StateScreen state_screen;
  // Shared by all the steps of a test, so a step that follows an expected failure first sets the
  // status back to normal.
  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestStack *home;
  KrCard *page;
  KrTestButton *ok;
  KrTestButton *cancel;
  KrField *notes;
  KrImage *picture;
};

TEST_F(InterfaceStateFunctionsTest, TheClickFunctionsAnswerEmptyUntilAClickAndAfterItsFieldGoes) {
  // Before any click the functions succeed with an empty text; "fail" would be an error here.
  EXPECT_EQ(text(KrInterfaceEvalClickStack), "");
  EXPECT_EQ(text(KrInterfaceEvalClickField), "");
  EXPECT_EQ(text(KrInterfaceEvalClickChar), "");
  EXPECT_EQ(text(KrInterfaceEvalClickText), "");

  KrClickX = 12;
  KrClickY = -3;
  KrTheObjectServices->setClickStack(home);
  KrClickField.setObject(notes);
  int32_t h = 0;
  int32_t v = 0;
  EXPECT_TRUE(KrInterfaceEvalClickH(context, h));
  EXPECT_TRUE(KrInterfaceEvalClickV(context, v));
  EXPECT_EQ(h, 12);
  EXPECT_EQ(v, -3);
  EXPECT_EQ(text(KrInterfaceEvalClickLoc), "12,-3");
  EXPECT_EQ(text(KrInterfaceEvalClickStack), "stack \"Home\"");
  EXPECT_EQ(text(KrInterfaceEvalClickField), "field 1");
  // With this flag on the stack, the same field is described as a card field.
  home->setFlag(true, kKrStackFlagHCAddressing);
  EXPECT_EQ(text(KrInterfaceEvalClickField), "card field 1");
  // A clicked field is not thereby the selected one; that answer follows KrActiveField.
  EXPECT_EQ(text(KrInterfaceEvalSelectedField), "");

  // The field has to leave both the card and the stack before it is deleted, or they would still
  // list it. KrClickField is left as it is, to show that it answers empty once its object has
  // gone.
  page->removeControl(notes, true);
  home->removeControl(notes);
  delete notes;
  EXPECT_EQ(text(KrInterfaceEvalClickField), "");
  EXPECT_EQ(text(KrInterfaceEvalClickLine), "");
}

TEST_F(InterfaceStateFunctionsTest, ThePointerIsReadInTheDefaultStacksCoordinates) {
  state_screen.pointer_x = 125;
  state_screen.pointer_y = 57;
  // The expected point comes from the stack's own conversion, so the test does not depend on how
  // the stack places its contents.
  KrExecPoint local = {125, 57};
  home->screenToStackPoint(local.x, local.y);
  int32_t h = 0;
  int32_t v = 0;
  EXPECT_TRUE(KrInterfaceEvalMouseH(context, h));
  EXPECT_TRUE(KrInterfaceEvalMouseV(context, v));
  EXPECT_EQ(h, local.x);
  EXPECT_EQ(v, local.y);
  EXPECT_EQ(text(KrInterfaceEvalMouseLoc), std::to_string(local.x) + "," + std::to_string(local.y));

  // Taking the local point to the screen and back must return first 125,57 and then the point it
  // started from.
  KrExecPoint global = {};
  EXPECT_TRUE(KrInterfaceEvalGlobalLoc(context, local, global));
  EXPECT_EQ(global.x, 125);
  EXPECT_EQ(global.y, 57);
  KrExecPoint back = {};
  EXPECT_TRUE(KrInterfaceEvalLocalLoc(context, global, back));
  EXPECT_EQ(back.x, local.x);
  EXPECT_EQ(back.y, local.y);

  EXPECT_EQ(text(KrInterfaceEvalMouseStack), "");
  EXPECT_EQ(text(KrInterfaceEvalMouseControl), "");
  KrTheObjectServices->setMouseStack(home);
  EXPECT_EQ(text(KrInterfaceEvalMouseStack), "Home");
  // 25,5 falls in Cancel, which covers x 20 to 29 and is the second control. The answer follows
  // the card's mouseMove: the screen's pointer is still at 125,57.
  page->mouseMove(25, 5);
  EXPECT_EQ(text(KrInterfaceEvalMouseControl), "control 2");
  EXPECT_EQ(text(KrInterfaceEvalMouseText), "");
}

TEST_F(InterfaceStateFunctionsTest, KeysAndButtonsAnswerDownOrUp) {
  // The two sources hold different keys, so a function that reads the wrong one gives the opposite
  // answer. Control alone makes commandKey answer down as well.
  state_screen.modifiers = kKrModifierControl | kKrModifierCapsLock;
  KrModifierState = kKrModifierShift | kKrModifierOption;
  struct Case {
    bool (*operation)(KrExecContext &, __KrName *&);
    const char *state;
  };
  const Case kCases[] = {
      {KrInterfaceEvalShiftKey, "up"},         {KrInterfaceEvalOptionKey, "up"},
      {KrInterfaceEvalControlKey, "down"},     {KrInterfaceEvalCommandKey, "down"},
      {KrInterfaceEvalCapsLockKey, "down"},    {KrInterfaceEvalEventShiftKey, "down"},
      {KrInterfaceEvalEventOptionKey, "down"}, {KrInterfaceEvalEventControlKey, "up"},
      {KrInterfaceEvalEventCommandKey, "up"},  {KrInterfaceEvalEventCapsLockKey, "up"},
  };
  for (const Case &test : kCases) EXPECT_EQ(name(test.operation), test.state);

  EXPECT_EQ(name(KrInterfaceEvalMouse, int32_t(0)), "up");
  state_screen.held_button = 3;
  EXPECT_EQ(name(KrInterfaceEvalMouse, int32_t(3)), "down");
  EXPECT_EQ(name(KrInterfaceEvalMouse, int32_t(1)), "up");
  EXPECT_EQ(name(KrInterfaceEvalMouse, int32_t(0)), "down");
  // The screen above answers false for button 9 while 3 is held, so "down" shows that the
  // operation does not pass a number like 9 on unchanged.
  EXPECT_EQ(name(KrInterfaceEvalMouse, int32_t(9)), "down");

  // Starts true, so that the false below must have been written by the operation.
  bool click = true;
  EXPECT_TRUE(KrInterfaceEvalMouseClick(context, click));
  EXPECT_FALSE(click);
  state_screen.click_waiting = true;
  EXPECT_TRUE(KrInterfaceEvalMouseClick(context, click));
  EXPECT_TRUE(click);
}

TEST_F(InterfaceStateFunctionsTest, TheScreenFunctionsDescribeTheDisplays) {
  uint32_t depth = 0;
  double colors = 0;
  EXPECT_TRUE(KrInterfaceEvalScreenDepth(context, depth));
  EXPECT_TRUE(KrInterfaceEvalScreenColors(context, colors));
  EXPECT_EQ(depth, 32u);
  // 2 to the power 32, one more than a 32-bit unsigned integer can hold, which is why the count is
  // a double.
  EXPECT_EQ(colors, 4294967296.0);
  EXPECT_EQ(name(KrInterfaceEvalScreenName), "test screen");
  // The answer gives edges, not sizes: the second display ends at 1024 + 801 = 1825 and -100 + 600
  // = 500. It uses the full rectangle; the other one in each entry is 40 shorter.
  EXPECT_EQ(text(KrInterfaceEvalScreenRectOrRects, true), "0,0,1024,768\n1024,-100,1825,500");
  EXPECT_EQ(text(KrInterfaceEvalScreenRectOrRects, false), "0,0,1024,768");
  // The centre of the first display: 1024 / 2 and 768 / 2.
  EXPECT_EQ(text(KrInterfaceEvalScreenLoc), "512,384");

  state_screen.display_count = 0;
  // Drops the displays read earlier, so that the screen has to ask again and meets the count of 0.
  state_screen.clearDisplays();
  EXPECT_EQ(text(KrInterfaceEvalScreenRectOrRects, true), "");
  EXPECT_EQ(text(KrInterfaceEvalScreenLoc), "0,0");

  const std::string names = text(KrInterfaceEvalColorNames);
  // Only the first line is compared, which leaves the length of the colour list open.
  EXPECT_EQ(names.substr(0, names.find('\n')), "snow");
}

TEST_F(InterfaceStateFunctionsTest, TheStackFunctionsListTheOpenStacksFrontFirst) {
  KrTestStack *tools = makeStack("Tools");
  makeCard(tools);
  KrOpenStacks.clear();
  EXPECT_EQ(text(KrInterfaceEvalOpenStacks), "");
  EXPECT_EQ(text(KrInterfaceEvalTopStackOf, uint32_t(1)), "");
  ASSERT_TRUE(KrOpenStacks.add(home));
  ASSERT_TRUE(KrOpenStacks.add(tools));
  // home was added first and tools second; this puts tools in front whatever place add gave it.
  KrOpenStacks.top(tools);
  KrTopStack.set(tools);
  EXPECT_EQ(text(KrInterfaceEvalOpenStacks), "Tools\nHome");
  // Stacks are counted from 1 at the front, so 2 is Home. A number past the end answers empty and
  // is no error.
  EXPECT_EQ(text(KrInterfaceEvalTopStackOf, uint32_t(2)), "stack \"Home\"");
  EXPECT_EQ(text(KrInterfaceEvalTopStackOf, uint32_t(3)), "");
  EXPECT_EQ(text(KrInterfaceEvalTopStack), "stack \"Tools\"");

  EXPECT_EQ(text(KrInterfaceEvalFocusedObject), "");
  KrFocusedStack.set(home);
  KrAutoValue<__KrString> card_id;
  // With the stack focused but no control in it, the answer is its card, in the long id form.
  ASSERT_TRUE(page->formatName(kKrNameFormLongId, 0, card_id.out()));
  EXPECT_EQ(text(KrInterfaceEvalFocusedObject), KrTestText(*card_id));

  uint32_t depth = 7;
  EXPECT_TRUE(KrInterfaceEvalWaitDepth(context, depth));
  EXPECT_EQ(depth, KrWaitDepth);
}

TEST_F(InterfaceStateFunctionsTest, FlushEventsTakesItsWordsCaselesslyAndIgnoresOthers) {
  struct Case {
    const char *word;
    std::vector<uint32_t> flushed;
  };
  // "MOUSEUP" checks that case does not matter, and "mouse" that the start of a known word is not
  // enough. An empty list means that the screen must not be called at all.
  const Case kCases[] = {
      {"MOUSEUP", {kKrEventKindMouseUp}}, {"all", {kKrEventKindAll}},       {"AutoKey", {kKrEventKindAutoKey}},
      {"system", {kKrEventKindSystem}},   {"mouse", {}},                     {"", {}},
  };
  for (const Case &test : kCases) {
    state_screen.flushed.clear();
    KrAutoValue<__KrName> word(KrScriptedTreeTest::name(test.word));
    EXPECT_EQ(text(KrInterfaceEvalFlushEvents, *word), "") << test.word;
    EXPECT_EQ(state_screen.flushed, test.flushed) << test.word;
  }
}

TEST_F(InterfaceStateFunctionsTest, IntersectReadsItsThreshold) {
  // OK covers 0 to 9 both ways and this button 5 to 14, so they share the square from 5 to 9.
  // Cancel starts at x 20 and touches neither.
  KrTestButton *overlapping = makeButton(home, "Over", {5, 5, 10, 10});
  struct Case {
    KrObject *other;
    const char *threshold;
    const char *answer;
  };
  // A threshold is a known word or a number from 0 up. 256 is accepted but is more than any
  // pixel's opacity can reach, so nothing overlaps, while -1 and "opaque" are errors.
  const Case kCases[] = {
      {overlapping, "bounds", "true"},  {overlapping, "Opaque Pixels", "true"}, {overlapping, "pixels", "true"},
      {overlapping, "255", "true"},     {overlapping, "256", "false"},          {cancel, "0", "false"},
      {cancel, "opaque pixels", "false"}, {overlapping, "opaque", "error"},     {overlapping, "-1", "error"},
  };
  for (const Case &test : kCases) {
    KrExecErrors->clear();
    // A case that fails leaves its status behind, so it is cleared before each one.
    context.setStatus(kKrExecStatusNormal);
    KrAutoValue<__KrString> threshold(KrTestString(test.threshold));
    bool overlap = false;
    const bool done = KrInterfaceEvalIntersectWithThreshold(context, ok, test.other, *threshold, overlap);
    // Making one side a std::string compares the characters; two C strings would be compared by
    // address.
    EXPECT_EQ(!done ? "error" : overlap ? "true" : "false", std::string(test.answer)) << test.threshold;
    if (!done) {
      EXPECT_EQ(errors(), std::string("748,0,0,") + test.threshold) << test.threshold;
    }
  }
  bool overlap = false;
  EXPECT_TRUE(KrInterfaceEvalIntersect(context, ok, overlapping, overlap));
  EXPECT_TRUE(overlap);
}

TEST_F(InterfaceStateFunctionsTest, WithinAndTheControlsAtAPoint) {
  struct Case {
    KrObject *object;
    KrExecPoint point;
    bool within;
  };
  // A null object stands for the OK button. Its right edge is outside: with left 0 and width 10, x
  // 9 is in and x 10 is out.
  const Case kCases[] = {
      {nullptr, {5, 5}, true},    {nullptr, {10, 5}, false}, {nullptr, {-1, 0}, false},
  };
  for (const Case &test : kCases) {
    // Starts as the wrong answer, so an operation that sets nothing fails the check.
    bool within = !test.within;
    EXPECT_TRUE(KrInterfaceEvalWithin(context, test.object != nullptr ? test.object : ok, test.point, within));
    EXPECT_EQ(within, test.within) << test.point.x << "," << test.point.y;
  }
  bool within = false;
  // The stack's rectangle runs from x 100 to 499, so 150 lies in it and 500 is the first x past
  // it.
  EXPECT_TRUE(KrInterfaceEvalWithin(context, home, {150, 60}, within));
  EXPECT_TRUE(within);
  EXPECT_TRUE(KrInterfaceEvalWithin(context, home, {500, 60}, within));
  EXPECT_FALSE(within);

  EXPECT_EQ(text(KrInterfaceEvalControlAtLoc, KrExecPoint{25, 5}), "control 2");
  EXPECT_EQ(text(KrInterfaceEvalControlAtLoc, KrExecPoint{200, 200}), "");

  // stackToScreenPoint changes its arguments in place, hence the local copy.
  auto screen_point = [&](int16_t x, int16_t y) {
    KrExecPoint point = {x, y};
    home->stackToScreenPoint(point.x, point.y);
    return point;
  };
  KrOpenStacks.clear();
  // No stack is in the open list yet, so a point over Home finds nothing. The stack is opened,
  // shown and listed before the same point is tried again.
  EXPECT_EQ(text(KrInterfaceEvalControlAtScreenLoc, screen_point(200, 200)), "");
  home->open();
  home->setFlag(true, kKrObjectFlagVisible);
  ASSERT_TRUE(KrOpenStacks.add(home));
  KrAutoValue<__KrString> card_id;
  KrAutoValue<__KrString> ok_id;
  ASSERT_TRUE(page->formatName(kKrNameFormLongId, 0, card_id.out()));
  ASSERT_TRUE(ok->formatName(kKrNameFormLongId, 0, ok_id.out()));
  // No control covers 200,200, so the card itself answers; 5,5 is over OK, and -5,-5 lies outside
  // the stack.
  EXPECT_EQ(text(KrInterfaceEvalControlAtScreenLoc, screen_point(200, 200)), KrTestText(*card_id));
  EXPECT_EQ(text(KrInterfaceEvalControlAtScreenLoc, screen_point(5, 5)), KrTestText(*ok_id));
  EXPECT_EQ(text(KrInterfaceEvalControlAtScreenLoc, screen_point(-5, -5)), "");
}

TEST_F(InterfaceStateFunctionsTest, ExistsAnswersWithoutRecordingAnError) {
  EXPECT_EQ(exists("button \"OK\""), "true");
  EXPECT_EQ(exists("card 1"), "true");
  // The stack has a single card, so card 7 is missing rather than badly written.
  EXPECT_EQ(exists("card 7"), "false");
  EXPECT_EQ(exists("button \"Nothing\""), "false");
  EXPECT_EQ(errors(), "");

  KrChunkObjectRef found = {};
  KrAutoValue<__KrString> reference(KrTestString("button \"Cancel\" of card 1 of stack \"Home\""));
  EXPECT_TRUE(KrInterfaceResolveObjectFromText(context, *reference, found));
  EXPECT_EQ(found.object, cancel);
  // An object that does not exist, a text that cannot be parsed and an empty text all fail alike.
  // found still holds Cancel on the first pass, so the null check shows that a failure clears it.
  for (const char *bad : {"button \"None\" of card 1 of stack \"Home\"", "(", ""}) {
    KrAutoValue<__KrString> text(KrTestString(bad));
    EXPECT_FALSE(KrInterfaceResolveObjectFromText(context, *text, found)) << bad;
    EXPECT_EQ(found.object, nullptr);
  }
  EXPECT_EQ(errors(), "");
}

TEST_F(InterfaceStateFunctionsTest, TheSelectionOfAnObjectDependsOnItsType) {
  EXPECT_EQ(text(KrInterfaceEvalSelectedText), "");
  EXPECT_EQ(text(KrInterfaceEvalSelectedField), "");
  KrActiveField.set(notes);
  EXPECT_EQ(text(KrInterfaceEvalSelectedField), "field 1");
  // A button answers from its menu: its menuHistory line, nothing without
  // one, and never a location.
  EXPECT_EQ(text(KrInterfaceEvalSelectedTextOf, static_cast<KrObject *>(ok)), "");
  KrAutoValue<__KrString> menu(KrTestString("a\nbb"));
  ASSERT_TRUE(ok->setText(menu.get()));
  // Chooses "bb", the second line of "a\nbb". Counting from 1, the a is character 1 and the line
  // break 2, which gives the chunk from 3 to 4.
  ok->setMenuHistoryValue(2);
  EXPECT_EQ(text(KrInterfaceEvalSelectedTextOf, static_cast<KrObject *>(ok)), "bb");
  EXPECT_EQ(text(KrInterfaceEvalSelectedLineOf, static_cast<KrObject *>(ok)), "line 2 of button 1");
  EXPECT_EQ(text(KrInterfaceEvalSelectedChunkOf, static_cast<KrObject *>(ok)), "char 3 to 4 of button 1");
  EXPECT_EQ(text(KrInterfaceEvalSelectedLocOf, static_cast<KrObject *>(ok)), "");
  // A field without a selection answers empty, whereas the image below is of a type that cannot be
  // asked and fails with error 525.
  EXPECT_EQ(text(KrInterfaceEvalSelectedChunkOf, static_cast<KrObject *>(notes)), "");
  for (auto operation : {KrInterfaceEvalSelectedTextOf, KrInterfaceEvalSelectedChunkOf,
                         KrInterfaceEvalSelectedLineOf, KrInterfaceEvalSelectedLocOf}) {
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    EXPECT_EQ(text(operation, static_cast<KrObject *>(picture)), "fail");
    EXPECT_EQ(errors(), "525,0,0");
  }

  EXPECT_EQ(text(KrInterfaceEvalSelectedObjects), "");
  KrTestButton *gone = makeButton(home, "Gone", {50, 50, 5, 5});
  // Cancel is selected before OK although OK comes first on the card, so the answer below shows
  // the order of selection.
  KrTheSelection.add(cancel, false);
  KrTheSelection.add(gone, false);
  KrTheSelection.add(ok, false);
  // The button is deleted while still selected; the list must pass over it without leaving an
  // empty line.
  home->removeControl(gone);
  delete gone;
  KrAutoValue<__KrString> cancel_id;
  KrAutoValue<__KrString> ok_id;
  ASSERT_TRUE(cancel->formatName(kKrNameFormLongId, 0, cancel_id.out()));
  ASSERT_TRUE(ok->formatName(kKrNameFormLongId, 0, ok_id.out()));
  EXPECT_EQ(text(KrInterfaceEvalSelectedObjects), KrTestText(*cancel_id) + "\n" + KrTestText(*ok_id));
}

TEST_F(InterfaceStateFunctionsTest, PaletteSettingsCheckTheirColours) {
  KrInterfaceImagePaletteSettings settings;
  KrInterfaceImagePaletteSettingsMakeStandard(settings);
  EXPECT_EQ(settings.kind, kKrImagePaletteStandard);

  struct Case {
    int32_t count;
    bool given;
    uint32_t colours;
  };
  // No count at all means 256 colours. A given count must be from 1 to 256, and 0 in the last
  // column marks a case that must be refused.
  const Case kCases[] = {{0, false, 256}, {1, true, 1}, {256, true, 256}, {0, true, 0}, {-4, true, 0}, {257, true, 0}};
  for (const Case &test : kCases) {
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    // The count is passed by pointer so that null can mean "not given", which differs from a given
    // 0.
    const bool made =
        KrInterfaceImagePaletteSettingsMakeOptimized(context, test.given ? &test.count : nullptr, settings);
    EXPECT_EQ(made, test.colours != 0) << test.count;
    if (made) {
      EXPECT_EQ(settings.kind, kKrImagePaletteOptimized);
      EXPECT_EQ(settings.optimized_count, test.colours);
      // Only settings that were made are freed; a refused call leaves nothing for this test to
      // release.
      KrInterfaceImagePaletteSettingsFree(settings);
    } else {
      EXPECT_EQ(errors(), "706,0,0") << test.count;
    }
  }

  KrExecErrors->clear();
  // A custom palette needs at least one colour; the refusal has its own error, 705, apart from the
  // 706 for a bad count.
  EXPECT_FALSE(KrInterfaceImagePaletteSettingsMakeCustom(context, nullptr, 0, settings));
  EXPECT_EQ(errors(), "705,0,0");
  KrColor *colours = nullptr;
  ASSERT_TRUE(KrMemoryNewArray(2, colours));
  colours[1] = {0xffff, 0, 0x8000};
  ASSERT_TRUE(KrInterfaceImagePaletteSettingsMakeCustom(context, colours, 2, settings));
  EXPECT_EQ(settings.custom_count, 2u);
  EXPECT_EQ(settings.colors[1].blue, 0x8000);
  KrInterfaceImagePaletteSettingsFree(settings);
  // Freeing also turns the settings back into the standard kind, so they no longer claim to hold
  // custom colours.
  EXPECT_EQ(settings.kind, kKrImagePaletteStandard);
}

}  // namespace
