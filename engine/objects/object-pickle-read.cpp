// Reading object pickles. Pickles come from the clipboard, that is from any
// program, so every section's length is checked against the bytes there
// are before anything is read from it, each block is read from a stream
// that ends with its section, and a pickle that does not read whole gives
// nothing: what was read of it is deleted again.
#include <cstring>
#include <new>

#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/field.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/stack-file.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/stream.h"
#include "foundation/data.h"

namespace {

constexpr uint8_t kStackTag = 3;
constexpr uint8_t kCardTag = 4;
constexpr uint8_t kStyledTextTag = 25;
// A header, then the payload's length.
constexpr uint32_t kSectionHeaderSize = kKrStackFileHeaderSize + 4;

// Gives the per-card data a pickle stores for card 0 (the card it was
// copied from) to the card it is pasted onto; shared texts and hilites
// stay under 0, which means every card.
class KrPickleCardDataRekey : public KrObjectVisitor {
 public:
  explicit KrPickleCardDataRekey(uint32_t card_id) : m_card_id(card_id) {}
  bool onField(KrField *field) override { return rekey(field, kKrFieldFlagSharedText); }
  bool onButton(KrButton *button) override { return rekey(button, kKrButtonFlagSharedHilite); }

 private:
  bool rekey(KrControl *control, uint32_t shared) {
    if (control->getFlag(shared)) return true;
    if (KrCardData *data = control->getCardData(0, false)) data->setId(m_card_id);
    return true;
  }
  uint32_t m_card_id;
};

// An empty object of the tag's class, its parent set; null for a tag that
// names no class a pickle carries.
KrObject *Create(uint8_t tag, KrStack *target) {
  KrObject *object;
  if (tag == kStackTag) {
    KrStack *stack;
    return KrModeCreateStack(stack) ? stack : nullptr;
  }
  if (tag == kCardTag) {
    object = new (std::nothrow) KrCard;
  } else if (tag == kKrRecordTagAudioClip) {
    object = new (std::nothrow) KrAudioClip;
  } else if (tag == kKrRecordTagVideoClip) {
    object = new (std::nothrow) KrVideoClip;
  } else if (tag == kStyledTextTag) {
    object = new (std::nothrow) KrStyledText;
  } else {
    object = KrControlRecordCreate(tag);
  }
  if (object != nullptr && target != nullptr) object->setParent(target);
  return object;
}

KrIOStatus LoadRecord(KrObject *object, uint8_t tag, KrStream *stream, uint32_t version) {
  if (tag == kStackTag) {
    // A stack's record carries its substacks after it, as in a stack file.
    KrStack *stack = static_cast<KrStack *>(object);
    KR_TRY(stack->loadStackRecord(stream, version, tag));
    stack->markSharedGroups();
    return stack->loadSubstacks(stream, version);
  }
  if (tag == kKrRecordTagAudioClip || tag == kKrRecordTagVideoClip) return KrClipRecordLoad(object, stream, version);
  if (KrControlRecordIsTag(tag)) return KrControlRecordLoad(static_cast<KrControl *>(object), stream, version);
  KR_TRY(object->load(stream, version));
  if (tag == kCardTag) return static_cast<KrCard *>(object)->loadControls(stream, version);
  return kKrIOStatusSuccess;
}

uint32_t ReadLength(const uint8_t *bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The section's object: its one block, or of a legacy section's three
// copies the newest that reads.
KrObject *ReadSection(const uint8_t *payload, uint32_t length, uint32_t version, KrStack *target) {
  KrStream *stream = KrMemoryStreamCreateWithData(payload, length);
  if (stream == nullptr) return nullptr;
  KrObject *kept = nullptr;
  if (KrObjectPickleReadObject(stream, version, target, kept) && version == kKrFileVersionExtended) {
    for (uint32_t newer : {kKrFileVersionUTF8Tooltip, kKrFileVersionUnicode}) {
      KrObject *copy;
      if (!KrObjectPickleReadObject(stream, newer, target, copy)) break;
      KrObjectPickleDelete(kept);
      kept = copy;
    }
  }
  KrStreamClose(stream);
  KrStackFileFontTableClear();
  return kept;
}

void DeleteRing(KrObject *&x_ring) {
  while (x_ring != nullptr) KrObjectPickleDelete(x_ring->removeFrom(x_ring));
}

}  // namespace

bool KrObjectPickleReadObject(KrStream *stream, uint32_t version, KrStack *target, KrObject *&r_object) {
  r_object = nullptr;
  const uint8_t charset_before = KrReadingMacCharset;
  uint8_t charset, tag;
  KrIOStatus status = KrIOReadUInt8(charset, stream);
  KrReadingMacCharset = charset != 0;
  if (status == kKrIOStatusSuccess) status = KrStackFileFontTableLoad(stream, version);
  if (status == kKrIOStatusSuccess) status = KrIOReadUInt8(tag, stream);
  KrObject *object = status == kKrIOStatusSuccess ? Create(tag, target) : nullptr;
  if (object != nullptr) status = LoadRecord(object, tag, stream, version);
  uint8_t end = 1;
  if (object != nullptr && status == kKrIOStatusSuccess) status = KrIOReadUInt8(end, stream);
  KrReadingMacCharset = charset_before;
  if (object == nullptr || status != kKrIOStatusSuccess || end != 0) {
    if (object != nullptr) KrObjectPickleDelete(object);
    return false;
  }
  // A stack's per-card data already names its own cards; a card's stays
  // under its own id until the card is placed.
  if (tag != kStackTag && tag != kCardTag) {
    KrCard *card = target != nullptr ? target->getCurrentCard() : nullptr;
    KrPickleCardDataRekey rekey(card != nullptr ? card->getId() : 0);
    object->visit(kKrVisitChildren, 0, &rekey);
  }
  r_object = object;
  return true;
}

KrObject *KrObjectUnpickle(__KrData *data, KrStack *target) {
  const uint32_t length = data != nullptr ? KrDataGetLength(data) : 0;
  if (length == 0) return nullptr;
  const uint8_t *bytes = KrDataGetBytePtr(data);
  KrObject *ring = nullptr;
  for (uint32_t at = 0; at < length;) {
    uint32_t version;
    if (length - at < kSectionHeaderSize || !KrStackFileParseHeader(bytes + at, version) ||
        version < kKrFileVersionExtended || version > kKrFileVersionNewest) {
      DeleteRing(ring);
      break;
    }
    const uint32_t size = ReadLength(bytes + at + kKrStackFileHeaderSize);
    at += kSectionHeaderSize;
    KrObject *object = size <= length - at ? ReadSection(bytes + at, size, version, target) : nullptr;
    if (object == nullptr) {
      DeleteRing(ring);
      break;
    }
    object->appendTo(ring);
    at += size;
  }
  KrStackFileFontTableClear();
  return ring;
}

void KrObjectPickleDelete(KrObject *object) {
  if (object == nullptr) return;
  if (object->getType() == kKrObjectTypeCard) {
    KrCard *card = static_cast<KrCard *>(object);
    // Without a parent no entry looks its control up in the target stack:
    // only the controls the pickle made go.
    card->setParent(nullptr);
    if (KrCardControlRef *entry = card->getControlRefs()) {
      do {
        KrControl *control = entry->getControl();
        entry->setControl(nullptr);
        delete control;
        entry = entry->next();
      } while (entry != card->getControlRefs());
    }
  }
  delete object;
}
