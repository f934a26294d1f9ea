// The field's control record over a memory stream (the record, its custom
// property sets, per-card texts and own scrollbars): the input's first byte
// picks the file version; a field that reads keeps its settings in range,
// shows every card's text as paragraphs, and is written again in its
// version, whole and as one card's part.
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1300, 2000, 2400, 2700, 5500, 6999, 7000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrField>(data, size, kVersions, [](KrField *control, uint32_t version) {
    if (control->getTextDirection() < -1 || control->getTextDirection() > 255) __builtin_trap();
    if (control->getFlag(kKrFieldFlagHasTabStops) == control->getTabStops().empty()) __builtin_trap();
    if (KrCardData *entry = control->getCardDataRing()) {
      do {
        // An entry read without paragraphs gets one empty paragraph of no
        // owner until the field shows it.
        const bool read_some = entry->peekParagraphs() != nullptr;
        KrParagraph *paragraphs = entry->getParagraphs();
        if (paragraphs == nullptr || (read_some && paragraphs->getField() != control)) __builtin_trap();
        entry = static_cast<KrCardData *>(entry->nextNode());
      } while (entry != control->getCardDataRing());
    }
    KrFuzzSaveControlRecord(control, 0, version);
    KrFuzzSaveControlRecord(control, 1, version);
  });
}
