// Starts the system layer after the foundation for a Win32 test program.
#pragma once

#include <gtest/gtest.h>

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
