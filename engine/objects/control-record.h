// The records of the objects a stack owns besides its cards: controls, each
// behind its class's tag (5 group, 8 button, 10 field, 14 image, 15
// scrollbar, 16 magnifier, 17 colour palette, 18 graphic, 19 EPS, 23 player,
// 28 widget), and audio and video clips (tags 20 and 21).
//
// The control classes do not write their own fields yet: a control's record
// is its object record followed by its custom property sets, and a group's
// also holds its children's records, closed by tag 6. A clip's record is
// its object record and its property sets.
#pragma once

#include <cstdint>

#include "engine/runtime/stream-status.h"

class KrControl;
class KrObject;
class KrStream;

constexpr uint8_t kKrRecordTagAudioClip = 20;
constexpr uint8_t kKrRecordTagVideoClip = 21;

// The tag of the control's class; 0 for an object that is no control.
uint8_t KrControlRecordTag(uint32_t type);
bool KrControlRecordIsTag(uint8_t tag);
// An empty control of the tag's class; null for a tag that names none (or
// when memory runs out).
KrControl *KrControlRecordCreate(uint8_t tag);
// The tag, then the control's record.
KrIOStatus KrControlRecordSave(KrControl *control, KrStream *stream, uint32_t part, bool force_extended,
                               uint32_t version);
// The control's record after its tag (the caller made the control from the
// tag and gave it its parent).
KrIOStatus KrControlRecordLoad(KrControl *control, KrStream *stream, uint32_t version);

// A clip's record after its tag, and its tag and record.
KrIOStatus KrClipRecordSave(KrObject *clip, KrStream *stream, uint32_t part, bool force_extended, uint32_t version);
KrIOStatus KrClipRecordLoad(KrObject *clip, KrStream *stream, uint32_t version);
