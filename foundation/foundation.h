// The foundation's public interface in one include, and its start-up and
// shutdown, which run every component's initialiser and finaliser in order.
#pragma once

#include "foundation/array.h"
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/list.h"
#include "foundation/locale.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/record.h"
#include "foundation/set.h"
#include "foundation/stream.h"
#include "foundation/string-index.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/unicode.h"
#include "foundation/value.h"

[[nodiscard]] bool KrInitialize();
void KrFinalize();
