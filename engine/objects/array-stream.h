// The two stored forms of arrays inside stack files. Legacy: the elements
// that are not arrays as counted native texts. Typed: every element as a
// record of its kind, nested arrays included (with arrays_only, only the
// nested arrays).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/stream.h"
#include "foundation/foundation.h"

class KrObjectInputStream;
class KrObjectOutputStream;

// An array's elements in the order of their keys' texts. An array's own
// order depends on how it was built, and an array read back is built
// otherwise: writers take this order, so that equal arrays write equal bytes
// and a saved file settles. False when memory runs out.
struct KrArrayElement {
  __KrName *key;
  __KrValue *value;
};
bool KrArrayGetElementsInKeyOrder(__KrArray *array, std::vector<KrArrayElement> &r_elements);

uint32_t KrArrayMeasureElement(__KrName *key, __KrValue *value);
uint32_t KrArrayMeasureObjectStream(__KrArray *array, bool arrays_only);
KrIOStatus KrArrayReadStringsFromStream(__KrArray *array, KrStream *stream);
KrIOStatus KrArrayWriteStringsToStream(__KrArray *array, KrStream *stream);
KrIOStatus KrArrayReadFromObjectStream(__KrArray *array, KrObjectInputStream &stream);
KrIOStatus KrArrayWriteToObjectStream(__KrArray *array, bool arrays_only, KrObjectOutputStream &stream);
