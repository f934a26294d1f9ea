// Scripts run under wine with the Windows system object, a screen whose
// waits really pass and results reported by the system: the base of the
// node tests that start real child programs or touch real files. Any
// child still open at the end is killed.
#pragma once

// GoogleTest first: the Windows headers' min and max macros would break it.
#include "engine/nodes/tests/nodes-script-fixture.h"

#include <windows.h>

#include "engine/exec/files-processes.h"
#include "engine/exec/tests/sleeping-screen-win32.h"
#include "engine/runtime/display.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"

class KrNodesWin32Test : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    ASSERT_TRUE(KrTheSystem->initialize());
    KrTheScreen = &screen_;
    KrSystemResultHook = [](__KrString *text) {
      EXPECT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString));
    };
    KrHideConsoleWindows = 1;
  }
  void TearDown() override {
    for (uint16_t i = 0; i < KrOpenProcessCount; ++i)
      if (KrOpenProcesses[i].process_id != 0) KrSystemKillProcess(int32_t(KrOpenProcesses[i].process_id), 9);
    KrOpenProcessesCloseAll();
    KrHideConsoleWindows = 0;
    KrSystemResultHook = nullptr;
    KrTheScreen = KrHeadlessScreenGet();
    KrTheSystem = KrSystemNone();
    KrNodesScriptTest::TearDown();
  }

  KrSleepingScreen screen_;
};
