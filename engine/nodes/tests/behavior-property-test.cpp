// Setting an object's behavior from the text of a reference, resolved as a
// script would resolve it: a button or a stack becomes the behaviour, what
// is neither or names nothing is refused, no chain of behaviours may come
// back to the object, and a running behaviour stays.
#include "engine/nodes/nodes.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/tests/property-table-walk.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/script/chunk-resolve-hooks.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"

namespace {

// Sets the behavior property from reference text and checks the link that results, the error
// number on refusal and the reference read back. Stacks "Main" and "Lib" are set up for each test,
// with buttons A, B and C and field F on Main's current card. Main is made the default stack, so a
// short reference such as "button \"B\"" needs no stack named. Tests go through set() and get(),
// then follow the parent script use to see which object is really linked.
class BehaviorPropertyTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    // Saved before KrNodesInstall() runs, because TearDown() puts this value back into the global
    // for whatever test comes next.
    factory = KrTheStatementFactory;
    KrNodesInstall();
    main = stackOf("Main", "a");
    lib = stackOf("Lib", "x");
    first = control<KrButton>(main, "A");
    second = control<KrButton>(main, "B");
    third = control<KrButton>(main, "C");
    field = control<KrField>(main, "F");
    KrDefaultStack.setObject(main);
  }
  void TearDown() override {
    KrTheStatementFactory = factory;
    KrTheChunkResolveHooks = {};
    KrDefaultStack.clear();
    KrNavigationTest::TearDown();
  }
  // Gives the new control a name and an id from its owner, then appends it to both the stack and
  // the stack's current card. The owner must therefore already have a current card.
  template <typename T>
  T *control(KrStack *owner, const char *control_name) {
    T *made = make<T>();
    EXPECT_TRUE(made->setNameFromCString(control_name));
    made->setId(owner->newObjectId());
    owner->appendControl(made);
    owner->getCurrentCard()->appendControl(made);
    return made;
  }

  // "" when the set went through, else the number of the error it raised.
  std::string set(KrObject *object, const char *reference) {
    KrExecContext context(object, nullptr, nullptr);
    KrAutoValue<__KrString> text(KrTestString(reference));
    if (object->setStringProp(context, 0, kKrPropertyBehavior, false, text.get())) return "";
    // The error text starts with its number, so "673,0,0" comes back as "673". The list is cleared
    // once copied, so that a later call in the same test reports its own error and not this one.
    const std::string errors = KrTestErrorListText(KrExecErrors);
    KrExecErrors->clear();
    return errors.substr(0, errors.find(','));
  }
  std::string get(KrObject *object) {
    KrExecContext context(object, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(object->getStringProp(context, 0, kKrPropertyBehavior, false, text.out()));
    return KrTestText(text.get());
  }
  static KrObject *behaviourOf(KrObject *object) {
    // An object without a behaviour has no use at all, so null here is a normal answer and not a
    // failure.
    KrParentScriptUse *use = object->getParentScriptUse();
    return use != nullptr ? use->getBehaviourObject() : nullptr;
  }

  KrStatementFactory factory;
  KrStack *main;
  KrStack *lib;
  KrButton *first;
  KrButton *second;
  KrButton *third;
  KrField *field;
};

TEST_F(BehaviorPropertyTest, AButtonOrAStackBecomesTheBehaviour) {
  EXPECT_EQ(set(first, "button \"B\""), "");
  EXPECT_EQ(behaviourOf(first), second);
  // The button was set by name but reads back by id, with its stack named, so the text returned
  // differs from the text given.
  EXPECT_EQ(get(first), "button id " + std::to_string(second->getId()) + " of stack \"Main\"");
  setScript(second, "on mouseUp\n  note \"from B\"\nend mouseUp\n");
  s_log.clear();
  send(first, "mouseUp");
  EXPECT_EQ(log(), "from B") << "the behaviour's handler runs for the object";

  EXPECT_EQ(set(first, "stack \"Lib\""), "");
  EXPECT_EQ(behaviourOf(first), lib);
  EXPECT_EQ(get(first), "stack \"Lib\"");
  // Empty text is not a failed lookup: it removes the behaviour and raises nothing.
  EXPECT_EQ(set(first, ""), "");
  EXPECT_EQ(behaviourOf(first), nullptr);
  EXPECT_EQ(get(first), "");
}

TEST_F(BehaviorPropertyTest, WhatIsNoButtonOrStackIsRefused) {
  // Starts with a working behaviour, so that each refusal below can be seen to leave B in place.
  ASSERT_EQ(set(first, "button \"B\""), "");
  // In order: a wrong kind of object, a name that finds nothing, a card, a good reference with
  // words after it, and text that does not parse. They share one error number.
  const char *const kRefused[] = {"field \"F\"", "button \"Nothing\"", "card 1", "button \"B\" and more", "(1"};
  for (const char *reference : kRefused) {
    EXPECT_EQ(set(first, reference), "673") << reference;
    EXPECT_EQ(behaviourOf(first), second) << "the old behaviour stays: " << reference;
  }
}

TEST_F(BehaviorPropertyTest, ABehaviourChainMayNotComeBackToTheObject) {
  EXPECT_EQ(set(first, "button \"A\""), "678") << "itself";
  // With B using A, giving A the behaviour B would loop A, B, A. C using B is accepted, since C,
  // B, A ends at A, which has none.
  ASSERT_EQ(set(second, "button \"A\""), "");
  EXPECT_EQ(set(first, "button \"B\""), "678") << "B's behaviour is A";
  EXPECT_EQ(behaviourOf(first), nullptr);
  ASSERT_EQ(set(third, "button \"B\""), "") << "C, B, A is no cycle";
}

TEST_F(BehaviorPropertyTest, ObjectsUsingTheChangedObjectFollowItsNewBehaviour) {
  // The order matters: B is linked to A while A still has no behaviour, and only then does A get
  // C. B's chain must grow from A to A, C without B being set again.
  ASSERT_EQ(set(second, "button \"A\""), "");
  ASSERT_EQ(set(first, "button \"C\""), "");
  KrParentScriptUse *step = second->getParentScriptUse()->getNext();
  ASSERT_NE(step, nullptr) << "B's chain goes on from A";
  EXPECT_EQ(step->getBehaviourObject(), third);
}

TEST_F(BehaviorPropertyTest, ARunningBehaviourStays) {
  ASSERT_EQ(set(first, "button \"B\""), "");
  // Marks B as running a handler. Until the matching endHandler(), A can neither swap B for
  // another behaviour nor drop it, though setting B again is accepted.
  second->beginHandler();
  EXPECT_EQ(set(first, "button \"C\""), "898");
  EXPECT_EQ(set(first, ""), "898");
  EXPECT_EQ(set(first, "button \"B\""), "") << "the same behaviour changes nothing";
  second->endHandler();
  EXPECT_EQ(behaviourOf(first), second);
  EXPECT_EQ(set(first, "button \"C\""), "");
  EXPECT_EQ(behaviourOf(first), third);
}

TEST_F(BehaviorPropertyTest, TheBehaviorRowWalks) {
  KrExecContext context(first, nullptr, nullptr);
  KrPropertyWalker walker(context);
  // Kept in a named string because the row below stores only its c_str() pointer, which must stay
  // valid until the walk ends.
  const std::string reference = "button id " + std::to_string(third->getId()) + " of stack \"Main\"";
  const KrPropertyWalkRow kRows[] = {
      {.word = "behavior", .value = "button \"C\"", .expected = reference.c_str(), .bad = "field \"F\"",
       .errors = "673,0,0"},
      {.word = "parentScript", .value = "stack \"Lib\"", .bad = "button \"A\"", .errors = "678,0,0"},
  };
  walker.walk(first, kRows);
}

}  // namespace
