// Parsing one call argument: its position, then one expression.
#include "engine/script/error-list.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"

// Notes where the argument starts, then parses one expression, which the parameter owns on success
// and which is deleted on failure.
KrParseStatus KrParameter::parse(KrScriptPoint &reader) {
  m_line = reader.getLine();
  uint32_t width = reader.getPosition() - reader.getTokenBegin();
  // Steps back over the current token: column 12 and width 3 give 9. Column 3 and width 3 would
  // give 0, so 1 is used.
  m_column = reader.getColumn() > width ? uint16_t(reader.getColumn() - width) : 1;
  KrExpression *argument = nullptr;
  if (reader.parseExpression(false, false, argument) != kKrParseStatusNormal) {
    delete argument;
    if (KrParseErrors != nullptr) KrParseErrors->add(kKrParseErrorBadParameter, uint16_t(m_line), m_column);
    return kKrParseStatusError;
  }
  setArgument(argument);
  return kKrParseStatusNormal;
}
