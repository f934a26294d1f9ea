// The Win32 system object's tests: the strings domain's context over the
// real Windows system object, made once for the program as the engine's is
// and initialised for each test, with the result variable in place.
#pragma once

#include <string>

#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "engine/script/variable.h"
#include "engine/win32/system-interface-win32.h"

class KrWin32SystemTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    ASSERT_TRUE(KrTheSystem->initialize());
    ASSERT_TRUE(KrVariableCreate(Krresult));
  }
  void TearDown() override {
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrTheSystem = KrSystemNone();
    KrStringsTest::TearDown();
  }

  // The result when it is a string, else `otherwise`.
  static std::string resultOr(const char *otherwise) {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return otherwise;
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }
};
