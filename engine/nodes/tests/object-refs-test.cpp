// Object references resolved from scripts: a handler in a button's script
// runs "probe <reference>", a test-only command that resolves the
// reference and notes the object's name and the card it is seen on
// ("OK@b"), or "!" and the number of the error it raised.
//
// Stack "Main": cards a, b, c (ids 1002 to 1004). Card a holds button
// "OK" and field "Name"; card b button "OK", field "Notes" and button
// "Cancel"; the background "BG" (buttons "Help" and "Quit") is on cards a
// and b; card c holds the group "Box" (button "Inner", group "Nest" with
// field "Deep"). Stack "Other" has the substack "Sub".
#include <new>

#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-object-refs.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-file.h"
#include "engine/nodes/tests/nodes-navigation-fixture.h"
#include "engine/script/chunk-resolve-hooks.h"

namespace {

class ProbeStatement final : public KrStatement {
 public:
  ~ProbeStatement() override { delete m_chunk; }
  KrParseStatus parse(KrScriptPoint &reader) override {
    initPosition(reader);
    return KrNodeParseChunk(reader, false, m_chunk) ? kKrParseStatusNormal : kKrParseStatusError;
  }
  KrExecStatus exec(KrExecContext &context) override {
    KrChunkObjectRef ref;
    if (!m_chunk->resolveObject(context, ref, true)) {
      const std::string errors = KrTestErrorListText(KrExecErrors);
      s_log.push_back("!" + errors.substr(0, errors.find(',')));
      KrExecErrors->clear();
      context.setStatus(kKrExecStatusNormal);
      return kKrExecStatusNormal;
    }
    s_log.push_back(describe(ref));
    return kKrExecStatusNormal;
  }

  static std::string describe(const KrChunkObjectRef &ref) {
    if (ref.object == nullptr) return "none";
    std::string text = KrTestText(KrNameGetString(ref.object->getName()));
    if (ref.part == 0) return text + "@-";
    KrStack *stack = ref.object->getStack();
    KrCard *card = stack != nullptr ? stack->findCardById(ref.part) : nullptr;
    return text + "@" + (card != nullptr ? KrTestText(KrNameGetString(card->getName())) : "?");
  }

 private:
  KrChunk *m_chunk = nullptr;
};

KrStatement *CreateHandlerCall(__KrName *name) {
  if (KrTestText(KrNameGetString(name)) == "probe") return new (std::nothrow) ProbeStatement;
  return new (std::nothrow) KrCommandCallStatement(name);
}

std::string s_stack_text;

bool ClaimTestHandler(__KrName *name) {
  return KrTestText(KrNameGetString(name)) == "stackText" || ClaimProvided(name);
}

bool HandleTestHandler(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  if (KrTestText(KrNameGetString(name)) != "stackText") return HandleProvided(context, name, arguments, r_status);
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(KrStringCreateWithNativeChars(s_stack_text.data(), uint32_t(s_stack_text.size()), text.out()));
  context.setTheResultToValue(text.get());
  r_status = kKrExecStatusNormal;
  return true;
}

class ObjectRefsTest : public KrNodesNavigationTest {
 protected:
  void SetUp() override {
    KrNodesNavigationTest::SetUp();
    KrTheStatementFactory.createHandlerCall = CreateHandlerCall;
    KrTheHandlerProviders = {ClaimTestHandler, HandleTestHandler};
    main = stackOf("Main", "abc");
    KrCard *a = cardNamed(main, 'a');
    KrCard *b = cardNamed(main, 'b');
    KrCard *c = cardNamed(main, 'c');
    ok = control<KrButton>(main, "OK", a);
    control<KrField>(main, "Name", a);
    control<KrButton>(main, "OK", b);
    control<KrField>(main, "Notes", b);
    control<KrButton>(main, "Cancel", b);
    background = group(main, "BG", {control<KrButton>(main, "Help"), control<KrButton>(main, "Quit")});
    background->setFlag(false, kKrGroupFlagGroupOnly);
    background->setFlag(true, kKrGroupFlagShared);
    a->appendControl(background);
    b->appendControl(background);
    KrGroup *nest = group(main, "Nest", {control<KrField>(main, "Deep")});
    c->appendControl(group(main, "Box", {control<KrButton>(main, "Inner"), nest}));
    other = stackOf("Other", "xy");
    KrStack *sub = make<KrStack>();
    EXPECT_TRUE(sub->setNameFromCString("Sub"));
    other->appendSubstack(sub);
    KrDefaultStack.setObject(main);
  }
  void TearDown() override {
    KrTestInstallStackAnswers();
    KrNodesNavigationTest::TearDown();
  }

  // A group of the stack holding the controls.
  KrGroup *group(KrStack *owner, const char *group_name, std::initializer_list<KrControl *> children) {
    KrGroup *made = make<KrGroup>();
    EXPECT_TRUE(made->setNameFromCString(group_name));
    made->setId(owner->newObjectId());
    for (KrControl *child : children) {
      owner->removeControl(child);
      made->appendControl(child);
    }
    owner->appendControl(made);
    return made;
  }

  // What each probe of the references noted, from a handler of the object.
  std::string probe(KrObject *from, const std::string &reference, const char *before = "") {
    setScript(from, (std::string("on test\n") + before + "  probe " + reference + "\nend test\n").c_str());
    s_log.clear();
    EXPECT_EQ(send(from, "test"), kKrExecStatusNormal) << reference << KrTestErrorListText(KrExecErrors);
    return log();
  }

  KrStack *main;
  KrStack *other;
  KrButton *ok;
  KrGroup *background;
};

TEST_F(ObjectRefsTest, ReferencesFindTheirObjectsFromTheOutsideIn) {
  struct Case {
    const char *reference;
    const char *expected;
  };
  const Case kCases[] = {
      {"this stack", "Main@-"},
      {"stack \"Other\"", "Other@-"},
      {"stack \"Sub\" of stack \"Other\"", "Sub@-"},
      {"stack 1 of stack \"Other\"", "Sub@-"},
      {"card 2", "b@b"},
      {"card id 1004", "c@c"},
      {"card \"c\"", "c@c"},
      {"last card", "c@c"},
      {"next card", "b@b"},
      {"card 2 of stack \"Other\"", "y@y"},
      {"button \"OK\"", "OK@a"},
      {"button \"OK\" of card 2", "OK@b"},
      {"button 2 of card \"b\"", "Cancel@b"},
      {"field 1 of card \"b\" of stack \"Main\"", "Notes@b"},
      {"field \"Name\"", "Name@a"},
      {"control 2", "Name@a"},
      // The background's buttons follow the card's on a card.
      {"button 2", "Help@a"},
      {"bg button 2", "Quit@a"},
      {"card button 2", "!89"},
      {"button \"Quit\" of card 2", "Quit@b"},
      {"button 1 of bg \"BG\"", "Help@a"},
      {"background 1", "BG@a"},
      {"group \"BG\"", "BG@a"},
      {"button \"Inner\" of group 1 of card 3", "Inner@c"},
      {"field \"Deep\" of group \"Nest\" of group \"Box\" of card \"c\"", "Deep@c"},
      {"group 1 of group \"Box\" of card 3", "Nest@c"},
      {"field 1 of group 1 of group 1 of card 3", "Deep@c"},
      // By id without a card, anywhere in the stack.
      {"button id 1015 of stack \"Main\"", "Inner@-"},
      {"group id 1014 of stack \"Main\"", "Nest@-"},
      {"me", "OK@a"},
      {"card 1 of stack \"Nowhere\"", "!91"},
      {"card 9", "!88"},
      {"card id 4711", "!88"},
      {"button \"Nothing\"", "!89"},
      {"button 3 of group \"Box\" of card 3", "!89"},
      {"group \"Nothing\"", "!87"},
      {"background \"Nothing\"", "!87"},
      {"audioclip 1", "!89"},
      {"videoclip \"Nothing\"", "!89"},
      {"the mouseControl", "!92"},
      {"the selectedObject", "!92"},
      {"the clickField", "!92"},
      {"the focusedObject", "a@a"},
      // A template belongs to no stack: the default stack's card is its own.
      {"the templateButton", "@a"},
      {"the owner of me", "a@a"},
      {"the owner of card 2", "Main@b"},
      {"the owner of this stack", "!92"},
      {"the owner of button \"Help\"", "BG@a"},
      {"the owner of stack \"Sub\" of stack \"Other\"", "Other@-"},
      {"this me", "OK@a"},
      {"the target", "OK@a"},
      {"the menuObject", "!92"},
      // Selectors a level cannot take, and keys that do not evaluate.
      {"first stack", "!72"},
      {"stack id 77", "!91"},
      {"button (1 / 0)", "!153"},
      {"menu 1", "!87"},
  };
  for (const Case &test : kCases) EXPECT_EQ(probe(ok, test.reference), test.expected) << test.reference;
}

// A menu is a button of the menu bar group in force.
KrGroup *s_menubar = nullptr;

TEST_F(ObjectRefsTest, MenusAreButtonsOfTheMenubar) {
  s_menubar = background;
  KrTheStackListHooks.get_menubar_group = [] { return s_menubar; };
  EXPECT_EQ(probe(ok, "menu 2"), "Quit@-");
  EXPECT_EQ(probe(ok, "menu \"Help\""), "Help@-");
  EXPECT_EQ(probe(ok, "menu 3"), "!89");
}

// Only the word itself is the current card; "Window" is a card name.
TEST_F(ObjectRefsTest, CardWindowIsTheCurrentCardOnlyAsWritten) {
  main->setCard(cardNamed(main, 'b'));
  EXPECT_EQ(probe(ok, "card \"window\""), "b@b");
  EXPECT_EQ(probe(ok, "card \"Window\""), "!88");
  cardNamed(main, 'c')->setNameFromCString("Window");
  EXPECT_EQ(probe(ok, "card \"Window\""), "Window@Window");
  EXPECT_EQ(probe(ok, "card \"window\""), "b@b");
}

TEST_F(ObjectRefsTest, RecentCardIsThePreviousVisit) {
  KrRecentCards.add(cardNamed(main, 'b'));
  KrRecentCards.add(cardNamed(main, 'c'));
  EXPECT_EQ(probe(ok, "recent card"), "b@b");
  KrRecentCards.clear();
  EXPECT_EQ(probe(ok, "recent card"), "!88");
}

// A search of marked cards sees only those; the stack keeps its own mode.
TEST_F(ObjectRefsTest, MarkedCardSearchesRestoreTheStacksMode) {
  cardNamed(main, 'b')->setMarked(true);
  cardNamed(main, 'c')->setMarked(true);
  EXPECT_EQ(probe(ok, "the second marked card"), "c@c");
  EXPECT_EQ(probe(ok, "the third marked card"), "!88");
  EXPECT_FALSE(main->isMarkedFilter());
  EXPECT_EQ(probe(ok, "card 2"), "b@b");
  main->setMarkedFilter();
  EXPECT_EQ(probe(ok, "the first marked card"), "b@b");
  EXPECT_TRUE(main->isMarkedFilter());
}

// The background's filter lasts only for its card search, found or not.
TEST_F(ObjectRefsTest, CardsOfABackgroundLeaveNoFilterBehind) {
  const struct {
    const char *reference;
    const char *expected;
  } kCases[] = {
      {"card 2 of bg \"BG\"", "b@b"},
      {"card 3 of bg \"BG\"", "!88"},
      {"card 1 of bg \"Nothing\"", "!88"},
      {"card (1 / 0) of bg 1", "!153"},
  };
  for (const auto &test : kCases) {
    EXPECT_EQ(probe(ok, test.reference), test.expected) << test.reference;
    EXPECT_EQ(main->getBackgroundFilter(), 0u) << test.reference;
  }
  // From the background's own script, its cards.
  EXPECT_EQ(probe(background, "card 2 of me"), "b@b");
  EXPECT_EQ(main->getBackgroundFilter(), 0u);
  EXPECT_EQ(probe(ok, "last card"), "c@c");
}

// A variable holding a reference names what the reference names; one
// holding a whole stack file loads that stack.
TEST_F(ObjectRefsTest, VariablesHoldReferencesAndStacks) {
  EXPECT_EQ(probe(ok, "tVar", "  put \"button 2 of card 2\" into tVar\n"), "Cancel@b");
  EXPECT_EQ(probe(ok, "field 1 of tVar", "  put \"card 2\" into tVar\n"), "Notes@b");
  EXPECT_EQ(probe(ok, "tVar", "  put \"no such (\" into tVar\n"), "!69");

  KrStack *saved = make<KrStack>();
  ASSERT_TRUE(saved->setNameFromCString("Loaded"));
  KrStream *stream = KrMemoryStreamCreate();
  ASSERT_EQ(KrStackFileWrite(stream, kKrFileVersionOldest,
                             [](void *context, KrStream *output, uint32_t version) {
                               return static_cast<KrStack *>(context)->save(output, 0, false, version);
                             },
                             saved),
            kKrIOStatusSuccess);
  delete saved;
  void *bytes;
  uint32_t length;
  ASSERT_EQ(KrMemoryStreamTakeBuffer32(stream, bytes, length), kKrIOStatusSuccess);
  s_stack_text.assign(static_cast<const char *>(bytes), length);
  free(bytes);
  ASSERT_NE(s_stack_text.find("# Krovalin "), std::string::npos);
  EXPECT_EQ(probe(ok, "stack tVar", "  put stackText() into tVar\n"), "Loaded@-");
  KrAutoValue<__KrName> loaded(name("Loaded"));
  EXPECT_NE(dispatcher->findLoadedStackByName(loaded.get()), nullptr);

  s_stack_text = "# Krovalin 2.4 stack, and then nothing a reader takes";
  EXPECT_EQ(probe(ok, "stack tVar", "  put stackText() into tVar\n"), "!91");
}

TEST_F(ObjectRefsTest, StackFileTextIsRecognised) {
  const struct {
    const char *text;
    bool stack;
  } kCases[] = {
      {"#!/bin/sh\n# Krovalin 2.4 stack\n", true},
      {"anything # Krovalin 2.7", true},
      {"# krovalin 2.4", false},
      {"QIVO0000", false},
      {"QIVO00001", true},
      {"script \"Tools\"", true},
      {"  SCRIPT  \"Tools\"  \non x\nend x", true},
      {"script \"Tools\" with behavior \"B\"", false},
      {"script Tools", false},
      {"script \"Tools", false},
      {"scripted \"Tools\"", false},
      {"\xEF\xBB\xBFscript \"T\"", true},
      {"\xEF\xBB\xBFscript \"", false},
      {"put 1 into x", false},
  };
  for (const auto &test : kCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithNativeChars(test.text, uint32_t(strlen(test.text)), text.out()));
    EXPECT_EQ(KrInterfaceIsStackFileText(text.get()), test.stack) << test.text;
  }
}

// Deleted objects that functions remember are no objects.
TEST_F(ObjectRefsTest, RememberedObjectsThatWentAreNone) {
  KrField *field = control<KrField>(main, "Clicked", cardNamed(main, 'a'));
  KrClickField.setObject(field);
  EXPECT_EQ(probe(ok, "the clickField"), "Clicked@a");
  KrTheSelection.add(field, false);
  EXPECT_EQ(probe(ok, "the selectedObject"), "Clicked@a");
  cardNamed(main, 'a')->removeControl(field, true);
  main->removeControl(field);
  delete field;
  EXPECT_EQ(probe(ok, "the clickField"), "!92");
  EXPECT_EQ(probe(ok, "the selectedObject"), "!92");
}

}  // namespace
