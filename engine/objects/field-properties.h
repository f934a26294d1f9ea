// The field's property tables: the whole-field rows, the rows of its text
// forms, of character chunks and of line chunks, each in its own file and
// chained in that order to the control table, so that the lookup finds a
// field's own rows before those of its base classes.
#pragma once

#include <cstdint>

#include "engine/objects/field.h"
#include "engine/script/property-table.h"

struct __KrName;

extern const KrPropertyTable kKrFieldPropertyTable;      // field-properties.cpp
extern const KrPropertyTable kKrFieldTextPropertyTable;  // field-text-properties.cpp
extern const KrPropertyTable kKrFieldCharPropertyTable;  // field-char-properties.cpp
extern const KrPropertyTable kKrFieldLinePropertyTable;  // field-line-properties.cpp

// What a chunk row of the field is applied to: the field, the card whose
// text is meant (0 for the current card), the marked run of the field's
// text [start, end) in field-wide UTF-16 indices (an empty run when the
// chunk marks none) and, for keyed rows, the key (none otherwise).
struct KrFieldChunk {
  KrField *field;
  uint32_t part;
  int32_t start;
  int32_t end;
  __KrName *key;
};
KrFieldChunk KrFieldChunkOf(void *target);

// ---- Whole-field rows (field-properties.cpp).

// ---- Text forms of the field and its chunks (field-text-properties.cpp).

// ---- Character properties of chunks (field-char-properties.cpp).

// ---- Paragraph properties of line chunks (field-line-properties.cpp).
