// Starts the foundation once for a test program and stops it at the end, so
// that every test sees the constants and the pending-error slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/error.h"
#include "foundation/foundation.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/value.h"

class KrFoundationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(KrInitialize()); }
  void TearDown() override { KrFinalize(); }
};

// Include this header in exactly one file of a test program to register it.
inline ::testing::Environment *const kKrFoundationEnvironment =
    ::testing::AddGlobalTestEnvironment(new KrFoundationEnvironment);

// Drops the pending error and says whether there was one.
inline bool KrTestDropError() {
  if (!KrErrorIsPending()) return false;
  KrErrorReset();
  return true;
}

// Leaves no error pending between tests and says which one was left.
class KrFoundationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (KrTestDropError()) ADD_FAILURE() << "an error was left pending";
  }
};

// Makes a string from a C string for tests, failing the test if it cannot.
inline __KrString *KrTestString(const char *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithCString(text, string));
  return string;
}

// Makes a name from a C string for tests, failing the test if it cannot.
inline __KrName *KrTestName(const char *text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), name));
  return name;
}

// Makes a number of an integer for tests, failing the test if it cannot.
inline __KrNumber *KrTestNumber(int32_t value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithInteger(value, number));
  return number;
}

// A string's text in the native code page, for comparisons in tests.
inline std::string KrTestText(__KrString *string) {
  char *text = nullptr;
  EXPECT_TRUE(KrStringConvertToCString(string, text));
  std::string result = text != nullptr ? text : "";
  KrMemoryDeallocate(text);
  return result;
}

// A value's description in the native code page, failing the test if it
// cannot be made.
inline std::string KrTestDescription(__KrValue *value) {
  KrAutoValue<__KrString> description;
  EXPECT_TRUE(KrValueCopyDescription(value, description.out()));
  return description ? KrTestText(description.get()) : "";
}
