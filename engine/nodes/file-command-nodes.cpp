// read, write and seek, and the clause readers all the stream statements
// share. A read takes its source, an optional position, its form (a count,
// a sentinel, or a socket's message), a unit, a time-out and a callback
// message; a write its data, destination, position or message and unit; a
// seek its direction, position and file. Positions count bytes: a read's
// from 1, a write's and a seek's from 0, negative ones back from the end.
#include <cmath>

#include "engine/exec/files-processes.h"
#include "engine/exec/files.h"
#include "engine/exec/net-sockets.h"
#include "engine/nodes/file-command-nodes-private.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

// "message", "msg" and "box" of the show targets (table 23).
constexpr uint16_t kMessageBoxWord = 9;

// An unusable position in a read or write is reported as this text in the result, with no error
// thrown by that step; a seek throws an error for the same text instead.
constexpr const char *kErrorSeeking = "error seeking in file";

// The unit word (table 30) that follows, if any.
void SkipUnit(KrScriptPoint &reader, uint16_t &x_unit) {
  KrCharClass token_class;
  // x_unit is written only once a unit word has matched, so the default of 2 that the statements
  // start with stands when the script ends here or names no unit.
  if (reader.next(token_class) != kKrParseStatusNormal) return;
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableUnits, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeWord) {
    x_unit = entry->id;
    return;
  }
  // Any other token belongs to a later clause, such as a read's time-out or callback message, so
  // it has to go back to the reader.
  reader.backup();
}

// The next token must be a kind word.
KrParseStatus ParseKind(KrScriptPoint &reader, uint16_t missing, uint16_t wrong, uint16_t &r_kind) {
  // The two codes tell apart a script that stops here (missing) and one whose next token is some
  // other word or symbol (wrong).
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, missing);
  if (!KrStreamKindWord(reader, token_class, r_kind)) return KrParseFail(reader, wrong);
  return kKrParseStatusNormal;
}

// Replaces what a slot held with a newly parsed expression.
KrParseStatus ParseReplacing(KrScriptPoint &reader, uint16_t code, KrExpression *&x_slot) {
  // The slot is emptied before the new parse, because a parse that fails must not leave a freed
  // pointer there for the destructor to delete a second time.
  delete x_slot;
  x_slot = nullptr;
  return KrStreamParseInto(reader, code, x_slot);
}

// A socket read by item, line or word reads one piece delimited by a comma,
// a line feed or a space; the socket domain knows these units by their
// chunk types.
uint32_t SocketUnit(uint16_t unit) {
  switch (unit) {
    case kKrFileUnitItem: return kKrChunkItem;
    case kKrFileUnitLine: return kKrChunkLine;
    case kKrFileUnitWord: return kKrChunkWord;
    default: return unit;
  }
}

// Where a read of a file or driver starts.
enum Placement : int {
  // No position was given, so the read goes to the call that takes no offset. The read methods
  // receive these values as a plain int, since this type is local to the file.
  kAtPosition = 0,
  kFromStart = 1,
  kFromEnd = 2,
};

// The position of a file's or driver's read or write: none, the end, or a
// number; false (with the result set) when the text is no position.
bool EvalPosition(KrExecContext &context, KrExpression *node, uint16_t code, KrStreamPosition &r_position,
                  int64_t &r_offset) {
  // Both outputs are set before anything can return, so a statement without a position clause gets
  // "none" and offset 0.
  r_position = kKrStreamPositionNone;
  r_offset = 0;
  if (node == nullptr) return true;
  KrAutoValue<__KrString> text;
  // A failed evaluation also returns false, but without writing the result here. Callers treat
  // both cases alike: they stop and return the context's status, which tells whether an error was
  // thrown.
  if (!context.evalExprAsString(node, code, text.out())) return false;
  r_position = KrStreamClassifyPosition(text.get(), r_offset);
  if (r_position != kKrStreamPositionBad) return true;
  context.setTheResultToCString(kErrorSeeking);
  return false;
}

}  // namespace

// This judges the token the caller has just read and does not give it back on a mismatch. r_kind
// is written only on success.
bool KrStreamKindWord(KrScriptPoint &reader, KrCharClass token_class, uint16_t &r_kind) {
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord || reader.lookup(kKrKeywordTableOpenTargets, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypeWord)
    return false;
  r_kind = entry->id;
  return true;
}

KrParseStatus KrStreamParseInto(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node) {
  // A parse that reports success but yields no node counts as a failure too, so after a normal
  // return r_node is never null.
  if (reader.parseExpression(false, true, r_node) != kKrParseStatusNormal || r_node == nullptr)
    return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

bool KrStreamSkipTo(KrScriptPoint &reader) {
  // Matching by type without an id is what lets "rel" and "relative" through as well. A caller
  // that must know which word it was, as seek does, has to look at the entry itself.
  return reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeTo) == kKrParseStatusNormal;
}

bool KrStreamSkipFrom(KrScriptPoint &reader) {
  return reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeFrom, kKrPrepositionFrom) == kKrParseStatusNormal;
}

bool KrStreamSkipRepeatWord(KrScriptPoint &reader, uint16_t id) {
  return reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, id) == kKrParseStatusNormal;
}

bool KrStreamSkipMessageKeyword(KrScriptPoint &reader) {
  return reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypeChunk) == kKrParseStatusNormal;
}

bool KrStreamSkipMessageBox(KrScriptPoint &reader) {
  return reader.skipToken(kKrKeywordTableShowTargets, kKrTokenTypeWord, kMessageBoxWord) == kKrParseStatusNormal;
}

KrStreamPosition KrStreamClassifyPosition(__KrString *text, int64_t &r_offset) {
  r_offset = 0;
  // The length test guards the character access for an empty text. Only the first character is
  // compared with code 4, so whatever follows it is ignored, while "eof" must be the whole text.
  if ((KrStringGetLength(text) > 0 && KrStringGetCharAtIndex(text, 0) == 4) ||
      KrStringIsEqualToCString(text, "eof", kKrStringOptionCompareCaseless))
    return kKrStreamPositionEnd;
  KrAutoValue<__KrNumber> number;
  if (!KrNumberParse(text, number.out())) {
    // The failed conversion is reported through the return value alone, so the error it raised is
    // cleared and cannot surface later in unrelated code.
    KrErrorReset();
    return kKrStreamPositionBad;
  }
  // Truncation drops the fraction on both sides of zero: 2.9 becomes 2 and -2.9 becomes -2.
  const double real = std::trunc(KrNumberFetchAsReal(number.get()));
  // NaN compares false with both limits below and would reach the integer cast, where its
  // conversion is undefined.
  if (std::isnan(real)) return kKrStreamPositionBad;
  // 2^63 is the first double past the range.
  constexpr double kLimit = 9223372036854775808.0;
  // Casting a double outside the range is undefined, so the limits are applied first: 1e30 gives
  // INT64_MAX and -1e30 gives INT64_MIN. The lower test is a strict one because -2^63 itself fits.
  r_offset = real >= kLimit ? INT64_MAX : real < -kLimit ? INT64_MIN : static_cast<int64_t>(real);
  return kKrStreamPositionNumber;
}

// The statement owns its clause expressions. Clauses that were absent, or not reached by a failed
// parse, are still null, which delete accepts.
KrReadCommand::~KrReadCommand() {
  delete m_name;
  delete m_count;
  delete m_at;
  delete m_timeout;
}

KrParseStatus KrReadCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrStreamSkipFrom(reader)) return KrParseFail(reader, kKrParseErrorReadFrom);
  if (ParseKind(reader, kKrParseErrorReadSource, kKrParseErrorReadKind, m_kind) != kKrParseStatusNormal)
    return kKrParseStatusError;
  // Standard input has no name, so m_name stays null for it and exec skips the evaluation under
  // the same condition.
  if (m_kind != kKrStreamStdin && KrStreamParseInto(reader, kKrParseErrorReadName, m_name) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt) ==
          kKrParseStatusNormal &&
      KrStreamParseInto(reader, kKrParseErrorReadAt, m_at) != kKrParseStatusNormal)
    return kKrParseStatusError;

  KrCharClass token_class;
  // The form is mandatory: a read that ends after its source or position is a parse error.
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorReadNothing);
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord || reader.lookup(kKrKeywordTableRepeatForms, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypeWord)
    return KrParseFail(reader, kKrParseErrorReadForm);
  // "with" directly after the source or position takes the callback message into m_at, dropping
  // any position held there. For a socket this becomes an "until" read with no sentinel, which
  // execUntil turns into taking whatever arrives first. Other kinds keep kWith, which exec rejects
  // with an error. No count, unit or time-out is parsed on this path.
  if (entry->id == kWith) {
    KrStreamSkipMessageBox(reader);
    if (ParseReplacing(reader, kKrParseErrorReadMessage, m_at) != kKrParseStatusNormal) return kKrParseStatusError;
    m_form = m_kind == kKrStreamSocket ? kUntil : kWith;
    return kKrParseStatusNormal;
  }
  // Any word of the table is accepted here; exec is where forms other than "for" and "until" are
  // refused.
  m_form = entry->id;
  // "no" or "not" stands in place of the count or sentinel and leaves m_count null. An "until"
  // read then runs without a sentinel, while a "for" read fails in execFor because it needs a
  // count.
  if (KrNodeSkipWord(reader, "no") || KrNodeSkipWord(reader, "not")) {
    KrStreamSkipMessageKeyword(reader);
  } else if (KrStreamParseInto(reader, kKrParseErrorReadCount, m_count) != kKrParseStatusNormal) {
    return kKrParseStatusError;
  }
  // A unit goes with a count, as in "for 3 lines", so the sentinel of an "until" read is not
  // followed by a search for one.
  if (m_form == kFor) SkipUnit(reader, m_unit);

  KrDelayUnit time_unit;
  if (KrParseDelay(reader, m_timeout, time_unit) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorReadTimeout);
  // time_unit starts out uninitialized, so it is copied only when a time-out was actually parsed;
  // otherwise m_time_unit stays 0.
  if (m_timeout != nullptr) m_time_unit = time_unit;

  // A callback message after the form shares the m_at slot with the position, so it replaces an
  // earlier "at" expression.
  if (KrStreamSkipRepeatWord(reader, kWith) && KrStreamSkipMessageBox(reader) &&
      ParseReplacing(reader, kKrParseErrorReadMessage, m_at) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return kKrParseStatusNormal;
}

KrExecStatus KrReadCommand::exec(KrExecContext &context) {
  double timeout;
  // The time-out is evaluated before the result is emptied and before the name, so an error in it
  // is the first to stop the statement. Without the clause, kKrFilesNoTimeout is used.
  if (!context.evalOptionalExprAsReal(m_timeout, kKrFilesNoTimeout, kKrExecErrorReadTimeout, timeout))
    return context.getStatus();
  context.setTheResultToEmpty();
  KrAutoValue<__KrName> name;
  if (m_kind != kKrStreamStdin && !context.evalExprAsName(m_name, kKrExecErrorStreamName, name.out()))
    return context.getStatus();
  KrStreamPosition position = kKrStreamPositionNone;
  int64_t offset = 0;
  if (m_form != kFor && m_form != kUntil) {
    // The slot of a "with" form holds a message, which only sockets take.
    context.throwError(kKrExecErrorReadForm);
    return context.getStatus();
  }
  // A socket's m_at holds a message name, so it must not be read as a position here; execFor and
  // execUntil evaluate it. For a process or standard input the slot is not evaluated at all.
  if ((m_kind == kKrStreamFile || m_kind == kKrStreamDriver) &&
      !EvalPosition(context, m_at, kKrExecErrorReadAt, position, offset))
    return context.getStatus();
  // A read's positions count from 1; negative ones, and the end, count
  // back from the end.
  Placement placement = kAtPosition;
  // The end arrives with offset 0 and a negative number keeps its sign: "at eof" is 0 from the
  // end, "at -10" is -10 from the end.
  if (position == kKrStreamPositionEnd || (position == kKrStreamPositionNumber && offset < 0)) {
    placement = kFromEnd;
  } else if (position == kKrStreamPositionNumber) {
    placement = kFromStart;
    // The file calls take an offset counted from 0, so "at 1" becomes 0, the first byte, and "at
    // 5" becomes 4.
    offset -= 1;
  }
  if (m_form == kFor)
    execFor(context, name.get(), placement, offset, timeout);
  else
    execUntil(context, name.get(), placement, offset, timeout);
  return context.getStatus();
}

// Failures travel through the context: the method just returns, and exec then hands back the
// context's status.
void KrReadCommand::execFor(KrExecContext &context, __KrName *name, int placement, int64_t offset, double timeout) {
  KrAutoValue<__KrName> message;
  // The callback message is evaluated before the count, so an error in the message is the one that
  // stops the read when both would fail.
  if (m_kind == kKrStreamSocket &&
      !context.evalOptionalExprAsName(m_at, nullptr, kKrExecErrorStreamMessage, message.out()))
    return;
  // "for no ..." leaves no count to read.
  if (m_count == nullptr) {
    context.throwError(kKrExecErrorReadCount);
    return;
  }
  uint32_t count;
  if (!context.evalExprAsUInt(m_count, kKrExecErrorReadCount, count)) return;
  switch (m_kind) {
    case kKrStreamFile:
    case kKrStreamDriver:
      if (placement == kFromStart)
        KrFilesExecReadFromFileOrDriverAtFor(context, name, offset, count, m_unit, timeout, m_time_unit);
      else if (placement == kFromEnd)
        KrFilesExecReadFromFileOrDriverAtEndFor(context, name, offset, count, m_unit, timeout, m_time_unit);
      else
        KrFilesExecReadFromFileOrDriverFor(context, name, count, m_unit, timeout, m_time_unit);
      break;
    case kKrStreamProcess:
      KrFilesExecReadFromProcessFor(context, name, count, m_unit, timeout, m_time_unit);
      break;
    case kKrStreamSocket:
      // Only the socket call needs its unit translated. It also takes no time-out, so the value
      // evaluated in exec is not passed on.
      KrNetworkExecReadFromSocketFor(context, KrNameGetString(name), count, SocketUnit(m_unit), message.get());
      break;
    case kKrStreamStdin:
      KrFilesExecReadFromStdinFor(context, count, m_unit, timeout, m_time_unit);
      break;
    // The parser accepts any kind word after "from", so kinds with no read call, such as a folder,
    // arrive here and nothing is read.
    default:
      break;
  }
}

void KrReadCommand::execUntil(KrExecContext &context, __KrName *name, int placement, int64_t offset,
                              double timeout) {
  KrAutoValue<__KrName> message;
  if (m_kind == kKrStreamSocket &&
      !context.evalOptionalExprAsName(m_at, nullptr, kKrExecErrorStreamMessage, message.out()))
    return;
  KrAutoValue<__KrString> sentinel;
  // A missing sentinel is legal here, unlike a missing count in execFor. File, driver, process and
  // standard input calls are handed the null sentinel as it is; the socket case below picks
  // another call for it.
  if (!context.evalOptionalExprAsNullableString(m_count, kKrExecErrorReadSentinel, sentinel.out())) return;
  switch (m_kind) {
    case kKrStreamFile:
    case kKrStreamDriver:
      if (placement == kFromStart)
        KrFilesExecReadFromFileOrDriverAtUntil(context, name, offset, sentinel.get(), timeout, m_time_unit);
      else if (placement == kFromEnd)
        KrFilesExecReadFromFileOrDriverAtEndUntil(context, name, offset, sentinel.get(), timeout, m_time_unit);
      else
        KrFilesExecReadFromFileOrDriverUntil(context, name, sentinel.get(), timeout, m_time_unit);
      break;
    case kKrStreamProcess:
      KrFilesExecReadFromProcessUntil(context, name, sentinel.get(), timeout, m_time_unit);
      break;
    case kKrStreamSocket:
      // Without a sentinel a socket read takes whatever arrives first.
      if (sentinel.get() == nullptr)
        KrNetworkExecReadFromSocketFor(context, KrNameGetString(name), 0, kKrFileUnitByte, message.get());
      else
        KrNetworkExecReadFromSocketUntil(context, KrNameGetString(name), sentinel.get(), message.get());
      break;
    case kKrStreamStdin:
      KrFilesExecReadFromStdinUntil(context, sentinel.get(), timeout, m_time_unit);
      break;
    default:
      break;
  }
}

KrWriteCommand::~KrWriteCommand() {
  delete m_data;
  delete m_name;
  delete m_at;
}

KrParseStatus KrWriteCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrStreamParseInto(reader, kKrParseErrorWriteData, m_data) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!KrStreamSkipTo(reader)) return KrParseFail(reader, kKrParseErrorWriteTo);
  if (ParseKind(reader, kKrParseErrorWriteNothing, kKrParseErrorWriteKind, m_kind) != kKrParseStatusNormal)
    return kKrParseStatusError;
  // The standard streams carry no name, so m_name stays null for them. exec relies on this by
  // writing to them and returning before it evaluates the name.
  if (m_kind != kKrStreamStderr && m_kind != kKrStreamStdout &&
      KrStreamParseInto(reader, kKrParseErrorWriteName, m_name) != kKrParseStatusNormal)
    return kKrParseStatusError;
  bool slot = reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt) ==
              kKrParseStatusNormal;
  // "at" and "with" fill the same slot and "with" is tried only when "at" is absent, so a write
  // holds a position or a message but not both. Which one it is depends on the kind when the
  // statement runs, not on the word used.
  if (!slot && KrStreamSkipRepeatWord(reader, KrReadCommand::kWith)) {
    KrStreamSkipMessageBox(reader);
    slot = true;
  }
  if (slot && KrStreamParseInto(reader, kKrParseErrorWriteAt, m_at) != kKrParseStatusNormal)
    return kKrParseStatusError;
  // No id is given, so any word of the preposition type can introduce the unit. If no unit word
  // follows it, m_unit keeps its default.
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypePreposition) == kKrParseStatusNormal)
    SkipUnit(reader, m_unit);
  return kKrParseStatusNormal;
}

KrExecStatus KrWriteCommand::exec(KrExecContext &context) {
  context.setTheResultToEmpty();
  KrAutoValue<__KrString> data;
  if (!context.evalExprAsString(m_data, kKrExecErrorStreamMessage, data.out())) return context.getStatus();
  // Both standard streams are finished off before the name is evaluated, because the parser left
  // m_name null for them.
  if (m_kind == kKrStreamStderr) {
    KrFilesExecWriteToStderr(context, data.get(), m_unit);
    return context.getStatus();
  }
  if (m_kind == kKrStreamStdout) {
    KrFilesExecWriteToStdout(context, data.get(), m_unit);
    return context.getStatus();
  }
  KrAutoValue<__KrName> name;
  if (!context.evalExprAsName(m_name, kKrExecErrorStreamMessage, name.out())) return context.getStatus();
  switch (m_kind) {
    case kKrStreamFile:
    case kKrStreamDriver: {
      // A write's positions count from 0, negative ones back from the end.
      KrStreamPosition position;
      int64_t offset;
      // On false the context already holds either the evaluation's failure or the seeking text in
      // the result, so nothing is written and the shared return below reports the status.
      if (!EvalPosition(context, m_at, kKrExecErrorStreamMessage, position, offset)) break;
      // The number goes through unchanged, unlike a read's: "at 0" is the first byte here, where a
      // read says "at 1". The end needs no offset, so it has its own call.
      if (position == kKrStreamPositionNone)
        KrFilesExecWriteToFileOrDriver(context, name.get(), data.get(), m_unit);
      else if (position == kKrStreamPositionEnd)
        KrFilesExecWriteToFileOrDriverAtEnd(context, name.get(), data.get(), m_unit);
      else
        KrFilesExecWriteToFileOrDriverAt(context, name.get(), data.get(), m_unit, offset);
      break;
    }
    case kKrStreamProcess:
      KrFilesExecWriteToProcess(context, name.get(), data.get(), m_unit);
      break;
    case kKrStreamSocket: {
      KrAutoValue<__KrName> message;
      // The message is optional, with a null default. Its evaluation comes after the data and the
      // name, and a failure here stops the statement before anything is sent.
      if (!context.evalOptionalExprAsName(m_at, nullptr, kKrExecErrorStreamMessage, message.out())) break;
      KrNetworkExecWriteToSocket(context, KrNameGetString(name.get()), data.get(), message.get());
      break;
    }
    default:
      break;
  }
  return context.getStatus();
}

KrSeekCommand::~KrSeekCommand() {
  delete m_position;
  delete m_name;
}

KrParseStatus KrSeekCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorSeekNothing);
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal ||
      (entry->type != kKrTokenTypeTo && entry->type != kKrTokenTypeFrom))
    return KrParseFail(reader, kKrParseErrorSeekDirection);
  // The id is kept and not the type, because "to", "rel" and "relative" share one type and exec
  // has to tell them apart.
  m_direction = entry->id;
  if (KrStreamParseInto(reader, kKrParseErrorSeekPosition, m_position) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeIn) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSeekIn);
  // The kind is checked and then dropped, since a seek works on files alone. A word that is no
  // kind and a kind other than file give the same error.
  uint16_t kind;
  if (ParseKind(reader, kKrParseErrorSeekInNothing, kKrParseErrorSeekFile, kind) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (kind != kKrStreamFile) return KrParseFail(reader, kKrParseErrorSeekFile);
  return KrStreamParseInto(reader, kKrParseErrorSeekName, m_name);
}

KrExecStatus KrSeekCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrName> name;
  KrAutoValue<__KrString> text;
  // The name is evaluated first, and the || skips the position when that fails, so only one error
  // is raised.
  if (!context.evalExprAsName(m_name, kKrExecErrorSeekName, name.out()) ||
      !context.evalExprAsString(m_position, kKrExecErrorFileSeek, text.out()))
    return context.getStatus();
  int64_t offset;
  switch (KrStreamClassifyPosition(text.get(), offset)) {
    // The end is absolute, so the direction word makes no difference: "to eof" and "relative eof"
    // both go to the end of the file.
    case kKrStreamPositionEnd:
      KrFilesExecSeekToEofInFile(context, name.get());
      break;
    case kKrStreamPositionNumber:
      // Any direction but "to" takes the relative call, so "from" behaves like "rel". Negative
      // offsets are passed on as they are in both cases.
      if (m_direction == kKrPrepositionTo)
        KrFilesExecSeekToInFile(context, offset, name.get());
      else
        KrFilesExecSeekRelativeInFile(context, offset, name.get());
      break;
    default:
      // The classifier does not return "none", so what arrives here is a text that is neither the
      // end nor a number. It stops the script with an error and leaves the file's position alone.
      context.throwError(kKrExecErrorFileSeek);
      break;
  }
  return context.getStatus();
}
