// Time on Windows: wall-clock seconds, carried forward by the millisecond tick
// count from an anchor, and the periodic alarm of the abort-key check.
#include <windows.h>

#include <atomic>

#include "engine/runtime/program.h"
#include "engine/win32/system-interface-win32.h"

volatile bool KrAlarmFired = false;
double KrTimeBaseSeconds = 0.0;
uint32_t KrTimeBaseTicks = 0;
double KrLastTime = 0.0;

namespace {

// Milliseconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochInMilliseconds = 11644473600000ull;

// The alarm's timer, made at its first setting and kept: the system makes a
// thread for the first timer after none, and the engine sets and clears the
// alarm around every handler it runs. Cleared, the alarm only stops firing.
MMRESULT s_alarm = 0;
std::atomic<bool> s_alarm_set = false;

void CALLBACK AlarmFired(UINT timer, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2) {
  if (s_alarm_set.load(std::memory_order_relaxed)) KrAlarmFired = true;
}

}  // namespace

double KrWin32SystemInterface::getCurrentTime() {
  if (KrTimeBaseTicks != 0) {
    uint32_t ticks = timeGetTime();
    if (ticks >= KrTimeBaseTicks) {
      KrLastTime = KrTimeBaseSeconds + (ticks - KrTimeBaseTicks) / 1000.0;
      return KrLastTime;
    }
    // The tick count wrapped: anchor again on the wall clock.
    KrTimeBaseTicks = ticks;
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  uint64_t milliseconds = ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000ull;
  milliseconds -= kUnixEpochInMilliseconds;
  KrTimeBaseSeconds = static_cast<double>(milliseconds / 1000) + static_cast<double>(milliseconds % 1000) / 1000.0;
  return KrTimeBaseSeconds;
}

void KrWin32SystemInterface::resetTimeBase() {
  if (KrLowResolutionTimers) return;
  KrTimeBaseTicks = 0;
  getCurrentTime();
  KrTimeBaseTicks = timeGetTime();
}

void KrWin32SystemInterface::setAlarm(double seconds) {
  // Without a user interface there is no abort key to look for.
  if (KrNoUserInterface) return;
  if (seconds == 0.0) {
    s_alarm_set.store(false, std::memory_order_relaxed);
    return;
  }
  if (s_alarm == 0) s_alarm = timeSetEvent(static_cast<UINT>(seconds * 1000.0), 100, AlarmFired, 0, TIME_PERIODIC);
  s_alarm_set.store(s_alarm != 0, std::memory_order_relaxed);
}

void KrWin32StopAlarm() {
  s_alarm_set.store(false, std::memory_order_relaxed);
  if (s_alarm != 0) timeKillEvent(s_alarm);
  s_alarm = 0;
}
