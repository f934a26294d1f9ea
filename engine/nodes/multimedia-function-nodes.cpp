// mciSendString's parse and evaluation; the other multimedia functions are
// the plain no-parameter nodes.
#include "engine/nodes/multimedia-function-nodes.h"

#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

// Keeps the single argument in m_arguments[0] during parsing, then evaluates it to text and passes
// that to the multimedia layer, whose reply becomes the function's value.
KrParseStatus KrMcisendstringFunction::parse(KrScriptPoint &reader, bool the_read) {
  if (parseOneArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMciSendString);
  return kKrParseStatusNormal;
}

void KrMcisendstringFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> command;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorMciSendStringCommand, command.out())) return;
  __KrString *reply = nullptr;
  // The reply is stored only on success; otherwise r_value is left as the caller supplied it.
  if (KrMultimediaEvalMciSendString(context, *command, reply)) KrEngineFunctionSetValue(r_value, reply);
}
