// Helpers for tests of the system layer on either side: UTF-8 texts against
// strings, and the errors the layer raises.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/tests/foundation-fixture.h"

// A string as UTF-8, or empty when it cannot be converted.
inline std::string KrTestUtf8(__KrString *string) {
  char *utf8 = nullptr;
  std::string text;
  if (KrStringConvertToUTF8String(string, utf8)) text = utf8;
  KrMemoryDeallocate(utf8);
  return text;
}

// A value's description as UTF-8, failing the test if it cannot be made.
inline std::string KrTestUtf8Description(__KrValue *value) {
  KrAutoValue<__KrString> description;
  EXPECT_TRUE(KrValueCopyDescription(value, description.out()));
  return KrTestUtf8(description.get());
}

// A string made from UTF-8, failing the test if it cannot be.
inline __KrString *KrTestUtf8String(const std::string &utf8) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(utf8.data(), static_cast<uint32_t>(utf8.size()), kKrStringEncodingUTF8, false,
                                      string));
  return string;
}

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
    text = KrTestUtf8(description);
    KrValueRelease(description);
  }
  KrValueRelease(name);
  return text;
}

// The error's message as UTF-8.
inline std::string KrTestErrorMessage(__KrError *error) { return KrTestUtf8(KrErrorGetMessage(error)); }
