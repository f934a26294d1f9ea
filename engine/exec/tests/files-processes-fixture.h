// What the open-process tests share: a context whose it and result are real
// variables, system results stored into the result, names and strings kept
// for the test, and readers of what the statements answered.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "engine/exec/files-processes.h"
#include "engine/exec/files.h"
#include "engine/exec/tests/it-result-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"

class KrProcessesTest : public KrItResultTest {
 protected:
  // The system and screen are the test's own and outlive it.
  void SetUp(KrSystemInterface *system, KrScreen *screen) {
    KrItResultTest::SetUp();
    KrTheSystem = system;
    KrScriptInstallRuntimeServices();
    KrTheScreen = screen;
    KrSystemResultHook = StoreResult;
  }
  void TearDown() override {
    KrOpenProcessesCloseAll();
    KrSystemResultHook = nullptr;
    KrTheScreen = nullptr;
    names_.clear();
    strings_.clear();
    KrTheScriptServices = kKrNoScriptServices;
    KrSecurityRestrictions = 0;
    KrTheSystem = KrSystemNone();
    KrItResultTest::TearDown();
  }

  static void StoreResult(__KrString *text) { ASSERT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString)); }
  // A data value's bytes, a string's characters.
  static std::string textOf(const KrExecValue &value) {
    if (!KrExecValueIsReference(value) || value.valueref == nullptr) return "";
    auto *held = static_cast<__KrValue *>(value.valueref);
    if (KrValueGetTypeCode(held) == kKrValueTypeCodeData) {
      auto *data = static_cast<__KrData *>(held);
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    if (KrValueGetTypeCode(held) == kKrValueTypeCodeString) return KrTestText(static_cast<__KrString *>(held));
    return "?";
  }
  static std::string result() { return textOf(Krresult->getExecValue()); }
  std::string it() const { return textOf(scope_.variable->getExecValue()); }

  __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), made));
    names_.emplace_back(made);
    return made;
  }
  __KrString *string(const std::string &text) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), made));
    strings_.emplace_back(made);
    return made;
  }
  // A read until the sentinel ("end" when null) with a time-out in seconds.
  std::string readUntil(const char *process, const char *sentinel, double seconds = kKrFilesNoTimeout) {
    KrFilesExecReadFromProcessUntil(context, name(process), sentinel != nullptr ? string(sentinel) : nullptr,
                                    seconds, 0);
    return it();
  }
  std::string listed() {
    KrAutoValue<__KrString> names;
    EXPECT_TRUE(KrFilesEvalOpenProcesses(context, names.out()));
    return KrTestText(names.get());
  }

  std::deque<KrAutoValue<__KrName>> names_;
  std::deque<KrAutoValue<__KrString>> strings_;
};
