// The display's pending messages against a fake clock and a recording object
// model: due-time order, send in time, cancelling, engine timers and idle
// messages in waits that do not dispatch, and the listing of what is pending.
#include <gtest/gtest.h>

#include "engine/runtime/tests/display-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Calls = std::vector<std::string>;

class PendingTest : public KrDisplayTest {
 protected:
  // Runs the timed work at the clock's time without dispatch limits; answers
  // whether a message was delivered.
  bool Handle(bool dispatch = true) {
    double now = clock.now;
    // Far ahead and then thrown away; tests that check the wake time call handlePendingMessages
    // themselves.
    double next = now + 1000.0;
    return screen->handlePendingMessages(now, next, dispatch);
  }

  // Delivers everything due up to the clock's time, one per call.
  void HandleAll() {
    // The clock stands still meanwhile, so the loop ends once nothing due by that time is left.
    while (Handle()) {
    }
  }

  KrParameter *Parameter(__KrValue *value) {
    KrParameter *parameter;
    // The null is the second value of the pair; addMessage is the call that fills both.
    EXPECT_TRUE(services.createParameter(value, nullptr, parameter));
    return parameter;
  }
};

TEST_F(PendingTest, DeliversInDueOrderAndSameTimesInTheOrderSent) {
  KrFakeObject &button = Make("a");
  struct Case {
    const char *message;
    double delay;
  };
  // Sent out of order, with two messages due at 1.0, so that both the sorting and the rule for
  // equal times show in the result.
  const Case kCases[] = {{"third", 3.0}, {"first", 1.0}, {"second", 2.0}, {"firstAgain", 1.0}, {"now", 0.0}};
  for (const Case &item : kCases) {
    ASSERT_TRUE(screen->delayMessage(Object(button), Name(item.message), clock.now + item.delay, nullptr));
  }
  ASSERT_TRUE(Handle());
  // The clock has not moved, and the four messages left are due later.
  EXPECT_FALSE(Handle());
  clock.now += 2.5;
  // Three messages are due at 2.5 s, yet one call delivers just the earliest, first; firstAgain
  // and second wait for HandleAll.
  ASSERT_TRUE(Handle());
  EXPECT_EQ(services.calls, (Calls{"timer a now", "timer a first"}));
  HandleAll();
  clock.now += 10.0;
  HandleAll();
  EXPECT_EQ(services.calls, (Calls{"timer a now", "timer a first", "timer a firstAgain", "timer a second",
                                   "timer a third"}));
  EXPECT_EQ(screen->getPendingMessageCount(), 0u);
}

TEST_F(PendingTest, TellsTheWaitTheFirstDueTime) {
  KrFakeObject &button = Make("a");
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("later"), clock.now + 4.0, nullptr));
  // 200 milliseconds, which comes before the message at 4 s and so sets the wake time.
  ASSERT_TRUE(screen->addTimer(Object(button), KrNameIdle, 200));
  double now = clock.now;
  double next = now + 60.0;
  EXPECT_FALSE(screen->handlePendingMessages(now, next, true));
  EXPECT_DOUBLE_EQ(next, clock.now + 0.2);

  // A wait that does not dispatch wakes for engine timers only.
  screen->cancelMessages(Object(button), KrNameIdle, nullptr);
  next = now + 60.0;
  screen->handlePendingMessages(now, next, false);
  // The script message at 4 s is still queued, but without dispatch it could not be delivered, so
  // waking for it would be of no use.
  EXPECT_DOUBLE_EQ(next, now + 60.0);
  next = now + 60.0;
  screen->handlePendingMessages(now, next, true);
  EXPECT_DOUBLE_EQ(next, now + 4.0);

  // The socket check's own time counts too.
  services.socket_delay = 0.5;
  next = now + 60.0;
  screen->handlePendingMessages(now, next, true);
  // Half a second is nearer than the message at 4 s, and the earliest of the times wins.
  EXPECT_DOUBLE_EQ(next, now + 0.5);
}

TEST_F(PendingTest, WaitWithoutDispatchDelaysIdleAndScriptMessagesButDeliversOtherTimers) {
  KrFakeObject &card = Make("card");
  ASSERT_TRUE(screen->addTimer(Object(card), KrNameIdle, 0));
  ASSERT_TRUE(screen->delayMessage(Object(card), Name("scripted"), clock.now, nullptr));
  // Added last with the same due time, yet delivered first: without dispatch the idle and script
  // messages ahead of it are passed over.
  ASSERT_TRUE(screen->addTimer(Object(card), Name("blink"), 0));

  ASSERT_TRUE(Handle(false));
  EXPECT_FALSE(Handle(false));
  EXPECT_EQ(services.calls, (Calls{"timer card blink"}));
  ASSERT_EQ(screen->getPendingMessageCount(), 2u);
  EXPECT_EQ(KrTestText(KrNameGetString(screen->getPendingMessage(0).message)), "scripted");
  // The idle message was put off by the idle rate, 200 ms, and so sorts behind the script message,
  // which keeps its due time.
  EXPECT_DOUBLE_EQ(screen->getPendingMessage(1).due_time, clock.now + 0.2);

  KrIdleRate = 50;
  // Makes the idle message due again, so that the next call puts it off by the new rate, 50 ms.
  clock.now += 0.2;
  EXPECT_FALSE(Handle(false));
  EXPECT_DOUBLE_EQ(screen->getPendingMessage(1).due_time, clock.now + 0.05);
  KrIdleRate = 0;
  clock.now += 0.05;
  EXPECT_FALSE(Handle(false));
  // Even at rate 0 the new time must lie after the present one; otherwise the message would be due
  // again at once and the wait could never rest.
  EXPECT_GT(screen->getPendingMessage(1).due_time, clock.now);
  // The rate is a global that outlives the test, so it is set back.
  KrIdleRate = 200;

  HandleAll();
  // The idle message does not come with this pass, because it was last put off to a time after the
  // clock's. It is delivered once the clock has moved on a second.
  EXPECT_EQ(services.calls, (Calls{"timer card blink", "timer card scripted"}));
  clock.now += 1.0;
  HandleAll();
  EXPECT_EQ(services.calls.back(), "timer card idle");
}

TEST_F(PendingTest, AddMessageCarriesCopiesOfItsValues) {
  KrFakeObject &field = Make("field");
  KrAutoValue<__KrString> one(KrTestString("one"));
  KrAutoValue<__KrString> two(KrTestString("two"));
  ASSERT_TRUE(screen->addMessage(Object(field), Name("both"), *one, *two));
  ASSERT_TRUE(screen->addMessage(Object(field), Name("single"), *one, nullptr));
  ASSERT_TRUE(screen->addMessage(Object(field), Name("none"), nullptr, nullptr));
  // Ids start at 1 and follow the order of sending, so the third message, at index 2, has id 3.
  EXPECT_EQ(screen->getPendingMessage(2).id, 3u);
  HandleAll();
  // All three arrive without the clock moving, so addMessage makes them due at once. A null value
  // adds nothing to the record.
  EXPECT_EQ(services.calls, (Calls{"timer field both one two", "timer field single one", "timer field none"}));
}

TEST_F(PendingTest, SendInTimeNumbersMessagesAndRefusesPastTheLimit) {
  // Static because the hook's lambda captures nothing and could not reach an ordinary local.
  static std::string result;
  KrSystemResultHook = [](__KrString *text) { result = text == nullptr ? "" : KrTestText(text); };
  KrFakeObject &stack = Make("stack");
  ASSERT_TRUE(screen->scheduleMessage(Object(stack), Name("tick"), clock.now + 1.0, nullptr));
  EXPECT_EQ(result, "1");
  ASSERT_TRUE(screen->scheduleMessage(Object(stack), Name("tick"), clock.now + 1.0, nullptr));
  EXPECT_EQ(result, "2");

  __KrName *many = Name("many");
  // Starts from the two messages already queued and fills the list to its limit of 65535.
  for (uint32_t index = screen->getPendingMessageCount(); index < 65535; ++index) {
    ASSERT_TRUE(screen->delayMessage(Object(stack), many, clock.now + 2.0, nullptr));
  }
  result = "unchanged";
  KrAutoValue<__KrString> value(KrTestString("x"));
  EXPECT_FALSE(screen->scheduleMessage(Object(stack), Name("refused"), clock.now, Parameter(*value)));
  // A refused message must not report an id, or a script would take it as sent.
  EXPECT_EQ(result, "unchanged");
  EXPECT_EQ(screen->getPendingMessageCount(), 65535u);
  // Frees one place, which is enough for the next message to be accepted.
  screen->cancelMessageById(2);
  EXPECT_TRUE(screen->scheduleMessage(Object(stack), Name("fits"), clock.now, nullptr));
  // The two ticks and 65533 fillers used ids 1 to 65535. The next being 65536 shows that the
  // refused message took no id, that the cancelled id 2 is not reused, and that ids go beyond 16
  // bits.
  EXPECT_EQ(result, "65536");
  KrSystemResultHook = nullptr;
}

TEST_F(PendingTest, CancelsByNameCaselessByParameterIdentityAndDropsGoneTargets) {
  KrFakeObject &one = Make("one");
  KrFakeObject &two = Make("two");
  KrFakeObject &gone = Make("gone");
  KrAutoValue<__KrString> key(KrTestString("key"));
  // The same text in a separate value, to tell a comparison by identity from one by content.
  KrAutoValue<__KrString> same_text(KrTestString("key"));
  ASSERT_TRUE(screen->delayMessage(Object(one), Name("Scroll"), clock.now, Parameter(*key)));
  ASSERT_TRUE(screen->delayMessage(Object(one), Name("scroll"), clock.now, Parameter(*same_text)));
  ASSERT_TRUE(screen->delayMessage(Object(one), Name("other"), clock.now, nullptr));
  ASSERT_TRUE(screen->delayMessage(Object(two), Name("scroll"), clock.now, nullptr));
  ASSERT_TRUE(screen->delayMessage(Object(gone), Name("any"), clock.now, nullptr));
  gone.alive = false;

  // The name matches ids 1 and 2 whatever its case, but the value is that of id 1 alone. The
  // message to the dead target, id 5, goes as well, which leaves ids 2, 3 and 4.
  screen->cancelMessages(Object(one), Name("SCROLL"), *key);
  ASSERT_EQ(screen->getPendingMessageCount(), 3u);
  EXPECT_EQ(screen->getPendingMessage(0).id, 2u);
  // A null parameter matches whatever the message carries, so id 2 goes now. Removing id 4 below
  // leaves id 3.
  screen->cancelTimers(Object(one), Name("scroll"), nullptr);
  screen->cancelMessageById(4);
  ASSERT_EQ(screen->getPendingMessageCount(), 1u);
  // With a null name, every message of the target is cancelled.
  screen->cancelMessages(Object(one), nullptr, nullptr);
  EXPECT_EQ(screen->getPendingMessageCount(), 0u);
}

TEST_F(PendingTest, TimersReplaceTheirOwnKind) {
  KrFakeObject &field = Make("field");
  KrFakeObject &gone = Make("gone");
  ASSERT_TRUE(screen->delayMessage(Object(gone), Name("left"), clock.now + 9.0, nullptr));
  gone.alive = false;
  ASSERT_TRUE(screen->addTimer(Object(field), Name("blink"), 600));
  ASSERT_TRUE(screen->addTimer(Object(field), Name("idle"), 200));
  // Replaces the 600 ms blink, since names match without regard to case. The dead target's message
  // is dropped too, so two entries remain: idle at 0.2 s and BLINK at 0.3 s.
  ASSERT_TRUE(screen->addTimer(Object(field), Name("BLINK"), 300));
  ASSERT_EQ(screen->getPendingMessageCount(), 2u);
  EXPECT_DOUBLE_EQ(screen->getPendingMessage(0).due_time, clock.now + 0.2);
  EXPECT_DOUBLE_EQ(screen->getPendingMessage(1).due_time, clock.now + 0.3);
  // Engine timers carry id 0, unlike messages sent by scripts.
  EXPECT_EQ(screen->getPendingMessage(1).id, 0u);

  KrAutoValue<__KrString> first(KrTestString("first"));
  KrAutoValue<__KrString> second(KrTestString("second"));
  ASSERT_TRUE(screen->addTimerWithParameter(Object(field), *first, Name("scroll"), 50));
  ASSERT_TRUE(screen->addTimerWithParameter(Object(field), *second, Name("scroll"), 50));
  // Replaces the timer that has the same name and the same parameter; the one for second stays.
  // That makes four entries, due at 0.05, 0.1, 0.2 and 0.3 s, the order in which they are
  // delivered below.
  ASSERT_TRUE(screen->addTimerWithParameter(Object(field), *first, Name("scroll"), 100));
  EXPECT_EQ(screen->getPendingMessageCount(), 4u);
  clock.now += 1.0;
  HandleAll();
  EXPECT_EQ(services.calls, (Calls{"timer field scroll second", "timer field scroll first", "timer field idle",
                                   "timer field BLINK"}));
}

TEST_F(PendingTest, DropsDueMessagesOfDeletedTargetsWithoutDelivery) {
  KrFakeObject &gone = Make("gone");
  KrAutoValue<__KrString> value(KrTestString("v"));
  ASSERT_TRUE(screen->delayMessage(Object(gone), Name("late"), clock.now, Parameter(*value)));
  gone.alive = false;
  // Removing the entry of a dead target counts as handled, so the answer is true although nothing
  // was delivered. HandleAll relies on this to go on past such entries.
  EXPECT_TRUE(Handle());
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(screen->getPendingMessageCount(), 0u);
}

TEST_F(PendingTest, ListsScriptMessagesOfLiveTargets) {
  KrFakeObject &button = Make("button \"go\"");
  KrFakeObject &gone = Make("gone");
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("later"), 1002.25, nullptr));
  ASSERT_TRUE(screen->delayMessage(Object(gone), Name("lost"), 1001.0, nullptr));
  // An engine timer, which must stay out of the list. It takes no number either: the next message
  // gets id 3, after ids 1 and 2.
  ASSERT_TRUE(screen->addTimer(Object(button), Name("blink"), 0));
  ASSERT_TRUE(screen->delayMessage(Object(button), Name("sooner"), 1001.5, nullptr));
  gone.alive = false;
  __KrString *list;
  ASSERT_TRUE(screen->listPendingMessages(0, 6, 0, list));
  // Takes over the list so that it is released when the test ends.
  KrAutoValue<__KrString> holder(list);
  // One line for each message with id, due time, name and target, sorted by due time and not by
  // id. Quotes in the target's name are left as they are.
  EXPECT_EQ(KrTestText(list), "3,1001.5,sooner,button \"go\"\n1,1002.25,later,button \"go\"");
}

// Pending messages live in the object model's handles: a display without
// one is a wiring fault, named at the first step that needs it.
TEST_F(PendingTest, WithoutAnObjectModelTheDisplayStopsNamingIt) {
  KrFakeObject &button = Make("a");
  // Queued while the model is still there, so that the last cancel has something to remove.
  ASSERT_TRUE(screen->addTimer(Object(button), Name("blink"), 0));
  KrTheObjectServices = nullptr;
  // EXPECT_DEATH runs the call in a child process, so the stop does not end the test and this
  // process's list is unchanged.
  EXPECT_DEATH(screen->addTimer(Object(button), Name("later"), 0), "^KrTheObjectServices is not installed\n");
  EXPECT_DEATH(screen->cancelMessages(Object(button), nullptr, nullptr), "^KrTheObjectServices is not installed\n");
  // Put back before the cancel below, which needs the model to release the queued timer's target.
  KrTheObjectServices = &services;
  screen->cancelMessages(Object(button), nullptr, nullptr);
  EXPECT_EQ(screen->getPendingMessageCount(), 0u);
}

}  // namespace
