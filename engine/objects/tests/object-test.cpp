// The object base class: defaults, classes and their visitor operations,
// open and close, copies, flags, visibility and selection up the owner
// chain, focus, tree walks, the native-layer forwards, deletability and the
// removal of references.
#include "engine/objects/object.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/native-layer.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/test-native-layer.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/property-row.h"
#include "engine/script/property-table.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/name.h"

namespace {

using ObjectTest = KrObjectTest;

// The button has no parent and is never opened, so its id is still 0; an id is taken only on
// opening.
TEST_F(ObjectTest, NewObjectDefaults) {
  KrObject *button = make<KrButton>();
  // The object's own defaults, with the bits a button adds to them.
  EXPECT_EQ(button->getFlags(), 0x960u | kKrButtonFlagsDefault);
  EXPECT_TRUE(button->getFlag(kKrObjectFlagVisible));
  EXPECT_TRUE(button->getFlag(kKrObjectFlagOpaque));
  EXPECT_TRUE(button->getFlag(kKrObjectFlagThreeD));
  EXPECT_TRUE(button->getFlag(kKrObjectFlagShowBorder));
  EXPECT_FALSE(button->getFlag(kKrObjectFlagDisabled));
  EXPECT_FALSE(button->getFlag(kKrObjectFlagShadow));
  EXPECT_TRUE(button->getFlag(kKrObjectFlagTraversalOn)) << "a button's own default";
  EXPECT_EQ(button->getId(), 0u);
  EXPECT_TRUE(KrNameIsEmpty(button->getName()));
  EXPECT_TRUE(KrStringIsEmpty(button->getScript()));
  EXPECT_EQ(button->getBorderWidth(), 2);
  EXPECT_EQ(button->getShadowOffset(), 4);
  EXPECT_EQ(button->getInk(), 3);
  EXPECT_EQ(button->getBlendLevel(), 100);
  EXPECT_EQ(button->getStateFlags(), 0u);
  EXPECT_EQ(button->getParent(), nullptr);
  EXPECT_FALSE(button->isOpen());
  delete button;
}

// Records which visitor operation each class reaches.
class NamingVisitor : public KrObjectVisitor {
 public:
  // Each operation overwrites the name, so this holds the last one reached and not a history.
  std::string seen;
  bool onObject(KrObject *) override { return note("object"); }
  bool onControl(KrControl *) override { return note("control"); }
  bool onStack(KrStack *) override { return note("stack"); }
  bool onAudioClip(KrAudioClip *) override { return note("audioclip"); }
  bool onVideoClip(KrVideoClip *) override { return note("videoclip"); }
  bool onCard(KrCard *) override { return note("card"); }
  bool onGroup(KrGroup *) override { return note("group"); }
  bool onField(KrField *) override { return note("field"); }
  bool onButton(KrButton *) override { return note("button"); }
  bool onImage(KrImage *) override { return note("image"); }
  bool onScrollbar(KrScrollbar *) override { return note("scrollbar"); }
  bool onPlayer(KrPlayer *) override { return note("player"); }
  bool onGraphic(KrGraphic *) override { return note("graphic"); }
  bool onEPS(KrEPS *) override { return note("EPS"); }
  bool onStyledText(KrStyledText *) override { return note("styledtext"); }
  bool onWidget(KrWidget *) override { return note("widget"); }

 private:
  bool note(const char *name) {
    seen = name;
    return true;
  }
};

struct ClassCase {
  // A constructor has no address, so each row points to an instance of Make instead, which lets
  // one loop create every class.
  KrObject *(*make)();
  uint32_t type;
  const char *name;
  // Kept apart from the type name because the two can differ: a color palette has a type name of
  // its own but is visited as a control.
  const char *operation;
};

// Makes the plain class and not a counting probe; the caller owns the object and deletes it.
template <typename T>
KrObject *Make() {
  return new T;
}

// Shared by two tests, one for the exact operation and one for the fallback, so a class added here
// is covered by both.
const ClassCase kClassCases[] = {
    {Make<KrStack>, 41, "stack", "stack"},
    {Make<KrAudioClip>, 43, "audioclip", "audioclip"},
    {Make<KrVideoClip>, 44, "videoclip", "videoclip"},
    {Make<KrCard>, 46, "card", "card"},
    {Make<KrGroup>, 48, "group", "group"},
    {Make<KrButton>, 50, "button", "button"},
    {Make<KrScrollbar>, 52, "scrollbar", "scrollbar"},
    {Make<KrPlayer>, 53, "player", "player"},
    {Make<KrImage>, 54, "image", "image"},
    {Make<KrGraphic>, 55, "graphic", "graphic"},
    {Make<KrEPS>, 56, "EPS", "EPS"},
    {Make<KrMagnifier>, 57, "control", "control"},
    {Make<KrColorPalette>, 58, "colorPalette", "control"},
    {Make<KrWidget>, 59, "widget", "widget"},
    {Make<KrField>, 60, "field", "field"},
    {Make<KrStyledText>, 0, "control", "styledtext"},
    {Make<KrDispatch>, 0, "control", "object"},
};

TEST_F(ObjectTest, EveryClassHasItsTypeNameAndVisitorOperation) {
  for (const ClassCase &test : kClassCases) {
    KrObject *object = test.make();
    NamingVisitor visitor;
    // With no options the walk visits just the object itself, which keeps children out of the
    // recorded name.
    EXPECT_TRUE(object->visit(0, 0, &visitor));
    EXPECT_EQ(object->getType(), test.type) << test.name;
    EXPECT_STREQ(object->getTypeName(), test.name);
    EXPECT_EQ(visitor.seen, test.operation) << test.name;
    delete object;
  }
}

TEST_F(ObjectTest, VisitorOperationsFallBackToTheirBase) {
  struct ObjectsOnly : KrObjectVisitor {
    int objects = 0;
    // Only this operation is overridden, so every more specific one has to end here through its
    // default. The count must equal the number of rows: a missing fallback would make it smaller
    // and a doubled one larger.
    bool onObject(KrObject *) override {
      objects += 1;
      return true;
    }
  } visitor;
  for (const ClassCase &test : kClassCases) {
    KrObject *object = test.make();
    object->visit(0, 0, &visitor);
    delete object;
  }
  EXPECT_EQ(visitor.objects, int(std::size(kClassCases)));
}

// Ids go by the order of opening and not by the place in the tree: the button opens first and gets
// 1002, then its card gets 1003.
TEST_F(ObjectTest, FirstOpenInAStackTakesTheNextId) {
  KrStack *stack = make<KrStack>();
  KrObject *card = make<KrCard>();
  KrObject *button = make<KrButton>();
  card->setParent(stack);
  button->setParent(card);
  EXPECT_EQ(button->getStack(), stack);
  EXPECT_EQ(button->open(), 1u);
  EXPECT_EQ(button->getId(), 1002u);
  EXPECT_EQ(button->open(), 2u);
  // Both calls answer the open count after the change, so closing an object opened twice gives 1
  // and it stays open.
  EXPECT_EQ(button->close(), 1u);
  button->close();
  // Opened again from 0, the button keeps 1002; an id is taken only while the object has none, so
  // references by id survive closing.
  EXPECT_EQ(button->open(), 1u);
  EXPECT_EQ(button->getId(), 1002u);
  EXPECT_EQ(card->open(), 1u);
  EXPECT_EQ(card->getId(), 1003u);
  // setParent passes no ownership: each object is deleted by the test, the child before its
  // parent.
  delete button;
  delete card;
  delete stack;
}

// The id would come from the object's stack. Without one the object still opens, but has nobody to
// number it.
TEST_F(ObjectTest, ObjectWithoutALiveParentKeepsIdZero) {
  KrObject *button = make<KrButton>();
  button->open();
  EXPECT_EQ(button->getId(), 0u);
  delete button;
}

// The count stops at 0, so an unmatched close cannot make a later open start from a wrong value.
TEST_F(ObjectTest, CloseOfAClosedObjectChangesNothing) {
  KrObject *button = make<KrButton>();
  EXPECT_EQ(button->close(), 0u);
  EXPECT_EQ(button->getOpenCount(), 0u);
  delete button;
}

TEST_F(ObjectTest, CloseLetsGoOfTheDragObjects) {
  KrObject *button = make<KrButton>();
  KrObject *other = make<KrButton>();
  button->open();
  KrDragSource.setObject(button);
  KrDragTarget.setObject(other);
  button->close();
  EXPECT_EQ(KrDragSource.getObject(), nullptr);
  // Only the handle that names the closing object is let go; the other one still points to a live
  // object and must stay.
  EXPECT_EQ(KrDragTarget.getObject(), other);
  // The drag target is global, so it is emptied before the object it names is deleted.
  KrDragTarget.clear();
  delete button;
  delete other;
}

// Gives a test access to the fields no property sets yet.
struct ColoredButton : KrProbe<KrButton> {
  using KrProbe<KrButton>::KrProbe;
  void give(__KrName *name) {
    // Set directly to a value other than 0, so that the copy's id of 0 can only come from the
    // copying.
    m_id = 1010;
    setName(name);
    m_rectangle = {10, 20, 30, 40};
    ASSERT_TRUE(KrMemoryNewArray(2, m_colors));
    ASSERT_TRUE(KrMemoryNewArray(2, m_color_names));
    m_colors[0] = {1, 2, 3};
    m_colors[1] = {4, 5, 6};
    // The first color name stays null on purpose: a copy has to pass over a missing name as well
    // as duplicate a present one.
    m_color_names[1] = KrTestString("red");
    m_color_count = 2;
    ASSERT_TRUE(KrMemoryNewArray(1, m_patterns));
    m_patterns[0] = {200, nullptr};
    m_pattern_count = 1;
    m_color_pattern_mask = 0x0103;
    ASSERT_TRUE(KrMemoryNew(m_font_attributes));
    // The font attributes hold a reference of their own, since the name is also held by the object
    // and by the caller.
    m_font_attributes->name = KrValueRetain(name);
    m_font_attributes->size = 14;
    m_font_flags = kKrObjectFontOwnFont | kKrObjectFontOwnSize;
    // Two bits with different fates: the copy keeps the script state but drops the mark of being a
    // behaviour's target, because nothing refers to the copy yet.
    m_internal_flags = kKrObjectInternalScriptState | kKrObjectInternalBehaviourTarget;
  }
};

TEST_F(ObjectTest, CopyHasNoIdIsNotSelectedAndTakesAnIdOnOpen) {
  KrStack *stack = make<KrStack>();
  auto *button = new ColoredButton(&alive);
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("OK", 2, name.out()));
  button->give(*name);
  button->setParent(stack);
  // The source is selected before it is copied, so that the unselected copy below is a result and
  // not a default.
  button->select();
  button->setFlag(true, kKrObjectFlagShadow);

  auto *copy = new ColoredButton(*button);
  EXPECT_EQ(copy->getId(), 0u);
  EXPECT_FALSE(copy->getExtraFlag(kKrObjectStateSelected));
  EXPECT_EQ(copy->getParent(), stack);
  EXPECT_EQ(copy->getName(), *name);
  EXPECT_EQ(copy->getFlags(), button->getFlags());
  EXPECT_EQ(copy->getRectangle().width, 30);
  ASSERT_EQ(copy->getColorCount(), 2);
  EXPECT_EQ(copy->getColors()[1].blue, 6);
  EXPECT_EQ(copy->getColorNames()[0], nullptr);
  EXPECT_EQ(KrTestText(copy->getColorNames()[1]), "red");
  ASSERT_EQ(copy->getPatternCount(), 1);
  EXPECT_EQ(copy->getPatterns()[0].image_id, 200u);
  EXPECT_EQ(copy->getColorPatternMask(), 0x0103);
  ASSERT_NE(copy->getFontAttributes(), nullptr);
  EXPECT_EQ(copy->getFontAttributes()->size, 14);
  EXPECT_EQ(copy->getInternalFlags(), kKrObjectInternalScriptState);
  // The proxy stands for one object's identity; if it were shared, handles to the original and to
  // the copy could not be told apart.
  EXPECT_NE(copy->getProxy(), button->getProxy());

  copy->open();
  // The stack hands out its first id here: the source's 1010 was written into the field and never
  // taken from the stack.
  EXPECT_EQ(copy->getId(), 1002u);
  delete copy;
  delete button;
  delete stack;
}

// A template has no parent to pass on, so the copy takes the default stack as its own, and with it
// a place to get an id from.
TEST_F(ObjectTest, CopyOfATemplateBelongsToTheDefaultStack) {
  KrStack *stack = make<KrStack>();
  KrDefaultStack.setObject(stack);
  KrObject *template_button = make<KrButton>();
  auto *copy = new KrProbe<KrButton>(*static_cast<KrProbe<KrButton> *>(template_button));
  EXPECT_EQ(copy->getParent(), stack);
  delete copy;
  delete template_button;
  delete stack;
}

// Stands in for the compilation that fills an object's compiled script.
struct ScriptedButton : KrProbe<KrButton> {
  using KrProbe<KrButton>::KrProbe;
  // Puts in an empty handler list without any script text; the tests need only its presence or
  // absence.
  void compile() { ASSERT_NE(m_handlers = new (std::nothrow) KrScriptHandlerList, nullptr); }
};

TEST_F(ObjectTest, LastCloseFreesTheCompiledScriptUnlessAHandlerRuns) {
  auto *button = new ScriptedButton(&alive);
  button->compile();
  button->open();
  button->beginHandler();
  // The count falls to 0 while a handler is running. Freeing the list now would pull the running
  // handler's code from under it, so it is kept.
  button->close();
  EXPECT_NE(button->getCompiledScript(), nullptr);
  button->endHandler();
  // Ending the handler does not free the list by itself; it goes at the next close that brings the
  // count to 0, hence the second open and close.
  button->open();
  button->close();
  EXPECT_EQ(button->getCompiledScript(), nullptr);
  // The destructor frees one still held.
  button->compile();
  delete button;
}

TEST_F(ObjectTest, ChangeFlagAnswersWhetherABitChanged) {
  KrObject *button = make<KrButton>();
  EXPECT_FALSE(button->changeFlag(true, kKrObjectFlagVisible));
  // One changed bit in the mask is enough for true: visible goes from on to off, while shadow was
  // off already.
  EXPECT_TRUE(button->changeFlag(false, kKrObjectFlagVisible | kKrObjectFlagShadow));
  EXPECT_FALSE(button->getFlag(kKrObjectFlagVisible));
  EXPECT_TRUE(button->changeExtraFlag(true, kKrObjectStateFocused));
  EXPECT_FALSE(button->changeExtraFlag(true, kKrObjectStateFocused));
  EXPECT_TRUE(button->changeOptionFlag(true, kKrObjectOptionCantSelect));
  button->setMessagesAllowed(false);
  EXPECT_FALSE(button->getMessagesAllowed());
  // The stored bit has the opposite sense of the setter: messages not allowed means that the
  // blocked bit is set.
  EXPECT_NE(button->getStateFlags() & kKrObjectStateMessagesBlocked, 0u);
  button->select();
  EXPECT_TRUE(button->getExtraFlag(kKrObjectStateSelected));
  button->deselect();
  EXPECT_FALSE(button->getExtraFlag(kKrObjectStateSelected));
  delete button;
}

TEST_F(ObjectTest, NoteChangeOnlyWhileTracked) {
  KrObject *button = make<KrButton>();
  // The counter is global, so it is zeroed before and after, and the checks between see only this
  // button's changes.
  KrObjectsChanged = 0;
  button->noteChange(100);
  EXPECT_EQ(button->getEditTracking(), 0);
  EXPECT_EQ(KrObjectsChanged, 0);
  button->setEditTracking(kKrObjectEditTracked);
  // A change of this property is not recorded even for a tracked object, whereas property 100 on
  // the next call is.
  button->noteChange(kKrPropertyCustomPropertySet);
  EXPECT_EQ(button->getEditTracking(), kKrObjectEditTracked);
  button->noteChange(100);
  EXPECT_EQ(button->getEditTracking(), kKrObjectEditTracked | kKrObjectEditPropertyChanged);
  // The object's own byte says what changed; this global tells the rest of the engine that
  // something did.
  EXPECT_EQ(KrObjectsChanged, 1);
  button->setEditTracking(kKrObjectEditTracked | kKrObjectEditInIdCache);
  button->noteChangeKind(0xFF);
  EXPECT_EQ(button->getEditTracking(), 0xFF);
  KrObjectsChanged = 0;
  delete button;
}

// Each owner is changed alone and put back before the next one, so that every answer has a single
// cause.
TEST_F(ObjectTest, EffectiveVisibilityAndSelectabilityLookUpTheOwners) {
  KrStack *stack = make<KrStack>();
  KrObject *card = make<KrCard>();
  KrObject *outer = make<KrGroup>();
  KrObject *inner = make<KrGroup>();
  KrObject *button = make<KrButton>();
  card->setParent(stack);
  outer->setParent(card);
  inner->setParent(outer);
  button->setParent(inner);

  EXPECT_TRUE(button->isVisible(true));
  outer->setFlag(false, kKrObjectFlagVisible);
  // With false the question is about the button's own flag; with true a hidden group two levels up
  // is enough to hide it.
  EXPECT_TRUE(button->isVisible(false));
  EXPECT_FALSE(button->isVisible(true));
  // The walk stops at the first owner that is no group.
  outer->setFlag(true, kKrObjectFlagVisible);
  card->setFlag(false, kKrObjectFlagVisible);
  EXPECT_TRUE(button->isVisible(true));

  EXPECT_TRUE(button->isSelectable(false));
  outer->setOptionFlag(true, kKrObjectOptionCantSelect);
  // The argument works the other way round from isVisible: true asks about the object alone, and
  // false includes the groups above it.
  EXPECT_TRUE(button->isSelectable(true));
  EXPECT_FALSE(button->isSelectable(false));
  outer->setOptionFlag(false, kKrObjectOptionCantSelect);
  // The stack's bit has no effect on the button, since only the groups between it and the card are
  // asked.
  stack->setOptionFlag(true, kKrObjectOptionCantSelect);
  EXPECT_TRUE(button->isSelectable(false));

  auto *group = static_cast<KrControl *>(outer);
  // Containment goes through any depth, here by way of the inner group, and a control counts as
  // containing itself; the reverse question is false.
  EXPECT_TRUE(group->isOrContains(static_cast<KrControl *>(button)));
  EXPECT_TRUE(group->isOrContains(group));
  EXPECT_FALSE(static_cast<KrControl *>(button)->isOrContains(group));
  for (KrObject *object : {button, inner, outer, card, static_cast<KrObject *>(stack)}) delete object;
}

// Focus is refused for one reason at a time: traversal off, invisible, already focused, disabled.
// Each state is undone or overruled before the next is set, so no refusal can hide another.
TEST_F(ObjectTest, InvisibleObjectTakesFocusOnlyWhenInvisiblesShow) {
  KrStack *stack = make<KrStack>();
  KrObject *button = make<KrButton>();
  button->setParent(stack);
  button->setFlag(false, kKrObjectFlagTraversalOn);
  EXPECT_FALSE(button->focusNext(true)) << "traversalOn is off";
  button->setFlag(true, kKrObjectFlagTraversalOn);
  EXPECT_TRUE(button->focusNext(true));
  button->setFlag(false, kKrObjectFlagVisible);
  EXPECT_FALSE(button->focusNext(true));
  EXPECT_FALSE(button->focusPrevious(true));
  // Set on the stack, not on the button: the button is still invisible and takes the focus only
  // because its stack now shows invisible objects.
  stack->setShowInvisiblesSetting(1);
  EXPECT_TRUE(button->focusNext(true));
  button->setExtraFlag(true, kKrObjectStateFocused);
  EXPECT_FALSE(button->focusNext(true));
  button->setExtraFlag(false, kKrObjectStateFocused);
  button->setFlag(true, kKrObjectFlagDisabled);
  EXPECT_FALSE(button->focusPrevious(false));
  delete button;
  delete stack;
}

TEST_F(ObjectTest, StackShowInvisiblesFollowsTheEngineUnlessSet) {
  KrStack *stack = make<KrStack>();
  struct Case {
    int32_t setting;
    uint8_t engine;
    bool shown;
  };
  // Setting 0 follows the engine's flag, 1 shows whatever the flag says and 2 hides whatever the
  // flag says, so 1 is paired with a cleared flag and 2 with a set one.
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {2, 1, false}};
  for (const Case &test : cases) {
    stack->setShowInvisiblesSetting(test.setting);
    KrShowInvisibles = test.engine;
    EXPECT_EQ(stack->showInvisibles(), test.shown) << test.setting << " " << int(test.engine);
  }
  KrShowInvisibles = 0;
  delete stack;
}

// Names the objects it reaches, for the order of a walk.
class OrderVisitor : public KrObjectVisitor {
 public:
  std::string order;
  KrObject *stop_at = nullptr;
  bool onObject(KrObject *object) override {
    order += KrTestText(KrNameGetString(object->getName()));
    // The name is added before the answer, so the object at which the walk stops is itself part of
    // the order.
    return object != stop_at;
  }
};

class ObjectTreeTest : public ObjectTest {
 protected:
  KrTestCard *card = nullptr;
  KrObject *a = nullptr;
  KrTestCard *b = nullptr;
  KrObject *c = nullptr;

  // card "R" holds a and b; b holds c.
  void SetUp() override {
    ObjectTest::SetUp();
    card = new KrTestCard(&alive);
    b = new KrTestCard(&alive);
    a = make<KrButton>();
    c = make<KrButton>();
    // The order of adoption is the order of the children and so of the walks: a has to come before
    // b for the expected texts to hold.
    card->adopt(a);
    card->adopt(b);
    b->adopt(c);
    name(card, "R");
    name(a, "a");
    name(b, "b");
    name(c, "c");
  }
  void TearDown() override {
    // Children go before the cards that list them, and the tests must leave the tree as it was
    // built for this to work.
    for (KrObject *object : {c, static_cast<KrObject *>(b), a, static_cast<KrObject *>(card)}) delete object;
    ObjectTest::TearDown();
  }
  static void name(KrObject *object, const char *text) {
    KrAutoValue<__KrName> name;
    ASSERT_TRUE(KrNameCreateWithNativeChars(text, strlen(text), name.out()));
    object->setName(*name);
  }
};

TEST_F(ObjectTreeTest, VisitOrders) {
  struct Case {
    uint32_t options;
    const char *order;
  };
  // Before its children, b comes ahead of c, giving "Rabc"; in post-order c comes ahead of b and
  // the root is last, giving "acbR". Without the children option only the root is visited.
  const Case cases[] = {{0, "R"}, {kKrVisitChildren, "Rabc"}, {kKrVisitChildren | kKrVisitPostOrder, "acbR"}};
  for (const Case &test : cases) {
    OrderVisitor visitor;
    EXPECT_TRUE(card->visit(test.options, 0, &visitor));
    EXPECT_EQ(visitor.order, test.order) << test.options;
  }
}

// The stop at b must end the whole walk and not just that branch: c is never reached, and the
// false comes back to the caller of visit.
TEST_F(ObjectTreeTest, FalseEndsTheWalk) {
  OrderVisitor visitor;
  visitor.stop_at = b;
  EXPECT_FALSE(card->visit(kKrVisitChildren, 0, &visitor));
  EXPECT_EQ(visitor.order, "Rab");
}

TEST_F(ObjectTreeTest, MinimumFileVersion) {
  EXPECT_EQ(card->computeMinimumFileVersion(), 2400u);
  KrObject *widget = make<KrWidget>();
  b->adopt(widget);
  // One widget two levels down raises the answer for the whole tree from 2400 to 8000, since the
  // file must suit its most demanding object.
  EXPECT_EQ(card->computeMinimumFileVersion(), 8000u);
  // The card still lists the widget, so the entry is taken out before the widget is deleted;
  // otherwise a dead pointer would stay in the tree.
  b->children.pop_back();
  delete widget;
}

TEST_F(ObjectTreeTest, MinimumFileVersionWalkEndsAtTheNewest) {
  struct Newest : KrProbe<KrButton> {
    using KrProbe<KrButton>::KrProbe;
    int *asked;
    // Counts how often it is asked. Once 8100 has been found no other object can raise the result,
    // so the walk may end before the second button.
    uint32_t getMinimumFileVersion() override {
      *asked += 1;
      return 8100;
    }
  };
  int asked = 0;
  auto *first = new Newest(&alive);
  auto *second = new Newest(&alive);
  first->asked = second->asked = &asked;
  card->adopt(first);
  card->adopt(second);
  EXPECT_EQ(card->computeMinimumFileVersion(), 8100u);
  EXPECT_EQ(asked, 1);
  // Leaves the two children from SetUp and drops both new buttons before they are deleted.
  card->children.resize(2);
  delete first;
  delete second;
}

// Notes what the object tells its layer.
class RecordingLayer : public KrTestNativeLayer {
 public:
  RecordingLayer(KrObject *object, std::vector<std::string> *calls, void *view = nullptr)
      : KrTestNativeLayer(object, view), m_calls(calls) {}
  void destroy() override {
    // Noted before the base class acts, so that nothing of this layer is needed after its
    // destruction has begun.
    m_calls->push_back("destroy");
    KrTestNativeLayer::destroy();
  }
  void onAttach() override { m_calls->push_back("attach"); }
  void onDetach() override { m_calls->push_back("detach"); }
  void onGeometryChanged(KrRectangle r) override { m_calls->push_back("geometry " + Text(r)); }
  void onViewTransformChanged() override { m_calls->push_back("transform"); }
  void onViewportGeometryChanged(KrRectangle r) override { m_calls->push_back("viewport " + std::to_string(r.width)); }
  void onVisibilityChanged(bool visible) override { m_calls->push_back(visible ? "shown" : "hidden"); }
  void onToolChanged(uint32_t tool) override { m_calls->push_back("tool " + std::to_string(tool)); }
  void onLayerChanged() override { m_calls->push_back("layer"); }

 private:
  std::vector<std::string> *m_calls;
};

struct LayeredButton : KrProbe<KrButton> {
  using KrProbe<KrButton>::KrProbe;
  // Puts the layer in place without setNativeLayer, so the log does not begin with the notices
  // that a newly set layer is given.
  void host(KrNativeLayer *layer) { m_native_layer = layer; }
  // A margin other than 0 makes the effective rectangle differ from the plain one, which the shape
  // test relies on.
  uint16_t getDrawMargin() override { return 3; }
};

TEST_F(ObjectTest, NativeLayerHearsEveryChange) {
  std::vector<std::string> calls;
  auto *button = new LayeredButton(&alive);
  // Without a layer every forward does nothing.
  button->open();
  button->toolChanged(1);
  button->close();
  button->host(new RecordingLayer(button, &calls));
  button->open();
  // The layer hears only the first open and the last close: two of each give one "attach" and one
  // "detach".
  button->open();
  button->setRectangle({5, 6, 70, 80});
  button->viewportGeometryChanged({0, 0, 50, 50});
  button->visibilityChanged(false);
  button->toolChanged(16);
  button->layerChanged();
  button->transformChanged();
  button->close();
  button->close();
  // The object owns its layer, so deleting the object is what adds the final "destroy".
  delete button;
  const std::vector<std::string> expected = {"attach", "geometry 5,6,70,80", "viewport 50", "hidden", "tool 16",
                                             "layer",  "transform",          "detach",      "destroy"};
  EXPECT_EQ(calls, expected);
}

// The platform's side of native layers: a recording layer for every view
// but the one it cannot host.
std::vector<std::string> *s_layer_calls = nullptr;

bool CreateRecordingLayer(KrObject *object, void *view, KrNativeLayer *&r_layer) {
  // The tests pass addresses of strings as views, so the text can choose the outcome. On refusal
  // no layer is made and the result is left untouched.
  if (*static_cast<std::string *>(view) == "refused") return false;
  r_layer = new RecordingLayer(object, s_layer_calls, view);
  return true;
}

// A stack with cards, a window, a tool and a cursor of its own.
struct FurnishedStack : KrProbe<KrStack> {
  using KrProbe<KrStack>::KrProbe;
  KrCard *current = nullptr;
  KrCard *other = nullptr;
  int cursor_resets = 0;
  KrCard *getCurrentCard() override { return current; }
  KrCard *getCardById(uint32_t id) override { return other != nullptr && other->getId() == id ? other : nullptr; }
  // The stack's own address serves as its window, which makes the returned window easy to compare;
  // a closed stack has none.
  KrWindow getWindowIfOpen() override { return isOpen() ? this : nullptr; }
  // A fixed tool, different from the global one in general, shows whether a layer was told its
  // stack's tool.
  uint32_t getTool(KrObject *) override { return 16; }
  void resetCursor(bool) override { cursor_resets += 1; }
};

class NativeLayerTest : public ObjectTest {
 protected:
  std::vector<std::string> calls;
  std::string view = "view", group_view = "group view", refused = "refused";

  void SetUp() override {
    ObjectTest::SetUp();
    // The hooks are plain functions that cannot carry a test's state, so they reach the list of
    // calls through this pointer.
    s_layer_calls = &calls;
    // Starts from a set without native layers and fills in one hook, so a group makes no container
    // unless a test asks for it.
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    KrTheObjectModelHooks.create_native_layer = CreateRecordingLayer;
  }
  void TearDown() override {
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    ObjectTest::TearDown();
  }
};

TEST_F(NativeLayerTest, ANewLayerIsAttachedWhenOpenAndToldWhereItStands) {
  auto *button = new LayeredButton(&alive);
  button->setRectangle({5, 6, 70, 80});
  ASSERT_TRUE(button->setNativeLayer(&view));
  const uint32_t tool = KrCurrentTool;
  // The button is closed, so there is no "attach", but the new layer is still told its place, the
  // tool and its visibility. Without a stack the tool is the global one, and without an enclosing
  // group the viewport is as wide as a rectangle allows, 65535.
  EXPECT_EQ(calls, (std::vector<std::string>{"geometry 5,6,70,80", "viewport 65535", "tool " + std::to_string(tool),
                                             "shown"}));
  EXPECT_EQ(button->getNativeLayer()->getParentView(), nullptr);
  calls.clear();
  button->open();
  calls.clear();
  // Setting a view on an open object replaces its layer: the old one is destroyed before the new
  // one is attached, so the two are never attached together.
  ASSERT_TRUE(button->setNativeLayer(&view));
  EXPECT_EQ(calls.front(), "destroy");
  EXPECT_EQ(calls[1], "attach");
  button->close();
  delete button;
}

TEST_F(NativeLayerTest, InsideAGroupTheLayerLivesInTheGroupsViewAndVisibility) {
  auto *stack = new FurnishedStack(&alive);
  auto *group = new KrProbe<KrGroup>(&alive);
  auto *button = new LayeredButton(&alive);
  group->setParent(stack);
  group->setRectangle({0, 0, 300, 200});
  group->setFlag(false, kKrObjectFlagVisible);
  button->setParent(group);
  ASSERT_TRUE(group->setNativeLayer(&group_view));
  calls.clear();
  ASSERT_TRUE(button->setNativeLayer(&view));
  // The group supplies the viewport width of 300 and the "hidden", although the button's own
  // visible flag is on. The geometry is the button's default rectangle, since none was set.
  EXPECT_EQ(calls, (std::vector<std::string>{"geometry -1,-1,128,32", "viewport 300", "tool 16", "hidden"}));
  EXPECT_EQ(button->getNativeLayer()->getParentView(), &group_view);
  for (KrObject *object : std::initializer_list<KrObject *>{button, group, stack}) delete object;
}

// The platform's containers for groups: the one it makes, and whether the
// next is one its layers refuse to host.
std::string s_container = "container";
std::string s_refused_container = "refused";
bool s_refuse_container = false;

TEST_F(NativeLayerTest, AGroupMakesAContainerForItsChildrensViewsAndOwnsIt) {
  KrTheObjectModelHooks.create_container = [](KrObject *, void *&r_view) {
    s_layer_calls->push_back("create container");
    // The hook itself succeeds either way. The refusal comes later, when CreateRecordingLayer is
    // given the container whose text is "refused".
    r_view = s_refuse_container ? &s_refused_container : &s_container;
    return true;
  };
  KrTheObjectModelHooks.destroy_container = [](void *view) {
    s_layer_calls->push_back("destroy container " + *static_cast<std::string *>(view));
  };
  struct Case {
    bool refused;
    void *parent_view;
  };
  const Case kCases[] = {{false, &s_container}, {true, nullptr}};
  for (const Case &c : kCases) {
    s_refuse_container = c.refused;
    auto *stack = new FurnishedStack(&alive);
    auto *group = new KrProbe<KrGroup>(&alive);
    auto *first = new LayeredButton(&alive);
    auto *second = new LayeredButton(&alive);
    group->setParent(stack);
    group->setRectangle({10, 20, 300, 200});
    for (LayeredButton *button : {first, second}) {
      button->setParent(group);
      // Giving the child a layer is what makes the group get its container; the group is never
      // asked directly. The call succeeds even when the container is refused, and the child's
      // layer then has no parent view.
      ASSERT_TRUE(button->setNativeLayer(&view));
      EXPECT_EQ(button->getNativeLayer()->getParentView(), c.parent_view) << c.refused;
    }
    void *group_view = nullptr;
    if (!c.refused) {
      ASSERT_NE(group->getNativeLayer(), nullptr);
      ASSERT_TRUE(group->getNativeLayer()->getNativeView(group_view));
      EXPECT_EQ(group_view, &s_container);
    } else {
      EXPECT_EQ(group->getNativeLayer(), nullptr);
    }
    // Only the first child asks for a container when it is made.
    const auto created = std::count(calls.begin(), calls.end(), "create container");
    // A refused container leaves the group without a layer, so the second child tries again and
    // the count is 2; a hosted one is found and reused.
    EXPECT_EQ(created, c.refused ? 2 : 1);
    // A refused container went at once; a hosted one goes with its group,
    // after the group's layer.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "destroy container refused"), c.refused ? 2 : 0);
    delete first;
    delete second;
    // Drops what the children's deletion added, so the final comparison covers only the group's
    // own end.
    calls.clear();
    delete group;
    delete stack;
    const std::vector<std::string> hosted_goes = {"destroy", "destroy container container"};
    EXPECT_EQ(calls, c.refused ? std::vector<std::string>() : hosted_goes);
  }
}

TEST_F(NativeLayerTest, AViewThatCannotBeHostedKeepsTheOldLayerAndNoneRemovesIt) {
  auto *button = new LayeredButton(&alive);
  ASSERT_TRUE(button->setNativeLayer(&view));
  KrNativeLayer *layer = button->getNativeLayer();
  calls.clear();
  // The new layer must be in hand before the old one is given up, so a failure leaves the same
  // layer in place and tells it nothing.
  EXPECT_FALSE(button->setNativeLayer(&refused));
  EXPECT_EQ(button->getNativeLayer(), layer);
  KrTheObjectModelHooks = KrObjectsNoNativeLayers();
  EXPECT_FALSE(button->setNativeLayer(&view));
  EXPECT_EQ(button->getNativeLayer(), layer);
  EXPECT_TRUE(calls.empty());
  // Null is a request to remove the layer. It succeeds even though the hooks now offer no way to
  // create one.
  EXPECT_TRUE(button->setNativeLayer(nullptr));
  EXPECT_EQ(button->getNativeLayer(), nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"destroy"});
  delete button;
}

TEST_F(ObjectTest, CardsAndTheWindowAreTheStacks) {
  auto *stack = new FurnishedStack(&alive);
  KrCard *current = make<KrCard>();
  KrCard *other = make<KrCard>();
  other->setId(1005);
  stack->current = current;
  stack->other = other;
  KrObject *button = make<KrButton>();
  button->setParent(stack);
  // Id 0 means the current card; any other id is looked up by the stack, and one it does not know
  // gives null.
  EXPECT_EQ(button->findCardById(0), current);
  EXPECT_EQ(button->findCardById(1005), other);
  EXPECT_EQ(button->findCardById(1006), nullptr);
  EXPECT_EQ(stack->findCardById(0), current);
  EXPECT_EQ(button->getStackWindow(), nullptr);
  stack->open();
  EXPECT_EQ(button->getStackWindow(), static_cast<KrWindow>(stack));
  stack->close();
  // Without a stack of its own or a default stack, nothing.
  KrObject *orphan = make<KrButton>();
  EXPECT_EQ(orphan->findCardById(0), nullptr);
  EXPECT_EQ(orphan->getStackWindow(), nullptr);
  for (KrObject *object : {orphan, button, static_cast<KrObject *>(other), static_cast<KrObject *>(current),
                           static_cast<KrObject *>(stack)})
    delete object;
}

// Records the messages sent; the handler of one named "gone" removes the
// object's references, as a deletion would.
class MessageServices : public KrRecordingServices {
 public:
  std::vector<std::string> sent;
  int32_t message(KrObject *object, __KrName *message) override {
    sent.push_back(KrTestText(KrNameGetString(message)));
    // Leaves the object's memory in place but empties its handles, so sendHelp sees a deleted
    // object without the test touching freed memory.
    if (KrTestText(KrNameGetString(object->getName())) == "gone") object->removeReferences();
    return kKrExecStatusNormal;
  }
};

TEST_F(ObjectTest, SendHelpSendsHelpAndRestoresTheToolBeforeIt) {
  KrNamesInitialize();
  MessageServices services;
  KrTheObjectServices = &services;
  const uint16_t tool = KrCurrentTool, old_tool = KrOldTool;
  auto *stack = new FurnishedStack(&alive);
  KrObject *button = make<KrButton>();
  KrObject *doomed = make<KrButton>();
  button->setParent(stack);
  doomed->setParent(stack);
  KrAutoValue<__KrName> gone;
  ASSERT_TRUE(KrNameCreateWithNativeChars("gone", 4, gone.out()));
  doomed->setName(*gone);
  // Two different tools make the restoring visible: after the help message the current tool is the
  // old one, 16, and no longer 10.
  KrCurrentTool = 10;
  KrOldTool = 16;
  button->sendHelp();
  EXPECT_EQ(services.sent, std::vector<std::string>{"help"});
  EXPECT_EQ(KrCurrentTool, 16);
  EXPECT_EQ(stack->cursor_resets, 1);
  // An object its handler deleted has no stack's cursor to refresh.
  doomed->sendHelp();
  // The message was sent to the doomed button too; only the work after it is skipped, so the
  // cursor count stays at 1.
  EXPECT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(stack->cursor_resets, 1);
  KrCurrentTool = tool;
  KrOldTool = old_tool;
  KrTheObjectServices = nullptr;
  for (KrObject *object : {doomed, button, static_cast<KrObject *>(stack)}) delete object;
  KrNamesFinalize();
}

// A button with one text property whose setter refuses "bad", and a
// read-only one.
struct PropertyButton : KrProbe<KrButton> {
  using KrProbe<KrButton>::KrProbe;
  std::string label;
  static void SetLabel(KrExecContext &context, void *target, void *storage) {
    auto &self = *static_cast<PropertyButton *>(static_cast<KrPropertyTarget *>(target)->object);
    std::string text = KrTestText(*static_cast<__KrString **>(storage));
    // Throws and returns before the assignment, so a refused text leaves the former label
    // standing.
    if (text == "bad") {
      context.throwError(kKrExecErrorSetProperty);
      return;
    }
    self.label = text;
  }
  static void GetLabel(KrExecContext &, void *, void *) {}
  const KrPropertyTable *getPropertyTable() override {
    static const KrPropertyInfo kRows[] = {
        {1, 0, kKrPropertyTypeString, nullptr, GetLabel, SetLabel, 0, 0, kKrPropertyChunkModeObject},
        {2, 0, kKrPropertyTypeString, nullptr, GetLabel, nullptr, 0, 0, kKrPropertyChunkModeObject},
    };
    // Chained to the object's own table, so a property missing from the two rows is looked for
    // there. The 2 must match the number of rows above.
    static const KrPropertyTable kTable = {&kKrObjectPropertyTable, 2, kRows};
    return &kTable;
  }
};

TEST_F(ObjectTest, TrySetStringPropSucceedsOnlyWhenTheSetterDoes) {
  auto *button = new PropertyButton(&alive);
  struct Case {
    uint32_t property;
    const char *text;
    bool set;
    const char *label;
    const char *errors;
  };
  // The rows depend on their order: the first sets "Go" and the others must leave it. A setter
  // that throws, a property without a setter and an unknown property all end in false with the
  // same single error.
  const Case kCases[] = {
      {1, "Go", true, "Go", ""},
      {1, "bad", false, "Go", "361,0,0"},
      {2, "x", false, "Go", "361,0,0"},
      {99, "x", false, "Go", "361,0,0"},
  };
  for (const Case &item : kCases) {
    KrAutoValue<__KrString> text(KrTestString(item.text));
    EXPECT_EQ(button->trySetStringProp(item.property, *text), item.set) << item.property << " " << item.text;
    EXPECT_EQ(button->label, item.label);
    EXPECT_EQ(KrTestExecErrors(), item.errors) << item.property << " " << item.text;
    KrExecErrors->clear();
  }
  delete button;
}

TEST_F(ObjectTest, ShapeAndEffectiveRectangle) {
  auto *button = new LayeredButton(&alive);
  button->setRectangle({10, 10, 20, 20});
  KrObjectShape shape;
  EXPECT_TRUE(button->lockShape(shape));
  EXPECT_EQ(shape.kind, kKrObjectShapeRectangle);
  EXPECT_EQ(shape.rectangle.width, 20);
  button->unlockShape(shape);
  // With the margin of 3 each edge moves outward: 10 - 3 = 7 for the origin, and 20 + 2 * 3 = 26
  // for the size.
  const KrRectangle plain = button->getEffectiveRect(false);
  const KrRectangle grown = button->getEffectiveRect(true);
  EXPECT_EQ(plain.x, 10);
  EXPECT_EQ(grown.x, 7);
  EXPECT_EQ(grown.y, 7);
  EXPECT_EQ(grown.width, 26);
  EXPECT_EQ(grown.height, 26);
  delete button;
}

// Long names come from the installed object services.
class NamingServices : public KrRecordingServices {
 public:
  bool getLongName(KrObject *object, __KrString *&r_name) override {
    return KrStringCreateWithCString("button \"Go\"", r_name);
  }
};

TEST_F(ObjectTest, IsDeletableRefusesWithErrorAndLongName) {
  NamingServices services;
  KrTheObjectServices = &services;
  KrStack *stack = make<KrStack>();
  KrObject *button = make<KrButton>();
  KrObject *orphan = make<KrButton>();
  button->setParent(stack);
  EXPECT_TRUE(button->isDeletable(true));
  EXPECT_EQ(KrExecErrors->getCount(), 0);

  // A running handler belongs to the script of the button itself, so deleting the button now would
  // remove what is being executed; ending the handler lifts the refusal.
  button->beginHandler();
  EXPECT_FALSE(button->isDeletable(false));
  EXPECT_EQ(KrTestExecErrors(), "347,0,0,button \"Go\"");
  button->endHandler();
  KrExecErrors->clear();

  KrMenuOwner.setObject(button);
  EXPECT_FALSE(button->isDeletable(true));
  KrMenuOwner.clear();
  EXPECT_FALSE(orphan->isDeletable(true));
  // The list is not cleared between the two refusals, so it holds one error for the menu owner and
  // one for the button without a parent.
  EXPECT_EQ(KrExecErrors->getCount(), 2);
  KrTheObjectServices = nullptr;
  for (KrObject *object : {orphan, button, static_cast<KrObject *>(stack)}) delete object;
}

TEST_F(ObjectTest, QueueForDeletionSchedulesOnlyTheContainer) {
  KrObject *button = make<KrButton>();
  button->queueForDeletion(true);
  // Draining finds nothing to delete, since true only marks the button as part of a container that
  // is queued elsewhere; the count of live objects stays 1.
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 1);
  // With false the pool deletes the button when drained, so the test must not delete it itself.
  button->queueForDeletion(false);
  KrDeletionPoolDrain();
  EXPECT_EQ(alive, 0);
}

TEST_F(ObjectTest, RemoveReferencesMarksScriptListEntries) {
  KrObject *button = make<KrButton>();
  KrObject *other = make<KrButton>();
  KrScriptListNode *front = nullptr;
  ASSERT_TRUE(KrScriptListAppend(front, other));
  ASSERT_TRUE(KrScriptListAppend(front, button));
  KrScriptListNode *saved_front = KrFrontScripts;
  KrFrontScripts = front;
  KrObjectHandle handle(button);
  button->removeReferences();
  EXPECT_EQ(handle.getObject(), nullptr);
  EXPECT_EQ(front->marked, 0);
  // The entry is only marked and stays linked, so a walk through the front scripts that is under
  // way does not lose its place.
  EXPECT_EQ(front->next->marked, 1);
  // Repeated until nothing marked is left, because a removal changes the list that is being
  // searched.
  while (KrScriptListRemoveMarked(KrFrontScripts)) {
  }
  EXPECT_EQ(KrFrontScripts, front);
  // The list is a ring: its only remaining node follows itself, so the end of a walk is found by
  // meeting the front again and not by null.
  EXPECT_EQ(front->next, front);
  // Marking the last node lets the same loop free it before the saved list is put back.
  front->marked = 1;
  while (KrScriptListRemoveMarked(KrFrontScripts)) {
  }
  KrFrontScripts = saved_front;
  delete button;
  delete other;
}

TEST_F(ObjectTest, SetMouseControlGoesUpToTheOwner) {
  struct Owner : KrProbe<KrCard> {
    using KrProbe<KrCard>::KrProbe;
    KrControl *told = nullptr;
    // Ends the way up: the button passes the control to its parent, and this owner keeps it
    // instead of passing it further.
    void setMouseControl(KrControl *control) override { told = control; }
  };
  auto *card = new Owner(&alive);
  auto *button = make<KrButton>();
  button->setParent(card);
  button->setMouseControl(button);
  EXPECT_EQ(card->told, button);
  delete button;
  delete card;
}

TEST(RectangleConvert, FloatRectangleIsEnclosedAndClamped) {
  const float nan = std::nanf("");
  struct Case {
    KrGRectangle in;
    KrRectangle out;
  };
  // The origin is rounded down and the far edge up: x -1.5 with width 3 ends at 1.5, so it becomes
  // -2 to 2, width 4. A negative size gives 0, and a NaN origin spoils the far edge too, so its
  // width of 4 becomes 0.
  const Case cases[] = {
      {{0.5f, 0.5f, 10.0f, 10.0f}, {0, 0, 11, 11}},
      {{-1.5f, 2.25f, 3.0f, 0.5f}, {-2, 2, 4, 1}},
      {{3.0f, 4.0f, 5.0f, 6.0f}, {3, 4, 5, 6}},
      {{-1e6f, 1e6f, 1e6f, -5.0f}, {-32768, 32767, 65535, 0}},
      {{nan, nan, 4.0f, nan}, {0, 0, 0, 0}},
  };
  for (const Case &test : cases) {
    const KrRectangle out = KrRectangleFromFloatRectangle(test.in);
    EXPECT_EQ(out.x, test.out.x) << test.in.x;
    EXPECT_EQ(out.y, test.out.y) << test.in.y;
    EXPECT_EQ(out.width, test.out.width) << test.in.width;
    EXPECT_EQ(out.height, test.out.height) << test.in.height;
  }
  // Whole numbers are clamped field by field: the width of 70000 becomes 65535 whatever happened
  // to x, and a height in range passes unchanged.
  const KrRectangle out = KrRectangleFromGraphicsRectangle({-40000, 40000, 70000, 5});
  EXPECT_EQ(out.x, -32768);
  EXPECT_EQ(out.y, 32767);
  EXPECT_EQ(out.width, 65535);
  EXPECT_EQ(out.height, 5);
}

}  // namespace
