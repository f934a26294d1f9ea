// An object named by a text, as a script would name it.
#pragma once

#include "foundation/foundation.h"

class KrExecContext;
class KrObject;

// The object the text names when read as one chunk expression in the
// context (the whole text must be that chunk), with error recording held
// off; null when it names none.
KrObject *KrObjectResolveReferenceText(KrExecContext &context, __KrString *text);
