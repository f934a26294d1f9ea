// The script types of the player's media values: the media-type set, the
// playback status, and the panorama constraints, tracks, nodes and hot spots
// as texts.
#pragma once

#include <cstdint>

#include "engine/script/property-row.h"

// A track as a script value: id, name (owned), offset and duration.
struct KrPlayerTrack {
  uint32_t id;
  __KrString *name;
  uint32_t offset;
  uint32_t duration;
};

// A panorama node or hot spot: its id and kind.
struct KrPlayerNode {
  uint16_t id;
  uint32_t kind;
};

extern const KrEnumTypeInfo kKrPlayerMediaTypesTypeInfo;
extern const KrEnumTypeInfo kKrPlayerStatusTypeInfo;
extern const KrCustomTypeInfo kKrPlayerConstraintsTypeInfo;
extern const KrCustomTypeInfo kKrPlayerTrackTypeInfo;
extern const KrCustomTypeInfo kKrPlayerNodeTypeInfo;
extern const KrCustomTypeInfo kKrPlayerHotSpotTypeInfo;
