// What the engine and the language are (version, platform, environment,
// build, machine, system version, the operating system's last error and the
// keyword lists), and the engine state functions: the result, pending
// messages, interrupt and the command line.
#include "engine/exec/engine-functions.h"

#include <string>

#include "engine/exec/engine-functions-private.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/system.h"

namespace {

bool NameOf(KrExecContext &context, __KrName *name, __KrName *&r_name) {
  if (name == nullptr) return context.dropErrorAndFail();
  r_name = KrValueRetain(name);
  return true;
}

bool StringOf(KrExecContext &context, const std::string &text, __KrString *&r_string) {
  return KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), r_string) ||
         context.dropErrorAndFail();
}

// The words of a keyword table of one token type, one a line in the
// table's order.
bool TableWords(KrExecContext &context, KrKeywordTable table, KrTokenType type, __KrString *&r_names) {
  std::string text;
  const KrKeywordEntry *rows = KrKeywordTables[table];
  for (uint16_t i = 0; i < KrKeywordTableCounts[table]; ++i) {
    if (rows[i].type != type) continue;
    if (!text.empty()) text += '\n';
    text += rows[i].name;
  }
  return StringOf(context, text, r_names);
}

}  // namespace

bool KrEngineEvalVersion(KrExecContext &context, __KrName *&r_version) {
  return NameOf(context, KrNameVersionNumber, r_version);
}

bool KrEngineEvalPlatform(KrExecContext &context, __KrName *&r_platform) {
  return NameOf(context, KrNameWin32, r_platform);
}

bool KrEngineEvalEnvironment(KrExecContext &context, __KrName *&r_environment) {
  __KrString *text = nullptr;
  KrModeGetEnvironment(text);
  if (text == nullptr) return context.dropErrorAndFail();
  return KrNameCreateAndRelease(text, r_environment) || context.dropErrorAndFail();
}

bool KrEngineEvalKrEncrypt(KrExecContext &context, __KrString *text, __KrString *&r_text) {
  if (KrModeEncryptValue(text, r_text)) return true;
  context.setStatus(kKrExecStatusError);
  return false;
}

bool KrEngineEvalBuildNumber(KrExecContext &, int32_t &r_number) {
  r_number = kKrEngineBuildNumber;
  return true;
}

bool KrEngineEvalMachine(KrExecContext &context, __KrString *&r_machine) {
  return KrSInfoGetArchitecture(r_machine) || context.dropErrorAndFail();
}

bool KrEngineEvalProcessor(KrExecContext &context, __KrString *&r_processor) {
  return KrEngineEvalMachine(context, r_processor);
}

bool KrEngineEvalSystemVersion(KrExecContext &, __KrString *&r_version) {
  if (KrSystemGetVersion(r_version)) return true;
  KrErrorReset();
  return KrEngineFunctionsEmpty(r_version);
}

bool KrEngineEvalSysError(KrExecContext &, uint32_t &r_error) {
  r_error = KrSystemGetSystemError();
  return true;
}

bool KrEngineEvalCommandNames(KrExecContext &context, __KrString *&r_names) {
  return TableWords(context, kKrKeywordTableCommands, kKrTokenTypeCommand, r_names);
}

bool KrEngineEvalConstantNames(KrExecContext &context, __KrString *&r_names) {
  std::string text;
  for (const KrScriptConstant &constant : KrScriptConstants) {
    if (!text.empty()) text += '\n';
    text += constant.name;
  }
  return StringOf(context, text, r_names);
}

bool KrEngineEvalFunctionNames(KrExecContext &context, __KrString *&r_names) {
  return TableWords(context, kKrKeywordTableExpression, kKrTokenTypeFunction, r_names);
}

bool KrEngineEvalPropertyNames(KrExecContext &context, __KrString *&r_names) {
  return TableWords(context, kKrKeywordTableExpression, kKrTokenTypeProperty, r_names);
}

bool KrEngineEvalResult(KrExecContext &context, __KrValue *&r_result) {
  if (Krresult == nullptr) {
    r_result = KrValueRetain(kKrEmptyString);
    return true;
  }
  return Krresult->copyValue(r_result) || context.dropErrorAndFail();
}

bool KrEngineEvalPendingMessages(KrExecContext &context, __KrString *&r_messages) {
  if (KrTheScreen == nullptr) return KrEngineFunctionsEmpty(r_messages);
  return KrTheScreen->listPendingMessages(context.getNumberFormatWidth(), context.getNumberFormatPrecision(),
                                          context.getNumberFormatTrailing(), r_messages) ||
         context.dropErrorAndFail();
}

bool KrEngineEvalInterrupt(KrExecContext &, bool &r_interrupt) {
  r_interrupt = KrInterruptRequested != 0;
  return true;
}

bool KrEngineEvalCommandName(KrExecContext &, __KrString *&r_name) {
  if (KrCommandName == nullptr) return KrEngineFunctionsEmpty(r_name);
  r_name = KrValueRetain(KrCommandName);
  return true;
}

bool KrEngineEvalCommandArgument(KrExecContext &context, uint32_t index, __KrString *&r_argument) {
  if (index == 0) {
    context.throwError(kKrExecErrorCommandArgumentIndex);
    return false;
  }
  __KrValue *argument;
  if (KrCommandArguments == nullptr || index > uint32_t(INT32_MAX) ||
      !KrArrayFetchValueAtIndex(KrCommandArguments, int32_t(index), argument)) {
    KrErrorReset();
    return KrEngineFunctionsEmpty(r_argument);
  }
  return context.convertToString(argument, r_argument);
}

bool KrEngineEvalCommandArguments(KrExecContext &context, __KrArray *&r_arguments) {
  if (KrCommandArguments != nullptr) {
    r_arguments = KrValueRetain(KrCommandArguments);
    return true;
  }
  return KrArrayCreateMutable(r_arguments) || context.dropErrorAndFail();
}
