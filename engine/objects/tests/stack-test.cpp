// Stacks over a root object of their own: defaults, copies and their names,
// cards going and coming, the message path through stacks, deletion (also
// from a handler of the stack being deleted), the queue of stacks the main
// loop deletes, the substacks property and pasted stacks.
#include <gtest/gtest.h>

#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/objects/external-handlers.h"
#include "engine/runtime/mode-hooks.h"

namespace {

// Notes every input operation that reaches it.
class KrInputCard : public KrProbe<KrCard> {
 public:
  using KrProbe<KrCard>::KrProbe;
  // Not owned. It must be set before any input reaches the card, because the overrides use it
  // without a check.
  std::vector<std::string> *log = nullptr;
  void focusIn() override { log->push_back("focusIn"); }
  bool mouseDown(uint16_t button) override {
    log->push_back("mouseDown " + std::to_string(button));
    return true;
  }
  bool mouseMove(int16_t x, int16_t y) override {
    log->push_back("mouseMove " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  bool keyDown(__KrString *text, uint32_t key) override {
    log->push_back("keyDown " + std::to_string(key));
    return true;
  }
};

// The end of every message path: notes that a mouseUp got there (the
// handlers' own calls end there too).
class KrRootProbe : public KrProbe<KrDispatch> {
 public:
  using KrProbe<KrDispatch>::KrProbe;
  // Other messages are left out of the log, so it shows just the path of the mouseUp. The answer
  // is "not handled", which lets a pass from the last handler reach the sender as a pass.
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    if (KrTestText(KrNameGetString(name)) == "mouseUp") s_log.push_back("root");
    return kKrExecStatusNotHandled;
  }
};

// A control that clones itself, as every control class does.
class KrCloningButton : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  // The arguments are ignored: the result is a plain copy, neither attached nor placed here.
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override { return new KrCloningButton(*this); }
};

// "deleteme" deletes the default stack as the delete command does; "closeforgood"
// closes it for good, as closing a window of a destroyStack stack does.
bool ClaimStackProvided(__KrName *name) {
  // Must accept the same names that HandleStackProvided answers itself; other names are left to
  // ClaimProvided, just as the handler leaves them to HandleProvided.
  const std::string text = KrTestText(KrNameGetString(name));
  return text == "deleteme" || text == "closeforgood" || ClaimProvided(name);
}

bool HandleStackProvided(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  const std::string text = KrTestText(KrNameGetString(name));
  // Both commands act on the default stack of the moment, not on the object whose script calls
  // them.
  KrStack *stack = KrDefaultStack.getObject();
  if (text == "deleteme") {
    // Deletion has two steps. `deleteObject` may refuse, and only after it succeeds may the stack
    // be queued; its memory goes later, when the pool is drained.
    const bool deleted = stack->deleteObject(false);
    if (deleted) stack->queueForDeletion(false);
    s_log.push_back(deleted ? "deleted" : "refused");
    r_status = kKrExecStatusNormal;
    return true;
  }
  if (text == "closeforgood") {
    // The flag has to be set and the stack closed before `checkDestroy`, which decides from its
    // state whether to put it on KrStacksToDestroy.
    stack->setFlag(true, kKrStackFlagDestroyStack);
    stack->close();
    stack->checkDestroy();
    r_status = kKrExecStatusNormal;
    return true;
  }
  return HandleProvided(context, name, arguments, r_status);
}

// Serves as a mode hook that agrees, so a test can turn on `homeStackIntercepts`.
bool Yes() { return true; }

class KrStackTest : public KrScriptedTreeTest {
 protected:
  // The base class goes first, so that the providers and the dispatcher set here are the ones in
  // force during the test.
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheHandlerProviders = {ClaimStackProvided, HandleStackProvided};
    dispatcher = new KrRootProbe(&alive);
    KrTheDispatcher = dispatcher;
  }
  // The queue is emptied and the pool drained while the dispatcher still exists, since stacks
  // waiting there may have it as their parent. Then the globals a test may have changed return to
  // their plain state, and the base class comes last.
  void TearDown() override {
    KrStacksToDestroy.clear();
    KrDeletionPoolDrain();
    delete dispatcher;
    KrTheDispatcher = nullptr;
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrStaticDefaultStack.clear();
    KrStacksInUseCount = 0;
    KrScriptedTreeTest::TearDown();
  }

  // A main stack of the root, under the first main stack.
  KrStack *mainStack(const char *name) {
    KrStack *made = make<KrStack>();
    EXPECT_TRUE(made->setNameFromCString(name));
    // Read before `addStack`, so a stack never becomes its own parent. The first one hangs under
    // the dispatcher and later ones under the first: after "Home", "Work" has Home as its parent.
    KrStack *home = dispatcher->getStacks();
    made->setParent(home != nullptr ? static_cast<KrObject *>(home) : dispatcher);
    dispatcher->addStack(made);
    return made;
  }
  KrStack *substack(KrStack *main, const char *name) {
    KrStack *made = make<KrStack>();
    EXPECT_TRUE(made->setNameFromCString(name));
    main->appendSubstack(made);
    return made;
  }
  KrCard *cardOf(KrStack *stack) {
    KrCard *made = make<KrCard>();
    stack->insertCard(made);
    return made;
  }
  std::string errors() { return KrTestErrorListText(KrExecErrors); }
  static std::string nameOf(KrObject *object) { return KrTestText(KrNameGetString(object->getName())); }

  // Made in SetUp and deleted in TearDown; in between KrTheDispatcher points at the same object.
  KrRootProbe *dispatcher;
};

TEST_F(KrStackTest, ANewStackHasItsDefaults) {
  KrStack *made = mainStack("Fresh");
  // The stack takes 1001 for itself, which is why the ids it hands out start one higher.
  EXPECT_EQ(made->getId(), 1001u);
  EXPECT_EQ(made->getType(), 41u);
  EXPECT_STREQ(made->getTypeName(), "stack");
  const KrRectangle rectangle = made->getRectangle();
  EXPECT_EQ(rectangle.x, 0);
  EXPECT_EQ(rectangle.y, 0);
  EXPECT_EQ(rectangle.width, 256);
  EXPECT_EQ(rectangle.height, 256);
  EXPECT_EQ(made->getFlags(), 0x1000840u | 0x200000u);
  EXPECT_EQ(made->getDecorations(), 543);
  EXPECT_EQ(made->getMinWidth(), 32);
  EXPECT_EQ(made->getMinHeight(), 32);
  EXPECT_EQ(made->getMaxWidth(), 65535);
  EXPECT_EQ(made->getMaxHeight(), 65535);
  EXPECT_EQ(made->getWindowOpacity(), 100);
  EXPECT_EQ(made->getMode(), 0u);
  EXPECT_EQ(made->getThemeControlType(), 21u);
  EXPECT_EQ(made->getThemeControlPart(), 0u);
  EXPECT_TRUE(made->isOpaque());
  EXPECT_FALSE(made->isPasswordProtected());
  EXPECT_TRUE(made->isUnlocked());
  EXPECT_FALSE(made->hasWindow());
  EXPECT_EQ(made->getStack(), made);
  // The first id handed out is 1002, each one after it one more.
  EXPECT_EQ(made->newObjectId(), 1002u);
  EXPECT_EQ(made->newObjectId(), 1003u);
}

TEST_F(KrStackTest, ScriptDataIsTheScriptInUtf16WithATerminator) {
  KrStack *made = mainStack("Scripted");
  setScript(made, "on x");
  void *data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(made->copyScriptData(data, size));
  // "on x" is four units and the terminator a fifth, at two bytes each: 10 bytes.
  EXPECT_EQ(size, 10u);
  const char16_t *units = static_cast<const char16_t *>(data);
  EXPECT_EQ(std::u16string(units), u"on x");
  // The buffer goes back to the stack that filled it, so the text has to be compared before this
  // call.
  made->releaseScriptData(data);
}

TEST_F(KrStackTest, UnnamedCopiesAreNamedAfterTheSecondTheyWereMadeIn) {
  KrStack *source = make<KrStack>();
  source->setParent(dispatcher);
  // The fraction is dropped from the name: 5000.25 gives "Stack 5000". Further copies in the same
  // second get .2 and .3, and the numbering starts afresh at 5001.
  clock.now = 5000.25;
  std::vector<std::string> names;
  for (int index = 0; index < 3; ++index) {
    KrStack *copy = new KrStack(*source);
    names.push_back(nameOf(copy));
    // Each copy is gone before the next is made, so the suffix counts copies and does not come
    // from a clash with a living stack.
    delete copy;
  }
  clock.now = 5001.0;
  KrStack *later = new KrStack(*source);
  names.push_back(nameOf(later));
  delete later;
  EXPECT_EQ(names, (std::vector<std::string>{"Stack 5000", "Stack 5000.2", "Stack 5000.3", "Stack 5001"}));
  delete source;
}

TEST_F(KrStackTest, ACopyKeepsTheIdCounterAndItsChildrensIds) {
  KrStack *source = mainStack("Source");
  KrCard *first = cardOf(source);
  first->open();
  // Copying the stack clones its controls, so the button needs a class with a `clone` of its own.
  auto *button = new KrCloningButton(&alive);
  button->setId(source->newObjectId());
  source->appendControl(button);
  auto *clip = new KrAudioClip;
  // No script here has a handler for the clip's message, hence "not handled"; the clip is added
  // all the same.
  EXPECT_EQ(source->appendAudioClip(clip), kKrExecStatusNotHandled);
  KrAutoValue<__KrString> title(KrTestString("The title"));
  source->setTitle(title.get());
  source->setFileName(title.get());
  source->setVScroll(20);
  source->setStackFlag(true, kKrStackFlagsFullscreen);

  KrStack *copy = new KrStack(*source);
  EXPECT_EQ(nameOf(copy), "Source");
  EXPECT_EQ(KrTestText(copy->getTitle()), "The title");
  // A copy keeps the title but not the file name, so it does not claim the file its source came
  // from.
  EXPECT_EQ(KrTestText(copy->getFileName()), "");
  EXPECT_EQ(copy->getStackFlags(), 0u);
  EXPECT_EQ(copy->getVScroll(), 0);
  // The source was scrolled by 20. The copy starts unscrolled and gets that height back: 256 + 20
  // = 276.
  EXPECT_EQ(copy->getRectangle().height, 276);
  ASSERT_NE(copy->getCards(), nullptr);
  EXPECT_EQ(copy->getCards()->getId(), first->getId());
  // The current card must be the copied one, not a pointer into the source.
  EXPECT_EQ(copy->getCurrentCard(), copy->getCards());
  ASSERT_NE(copy->getControls(), nullptr);
  EXPECT_EQ(copy->getControls()->getId(), button->getId());
  EXPECT_EQ(copy->getControls()->getParent(), copy);
  ASSERT_NE(copy->getAudioClips(), nullptr);
  EXPECT_EQ(copy->getAudioClips()->getId(), clip->getId());
  // New objects of the copy never take an id its copied objects have.
  const uint32_t next = copy->newObjectId();
  // The copied children keep their ids, so the copy has to carry on the source's counter; starting
  // again at 1002 could hand out an id already in use.
  EXPECT_GT(next, first->getId());
  EXPECT_GT(next, button->getId());
  EXPECT_GT(next, clip->getId());
  delete copy;
}

TEST_F(KrStackTest, CardsGoAfterTheCurrentOneAndTheStackAlwaysHasOne) {
  KrStack *made = mainStack("Cards");
  made->open();
  // Browse only: the root allows no editing.
  EXPECT_EQ(made->getMode(), kKrStackModeTopLevelLocked);
  KrCard *first = cardOf(made);
  // Set after the card was inserted, so "first new" must not show up in the log.
  setScript(first, "on newCard\n  note \"first new\"\nend newCard\n");
  KrCard *second = make<KrCard>();
  setScript(second, "on newCard\n  note \"second new\"\nend newCard\n");
  // Insertion goes by the current card, so the test picks it first. The new card then becomes
  // current, which closes `first` and opens `second`.
  made->setCard(first);
  made->insertCard(second);
  EXPECT_EQ(log(), "second new");
  EXPECT_EQ(made->getCurrentCard(), second);
  EXPECT_TRUE(second->isOpen());
  EXPECT_FALSE(first->isOpen());
  KrCard *third = make<KrCard>();
  made->setCard(first);
  made->insertCard(third);
  // first, third, second
  EXPECT_EQ(first->nextNode(), third);
  EXPECT_EQ(third->nextNode(), second);

  // The removed card was current; the one after it in the ring takes its place and is opened.
  made->removeCard(third);
  EXPECT_EQ(made->getCurrentCard(), second);
  EXPECT_TRUE(second->isOpen());
  // `removeCard` only takes the card out of the stack. Deleting it is left to the caller.
  delete third;
  made->removeCard(first);
  delete first;
  // Taking out the last card makes the stack create a new one, already open and current, so the
  // current card is not null even now.
  made->removeCard(second);
  EXPECT_FALSE(second->isOpen());
  delete second;
  KrCard *fresh = made->getCurrentCard();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(made->getCards(), fresh);
  // Alone means that the card is the only one in the ring, so none of the removed cards is still
  // linked to it.
  EXPECT_TRUE(fresh->isAlone());
  EXPECT_TRUE(fresh->isOpen());
  EXPECT_EQ(fresh->getParent(), made);
  made->close();
  EXPECT_EQ(made->getMode(), 0u);
  EXPECT_FALSE(fresh->isOpen());
}

TEST_F(KrStackTest, InputReachesTheCurrentCard) {
  KrStack *made = mainStack("Input");
  auto *card = new KrInputCard(&alive);
  std::vector<std::string> seen;
  card->log = &seen;
  made->insertCard(card);
  // A closed stack takes nothing.
  made->focusIn();
  EXPECT_FALSE(made->mouseMove(3, 4));
  EXPECT_TRUE(seen.empty());
  made->open();
  // Drops what opening the stack may have noted, so that the log holds the four calls below and
  // nothing else.
  seen.clear();
  // Cleared so that `focusIn` has to set it again, which the last check looks for.
  made->setExtraFlag(false, kKrStackStateFocused);
  made->focusIn();
  EXPECT_TRUE(made->mouseMove(3, 4));
  EXPECT_TRUE(made->mouseDown(1));
  EXPECT_TRUE(made->keyDown(nullptr, 65));
  EXPECT_EQ(seen, (std::vector<std::string>{"focusIn", "mouseMove 3,4", "mouseDown 1", "keyDown 65"}));
  EXPECT_TRUE(made->getExtraFlag(kKrStackStateFocused));
}

TEST_F(KrStackTest, MessagesPassFromStacksToTheRootPastTheHomeStack) {
  // Made first, so it is the home stack and the parent of "Work". Its script passes mouseUp too
  // and would log "home" if the message came by.
  KrStack *home = mainStack("Home");
  KrStack *main = mainStack("Work");
  KrStack *sub = substack(main, "Part");
  KrCard *card = cardOf(main);
  KrCard *sub_card = cardOf(sub);
  setScript(card, PASS("card"));
  setScript(sub_card, PASS("subcard"));
  setScript(sub, PASS("sub"));
  setScript(main, PASS("main"));
  setScript(home, PASS("home"));
  EXPECT_TRUE(main->isMainStack());
  EXPECT_FALSE(sub->isMainStack());

  // A pass that nobody after handles stays a pass.
  EXPECT_EQ(send(card, "mouseUp"), kKrExecStatusPass);
  EXPECT_EQ(log(), "card main root");
  s_log.clear();
  EXPECT_EQ(send(sub_card, "mouseUp"), kKrExecStatusPass);
  EXPECT_EQ(log(), "subcard sub main root");
  s_log.clear();
  // With the hook agreeing, the home stack takes its place between the main stack and the root.
  // TearDown puts the plain hooks back.
  KrTheModeHooks.homeStackIntercepts = Yes;
  EXPECT_EQ(send(card, "mouseUp"), kKrExecStatusPass);
  EXPECT_EQ(log(), "card main home root");
  s_log.clear();
  // This handler does not pass, so the message ends here: neither home nor root hears it, and the
  // status changes from pass to normal.
  setScript(main, NOTE("main"));
  EXPECT_EQ(send(card, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "card main");
}

// An external that notes the mouseUps it is offered and answers as told.
KrExecStatus s_external_answer = kKrExecStatusNotHandled;
KrExecStatus NoteExternal(void *, KrObject *, uint32_t, __KrName *name, KrParameter *) {
  // Other messages are neither logged nor answered, so `s_external_answer` decides the fate of the
  // mouseUp alone.
  if (KrTestText(KrNameGetString(name)) != "mouseUp") return kKrExecStatusNotHandled;
  s_log.push_back("external");
  return s_external_answer;
}

TEST_F(KrStackTest, TheStacksExternalsHearWhatItLeavesBeforeTheRoot) {
  KrStack *main = mainStack("Work");
  KrCard *card = cardOf(main);
  setScript(card, PASS("card"));
  setScript(main, PASS("main"));
  // Its address serves as the library handle; the value is not used.
  static int library;
  // The load hook gives the same handle for any path, so ext.dll need not exist. NoteExternal is
  // the hook that gets the messages.
  KrTheExternalHooks = {[](__KrString *) -> void * { return &library; }, [](void *) {}, NoteExternal, nullptr};
  auto *externals = new KrExternalHandlerList;
  KrAutoValue<__KrString> path(KrTestString("ext.dll"));
  ASSERT_TRUE(externals->loadExternal(path.get()));
  main->setExternalHandlers(externals);

  struct Case {
    KrExecStatus answer;
    KrExecStatus status;
    const char *log;
  } const kCases[] = {
      {kKrExecStatusNotHandled, kKrExecStatusPass, "card main external root"},
      {kKrExecStatusPass, kKrExecStatusPass, "card main external root"},
      // Any other answer is final.
      {kKrExecStatusNormal, kKrExecStatusNormal, "card main external"},
  };
  for (const Case &c : kCases) {
    s_log.clear();
    s_external_answer = c.answer;
    EXPECT_EQ(send(card, "mouseUp"), c.status) << c.log;
    EXPECT_EQ(log(), c.log);
  }
  // A handled message never reaches them.
  s_log.clear();
  // Without a pass the main stack's handler ends the message, whatever the external would have
  // answered.
  setScript(main, NOTE("main"));
  EXPECT_EQ(send(card, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "card main");
  // The list is taken off the stack while the hooks it was loaded with are still in place; only
  // then are the plain hooks restored.
  main->setExternalHandlers(nullptr);
  KrTheExternalHooks = KrObjectsNoExternals();
  s_external_answer = kKrExecStatusNotHandled;
}

TEST_F(KrStackTest, TheDynamicPathGoesThroughItsCardOnceAndItsOwnStackHandlesItself) {
  KrStack *main = mainStack("Work");
  KrStack *sub = substack(main, "Part");
  KrStack *other = mainStack("Other");
  KrCard *sub_card = cardOf(sub);
  KrCard *other_card = cardOf(other);
  setScript(sub_card, PASS("subcard"));
  setScript(sub, PASS("sub"));
  setScript(main, PASS("main"));
  setScript(other_card, PASS("othercard"));
  setScript(other, PASS("other"));
  // Names the card whose path a message takes after leaving its own stack. It is global, so it is
  // cleared at the end of the test.
  KrMessagePathCard.set(sub_card);
  KrAutoValue<__KrName> message(name("mouseUp"));

  // From the other stack the message leaves its stack for the card's path.
  EXPECT_EQ(other_card->sendFromOutside(kKrScriptHandlerKindMessage, message.get(), nullptr), kKrExecStatusPass);
  EXPECT_EQ(log(), "othercard subcard sub main root");
  s_log.clear();
  // In the card's own substack the stack handles the message itself.
  EXPECT_EQ(sub_card->sendFromOutside(kKrScriptHandlerKindMessage, message.get(), nullptr), kKrExecStatusPass);
  EXPECT_EQ(log(), "subcard sub main root");
  KrMessagePathCard.clear();
}

// A script's call by name takes the dynamic path through its card as a
// message does, the first time and once the call knows its path; without
// the card nothing handles it.
TEST_F(KrStackTest, AScriptsCallTakesTheDynamicPathThroughItsCard) {
  // The card sits in a substack of another main stack, so `greet` cannot be reached from
  // `other_card` by its ordinary path.
  KrCard *sub_card = cardOf(substack(mainStack("Work"), "Part"));
  KrCard *other_card = cardOf(mainStack("Other"));
  setScript(other_card, "on mouseUp\n  greet\n  greet\nend mouseUp\n");
  setScript(sub_card, "on greet\n  note \"subcard\"\nend greet\n");
  KrMessagePathCard.set(sub_card);
  EXPECT_EQ(send(other_card, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "subcard subcard");
  KrMessagePathCard.clear();
  s_log.clear();
  // The script has already run with a known path for `greet`. With the card cleared that path must
  // not be used again, so the call fails and nothing is noted.
  EXPECT_EQ(send(other_card, "mouseUp"), kKrExecStatusError);
  EXPECT_EQ(log(), "");
  KrExecErrors->clear();
}

TEST_F(KrStackTest, StacksThatMayNotGoSayWhyWithTheirLongName) {
  KrStack *home = mainStack("Home");
  KrStack *main = mainStack("Work");
  KrGroup *background = make<KrGroup>();
  main->appendControl(background);
  struct Case {
    const char *what;
    // Turns one reason for refusal on or off. The lambdas capture nothing, so they fit a plain
    // function pointer and get what they need as arguments.
    void (*set)(KrStack *stack, KrGroup *group, KrDispatch *root, bool on);
  };
  const Case kCases[] = {
      {"editing a background",
       [](KrStack *s, KrGroup *g, KrDispatch *, bool on) { s->setEditedBackground(on ? g : nullptr); }},
      {"the popup menu stack",
       [](KrStack *s, KrGroup *, KrDispatch *r, bool on) { on ? r->setMenuStack(s) : r->clearMenuStack(); }},
      {"cantDelete", [](KrStack *s, KrGroup *, KrDispatch *, bool on) { s->setFlag(on, kKrStackFlagCantDelete); }},
  };
  for (const Case &c : kCases) {
    c.set(main, background, dispatcher, true);
    KrExecErrors->clear();
    EXPECT_FALSE(main->isDeletable(true)) << c.what;
    // The refusal must leave the stack whole: it is still a main stack afterwards, and the next
    // case uses it again.
    EXPECT_FALSE(main->deleteObject(false)) << c.what;
    EXPECT_NE(errors().find("347"), std::string::npos) << c.what;
    EXPECT_NE(errors().find("stack \"Work\""), std::string::npos) << c.what;
    EXPECT_TRUE(dispatcher->isMainStack(main)) << c.what;
    // Undone before the next case, so that each refusal has a single cause and the stack is
    // deletable after the loop.
    c.set(main, background, dispatcher, false);
  }
  EXPECT_TRUE(main->isDeletable(true));
  // Nothing was set on this one: as the home stack it is refused on its own account.
  EXPECT_FALSE(home->isDeletable(true));
}

TEST_F(KrStackTest, DeletingAStackTakesItOutOfEveryListAndReference) {
  KrStack *home = mainStack("Home");
  KrStack *main = mainStack("Work");
  KrStack *sub = substack(main, "Part");
  KrCard *card = cardOf(main);
  setScript(card, "on deleteStack\n  note \"gone\"\nend deleteStack\n");
  // No other stack is open, so none becomes the top stack.
  stack->close();
  library->close();
  main->open();
  KrStaticDefaultStack.setObject(main);
  KrDefaultStack.setObject(main);
  // The deleted stack appears twice and its substack once. All three entries have to go, which
  // leaves a count of 0.
  KrStack *in_use[] = {main, sub, main};
  KrStacksInUse = in_use;
  KrStacksInUseCount = 3;
  const int before = alive;

  // The card's deleteStack handler runs during this call, while the stack and its card still
  // exist.
  ASSERT_TRUE(main->deleteObject(false));
  main->queueForDeletion(false);
  EXPECT_EQ(log(), "gone");
  EXPECT_FALSE(dispatcher->isMainStack(main));
  EXPECT_EQ(KrStacksInUseCount, 0);
  // Without a top stack the defaults move to the first main stack left.
  EXPECT_EQ(KrStaticDefaultStack.getObject(), home);
  EXPECT_EQ(KrDefaultStack.getObject(), home);
  // Objects are freed only here, so the count of living probes is compared after the drain.
  KrDeletionPoolDrain();
  // The stack, its substack and its card.
  EXPECT_EQ(alive, before - 3);
  // The array is a local of this test, so the global must not keep pointing at it.
  KrStacksInUse = nullptr;
}

TEST_F(KrStackTest, AHandlerThatDeletesItsOwnStackIsRefusedAndCrashesNothing) {
  mainStack("Home");
  KrStack *main = mainStack("Work");
  KrCard *card = cardOf(main);
  setScript(main, "on mouseUp\n  deleteme\nend mouseUp\n");
  setScript(card, "on mouseDown\n  deleteme\nend mouseDown\n");
  // The stack is refused while a handler of its own runs, and in the next line while one of its
  // card's does. Deleting it would take away the script being executed.
  EXPECT_EQ(send(main, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(send(card, "mouseDown"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "refused refused");
  EXPECT_TRUE(dispatcher->isMainStack(main));
  // A handler of its deletion cannot take it down again.
  s_log.clear();
  setScript(card, "on deleteStack\n  deleteme\nend deleteStack\n");
  // `deleteme` reads the default stack, so it has to be `main` for the handler to aim at the stack
  // already being deleted.
  KrDefaultStack.setObject(main);
  const int before = alive;
  // The inner attempt is refused, yet the outer deletion goes through.
  ASSERT_TRUE(main->deleteObject(false));
  main->queueForDeletion(false);
  EXPECT_EQ(log(), "refused");
  KrDeletionPoolDrain();
  // One stack and one card: 2 fewer.
  EXPECT_EQ(alive, before - 2);
}

TEST_F(KrStackTest, AStackClosedForGoodByItsHandlerGoesAtTheEndOfTheLoopPass) {
  KrStack *home = mainStack("Home");
  KrStack *main = mainStack("Work");
  KrStack *sub = substack(main, "Part");
  KrCard *card = cardOf(main);
  // The handler goes on after closing its stack for good, so the stack and the card have to
  // outlive that call.
  setScript(card, "on mouseUp\n  closeforgood\n  note \"after\"\nend mouseUp\n");
  main->open();
  sub->open();
  EXPECT_EQ(send(card, "mouseUp"), kKrExecStatusNormal);
  // An open substack keeps it.
  EXPECT_EQ(KrStacksToDestroy.getCount(), 0u);
  sub->close();
  // Asked twice, the stack is queued once: the count stays 1, so it cannot be destroyed twice.
  main->checkDestroy();
  main->checkDestroy();
  EXPECT_EQ(KrStacksToDestroy.getCount(), 1u);
  EXPECT_TRUE(KrStacksToDestroy.contains(main));
  // The home stack stays whatever it says.
  home->setFlag(true, kKrStackFlagDestroyStack);
  home->checkDestroy();
  EXPECT_FALSE(KrStacksToDestroy.contains(home));
  const int before = alive;
  KrStacksToDestroy.destroyQueued();
  KrDeletionPoolDrain();
  // The main stack, its substack and its card make 3.
  EXPECT_EQ(alive, before - 3);
  EXPECT_EQ(KrStacksToDestroy.getCount(), 0u);
  EXPECT_EQ(dispatcher->getStacks(), home);
  EXPECT_TRUE(home->isAlone());
}

TEST_F(KrStackTest, SubstacksSetToNamesKeepCopyAndDrop) {
  KrStack *home = mainStack("Home");
  KrStack *main = mainStack("Work");
  substack(main, "Keep");
  substack(main, "Drop");
  // Sets the realised mark, so the test can later see it cleared when the last substack goes.
  main->realizeResources(false);
  EXPECT_NE(main->getStackFlags() & kKrStackFlagsRealised, 0u);
  // The copy of Home carries this script along and notes its own change of main stack: from "Home"
  // to "Work".
  setScript(home, "on mainStackChanged pOld, pNew\n  note pOld\n  note pNew\nend mainStackChanged\n");
  const int before = alive;

  // Four cases in one list: "keep" matches the substack Keep whatever its case, the empty line is
  // skipped, Home is a main stack and gets copied, and Nowhere does not exist.
  KrAutoValue<__KrString> names(KrTestString("keep\n\nHome\nNowhere"));
  // The unknown name makes the call fail with error 559, but the names before it have still taken
  // effect.
  EXPECT_FALSE(main->setSubstacks(names.get()));
  EXPECT_NE(errors().find("559"), std::string::npos);
  EXPECT_NE(errors().find("Nowhere"), std::string::npos);
  EXPECT_EQ(log(), "Home Work");
  KrStack *kept = main->getSubstacks();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(nameOf(kept), "Keep");
  KrStack *copied = static_cast<KrStack *>(kept->nextNode());
  EXPECT_EQ(nameOf(copied), "Home");
  EXPECT_EQ(copied->getParent(), main);
  // The substacks form a ring of two, so the one after the last is the first again.
  EXPECT_EQ(copied->nextNode(), kept);
  KrDeletionPoolDrain();
  // Only Drop has gone; Keep was kept as the same object.
  EXPECT_EQ(alive, before - 1);

  KrAutoValue<__KrString> none(KrTestString(""));
  // An empty list is valid and removes all the substacks, Keep and the copy alike.
  EXPECT_TRUE(main->setSubstacks(none.get()));
  EXPECT_EQ(main->getSubstacks(), nullptr);
  EXPECT_EQ(main->getStackFlags() & kKrStackFlagsRealised, 0u);
  EXPECT_EQ(main->getOpenCount(), 0u);
  KrDeletionPoolDrain();
  // The copy was no probe.
  EXPECT_EQ(alive, before - 2);
}

TEST_F(KrStackTest, APastedStackTakesTheFirstFreeCopyName) {
  KrStack *home = mainStack("Main");
  mainStack("Copy of Main");
  KrStack *pasted = make<KrStack>();
  ASSERT_TRUE(pasted->setNameFromCString("Main"));
  home->setRectangle({100, 100, 400, 300});
  KrDefaultStack.setObject(home);
  pasted->setRectangle({0, 0, 200, 100});
  pasted->placePasted();
  // "Copy of Main" is already taken, so counting starts at (2).
  EXPECT_EQ(nameOf(pasted), "Copy (2) of Main");
  EXPECT_TRUE(dispatcher->isMainStack(pasted));
  EXPECT_EQ(pasted->getParent(), home);
  EXPECT_TRUE(pasted->isOpen());
  // The pasted stack is centred on the default stack: x = 100 + (400 - 200) / 2 = 200, and y = 100
  // + (300 - 100) / 2 = 200.
  EXPECT_EQ(pasted->getRectangle().x, 200);
  EXPECT_EQ(pasted->getRectangle().y, 200);
}

TEST_F(KrStackTest, ANewStackIsACopyBesideTheDefaultStackThatHearsNewStack) {
  KrStack *home = mainStack("Home");
  KrStack *source = mainStack("Template");
  setScript(source, "on newStack\n  note \"new\"\nend newStack\n");
  home->setRectangle({0, 0, 300, 300});
  source->setRectangle({0, 0, 100, 100});
  KrDefaultStack.setObject(home);
  KrStack *copy = source->cloneAsNewStack();
  ASSERT_NE(copy, nullptr);
  // The handler belongs to the source's script, which the copy has taken over.
  EXPECT_EQ(log(), "new");
  EXPECT_TRUE(dispatcher->isMainStack(copy));
  EXPECT_EQ(copy->getParent(), home);
  // Centring, as for a pasted stack, would give (300 - 100) / 2 = 100; the copy lands 32 beyond
  // that both ways.
  EXPECT_EQ(copy->getRectangle().x, 132);
  EXPECT_EQ(copy->getRectangle().y, 132);
}

TEST_F(KrStackTest, ClipsTakeIdsAndHearTheirComingAndGoing) {
  KrStack *main = mainStack("Work");
  setScript(main, "on newAudioclip\n  note \"new\"\nend newAudioclip\non deleteAudioclip\n  note \"delete\"\nend "
                  "deleteAudioclip\n");
  auto *clip = make<KrAudioClip>();
  // The stack's own handler takes the message, so the status is normal here and not "not handled".
  EXPECT_EQ(main->appendAudioClip(clip), kKrExecStatusNormal);
  EXPECT_EQ(clip->getId(), 1002u);
  EXPECT_EQ(clip->getParent(), main);
  // The clip is unlinked and its going is announced, but it is not freed; the test deletes it at
  // the end.
  main->removeAudioClip(clip);
  EXPECT_EQ(main->getAudioClips(), nullptr);
  EXPECT_EQ(log(), "new delete");
  delete clip;
}

TEST_F(KrStackTest, VisitsWalkCardsAndControlsOrTheWholeFamily) {
  KrStack *main = mainStack("Work");
  KrStack *sub = substack(main, "Part");
  cardOf(main);
  auto *button = make<KrButton>();
  main->appendControl(button);
  struct Types : KrObjectVisitor {
    std::string seen;
    // Returning true keeps the visit going to the next object.
    bool onObject(KrObject *object) override {
      seen += std::to_string(object->getType()) + " ";
      return true;
    }
  } plain, family;
  main->visit(kKrVisitChildren, 0, &plain);
  main->visit(kKrVisitChildren | kKrVisitStackFamily, 0, &family);
  // The visited stack comes first with its type 41, then its card and its button. The family flag
  // adds the substack, which has no children and so gives one more 41.
  EXPECT_EQ(plain.seen, "41 46 50 ");
  EXPECT_EQ(family.seen, "41 46 50 41 ");
  (void)sub;
}

}  // namespace
