// The whole engine as the installer program runs it (program entry, start-up,
// open, main loop, shutdown), with a one-card object model in place of the
// project: its loader asks for a message to the card a quarter of a second
// later and starts a thread that hands the main thread a callback. The probe
// prints what reaches the card and the main thread, so that a test can check
// from outside that the loop sends the message at its time, runs the
// callback on the main thread, then finds nothing left to do, sends
// "shutDown" and exits with the exit code that shutdown answers.
#include <windows.h>

#include <cstdio>

#include "engine/installer/mode.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/script/runtime-services.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

constexpr double kDelay = 0.25;
// What the card's shutDown handler leaves as the exit code.
constexpr int32_t kShutDownExitCode = 42;

DWORD s_main_thread = 0;
double s_due_time = 0;
int s_card = 0;

KrObject *Card() { return reinterpret_cast<KrObject *>(&s_card); }

void Print(const char *text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

bool IsNamed(__KrName *name, const char *text) {
  return KrStringIsEqualToCString(KrNameGetString(name), text, kKrStringOptionCompareCaseless);
}

// The stand-in's answers, but for the one card the probe runs.
class CardServices final : public KrNoObjectModel {
 public:
  KrObjectProxy *retainProxy(KrObject *object) override { return reinterpret_cast<KrObjectProxy *>(object); }
  KrObject *getObject(KrObjectProxy *proxy) override { return reinterpret_cast<KrObject *>(proxy); }
  uint32_t getType(KrObject *) override { return 2; }
  bool getLongName(KrObject *, __KrString *&r_name) override {
    return KrStringCreateWithCString("card 1", r_name);
  }
  void getRectangle(KrObject *, int16_t &r_x, int16_t &r_y, uint16_t &r_width, uint16_t &r_height) override {
    r_x = r_y = 0;
    r_width = r_height = 100;
  }

  void timer(KrObject *object, __KrName *message, KrParameter *) override {
    if (object != Card() || !IsNamed(message, "probeTick")) return Print("unexpected timer");
    bool on_time = KrTheSystem->getCurrentTime() >= s_due_time;
    Print(on_time ? "card got probeTick at its time" : "card got probeTick early");
  }
  int32_t message(KrObject *object, __KrName *message) override {
    if (object == Card() && IsNamed(message, "shutDown")) {
      Print("card got shutDown");
      KrExitCode = kShutDownExitCode;
    }
    return 1;
  }
  int32_t messageWithString(KrObject *, __KrName *, __KrString *) override { return 1; }
  KrObject *getDefaultCard() override { return Card(); }

  double checkSocketTimeouts(double) override { return 1.0e9; }
};

CardServices s_services;

void Notified(void *) {
  Print(GetCurrentThreadId() == s_main_thread ? "notification ran on the main thread"
                                              : "notification ran on another thread");
}

DWORD WINAPI PostFromAnotherThread(void *) {
  Sleep(50);
  // Blocking: returns once the main thread has run the callback.
  if (!KrNotifyPush(Notified, nullptr, true, false, false)) Print("push refused");
  return 0;
}

int32_t LoadProject(KrDispatch *) {
  s_main_thread = GetCurrentThreadId();
  KrTheObjectServices = &s_services;
  __KrName *tick = nullptr;
  if (!KrNameCreateWithNativeChars("probeTick", 9, tick)) return 1;
  s_due_time = KrTheSystem->getCurrentTime() + kDelay;
  bool queued = KrTheScreen->delayMessage(Card(), tick, s_due_time, nullptr);
  KrValueRelease(tick);
  if (!queued) return 1;
  HANDLE thread = CreateThread(nullptr, 0, PostFromAnotherThread, nullptr, 0, nullptr);
  if (thread == nullptr) return 1;
  CloseHandle(thread);
  Print("project opened");
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_line, int show) {
  KrTestInstallUpperLayerStandIns();
  KrScriptInstallRuntimeServices();
  KrModeInstall();
  KrTheModeHooks.loadProject = LoadProject;
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreate;
  return KrProgramMain(instance, previous_instance, command_line, show);
}
