// Control and clip records in their least form: the object record and the
// custom property sets, a group's children after them. The classes' own
// fields join these records as the classes are built.
#include "engine/objects/control-record.h"

#include <new>

#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"

namespace {

// Closes a group's children.
constexpr uint8_t kGroupEndTag = 6;
constexpr uint8_t kGroupTag = 5;
constexpr uint8_t kScrollbarTag = 15;
// Groups nest by recursion, so a damaged or hostile file must not nest them
// deeper than the stack allows; no real file comes near.
constexpr uint32_t kDeepestGroup = 256;

struct ControlClass {
  uint8_t tag;
  uint32_t type;
  KrControl *(*create)();
};

template <typename T>
KrControl *Create() {
  return new (std::nothrow) T;
}

constexpr ControlClass kControlClasses[] = {
    {kGroupTag, kKrObjectTypeGroup, Create<KrGroup>},
    {8, kKrObjectTypeButton, Create<KrButton>},
    {10, kKrObjectTypeField, Create<KrField>},
    {14, kKrObjectTypeImage, Create<KrImage>},
    {kScrollbarTag, kKrObjectTypeScrollbar, Create<KrScrollbar>},
    {16, kKrObjectTypeMagnifier, Create<KrMagnifier>},
    {17, kKrObjectTypeColorPalette, Create<KrColorPalette>},
    {18, kKrObjectTypeGraphic, Create<KrGraphic>},
    {19, kKrObjectTypeEPS, Create<KrEPS>},
    {23, kKrObjectTypePlayer, Create<KrPlayer>},
    {28, kKrObjectTypeWidget, Create<KrWidget>},
};

// A magnifier's record is its object record alone: stored files hold no
// property sets after it.
bool HasPropertySets(const KrObject *object) { return object->getType() != kKrObjectTypeMagnifier; }

// A button's per-card hilites, and a field's per-card texts and own
// scrollbars, follow their custom property sets.
KrIOStatus SaveBody(KrObject *object, KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KrIOStatus status = object->save(stream, part, force_extended, version);
  if (status != kKrIOStatusSuccess || !HasPropertySets(object)) return status;
  status = object->saveCustomPropertySets(stream, version);
  if (status != kKrIOStatusSuccess) return status;
  if (KrButton *button = KrAsButton(object)) return button->saveHilites(stream, part);
  if (KrField *field = KrAsField(object)) return field->saveTexts(stream, part, force_extended, version);
  return kKrIOStatusSuccess;
}

KrIOStatus LoadBody(KrObject *object, KrStream *stream, uint32_t version) {
  KrIOStatus status = object->load(stream, version);
  if (status != kKrIOStatusSuccess || !HasPropertySets(object)) return status;
  status = object->loadCustomPropertySets(stream, version);
  if (status != kKrIOStatusSuccess) return status;
  if (KrButton *button = KrAsButton(object)) return button->loadHilites(stream);
  if (KrField *field = KrAsField(object)) return field->loadTexts(stream, version);
  return kKrIOStatusSuccess;
}

// The children are stored at their unscrolled places, so that a group read
// back unscrolled shows them where they belong.
KrIOStatus SaveChildren(KrGroup *group, KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  const KrOffset saved = KrSaveOffset;
  KrSaveOffset = {int16_t(saved.dx + group->getHScroll()), int16_t(saved.dy + group->getVScroll())};
  KrIOStatus status = kKrIOStatusSuccess;
  for (KrControl *scrollbar : {group->getVScrollbar(), group->getHScrollbar()}) {
    if (scrollbar != nullptr && status == kKrIOStatusSuccess)
      status = KrControlRecordSave(scrollbar, stream, part, force_extended, version);
  }
  if (KrControl *child = group->getControls(); child != nullptr && status == kKrIOStatusSuccess) {
    do {
      status = KrControlRecordSave(child, stream, part, force_extended, version);
      child = static_cast<KrControl *>(child->nextNode());
    } while (status == kKrIOStatusSuccess && child != group->getControls());
  }
  KrSaveOffset = saved;
  if (status != kKrIOStatusSuccess) return status;
  return KrIOWriteUInt8(kGroupEndTag, stream);
}

KrIOStatus LoadControl(KrControl *control, KrStream *stream, uint32_t version, uint32_t depth);

// The children up to tag 6. The ones read stay with the group when a later
// one fails; any tag other than a control's or 6 belongs to the caller.
KrIOStatus LoadChildren(KrGroup *group, KrStream *stream, uint32_t version, uint32_t depth) {
  KrControl *ring = nullptr;
  KrIOStatus status;
  bool ended = false;
  for (;;) {
    uint8_t tag;
    status = KrIOReadUInt8(tag, stream);
    if (status != kKrIOStatusSuccess) break;
    if ((ended = tag == kGroupEndTag)) break;
    if (!KrControlRecordIsTag(tag)) {
      status = KrStreamSeekBy(stream, -1);
      break;
    }
    KrControl *child = KrControlRecordCreate(tag);
    if (child == nullptr) {
      status = kKrIOStatusError;
      break;
    }
    child->setParent(group);
    status = LoadControl(child, stream, version, depth + 1);
    if (status != kKrIOStatusSuccess) {
      delete child;
      break;
    }
    // A scrollbar is the group's own while the group has one to take.
    if (tag == kScrollbarTag) {
      const bool vertical = group->getFlag(kKrGroupFlagVScrollbar) && group->getVScrollbar() == nullptr;
      if (vertical || (group->getFlag(kKrGroupFlagHScrollbar) && group->getHScrollbar() == nullptr)) {
        group->adoptScrollbar(child, vertical);
        continue;
      }
    }
    if (tag == kGroupTag) {
      // A nested group is never a background.
      child->setFlag(false, kKrGroupFlagShared);
      child->setFlag(true, kKrGroupFlagGroupOnly);
    }
    child->appendTo(ring);
  }
  if (ring != nullptr) group->setControls(ring);
  if (ended) group->childrenLoaded(version);
  return status;
}

KrIOStatus LoadControl(KrControl *control, KrStream *stream, uint32_t version, uint32_t depth) {
  KrIOStatus status = LoadBody(control, stream, version);
  if (status != kKrIOStatusSuccess || control->getType() != kKrObjectTypeGroup) return status;
  if (depth >= kDeepestGroup) return kKrIOStatusError;
  // A background is shared until the cards that place it say otherwise.
  KrGroup *group = static_cast<KrGroup *>(control);
  if (group->isBackground()) group->setFlag(true, kKrGroupFlagShared);
  return LoadChildren(group, stream, version, depth);
}

}  // namespace

uint8_t KrControlRecordTag(uint32_t type) {
  for (const ControlClass &item : kControlClasses) {
    if (item.type == type) return item.tag;
  }
  return 0;
}

KrControl *KrControlRecordCreate(uint8_t tag) {
  for (const ControlClass &item : kControlClasses) {
    if (item.tag == tag) return item.create();
  }
  return nullptr;
}

bool KrControlRecordIsTag(uint8_t tag) {
  for (const ControlClass &item : kControlClasses) {
    if (item.tag == tag) return true;
  }
  return false;
}

KrIOStatus KrControlRecordSave(KrControl *control, KrStream *stream, uint32_t part, bool force_extended,
                               uint32_t version) {
  uint8_t tag = KrControlRecordTag(control->getType());
  if (tag == 0) return kKrIOStatusError;
  // A player made for one playback leaves only its property sets.
  if (KrPlayer *player = KrAsPlayer(control); player != nullptr && player->isDisposable())
    return player->saveCustomPropertySets(stream, version);
  KrIOStatus status = KrIOWriteUInt8(tag, stream);
  if (status == kKrIOStatusSuccess) status = SaveBody(control, stream, part, force_extended, version);
  if (status != kKrIOStatusSuccess || tag != kGroupTag) return status;
  return SaveChildren(static_cast<KrGroup *>(control), stream, part, force_extended, version);
}

KrIOStatus KrControlRecordLoad(KrControl *control, KrStream *stream, uint32_t version) {
  return LoadControl(control, stream, version, 0);
}

KrIOStatus KrClipRecordSave(KrObject *clip, KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  uint8_t tag = clip->getType() == kKrObjectTypeAudioClip ? kKrRecordTagAudioClip : kKrRecordTagVideoClip;
  KrIOStatus status = KrIOWriteUInt8(tag, stream);
  if (status != kKrIOStatusSuccess) return status;
  return SaveBody(clip, stream, part, force_extended, version);
}

KrIOStatus KrClipRecordLoad(KrObject *clip, KrStream *stream, uint32_t version) {
  return LoadBody(clip, stream, version);
}
