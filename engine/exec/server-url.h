// What happens to a URL message that no script handled: this system carries
// no network protocol of its own, so nothing does; the result and it keep
// what the caller set.
#pragma once

#include "engine/script/exec-context.h"

void KrServerExecDefaultGetUrl(KrExecContext &context, __KrString *url);
void KrServerExecDefaultPutUrl(KrExecContext &context, __KrString *url, __KrValue *data);
void KrServerExecDefaultPostUrl(KrExecContext &context, __KrString *url, __KrValue *data);
void KrServerExecDefaultDeleteUrl(KrExecContext &context, __KrString *url);
void KrServerExecDefaultLoadUrl(KrExecContext &context, __KrString *url);
void KrServerExecDefaultUnloadUrl(KrExecContext &context, __KrString *url);
