// The player property table, chained to the control table: each row a thin
// call into the player's operations, and the media properties (tracks,
// enabled tracks, media types, panorama values) read from the platform.
#include <algorithm>
#include <cmath>
#include <vector>
#include <iterator>

#include "engine/objects/player-media-types.h"
#include "engine/objects/player.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "foundation/list.h"
#include "foundation/string.h"


namespace {

// Numbers as times: cut toward zero; beyond 64 bits (or no number) 2^63.
uint64_t TimeOf(double value) {
  // Written as a negated comparison so that NaN lands here as well and yields 2^63. Values of -1
  // and below wrap as two's complement: -2.7 becomes -2, which is 2^64 - 2. A value such as -0.5
  // passes on and is cut to 0.
  if (!(value > -1.0)) return value < 0 ? uint64_t(int64_t(std::trunc(value))) : uint64_t(1) << 63;
  // The literal is 2^64, the first double too large for uint64_t; converting it would be
  // undefined, so the test must come before the cast.
  if (value >= 18446744073709551616.0) return uint64_t(1) << 63;
  return uint64_t(std::trunc(value));
}

template <typename T>
T &Slot(void *storage) {
  // The cast checks nothing, so T has to agree with the storage that the row's property type uses.
  // The 16-bit properties here, such as the loudness and the current node, travel in a uint32_t
  // slot.
  return *static_cast<T *>(storage);
}

}  // namespace

// Each getter writes its result into storage and each setter reads its new value from there. The
// context is used only by GetTracks, the one row here that can fail the running script.
struct KrPlayerProperties {
  // The static casts are valid only for a target whose object is a KrPlayer, which holds because
  // KrPlayer::getPropertyTable is what hands out these rows.
  static KrPlayer *Of(void *target) { return static_cast<KrPlayer *>(static_cast<KrPropertyTarget *>(target)->object); }

  static void GetFileName(KrExecContext &, void *target, void *storage) {
    __KrString *name = Of(target)->m_file_name;
    // The slot receives its own reference, also for the shared empty string, so whoever takes the
    // value can release it in the same way in either case.
    Slot<__KrString *>(storage) = KrValueRetain(name != nullptr ? name : kKrEmptyString);
  }
  static void SetFileName(KrExecContext &, void *target, void *storage) {
    Of(target)->setFileName(Slot<__KrString *>(storage));
  }

  // The flags whose setters only redraw, or push one platform property.
  template <uint32_t kFlag>
  static void GetFlag(KrExecContext &, void *target, void *storage) {
    // The flag is a template argument, so each flag gets a plain function whose address fits in a
    // table row.
    Slot<bool>(storage) = Of(target)->getFlag(kFlag);
  }
  static void SetDontRefresh(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    if (player->changeFlag(Slot<bool>(storage), kKrPlayerFlagDontRefresh)) player->redrawIfOpen();
  }
  static void SetLooping(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    const bool looping = Slot<bool>(storage);
    // The flag is stored even when no movie is loaded; only the push to the platform below depends
    // on loading.
    if (!player->changeFlag(looping, kKrPlayerFlagLooping)) return;
    if (player->isLoaded())
      player->setPlatform(kKrPlatformPlayerPropertyLoop, kKrPlatformPlayerValueKindBool, looping);
    player->redrawIfOpen();
  }
  static void SetAlwaysBuffer(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // changeFlag stands first so that the flag is stored in every case. An open player is redrawn
    // even when the setting did not change.
    if (player->changeFlag(Slot<bool>(storage), kKrPlayerFlagAlwaysBuffer) || player->isOpen()) player->redrawIfOpen();
  }
  static void SetShowBadge(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // While alwaysBuffer is on, a new showBadge setting is dropped and the flag keeps its earlier
    // value.
    if (player->getFlag(kKrPlayerFlagAlwaysBuffer)) return;
    if (player->changeFlag(Slot<bool>(storage), kKrPlayerFlagShowBadge)) player->redrawIfOpen();
  }
  static void SetShowController(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // changeFlag has to be the left operand: it stores the flag even without a platform player,
    // and only the resizing is skipped then.
    if (!player->changeFlag(Slot<bool>(storage), kKrPlayerFlagShowController) || player->m_platform == nullptr) return;
    const bool grow = player->getFlag(kKrPlayerFlagShowController) && player->getFlag(kKrObjectFlagVisible);
    KrRectangle rectangle = player->getRectangle();
    // Worked out in 32 bits because the rectangle's height is unsigned 16-bit: a player lower than
    // the controller would wrap to a huge height on shrinking, where the clamp gives 0.
    const int32_t height = int32_t(rectangle.height) + (grow ? kKrPlayerControllerHeight : -kKrPlayerControllerHeight);
    rectangle.height = uint16_t(std::clamp<int32_t>(height, 0, UINT16_MAX));
    player->layerSetRect(rectangle, true);
  }
  static void SetPlaySelection(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    if (player->changeFlag(Slot<bool>(storage), kKrPlayerFlagPlaySelection))
      player->setPlaySelection(player->getFlag(kKrPlayerFlagPlaySelection));
  }
  static void SetShowSelection(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    const bool shown = Slot<bool>(storage);
    // The left operand stores the flag first, so a setting made before loading is kept although
    // nothing is pushed. SetMirrored relies on the same order.
    if (player->changeFlag(shown, kKrPlayerFlagShowSelection) && player->isLoaded())
      player->setPlatform(kKrPlatformPlayerPropertyShowSelection, kKrPlatformPlayerValueKindBool, shown);
  }
  static void SetMirrored(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    const bool mirrored = Slot<bool>(storage);
    if (player->changeFlag(mirrored, kKrPlayerFlagMirrored) && player->isLoaded())
      player->setPlatform(kKrPlatformPlayerPropertyMirrored, kKrPlatformPlayerValueKindBool, mirrored);
  }

  static void GetCurrentTime(KrExecContext &, void *target, void *storage) {
    // Script numbers are doubles, so times above 2^53 may be rounded to a neighbouring value.
    Slot<double>(storage) = double(Of(target)->getCurrentTime());
  }
  static void SetCurrentTime(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    player->setCurrentTime(TimeOf(Slot<double>(storage)), false);
    // Only an offscreen player is redrawn here, the same rule as in SetAngle; SetNode asks for a
    // redraw in both cases.
    if (player->isOffscreen()) player->redrawIfOpen();
  }
  static void GetLoadedTime(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // Before loading, the answer is 0 and the platform is not asked.
    Slot<double>(storage) =
        player->isLoaded()
            ? double(player->getPlatform<uint64_t>(kKrPlatformPlayerPropertyLoadedTime, kKrPlatformPlayerValueKindTime, 0))
            : 0;
  }
  static void GetDuration(KrExecContext &, void *target, void *storage) {
    Slot<double>(storage) = double(Of(target)->getDuration());
  }
  static void GetTimeScale(KrExecContext &, void *target, void *storage) {
    Slot<double>(storage) = double(Of(target)->getTimeScale());
  }
  // Reading goes through isStopped() and not through a stored setting, so the value can change
  // without the script having set it.
  static void GetPaused(KrExecContext &, void *target, void *storage) { Slot<bool>(storage) = Of(target)->isStopped(); }
  static void SetPaused(KrExecContext &, void *target, void *storage) { Of(target)->setPaused(Slot<bool>(storage)); }
  static void GetPlayRate(KrExecContext &, void *target, void *storage) { Slot<double>(storage) = Of(target)->m_play_rate; }
  static void SetPlayRate(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // Must be stored first, as applyPlayRate() is given no rate. Nothing is clamped here: 5 is
    // kept as 5, although the rate popup goes only from -3 to 3.
    player->m_play_rate = Slot<double>(storage);
    player->applyPlayRate();
  }

  // Optional times: none reads empty, and an empty setting clears both ends.
  static void GetTime(uint64_t time, void *storage) {
    // The slot holds a pointer to the caller's double, which must be valid on entry. Setting the
    // pointer itself to null reports an empty value; otherwise the number is written through it.
    double *&slot = Slot<double *>(storage);
    if (time == kKrPlayerNoTime) {
      slot = nullptr;
      return;
    }
    *slot = double(time);
  }
  static void GetStartTime(KrExecContext &, void *target, void *storage) { GetTime(Of(target)->m_start_time, storage); }
  static void GetEndTime(KrExecContext &, void *target, void *storage) { GetTime(Of(target)->m_end_time, storage); }
  static void SetStartTime(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // Setters of optional values get the double's address as storage itself, one level less than
    // the getters, and null means empty.
    const double *value = static_cast<const double *>(storage);
    if (value == nullptr) {
      // Start and end are either both set or both unset; clearing just one would leave a half-open
      // selection.
      player->m_start_time = player->m_end_time = kKrPlayerNoTime;
    } else {
      player->m_start_time = TimeOf(*value);
      // A first start time needs an end as well: with a duration of 1000, setting 200 gives the
      // range 200 to 1000.
      if (player->m_end_time == kKrPlayerNoTime) player->m_end_time = player->getDuration();
      // The newly set end wins over the older one: with the end at 1000, a start of 1200 moves the
      // end to 1200. The start is not limited to the duration.
      if (player->m_end_time < player->m_start_time) player->m_end_time = player->m_start_time;
    }
    player->syncSelection(false);
  }
  static void SetEndTime(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    const double *value = static_cast<const double *>(storage);
    if (value == nullptr) {
      player->m_start_time = player->m_end_time = kKrPlayerNoTime;
    } else {
      // Here the duration is a limit: with a duration of 1000, an end of 1500 becomes 1000.
      player->m_end_time = std::min(TimeOf(*value), player->getDuration());
      // The counterpart of the rule in SetStartTime: an end without a start selects from the
      // beginning.
      if (player->m_start_time == kKrPlayerNoTime) player->m_start_time = 0;
      // With a start of 600, setting the end to 400 pulls the start back to 400 and leaves an
      // empty range.
      if (player->m_start_time > player->m_end_time) player->m_start_time = player->m_end_time;
    }
    player->syncSelection(false);
  }

  static void GetCallbacks(KrExecContext &, void *target, void *storage) {
    __KrString *text = Of(target)->m_callbacks;
    Slot<__KrString *>(storage) = KrValueRetain(text != nullptr ? text : kKrEmptyString);
  }
  static void SetCallbacks(KrExecContext &, void *target, void *storage) {
    Of(target)->setCallbacks(Slot<__KrString *>(storage));
  }
  // Together with Ignore this serves the movie controller id: scripts may read and set it without
  // an error, but it reads 0 and a setting has no effect.
  static void GetZero(KrExecContext &, void *, void *storage) { Slot<int32_t>(storage) = 0; }
  static void Ignore(KrExecContext &, void *, void *) {}
  // Serves the node and hot spot rows, which read as empty text for any player, with or without a
  // panorama.
  static void GetEmpty(KrExecContext &, void *, void *storage) {
    Slot<__KrString *>(storage) = KrValueRetain(kKrEmptyString);
  }

  static void GetLoudness(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // Reading has a side effect: a prepared movie's volume replaces the stored loudness. The
    // stored one is passed along as the fallback value.
    if (player->isPrepared())
      player->m_loudness =
          player->getPlatform(kKrPlatformPlayerPropertyVolume, kKrPlatformPlayerValueKindUInt16, player->m_loudness);
    Slot<uint32_t>(storage) = player->m_loudness;
  }
  static void SetLoudness(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // The limit is applied before narrowing to 16 bits; the other way round, 65546 would turn into
    // 10 instead of 100.
    player->m_loudness = uint16_t(std::min<uint32_t>(Slot<uint32_t>(storage), 100));
    player->applyLoudness();
  }
  // The balances and the pan (0, 1, 2): kept, and read from and pushed to a
  // prepared movie; the pan alone has a least value.
  static constexpr KrPlatformPlayerProperty kSoundIds[] = {
      kKrPlatformPlayerPropertyLeftBalance, kKrPlatformPlayerPropertyRightBalance, kKrPlatformPlayerPropertyPan};
  // The numbering must match the order of kSoundIds, since both are indexed with the same template
  // argument.
  static double &Sound(KrPlayer *player, int which) {
    return which == 0 ? player->m_left_balance : which == 1 ? player->m_right_balance : player->m_audio_pan;
  }
  template <int kWhich>
  static void GetSound(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    double &field = Sound(player, kWhich);
    // A prepared movie's value is written back into the player's field through the reference, so
    // the field holds the last value read once the movie is no longer prepared.
    if (player->isPrepared()) field = player->getPlatform(kSoundIds[kWhich], kKrPlatformPlayerValueKindDouble, field);
    Slot<double>(storage) = field;
  }
  template <int kWhich>
  static void SetSound(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    const double value = std::min(Slot<double>(storage), 100.0);
    double &field = Sound(player, kWhich);
    // A setting of -150 becomes -100 for the pan but stays -150 for a balance.
    field = kWhich == 2 ? std::max(value, -100.0) : value;
    if (player->isPrepared()) player->setPlatform(kSoundIds[kWhich], kKrPlatformPlayerValueKindDouble, field);
  }

  static void GetFormattedHeight(KrExecContext &, void *target, void *storage) {
    Slot<int32_t>(storage) = Of(target)->getFormattedRect().height;
  }
  static void GetFormattedWidth(KrExecContext &, void *target, void *storage) {
    Slot<int32_t>(storage) = Of(target)->getFormattedRect().width;
  }
  static void GetPlatformKind(KrExecContext &, void *target, void *storage) {
    // The script sees the kind as a boolean: any kind other than 0 reads true, while setting true
    // always asks for kind 1.
    Slot<bool>(storage) = Of(target)->getPlatformKind() != 0;
  }
  static void SetPlatformKind(KrExecContext &, void *target, void *storage) {
    Of(target)->setPlatformKind(Slot<bool>(storage) ? 1 : 0);
  }
  static void GetStatus(KrExecContext &, void *target, void *storage) { Slot<uint32_t>(storage) = Of(target)->getStatus(); }
  static void GetMediaTypes(KrExecContext &, void *target, void *storage) {
    Slot<uint32_t>(storage) =
        Of(target)->getPlatform<uint32_t>(kKrPlatformPlayerPropertyMediaTypes, kKrPlatformPlayerValueKindMediaTypes, 0);
  }

  // Panorama values: 0 without a platform player.
  static void GetNode(KrExecContext &, void *target, void *storage) {
    // Asked for as uint16_t to agree with the UInt16 value kind, and widened only when stored in
    // the slot.
    Slot<uint32_t>(storage) =
        Of(target)->getPlatform<uint16_t>(kKrPlatformPlayerPropertyQTVRNode, kKrPlatformPlayerValueKindUInt16, 0);
  }
  static void SetNode(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // Unlike the sound values, the node has no field in the player to keep it, so without a
    // platform player the setting is lost.
    if (player->m_platform == nullptr) return;
    player->setPlatform(kKrPlatformPlayerPropertyQTVRNode, kKrPlatformPlayerValueKindUInt16,
                        uint16_t(Slot<uint32_t>(storage)));
    player->redrawIfOpen();
  }
  template <KrPlatformPlayerProperty kId>
  static void GetAngle(KrExecContext &, void *target, void *storage) {
    Slot<double>(storage) = Of(target)->getPlatform(kId, kKrPlatformPlayerValueKindDouble, 0.0);
  }
  template <KrPlatformPlayerProperty kId>
  static void SetAngle(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // As with the node, an angle set without a platform player is dropped and not kept for later.
    if (player->m_platform == nullptr) return;
    player->setPlatform(kId, kKrPlatformPlayerValueKindDouble, Slot<double>(storage));
    if (player->isOffscreen()) player->redrawIfOpen();
  }
  static void GetConstraints(KrExecContext &, void *target, void *storage) {
    // The value-initialized constraints are the fallback, so the slot is filled with defined
    // values even when there is no platform player.
    Slot<KrPlayerConstraints>(storage) = Of(target)->getPlatform(
        kKrPlatformPlayerPropertyQTVRConstraints, kKrPlatformPlayerValueKindConstraints, KrPlayerConstraints{});
  }

  // Tracks, one line each: id, name, offset and duration.
  static uint32_t TrackCount(KrPlayer *player) {
    // Stays 0 without a platform player, which keeps the loops below from calling Track() in that
    // state.
    uint32_t count = 0;
    if (player->m_platform != nullptr) player->m_platform->countTracks(count);
    return count;
  }
  template <typename T>
  static T Track(KrPlayer *player, uint32_t index, KrPlatformPlayerTrackProperty id, KrPlatformPlayerValueKind type,
                 T value) {
    // Uses m_platform without a test, so callers must stay below TrackCount(). The value passed in
    // is the fallback, returned as it was if the platform does not write to it.
    player->m_platform->getTrackProperty(index, id, type, &value);
    return value;
  }
  static void GetTrackCount(KrExecContext &, void *target, void *storage) {
    Slot<uint32_t>(storage) = TrackCount(Of(target));
  }
  static void GetTracks(KrExecContext &context, void *target, void *storage) {
    KrPlayer *player = Of(target);
    // Set before anything can fail, so that a failure never leaves an undefined pointer in the
    // slot.
    Slot<__KrString *>(storage) = nullptr;
    // Asks for a prepared player, which trackCount does not: a player with a platform that is not
    // yet prepared can report tracks there and still give an empty text here.
    const uint32_t count = player->isPrepared() ? TrackCount(player) : 0;
    KrAutoValue<__KrList> list;
    bool made = KrListCreateMutable('\n', list.out());
    // Testing made in the condition stops the loop at the first line that could not be appended.
    for (uint32_t i = 0; made && i < count; ++i) {
      // The auto value owns the name and releases it at the end of each pass.
      KrAutoValue<__KrString> name(Track<__KrString *>(player, i, kKrPlatformPlayerTrackPropertyName,
                                                       kKrPlatformPlayerValueKindName, nullptr));
      made = KrListAppendFormat(list.get(), "%u,%@,%u,%u",
                                Track<uint32_t>(player, i, kKrPlatformPlayerTrackPropertyId,
                                                kKrPlatformPlayerValueKindUInt32, 0),
                                name.get() != nullptr ? name.get() : kKrEmptyString,
                                Track<uint32_t>(player, i, kKrPlatformPlayerTrackPropertyOffset,
                                                kKrPlatformPlayerValueKindUInt32, 0),
                                Track<uint32_t>(player, i, kKrPlatformPlayerTrackPropertyDuration,
                                                kKrPlatformPlayerValueKindUInt32, 0));
    }
    // The copy is not tried after a failed append, and either failure is passed to the script
    // through the context.
    if (!made || !KrListCopyAsString(list.get(), Slot<__KrString *>(storage))) context.dropErrorAndFail();
  }
  static void GetEnabledTracks(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    auto &list = Slot<KrPropertyList<int32_t>>(storage);
    // Emptied first, so each early return below leaves a valid list with no elements.
    list = {};
    const uint32_t count = TrackCount(player);
    // Collected here first because the number of enabled tracks, and so the size of the array, is
    // known only after the loop.
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
      if (Track<bool>(player, i, kKrPlatformPlayerTrackPropertyEnabled, kKrPlatformPlayerValueKindBool, false))
        ids.push_back(int32_t(
            Track<uint32_t>(player, i, kKrPlatformPlayerTrackPropertyId, kKrPlatformPlayerValueKindUInt32, 0)));
    }
    // A failed allocation also ends here and reads as an empty list, without a script error.
    if (ids.empty() || !KrMemoryNewArray(uint32_t(ids.size()), list.elements)) return;
    // Set only after the allocation succeeded, so the count never promises elements that are not
    // there.
    list.count = uint32_t(ids.size());
    std::copy(ids.begin(), ids.end(), list.elements);
  }
  static void SetEnabledTracks(KrExecContext &, void *target, void *storage) {
    KrPlayer *player = Of(target);
    const auto &list = Slot<const KrPropertyList<int32_t>>(storage);
    if (!player->isPrepared() || player->m_platform == nullptr) return;
    const uint32_t count = TrackCount(player);
    // All tracks are switched off first, so the list is the complete new state: with ids 1, 2 and
    // 3, a list of 1 and 3 leaves 2 disabled.
    for (uint32_t i = 0; i < count; ++i) {
      bool enabled = false;
      player->m_platform->setTrackProperty(i, kKrPlatformPlayerTrackPropertyEnabled, kKrPlatformPlayerValueKindBool,
                                           &enabled);
    }
    for (uint32_t i = 0; i < std::min(list.count, count); ++i) {
      // An id of 0 is passed over and not looked up, so it does not end the loop as an unknown id
      // does.
      if (list.elements[i] == 0) continue;
      uint32_t index;
      // An id that no track has ends the setting at once: the tracks enabled so far stay on, the
      // others stay off, and the player is not refitted.
      if (!player->m_platform->findTrackWithId(uint32_t(list.elements[i]), index)) return;
      bool enabled = true;
      player->m_platform->setTrackProperty(index, kKrPlatformPlayerTrackPropertyEnabled,
                                           kKrPlatformPlayerValueKindBool, &enabled);
    }
    // Read only after the switching, because the movie's rectangle can depend on which tracks are
    // enabled.
    player->fitToMovie(player->getPlatform(kKrPlatformPlayerPropertyMovieRect, kKrPlatformPlayerValueKindRectangle,
                                           KrRectangle{0, 0, 0, 0}));
  }
};

KrRectangle KrPlayer::getFormattedRect() {
  // Without a prepared movie the remembered size is returned as it is; neither controller nor
  // border is added to it.
  if (!isPrepared()) return {0, 0, m_formatted_width, m_formatted_height};
  KrRectangle movie = getPlatform(kKrPlatformPlayerPropertyMovieRect, kKrPlatformPlayerValueKindRectangle,
                                  KrRectangle{0, 0, 0, 0});
  // Held in 32 bits so that adding the controller and the border cannot wrap a 16-bit size before
  // it is limited below.
  int32_t height = movie.height, width = movie.width;
  if (getFlag(kKrPlayerFlagShowController)) height += kKrPlayerControllerHeight;
  if (getFlag(kKrObjectFlagShowBorder)) {
    // The border counts on both sides: a movie of 320 by 240 with a border of 2 gives 324 by 244,
    // plus the controller's height if that is shown.
    width += 2 * getBorderWidth();
    height += 2 * getBorderWidth();
  }
  movie.width = uint16_t(std::min<int32_t>(width, UINT16_MAX));
  movie.height = uint16_t(std::min<int32_t>(height, UINT16_MAX));
  // Only the size is adjusted; the position is still the movie rectangle's own.
  return movie;
}

namespace {

using P = KrPlayerProperties;

using KrObjectPropertyRows::Row;

// A row with nullptr as its setter is read-only. Set, enum and custom rows also carry the type
// info that describes their values, and the functions in a row must use the slot type that belongs
// to its property type.
const KrPropertyInfo kPlayerRows[] = {
    Row(kKrPropertyFilename, kKrPropertyTypeString, P::GetFileName, P::SetFileName),
    Row(kKrPropertyDontrefresh, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagDontRefresh>, P::SetDontRefresh),
    Row(kKrPropertyCurrenttime, kKrPropertyTypeDouble, P::GetCurrentTime, P::SetCurrentTime),
    Row(kKrPropertyLoadedtime, kKrPropertyTypeDouble, P::GetLoadedTime, nullptr),
    Row(kKrPropertyDuration, kKrPropertyTypeDouble, P::GetDuration, nullptr),
    Row(kKrPropertyLooping, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagLooping>, P::SetLooping),
    Row(kKrPropertyPaused, kKrPropertyTypeBool, P::GetPaused, P::SetPaused),
    Row(kKrPropertyAlwaysbuffer, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagAlwaysBuffer>, P::SetAlwaysBuffer),
    Row(kKrPropertyPlayrate, kKrPropertyTypeDouble, P::GetPlayRate, P::SetPlayRate),
    Row(kKrPropertyStarttime, kKrPropertyTypeOptionalDouble, P::GetStartTime, P::SetStartTime),
    Row(kKrPropertyEndtime, kKrPropertyTypeOptionalDouble, P::GetEndTime, P::SetEndTime),
    Row(kKrPropertyShowbadge, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagShowBadge>, P::SetShowBadge),
    Row(kKrPropertyShowcontroller, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagShowController>,
        P::SetShowController),
    Row(kKrPropertyPlayselection, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagPlaySelection>, P::SetPlaySelection),
    Row(kKrPropertyShowselection, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagShowSelection>, P::SetShowSelection),
    Row(kKrPropertyCallbacks, kKrPropertyTypeString, P::GetCallbacks, P::SetCallbacks),
    Row(kKrPropertyMoviecontrollerid, kKrPropertyTypeInt32, P::GetZero, P::Ignore),
    Row(kKrPropertyMediatypes, kKrPropertyTypeSet, P::GetMediaTypes, nullptr, &kKrPlayerMediaTypesTypeInfo),
    Row(kKrPropertyCurrentnode, kKrPropertyTypeUInt16, P::GetNode, P::SetNode),
    Row(kKrPropertyPan, kKrPropertyTypeDouble, P::GetAngle<kKrPlatformPlayerPropertyQTVRPan>,
        P::SetAngle<kKrPlatformPlayerPropertyQTVRPan>),
    Row(kKrPropertyTilt, kKrPropertyTypeDouble, P::GetAngle<kKrPlatformPlayerPropertyQTVRTilt>,
        P::SetAngle<kKrPlatformPlayerPropertyQTVRTilt>),
    Row(kKrPropertyZoom, kKrPropertyTypeDouble, P::GetAngle<kKrPlatformPlayerPropertyQTVRZoom>,
        P::SetAngle<kKrPlatformPlayerPropertyQTVRZoom>),
    Row(kKrPropertyTracks, kKrPropertyTypeString, P::GetTracks, nullptr),
    Row(kKrPropertyTrackcount, kKrPropertyTypeUInt32ReadOnly, P::GetTrackCount, nullptr),
    Row(kKrPropertyNodes, kKrPropertyTypeString, P::GetEmpty, nullptr),
    Row(kKrPropertyHotspots, kKrPropertyTypeString, P::GetEmpty, nullptr),
    Row(kKrPropertyConstraints, kKrPropertyTypeCustom, P::GetConstraints, nullptr, &kKrPlayerConstraintsTypeInfo),
    Row(kKrPropertyEnabledtracks, kKrPropertyTypeItemsOfInt32s, P::GetEnabledTracks, P::SetEnabledTracks),
    Row(kKrPropertyPlayloudness, kKrPropertyTypeUInt16, P::GetLoudness, P::SetLoudness),
    Row(kKrPropertyTimescale, kKrPropertyTypeDouble, P::GetTimeScale, nullptr),
    Row(kKrPropertyFormattedheight, kKrPropertyTypeInt32, P::GetFormattedHeight, nullptr),
    Row(kKrPropertyFormattedwidth, kKrPropertyTypeInt32, P::GetFormattedWidth, nullptr),
    Row(kKrPropertyDontuseqt, kKrPropertyTypeBool, P::GetPlatformKind, P::SetPlatformKind),
    Row(kKrPropertyLeftbalance, kKrPropertyTypeDouble,
        P::GetSound<0>,
        P::SetSound<0>),
    Row(kKrPropertyRightbalance, kKrPropertyTypeDouble,
        P::GetSound<1>,
        P::SetSound<1>),
    Row(kKrPropertyAudiopan, kKrPropertyTypeDouble, P::GetSound<2>,
        P::SetSound<2>),
    Row(kKrPropertyStatus, kKrPropertyTypeEnum, P::GetStatus, nullptr, &kKrPlayerStatusTypeInfo),
    Row(kKrPropertyMirrored, kKrPropertyTypeBool, P::GetFlag<kKrPlayerFlagMirrored>, P::SetMirrored),
};

// The first member links to the control table, where properties not listed here are found. The
// count is taken from the array, so a new row needs no change here.
const KrPropertyTable kPlayerPropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kPlayerRows)), kPlayerRows};

}  // namespace

// The table is a constant with static lifetime shared by all players, so the returned pointer
// stays valid and must not be freed.
const KrPropertyTable *KrPlayer::getPropertyTable() { return &kPlayerPropertyTable; }
