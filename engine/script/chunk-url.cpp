// Chunks of URLs: the content fetched for reading and for marking, and puts
// into a marked run of it written back to the URL.
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/url-access.h"
#include "engine/script/variable.h"

namespace {

// KrUrlGet answers empty content when it fails, so only the text it leaves in
// the result tells the failure apart from an empty file.
bool ResultHoldsText() {
  if (Krresult == nullptr) return false;
  return Krresult->getValue() != kKrNull && !Krresult->isEmpty();
}

bool Fetch(KrExecContext &context, __KrString *url, __KrValue *&r_content) {
  KrUrlGet(context, url, r_content);
  if (!context.hasError()) return true;
  KrValueRelease(r_content);
  r_content = nullptr;
  context.throwError(kKrExecErrorChunkValue, url);
  return false;
}

}  // namespace

bool KrChunk::fetchUrl(KrExecContext &context, __KrValue *&r_content) {
  KrAutoValue<__KrString> url;
  return context.evalExprAsString(m_url->start, kKrExecErrorChunkValue, url.out()) && Fetch(context, url.get(), r_content);
}

bool KrEngineMarkUrl(KrExecContext &context, __KrString *url, bool bytes, KrTextMark &r_mark) {
  if (Krresult != nullptr) Krresult->clear();
  KrAutoValue<> content;
  if (!Fetch(context, url, content.out())) return false;
  if (ResultHoldsText()) return false;
  if (KrChunkMarkWhole(context, content.get(), bytes, r_mark)) return true;
  context.throwError(kKrExecErrorChunkValue, url);
  return false;
}

bool KrChunk::markUrlText(KrExecContext &context, bool delimiter, bool pad, KrChunkPutMode mode, __KrString *&r_url,
                          KrTextMark &r_mark) {
  KrAutoValue<__KrString> url;
  if (!context.evalExprAsString(m_url->start, kKrExecErrorChunkExpression, url.out())) return false;
  if (mode == kKrChunkPutModeInto && hasNoTextComponents()) {
    r_mark.setAndRelease(nullptr);
    r_mark.finish = 2147483647;
  } else {
    if (!KrEngineMarkUrl(context, url.get(), isBytesOnly(), r_mark)) return false;
    if (!markTextComponents(context, pad, delimiter, r_mark)) {
      context.throwError(kKrExecErrorChunkMark);
      return false;
    }
  }
  r_url = url.take();
  return true;
}

bool KrEngineExecPutIntoUrlChunk(KrExecContext &context, __KrValue *value, KrChunkPutMode mode, __KrString *url,
                                 const KrTextMark &mark) {
  KrAutoValue<> changed;
  if (mark.value == nullptr)
    changed.reset(KrValueRetain(value));
  else if (!KrChunkReplaceMarkedRun(context, value, mode, mark, changed.out()))
    return false;
  KrUrlPut(context, url, changed.get());
  return !context.hasError();
}

bool KrChunk::putIntoUrl(KrExecContext &context, KrChunkPutMode mode, __KrValue *value, bool delimiter, bool pad) {
  KrAutoValue<__KrString> url;
  KrTextMark mark;
  // A fetch that failed leaves the URL alone and its text in the result.
  if (!markUrlText(context, delimiter, pad, mode, url.out(), mark)) return !context.hasError();
  return KrEngineExecPutIntoUrlChunk(context, value, mode, url.get(), mark);
}
