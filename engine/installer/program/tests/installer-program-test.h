// The fixture of a test suite run inside the installer program: the engine
// started once for the suite, until the windows of its stacks show, and
// shut down after it, with what the suites ask of those windows and their
// fields.
#pragma once

// The standard library's min and max, not the Windows macros: the engine's
// headers use both.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/installer/program/tests/installer-in-process-win32.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/stack.h"

class KrInstallerProgramTest : public ::testing::Test {
 protected:
  // Starts the program, as a suite's SetUpTestSuite does, and pumps until a
  // window shows for each stack title.
  static void StartShowing(std::initializer_list<const wchar_t *> titles) {
    ASSERT_TRUE(KrInstallerStartInProcess(nullptr, 0));
    const auto shown = [&] {
      for (const wchar_t *title : titles)
        if (KrInstallerFindStackWindow(title) == nullptr) return false;
      return true;
    };
    ASSERT_TRUE(KrInstallerPumpUntil(shown, 30)) << "the stacks' windows did not show";
  }
  static void TearDownTestSuite() {
    KrQuitting = 1;
    KrEngineShutdown();
  }

  // Makes the window the foreground one, pumping until the system has.
  static void BringToFront(HWND window) {
    SetForegroundWindow(window);
    KrInstallerPumpUntil([&] { return GetForegroundWindow() == window; }, 5);
  }
  // The field of the name in the stack shown by the window, or null.
  static KrField *FieldOf(HWND window, const char *name) {
    KrStack *stack = KrTheDispatcher->findStackByWindow(reinterpret_cast<KrWindow>(window));
    if (stack == nullptr) return nullptr;
    KrAutoValue<__KrString> key(Text(name));
    return KrAsField(stack->getControlByName(kKrObjectTypeField, key.get()));
  }
  // A new string of the text.
  static __KrString *Text(const std::string &text) {
    __KrString *string = nullptr;
    EXPECT_TRUE(KrStringCreateWithCString(text.c_str(), string));
    return string;
  }
};
