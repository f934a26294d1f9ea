// define and undefine: kept so that old scripts compile. They read a
// property word that is no expression keyword, an optional "of" or "on" and
// an object, and do nothing when run.
#include "engine/nodes/internal-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

KrDefineCommand::~KrDefineCommand() { delete m_object; }

KrParseStatus KrDefineCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  const KrKeywordEntry *entry;
  if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord ||
      reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorDefineProperty);
  reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeOf);
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorDefineObject);
  return kKrParseStatusNormal;
}

KrExecStatus KrDefineCommand::exec(KrExecContext &) { return kKrExecStatusNormal; }
