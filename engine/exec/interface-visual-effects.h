// Visual effects: the descriptor a visual command builds, and the queue of
// effects that waits for the next card change, show or hide with an effect,
// or unlocking of the screen, which plays it and empties it.
#pragma once

#include <cstdint>

#include "engine/render/visual-effects.h"
#include "engine/runtime/geometry.h"
#include "foundation/foundation.h"

class KrExecContext;
class KrStack;
struct KrCustomTypeInfo;

// One option of an effect: its name and its value, each owned.
using KrInterfaceVisualEffectArgument = KrVisualEffectParameter;

// What a visual command asks for. The strings and the argument array are
// owned; the sound is the empty string when there is none.
struct KrInterfaceVisualEffect {
  __KrString *name;
  __KrString *sound;
  KrInterfaceVisualEffectArgument *arguments;
  uint32_t argument_count;
  uint32_t kind;
  uint32_t direction;
  uint32_t speed;
  uint32_t destination;
};

// The custom types of the two descriptors, whose free releases what they own.
extern const KrCustomTypeInfo kKrInterfaceVisualEffectArgumentTypeInfo;
extern const KrCustomTypeInfo kKrInterfaceVisualEffectTypeInfo;

// An option: the key unchanged, the value unchanged or, for an option
// written with "id", as "id <value>". False, with the context's status at 0
// (error), when out of memory.
bool KrInterfaceVisualEffectArgumentMake(KrExecContext &context, __KrString *value, __KrString *key, bool is_id,
                                         KrInterfaceVisualEffectArgument &r_argument);
// An effect holding its own references to the name, the sound (none gives
// the empty string) and every argument's key and value. False, with the
// status at 0, when out of memory; nothing is then held.
bool KrInterfaceVisualEffectMake(KrExecContext &context, __KrString *name, __KrString *sound,
                                 const KrInterfaceVisualEffectArgument *arguments, uint32_t count, uint32_t kind,
                                 uint32_t direction, uint32_t speed, uint32_t destination,
                                 KrInterfaceVisualEffect &r_effect);
void KrInterfaceVisualEffectArgumentFree(KrInterfaceVisualEffectArgument &x_argument);
void KrInterfaceVisualEffectFree(KrInterfaceVisualEffect &x_effect);

// Appends the effect, holding its own references to its texts. Out of
// memory leaves the status at 0 and the queue as it was.
void KrInterfaceExecQueueVisualEffect(KrExecContext &context, const KrInterfaceVisualEffect &effect);

// Plays the queued effects on the stack over the area and empties the
// queue; r_aborted tells whether the user stopped them.
void KrInterfacePlayVisualEffects(KrStack *stack, KrRectangle area, bool &r_aborted);
// Empties the queue unplayed.
void KrInterfaceDropVisualEffects();

// Makes going between cards play and empty the queue, and stacks keep
// their before-images. Start-up calls it once the domains are in place.
void KrInterfaceInstallVisualEffects();
