// The front and back script lists: the front scripts' turn at a message,
// in list order, skipping what was removed, and the purge that unlinks the
// removed nodes after the pass.
#include <gtest/gtest.h>

#include "engine/objects/script-lists.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"

namespace {

// The tests put scripted objects into the global front and back lists, offer the front scripts one
// mouseUp through offer(), and check both the status and the log. NOTE scripts log their text and
// handle the message, while PASS scripts log theirs and pass it on, so the log shows who ran and
// in what order. It keeps growing, so a test that offers more than once clears s_log in between.
class ScriptListsTest : public KrScriptedTreeTest {
 protected:
  KrExecStatus offer(uint32_t kind = kKrScriptHandlerKindMessage) {
    KrAutoValue<__KrName> message(name("mouseUp"));
    return KrFrontScriptsHandle(kind, message.get(), nullptr);
  }
};

TEST_F(ScriptListsTest, HandledStopsTheWalkAndPassedGoesOn) {
  setScript(front, PASS("front"));
  setScript(behaviour, NOTE("first behaviour"));
  setScript(second_behaviour, NOTE("second behaviour"));
  for (KrObject *object : {static_cast<KrObject *>(front), static_cast<KrObject *>(behaviour),
                           static_cast<KrObject *>(second_behaviour)})
    ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, object));
  // The first script passes and the second handles the message, so the third, which would have
  // logged "second behaviour", is not reached.
  EXPECT_EQ(offer(), kKrExecStatusNormal);
  EXPECT_EQ(log(), "front first behaviour");

  s_log.clear();
  setScript(behaviour, PASS("first behaviour"));
  // An object without a handler does not change the outcome: the status stays at pass because
  // scripts before it passed the message.
  setScript(second_behaviour, nullptr);
  EXPECT_EQ(offer(), kKrExecStatusPass);
  EXPECT_EQ(log(), "front first behaviour");

  s_log.clear();
  setScript(front, nullptr);
  setScript(behaviour, nullptr);
  // With no handler in any of the three, the answer is "not handled", which is distinct from
  // "pass".
  EXPECT_EQ(offer(), kKrExecStatusNotHandled);
  EXPECT_EQ(log(), "");
}

TEST_F(ScriptListsTest, MarkedNodesAreSkippedAndPurgedAfterThePass) {
  setScript(front, NOTE("front"));
  setScript(behaviour, NOTE("behaviour"));
  ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
  ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, behaviour));
  ASSERT_TRUE(KrScriptListAppend(KrBackScripts, behaviour));
  KrScriptListMarkRemoved(front, KrFrontScripts);
  // A mark belongs to one list. This object is marked among the back scripts only, so its node in
  // the front list still gets the message.
  KrScriptListMarkRemoved(behaviour, KrBackScripts);
  EXPECT_EQ(offer(), kKrExecStatusNormal);
  EXPECT_EQ(log(), "behaviour");
  KrFrontBackScriptsPurge();
  EXPECT_EQ(KrBackScripts, nullptr);
  ASSERT_NE(KrFrontScripts, nullptr);
  EXPECT_EQ(KrFrontScripts->object, behaviour);
  // The list is circular, so the one node left is its own neighbour on both sides. The head has
  // moved on from the purged node to this one.
  EXPECT_EQ(KrFrontScripts->next, KrFrontScripts);
  EXPECT_EQ(KrFrontScripts->previous, KrFrontScripts);
  // The purge has already taken out every marked node, so there is nothing left to remove.
  EXPECT_FALSE(KrScriptListRemoveMarked(KrFrontScripts));
}

// The card that message sending adds to the path is part of a front
// script's path only while the front script runs.
TEST_F(ScriptListsTest, TheMessagePathCardIsActiveOnlyDuringTheWalk) {
  // Static, so that the lambda below can set it without capturing anything. It keeps its value
  // between runs and is therefore reset by hand.
  static bool s_card_seen;
  s_card_seen = false;
  // The first function claims the command "card" and the second carries it out, noting whether the
  // card is active at that moment.
  KrTheHandlerProviders = {[](__KrName *name) { return KrTestText(KrNameGetString(name)) == "card"; },
                           [](KrExecContext &, __KrName *, KrParameter *, KrExecStatus &r_status) {
                             s_card_seen = KrMessagePathCardActive != 0;
                             r_status = kKrExecStatusNormal;
                             return true;
                           }};
  setScript(front, "on mouseUp\n  card\nend mouseUp\n");
  ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
  EXPECT_EQ(offer(), kKrExecStatusNormal);
  // The script did run, but with no message path card set there was nothing to make active.
  EXPECT_FALSE(s_card_seen);
  KrMessagePathCard.set(card);
  EXPECT_EQ(offer(), kKrExecStatusNormal);
  EXPECT_TRUE(s_card_seen);
  EXPECT_EQ(KrMessagePathCardActive, 0);
  KrMessagePathCard.clear();
}

TEST_F(ScriptListsTest, NoFrontScriptsIsNotHandled) { EXPECT_EQ(offer(), kKrExecStatusNotHandled); }

}  // namespace
