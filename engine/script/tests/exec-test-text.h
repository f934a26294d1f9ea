// Strings and error lists as std::string for the execution tests' checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/script/error-list.h"
#include "foundation/foundation.h"

inline std::string KrTestText(__KrString *string) {
  char *text = nullptr;
  EXPECT_TRUE(KrStringConvertToCString(string, text));
  std::string result = text != nullptr ? text : "";
  KrMemoryDeallocate(text);
  return result;
}

// The execution error list, one error a line.
inline std::string KrTestExecErrors() {
  __KrString *text = nullptr;
  EXPECT_TRUE(KrExecErrors->copyAsString(text));
  std::string result = KrTestText(text);
  KrValueRelease(text);
  return result;
}
