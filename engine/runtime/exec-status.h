// The status word of script execution: what running a statement or
// delivering a message answers. The runtime's message paths answer it too.
#pragma once

#include <cstdint>

// The status word, and the result of running a statement.
enum KrExecStatus : int32_t {
  kKrExecStatusError = 0,
  kKrExecStatusNormal = 1,
  kKrExecStatusNextRepeat = 2,
  kKrExecStatusExitRepeat = 3,
  kKrExecStatusExitHandler = 4,
  kKrExecStatusExitSwitch = 5,
  kKrExecStatusExitToTop = 6,
  kKrExecStatusReturn = 7,
  kKrExecStatusPass = 8,
  kKrExecStatusPassToTop = 9,
  kKrExecStatusNotHandled = 10,
  kKrExecStatusNotHandledSecond = 11,
};

// Whether a status is one of the three failures (0, 10 and 11).
inline bool KrExecStatusIsError(KrExecStatus status) {
  return status == kKrExecStatusError || status == kKrExecStatusNotHandled || status == kKrExecStatusNotHandledSecond;
}
