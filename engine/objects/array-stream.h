// The two stored forms of arrays inside stack files. Legacy: the elements
// that are not arrays as counted native texts. Typed: every element as a
// record of its kind, nested arrays included (with arrays_only, only the
// nested arrays).
#pragma once

#include <cstdint>

#include "engine/runtime/stream.h"
#include "foundation/foundation.h"

class KrObjectInputStream;
class KrObjectOutputStream;

uint32_t KrArrayMeasureElement(__KrName *key, __KrValue *value);
uint32_t KrArrayMeasureObjectStream(__KrArray *array, bool arrays_only);
KrIOStatus KrArrayReadStringsFromStream(__KrArray *array, KrStream *stream);
KrIOStatus KrArrayWriteStringsToStream(__KrArray *array, KrStream *stream);
KrIOStatus KrArrayReadFromObjectStream(__KrArray *array, KrObjectInputStream &stream);
KrIOStatus KrArrayWriteToObjectStream(__KrArray *array, bool arrays_only, KrObjectOutputStream &stream);
