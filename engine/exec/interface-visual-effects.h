// Visual effects: the descriptor a visual command builds, and the queue of
// effects that waits for the next card change, show or hide with an effect,
// or unlocking of the screen, which plays it and empties it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/geometry.h"
#include "foundation/foundation.h"

class KrExecContext;
class KrStack;
struct KrCustomTypeInfo;

// The words of the visual-effect keyword table that the descriptors hold:
// the effect names, the directions, the speeds and the image an effect ends
// on.
enum KrVisualEffectWord : uint32_t {
  kKrVisualEffectWordNone = 0,
  kKrVisualEffectWordEffect = 1,
  kKrVisualEffectWordClose = 3,
  kKrVisualEffectWordTop = 13,
  kKrVisualEffectWordVery = 29,
  kKrVisualEffectWordVerySlow = 30,
  kKrVisualEffectWordSlow = 31,
  kKrVisualEffectWordNormal = 32,
  kKrVisualEffectWordFast = 33,
  kKrVisualEffectWordVeryFast = 34,
  kKrVisualEffectWordTo = 35,
  kKrVisualEffectWordBlack = 37,
  kKrVisualEffectWordCard = 38,
  kKrVisualEffectWordGray = 39,
  kKrVisualEffectWordInverse = 40,
  kKrVisualEffectWordWhite = 41,
  kKrVisualEffectWordWith = 42,
  kKrVisualEffectWordSound = 43,
};

// One option of an effect: its name and its value, each owned.
struct KrInterfaceVisualEffectArgument {
  __KrString *key;
  __KrString *value;
};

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

// A queued effect: the words, the name, the sound (null when none) and the
// options in the order they were written; every string is held.
struct KrVisualEffect {
  uint32_t kind = 0;
  uint32_t direction = 0;
  uint32_t speed = kKrVisualEffectWordNormal;
  uint32_t destination = kKrVisualEffectWordCard;
  __KrString *name = nullptr;
  __KrString *sound = nullptr;
  std::vector<KrInterfaceVisualEffectArgument> parameters;

  KrVisualEffect() = default;
  KrVisualEffect(const KrVisualEffect &) = delete;
  KrVisualEffect &operator=(const KrVisualEffect &) = delete;
  KrVisualEffect(KrVisualEffect &&other) noexcept;
  KrVisualEffect &operator=(KrVisualEffect &&other) noexcept;
  ~KrVisualEffect();
};

// The effects waiting to be played, oldest first.
extern std::vector<KrVisualEffect> KrVisualEffectQueue;

// Appends the effect, holding its own references to its texts. Out of
// memory leaves the status at 0 and the queue as it was.
void KrInterfaceExecQueueVisualEffect(KrExecContext &context, const KrInterfaceVisualEffect &effect);

// Plays the queued effects on the stack over the area and empties the
// queue; r_aborted tells whether the user stopped them. Changes are shown
// at once, without a transition drawn between the two images.
void KrInterfacePlayVisualEffects(KrStack *stack, KrRectangle area, bool &r_aborted);
// Empties the queue unplayed.
void KrInterfaceDropVisualEffects();

// Makes going between cards play and empty the queue. Start-up calls it
// once the domains are in place.
void KrInterfaceInstallVisualEffects();
