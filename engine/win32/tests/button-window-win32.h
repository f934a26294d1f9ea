// Buttons in a real window for the wine tests: the windowed stack and its
// message pump, and buttons that note what their script would hear.
// Include it after the object-model test headers: the Windows headers make
// "interface" a keyword.
#pragma once

#include <windows.h>

#include <string>

#include "engine/objects/button.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/tests/windowed-stack-win32.h"
#include "engine/win32/window-events-win32.h"

// A button that notes the messages of a click and of a menu pick with its
// name and first parameter, as its script would hear them.
class KrTestNotingButton : public KrButton {
 public:
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message != "mouseDown" && message != "mouseUp" && message != "mouseRelease" && message != "menuPick")
      return KrButton::handleMessage(kind, name, parameters, passing);
    s_log.push_back(message + " " + KrTestText(KrNameGetString(getName())) + KrTestNotedParameter(parameters));
    return kKrExecStatusNormal;
  }
};
