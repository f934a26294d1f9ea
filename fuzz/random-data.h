// The system's random bytes for the targets that load the security
// library, which asks for them and whose platform source is not built here.
// Included by one file of a target only.
#pragma once

#include <sys/random.h>

#include <string>

#include "foundation/data.h"
#include "foundation/system.h"

bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  std::string bytes(count, '\0');
  if (count != 0 && getrandom(bytes.data(), count, 0) != static_cast<ssize_t>(count)) return false;
  return KrDataCreateWithBytes(bytes.data(), count, r_data);
}
