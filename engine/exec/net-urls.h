// The network domain's URLs: deleting, posting to, loading and unloading
// them, putting into them, their status and cache, the proxy properties,
// and proxy auto-configuration. The engine serves "file:", "binfile:" and
// "resfile:" itself; every other URL becomes a message ("deleteURL",
// "postURL", "loadURL", "unloadURL", "getURLStatus", "getCachedURLs") to
// the object whose handler runs, for a script library to serve. A URL no
// handler takes has no further effect.
//
// Failures of a send (an error in the handler) leave the context in the
// error state; what could not be done is told by a text in the result.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "engine/script/url-access.h"
#include "foundation/foundation.h"

// A URL as the container of a put or a chunk expression: its text, and,
// when a chunk of it is meant, the URL's current text and the range of
// characters the chunk covers.
struct KrUrlContainer {
  __KrString *url;
  bool has_range;
  __KrString *text;
  int32_t start;
  int32_t end;
};

// The local scheme a URL names, with the length of its prefix; a local
// scheme counts only with something after the prefix (compared caselessly).
KrUrlLocalScheme KrNetworkUrlLocalScheme(__KrString *url, uint32_t &r_prefix);

void KrNetworkExecDeleteUrl(KrExecContext &context, __KrString *url);
// it receives the URL result afterwards, whether or not a handler served it.
void KrNetworkExecPostToUrl(KrExecContext &context, __KrValue *data, __KrString *url);
// The default stack is the object's own while "loadURL" is handled; a null
// message sends the empty name.
void KrNetworkExecLoadUrl(KrExecContext &context, __KrString *url, __KrName *message);
void KrNetworkExecUnloadUrl(KrExecContext &context, __KrString *url);
void KrNetworkExecPutIntoUrl(KrExecContext &context, __KrValue *value, KrChunkPutMode preposition,
                             const KrUrlContainer &container);
// The URL's content as text for the chunk evaluator, with an empty range
// (start 0, end -1).
bool KrNetworkEvalUrlChunkText(KrExecContext &context, const KrUrlContainer &container, __KrString *&r_text,
                               int32_t &r_start, int32_t &r_end);
// What the handlers leave in the result, as text.
bool KrNetworkEvalUrlStatus(KrExecContext &context, __KrString *url, __KrString *&r_status);
bool KrNetworkEvalCachedUrls(KrExecContext &context, __KrString *&r_urls);

// Proxy auto-configuration: the script's "__FindProxyForURL" (url, host),
// or empty when there is no script. With a script, it first replaces the
// one kept (an empty script only discards it); the script may call
// "__dnsResolve" (host) and "__myIpAddress" ().
bool KrNetworkEvalHttpProxyForUrl(KrExecContext &context, __KrString *url, __KrString *host, __KrString *&r_proxy);
bool KrNetworkEvalHttpProxyForUrlWithScript(KrExecContext &context, __KrString *url, __KrString *host,
                                            __KrString *script, __KrString *&r_proxy);
// Lets go of the kept script environment: at shutdown.
void KrNetworkReleaseProxyScript();

// return with a URL result: the value into the result, the URL result into
// its own variable.
void KrNetworkExecReturnWithUrlResult(KrExecContext &context, __KrValue *value, __KrValue *url_result);

// "urlresponse": the URL result as text. "ftpproxy": host and port written
// "host:port", empty when there is no host.
void KrNetworkGetUrlResponse(KrExecContext &context, __KrString *&r_value);
void KrNetworkGetFtpProxy(KrExecContext &context, __KrString *&r_value);
void KrNetworkSetFtpProxy(KrExecContext &context, __KrString *value);
