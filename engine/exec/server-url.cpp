// The default URL operations: none has anything to do.
#include "engine/exec/server-url.h"

// Returns at once from each URL operation without reading or retaining the url or the data, so the
// caller's references stay as they were.
void KrServerExecDefaultGetUrl(KrExecContext &, __KrString *) {}
void KrServerExecDefaultPutUrl(KrExecContext &, __KrString *, __KrValue *) {}
void KrServerExecDefaultPostUrl(KrExecContext &, __KrString *, __KrValue *) {}
void KrServerExecDefaultDeleteUrl(KrExecContext &, __KrString *) {}
void KrServerExecDefaultLoadUrl(KrExecContext &, __KrString *) {}
void KrServerExecDefaultUnloadUrl(KrExecContext &, __KrString *) {}
