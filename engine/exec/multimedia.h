// The multimedia domain: playing sounds (audio clips, or sound files made
// into clips for the one play), playing and controlling videos through
// players, the player controls of cards, the sound and recording settings,
// the media functions and the platform's media-control command strings.
// Sound recording is not available on this platform: its operations report
// "not supported" or do nothing.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

class KrObject;
class KrPlayer;
class KrStack;

// How a clip or player is named: by id or by name (or number).
enum : uint32_t {
  kKrMultimediaById = 27,
  kKrMultimediaByName = 28,
};

// What to do with a video or player.
enum KrMultimediaAction : uint32_t {
  kKrMultimediaActionPlay = 0,
  kKrMultimediaActionStepBack = 2,
  kKrMultimediaActionStepForward = 3,
  kKrMultimediaActionPause = 6,
  kKrMultimediaActionResume = 8,
  kKrMultimediaActionStop = 10,
};

// Sounds. The stack is the one named, or null for the default stack. A clip
// found neither in the stack nor anywhere its lookup reaches is read from
// the file of that name, else fetched as a URL; empty data leaves "no data
// in audioClip" as the result, data that is no sound "error reading
// audioClip" with the status error. Without an audio device nothing plays.
void KrMultimediaExecPlayAudioClip(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *clip,
                                   bool looping);
void KrMultimediaExecStopPlaying(KrExecContext &context);
// A player stops when it plays and pauses when it does not; any other
// object stops the sound.
void KrMultimediaExecStopPlayingObject(KrExecContext &context, KrObject *object);

// Videos: each played video gets a player made from the template player,
// kept until it is stopped. A clip already playing is unpaused, or started
// again when it was not paused (play only); an id that is no integer raises
// 391. The position is the player's centre (null: the card's centre).
void KrMultimediaExecPlayVideoClip(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *clip,
                                   bool looping, const KrExecPoint *position, __KrString *options);
// As play, but the player is only loaded.
void KrMultimediaExecPrepareVideoClip(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *clip,
                                      bool looping, const KrExecPoint *position, __KrString *options);
// The action on a video being played by name or id, on a player control of
// the stack's current card (object type 46) or its backgrounds (45), or on
// the first video being played; none found: "videoClip is not playing".
void KrMultimediaExecPlayVideoOperation(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *name,
                                        uint32_t action);
void KrMultimediaExecPlayPlayerOperation(KrExecContext &context, KrStack *stack, uint32_t name_kind,
                                         __KrString *name, uint32_t object_type, uint32_t action);
void KrMultimediaExecPlayLastVideoOperation(KrExecContext &context, uint32_t action);
// The start statement's player: plays with empty options.
void KrMultimediaExecStartPlayer(KrExecContext &context, KrPlayer *player);

// The platform's sound recorder and its choosers, which the recording
// commands and functions reach; the program installs it at start-up. A
// platform that records nothing answers "not supported" where a script
// asks for a recording or its settings and does nothing otherwise.
struct KrRecorderPlatform {
  KrHook<void(KrExecContext &context, __KrString *path)> start;
  // Also when the engine shuts down during a recording.
  KrHook<void()> stop;
  KrHook<void()> pause;
  KrHook<void()> resume;
  KrHook<void(KrExecContext &context, int32_t &r_loudness)> loudness;
  KrHook<void(KrExecContext &context, __KrString *&r_formats)> formats;
  KrHook<bool(KrExecContext &context, __KrString *&r_types)> compression_types;
  // The effect chosen, empty when none is.
  KrHook<bool(__KrString *&r_effect)> answer_effect;
  KrHook<void()> answer_record;
};
KR_HOOK_TABLE_MEMBERS(KrRecorderPlatform, "start", "stop", "pause", "resume", "loudness", "formats",
                      "compression_types", "answer_effect", "answer_record");
extern KrRecorderPlatform KrTheRecorderPlatform;
// The recorder of a build without one, which answers as above.
KrRecorderPlatform KrMultimediaNoRecorder();

// Recording needs the privacy category (685); the recorder does the rest.
void KrMultimediaExecRecord(KrExecContext &context, __KrString *path);
void KrMultimediaExecRecordPause(KrExecContext &context);
void KrMultimediaExecRecordResume(KrExecContext &context);
void KrMultimediaExecStopRecording(KrExecContext &context);
// answer effect: the result is the effect the recorder's chooser gives;
// answer record: the recorder's settings chooser, the result emptied.
void KrMultimediaExecAnswerEffect(KrExecContext &context);
void KrMultimediaExecAnswerRecord(KrExecContext &context);

// The functions. sound: the playing clip's name, else "done" (its end is
// checked first). movie: the abbreviated names of the players of videos
// being played, one a line, else "done".
bool KrMultimediaEvalSound(KrExecContext &context, __KrString *&r_sound);
bool KrMultimediaEvalMovie(KrExecContext &context, __KrString *&r_movies);
bool KrMultimediaEvalQTVersion(KrExecContext &context, __KrString *&r_version);
bool KrMultimediaEvalQTEffects(KrExecContext &context, __KrString *&r_effects);
// The recorder's formats, compression types and input loudness.
bool KrMultimediaEvalRecordFormats(KrExecContext &context, __KrString *&r_formats);
bool KrMultimediaEvalRecordCompressionTypes(KrExecContext &context, __KrString *&r_types);
bool KrMultimediaEvalRecordLoudness(KrExecContext &context, int32_t &r_loudness);
// The reply to a media-control command string; on an error the value is
// empty and the error text the result.
bool KrMultimediaEvalMciSendString(KrExecContext &context, __KrString *command, __KrString *&r_reply);

// The global properties. The record rate in kHz is snapped to a standard
// rate, the sample size to 8 or 16 bits and the channels to 1 or 2; the
// loudness (at most 100) and destination are the audio output's, kept by the
// audio clip template.
void KrMultimediaGetRecordFormat(KrExecContext &context, uint32_t &r_format);
void KrMultimediaSetRecordFormat(KrExecContext &context, uint32_t format);
void KrMultimediaGetRecordRate(KrExecContext &context, double &r_rate);
void KrMultimediaSetRecordRate(KrExecContext &context, double rate);
void KrMultimediaGetRecordSampleSize(KrExecContext &context, uint32_t &r_size);
void KrMultimediaSetRecordSampleSize(KrExecContext &context, uint32_t size);
void KrMultimediaGetRecordChannels(KrExecContext &context, uint32_t &r_channels);
void KrMultimediaSetRecordChannels(KrExecContext &context, uint32_t channels);
void KrMultimediaGetRecording(KrExecContext &context, bool &r_recording);
void KrMultimediaSetRecording(KrExecContext &context, bool recording);
void KrMultimediaGetQTIdleRate(KrExecContext &context, uint32_t &r_rate);
void KrMultimediaSetQTIdleRate(KrExecContext &context, uint32_t rate);
void KrMultimediaGetPlayLoudness(KrExecContext &context, int32_t &r_loudness);
void KrMultimediaSetPlayLoudness(KrExecContext &context, int32_t loudness);
// "external" 0, "internal" 1 (kKrPlayDestinationTypeInfo).
void KrMultimediaGetPlayDestination(KrExecContext &context, uint32_t &r_destination);
void KrMultimediaSetPlayDestination(KrExecContext &context, uint32_t destination);

// Stops the sound and the videos and lets go of what the domain made.
void KrMultimediaRelease();

// The Windows audio output (wave out) and platform players (DirectShow);
// the program installs them at start-up.
void KrMultimediaInstallWin32();
