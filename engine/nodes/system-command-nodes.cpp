// kill, launch, rename, compact, secure, reply, request and record: each
// parse reads its words and expressions in one pass, failing at the first
// missing piece with its own number; each run evaluates the expressions in
// the order the domain operation takes them and calls it once.
#include "engine/exec/files-folders.h"
#include "engine/exec/files-processes.h"
#include "engine/exec/interface-editing.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/security-commands.h"
#include "engine/exec/system-operations.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/system-command-nodes-private.h"
#include "engine/objects/object.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// The file-kind words (table 28).
constexpr uint16_t kFolderWord = 1;
constexpr uint16_t kFileWord = 2;
constexpr uint16_t kProcessWord = 3;
// "to" of the exit targets (table 6).
constexpr uint16_t kToWord = 4;
// "socket" of the stream kinds (table 18).
constexpr uint16_t kSocketWord = 7;
// "verification" of the secure words (table 25).
constexpr uint16_t kVerificationWord = 2;
// "for" of the repeat forms (table 21), "host" of the option words (27).
constexpr uint16_t kForWord = 2;
constexpr uint16_t kHostWord = 33;
// "error" of the lock targets (table 14).
constexpr uint16_t kErrorWord = 3;
// "application", "process" and "program" of the dialog kinds (table 2).
constexpr uint16_t kProgramWord = 10;
// The event words (table 1): "ae" and "appleevent".
constexpr uint16_t kAppleEventWord = 1;
// The record words (table 20).
constexpr uint16_t kRecordPause = 3;
constexpr uint16_t kRecordResume = 5;
constexpr uint16_t kRecordSound = 6;

// "with", an optional option word of type 13 (such as "keyword"), then the
// expression; nothing is taken when "with" does not follow.
KrParseStatus ParseWithClause(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node) {
  if (!KrSystemNodeSkipWith(reader)) return kKrParseStatusNormal;
  reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypeChunk);
  return KrSystemNodeParseExpression(reader, code, r_node);
}

}  // namespace

bool KrSystemNodeSkip(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id) {
  return reader.skipToken(table, type, id) == kKrParseStatusNormal;
}

bool KrSystemNodeSkipWith(KrScriptPoint &reader) {
  return KrSystemNodeSkip(reader, kKrKeywordTableRepeatForms, kKrTokenTypeWord, kKrSystemNodeWithWord);
}

KrParseStatus KrSystemNodeParseExpression(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node) {
  if (reader.parseExpression(false, true, r_node) != kKrParseStatusNormal || r_node == nullptr) {
    // A failed parse leaves what it had built with the caller; none of the
    // callers keeps it.
    delete r_node;
    r_node = nullptr;
    return KrParseFail(reader, code);
  }
  return kKrParseStatusNormal;
}

KrObject *KrSystemNodeResolveObject(KrExecContext &context, KrChunk &chunk, uint32_t type, uint16_t code) {
  KrChunkObjectRef ref = {nullptr, 0};
  if (chunk.resolveObject(context, ref, true) && ref.object != nullptr &&
      (type == kKrObjectTypeNone || ref.object->getType() == type))
    return ref.object;
  context.throwError(code);
  return nullptr;
}

KrKillCommand::~KrKillCommand() {
  delete m_signal;
  delete m_name;
}

KrParseStatus KrKillCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrSystemNodeSkip(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, kProcessWord)) {
    if (reader.parseExpression(false, true, m_signal) != kKrParseStatusNormal || m_signal == nullptr ||
        !KrSystemNodeSkip(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, kProcessWord))
      return KrParseFail(reader, kKrParseErrorKillNoProcess);
  }
  return KrSystemNodeParseExpression(reader, kKrParseErrorKillProcess, m_name);
}

KrExecStatus KrKillCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> signal;
  KrAutoValue<__KrName> name;
  if (context.evalOptionalExprAsNullableString(m_signal, kKrExecErrorKillSignal, signal.out()) &&
      context.evalExprAsName(m_name, kKrExecErrorKillName, name.out()))
    KrFilesExecKillProcess(context, *name, *signal);
  return context.getStatus();
}

KrLaunchCommand::~KrLaunchCommand() {
  delete m_document;
  delete m_program;
  delete m_widget;
}

KrParseStatus KrLaunchCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  const bool document = KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkDocument);
  if (!document) m_url = KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkUrl);
  KrExpression *first = nullptr;
  if (KrSystemNodeParseExpression(reader, kKrParseErrorLaunchExpression, first) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (document || m_url) {
    m_document = first;
    if (m_url && KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeIn, kKrPrepositionIn) &&
        !KrNodeParseChunk(reader, false, m_widget))
      return KrParseFail(reader, kKrParseErrorLaunchWidget);
    return kKrParseStatusNormal;
  }
  if (!KrSystemNodeSkipWith(reader)) {
    m_program = first;
    return kKrParseStatusNormal;
  }
  m_document = first;
  return KrSystemNodeParseExpression(reader, kKrParseErrorLaunchExpression, m_program);
}

KrExecStatus KrLaunchCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> program;
  KrAutoValue<__KrString> document;
  if (!context.evalOptionalExprAsNullableString(m_program, kKrExecErrorLaunchArgument, program.out()) ||
      !context.evalOptionalExprAsNullableString(m_document, kKrExecErrorLaunchArgument, document.out()))
    return context.getStatus();
  if (m_program != nullptr) {
    KrFilesExecLaunchApp(context, *program, *document);
  } else if (!m_url) {
    KrFilesExecLaunchDocument(context, *document);
  } else if (m_widget == nullptr) {
    KrFilesExecLaunchUrl(context, *document);
  } else {
    KrObject *widget = KrSystemNodeResolveObject(context, *m_widget, kKrObjectTypeWidget, kKrExecErrorLaunchNotWidget);
    if (widget != nullptr) KrInterfaceExecLaunchUrlInWidget(context, *document, widget);
  }
  return context.getStatus();
}

KrRenameCommand::~KrRenameCommand() {
  delete m_old_path;
  delete m_new_path;
}

KrParseStatus KrRenameCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrSystemNodeSkip(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, kFileWord);
  KrSystemNodeSkip(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, kFolderWord);
  if (KrSystemNodeParseExpression(reader, kKrParseErrorRename, m_old_path) != kKrParseStatusNormal)
    return kKrParseStatusError;
  KrSystemNodeSkip(reader, kKrKeywordTableExitTargets, kKrTokenTypeWord, kToWord);
  return KrSystemNodeParseExpression(reader, kKrParseErrorRename, m_new_path);
}

KrExecStatus KrRenameCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> old_path;
  KrAutoValue<__KrString> new_path;
  if (context.evalExprAsString(m_old_path, kKrExecErrorRenameOld, old_path.out()) &&
      context.evalExprAsString(m_new_path, kKrExecErrorRenameNew, new_path.out()))
    KrFilesExecRename(context, *old_path, *new_path);
  return context.getStatus();
}

KrCompactCommand::~KrCompactCommand() { delete m_object; }

KrParseStatus KrCompactCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorCompactObject);
  return kKrParseStatusNormal;
}

KrExecStatus KrCompactCommand::exec(KrExecContext &context) {
  // The operation refuses an object that is none (110) or no stack (111).
  KrChunkObjectRef ref = {nullptr, 0};
  if (!m_object->resolveObject(context, ref, true)) {
    context.throwError(kKrExecErrorCompactObject);
    return context.getStatus();
  }
  KrInterfaceExecCompactStack(context, ref.object);
  return context.getStatus();
}

KrSecureCommand::~KrSecureCommand() {
  delete m_socket;
  delete m_host;
}

KrParseStatus KrSecureCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrSystemNodeSkip(reader, kKrKeywordTableOpenTargets, kKrTokenTypeWord, kSocketWord))
    return KrParseFail(reader, kKrParseErrorSecureSocket);
  if (KrSystemNodeParseExpression(reader, kKrParseErrorSecureName, m_socket) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (KrSystemNodeSkipWith(reader)) {
    if (!KrSystemNodeSkip(reader, kKrKeywordTableSecureWords, kKrTokenTypeWord, kVerificationWord))
      return KrParseFail(reader, kKrParseErrorSecureVerification);
    m_verification = true;
    const bool for_word = KrSystemNodeSkip(reader, kKrKeywordTableRepeatForms, kKrTokenTypeWord, kForWord);
    if (KrSystemNodeSkip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kHostWord)) {
      if (KrSystemNodeParseExpression(reader, kKrParseErrorSecureHost, m_host) != kKrParseStatusNormal)
        return kKrParseStatusError;
    } else if (for_word) {
      return KrParseFail(reader, kKrParseErrorSecureHostWord);
    }
  }
  if (KrSystemNodeSkip(reader, kKrKeywordTableOptionWords, kKrTokenTypePreposition, kKrSystemNodeWithoutWord)) {
    if (!KrSystemNodeSkip(reader, kKrKeywordTableSecureWords, kKrTokenTypeWord, kVerificationWord))
      return KrParseFail(reader, kKrParseErrorSecureVerification);
    m_verification = false;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrSecureCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrName> socket;
  KrAutoValue<__KrName> host;
  if (context.evalExprAsName(m_socket, kKrExecErrorSecureName, socket.out()) &&
      context.evalOptionalExprAsName(m_host, kKrEmptyName, kKrExecErrorSecureHost, host.out()))
    KrNetworkExecSecureSocket(context, KrNameGetString(*socket), m_verification, *host);
  return context.getStatus();
}

KrReplyCommand::~KrReplyCommand() {
  delete m_text;
  delete m_keyword;
}

KrParseStatus KrReplyCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  m_error = KrSystemNodeSkip(reader, kKrKeywordTableLockTargets, kKrTokenTypeWord, kErrorWord);
  if (KrSystemNodeParseExpression(reader, kKrParseErrorReplyText, m_text) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return ParseWithClause(reader, kKrParseErrorReplyKeyword, m_keyword);
}

KrExecStatus KrReplyCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_text, kKrExecErrorReplyText, text.out())) return context.getStatus();
  if (m_error) {
    KrEngineExecReplyError(context, *text);
    return context.getStatus();
  }
  KrAutoValue<__KrString> keyword;
  if (context.evalOptionalExprAsNullableString(m_keyword, kKrExecErrorReplyKeyword, keyword.out()))
    KrEngineExecReply(context, *text, *keyword);
  return context.getStatus();
}

KrRequestCommand::~KrRequestCommand() {
  delete m_expression;
  delete m_program;
}

KrParseStatus KrRequestCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrSystemNodeSkip(reader, kKrKeywordTableAppleEvent, kKrTokenTypeWord, kAppleEventWord)) {
    KrCharClass token_class;
    if (reader.next(token_class) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorRequestEventMissing);
    const KrKeywordEntry *entry;
    if (token_class != kKrCharClassWord || reader.lookup(kKrKeywordTableAppleEvent, entry) != kKrParseStatusNormal ||
        entry->type != kKrTokenTypeWord)
      return KrParseFail(reader, kKrParseErrorRequestEventWord);
    m_event_kind = entry->id;
    return ParseWithClause(reader, kKrParseErrorRequestExpression, m_program);
  }
  if (KrSystemNodeParseExpression(reader, kKrParseErrorRequestExpression, m_expression) != kKrParseStatusNormal)
    return kKrParseStatusError;
  KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeFrom, kKrPrepositionFrom);
  KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeOf, kKrPrepositionOf);
  KrSystemNodeSkip(reader, kKrKeywordTableDialogKinds, kKrTokenTypeWord, kProgramWord);
  return KrSystemNodeParseExpression(reader, kKrParseErrorRequestProgram, m_program);
}

KrExecStatus KrRequestCommand::exec(KrExecContext &context) {
  if (m_event_kind != 0) {
    KrAutoValue<__KrString> data;
    if (context.evalOptionalExprAsNullableString(m_program, kKrExecErrorRequestData, data.out()))
      KrEngineExecRequestAppleEvent(context, m_event_kind, *data);
    return context.getStatus();
  }
  KrAutoValue<__KrString> expression;
  KrAutoValue<__KrString> program;
  if (context.evalExprAsString(m_expression, kKrExecErrorRequestExpression, expression.out()) &&
      context.evalExprAsString(m_program, kKrExecErrorRequestProgram, program.out()))
    KrEngineExecRequestFromProgram(context, *expression, *program);
  return context.getStatus();
}

KrRecordCommand::~KrRecordCommand() { delete m_path; }

KrParseStatus KrRecordCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrSystemNodeSkip(reader, kKrKeywordTableRecordWords, kKrTokenTypeWord, kRecordPause)) {
    m_pause = true;
    return kKrParseStatusNormal;
  }
  if (KrSystemNodeSkip(reader, kKrKeywordTableRecordWords, kKrTokenTypeWord, kRecordResume))
    return kKrParseStatusNormal;
  KrSystemNodeSkip(reader, kKrKeywordTableRecordWords, kKrTokenTypeWord, kRecordSound);
  KrNodeSkipWord(reader, "file");
  return KrSystemNodeParseExpression(reader, kKrParseErrorRecordFile, m_path);
}

KrExecStatus KrRecordCommand::exec(KrExecContext &context) {
  if (m_pause) {
    KrMultimediaExecRecordPause(context);
  } else if (m_path == nullptr) {
    KrMultimediaExecRecordResume(context);
  } else {
    KrAutoValue<__KrString> path;
    if (context.evalExprAsString(m_path, kKrExecErrorRecordPath, path.out())) KrMultimediaExecRecord(context, *path);
  }
  return context.getStatus();
}
