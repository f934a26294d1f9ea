// Values and error lists as text for the variable, container, reference and
// parameter tests.
#pragma once

#include <string>

#include "engine/script/exec-context.h"
#include "engine/script/tests/exec-test-text.h"

// The value as the context converts it to text.
inline std::string KrTestValueText(KrExecContext &context, __KrValue *value) {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(context.convertToString(value, text.out()));
  return KrTestText(*text);
}

// Whether one line of the list starts with the code and a comma.
inline bool KrTestRecorded(const KrErrorList &list, const char *code) {
  return ("\n" + KrTestErrors(list)).find(std::string("\n") + code + ",") != std::string::npos;
}
