// beep, click, drag, type, focus, save, revert, replace, undo and redo.
// The clause words are matched caselessly as plain words; the modifier
// keys after "with" are the script core's common list.
#include "engine/nodes/input-command-nodes.h"

#include "engine/exec/interface-editing.h"
#include "engine/exec/interface-input.h"
#include "engine/exec/interface-saving.h"
#include "engine/exec/strings-search.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/object-command-nodes-private.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

// An expression into r_node, or the parse error code.
KrParseStatus ParseExpressionOrFail(KrScriptPoint &reader, bool commas, uint16_t code, KrExpression *&r_node) {
  // The bool result carries the failure into the error code given, which differs per clause, so
  // one helper serves every expression clause here. A partly built node may be left in r_node
  // after a failure; it is deleted and the pointer cleared, because the command's destructor
  // deletes the same member later.
  if (reader.parseExpression(false, commas, r_node) == kKrParseStatusNormal) return kKrParseStatusNormal;
  delete r_node;
  r_node = nullptr;
  return KrParseFail(reader, code);
}

// "with" and the modifier keys, when "with" follows.
KrParseStatus ParseOptionalModifiers(KrScriptPoint &reader, uint16_t &x_bits) {
  // Without "with" the bits stay as the caller set them, which for the commands here is 0, no
  // modifier.
  if (!KrNodeSkipWord(reader, "with")) return kKrParseStatusNormal;
  return KrParseModifierKeys(reader, x_bits);
}

// The object a chunk names, or none; none also when the lookup failed, with
// the status put back to normal so that the caller records its own error.
KrObject *ResolvedObject(KrExecContext &context, KrChunk &chunk) {
  KrChunkObjectRef ref = {nullptr, 0};
  // The object is cleared on failure so that whatever the lookup left in ref is not used. A null
  // result comes back with a normal status, so a caller that does not throw its own error would
  // carry on as if nothing had failed.
  if (!chunk.resolveObject(context, ref, true)) ref.object = nullptr;
  if (ref.object == nullptr) context.setStatus(kKrExecStatusNormal);
  return ref.object;
}

}  // namespace

KrBeepCommand::~KrBeepCommand() { delete m_count; }

// The count is read speculatively: what follows "beep" that is no
// expression is left for the statement after it.
KrParseStatus KrBeepCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The result is ignored on purpose: when no count is read, m_count stays null and exec supplies
  // the default.
  if (!KrNodeEndsLine(reader)) KrNodeTryExpression(reader, m_count);
  return kKrParseStatusNormal;
}

KrExecStatus KrBeepCommand::exec(KrExecContext &context) {
  uint32_t count;
  // A missing count gives 1, so a plain "beep" beeps once and "beep 3" passes 3.
  if (!context.evalOptionalExprAsUInt(m_count, 1, kKrExecErrorBeepCount, count)) return context.getStatus();
  KrInterfaceExecBeep(context, count);
  return context.getStatus();
}

KrMouseCommand::~KrMouseCommand() { delete m_button_expression; }

KrParseStatus KrMouseCommand::parseButton(KrScriptPoint &reader, uint16_t code) {
  // The word is optional, so "click button 2 at ..." and "click with button 2 at ..." parse alike.
  // Without "button" the expression stays null and evalButton falls back to the default.
  KrNodeSkipWord(reader, "with");
  if (!KrNodeSkipWord(reader, "button")) return kKrParseStatusNormal;
  return ParseExpressionOrFail(reader, false, code, m_button_expression);
}

KrParseStatus KrMouseCommand::parseModifiers(KrScriptPoint &reader) {
  return ParseOptionalModifiers(reader, m_modifiers);
}

bool KrMouseCommand::evalButton(KrExecContext &context, uint16_t code, uint32_t &r_button) {
  // m_button is only the fallback, 1, and is not updated from the clause. The evaluated number
  // goes out through r_button, so getButton() is not the button pressed when hasButton() is true.
  return context.evalOptionalExprAsUInt(m_button_expression, m_button, code, r_button);
}

// The base destructor runs afterwards and frees the button expression, so only the location is
// deleted here.
KrClickCommand::~KrClickCommand() { delete m_location; }

KrParseStatus KrClickCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // parseButton has already recorded its error, so only the status is passed on. The clauses have
  // a fixed order: button, "at" and location, then modifiers, as in "click with button 2 at
  // 10,20".
  if (parseButton(reader, kKrParseErrorClickButton) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!KrNodeSkipWord(reader, "at")) return KrParseFail(reader, kKrParseErrorClickAt);
  // Commas are allowed here so that a location such as 10,20 is read as one expression; the text,
  // path and button clauses pass false.
  if (ParseExpressionOrFail(reader, true, kKrParseErrorClickLocation, m_location) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return parseModifiers(reader);
}

KrExecStatus KrClickCommand::exec(KrExecContext &context) {
  uint32_t button;
  KrExecPoint location;
  // The button is evaluated before the location, and the first failure stops the rest, so no click
  // is made from half-evaluated arguments.
  if (!evalButton(context, kKrExecErrorClickButton, button) ||
      !context.evalExprAsPoint(m_location, kKrExecErrorClickLocation, location))
    return context.getStatus();
  KrInterfaceExecClick(context, button, location, m_modifiers);
  return context.getStatus();
}

KrDragCommand::~KrDragCommand() {
  delete m_start;
  delete m_end;
}

KrParseStatus KrDragCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (parseButton(reader, kKrParseErrorDragButton) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!KrNodeSkipWord(reader, "from")) return KrParseFail(reader, kKrParseErrorDragFrom);
  // If a later clause fails, m_start stays with the command and is freed by its destructor, so the
  // error paths below need no cleanup.
  if (ParseExpressionOrFail(reader, true, kKrParseErrorDragStart, m_start) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!KrNodeSkipWord(reader, "to")) return KrParseFail(reader, kKrParseErrorDragTo);
  if (ParseExpressionOrFail(reader, true, kKrParseErrorDragEnd, m_end) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return parseModifiers(reader);
}

KrExecStatus KrDragCommand::exec(KrExecContext &context) {
  uint32_t button;
  KrExecPoint start;
  KrExecPoint end;
  // Evaluated in the order button, start, end. Each has its own error code, and the drag begins
  // only when all three have succeeded.
  if (!evalButton(context, kKrExecErrorDragButton, button) ||
      !context.evalExprAsPoint(m_start, kKrExecErrorDragStart, start) ||
      !context.evalExprAsPoint(m_end, kKrExecErrorDragEnd, end))
    return context.getStatus();
  KrInterfaceExecDrag(context, button, start, end, m_modifiers);
  return context.getStatus();
}

KrTypeCommand::~KrTypeCommand() { delete m_text; }

KrParseStatus KrTypeCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (ParseExpressionOrFail(reader, false, kKrParseErrorTypeText, m_text) != kKrParseStatusNormal)
    return kKrParseStatusError;
  // This class does not derive from KrMouseCommand, so it calls the shared helper directly and
  // keeps its own modifier bits.
  return ParseOptionalModifiers(reader, m_modifiers);
}

KrExecStatus KrTypeCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_text, kKrExecErrorTypeText, text.out())) return context.getStatus();
  KrInterfaceExecType(context, text.get(), m_modifiers);
  return context.getStatus();
}

KrFocusCommand::~KrFocusCommand() { delete m_target; }

KrParseStatus KrFocusCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrNodeSkipWord(reader, "on");
  // "nothing" leaves m_target null, and that null is the only mark exec and isNothing() go by.
  if (KrNodeSkipWord(reader, "nothing")) return kKrParseStatusNormal;
  if (!KrNodeParseChunk(reader, false, m_target)) return KrParseFail(reader, kKrParseErrorFocusObject);
  return kKrParseStatusNormal;
}

KrExecStatus KrFocusCommand::exec(KrExecContext &context) {
  if (m_target == nullptr) {
    KrInterfaceExecFocusOnNothing(context);
    return context.getStatus();
  }
  KrObject *object = ResolvedObject(context, *m_target);
  // The range test relies on the numeric order of the object types: everything from group to field
  // is taken to be a control, and the cast below depends on it. A type that is not a control must
  // not be numbered between the two. A missing object and one of the wrong type give the same
  // error.
  if (object == nullptr || object->getType() < kKrObjectTypeGroup || object->getType() > kKrObjectTypeField) {
    context.throwError(kKrExecErrorFocusNotControl);
    return context.getStatus();
  }
  KrInterfaceExecFocusOnObject(context, static_cast<KrControl *>(object));
  return context.getStatus();
}

KrSaveCommand::~KrSaveCommand() {
  delete m_stack;
  delete m_path;
  delete m_version;
}

KrParseStatus KrSaveCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The stack is required, since exec dereferences m_stack without a null test.
  if (!KrNodeParseChunk(reader, false, m_stack)) return KrParseFail(reader, kKrParseErrorSaveStack);
  // "as" is looked for before "with", so the path has to come before the format clause.
  if (KrNodeSkipWord(reader, "as") &&
      ParseExpressionOrFail(reader, false, kKrParseErrorSavePath, m_path) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (KrNodeSkipWord(reader, "with")) return parseWith(reader);
  return kKrParseStatusNormal;
}

// After "with": "newest format", or "format" and the version.
KrParseStatus KrSaveCommand::parseWith(KrScriptPoint &reader) {
  // The two forms exclude each other: this branch sets m_newest and leaves m_version null, the
  // other does the reverse. The choice in exec relies on that.
  if (KrNodeSkipWord(reader, "newest")) {
    if (!KrNodeSkipWord(reader, "format")) return KrParseFail(reader, kKrParseErrorSaveWith);
    m_newest = true;
    return kKrParseStatusNormal;
  }
  if (!KrNodeSkipWord(reader, "format")) return KrParseFail(reader, kKrParseErrorSaveWith);
  return ParseExpressionOrFail(reader, false, kKrParseErrorSaveWith, m_version);
}

KrExecStatus KrSaveCommand::exec(KrExecContext &context) {
  KrObject *object = ResolvedObject(context, *m_stack);
  if (object == nullptr) {
    context.throwError(kKrExecErrorSaveRevertNoObject);
    return context.getStatus();
  }
  // The type has to be checked before the cast to KrStack below.
  if (object->getType() != kKrObjectTypeStack) {
    context.throwError(kKrExecErrorSaveNotStack);
    return context.getStatus();
  }
  auto *stack = static_cast<KrStack *>(object);
  KrAutoValue<__KrString> path;
  KrAutoValue<__KrString> version;
  // A clause that was not written is skipped rather than evaluated, and its string is not used
  // below.
  if ((m_path != nullptr && !context.evalExprAsString(m_path, kKrExecErrorSavePath, path.out())) ||
      (m_version != nullptr && !context.evalExprAsString(m_version, kKrExecErrorSaveVersion, version.out())))
    return context.getStatus();
  // The combined cases are tested before the single ones; with the path alone first, a version or
  // newest clause would be ignored. For example, a version without a path fails the first three
  // tests and reaches the save with version.
  if (m_path != nullptr && m_version != nullptr)
    KrInterfaceExecSaveStackAsWithVersion(context, stack, path.get(), version.get());
  else if (m_path != nullptr && m_newest)
    KrInterfaceExecSaveStackAsWithNewest(context, stack, path.get());
  else if (m_path != nullptr)
    KrInterfaceExecSaveStackAs(context, stack, path.get());
  else if (m_version != nullptr)
    KrInterfaceExecSaveStackWithVersion(context, stack, version.get());
  else if (m_newest)
    KrInterfaceExecSaveStackWithNewest(context, stack);
  else
    KrInterfaceExecSaveStack(context, stack);
  return context.getStatus();
}

KrRevertCommand::~KrRevertCommand() { delete m_stack; }

KrParseStatus KrRevertCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrNodeEndsLine(reader)) return kKrParseStatusNormal;
  // "else" belongs to the if around the statement.
  if (KrNodeSkipWord(reader, "else")) {
    // The skip has consumed the word, so it is put back. In "if x then revert else beep" the
    // enclosing if must still find its "else".
    reader.backup();
    return kKrParseStatusNormal;
  }
  if (!KrNodeParseChunk(reader, false, m_stack)) return KrParseFail(reader, kKrParseErrorRevertStack);
  return kKrParseStatusNormal;
}

KrExecStatus KrRevertCommand::exec(KrExecContext &context) {
  // A bare "revert" leaves m_stack null, and the choice of stack is left to the interface
  // operation.
  if (m_stack == nullptr) {
    KrInterfaceExecRevert(context);
    return context.getStatus();
  }
  KrObject *object = ResolvedObject(context, *m_stack);
  if (object == nullptr) {
    context.throwError(kKrExecErrorSaveRevertNoObject);
    return context.getStatus();
  }
  KrInterfaceExecRevertStack(context, object);
  return context.getStatus();
}

KrReplaceCommand::~KrReplaceCommand() {
  delete m_pattern;
  delete m_replacement;
  delete m_container;
}

KrParseStatus KrReplaceCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The pattern and the replacement share one parse error code; at run time they have separate
  // ones.
  if (ParseExpressionOrFail(reader, false, kKrParseErrorReplaceExpression, m_pattern) != kKrParseStatusNormal)
    return kKrParseStatusError;
  KrNodeSkipWord(reader, "with");
  if (ParseExpressionOrFail(reader, false, kKrParseErrorReplaceExpression, m_replacement) != kKrParseStatusNormal)
    return kKrParseStatusError;
  KrNodeSkipWord(reader, "in");
  if (!KrNodeParseChunk(reader, true, m_container)) return KrParseFail(reader, kKrParseErrorReplaceContainer);
  // With neither word the styles stay at none, which sends exec down the plain text path. Once
  // either is read, "styles" must follow.
  if (KrNodeSkipWord(reader, "preserving"))
    m_styles = kKrReplaceStylesPreserving;
  else if (KrNodeSkipWord(reader, "replacing"))
    m_styles = kKrReplaceStylesReplacing;
  else
    return kKrParseStatusNormal;
  if (!KrNodeSkipWord(reader, "styles")) return KrParseFail(reader, kKrParseErrorReplaceStyles);
  return kKrParseStatusNormal;
}

KrExecStatus KrReplaceCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> pattern;
  KrAutoValue<__KrString> replacement;
  if (!context.evalExprAsString(m_pattern, kKrExecErrorReplacePattern, pattern.out())) return context.getStatus();
  // An empty pattern is refused with the same error as one that cannot be evaluated, and before
  // the replacement is evaluated. An empty replacement is not refused here.
  if (KrStringIsEmpty(pattern.get())) {
    context.throwError(kKrExecErrorReplacePattern);
    return context.getStatus();
  }
  if (!context.evalExprAsString(m_replacement, kKrExecErrorReplaceReplacement, replacement.out()))
    return context.getStatus();

  if (m_styles != kKrReplaceStylesNone) {
    KrObjectRangeRef range;
    bool resolved;
    {
      // The lock covers only the lookup. The inner block ends it before the throwError below, so
      // that this command's own error is raised outside it.
      KrErrorLockHold lock;
      resolved = KrObjectNodesResolveTextRange(context, *m_container, false, 0, range);
    }
    // The range is read only when the lookup succeeded; a failed lookup and a target that is not a
    // field then share one error.
    KrObject *field = resolved ? range.object.getObject() : nullptr;
    if (field == nullptr || field->getType() != kKrObjectTypeField) {
      // A failed lookup may have left an error status, which is put back to normal before the
      // error is thrown.
      context.setStatus(kKrExecStatusNormal);
      context.throwError(kKrExecErrorReplaceNotField);
      return context.getStatus();
    }
    // The last argument is true for "replacing styles" and false for "preserving styles".
    KrInterfaceExecReplaceInField(context, pattern.get(), replacement.get(), range,
                                  m_styles == kKrReplaceStylesReplacing);
    return context.getStatus();
  }

  KrAutoValue<__KrString> text;
  // The text is fetched in mutable form because the replace below edits this string in place.
  if (!context.evalExprAsMutableString(m_container, kKrExecErrorReplaceContainer, text.out()))
    return context.getStatus();
  // The container is written back only when the replace returns true; otherwise it is not set at
  // all. A failure while setting reaches the caller through the context's status.
  if (KrStringsExecReplace(context, pattern.get(), replacement.get(), text.get()))
    m_container->set(context, kKrChunkPutModeInto, text.get(), false);
  return context.getStatus();
}

KrExecStatus KrUndoCommand::exec(KrExecContext &context) {
  KrInterfaceExecUndo(context);
  return context.getStatus();
}

KrExecStatus KrRedoCommand::exec(KrExecContext &context) { return context.getStatus(); }
