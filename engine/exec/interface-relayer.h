// The interface operations of the relayer command: a control moved to
// another place in the layer order of its card or group, or into another
// group or onto its card. Failures are execution errors; nothing moves
// when one is raised.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"

class KrExecContext;

// Where the control goes against the target: directly below it (before,
// and when none is given), directly above it (after), or on top of (to
// front) or below (to back) every control inside it.
enum KrRelayerRelation : int8_t {
  kKrRelayerRelationNone = 0,
  kKrRelayerRelationBefore = 1,
  kKrRelayerRelationAfter = 2,
  kKrRelayerRelationFront = 3,
  kKrRelayerRelationBack = 4,
};

// The target is the control at the layer on the object's card (error 768
// when there is none), the other object, or the object's owner (its group,
// else its card) seen through the object's card.
void KrInterfaceExecRelayerRelativeToLayer(KrExecContext &context, KrRelayerRelation relation,
                                           const KrChunkObjectRef &object, uint32_t layer);
void KrInterfaceExecRelayerRelativeToControl(KrExecContext &context, KrRelayerRelation relation,
                                             const KrChunkObjectRef &object, const KrChunkObjectRef &target);
void KrInterfaceExecRelayerRelativeToOwner(KrExecContext &context, KrRelayerRelation relation,
                                           const KrChunkObjectRef &object);

// The move itself. The object must be a control (770); to front and to
// back want a card or group as the target (767), the others a control
// (774); both must be on one card of one stack (771); a group cannot go
// into itself or a group inside it (775); an object, target or next control
// that a message deleted on the way is error 776.
void KrInterfaceExecRelayer(KrExecContext &context, KrRelayerRelation relation, const KrChunkObjectRef &object,
                            const KrChunkObjectRef &target);
