// The notification queue with real threads: pushes from many threads, blocked
// posters, the safe list, the lent wake event and finalizing with work queued.
#include "engine/runtime/notify.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// An auto-reset event the test lends the queue, so the draining thread sleeps
// on it as a platform wait would.
struct TestWakeEvent {
  // Guards signalled and signals, which posting threads write while the draining thread reads
  // them.
  std::mutex lock;
  std::condition_variable changed;
  bool signalled = false;
  // Counts up on each signal and is never set back, so a test can see how many there were even
  // though signalled is a single flag.
  int signals = 0;

  // Static and taking a void pointer, because the queue is lent plain functions together with the
  // event's address.
  static void Signal(void *event) {
    TestWakeEvent *self = static_cast<TestWakeEvent *>(event);
    std::lock_guard<std::mutex> hold(self->lock);
    self->signalled = true;
    self->signals += 1;
    self->changed.notify_all();
  }
  static void Reset(void *event) {
    TestWakeEvent *self = static_cast<TestWakeEvent *>(event);
    std::lock_guard<std::mutex> hold(self->lock);
    self->signalled = false;
  }
  // Returns at once if a signal came before the wait, so a push between a drain and the wait is
  // not missed. The condition also keeps a spurious wake from counting. The flag is cleared on the
  // way out, and the result is false when the time ran out first.
  bool Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(lock);
    bool woken = changed.wait_for(hold, timeout, [this] { return signalled; });
    signalled = false;
    return woken;
  }
};

// Opens the queue for each test and lends it wake_, a member that outlives the queue's use of it.
class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KrNotifyInitialize());
    KrNotifyWakeEvent lent = {&wake_, TestWakeEvent::Signal, TestWakeEvent::Reset};
    KrNotifyLendWakeEvent(&lent);
  }
  void TearDown() override {
    // The queue is closed before the event is taken back, while wake_ still exists for anything
    // that signals it during the closing.
    KrNotifyFinalize();
    KrNotifyLendWakeEvent(nullptr);
  }

  // Drains, sleeping on the wake event between passes, until done says so.
  template <typename Done>
  void DrainUntil(Done done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      // A failure here returns from DrainUntil and not from the calling test, whose later checks
      // still run.
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the queue stopped delivering";
      // Sleeps only after a pass that ran nothing. The wait is limited to 100 ms because done can
      // become true without a new push, for instance when a poster's counter rises.
      if (!KrNotifyDispatch(true)) wake_.Wait(std::chrono::milliseconds(100));
    }
  }

  TestWakeEvent wake_;
};

// Plain fields without a lock, so a test reads them on the draining thread or once the queue has
// handed the result over.
struct Note {
  std::thread::id ran_on;
  int runs = 0;
  int cancels = 0;
};

void Count(void *context) {
  Note *note = static_cast<Note *>(context);
  note->ran_on = std::this_thread::get_id();
  note->runs += 1;
}

// The form of callback that is told about cancelling: it is called either to run or to be
// cancelled, and the two counters show which.
void CountOrCancel(void *context, bool cancelled) {
  Note *note = static_cast<Note *>(context);
  if (cancelled)
    note->cancels += 1;
  else
    Count(context);
}

TEST_F(NotifyTest, PushesFromManyThreadsRunOnceEachOnTheDrainingThreadInOrderPerPoster) {
  constexpr int kPosters = 8;
  constexpr int kPushes = 2000;
  struct Entry {
    std::vector<int> *log;
    int sequence;
  };
  // Each poster's callbacks append to that poster's log, on the draining thread only.
  std::vector<std::vector<int>> logs(kPosters);
  // Filled completely before the threads start. The queue gets pointers to the elements, so the
  // vectors must not grow afterwards.
  std::vector<std::vector<Entry>> entries(kPosters);
  std::atomic<int> refused{0};
  // Static, so that the lambda below can use it without a capture; a lambda that captures could
  // not be turned into a plain function pointer.
  static std::thread::id main_thread;
  // Assigned separately because a static is initialized just once, while the test may be repeated
  // in one process.
  main_thread = std::this_thread::get_id();
  static std::atomic<int> wrong_thread;
  wrong_thread = 0;
  auto record = [](void *context) {
    Entry *entry = static_cast<Entry *>(context);
    if (std::this_thread::get_id() != main_thread) wrong_thread += 1;
    entry->log->push_back(entry->sequence);
  };
  for (int poster = 0; poster < kPosters; ++poster)
    for (int sequence = 0; sequence < kPushes; ++sequence) entries[poster].push_back({&logs[poster], sequence});

  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster)
    posters.emplace_back([&, poster] {
      for (Entry &entry : entries[poster])
        // Every third push goes to the safe list, which the drain also runs.
        if (!KrNotifyPush(+record, &entry, false, entry.sequence % 3 == 0, false)) refused += 1;
    });
  // The posters finish before the drain begins, so all 8 times 2000 requests wait in the queue
  // together.
  for (std::thread &poster : posters) poster.join();
  // A refused push would never reach a log, and the drain below would then run into its time
  // limit.
  ASSERT_EQ(refused, 0);
  DrainUntil([&] {
    for (const std::vector<int> &log : logs)
      if (log.size() < kPushes) return false;
    return true;
  });
  EXPECT_EQ(wrong_thread, 0);
  EXPECT_FALSE(KrNotifyIsPending());
  EXPECT_FALSE(KrNotifyDispatch(true));
  for (int poster = 0; poster < kPosters; ++poster) {
    // The normal and safe lists interleave, but each keeps its own order.
    std::vector<int> normal, safe;
    // Sequence numbers 0, 3, 6 and so on went to the safe list, the rest to the normal one.
    for (int sequence : logs[poster]) (sequence % 3 == 0 ? safe : normal).push_back(sequence);
    ASSERT_EQ(normal.size() + safe.size(), size_t(kPushes));
    // Strictly rising numbers cannot repeat, so together with the total of 2000 this shows that
    // each request ran exactly once.
    for (size_t i = 1; i < normal.size(); ++i) ASSERT_LT(normal[i - 1], normal[i]) << "poster " << poster;
    for (size_t i = 1; i < safe.size(); ++i) ASSERT_LT(safe[i - 1], safe[i]) << "poster " << poster;
  }
}

// Here the drain runs alongside the posters. With the normal list alone in use, each log has to
// read 0, 1, 2 and so on without a gap.
TEST_F(NotifyTest, PushesWhileTheMainThreadDrainsAllArriveInOrder) {
  constexpr int kPosters = 6;
  constexpr int kPushes = 3000;
  struct Entry {
    std::vector<int> *log;
    int sequence;
  };
  std::vector<std::vector<int>> logs(kPosters);
  std::vector<std::vector<Entry>> entries(kPosters);
  for (int poster = 0; poster < kPosters; ++poster)
    for (int sequence = 0; sequence < kPushes; ++sequence) entries[poster].push_back({&logs[poster], sequence});
  auto record = [](void *context) {
    Entry *entry = static_cast<Entry *>(context);
    entry->log->push_back(entry->sequence);
  };
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster)
    posters.emplace_back([&, poster] {
      for (Entry &entry : entries[poster]) ASSERT_TRUE(KrNotifyPush(+record, &entry, false, false, false));
    });
  // Reading the logs while posters still run is no race, because the callbacks append to them on
  // this thread.
  DrainUntil([&] {
    for (const std::vector<int> &log : logs)
      if (log.size() < kPushes) return false;
    return true;
  });
  for (std::thread &poster : posters) poster.join();
  for (const std::vector<int> &log : logs) {
    ASSERT_EQ(log.size(), size_t(kPushes));
    for (int sequence = 0; sequence < kPushes; ++sequence) ASSERT_EQ(log[sequence], sequence);
  }
}

TEST_F(NotifyTest, BlockingPushReturnsOnlyAfterItsCallbackRanOnTheMainThread) {
  constexpr int kPosters = 4;
  Note notes[kPosters];
  std::atomic<int> returned{0};
  bool seen_after_return[kPosters] = {};
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster)
    posters.emplace_back([&, poster] {
      // Posters 1 and 3 ask for the safe list, 0 and 2 for the normal one.
      EXPECT_TRUE(KrNotifyPush(Count, &notes[poster], true, poster % 2 == 1, false));
      // The callback's writes are visible to the poster once it returns.
      seen_after_return[poster] = notes[poster].runs == 1;
      returned += 1;
    });
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Every poster has queued once the wake event has counted its push.
  while (true) {
    {
      // Held in a block of its own so that the lock is free during the sleep; a poster needs it to
      // signal.
      std::lock_guard<std::mutex> hold(wake_.lock);
      if (wake_.signals >= kPosters) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), give_up);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Gives a push that wrongly returns early the time to raise the counter before it is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(returned, 0) << "a blocking push returned before the main thread ran it";
  // Without the safe list the safe-only posters stay blocked.
  EXPECT_TRUE(KrNotifyDispatch(false));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(notes[1].runs, 0);
  EXPECT_EQ(notes[3].runs, 0);
  // Waits for the counter and not for the runs, because a poster raises it a little after its
  // callback has finished.
  DrainUntil([&] { return returned == kPosters; });
  for (std::thread &poster : posters) poster.join();
  for (int poster = 0; poster < kPosters; ++poster) {
    EXPECT_EQ(notes[poster].runs, 1);
    EXPECT_EQ(notes[poster].ran_on, std::this_thread::get_id());
    EXPECT_TRUE(seen_after_return[poster]);
  }
}

TEST_F(NotifyTest, BlockingPushOnTheMainThreadRunsAtOnceOrIsRefusedWhenSafeOnly) {
  Note plain, aware, safe;
  // The main thread is the one that drains, so waiting for itself would never end; the callback
  // runs inside the push instead.
  EXPECT_TRUE(KrNotifyPush(Count, &plain, true, false, false));
  EXPECT_EQ(plain.runs, 1);
  // The form with four arguments takes a callback that is told about cancelling; run here
  // directly, it must see cancelled as false.
  EXPECT_TRUE(KrNotifyPush(CountOrCancel, &aware, true, false));
  EXPECT_EQ(aware.runs, 1);
  EXPECT_EQ(aware.cancels, 0);
  // A request for the safe list may not run at this point and cannot be waited for on this thread,
  // so it is refused and nothing is queued.
  EXPECT_FALSE(KrNotifyPush(Count, &safe, true, true, false));
  EXPECT_EQ(safe.runs, 0);
  EXPECT_FALSE(KrNotifyIsPending());
  EXPECT_FALSE(KrNotifyDispatch(true));
}

TEST_F(NotifyTest, SafeOnlyRequestsWaitForADispatchingDrain) {
  std::vector<int> order;
  struct Entry {
    std::vector<int> *order;
    int tag;
  } entries[] = {{&order, 1}, {&order, 2}, {&order, 3}, {&order, 4}};
  auto record = [](void *context) {
    Entry *entry = static_cast<Entry *>(context);
    entry->order->push_back(entry->tag);
  };
  ASSERT_TRUE(KrNotifyPush(+record, &entries[0], false, true, false));
  ASSERT_TRUE(KrNotifyPush(+record, &entries[1], false, false, false));
  ASSERT_TRUE(KrNotifyPush(+record, &entries[2], false, true, false));
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_EQ(order, (std::vector<int>{2}));
  // Requests in the safe list count as pending although a drain without that list finds nothing to
  // run, as the next line shows.
  EXPECT_TRUE(KrNotifyIsPending());
  EXPECT_FALSE(KrNotifyDispatch(false));
  ASSERT_TRUE(KrNotifyPush(+record, &entries[3], false, false, false));
  // The normal list first, then the safe one in push order.
  EXPECT_TRUE(KrNotifyDispatch(true));
  // The 2 is from the first drain. In the second, 4 comes before 1 and 3 although it was pushed
  // last.
  EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
  EXPECT_FALSE(KrNotifyIsPending());
}

TEST_F(NotifyTest, CallbacksMayPushAgainAndTheSameDrainRunsWhatTheyPush) {
  struct Chain {
    int left;
    int runs;
  } chain = {5, 0};
  // Static, so that the lambda can push itself again without capturing anything.
  static KrNotifyCallback step;
  step = [](void *context) {
    Chain *chain = static_cast<Chain *>(context);
    chain->runs += 1;
    // Starts at 5 and reaches 0 in the fifth run, which pushes nothing more; one dispatch has to
    // work through the whole chain.
    if (--chain->left > 0) {
      ASSERT_TRUE(KrNotifyPush(step, chain, false, false, false));
    }
  };
  ASSERT_TRUE(KrNotifyPush(step, &chain, false, false, false));
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_EQ(chain.runs, 5);
  EXPECT_FALSE(KrNotifyIsPending());
}

TEST_F(NotifyTest, EachBurstOfPushesWakesTheWaitAndTakingARequestResetsIt) {
  Note notes[3];
  for (Note &note : notes) ASSERT_TRUE(KrNotifyPush(Count, &note, false, false, false));
  EXPECT_TRUE(wake_.signalled);
  // Each push signals, even when the event is already signalled; other tests count on this to know
  // how many requests are queued.
  EXPECT_EQ(wake_.signals, 3);
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_FALSE(wake_.signalled);
  // Signals without queuing a request, so the wait can be ended from outside.
  KrNotifyWake();
  EXPECT_TRUE(wake_.signalled);
  EXPECT_EQ(wake_.signals, 4);
  // With the event taken back, pushes still queue and run.
  KrNotifyLendWakeEvent(nullptr);
  Note later;
  ASSERT_TRUE(KrNotifyPush(Count, &later, false, false, false));
  // Still 4, because the queue no longer has an event to signal.
  EXPECT_EQ(wake_.signals, 4);
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_EQ(later.runs, 1);
}

TEST_F(NotifyTest, FinalizeCancelsWhatIsQueuedAndReleasesBlockedPosters) {
  Note plain, aware, safe_aware, blocked_aware, blocked_plain;
  ASSERT_TRUE(KrNotifyPush(Count, &plain, false, false, false));
  ASSERT_TRUE(KrNotifyPush(CountOrCancel, &aware, false, false));
  ASSERT_TRUE(KrNotifyPush(CountOrCancel, &safe_aware, false, true));
  std::atomic<int> returned_true{0};
  // The result is added as 0 or 1, so the total tells how many of the two blocked pushes returned
  // true.
  std::thread first([&] { returned_true += KrNotifyPush(CountOrCancel, &blocked_aware, true, false); });
  std::thread second([&] { returned_true += KrNotifyPush(Count, &blocked_plain, true, true, false); });
  while (true) {
    std::lock_guard<std::mutex> hold(wake_.lock);
    // Three pushes from this thread and two from the others: at five signals both posters have
    // their request in the queue, and finalizing cannot overtake them.
    if (wake_.signals >= 5) break;
  }
  KrNotifyFinalize();
  first.join();
  second.join();
  // A blocked push answers true even when its request was cancelled; false is kept for a request
  // that was never accepted.
  EXPECT_EQ(returned_true, 2);
  // A callback without a cancel argument is dropped without being called, since it could not tell
  // cancelling from running.
  EXPECT_EQ(plain.runs + plain.cancels, 0);
  EXPECT_EQ(aware.runs, 0);
  EXPECT_EQ(aware.cancels, 1);
  EXPECT_EQ(safe_aware.cancels, 1);
  EXPECT_EQ(blocked_aware.runs, 0);
  EXPECT_EQ(blocked_aware.cancels, 1);
  EXPECT_EQ(blocked_plain.runs + blocked_plain.cancels, 0);
  EXPECT_FALSE(KrNotifyIsPending());
  EXPECT_FALSE(KrNotifyDispatch(true));
}

TEST_F(NotifyTest, PushesOutsideTheOpenQueueAnswerFalseAndRunNothing) {
  KrNotifyFinalize();
  Note note;
  EXPECT_FALSE(KrNotifyPush(Count, &note, false, false, false));
  EXPECT_FALSE(KrNotifyPush(CountOrCancel, &note, false, true));
  // Starts as true, so the false checked below has to come from the push.
  bool answered = true;
  // From another thread a blocking push would normally wait for a drain; on a closed queue it has
  // to return at once, or the join would hang.
  std::thread other([&] { answered = KrNotifyPush(Count, &note, true, false, false); });
  other.join();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(KrNotifyDispatch(true));
  EXPECT_EQ(note.runs + note.cancels, 0);
  // Finalizing twice is harmless, and the queue opens again.
  KrNotifyFinalize();
  ASSERT_TRUE(KrNotifyInitialize());
  EXPECT_TRUE(KrNotifyPush(Count, &note, false, false, false));
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_EQ(note.runs, 1);
}

TEST_F(NotifyTest, ACancelledCallbackThatPushesAgainIsRefusedWithoutDeadlock) {
  struct Retry {
    // Both fields start with the opposite of what is expected, so a callback that never ran fails
    // the test.
    bool cancelled = false;
    bool pushed_again = true;
  } retry;
  static KrNotifyCancelCallback again;
  again = [](void *context, bool cancelled) {
    Retry *retry = static_cast<Retry *>(context);
    retry->cancelled = cancelled;
    // Runs in the middle of KrNotifyFinalize. If the queue's lock were held around the callback,
    // this push would wait for it forever; instead it is refused, and the queue is empty
    // afterwards.
    retry->pushed_again = KrNotifyPush(again, context, false, false);
  };
  ASSERT_TRUE(KrNotifyPush(again, &retry, false, false));
  KrNotifyFinalize();
  EXPECT_TRUE(retry.cancelled);
  EXPECT_FALSE(retry.pushed_again);
  EXPECT_FALSE(KrNotifyIsPending());
}

TEST_F(NotifyTest, PostersRacingFinalizeAreEachRunCancelledOrRefusedAndNoneHangs) {
  constexpr int kPosters = 8;
  constexpr int kPushes = 400;
  // Atomic, because the posters count refusals while the callbacks count on the thread that
  // drains.
  struct Outcome {
    std::atomic<int> runs{0};
    std::atomic<int> cancels{0};
    std::atomic<int> refused{0};
  } outcome;
  auto settle = [](void *context, bool cancelled) {
    Outcome *outcome = static_cast<Outcome *>(context);
    (cancelled ? outcome->cancels : outcome->runs) += 1;
  };
  // Holds the posters back until all have been created, so that they push at the same time.
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster)
    posters.emplace_back([&, poster] {
      while (!go) std::this_thread::yield();
      for (int push = 0; push < kPushes; ++push)
        if (!KrNotifyPush(+settle, &outcome, poster % 2 == 0, push % 2 == 0)) outcome.refused += 1;
    });
  go = true;
  for (int pass = 0; pass < 50; ++pass) KrNotifyDispatch(true);
  // Has to come before the joins: once the passes above are over, nothing else releases a poster
  // that is still blocked.
  KrNotifyFinalize();
  for (std::thread &poster : posters) poster.join();
  // Each of the 3200 pushes must end in exactly one of the three ways. A cancelled push still
  // returns true, so it is not counted as refused too.
  EXPECT_EQ(outcome.runs + outcome.cancels + outcome.refused, kPosters * kPushes);
}

}  // namespace
