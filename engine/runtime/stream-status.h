// The status codes of engine input and output: callers stop at the first one
// that is not success and pass it up.
#pragma once

#include <cstdint>

enum KrIOStatus : int32_t {
  kKrIOStatusSuccess = 0,
  kKrIOStatusError = 2,
  kKrIOStatusEndOfData = 3,
};
