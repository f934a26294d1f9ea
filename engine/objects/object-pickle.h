// Object pickles: objects (controls, cards, stacks, clips, styled text) as
// one self-contained byte string that copy and cut put on the clipboard and
// paste reads back, in this engine or another. Each object is a section: an
// 8-byte "QIVO" header naming its format, a big-endian length and one
// object block (charset byte, font table, record, a card's controls, 0).
// For older receivers a section may hold the object three times, in the
// 2.7, 5.5 and 7.0 formats, of which the reader keeps the newest it reads.
#pragma once

#include <cstdint>

#include "engine/runtime/stream-status.h"
#include "foundation/foundation.h"

class KrObject;
class KrStack;
class KrStream;

// A pickle being written: its bytes so far, whether a write failed, and
// whether objects that fit the 7.0 format also go in the older ones.
struct KrObjectPickleContext {
  KrStream *stream;
  bool failed;
  bool legacy;
};

// A context over a new memory stream; null when memory runs out.
KrObjectPickleContext *KrObjectPickleCreate(bool legacy);
// Appends one section for the object (the part picks a card's per-card
// data). A failure marks the context failed; nothing of that section stays
// usable and finishing then hands out nothing.
void KrObjectPickleWrite(KrObjectPickleContext *context, KrObject *object, uint32_t part);
// The bytes as a data value, and the context freed in every case; false,
// with no data, when a write failed or memory ran out. A null context
// answers false.
bool KrObjectPickleFinish(KrObjectPickleContext *context, __KrData *&r_data);
// A pickle of the one object in the current format.
bool KrObjectPickleToData(KrObject *object, uint32_t part, __KrData *&r_data);

// One object block in the format of the version.
KrIOStatus KrObjectPickleWriteObject(KrStream *stream, uint32_t version, KrObject *object, uint32_t part);

// Every object of the pickle as a ring in section order, made for pasting
// into the target stack (which may be null): per-card data stored for card
// 0 is given to the target's current card, or to a pickled card itself. Null
// for empty or unreadable data: a damaged section, or stray bytes after the
// last one, gives nothing, and every object read before it is deleted.
KrObject *KrObjectUnpickle(__KrData *data, KrStack *target);
// One object block of the version; false, with nothing made, when it does
// not read.
bool KrObjectPickleReadObject(KrStream *stream, uint32_t version, KrStack *target, KrObject *&r_object);
// Deletes an object that an unpickle made and that was not placed: a
// card's controls go with it.
void KrObjectPickleDelete(KrObject *object);
