// open and close. open reads an optional socket or process prefix and a
// kind word; an object in its place makes the statement a go. Printing
// opens a job, with the printer's dialog or to a document format; the other
// kinds read the name, the mode with its encoding, and a socket's message
// and verification clauses. close takes a kind and a name, "card window",
// or an object whose stack it closes.
#include <new>

#include "engine/exec/files-processes.h"
#include "engine/exec/files.h"
#include "engine/exec/interface-windows.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/printing.h"
#include "engine/exec/strings.h"
#include "engine/nodes/file-command-nodes-private.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/window-nodes.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// The prefix words of sockets (table 0) and the option word "elevated".
constexpr uint16_t kDatagramWord = 3;
constexpr uint16_t kSecureWord = 4;
constexpr uint16_t kElevatedWord = 9;
// "dialog", "dialogs" and "error" of the lock targets (table 14), "sheet"
// of the dialog kinds (table 2).
constexpr uint16_t kDialogWord = 3;
constexpr uint16_t kSheetWord = 15;
// Option words (table 27).
constexpr uint16_t kOptionsWord = 5;
constexpr uint16_t kHostWord = 33;
constexpr uint16_t kWithoutWord = 12;
// "verification" of the secure words (table 25).
constexpr uint16_t kVerificationWord = 2;
// "card" of the visual-effect words (table 32), "window" of the show
// targets (table 23).
constexpr uint16_t kCardWord = 38;
constexpr uint16_t kWindowWord = 14;

bool Skip(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id) {
  return reader.skipToken(table, type, id) == kKrParseStatusNormal;
}

// Records the code at the reader and goes on.
void Note(KrScriptPoint &reader, uint16_t code) {
  if (KrParseErrors != nullptr) KrParseErrors->addAtScriptPoint(code, reader);
}

// The open-mode word (table 16) that is the reader's token: its id, or -1.
int ModeWord(KrScriptPoint &reader, KrCharClass token_class) {
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord || reader.lookup(kKrKeywordTableFileModes, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypeWord)
    return -1;
  return entry->id;
}

constexpr int kTextWord = 6;
constexpr int kBinaryWord = 7;

// The text-encoding names that files can be opened with, as file encodings.
bool FileEncodingOf(KrStringEncoding encoding, uint32_t &r_encoding) {
  switch (encoding) {
    case kKrStringEncodingNative: r_encoding = kKrFileEncodingNative; return true;
    case kKrStringEncodingUTF8: r_encoding = kKrFileEncodingUtf8; return true;
    case kKrStringEncodingUTF16: r_encoding = kKrFileEncodingUtf16; return true;
    case kKrStringEncodingUTF16LE: r_encoding = kKrFileEncodingUtf16LE; return true;
    case kKrStringEncodingUTF16BE: r_encoding = kKrFileEncodingUtf16BE; return true;
    case kKrStringEncodingUTF32: r_encoding = kKrFileEncodingUtf32; return true;
    case kKrStringEncodingUTF32LE: r_encoding = kKrFileEncodingUtf32LE; return true;
    case kKrStringEncodingUTF32BE: r_encoding = kKrFileEncodingUtf32BE; return true;
    default: return false;
  }
}

}  // namespace

KrOpenCommand::~KrOpenCommand() {
  delete m_name;
  delete m_message;
  delete m_encoding;
  delete m_options;
  delete m_host;
  delete m_from;
  delete m_fallback;
  if (m_destination != nullptr) KrValueRelease(m_destination);
}

KrParseStatus KrOpenCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord, kSecureWord))
    m_secure = true;
  else if (Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord, kDatagramWord))
    m_datagram = true;
  else if (Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kElevatedWord))
    m_elevated = true;

  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorOpenNothing);
  if (!KrStreamKindWord(reader, token_class, m_kind)) {
    // Anything else is what go opens, read from that same word.
    reader.backup();
    m_fallback = new (std::nothrow) KrGoCommand;
    if (m_fallback == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
    KrErrorLock += 1;
    const KrParseStatus status = m_fallback->parse(reader);
    KrErrorLock -= 1;
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorOpenObject);
    return kKrParseStatusNormal;
  }
  if (m_kind == kKrStreamPrinting) return parsePrinting(reader);

  if (m_kind == kKrStreamSocket && KrStreamSkipFrom(reader) &&
      KrStreamParseInto(reader, kKrParseErrorOpenSocketFrom, m_from) != kKrParseStatusNormal)
    return kKrParseStatusError;
  KrStreamSkipTo(reader);
  if (KrStreamParseInto(reader, kKrParseErrorOpenName, m_name) != kKrParseStatusNormal) return kKrParseStatusError;
  if (KrStreamSkipRepeatWord(reader, KrReadCommand::kFor) && parseFor(reader) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return parseWith(reader);
}

// [to word path [with options expression]] or [with [dialog] [as [sheet]]]
KrParseStatus KrOpenCommand::parsePrinting(KrScriptPoint &reader) {
  if (!KrStreamSkipTo(reader)) {
    if (!KrStreamSkipRepeatWord(reader, KrReadCommand::kWith)) return kKrParseStatusNormal;
    if (!Skip(reader, kKrKeywordTableLockTargets, kKrTokenTypeWord, kDialogWord)) return kKrParseStatusNormal;
    m_with_dialog = true;
    if (!Skip(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAs))
      return kKrParseStatusNormal;
    m_as_sheet = Skip(reader, kKrKeywordTableDialogKinds, kKrTokenTypeWord, kSheetWord);
    return kKrParseStatusNormal;
  }
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorOpenPrintingTo);
  m_destination = KrValueRetain(reader.getTokenString());
  if (KrStreamParseInto(reader, kKrParseErrorOpenPrintingPath, m_name) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!KrStreamSkipRepeatWord(reader, KrReadCommand::kWith)) return kKrParseStatusNormal;
  if (!Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kOptionsWord))
    return KrParseFail(reader, kKrParseErrorOpenPrintingOptions);
  return KrStreamParseInto(reader, kKrParseErrorOpenPrintingOptions, m_options);
}

// After "for": [encoding] [text | binary] mode.
KrParseStatus KrOpenCommand::parseFor(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorOpenModeMissing);
  int word = ModeWord(reader, token_class);
  if (word < 0) {
    reader.backup();
    if (KrStreamParseInto(reader, kKrParseErrorOpenEncoding, m_encoding) != kKrParseStatusNormal)
      return kKrParseStatusError;
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorOpenMode);
    word = ModeWord(reader, token_class);
    if (word < 0) return KrParseFail(reader, kKrParseErrorOpenMode);
  }
  if (word == kBinaryWord && m_encoding != nullptr) return KrParseFail(reader, kKrParseErrorOpenEncodingBinary);
  if (word == kTextWord || word == kBinaryWord) {
    m_text = word == kTextWord;
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorOpenModeMissing);
    word = ModeWord(reader, token_class);
    // "text" and "binary" say how, not what for.
    if (word < 0 || word == kTextWord || word == kBinaryWord) return KrParseFail(reader, kKrParseErrorOpenMode);
  }
  m_mode = uint16_t(word);
  return kKrParseStatusNormal;
}

// [with [message word] message] [with verification [for host host]]
// [without verification]
KrParseStatus KrOpenCommand::parseWith(KrScriptPoint &reader) {
  if (KrStreamSkipRepeatWord(reader, KrReadCommand::kWith)) {
    KrStreamSkipMessageKeyword(reader);
    if (KrStreamParseInto(reader, kKrParseErrorOpenMessage, m_message) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  if (KrStreamSkipRepeatWord(reader, KrReadCommand::kWith)) {
    if (!Skip(reader, kKrKeywordTableSecureWords, kKrTokenTypeWord, kVerificationWord))
      Note(reader, kKrParseErrorOpenMessage);
    if (KrStreamSkipRepeatWord(reader, KrReadCommand::kFor)) {
      if (!Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kHostWord))
        return KrParseFail(reader, kKrParseErrorOpenHostWord);
      if (KrStreamParseInto(reader, kKrParseErrorOpenHost, m_host) != kKrParseStatusNormal)
        return kKrParseStatusError;
    }
  }
  if (Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypePreposition, kWithoutWord)) {
    if (Skip(reader, kKrKeywordTableSecureWords, kKrTokenTypeWord, kVerificationWord))
      m_verification = false;
    else
      Note(reader, kKrParseErrorOpenMessage);
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrOpenCommand::exec(KrExecContext &context) {
  if (m_fallback != nullptr) return m_fallback->exec(context);
  context.setTheResultToEmpty();
  if (m_kind == kKrStreamPrinting) {
    execPrinting(context);
    return context.getStatus();
  }
  KrAutoValue<__KrName> name;
  if (!context.evalExprAsName(m_name, kKrExecErrorStreamName, name.out())) return context.getStatus();
  uint32_t encoding;
  if (!evalEncoding(context, encoding)) return context.getStatus();
  switch (m_kind) {
    case kKrStreamDriver:
      KrFilesExecOpenDriver(context, name.get(), m_mode, encoding);
      break;
    case kKrStreamFile:
      KrFilesExecOpenFile(context, name.get(), m_mode, encoding);
      break;
    case kKrStreamProcess:
      if (m_elevated)
        KrFilesExecOpenElevatedProcess(context, name.get(), m_mode, encoding);
      else
        KrFilesExecOpenProcess(context, name.get(), m_mode, encoding);
      break;
    case kKrStreamSocket:
      execSocket(context, name.get());
      break;
    default:
      // Folders and the standard streams are always open.
      break;
  }
  return context.getStatus();
}

void KrOpenCommand::execPrinting(KrExecContext &context) {
  if (m_destination == nullptr) {
    if (m_with_dialog)
      KrPrintingExecOpenPrintingWithDialog(context, m_as_sheet);
    else
      KrPrintingExecOpenPrinting(context);
    return;
  }
  KrAutoValue<__KrString> path;
  if (!context.evalExprAsString(m_name, kKrExecErrorStreamName, path.out())) return;
  KrAutoValue<__KrArray> options;
  if (m_options != nullptr) {
    KrExecValue value = {};
    if (!context.evalExprAsTyped(m_options, kKrExecErrorOpenOptions, kKrExecValueTypeArray, value)) return;
    options.reset(static_cast<__KrArray *>(value.valueref));
  }
  KrPrintingExecOpenPrintingToFormat(context, m_destination, path.get(), options.get());
}

void KrOpenCommand::execSocket(KrExecContext &context, __KrName *name) {
  KrAutoValue<__KrName> message, from, host;
  if (!context.evalOptionalExprAsName(m_message, nullptr, kKrExecErrorOpenMessage, message.out()) ||
      !context.evalOptionalExprAsName(m_from, kKrEmptyName, kKrExecErrorOpenFrom, from.out()) ||
      !context.evalOptionalExprAsName(m_host, kKrEmptyName, kKrExecErrorOpenHost, host.out()))
    return;
  __KrString *address = KrNameGetString(name);
  __KrString *local = KrNameGetString(from.get());
  if (m_datagram)
    KrNetworkExecOpenDatagramSocket(context, address, local, message.get(), host.get());
  else if (m_secure)
    KrNetworkExecOpenSecureSocket(context, address, local, message.get(), host.get(), m_verification);
  else
    KrNetworkExecOpenSocket(context, address, local, message.get(), host.get());
}

bool KrOpenCommand::evalEncoding(KrExecContext &context, uint32_t &r_encoding) {
  if (m_encoding == nullptr) {
    r_encoding = m_text ? kKrFileEncodingDetect : kKrFileEncodingBinary;
    return true;
  }
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_encoding, kKrExecErrorOpenEncoding, text.out())) return false;
  if (KrStringIsEqualToCString(text.get(), "binary", kKrStringOptionCompareCaseless)) {
    r_encoding = kKrFileEncodingBinary;
    return true;
  }
  KrStringEncoding encoding;
  if (!KrStringsEncodingFromName(text.get(), encoding)) {
    context.throwError(kKrExecErrorOpenEncoding);
    return false;
  }
  if (!FileEncodingOf(encoding, r_encoding)) {
    context.throwError(kKrExecErrorOpenEncodingNotUnicode);
    return false;
  }
  return true;
}

KrCloseCommand::~KrCloseCommand() {
  delete m_name;
  delete m_object;
}

KrParseStatus KrCloseCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorCloseNothing);
  if (KrStreamKindWord(reader, token_class, m_kind)) {
    if (m_kind == kKrStreamPrinting) return kKrParseStatusNormal;
    return KrStreamParseInto(reader, kKrParseErrorCloseName, m_name);
  }
  // "close card window" closes the default stack.
  if (token_class == kKrCharClassWord) {
    const KrKeywordEntry *entry;
    if (reader.lookup(kKrKeywordTableVisualEffectWords, entry) == kKrParseStatusNormal && entry->id == kCardWord) {
      Skip(reader, kKrKeywordTableShowTargets, kKrTokenTypeWord, kWindowWord);
      return kKrParseStatusNormal;
    }
  }
  reader.backup();
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorCloseObject);
  return kKrParseStatusNormal;
}

KrExecStatus KrCloseCommand::exec(KrExecContext &context) {
  if (m_kind == kKrStreamObject) {
    if (m_object == nullptr) {
      KrInterfaceExecCloseDefaultStack(context);
      return context.getStatus();
    }
    KrChunkObjectRef ref = {nullptr, 0};
    if (!m_object->getObjectRef(context, ref, true) || ref.object->getType() != kKrObjectTypeStack) {
      context.setStatus(kKrExecStatusNormal);
      context.throwError(kKrExecErrorCloseNotStack);
      return context.getStatus();
    }
    KrInterfaceExecCloseStack(context, static_cast<KrStack *>(ref.object));
    return context.getStatus();
  }
  if (m_kind == kKrStreamPrinting) {
    KrPrintingExecClosePrinting(context);
    return context.getStatus();
  }
  KrAutoValue<__KrName> name;
  if (!context.evalExprAsName(m_name, kKrExecErrorCloseName, name.out())) return context.getStatus();
  switch (m_kind) {
    case kKrStreamDriver:
      KrFilesExecCloseDriver(context, name.get());
      break;
    case kKrStreamFile:
      KrFilesExecCloseFile(context, name.get());
      break;
    case kKrStreamProcess:
      KrFilesExecCloseProcess(context, name.get());
      break;
    case kKrStreamSocket:
      KrNetworkExecCloseSocket(context, KrNameGetString(name.get()));
      break;
    default:
      break;
  }
  return context.getStatus();
}
