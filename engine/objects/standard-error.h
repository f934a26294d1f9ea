// Lines written to standard error by objects that have no user interface to
// report through: the engine's path, then the formatted rest.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/runtime/engine-globals.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

// The format's first directive takes the engine's path; the arguments fill
// the rest. A line that cannot be formatted is dropped.
template <typename... Arguments>
void KrWriteEngineLineToStandardError(const char *format, Arguments... arguments) {
  KrAutoValue<__KrString> text;
  char *bytes = nullptr;
  if (KrStringFormat(text.out(), format, KrEnginePath != nullptr ? KrEnginePath : kKrEmptyString, arguments...) &&
      KrStringConvertToUTF8String(text.get(), bytes)) {
    std::fputs(bytes, stderr);
    std::fflush(stderr);
  } else {
    KrErrorReset();
  }
  KrMemoryDeleteArray(bytes);
}

class KrObject;

// A script error that nothing else reports, without a user interface: one
// line naming the kind ("execution" or "parsing"), the line and column and
// the object (its long name), then the error list's lines. The program then
// ends with kKrExitCodeScriptFailed unless its script quits with a code.
void KrReportScriptErrorOnStandardError(const char *kind, uint16_t line, uint16_t column, KrObject *object,
                                        __KrString *errors);
