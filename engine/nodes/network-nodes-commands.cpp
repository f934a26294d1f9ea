// accept, load, unload and post: their words, the expressions they keep and
// the network, URL and extension operations they call.
#include "engine/exec/extension-loading.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/net-urls.h"
#include "engine/nodes/network-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// Socket words (table 0).
constexpr uint16_t kOnWord = 1;
constexpr uint16_t kPortWord = 2;
constexpr uint16_t kDatagramWord = 3;
constexpr uint16_t kSecureWord = 4;
// "with" of the repeat forms (table 21), "verification" of the secure words
// (table 25).
constexpr uint16_t kWithWord = 7;
// The id 2 is also kPortWord. Ids are told apart only within one table, so each constant must be
// used with the table it belongs to.
constexpr uint16_t kVerificationWord = 2;
// Option words (table 27).
constexpr uint16_t kWithoutWord = 12;
constexpr uint16_t kFileWord = 27;
constexpr uint16_t kExtensionWord = 34;
constexpr uint16_t kResourceWord = 35;
constexpr uint16_t kPathWord = 36;
constexpr uint16_t kDataWord = 37;

// An id of 0 accepts any word of the given type, which the callback and "connections" words rely
// on. A word that does not match simply gives false, so optional words cost nothing to try.
bool Skip(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(table, type, id) == kKrParseStatusNormal;
}

bool SkipWith(KrScriptPoint &reader) { return Skip(reader, kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord); }

// One of the callback words: "callback", "empty", "keyword", "message", "new".
bool SkipCallbackWord(KrScriptPoint &reader) { return Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeChunk); }

// An optional "url" before a URL.
void SkipUrlWord(KrScriptPoint &reader) { Skip(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkUrl); }

// A whole expression into the slot; the code at the reader when there is none.
KrParseStatus ParseInto(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node) {
  // A null expression counts as a failure even when the parser reports success, so after a normal
  // return exec can rely on the slot being filled.
  if (reader.parseExpression(false, true, r_node) != kKrParseStatusNormal || r_node == nullptr)
    return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

KrExecStatus Finish(KrExecContext &context) {
  // The operations report trouble through the context rather than a return value, so each exec
  // ends by asking it.
  return context.hasError() ? kKrExecStatusError : kKrExecStatusNormal;
}

}  // namespace

KrAcceptCommand::~KrAcceptCommand() {
  delete m_port;
  delete m_message;
}

KrParseStatus KrAcceptCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // Secure and datagram exclude each other: once one is read, the other is not looked for. With
  // neither word, a plain listener is made.
  if (Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord, kSecureWord))
    m_secure = true;
  else if (Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord, kDatagramWord))
    m_datagram = true;
  // Any socket word stands for "connections".
  if (!Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord) ||
      !Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord, kOnWord) ||
      !Skip(reader, kKrKeywordTableSocketOptions, kKrTokenTypeWord, kPortWord))
    return KrParseFail(reader, kKrParseErrorAccept);
  // ParseInto has already recorded the error, so only the status is passed up here.
  if (ParseInto(reader, kKrParseErrorAccept, m_port) != kKrParseStatusNormal) return kKrParseStatusError;
  // A callback word is required here, as in 'accept connections on port 8080 with message
  // "connected"'.
  if (!SkipWith(reader) || !SkipCallbackWord(reader)) return KrParseFail(reader, kKrParseErrorAccept);
  if (ParseInto(reader, kKrParseErrorAccept, m_message) != kKrParseStatusNormal) return kKrParseStatusError;
  // A listener asked to verify its peers keeps that wish; "without"
  // verification takes it back.
  if (SkipWith(reader)) {
    // This is a second "with", after the message. It can only introduce verification, so any other
    // word is an error.
    if (!Skip(reader, kKrKeywordTableSecureWords, kKrTokenTypeWord, kVerificationWord))
      return KrParseFail(reader, kKrParseErrorAcceptVerification);
    m_verify = true;
  }
  // Tested after the "with" clause, so when both are written the later "without" decides.
  if (Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypePreposition, kWithoutWord)) {
    if (!Skip(reader, kKrKeywordTableSecureWords, kKrTokenTypeWord, kVerificationWord))
      return KrParseFail(reader, kKrParseErrorAccept);
    m_verify = false;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrAcceptCommand::exec(KrExecContext &context) {
  uint32_t port;
  if (!context.evalExprAsUInt(m_port, kKrExecErrorAccept, port)) return kKrExecStatusError;
  // The range is checked before the narrowing to 16 bits; otherwise 65536 would turn into port 0.
  if (port > UINT16_MAX) {
    context.throwError(kKrExecErrorAccept);
    return kKrExecStatusError;
  }
  KrAutoValue<__KrName> message;
  if (!context.evalExprAsName(m_message, kKrExecErrorAccept, message.out())) return kKrExecStatusError;
  // The parser sets at most one of the two flags, so the order of the tests does not matter. The
  // verification wish reaches only the secure listener.
  if (m_datagram)
    KrNetworkExecAcceptDatagramConnections(context, uint16_t(port), message.get());
  else if (m_secure)
    KrNetworkExecAcceptSecureConnections(context, uint16_t(port), message.get(), m_verify);
  else
    KrNetworkExecAcceptConnections(context, uint16_t(port), message.get());
  return Finish(context);
}

KrLoadCommand::~KrLoadCommand() {
  delete m_source;
  delete m_message;
}

KrParseStatus KrLoadCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // The extension form has a grammar of its own and also gives m_source and m_message other
  // meanings.
  if (Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kExtensionWord)) return parseExtension(reader);
  SkipUrlWord(reader);
  if (ParseInto(reader, kKrParseErrorLoadUrl, m_source) != kKrParseStatusNormal) return kKrParseStatusError;
  // Without "with" there is no callback: m_message stays null, and exec falls back to the empty
  // name.
  if (!SkipWith(reader)) return kKrParseStatusNormal;
  // Unlike in accept, the callback word may be left out, so the result is ignored and the message
  // may follow "with" directly.
  SkipCallbackWord(reader);
  return ParseInto(reader, kKrParseErrorLoadMessage, m_message);
}

// After "extension": from (file | data) source [with resource path folder].
KrParseStatus KrLoadCommand::parseExtension(KrScriptPoint &reader) {
  // The flags are how exec learns the form; they start here and gain one bit for each clause read.
  m_flags |= kExtension;
  if (!Skip(reader, kKrKeywordTableExpression, kKrTokenTypeFrom))
    return KrParseFail(reader, kKrParseErrorLoadExtensionFrom);
  // Only "data" sets a flag. The word "file" is required in its place but merely leaves kFromData
  // clear.
  if (Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kDataWord))
    m_flags |= kFromData;
  else if (!Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kFileWord))
    return KrParseFail(reader, kKrParseErrorLoadExtensionKind);
  if (ParseInto(reader, kKrParseErrorLoadExtensionSource, m_source) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!SkipWith(reader)) return kKrParseStatusNormal;
  if (!Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kResourceWord))
    return KrParseFail(reader, kKrParseErrorLoadExtensionResource);
  if (!Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kPathWord))
    return KrParseFail(reader, kKrParseErrorLoadExtensionPath);
  // Marks that m_message now holds the resource folder rather than a callback name; exec reads the
  // slot according to this bit.
  m_flags |= kResourcePath;
  return ParseInto(reader, kKrParseErrorLoadExtensionFolder, m_message);
}

KrExecStatus KrLoadCommand::exec(KrExecContext &context) {
  if ((m_flags & kExtension) == 0) {
    KrAutoValue<__KrName> message;
    KrAutoValue<__KrString> url;
    // The message is evaluated before the URL, and a failure in either returns before any loading
    // starts.
    if (!context.evalOptionalExprAsName(m_message, kKrEmptyName, kKrExecErrorLoadMessage, message.out()) ||
        !context.evalExprAsString(m_source, kKrExecErrorUrl, url.out()))
      return kKrExecStatusError;
    KrNetworkExecLoadUrl(context, url.get(), message.get());
    return Finish(context);
  }
  KrAutoValue<__KrString> folder;
  // The folder is evaluated before the source. Without the clause, the null m_message is not
  // touched and folder keeps its initial state.
  if ((m_flags & kResourcePath) != 0 &&
      !context.evalExprAsString(m_message, kKrExecErrorLoadExtensionFolder, folder.out()))
    return kKrExecStatusError;
  if ((m_flags & kFromData) != 0) {
    KrExecValue data = {};
    // The source is requested as data, and the cast of valueref below is valid only because of
    // that request.
    if (!context.evalExprAsTyped(m_source, kKrExecErrorLoadExtensionSource, kKrExecValueTypeData, data))
      return kKrExecStatusError;
    KrAutoValue<__KrData> bytes(static_cast<__KrData *>(data.valueref));
    KrExtensionLoadFromData(context, bytes.get(), folder.get());
  } else {
    KrAutoValue<__KrString> path;
    if (!context.evalExprAsString(m_source, kKrExecErrorLoadExtensionSource, path.out())) return kKrExecStatusError;
    KrExtensionLoadFromFile(context, path.get(), folder.get());
  }
  return Finish(context);
}

KrUnloadCommand::~KrUnloadCommand() { delete m_target; }

KrParseStatus KrUnloadCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // Extensions and URLs share m_target, and m_extension alone says which one the text names. The
  // "url" word is looked for only in the second case.
  if (Skip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kExtensionWord))
    m_extension = true;
  else
    SkipUrlWord(reader);
  return ParseInto(reader, kKrParseErrorUnload, m_target);
}

KrExecStatus KrUnloadCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> target;
  // Both forms evaluate to text and use the same error number, so the split comes after the
  // evaluation.
  if (!context.evalExprAsString(m_target, kKrExecErrorUrl, target.out())) return kKrExecStatusError;
  if (m_extension)
    KrExtensionUnload(context, target.get());
  else
    KrNetworkExecUnloadUrl(context, target.get());
  return Finish(context);
}

KrPostCommand::~KrPostCommand() {
  delete m_data;
  delete m_url;
}

KrParseStatus KrPostCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (ParseInto(reader, kKrParseErrorPostData, m_data) != kKrParseStatusNormal) return kKrParseStatusError;
  // "to" is required between the two expressions, and its absence has an error number of its own.
  if (!Skip(reader, kKrKeywordTableExpression, kKrTokenTypeTo)) return KrParseFail(reader, kKrParseErrorPostTo);
  SkipUrlWord(reader);
  return ParseInto(reader, kKrParseErrorPostUrl, m_url);
}

KrExecStatus KrPostCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrValue> data;
  KrAutoValue<__KrString> url;
  // The data may be a value of any type, whereas the URL must convert to text. Both are evaluated
  // before the post, so a bad URL sends nothing.
  if (!context.evalExprAsValue(m_data, kKrExecErrorPostData, data.out()) ||
      !context.evalExprAsString(m_url, kKrExecErrorPostUrl, url.out()))
    return kKrExecStatusError;
  KrNetworkExecPostToUrl(context, data.get(), url.get());
  return Finish(context);
}
