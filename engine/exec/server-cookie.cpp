// Cookies: taken and ignored, as there is no page to send them with.
#include "engine/exec/server-cookie.h"

void KrServerExecSetCookie(KrExecContext &, __KrString *, __KrString *, __KrString *, __KrString *, int32_t, bool,
                           bool) {}
