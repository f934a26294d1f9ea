// The multimedia domain. The sound being played is KrPlayingAudioClip; a
// clip read from a file or a URL for one play is the domain's own and goes
// when the next sound is played. Each played video has a player of its own,
// made from the template player and kept, in the order the videos started,
// until it is stopped or found at its end.
#include "engine/exec/multimedia.h"

#include <new>
#include <vector>

#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/path.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/url-access.h"
#include "foundation/data.h"
#include "foundation/list.h"
#include "foundation/string.h"

namespace {

// Longer video "names" are the video data itself, never a URL.
constexpr uint32_t kMaximumVideoUrlLength = 4095;

// One entry of s_videos. It owns the player and the temporary file, and DropVideo releases both.
// Other functions refer to entries by index, and an index is good only until an entry is erased.
struct VideoPlayer {
  KrPlayer *player;
  // Set once it was started: a started player that no longer plays, and
  // that no script paused, has reached its end.
  bool started;
  // Keeps ReapVideos from taking a paused video for one that has reached its end; StartVideo
  // clears it.
  bool paused = false;
  // The file a video clip's bytes were written to, deleted with the player;
  // null for a video played from its own file.
  __KrString *temporary = nullptr;
};

// A video clip's temporary file goes once nothing plays from it.
void DeleteTemporary(__KrString *path) {
  if (path == nullptr) return;
  // A failed delete is not the script's concern, so the error is cleared; the path's reference is
  // released either way.
  if (!KrSystemDeleteFile(path)) KrErrorReset();
  KrValueRelease(path);
}

// Owned here. ReadSound replaces it and KrMultimediaRelease deletes it, so it can outlast the play
// it was read for.
KrAudioClip *s_file_clip = nullptr;
// Prepared videos are kept here too, with started still false. An index equal to the size stands
// for "no such video" throughout.
std::vector<VideoPlayer> s_videos;

// The default stack may be missing as well, so callers still have to allow for null.
KrStack *StackOr(KrStack *stack) { return stack != nullptr ? stack : KrDefaultStack.getObject(); }

// The type is checked before the cast. Callers handle null with a default of their own or by doing
// nothing.
KrAudioClip *AudioClipTemplate() {
  KrObject *clip = KrInterfaceGetTemplate(kKrResetTemplateAudioClip);
  return clip != nullptr && clip->getType() == kKrObjectTypeAudioClip ? static_cast<KrAudioClip *>(clip) : nullptr;
}

bool SetText(__KrString *&r_text, const char *text) { return KrStringCreateWithCString(text, r_text); }

// The clip (43 or 44) of the stack by id or name, else by name anywhere the
// stack's lookup reaches.
KrObject *FindClip(KrStack *stack, uint32_t type, uint32_t name_kind, __KrString *name) {
  if (stack == nullptr) return nullptr;
  const uint32_t selector = name_kind == kKrMultimediaById ? kKrChunkSelectorById : kKrChunkSelectorByExpression;
  // The stack's own clips come first. The fallback below searches by name even when an id was
  // asked for, so the text "1005" is then tried as a name.
  if (KrObject *clip = stack->getClip(selector, name, type)) return clip;
  return stack->getObjectByName(type, name);
}

// The bytes of a sound or video that is no object: the file of that name,
// else what the text fetches as a URL. Null, with the failure in the
// context, when none could be had.
KrStream *OpenFileOrUrl(KrExecContext &context, __KrString *name, __KrData *&r_data) {
  // An existing file wins over a URL of the same text, and nothing is fetched when it cannot be
  // opened.
  if (KrSystemPathExists(name, true)) return KrFileOpen(name, 0, false, false, 0);
  KrAutoValue<__KrValue> value;
  KrUrlGet(context, name, value.out());
  if (value.get() == nullptr || !context.convertToData(value.get(), r_data)) return nullptr;
  // The fetched bytes belong to r_data, so the caller has to hold on to it for as long as it reads
  // the stream.
  return KrDataGetLength(r_data) != 0 ? KrMemoryStreamCreateWithData(KrDataGetBytePtr(r_data), KrDataGetLength(r_data))
                                      : nullptr;
}

// A sound file (or fetched sound) as a clip of the domain's own.
KrAudioClip *ReadSound(KrExecContext &context, __KrString *name) {
  KrAutoValue<__KrData> data;
  // Remembered so that the two failures can be told apart: a file that cannot be opened counts as
  // a reading error, while a fetch without bytes is reported as no data.
  const bool is_file = KrSystemPathExists(name, true);
  KrStream *stream = OpenFileOrUrl(context, name, data.out());
  if (stream == nullptr && !is_file) {
    KrErrorReset();
    context.setTheResultToCString("no data in audioClip");
    return nullptr;
  }
  auto *clip = new (std::nothrow) KrAudioClip;
  const bool read = stream != nullptr && clip != nullptr && clip->importFromFile(name, stream);
  // Closed before the outcome is looked at, so success and failure both let go of the stream.
  if (stream != nullptr) KrStreamClose(stream);
  if (!read) {
    KrErrorReset();
    delete clip;
    context.setTheResultToCString("error reading audioClip");
    context.setStatus(kKrExecStatusError);
    return nullptr;
  }
  // The former clip goes only once the new one has been read, so a failed read leaves it in place.
  // KrMultimediaExecPlayAudioClip has stopped the sound by the time this runs.
  delete s_file_clip;
  s_file_clip = clip;
  return clip;
}

// The video being played by id (an integer, else 391) or caseless name; the
// first one for no name. False only for the error.
bool FindVideo(KrExecContext &context, uint32_t name_kind, __KrString *name, size_t &r_index) {
  // Stays at the size when nothing matches. The function then still returns true, so callers have
  // to compare the index as well as test the answer.
  r_index = s_videos.size();
  uint32_t id = 0;
  // Checked ahead of the search, so an id that is no integer raises the error even when no video
  // is being played.
  if (name != nullptr && name_kind == kKrMultimediaById && !KrStringToInt32(name, id)) {
    context.throwError(kKrExecErrorPlayClip);
    return false;
  }
  for (size_t index = 0; index < s_videos.size(); ++index) {
    KrPlayer *player = s_videos[index].player;
    if (name == nullptr || (name_kind == kKrMultimediaById
                                ? player->getId() == id
                                : KrStringIsEqualTo(KrNameGetString(player->getName()), name,
                                                    kKrStringOptionCompareCaseless))) {
      r_index = index;
      return true;
    }
  }
  return true;
}

// The entry is copied and erased first, so the list no longer holds the player while it is closed
// and deleted. The temporary file comes last, because the player may have it open until then.
// Indexes after this one move down by one.
void DropVideo(size_t index) {
  const VideoPlayer video = s_videos[index];
  s_videos.erase(s_videos.begin() + ptrdiff_t(index));
  while (video.player->isOpen()) video.player->close();
  delete video.player;
  DeleteTemporary(video.temporary);
}

// Videos that played to their end are let go.
void ReapVideos() {
  // Runs backwards because DropVideo shifts the later entries. With three videos, dropping index 1
  // moves the third to index 1, and that one has already been looked at.
  for (size_t index = s_videos.size(); index-- > 0;) {
    if (s_videos[index].started && !s_videos[index].paused && s_videos[index].player->isStopped()) DropVideo(index);
  }
}

// Starts or resumes a video's player; the answer says whether it plays.
bool StartVideo(size_t index, __KrString *options) {
  VideoPlayer &video = s_videos[index];
  // A failed start leaves both flags as they were, so a video that was only prepared is still not
  // taken for a finished one.
  if (!video.player->start(options)) return false;
  video.started = true;
  video.paused = false;
  return true;
}

void PauseVideo(KrPlayer *player, size_t video_index) {
  // An index past the list marks a player that is no entry of it: it is paused, but there is no
  // flag to set.
  if (!player->setPaused(true) || video_index >= s_videos.size()) return;
  s_videos[video_index].paused = true;
}

// The action on a player; a stopped video's player goes.
void Apply(KrPlayer *player, uint32_t action, size_t video_index) {
  // For a player outside the list, such as a control on a card, video_index is the list's size.
  // Play and stop then act on the player alone and never delete it.
  switch (action) {
    case kKrMultimediaActionPlay:
    case kKrMultimediaActionResume:
      // A listed video has to go through StartVideo, which clears its paused flag; otherwise
      // ReapVideos would keep it after its end.
      if (video_index < s_videos.size())
        StartVideo(video_index, kKrEmptyString);
      else
        player->start(kKrEmptyString);
      return;
    case kKrMultimediaActionStepBack:
      player->stepBackward();
      return;
    case kKrMultimediaActionStepForward:
      player->stepForward();
      return;
    case kKrMultimediaActionPause:
      PauseVideo(player, video_index);
      return;
    case kKrMultimediaActionStop:
      // Stopping a player that is already stopped pauses it instead. A listed video is then marked
      // as paused, provided the player accepts, and stays in the list.
      if (player->isStopped()) {
        PauseVideo(player, video_index);
      } else if (video_index < s_videos.size()) {
        // This deletes the player, so neither the pointer nor the index may be used afterwards,
        // here or in the caller.
        DropVideo(video_index);
      } else {
        player->stop();
      }
      return;
    default:
      return;
  }
}

void NotPlaying(KrExecContext &context) { context.setTheResultToCString("videoClip is not playing"); }

// A video that is no object is data (or a URL fetching it), which is not
// played: the temporary file it would need is made and removed again.
void RefuseVideoData(KrExecContext &context, __KrString *name) {
  KrAutoValue<__KrData> data;
  // A text of 4095 characters is still fetched as a URL; one of 4096 is converted to data
  // directly.
  if (KrStringGetLength(name) > kMaximumVideoUrlLength) {
    if (!context.convertToData(name, data.out())) return;
  } else {
    KrAutoValue<__KrValue> value;
    KrUrlGet(context, name, value.out());
    if (value.get() == nullptr || !context.convertToData(value.get(), data.out())) return;
  }
  if (KrDataGetLength(data.get()) == 0) {
    context.setTheResultToCString("no data in videoClip");
    return;
  }
  KrAutoValue<__KrString> path;
  KrStream *stream = nullptr;
  if (KrSystemGetTemporaryFolder(path.out())) stream = KrFileOpen(path.get(), 1, false, false, 0);
  if (stream == nullptr) {
    KrErrorReset();
    context.setTheResultToCString("error opening temp file");
    return;
  }
  KrStreamClose(stream);
  if (!KrSystemDeleteFile(path.get())) KrErrorReset();
  context.setTheResultToCString("error writing videoClip");
}

// The player of a new video, centred on the point or on the card.
KrPlayer *MakeVideoPlayer(KrExecContext &context, KrStack *stack, KrObject *clip, __KrString *file, bool looping,
                          const KrExecPoint *position) {
  KrPlayer *model = KrAsPlayer(KrInterfaceGetTemplate(kKrResetTemplatePlayer));
  // Copying the template carries its settings over to the new player; without a template a default
  // player serves.
  KrPlayer *player = model != nullptr ? new (std::nothrow) KrPlayer(*model) : new (std::nothrow) KrPlayer;
  KrAutoValue<__KrName> name;
  // A name is made from the file only when there is no clip to take it from. Either failure ends
  // here, and deleting a null player does nothing.
  if (player == nullptr || (clip == nullptr && !KrNameCreate(file, name.out()))) {
    delete player;
    context.throwError(kKrExecErrorOutOfMemory);
    return nullptr;
  }
  // The clip's name and id let FindVideo recognise the player when the same clip is asked for
  // again. A video from a file goes by its path and is given no id here.
  player->setName(clip != nullptr ? clip->getName() : name.get());
  if (clip != nullptr) player->setId(clip->getId());
  player->setFileName(file);
  player->setFlag(looping, kKrPlayerFlagLooping);
  KrRectangle area = player->getRectangle();
  KrRectangle card = stack != nullptr ? stack->getRectangle() : KrRectangle{0, 0, 0, 0};
  // The point is the centre, so half the player's size is taken off below. On a card 640 wide, a
  // player 320 wide gets x = 320 and a left edge at 160.
  const int32_t x = position != nullptr ? position->x : card.width / 2;
  const int32_t y = position != nullptr ? position->y : card.height / 2;
  area.x = int16_t(x - area.width / 2);
  area.y = int16_t(y - area.height / 2);
  player->setRectangle(area);
  if (stack != nullptr) player->setParent(stack);
  return player;
}

void PlayOrPrepareVideo(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *name, bool looping,
                        const KrExecPoint *position, __KrString *options, bool prepare) {
  // Preparing skips this search and makes a new player even when the clip is already in the list.
  // A later play finds the first match, which may be the prepared one, and starts it without
  // loading it again.
  if (!prepare) {
    size_t index;
    if (!FindVideo(context, name_kind, name, index)) return;
    if (index < s_videos.size()) {
      StartVideo(index, options != nullptr ? options : kKrEmptyString);
      return;
    }
  }
  stack = StackOr(stack);
  // A clip of the stack comes before a file of the same name; only when neither exists is the text
  // treated as data or a URL.
  KrObject *clip = FindClip(stack, kKrObjectTypeVideoClip, name_kind, name);
  if (clip == nullptr && !KrSystemPathExists(name, true)) {
    RefuseVideoData(context, name);
    return;
  }
  // A clip's bytes are played from a temporary file of their own.
  __KrString *temporary = nullptr;
  if (clip != nullptr && !static_cast<KrVideoClip *>(clip)->writeToTemporaryFile(temporary)) {
    KrErrorReset();
    context.setTheResultToCString("error writing videoClip");
    return;
  }
  KrPlayer *player = MakeVideoPlayer(context, stack, clip, clip != nullptr ? temporary : name, looping, position);
  if (player == nullptr) {
    // No entry owns the temporary file yet, so it has to be deleted here. Once pushed, it belongs
    // to the entry and DropVideo takes care of it.
    DeleteTemporary(temporary);
    return;
  }
  // The video shows while it is kept: opening it loads the movie.
  s_videos.push_back({player, false, false, temporary});
  player->open();
  if (prepare) return;
  // The new video is the last entry. If it will not start, it is dropped at once together with its
  // temporary file.
  if (!StartVideo(s_videos.size() - 1, options != nullptr ? options : kKrEmptyString)) {
    DropVideo(s_videos.size() - 1);
    context.setTheResultToCString("error playing videoClip");
  }
}

// The standard recording rates in kHz: a rate up to a row's bound (or
// below it, for the bound that is excluded) takes the row's rate; higher
// rates than every bound take 48.
struct RateStep {
  double bound;
  bool inclusive;
  double rate;
};
// The rows must stay in ascending order of bound, because the first one that accepts the rate is
// used.
constexpr RateStep kRecordRates[] = {
    {9.5125, true, 8},    {11.076, true, 11.025}, {16.5885, true, 12}, {22.1525, true, 22.05},
    {27.1275, false, 24}, {38.05, true, 32},      {46.05, true, 44.1},
};

}  // namespace

// Sounds.

void KrMultimediaExecPlayAudioClip(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *clip,
                                   bool looping) {
  // Comes before anything else because ReadSound may delete the clip that was playing. The old
  // sound therefore ends even when the new one cannot be found or played.
  KrSoundStop();
  stack = StackOr(stack);
  // Making the template finds whether there is a device.
  AudioClipTemplate();
  if (!KrAudioClip::isSoundAvailable()) return;
  KrObject *found = FindClip(stack, kKrObjectTypeAudioClip, name_kind, clip);
  KrAudioClip *sound = found != nullptr ? static_cast<KrAudioClip *>(found) : ReadSound(context, clip);
  if (sound == nullptr) return;
  // Looping is a setting of the class, not of one clip, so it has to be set for every play before
  // the sound starts.
  KrAudioClip::setLooping(looping);
  if (!sound->startPlaying()) {
    // A refused clip still ends: its "playStopped" comes when it would have.
    sound->playStep();
    context.setTheResultToCString("error playing audioClip");
    return;
  }
  KrPlayingAudioClip.set(sound);
  // The first step tells whether the sound goes on. If so, a timer on the clip is set for the next
  // step; if not, the sound is finished right away.
  if (sound->playStep())
    sound->addTimer(KrNameInternal, 250);
  else
    KrSoundFinish();
}

void KrMultimediaExecStopPlaying(KrExecContext &) { KrSoundStop(); }

void KrMultimediaExecStopPlayingObject(KrExecContext &context, KrObject *object) {
  KrPlayer *player = KrAsPlayer(object);
  if (player == nullptr) {
    KrSoundStop();
    return;
  }
  // When the player is not in the list the search ends at its size, and Apply treats it as a
  // card's own player.
  size_t index = 0;
  while (index < s_videos.size() && s_videos[index].player != player) ++index;
  Apply(player, kKrMultimediaActionStop, index);
}

// Videos and players.

void KrMultimediaExecPlayVideoClip(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *clip,
                                   bool looping, const KrExecPoint *position, __KrString *options) {
  PlayOrPrepareVideo(context, stack, name_kind, clip, looping, position, options, false);
}

void KrMultimediaExecPrepareVideoClip(KrExecContext &context, KrStack *stack, uint32_t name_kind, __KrString *clip,
                                      bool looping, const KrExecPoint *position, __KrString *options) {
  PlayOrPrepareVideo(context, stack, name_kind, clip, looping, position, options, true);
}

void KrMultimediaExecPlayVideoOperation(KrExecContext &context, KrStack *, uint32_t name_kind, __KrString *name,
                                        uint32_t action) {
  KrSystemCheckProcesses();
  size_t index;
  if (!FindVideo(context, name_kind, name, index)) return;
  if (index == s_videos.size()) {
    NotPlaying(context);
    return;
  }
  Apply(s_videos[index].player, action, index);
}

void KrMultimediaExecPlayPlayerOperation(KrExecContext &context, KrStack *stack, uint32_t name_kind,
                                         __KrString *name, uint32_t object_type, uint32_t action) {
  KrSystemCheckProcesses();
  stack = StackOr(stack);
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  const uint32_t selector = name_kind == kKrMultimediaById ? kKrChunkSelectorById : kKrChunkSelectorByExpression;
  // Without a card, or when the object found is no player, this is null and the script is told
  // that nothing is playing.
  KrPlayer *player =
      card != nullptr ? KrAsPlayer(card->getChild(selector, name, kKrObjectTypePlayer, object_type)) : nullptr;
  if (player == nullptr) {
    NotPlaying(context);
    return;
  }
  // Passing the list's size tells Apply that the player belongs to the card, so a stop halts it
  // without deleting it.
  Apply(player, action, s_videos.size());
}

void KrMultimediaExecPlayLastVideoOperation(KrExecContext &context, uint32_t action) {
  // A null name makes FindVideo take the entry at index 0, which is the one that has been in the
  // list longest.
  KrMultimediaExecPlayVideoOperation(context, nullptr, kKrMultimediaByName, nullptr, action);
}

void KrMultimediaExecStartPlayer(KrExecContext &, KrPlayer *player) {
  if (player != nullptr) player->start(kKrEmptyString);
}

// Recording.

KrRecorderPlatform KrTheRecorderPlatform;
KR_WIRING_TABLE(KrTheRecorderPlatform, KrRecorderPlatform);

KrRecorderPlatform KrMultimediaNoRecorder() {
  // The functions are matched to the fields of KrRecorderPlatform by position alone: start, stop,
  // pause, resume, loudness, formats, compression types, answer effect, answer record. A change of
  // order there has to be made here too.
  return {[](KrExecContext &context, __KrString *) { context.setTheResultToCString("not supported"); },
          [] {},
          [] {},
          [] {},
          [](KrExecContext &context, int32_t &r_loudness) {
            context.setTheResultToCString("not supported");
            r_loudness = 0;
          },
          [](KrExecContext &context, __KrString *&r_formats) {
            context.setTheResultToCString("not supported");
            r_formats = KrValueRetain(kKrEmptyString);
          },
          [](KrExecContext &context, __KrString *&r_types) {
            context.setTheResultToCString("not supported");
            r_types = KrValueRetain(kKrEmptyString);
            return true;
          },
          [](__KrString *&r_effect) {
            r_effect = KrValueRetain(kKrEmptyString);
            return true;
          },
          [] {}};
}

void KrMultimediaExecRecord(KrExecContext &context, __KrString *path) {
  // Asked before the path is even resolved, so a refusal reaches neither the file system nor the
  // recorder.
  if (!context.ensurePrivacyAccess()) return;
  KrAutoValue<__KrString> resolved;
  if (!KrPathResolve(path, resolved.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  KrTheRecorderPlatform.start(context, resolved.get());
}

void KrMultimediaExecRecordPause(KrExecContext &) { KrTheRecorderPlatform.pause(); }
void KrMultimediaExecRecordResume(KrExecContext &) { KrTheRecorderPlatform.resume(); }
void KrMultimediaExecStopRecording(KrExecContext &) { KrTheRecorderPlatform.stop(); }

void KrMultimediaExecAnswerEffect(KrExecContext &context) {
  // Emptied first, so that a chooser answering false leaves an empty result and not that of an
  // earlier command.
  context.setTheResultToEmpty();
  KrAutoValue<__KrString> effect;
  if (!KrTheRecorderPlatform.answer_effect(effect.out())) return;
  context.setTheResultToValue(effect.get());
}

void KrMultimediaExecAnswerRecord(KrExecContext &context) {
  KrTheRecorderPlatform.answer_record();
  // Emptied after the chooser has run, so anything it put into the result is discarded.
  context.setTheResultToEmpty();
}

// Functions.

bool KrMultimediaEvalSound(KrExecContext &, __KrString *&r_sound) {
  // Polling first lets a sound that has just ended be noticed, so its name is not given as still
  // playing.
  KrSoundPoll();
  KrObject *clip = KrPlayingAudioClip.get();
  if (clip == nullptr) return SetText(r_sound, "done");
  r_sound = KrValueRetain(KrNameGetString(clip->getName()));
  return true;
}

bool KrMultimediaEvalMovie(KrExecContext &context, __KrString *&r_movies) {
  // Drops the finished videos before listing. Prepared ones were never started, so they remain and
  // are named too.
  ReapVideos();
  if (s_videos.empty()) return SetText(r_movies, "done");
  KrAutoValue<__KrList> lines;
  bool made = KrListCreateMutable('\n', lines.out());
  for (const VideoPlayer &video : s_videos) {
    KrAutoValue<__KrString> name;
    // Once one step fails, made stays false and the remaining names are skipped; the error is
    // raised once, after the loop.
    made = made && video.player->getNameProp(kKrNameFormAbbreviatedName, name.out()) &&
           KrListAppend(lines.get(), name.get());
  }
  if (made && KrListCopyAsString(lines.get(), r_movies)) return true;
  context.throwError(kKrExecErrorOutOfMemory);
  return false;
}

bool KrMultimediaEvalQTVersion(KrExecContext &, __KrString *&r_version) {
  return SetText(r_version, KrPlatformPlayerVersion());
}

bool KrMultimediaEvalQTEffects(KrExecContext &, __KrString *&r_effects) {
  r_effects = KrValueRetain(kKrEmptyString);
  return true;
}

bool KrMultimediaEvalRecordFormats(KrExecContext &context, __KrString *&r_formats) {
  KrTheRecorderPlatform.formats(context, r_formats);
  return true;
}

bool KrMultimediaEvalRecordCompressionTypes(KrExecContext &context, __KrString *&r_types) {
  return KrTheRecorderPlatform.compression_types(context, r_types);
}

bool KrMultimediaEvalRecordLoudness(KrExecContext &context, int32_t &r_loudness) {
  KrTheRecorderPlatform.loudness(context, r_loudness);
  return true;
}

bool KrMultimediaEvalMciSendString(KrExecContext &context, __KrString *command, __KrString *&r_reply) {
  KrAutoValue<__KrString> reply;
  KrAutoValue<__KrString> error;
  // False here means the command could not be carried out at all and raises an error. A command
  // that was sent but refused comes back as error text below, and the function still succeeds.
  if (!KrSystemSendMciString(command, reply.out(), error.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  if (error.get() != nullptr && !KrStringIsEmpty(error.get())) {
    context.setTheResultToValue(error.get());
    r_reply = KrValueRetain(kKrEmptyString);
    return true;
  }
  context.setTheResultToEmpty();
  // take() hands the reference over to the caller, so the reply is not released when this function
  // ends.
  r_reply = reply.get() != nullptr ? reply.take() : KrValueRetain(kKrEmptyString);
  return true;
}

// Properties.

void KrMultimediaGetRecordFormat(KrExecContext &, uint32_t &r_format) { r_format = KrRecordFormat; }
void KrMultimediaSetRecordFormat(KrExecContext &, uint32_t format) { KrRecordFormat = format; }

void KrMultimediaGetRecordRate(KrExecContext &, double &r_rate) { r_rate = KrRecordRate; }
void KrMultimediaSetRecordRate(KrExecContext &, double rate) {
  // Holds when no row accepts the rate. For example, 10 passes the first bound and fits under
  // 11.076, giving 11.025; exactly 27.1275 is excluded from its own row and gives 32; 47 is above
  // every bound and stays at 48.
  KrRecordRate = 48;
  for (const RateStep &step : kRecordRates) {
    if (step.inclusive ? rate <= step.bound : rate < step.bound) {
      KrRecordRate = step.rate;
      return;
    }
  }
}

void KrMultimediaGetRecordSampleSize(KrExecContext &, uint32_t &r_size) { r_size = KrRecordSampleSize; }
// Any size above 8 becomes 16, so 9 and 12 both do, and 0 becomes 8.
void KrMultimediaSetRecordSampleSize(KrExecContext &, uint32_t size) { KrRecordSampleSize = size < 9 ? 8 : 16; }

void KrMultimediaGetRecordChannels(KrExecContext &, uint32_t &r_channels) { r_channels = KrRecordChannels; }
void KrMultimediaSetRecordChannels(KrExecContext &, uint32_t channels) { KrRecordChannels = channels < 2 ? 1 : 2; }

void KrMultimediaGetRecording(KrExecContext &, bool &r_recording) { r_recording = KrRecording != 0; }
void KrMultimediaSetRecording(KrExecContext &context, bool recording) {
  // Setting true only records the state and starts no recorder; setting false also stops it, even
  // if the state was already false.
  KrRecording = recording;
  if (!recording) KrMultimediaExecStopRecording(context);
}

void KrMultimediaGetQTIdleRate(KrExecContext &, uint32_t &r_rate) { r_rate = KrQtIdleRate; }
// Zero is raised to 1, so the stored rate is never zero through this setter.
void KrMultimediaSetQTIdleRate(KrExecContext &, uint32_t rate) { KrQtIdleRate = rate < 2 ? 1 : rate; }

void KrMultimediaGetPlayLoudness(KrExecContext &, int32_t &r_loudness) {
  KrAudioClip *model = AudioClipTemplate();
  // Full loudness is reported when there is no template to ask.
  r_loudness = model != nullptr ? model->getLoudness() : 100;
}

void KrMultimediaSetPlayLoudness(KrExecContext &, int32_t loudness) {
  // The limit also makes the narrowing below harmless: 150 becomes 100 and -5 becomes 0, where a
  // negative number would otherwise wrap to a large one.
  const int32_t clamped = loudness > 100 ? 100 : loudness < 0 ? 0 : loudness;
  // The device is set even without a template; the template keeps the value that the getter reads
  // back.
  KrAudioClipSetDeviceVolume(uint16_t(clamped));
  if (KrAudioClip *model = AudioClipTemplate()) model->setLoudness(clamped);
}

void KrMultimediaGetPlayDestination(KrExecContext &, uint32_t &r_destination) {
  KrAudioClip *model = AudioClipTemplate();
  // Without a template the answer is 1, the same as for one whose external flag is off.
  r_destination = model != nullptr && model->getFlag(kKrAudioClipFlagExternal) ? 0 : 1;
}

void KrMultimediaSetPlayDestination(KrExecContext &, uint32_t destination) {
  if (KrAudioClip *model = AudioClipTemplate()) model->setFlag(destination == 0, kKrAudioClipFlagExternal);
}

void KrMultimediaRelease() {
  // The recorder is stopped only if a recording is marked as running. The sound is stopped before
  // s_file_clip is deleted, since that may be the clip being played.
  if (KrRecording != 0) KrTheRecorderPlatform.stop();
  KrSoundStop();
  while (!s_videos.empty()) DropVideo(s_videos.size() - 1);
  delete s_file_clip;
  // Cleared so that a second call, or a later ReadSound, does not delete the same clip again.
  s_file_clip = nullptr;
}
