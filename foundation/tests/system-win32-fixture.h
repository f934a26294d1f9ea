// Starts the system layer after the foundation for a Win32 test program.
#pragma once

#include <gtest/gtest.h>

#include "foundation/system.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/system-fixture.h"

class KrSystemEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(KrSInitialize()); }
  void TearDown() override { KrSFinalize(); }
};

// Registered after the foundation's environment, so it starts after it and
// stops before it.
inline ::testing::Environment *const kKrSystemEnvironment =
    ::testing::AddGlobalTestEnvironment(new KrSystemEnvironment);
