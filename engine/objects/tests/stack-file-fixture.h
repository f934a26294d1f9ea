// A fixture for the stack file tests: the result variable in place, where
// the container leaves its messages.
#pragma once

#include <string>

#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-services.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

class KrStackFileTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrScriptInstallRuntimeServices();
  }
  void TearDown() override {
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrObjectTest::TearDown();
  }
  // The result's text; empty when it holds none.
  std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrStringGetCString(reinterpret_cast<__KrString *>(value));
  }
};
