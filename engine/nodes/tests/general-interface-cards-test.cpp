// The general commands over a stack's cards run from the stack's script:
// sort cards by a key evaluated on each card, mark and unmark in every
// form, find (whose failure shows only in the result), edit and resolve.
// A card's key comes from "cardKey()", a function the test provides, which
// answers the key the test gave the current card of the default stack.
#include <map>

#include "engine/exec/interface-general-commands.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/interface.h"
#include "foundation/locale.h"

namespace {

std::map<std::string, std::string> s_keys;

bool ClaimTestHandler(__KrName *name) {
  const std::string text = KrTestText(KrNameGetString(name));
  return text == "cardKey" || text == "noteResult" || ClaimProvided(name);
}

bool HandleTestHandler(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  const std::string text = KrTestText(KrNameGetString(name));
  if (text == "cardKey") {
    KrCard *card = KrDefaultStack.getObject()->getCurrentCard();
    KrAutoValue<__KrString> key(KrTestString(s_keys[KrTestText(KrNameGetString(card->getName()))].c_str()));
    context.setTheResultToValue(key.get());
    r_status = kKrExecStatusNormal;
    return true;
  }
  if (text == "noteResult") {
    KrAutoValue<__KrString> result;
    EXPECT_TRUE(context.convertToString(Krresult->getValue(), result.out()));
    s_log.push_back("result:" + KrTestText(result.get()));
    r_status = kKrExecStatusNormal;
    return true;
  }
  return HandleProvided(context, name, arguments, r_status);
}

const char kStackScript[] =
    "on sortUp\n  sort cards of me by cardKey()\nend sortUp\n"
    "on sortDown\n  sort cards descending numeric by cardKey()\nend sortDown\n"
    "on sortMarked\n  sort marked cards by cardKey()\nend sortMarked\n"
    "on sortKeyless\n  sort cards\nend sortKeyless\n"
    "on markWhere\n  mark cards where cardKey() > 2\nend markWhere\n"
    "on unmarkWhere\n  unmark cards where cardKey() is 3\nend unmarkWhere\n"
    "on markAll\n  mark all cards\nend markAll\n"
    "on unmarkAll\n  unmark all cards\nend unmarkAll\n"
    "on markThrowing\n  mark cards where cardKey() + 1 > 2\nend markThrowing\n"
    "on markFinding\n  mark cards by finding \"x\"\nend markFinding\n"
    "on markStack\n  mark me\nend markStack\n"
    "on findIt\n  find \"anything\"\n  noteResult\n  find empty\n  noteResult\nend findIt\n"
    "on findBad\n  find 1 / 0\n  note \"went on\"\nend findBad\n"
    "on editIt\n  edit the name of me at 12\nend editIt\n"
    "on editScript pId, pLine\n  note pId && pLine\nend editScript\n"
    "on resolveIt pName\n  resolve image pName relative to me\n  note \"it:\" & it\nend resolveIt\n"
    "on resolveId pId\n  resolve image id pId relative to me\n  note \"it:\" & it\nend resolveId\n";

class GeneralInterfaceCardsTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    factory = KrTheStatementFactory;
    KrNodesInstall();
    KrTheHandlerProviders = {ClaimTestHandler, HandleTestHandler};
    KrAutoValue<__KrString> locale(KrTestString("en_US"));
    ASSERT_TRUE(KrLocaleCreateWithName(locale.get(), KrSystemLocale));
    work = stackOf("Work", "abcde");
    setScript(work, kStackScript);
    s_keys = {{"a", "3"}, {"b", "1"}, {"c", "5"}, {"d", "2"}, {"e", "4"}};
  }
  void TearDown() override {
    KrTheStatementFactory = factory;
    KrLocaleRelease(KrSystemLocale);
    KrSystemLocale = nullptr;
    s_keys.clear();
    KrNavigationTest::TearDown();
  }

  // The names of the marked cards, in ring order.
  std::string marked() const {
    std::string text;
    KrCard *card = work->getCards();
    do {
      if (card->isMarked()) text += nameOf(card);
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != work->getCards());
    return text;
  }
  void markOnly(const char *letters) {
    KrCard *card = work->getCards();
    do {
      card->setMarked(std::string(letters).find(nameOf(card)) != std::string::npos);
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != work->getCards());
  }
  static std::string firstExecError() {
    const std::string errors = KrTestErrorListText(KrExecErrors);
    return errors.substr(0, errors.find('\n'));
  }
  // The first line of the errors an uncaught failure reported.
  std::string reportedError() const {
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") return queued.first.substr(0, queued.first.find('\n'));
    return "";
  }

  KrStatementFactory factory;
  KrStack *work;
};

TEST_F(GeneralInterfaceCardsTest, SortCardsOrdersThemByTheKeyOfEach) {
  struct Case {
    const char *handler;
    const char *marked;
    const char *order;
  };
  const Case kCases[] = {
      {"sortUp", "", "bdaec"},
      {"sortDown", "", "ceadb"},
      // Unmarked cards keep their order after the marked ones.
      {"sortMarked", "ace", "aecbd"},
  };
  for (const Case &test : kCases) {
    work = stackOf("Work", "abcde");
    setScript(work, kStackScript);
    markOnly(test.marked);
    EXPECT_EQ(send(work, test.handler), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(order(work), test.order) << test.handler;
    EXPECT_EQ(work->getCurrentCard(), work->getCards());
  }
}

TEST_F(GeneralInterfaceCardsTest, SortingCardsWithoutAKeyFails) {
  EXPECT_EQ(send(work, "sortKeyless"), kKrExecStatusError);
  EXPECT_EQ(reportedError(), "551,11,3");
  EXPECT_EQ(order(work), "abcde");
}

TEST_F(GeneralInterfaceCardsTest, MarkAndUnmarkChangeTheCardsOfEachForm) {
  struct Case {
    const char *handler;
    const char *before;
    const char *after;
  };
  const Case kCases[] = {
      {"markWhere", "", "ace"},
      {"markWhere", "b", "abce"},
      {"unmarkWhere", "abcde", "bcde"},
      {"markAll", "b", "abcde"},
      {"unmarkAll", "abcde", ""},
      // No card has a field, so a find marks nothing.
      {"markFinding", "", ""},
  };
  for (const Case &test : kCases) {
    markOnly(test.before);
    EXPECT_EQ(send(work, test.handler), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(marked(), test.after) << test.handler << " after " << test.before;
    EXPECT_EQ(work->getCurrentCard(), work->getCards()) << test.handler;
  }
}

// A condition that cannot be evaluated leaves its card as it was, and the
// command ends without error.
TEST_F(GeneralInterfaceCardsTest, MarkingWhereTheConditionFailsLeavesThoseCards) {
  s_keys["c"] = "not a number";
  markOnly("c");
  EXPECT_EQ(send(work, "markThrowing"), kKrExecStatusNormal);
  EXPECT_EQ(marked(), "acde");
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "");
}

TEST_F(GeneralInterfaceCardsTest, MarkingACardByReferenceMarksOnlyCards) {
  KrCard *card = cardNamed(work, 'c');
  setScript(card, "on markMe\n  mark me\nend markMe\non unmarkMe\n  unmark me\nend unmarkMe\n");
  EXPECT_EQ(send(card, "markMe"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(marked(), "c");
  EXPECT_EQ(send(card, "unmarkMe"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(marked(), "");
  EXPECT_EQ(send(work, "markStack"), kKrExecStatusError);
  EXPECT_EQ(reportedError(), "297,32,3");
}

TEST_F(GeneralInterfaceCardsTest, FindLeavesTheStatusNormalAndSaysNotFound) {
  EXPECT_EQ(send(work, "findIt"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "result:not found result:not found");
  EXPECT_EQ(work->getCurrentCard(), work->getCards());
}

// A text that cannot be evaluated records its error and goes on.
TEST_F(GeneralInterfaceCardsTest, FindGoesOnWhenItsTextFails) {
  EXPECT_EQ(send(work, "findBad"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "went on");
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 4), "153,");
  EXPECT_NE(KrTestErrorListText(KrExecErrors).find("209,"), std::string::npos);
}

// Whichever property word is written, the script is what is edited.
TEST_F(GeneralInterfaceCardsTest, EditSendsEditScriptWithTheLongIdAndThePosition) {
  EXPECT_EQ(send(work, "editIt"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "stack \"Work\" 12");
}

TEST_F(GeneralInterfaceCardsTest, EditScriptGoesThroughWhileMessagesAreLocked) {
  KrExecContext context(work, nullptr, nullptr);
  KrLockMessages = 1;
  KrInterfaceExecEditScript(context, work, nullptr);
  EXPECT_EQ(KrLockMessages, 1);
  EXPECT_EQ(log(), "stack \"Work\" ");
  KrAutoValue<__KrString> position(KrTestString("line 3"));
  KrInterfaceExecEditScript(context, work, position.get());
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  EXPECT_EQ(firstExecError(), "799,0,0,line 3");
}

TEST_F(GeneralInterfaceCardsTest, ResolveImagePutsItsLongIdIntoIt) {
  KrImage *logo = make<KrImage>();
  ASSERT_TRUE(logo->setNameFromCString("logo"));
  logo->setId(work->newObjectId());
  work->appendControl(logo);
  KrAutoValue<__KrString> id;
  ASSERT_TRUE(logo->formatName(kKrNameFormLongId, 0, id.out()));
  const std::string expected = "it:" + KrTestText(id.get());
  struct Case {
    const char *handler;
    std::string argument;
    std::string noted;
  };
  const Case kCases[] = {
      {"resolveIt", "logo", expected},
      {"resolveIt", "nothing", "it:"},
      {"resolveId", std::to_string(logo->getId()), expected},
      {"resolveId", "4711", "it:"},
  };
  for (const Case &test : kCases) {
    s_log.clear();
    KrAutoValue<__KrName> message(name(test.handler));
    KrParameter argument;
    KrAutoValue<__KrString> text(KrTestString(test.argument.c_str()));
    argument.setValue(text.get());
    EXPECT_EQ(work->message(message.get(), &argument, true, false, false), kKrExecStatusNormal)
        << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(log(), test.noted) << test.handler << " " << test.argument;
  }
}

}  // namespace
