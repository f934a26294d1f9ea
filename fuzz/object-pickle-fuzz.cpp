// Object pickles as the clipboard hands them over: the input is read into a
// target stack and what reads is pickled again, in the form the input's
// first byte picks. A pickle of the current format must read back; one with
// the older formats need not, as their counted strings cannot hold a 0
// byte that a string read from the newer ones may, and neither need one of
// styled text, which has no record of its own yet.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/font-table.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/data.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  KrStack *target;
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
    KrSwapByteOrder = 1;
    target = new KrStack;
    KrCard *card = new KrCard;
    card->setId(target->newObjectId());
    target->insertCard(card);
    target->setCard(card);
  }
} s_objects;

void DeleteRing(KrObject *ring) {
  while (ring != nullptr) KrObjectPickleDelete(ring->removeFrom(ring));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  __KrData *bytes;
  if (!KrDataCreateWithBytes(input.data, static_cast<uint32_t>(input.size), bytes)) __builtin_trap();
  KrObject *ring = KrObjectUnpickle(bytes, s_objects.target);
  KrValueRelease(bytes);
  if (ring != nullptr) {
    KrObjectPickleContext *context = KrObjectPickleCreate((input.choice & 1) != 0);
    bool must_read = (input.choice & 1) == 0;
    KrObject *object = ring;
    do {
      KrObjectPickleWrite(context, object, 0);
      if (object->getType() == kKrObjectTypeNone) must_read = false;
      object = static_cast<KrObject *>(object->nextNode());
    } while (object != ring);
    __KrData *again;
    if (KrObjectPickleFinish(context, again)) {
      KrObject *copy = KrObjectUnpickle(again, s_objects.target);
      if (copy == nullptr && must_read) __builtin_trap();
      DeleteRing(copy);
      KrValueRelease(again);
    }
    DeleteRing(ring);
  }
  KrStackFileFontTableClear();
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
