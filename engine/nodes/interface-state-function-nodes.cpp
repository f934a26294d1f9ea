// The parses and evaluations of the interface state functions that take
// arguments, and of screenRect; the parameterless ones are the template of
// the header. Each evaluates its arguments with its own error numbers and
// hands them to one operation of the interface state.
#include "engine/nodes/interface-state-function-nodes.h"

#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The object the chunk names, or false (the status at error) when it names
// none or its lookup failed.
bool ResolveObject(KrExecContext &context, KrExpression *chunk, KrChunkObjectRef &r_ref) {
  r_ref = {nullptr, 0};
  return chunk != nullptr && static_cast<KrChunk *>(chunk)->getObjectRef(context, r_ref, true) &&
         r_ref.object != nullptr;
}

}  // namespace

void KrMouseColorFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrColor color;
  if (KrInterfaceEvalMouseColor(context, color)) KrExecValueSetColor(r_value, color);
}

void KrScreenRectFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *rectangles = nullptr;
  if (KrInterfaceEvalScreenRectOrRects(context, m_plural, rectangles)) KrEngineFunctionSetValue(r_value, rectangles);
}

KrParseStatus KrFlushEventsFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorFlushEvents);
}

void KrFlushEventsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrName> kind;
  if (!context.evalExprAsName(m_arguments[0], kKrExecErrorFlushEventsKind, kind.out())) return;
  __KrString *answer = nullptr;
  if (KrInterfaceEvalFlushEvents(context, kind.get(), answer)) KrEngineFunctionSetValue(r_value, answer);
}

// After "the" only the bare word: the button is given in brackets alone.
KrParseStatus KrMouseFunction::parse(KrScriptPoint &reader, bool the_read) {
  initPosition(reader);
  if (the_read) return kKrParseStatusNormal;
  if (parseOptionalArgument(reader, m_arguments[0], false) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMouse);
  return kKrParseStatusNormal;
}

void KrMouseFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  uint32_t button = 0;
  if (m_arguments[0] != nullptr && !context.evalExprAsUInt(m_arguments[0], kKrExecErrorMouseButton, button)) return;
  __KrName *state = nullptr;
  if (KrInterfaceEvalMouse(context, int32_t(button), state)) KrEngineFunctionSetValue(r_value, state);
}

KrParseStatus KrCurrentWindowFunction::parse(KrScriptPoint &reader, bool the_read) {
  if (parseOptionalArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorTopStack);
  return kKrParseStatusNormal;
}

void KrCurrentWindowFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *stack = nullptr;
  if (m_arguments[0] == nullptr) {
    if (KrInterfaceEvalTopStack(context, stack)) KrEngineFunctionSetValue(r_value, stack);
    return;
  }
  uint32_t position = 0;
  if (!context.evalExprAsUInt(m_arguments[0], kKrExecErrorTopStackNumber, position)) return;
  if (KrInterfaceEvalTopStackOf(context, position, stack)) KrEngineFunctionSetValue(r_value, stack);
}

KrParseStatus KrControlAtLocFunction::parse(KrScriptPoint &reader, bool the_read) {
  if (parseOneArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorControlAtLoc);
  return kKrParseStatusNormal;
}

void KrControlAtLocFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecPoint point;
  if (!context.evalExprAsPoint(m_arguments[0], kKrExecErrorControlAtLocPoint, point)) return;
  __KrString *control = nullptr;
  const bool found = m_screen ? KrInterfaceEvalControlAtScreenLoc(context, point, control)
                              : KrInterfaceEvalControlAtLoc(context, point, control);
  if (found) KrEngineFunctionSetValue(r_value, control);
}

KrParseStatus KrExistsFunction::parse(KrScriptPoint &reader, bool the_read) {
  KrChunk *object = nullptr;
  const KrParseStatus status = parseObjectArgument(reader, the_read, true, object);
  m_arguments[0] = object;
  return status;
}

// The reference goes to the operation unresolved, so that a missing object
// answers false instead of failing.
void KrExistsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  bool exists = false;
  if (KrInterfaceEvalExistence(context, static_cast<KrChunk *>(m_arguments[0]), exists))
    KrEngineFunctionSetValue(r_value, exists);
}

KrParseStatus KrStateSelectionFunction::parse(KrScriptPoint &reader, bool the_read) {
  KrChunk *object = nullptr;
  const KrParseStatus status = parseObjectArgument(reader, the_read, false, object);
  m_arguments[0] = object;
  return status;
}

void KrStateSelectionFunction::evalSelection(KrExecContext &context, KrSelectionEval plain,
                                             KrSelectionOfEval of_object, KrExecValue &r_value) {
  __KrString *answer = nullptr;
  if (m_arguments[0] == nullptr) {
    if (plain(context, answer)) KrEngineFunctionSetValue(r_value, answer);
    return;
  }
  KrChunkObjectRef object;
  if (!ResolveObject(context, m_arguments[0], object)) {
    context.throwError(kKrExecErrorSelectionObject);
    return;
  }
  if (of_object(context, object.object, answer)) KrEngineFunctionSetValue(r_value, answer);
}

// "(" object "," object ["," threshold] ")"; "the" before the word changes
// nothing.
KrParseStatus KrIntersectFunction::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  if (!KrNodeSkipClass(reader, kKrCharClassOpenParen)) return KrParseFail(reader, kKrParseErrorArgumentOpen);
  KrChunk *first = nullptr;
  KrChunk *second = nullptr;
  const bool objects = KrNodeParseChunk(reader, false, first) && KrNodeSkipClass(reader, kKrCharClassComma) &&
                       KrNodeParseChunk(reader, false, second);
  m_arguments[0] = first;
  m_arguments[1] = second;
  if (!objects) return KrParseFail(reader, kKrParseErrorIntersectObjects);
  if (KrNodeSkipClass(reader, kKrCharClassComma) &&
      reader.parseExpression(false, false, m_arguments[2]) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorIntersectObjects);
  if (!KrNodeSkipClass(reader, kKrCharClassCloseParen)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  return kKrParseStatusNormal;
}

void KrIntersectFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrChunkObjectRef first;
  KrChunkObjectRef second;
  if (!ResolveObject(context, m_arguments[0], first) || !ResolveObject(context, m_arguments[1], second)) {
    context.throwError(kKrExecErrorIntersectObject);
    return;
  }
  bool intersect = false;
  bool answered;
  if (m_arguments[2] != nullptr) {
    KrAutoValue<__KrString> threshold;
    if (!context.evalExprAsString(m_arguments[2], kKrExecErrorIntersectThresholdText, threshold.out())) return;
    answered = KrInterfaceEvalIntersectWithThreshold(context, first.object, second.object, threshold.get(), intersect);
  } else {
    answered = KrInterfaceEvalIntersect(context, first.object, second.object, intersect);
  }
  if (answered) KrEngineFunctionSetValue(r_value, intersect);
}

// "(" object "," factor ")": the point is one factor, so a sum must stand
// in brackets.
KrParseStatus KrWithinFunction::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  if (!KrNodeSkipClass(reader, kKrCharClassOpenParen)) return KrParseFail(reader, kKrParseErrorArgumentOpen);
  KrChunk *object = nullptr;
  const bool parsed = KrNodeParseChunk(reader, false, object);
  m_arguments[0] = object;
  if (!parsed) return KrParseFail(reader, kKrParseErrorWithinObject);
  if (!KrNodeSkipClass(reader, kKrCharClassComma) ||
      reader.parseExpression(true, false, m_arguments[1]) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorWithinPoint);
  if (!KrNodeSkipClass(reader, kKrCharClassCloseParen)) return KrParseFail(reader, kKrParseErrorArgumentClose);
  return kKrParseStatusNormal;
}

void KrWithinFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrChunkObjectRef object;
  if (!ResolveObject(context, m_arguments[0], object)) {
    context.throwError(kKrExecErrorWithinObject);
    return;
  }
  KrExecPoint point;
  if (!context.evalExprAsPoint(m_arguments[1], kKrExecErrorWithinPoint, point)) return;
  bool within = false;
  if (KrInterfaceEvalWithin(context, object.object, point, within)) KrEngineFunctionSetValue(r_value, within);
}
