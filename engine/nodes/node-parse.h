// Small steps that the commands' parses share: testing the reader's token
// against a row type of a keyword table, and reading an object or chunk
// reference. Failing with a parse error at the reader is the script core's
// KrParseFail, which this brings in.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-private.h"
#include "engine/script/script-point.h"

// The reader's token is a word of the table with the row type.
inline bool KrNodeTokenIs(KrScriptPoint &reader, uint32_t table, KrTokenType type) {
  const KrKeywordEntry *entry;
  return reader.lookup(table, entry) == kKrParseStatusNormal && entry->type == type;
}

// The next token is the plain word (caselessly); otherwise nothing of it is
// taken.
inline bool KrNodeSkipWord(KrScriptPoint &reader, const char *word) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && token_class == kKrCharClassWord && reader.tokenIs(word)) return true;
  if (status == kKrParseStatusNormal) reader.backup();
  return false;
}

// The next token is of the class; otherwise nothing of it is taken.
inline bool KrNodeSkipClass(KrScriptPoint &reader, KrCharClass wanted) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && token_class == wanted) return true;
  if (status == kKrParseStatusNormal) reader.backup();
  return false;
}

// Whether the line ends after the word just read; nothing of the line is
// taken.
inline bool KrNodeEndsLine(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal) reader.backup();
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// The one-argument call form of a function node, or "the ... of" its
// argument, into the slot: a word that ends its line is 123 without trying
// the form, and a form that fails adds the node's own code.
KrParseStatus KrNodeParseOneArgumentOnLine(KrExpression &node, KrScriptPoint &reader, bool the_read,
                                           KrExpression *&r_argument, uint16_t code);

// An optional expression read with errors unrecorded: true with the node in
// r_node when it parses; otherwise r_node is empty, the reader is back where
// it was and what follows is left for the caller.
bool KrNodeTryExpression(KrScriptPoint &reader, KrExpression *&r_node);

// A new chunk parsed from the reader's next token into r_chunk, which owns
// it; false, with nothing left in r_chunk, when it does not parse.
bool KrNodeParseChunk(KrScriptPoint &reader, bool destination, KrChunk *&r_chunk);
