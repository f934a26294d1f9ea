// The text forms of the player's media values. These values are only ever
// produced: their parsers take nothing from a text.
#include "engine/objects/player-media-types.h"

#include <iterator>

#include "engine/objects/player.h"
#include "engine/script/exec-context.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

namespace {

// "flash" shares the bit of "sprite".
const KrEnumTypeInfoRow kMediaTypeRows[] = {
    {"video", 0, 0}, {"audio", 1, 0}, {"text", 2, 0}, {"qtvr", 3, 0}, {"sprite", 4, 0}, {"flash", 4, 0},
};

// The second column holds the status constants themselves, not bit numbers as in the media types
// above.
const KrEnumTypeInfoRow kStatusRows[] = {
    {"", kKrPlayerStatusNone, 0},
    {"loading", kKrPlayerStatusLoading, 0},
    {"playing", kKrPlayerStatusPlaying, 0},
    {"paused", kKrPlayerStatusPaused, 0},
};

// Reports success and leaves the storage as it was; the text is not looked at.
bool ParseNothing(KrExecContext &, __KrString *, void *) { return true; }
// For the types whose formatters read plain numbers. A track holds a string and has its own
// FreeTrack.
void FreeNothing(KrExecContext &, void *) {}

// The common end of the formatters. When the text could not be made, the pending error is dropped,
// the call fails and r_value is left untouched.
bool Deliver(KrExecContext &context, bool made, __KrString *text, KrExecValue &r_value) {
  if (!made) return context.dropErrorAndFail();
  KrExecValueSetFromValue(r_value, text);
  return true;
}

// Writes the six values as three lines of pairs: the first and second, the third and fourth, the
// fifth and sixth.
bool FormatConstraints(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const float *v = static_cast<const KrPlayerConstraints *>(storage)->values;
  __KrString *text = nullptr;
  const bool made = KrStringFormat(text, "%f,%f\n%f,%f\n%f,%f", double(v[0]), double(v[1]), double(v[2]),
                                   double(v[3]), double(v[4]), double(v[5]));
  return Deliver(context, made, text, r_value);
}

// A track with id 2, name Sound, offset 0 and duration 6000 reads "2,Sound,0,6000".
bool FormatTrack(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrPlayerTrack &track = *static_cast<const KrPlayerTrack *>(storage);
  __KrString *text = nullptr;
  const bool made = KrStringFormat(text, "%d,%@,%d,%d", int(track.id),
                                   track.name != nullptr ? track.name : kKrEmptyString, int(track.offset),
                                   int(track.duration));
  return Deliver(context, made, text, r_value);
}

void FreeTrack(KrExecContext &, void *storage) {
  KrPlayerTrack &track = *static_cast<KrPlayerTrack *>(storage);
  KrValueRelease(track.name);
  // Cleared so that the storage no longer points at a string whose reference has been given up.
  track.name = nullptr;
}

// Kind 0 is a panorama and every other value an object, so this cannot fail on an unknown kind: id
// 5 with kind 1 reads "5,object".
bool FormatNode(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrPlayerNode &node = *static_cast<const KrPlayerNode *>(storage);
  __KrString *text = nullptr;
  const bool made = KrStringFormat(text, "%d,%s", int(node.id), node.kind == 0 ? "panorama" : "object");
  return Deliver(context, made, text, r_value);
}

bool FormatHotSpot(KrExecContext &context, void *storage, KrExecValue &r_value) {
  // Indexed by the hot spot's kind, so the order is part of the meaning: 0 is link, 1 url, 2
  // undefined.
  static const char *const kKinds[] = {"link", "url", "undefined"};
  const KrPlayerNode &spot = *static_cast<const KrPlayerNode *>(storage);
  __KrString *text = nullptr;
  // The range is tested before the table is indexed. A kind of 3 or more makes no text, and
  // Deliver then fails the call.
  const bool made = spot.kind < std::size(kKinds) && KrStringFormat(text, "%d,%s", int(spot.id), kKinds[spot.kind]);
  return Deliver(context, made, text, r_value);
}

}  // namespace

// The row count is taken from the array, so a row added above is counted without a change here.
const KrEnumTypeInfo kKrPlayerMediaTypesTypeInfo = {"Interface.MediaTypes", uint32_t(std::size(kMediaTypeRows)),
                                                    kMediaTypeRows};
const KrEnumTypeInfo kKrPlayerStatusTypeInfo = {"Interface.PlayerStatus", uint32_t(std::size(kStatusRows)),
                                                kStatusRows};
// The functions get the storage as a bare pointer, so the size given here must be that of the type
// they cast it to.
const KrCustomTypeInfo kKrPlayerConstraintsTypeInfo = {"Multimedia.QTVRConstraints", sizeof(KrPlayerConstraints),
                                                       ParseNothing, FormatConstraints, FreeNothing};
const KrCustomTypeInfo kKrPlayerTrackTypeInfo = {"Multimedia.Track", sizeof(KrPlayerTrack), ParseNothing, FormatTrack,
                                                 FreeTrack};
const KrCustomTypeInfo kKrPlayerNodeTypeInfo = {"Multimedia.QTVRNode", sizeof(KrPlayerNode), ParseNothing, FormatNode,
                                                FreeNothing};
// Hot spots share the node's storage type and differ from nodes in the formatter, which reads kind
// by another table.
const KrCustomTypeInfo kKrPlayerHotSpotTypeInfo = {"Multimedia.QTVRHotSpot", sizeof(KrPlayerNode), ParseNothing,
                                                   FormatHotSpot, FreeNothing};
