// The two stored forms of arrays inside stack files. Legacy: the elements
// that are not arrays as counted native texts. Typed: every element as a
// record of its kind, nested arrays included (with arrays_only, only the
// nested arrays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/stream.h"
#include "foundation/foundation.h"

class KrObjectInputStream;
class KrObjectOutputStream;

// The forms that store an array's keys: UTF-8 (the typed values); native
// text ending at a zero byte (the typed form's records); and the custom
// property sets of files before 7000, whose nested arrays go in that form
// and whose other values in legacy records, their keys native text of at
// most 254 bytes.
enum KrArrayKeyForm : uint8_t { kKrArrayKeysUTF8, kKrArrayKeysTyped, kKrArrayKeysPropertySet };

// An element with its key as a form stores it.
struct KrArrayElement {
  std::string stored_key;
  __KrName *key;
  __KrValue *value;
};

// An array's elements as the form keeps them: in the order of their stored
// keys, one for keys whose stored bytes are the same, since a reader keeps
// one of those. The array's own order depends on how it was built, and an
// array read back is built otherwise: writers take these elements, so that
// what is read back writes the same bytes again. False when memory runs out.
bool KrArrayGetStoredElements(__KrArray *array, KrArrayKeyForm form, std::vector<KrArrayElement> &r_elements);

// The bytes an element takes in the typed form, its nested arrays
// included; the size field it writes is one less.
uint32_t KrArrayMeasureElement(const KrArrayElement &element);
uint32_t KrArrayMeasureObjectStream(__KrArray *array, bool arrays_only);
KrIOStatus KrArrayReadStringsFromStream(__KrArray *array, KrStream *stream);
KrIOStatus KrArrayWriteStringsToStream(__KrArray *array, KrStream *stream);
KrIOStatus KrArrayReadFromObjectStream(__KrArray *array, KrObjectInputStream &stream);
KrIOStatus KrArrayWriteToObjectStream(__KrArray *array, bool arrays_only, KrObjectOutputStream &stream);
