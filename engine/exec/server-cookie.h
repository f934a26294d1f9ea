// Cookies of the server output: this system serves no pages, so a cookie is
// taken and ignored.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

void KrServerExecSetCookie(KrExecContext &context, __KrString *name, __KrString *value, __KrString *path,
                           __KrString *domain, int32_t expiry, bool secure, bool http_only);
