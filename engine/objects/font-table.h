// The stack file font table: object records store a 16-bit index into it in
// place of their fonts. One engine-wide table is built from the object tree
// before a stack or pickle is written, read back before its objects, and
// emptied when the file or section is done.
#pragma once

#include <cstdint>

#include "engine/runtime/stream-status.h"
#include "foundation/foundation.h"

class KrObject;
class KrStream;

// The size word's unicode bit; bits 0-14 are the text size.
constexpr uint16_t kKrFontTableUnicode = 0x8000;

// The table starts empty. Releases every name and the storage.
void KrStackFileFontTableClear();
// Clears, then adds the fonts of the object and everything it holds.
void KrStackFileFontTableBuild(KrObject *object, uint32_t part);
// A 16-bit count, then size, style and name of each entry (the name of a
// unicode entry followed by ",unicode").
KrIOStatus KrStackFileFontTableSave(KrStream *stream, uint32_t version);
// Clears, then reads a table.
KrIOStatus KrStackFileFontTableLoad(KrStream *stream, uint32_t version);
// The first entry equal in all four; without one the last entry (0xFFFF
// when the table is empty).
uint16_t KrStackFileFontTableFind(__KrName *name, uint16_t style, uint16_t size, bool unicode);
// As find, appending the font when it is missing and adding is allowed.
uint16_t KrStackFileFontTableAdd(__KrName *name, uint16_t style, uint16_t size, bool unicode, bool may_add);
// The entry, or for an index past the end "Helvetica" 14 plain (style 0x55).
// The name is borrowed.
void KrStackFileFontTableGetEntry(uint16_t index, __KrName *&r_name, uint16_t &r_style, uint16_t &r_size,
                                  bool &r_unicode);
uint32_t KrStackFileFontTableGetCount();
