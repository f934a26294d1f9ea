// The notification queue's Win32 wake event: a Win32 thread's push wakes a
// main thread asleep in MsgWaitForMultipleObjects, and taking the request
// resets the event.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/runtime/notify.h"

namespace {

struct Note {
  DWORD ran_on = 0;
  int runs = 0;
};

void Count(void *context) {
  Note *note = static_cast<Note *>(context);
  note->ran_on = GetCurrentThreadId();
  note->runs += 1;
}

DWORD WINAPI PushBlocking(void *context) {
  return KrNotifyPush(Count, context, true, false, false) ? 1 : 0;
}

TEST(NotifyWin32, APushFromAnotherThreadWakesTheMessageWait) {
  ASSERT_TRUE(KrNotifyWin32Initialize());
  HANDLE wake = static_cast<HANDLE>(KrNotifyWin32WakeEvent());
  ASSERT_NE(wake, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &wake, FALSE, 0, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));

  Note note;
  HANDLE poster = CreateThread(nullptr, 0, PushBlocking, &note, 0, nullptr);
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &wake, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_EQ(note.runs, 0);
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_EQ(WaitForSingleObject(poster, 10000), WAIT_OBJECT_0);
  DWORD answer = 0;
  GetExitCodeThread(poster, &answer);
  CloseHandle(poster);
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(note.runs, 1);
  EXPECT_EQ(note.ran_on, GetCurrentThreadId());

  // A signal left over from a burst is cleared when its request is taken.
  Note queued;
  ASSERT_TRUE(KrNotifyPush(Count, &queued, false, false, false));
  KrNotifyWake();
  EXPECT_TRUE(KrNotifyDispatch(false));
  EXPECT_EQ(WaitForSingleObject(wake, 0), DWORD(WAIT_TIMEOUT));

  KrNotifyWin32Finalize();
  EXPECT_EQ(KrNotifyWin32WakeEvent(), nullptr);
  EXPECT_FALSE(KrNotifyPush(Count, &queued, false, false, false));
}

}  // namespace
