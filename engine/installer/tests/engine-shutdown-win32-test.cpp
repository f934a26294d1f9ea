// The whole engine over the Windows system object under wine: a child opened
// with pipes, as the open process command opens it, is ended by the engine's
// shutdown, and one opened without pipes goes on running.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "engine/exec/files-processes.h"
#include "engine/exec/files.h"
#include "engine/installer/mode.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/plain/plain-engine.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/script-services.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/system-processes.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/runtime-services.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The project: one stack with one card, the default stack, open.
int32_t LoadProject(KrDispatch *dispatcher) {
  KrStack *stack = new KrStack;
  stack->setParent(dispatcher);
  stack->insertCard(new KrCard);
  dispatcher->addStack(stack);
  KrDefaultStack.setObject(stack);
  KrStaticDefaultStack.setObject(stack);
  stack->open();
  return 0;
}

// Whether the process is still running after the wait: a short one for a
// process that should go on, a long one, a bound only, for one that should
// end, as a busy machine can take seconds to end a process.
bool ProcessRuns(uint32_t id, DWORD milliseconds = 2000) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return false;
  const bool runs = WaitForSingleObject(process, milliseconds) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

uint32_t Open(KrExecContext &context, const char *command, uint32_t mode) {
  KrAutoValue<__KrName> name;
  EXPECT_TRUE(KrNameCreateWithNativeChars(command, uint32_t(std::strlen(command)), name.out()));
  const uint16_t before = KrOpenProcessCount;
  KrFilesExecOpenProcess(context, *name, mode, 0);
  return KrOpenProcessCount == before + 1 ? KrOpenProcesses[before].process_id : 0;
}

class EngineShutdownWin32Test : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrPlainEngineInstall();
    KrModeInstall();
    KrTheModeHooks.loadProject = LoadProject;
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    ASSERT_TRUE(KrTheSystem->initialize());
    KrHideConsoleWindows = 1;
    KrNoUserInterface = 1;
  }
  void TearDown() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrTheObjectServices = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrHideConsoleWindows = 0;
    KrNoUserInterface = 0;
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }
};

TEST_F(EngineShutdownWin32Test, AChildJoinedByAPipeIsGoneAfterShutdown) {
  ASSERT_TRUE(KrEngineResetGlobals());
  KrNamesInitialize();
  KrAutoValue<__KrString> program(KrTestString("C:/setup.exe"));
  __KrString *arguments[] = {program.get()};
  __KrString *environment[] = {nullptr};
  ASSERT_TRUE(KrEngineOpen(1, arguments, environment));
  uint32_t piped = 0, unpiped = 0;
  {
    KrExecContext context(KrDefaultStack.getObject(), nullptr, nullptr);
    piped = Open(context, "cmd /c more", kKrFileOpenUpdate);
    unpiped = Open(context, "cmd /c more ", kKrFileOpenNeither);
  }
  ASSERT_NE(piped, 0u);
  ASSERT_NE(unpiped, 0u);
  ASSERT_TRUE(ProcessRuns(piped));
  KrEngineShutdown();
  EXPECT_FALSE(ProcessRuns(piped, 20000));
  EXPECT_TRUE(ProcessRuns(unpiped));
  EXPECT_EQ(KrOpenProcessCount, 0u);
  HANDLE left = OpenProcess(PROCESS_TERMINATE, FALSE, unpiped);
  ASSERT_NE(left, nullptr);
  TerminateProcess(left, 1);
  CloseHandle(left);
}

}  // namespace
