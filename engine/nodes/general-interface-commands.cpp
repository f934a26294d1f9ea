// The parse and run of choose, domenu, edit, include and require, reset and
// resolve: each reads its words and expressions, and at run time evaluates
// them and hands them to its interface operation.
#include "engine/exec/engine-scripts.h"
#include "engine/exec/interface-editing.h"
#include "engine/exec/printing-reset.h"
#include "engine/nodes/general-interface-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// Reads over a "the" when one is next; false when no token is there at all.
bool NextSkippingThe(KrScriptPoint &reader) {
  // On true the reader's current token is the first one that is not the skipped "the": for `edit
  // the script of me` it is "script". A "the" with nothing after it gives false, just as no token
  // does.
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  if (!KrNodeTokenIs(reader, kKrKeywordTableExpression, kKrTokenTypeThe)) return true;
  return reader.next(token_class) == kKrParseStatusNormal;
}

}  // namespace

// Leaves one of two things for exec: a tool id when the name is a word of the tool table, or an
// expression in m_tool that yields the name at run time.
KrParseStatus KrChooseStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!NextSkippingThe(reader)) return KrParseFail(reader, kKrParseErrorChooseResetNothing);
  const KrKeywordEntry *entry;
  // The type is checked as well because the same table holds the closing word "tool" under another
  // type, and that word alone names no tool.
  if (reader.lookup(kKrKeywordTableToolNames, entry) == kKrParseStatusNormal && entry->type == kKrTokenTypeTool) {
    // The first word names the tool; the second word of a two-word name, and
    // the word "tool", are read over.
    m_tool_id = entry->id;
    // The body is empty because skipToken itself moves the reader on; the loop ends at the first
    // token that is not a tool word.
    while (reader.skipToken(kKrKeywordTableToolNames, kKrTokenTypeTool) == kKrParseStatusNormal) {
    }
    // The result is ignored on purpose, since the closing word is optional.
    reader.skipToken(kKrKeywordTableToolNames, kKrTokenTypeEnd);
    return kKrParseStatusNormal;
  }
  // The token was read only to look it up. It goes back so that the expression parse begins with
  // it.
  reader.backup();
  if (reader.parseExpression(false, false, m_tool) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorChooseExpression);
  return kKrParseStatusNormal;
}

KrExecStatus KrChooseStatement::exec(KrExecContext &context) {
  __KrString *name;
  // When parse found a tool word, m_tool is null and the name becomes the empty string, leaving
  // the id to carry the choice. Both are passed on in either case.
  if (!context.evalOptionalExprAsString(m_tool, kKrEmptyString, kKrExecErrorChooseTool, name))
    return context.getStatus();
  KrInterfaceExecChooseTool(context, name, m_tool_id);
  return context.getStatus();
}

KrParseStatus KrDomenuStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, false, m_item) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorDomenuExpression);
  return kKrParseStatusNormal;
}

KrExecStatus KrDomenuStatement::exec(KrExecContext &context) {
  KrAutoValue<__KrString> item;
  // The menu operation runs only when the item evaluates to a string; otherwise the status left by
  // the evaluation is returned.
  if (!context.evalExprAsString(m_item, kKrExecErrorDomenuItem, item.out())) return context.getStatus();
  KrInterfaceExecDoMenu(context, item.get());
  return context.getStatus();
}

KrEditStatement::~KrEditStatement() {
  delete m_object;
  delete m_position;
}

// Whichever property word stands before "of", the script is edited.
KrParseStatus KrEditStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // NextSkippingThe has to run first, since the token test looks at the token it leaves current. A
  // missing token and a word that is no property give the same error.
  if (!NextSkippingThe(reader) || !KrNodeTokenIs(reader, kKrKeywordTableExpression, kKrTokenTypeProperty))
    return KrParseFail(reader, kKrParseErrorEditProperty);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal ||
      !KrNodeTokenIs(reader, kKrKeywordTableExpression, kKrTokenTypeOf))
    return KrParseFail(reader, kKrParseErrorEditOf);
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorEditObject);
  // "at" is optional, and the position is parsed only after it has been read. `edit the script of
  // button 1 at 10` gives button 1 as m_object and 10 as m_position; without "at" m_position stays
  // unset.
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt) == kKrParseStatusNormal &&
      reader.parseExpression(false, false, m_position) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorEditPosition);
  return kKrParseStatusNormal;
}

KrExecStatus KrEditStatement::exec(KrExecContext &context) {
  KrChunkObjectRef ref;
  // Two cases share one error: a reference that does not resolve, and one that resolves to no
  // object. Past this test ref.object is not null, as the edit call below relies on.
  if (!m_object->resolveObject(context, ref, true) || ref.object == nullptr) {
    context.throwError(kKrExecErrorEditObject);
    return context.getStatus();
  }
  KrAutoValue<__KrString> position;
  // The position is optional at run time too, so a missing expression is no failure. One that is
  // present but cannot be evaluated stops the edit before it starts.
  if (!context.evalOptionalExprAsNullableString(m_position, kKrExecErrorEditPosition, position.out()))
    return context.getStatus();
  KrInterfaceExecEditScript(context, ref.object, position.get());
  return context.getStatus();
}

KrParseStatus KrIncludeStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, false, m_file) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorIncludeExpression);
  return kKrParseStatusNormal;
}

KrExecStatus KrIncludeStatement::exec(KrExecContext &context) {
  KrAutoValue<__KrString> file;
  if (!context.evalExprAsString(m_file, kKrExecErrorIncludeFile, file.out())) return context.getStatus();
  // One node serves both include and require. parse reads them alike and does not set m_require,
  // so the flag passed here is all that separates them at run time.
  KrEngineExecInclude(context, file.get(), m_require);
  return context.getStatus();
}

KrParseStatus KrResetStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!NextSkippingThe(reader)) return KrParseFail(reader, kKrParseErrorChooseResetNothing);
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableResetTargets, entry) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorResetWord);
  // The table id is stored as it is, and exec switches on it, so the ids of the reset table and
  // the kKrReset constants must agree.
  m_which = entry->id;
  return kKrParseStatusNormal;
}

KrExecStatus KrResetStatement::exec(KrExecContext &context) {
  switch (m_which) {
    case kKrResetCursors:
      KrInterfaceExecResetCursors(context);
      break;
    case kKrResetPaint:
      KrInterfaceExecResetPaint(context);
      break;
    case kKrResetPrinting:
      KrPrintingExecResetPrinting(context);
      break;
    // Every id without a case of its own is taken as a template to reset. A new word in the reset
    // table that means something else therefore needs its own case here.
    default:
      KrInterfaceExecResetTemplate(context, m_which);
      break;
  }
  return context.getStatus();
}

KrResolveStatement::~KrResolveStatement() {
  delete m_object;
  delete m_image;
}

KrParseStatus KrResolveStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal || !(reader.tokenIs("image") || reader.tokenIs("img")))
    return KrParseFail(reader, kKrParseErrorResolveImage);
  // "id" only changes how m_image is read later. Any other word already belongs to the image
  // expression and is put back.
  if (reader.next(token_class) == kKrParseStatusNormal && reader.tokenIs("id"))
    m_by_id = true;
  else
    reader.backup();
  if (reader.parseExpression(false, false, m_image) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorResolveImage);
  // The tests run left to right and each read moves the reader on, so their order is the order of
  // the words: "relative", "to", then the object. A failure at any of them gives the same error.
  if (reader.next(token_class) != kKrParseStatusNormal || !reader.tokenIs("relative") ||
      reader.next(token_class) != kKrParseStatusNormal || !reader.tokenIs("to") ||
      !KrNodeParseChunk(reader, false, m_object))
    return KrParseFail(reader, kKrParseErrorResolveRelative);
  return kKrParseStatusNormal;
}

KrExecStatus KrResolveStatement::exec(KrExecContext &context) {
  KrChunkObjectRef ref;
  if (!m_object->resolveObject(context, ref, true)) return context.getStatus();
  // Resolving can succeed and still yield no object. No error is thrown for that here, so the
  // status is set by hand to make the statement fail.
  if (ref.object == nullptr) {
    context.setStatus(kKrExecStatusError);
    return context.getStatus();
  }
  // The same expression is evaluated differently for each form: `resolve image id 1004 relative to
  // me` passes the number 1004, while `resolve image 1004 relative to me` passes the string "1004"
  // as a name.
  if (m_by_id) {
    uint32_t id;
    if (!context.evalExprAsUInt(m_image, kKrExecErrorResolveImage, id)) return context.getStatus();
    KrInterfaceExecResolveImageById(context, ref.object, id);
  } else {
    KrAutoValue<__KrString> name;
    if (!context.evalExprAsString(m_image, kKrExecErrorResolveImage, name.out())) return context.getStatus();
    KrInterfaceExecResolveImageByName(context, ref.object, name.get());
  }
  return context.getStatus();
}
