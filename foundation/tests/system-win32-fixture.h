// Starts the system layer after the foundation for a Win32 test program, and
// reads the errors it raises.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/system.h"
#include "foundation/tests/foundation-fixture.h"

class KrSystemEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(KrSInitialize()); }
  void TearDown() override { KrSFinalize(); }
};

// Registered after the foundation's environment, so it starts after it and
// stops before it.
inline ::testing::Environment *const kKrSystemEnvironment =
    ::testing::AddGlobalTestEnvironment(new KrSystemEnvironment);

// Catches the pending error, failing the test when there is none.
inline __KrError *KrTestCatchError() {
  __KrError *error = nullptr;
  EXPECT_TRUE(KrErrorCatch(error)) << "no error is pending";
  return error;
}

// The text of an error's info entry, or "<none>".
inline std::string KrTestErrorInfo(__KrError *error, const char *key) {
  __KrName *name = nullptr;
  __KrValue *value = nullptr;
  std::string text = "<none>";
  if (!KrNameCreateWithNativeChars(key, static_cast<uint32_t>(strlen(key)), name)) return text;
  __KrArray *info = KrErrorGetInfo(error);
  __KrString *description = nullptr;
  bool found = info != nullptr && KrArrayFetchValue(info, false, name, value);
  // A string stands as itself; other values by their description.
  if (found && KrValueGetTypeCode(value) == kKrValueTypeCodeString) {
    description = static_cast<__KrString *>(KrValueRetain(value));
  } else if (found && !KrValueCopyDescription(value, description)) {
    description = nullptr;
  }
  if (description != nullptr) {
    char *utf8 = nullptr;
    if (KrStringConvertToUTF8String(description, utf8)) text = utf8;
    KrMemoryDeallocate(utf8);
    KrValueRelease(description);
  }
  KrValueRelease(name);
  return text;
}

// The error's message as UTF-8.
inline std::string KrTestErrorMessage(__KrError *error) {
  char *utf8 = nullptr;
  std::string text;
  if (KrStringConvertToUTF8String(KrErrorGetMessage(error), utf8)) text = utf8;
  KrMemoryDeallocate(utf8);
  return text;
}
