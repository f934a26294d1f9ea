// Strings and error lists as std::string for the execution tests' checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/script/error-list.h"
#include "foundation/foundation.h"
#include "foundation/tests/foundation-fixture.h"

inline std::string KrTestErrors(const KrErrorList &list) {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(list.copyAsString(text.out()));
  return KrTestText(*text);
}

// The execution error list, one error a line.
inline std::string KrTestExecErrors() { return KrTestErrors(*KrExecErrors); }
