// _internal vectorpath getbbox: one expression (commas allowed inside it) of
// path instructions, whose path's bounding box goes into the result.
#include <cstdio>

#include "engine/exec/canvas-path.h"
#include "engine/nodes/internal-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"
#include "foundation/error.h"
#include "foundation/string.h"
#include "graphics/path.h"

KrVectorPathGetBBoxCommand::~KrVectorPathGetBBoxCommand() { delete m_instructions; }

KrParseStatus KrVectorPathGetBBoxCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_instructions) != kKrParseStatusNormal || m_instructions == nullptr)
    return KrParseFail(reader, kKrParseErrorVectorPathInstructions);
  return kKrParseStatusNormal;
}

KrExecStatus KrVectorPathGetBBoxCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> instructions;
  if (!context.evalExprAsString(m_instructions, kKrExecErrorVectorPathInstructions, instructions.out()))
    return kKrExecStatusError;
  KrAutoValue<__KrValue> path;
  KrGRectangle bounds;
  if (!KrCanvasPathMakeWithInstructionsAsString(instructions.get(), path.out()) ||
      !KrGPathGetBoundingBox(KrCanvasPathGetGPath(path.get()), bounds)) {
    // The path's own error says no more than the failed statement does.
    context.dropErrorAndFail();
    return kKrExecStatusError;
  }
  char text[4 * 64];
  std::snprintf(text, sizeof text, "%.10lf,%.10lf,%.10lf,%.10lf", double(bounds.x), double(bounds.y),
                double(bounds.x + bounds.width), double(bounds.y + bounds.height));
  KrAutoValue<__KrString> box;
  if (!KrStringCreateWithCString(text, box.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return kKrExecStatusError;
  }
  context.setTheResultToValue(box.get());
  return kKrExecStatusNormal;
}
