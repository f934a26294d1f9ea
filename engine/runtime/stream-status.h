// The status codes of engine input and output: callers stop at the first one
// that is not success and pass it up.
#pragma once

#include <cstdint>

enum KrIOStatus : int32_t {
  kKrIOStatusSuccess = 0,
  kKrIOStatusError = 2,
  kKrIOStatusEndOfData = 3,
};

// Returns the status of the expression from the enclosing function unless it
// is success.
#define KR_TRY(expression)                                         \
  do {                                                             \
    KrIOStatus kr_try_status = (expression);                       \
    if (kr_try_status != kKrIOStatusSuccess) return kr_try_status; \
  } while (0)
