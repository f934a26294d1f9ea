// The network and digest functions: their call forms, the kinds their
// arguments are evaluated as, and the host, socket, URL and digest
// operations that answer them with a string or data.
#include "engine/exec/net-hosts.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/net-urls.h"
#include "engine/exec/security-digests.h"
#include "engine/nodes/network-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"
#include "foundation/name.h"

namespace {

// The operation's answer becomes the node's value; a failed operation
// hands back nothing and leaves the context failed. Callers run the
// operation before the call, so that the answer is there when it is passed.
void AnswerText(KrExecContext &context, bool answered, __KrString *text, KrExecValue &r_value) {
  // Any one of three signs fails the node: the operation's own false, an error already on the
  // context, or a null text. An operation that returns true with a null text and no error
  // therefore still ends in an error, never in an empty value.
  if (!answered || context.hasError() || text == nullptr) {
    // A text made before the failure has no other owner left, so it is released here; r_value is
    // not written at all.
    if (text != nullptr) KrValueRelease(text);
    // An error the operation has already put on the context is left as it is. The bare status is
    // set only when there is none, so that a plain false still stops the script.
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return;
  }
  // The reference moves into r_value without a retain, so an operation must hand back a reference
  // that it gives away.
  r_value.valueref = text;
  r_value.type = kKrExecValueTypeString;
}

void AnswerData(KrExecContext &context, bool answered, __KrData *data, KrExecValue &r_value) {
  // Only the pointer is tested, not the length: a data value of no bytes is a normal answer, a
  // null one is a failure.
  if (!answered || context.hasError() || data == nullptr) {
    if (data != nullptr) KrValueRelease(data);
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return;
  }
  r_value.valueref = data;
  r_value.type = kKrExecValueTypeData;
}

// Evaluates an argument as data and passes the reference to r_data. On false the context's
// evaluation has failed under the given code and r_data is untouched, so callers just return.
bool EvalData(KrExecContext &context, KrExpression *node, uint16_t code, KrAutoValue<__KrData> &r_data) {
  KrExecValue value = {};
  if (!context.evalExprAsTyped(node, code, kKrExecValueTypeData, value)) return false;
  // The cast rests on the type asked for in the call above; the two must change together.
  r_data.reset(static_cast<__KrData *>(value.valueref));
  return true;
}

// The socket functions take the name as a name and look it up by its text.
using SocketQuery = void (*)(KrExecContext &, __KrString *, __KrString *&);
// Shared by the host and peer address functions, which differ only in the query they pass. A bad
// name gives the same error number for both.
void EvalSocketQuery(KrExecContext &context, KrExpression *node, SocketQuery query, KrExecValue &r_value) {
  KrAutoValue<__KrName> name;
  if (!context.evalExprAsName(node, kKrExecErrorSocketNameArgument, name.out())) return;
  __KrString *address = nullptr;
  // The string is taken from the name, so the name has to stay held until the query is done.
  query(context, KrNameGetString(name.get()), address);
  // The query returns nothing, so true is passed and failure shows only as a context error or as
  // an address left null.
  AnswerText(context, true, address, r_value);
}

using DigestEval = bool (*)(KrExecContext &, __KrData *, __KrData *&);
// Evaluates the one data argument under the caller's error number, then runs the digest passed in.
// Another digest of one argument needs only its own number and a function of the DigestEval shape.
void EvalDigest(KrExecContext &context, KrExpression *node, uint16_t code, DigestEval digest, KrExecValue &r_value) {
  KrAutoValue<__KrData> data;
  // Nothing has been computed yet, so the failed evaluation is reported by the context alone and
  // AnswerData is not needed.
  if (!EvalData(context, node, code, data)) return;
  __KrData *result = nullptr;
  const bool answered = digest(context, data.get(), result);
  AnswerData(context, answered, result, r_value);
}

}  // namespace

KrParseStatus KrCachedUrlFunction::parse(KrScriptPoint &reader, bool the_read) {
  return parseNoParameterFunction(reader, the_read);
}
void KrCachedUrlFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *urls = nullptr;
  const bool answered = KrNetworkEvalCachedUrls(context, urls);
  AnswerText(context, answered, urls, r_value);
}

KrParseStatus KrDnsServersFunction::parse(KrScriptPoint &reader, bool the_read) {
  return parseNoParameterFunction(reader, the_read);
}
void KrDnsServersFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *servers = nullptr;
  const bool answered = KrNetworkEvalDnsServers(context, servers);
  AnswerText(context, answered, servers, r_value);
}

KrParseStatus KrHostNameFunction::parse(KrScriptPoint &reader, bool the_read) {
  return parseNoParameterFunction(reader, the_read);
}
void KrHostNameFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *name = nullptr;
  // This operation is not given the context and can't record an error on it; its false becomes an
  // error status only in AnswerText.
  const bool answered = KrNetworkEvalHostName(name);
  AnswerText(context, answered, name, r_value);
}

KrParseStatus KrOpenSocketsFunction::parse(KrScriptPoint &reader, bool the_read) {
  return parseNoParameterFunction(reader, the_read);
}
void KrOpenSocketsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  __KrString *names = nullptr;
  // There is no result to test here: a null list or a context error is what marks failure, so
  // having no open sockets must still come back as a string.
  KrNetworkEvalOpenSockets(context, names);
  AnswerText(context, true, names, r_value);
}

KrParseStatus KrHostAddressFunction::parse(KrScriptPoint &reader, bool the_read) {
  // The argument goes into slot 0, where eval reads it. The last code is added when the call form
  // fails; a word that ends its line gets the shared argument error instead.
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorHostAddress);
}
void KrHostAddressFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  EvalSocketQuery(context, m_arguments[0], KrNetworkEvalHostAddress, r_value);
}

KrParseStatus KrPeerAddressFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorPeerAddress);
}
void KrPeerAddressFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  EvalSocketQuery(context, m_arguments[0], KrNetworkEvalPeerAddress, r_value);
}

KrParseStatus KrHostAddressToNameFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorHostAddressToName);
}
void KrHostAddressToNameFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> address;
  // Unlike the socket queries, this takes the address as a plain string, not as a name. The early
  // return leaves r_value unwritten, with the error number already given to the context.
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorHostAddressToNameAddress, address.out())) return;
  __KrString *name = nullptr;
  const bool answered = KrNetworkEvalHostAddressToName(context, address.get(), name);
  AnswerText(context, answered, name, r_value);
}

KrParseStatus KrUrlStatusFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorUrlStatus);
}
void KrUrlStatusFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> url;
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorUrlStatusUrl, url.out())) return;
  __KrString *status = nullptr;
  // The url is only lent to the operation; its holder keeps it until eval returns, after the
  // answer has been passed on.
  const bool answered = KrNetworkEvalUrlStatus(context, url.get(), status);
  AnswerText(context, answered, status, r_value);
}

KrParseStatus KrMd5DigestFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorMd5Digest);
}
void KrMd5DigestFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  EvalDigest(context, m_arguments[0], kKrExecErrorMd5DigestData, KrSecurityEvalMd5Digest, r_value);
}

KrParseStatus KrSha1DigestFunction::parse(KrScriptPoint &reader, bool the_read) {
  return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorSha1Digest);
}
void KrSha1DigestFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  EvalDigest(context, m_arguments[0], kKrExecErrorSha1DigestData, KrSecurityEvalSha1Digest, r_value);
}

KrParseStatus KrHostNameToAddressFunction::parse(KrScriptPoint &reader, bool the_read) {
  // One argument fills slot 0 and leaves slot 1 for eval to treat as absent. On failure the node's
  // own number is added at the reader.
  if (parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorHostNameToAddress);
  return kKrParseStatusNormal;
}
void KrHostNameToAddressFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> host;
  KrAutoValue<__KrName> message;
  // The host is evaluated first, and a failure there skips the message, so any side effects of the
  // message expression do not happen. A missing message yields the empty name instead of an error.
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorHostNameToAddressHost, host.out()) ||
      !context.evalOptionalExprAsName(m_arguments[1], kKrEmptyName, kKrExecErrorHostNameToAddressMessage,
                                      message.out()))
    return;
  __KrString *addresses = nullptr;
  // A string has to come back even when a message is given, since AnswerText takes a null one for
  // failure.
  const bool answered = KrNetworkEvalHostNameToAddress(context, host.get(), message.get(), addresses);
  AnswerText(context, answered, addresses, r_value);
}

// The list's own error, then the node's number, when it does not read; the
// node's number alone for a list of another count.
KrParseStatus KrMessageDigestFunction::parse(KrScriptPoint &reader, bool) {
  // The list is read into a local array of the largest size, as the node has just two slots and a
  // script may write more arguments than that.
  KrExpression *arguments[kMostArguments] = {};
  uint32_t count = 0;
  if (parseArgumentList(reader, arguments, count) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMessageDigest);
  if (count != 2) {
    // With one argument or three, the expressions parsed so far belong to no node, so they are
    // freed here before the failure is returned.
    releaseArguments(arguments, count);
    return KrParseFail(reader, kKrParseErrorMessageDigest);
  }
  // Ownership passes to the node's slots only once the count is known to be right, so a refused
  // call leaves them as they were.
  m_arguments[0] = arguments[0];
  m_arguments[1] = arguments[1];
  return kKrParseStatusNormal;
}
void KrMessageDigestFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrName> algorithm;
  KrAutoValue<__KrData> data;
  // The algorithm comes first in the script and is evaluated first, but the operation below takes
  // the data before it.
  if (!context.evalExprAsName(m_arguments[0], kKrExecErrorMessageDigestAlgorithm, algorithm.out()) ||
      !EvalData(context, m_arguments[1], kKrExecErrorMessageDigestData, data))
    return;
  __KrData *digest = nullptr;
  const bool answered = KrSecurityEvalMessageDigest(context, data.get(), KrNameGetString(algorithm.get()), digest);
  AnswerData(context, answered, digest, r_value);
}

KrParseStatus KrHttpProxyForUrlFunction::parse(KrScriptPoint &reader, bool) {
  // The whole slot array is handed over; with two arguments the third slot stays without an
  // expression, which eval allows for.
  if (parseTwoOrThreeArguments(reader, m_arguments) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorHttpProxyForUrl);
  return kKrParseStatusNormal;
}
void KrHttpProxyForUrlFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> url, host, script;
  // All three arguments share one error number, so the number alone doesn't tell which of them
  // failed.
  if (!context.evalExprAsString(m_arguments[0], kKrExecErrorHttpProxyForUrlArgument, url.out()) ||
      !context.evalExprAsString(m_arguments[1], kKrExecErrorHttpProxyForUrlArgument, host.out()) ||
      !context.evalOptionalExprAsNullableString(m_arguments[2], kKrExecErrorHttpProxyForUrlArgument, script.out()))
    return;
  __KrString *proxy = nullptr;
  // A null script, as when the third argument is left out, selects the operation without one. The
  // test is on the pointer, so only null takes that path.
  const bool answered =
      script.get() == nullptr
          ? KrNetworkEvalHttpProxyForUrl(context, url.get(), host.get(), proxy)
          : KrNetworkEvalHttpProxyForUrlWithScript(context, url.get(), host.get(), script.get(), proxy);
  AnswerText(context, answered, proxy, r_value);
}
