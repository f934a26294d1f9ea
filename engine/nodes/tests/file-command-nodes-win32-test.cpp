// open, read, write and close on processes under wine, with real child
// programs: output read until the child ends, input sent up to the
// end-of-transmission character and copied back, and the forms a process
// cannot take.
#include <windows.h>

#include <string>

#include "engine/exec/files-processes.h"
#include "engine/exec/tests/sleeping-screen-win32.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"

namespace {

class FileCommandsWin32Test : public KrNodesScriptTest {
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
    KrTheScreen = nullptr;
    KrTheSystem = nullptr;
    KrNodesScriptTest::TearDown();
  }

  KrSleepingScreen screen_;
};

TEST_F(FileCommandsWin32Test, AChildsOutputIsReadAndItsInputCopiedBack) {
  EXPECT_EQ(run("open process \"cmd /c echo hello& echo there\" for read\n"
                "read from process \"cmd /c echo hello& echo there\" for 100 in 20 seconds\n"
                "return it & \"|\" & the result"),
            "hello\nthere\n|eof");
  // more copies its input until the input ends.
  EXPECT_EQ(run("open process \"cmd /c more\" for update\n"
                "write \"axb\" & return & \"no\" & return & \"\x04\" to process \"cmd /c more\"\n"
                "read from process \"cmd /c more\" until \"no\" in 20 seconds\n"
                "return it & \"|\" & the result"),
            "axb\nno|");
  EXPECT_EQ(run("close process \"cmd /c more\"\nreturn the result"), "");
  EXPECT_EQ(run("read from process \"cmd /c more\" with message \"m\"").substr(0, 10), "error: 472");
  EXPECT_EQ(run("open process \"no-such-program-here.exe\" for read\nreturn the result"), "not opened");
}

}  // namespace
