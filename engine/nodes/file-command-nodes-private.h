// What the stream statements share: reading their kind words and small
// clause words, and reading a position text as the end of a file or an
// offset.
#pragma once

#include <cstdint>

#include "engine/nodes/file-command-nodes.h"
#include "engine/script/script-point.h"

// The token just read is a kind word (table 18): its kind into r_kind.
bool KrStreamKindWord(KrScriptPoint &reader, KrCharClass token_class, uint16_t &r_kind);
// An expression into r_node; the code at the reader when there is none.
KrParseStatus KrStreamParseInto(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node);
// Optional words: "to" ("rel" and "relative" count too), "from", a word of
// the repeat forms (table 21) by id, a message keyword of the option words
// (callback, empty, keyword, message, new), and "message", "msg" or "box".
bool KrStreamSkipTo(KrScriptPoint &reader);
bool KrStreamSkipFrom(KrScriptPoint &reader);
bool KrStreamSkipRepeatWord(KrScriptPoint &reader, uint16_t id);
bool KrStreamSkipMessageKeyword(KrScriptPoint &reader);
bool KrStreamSkipMessageBox(KrScriptPoint &reader);

// A position text: the end of the file (a first end-of-transmission
// character, or "eof" in any case), a number truncated toward zero (held to
// the signed 64-bit range), or neither.
enum KrStreamPosition : int {
  kKrStreamPositionNone = 0,
  kKrStreamPositionEnd = 1,
  kKrStreamPositionNumber = 2,
  kKrStreamPositionBad = 3,
};
KrStreamPosition KrStreamClassifyPosition(__KrString *text, int64_t &r_offset);
