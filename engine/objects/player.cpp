// The player's life and playback: the list of all players, loading a movie
// into the platform player (prepare), starting, pausing, stepping and
// stopping it, its selection and callbacks, and the platform's reports
// turned into the player's messages.
#include "engine/objects/player.h"

#include <algorithm>

#include "engine/objects/player-popups.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/path.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "engine/script/parameter.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Keeps each player object joined to at most one platform player, which is made by prepare and let
// go by close or the destructor. Opening, starting or renaming a player leads through prepare,
// which resolves the file name, pushes the settings and marks the player prepared and paused; stop
// takes that mark away again. The platform's reports look their player up in the shared list and
// mostly queue a message, which later comes back through timer, where the state is brought up to
// date before the script hears of it. A stop can delete a disposable player, so code that goes on
// after one must first check a handle to itself.
KrObjectHandle KrPlayers;

KrPlatformPlayerFactory KrThePlatformPlayerFactory;
KR_WIRING_TABLE(KrThePlatformPlayerFactory, KrPlatformPlayerFactory);
KrPlayerDrawingHooks KrThePlayerDrawingHooks;
KR_WIRING_TABLE(KrThePlayerDrawingHooks, KrPlayerDrawingHooks);

// A factory for an engine without movie support: create always answers false, so prepare fails and
// the player stays an empty control that still opens and closes.
KrPlatformPlayerFactory KrObjectsNoPlatformPlayers() {
  return {[](uint8_t, KrPlatformPlayer *&r_player) {
            r_player = nullptr;
            return false;
          },
          [] { return "0.0"; }};
}

// Success needs both a true answer and a player, so a caller that gets true may use r_player
// unchecked. It is nulled first, so a factory that fails without touching it leaves no stale
// pointer.
bool KrPlatformPlayerCreate(uint8_t kind, KrPlatformPlayer *&r_player) {
  r_player = nullptr;
  return KrThePlatformPlayerFactory.create(kind, r_player) && r_player != nullptr;
}

const char *KrPlatformPlayerVersion() { return KrThePlatformPlayerFactory.version(); }

namespace {

// Walks the list; the callback answers false to stop. A player whose object
// is gone ends the walk, as the list cannot go on past it.
template <typename F>
void ForEachPlayer(F &&each) {
  KrObjectHandle at = KrPlayers;
  while (KrPlayer *player = static_cast<KrPlayer *>(at.getObject())) {
    // The next handle is taken before the callback runs, because the callback may delete its
    // player, as stopping a disposable one does, and the link would go with it.
    KrObjectHandle next = player->nextPlayer();
    if (!each(player)) return;
    at = std::move(next);
  }
}

// Wakes the event loop's wait, so that a message just queued by a platform report is seen without
// waiting for the next event.
void PingWait() { KrTheScreen->pingWait(); }

// Names beginning so are handed over as URLs.
constexpr const char *kUrlSchemes[] = {"https:", "http:", "ftp:", "file:", "rtsp:"};
// Names beginning so skip the path search in resolveFileName. The list above serves another
// choice: whether prepare hands the resolved name over as a URL or as a file name.
constexpr const char *kAbsoluteUrls[] = {"http://", "https://", "ftp://", "file://"};

bool BeginsWithAny(__KrString *text, const char *const *prefixes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (KrStringBeginsWithCString(text, prefixes[i], kKrStringOptionCompareCaseless)) return true;
  }
  return false;
}

}  // namespace

// Leads from a platform report back to the control. Since releasePlatform clears m_platform before
// letting the platform go, a report that comes in later finds no player and is dropped.
KrPlayer *KrPlatformPlayerFindControl(KrPlatformPlayer *platform) {
  KrPlayer *found = nullptr;
  ForEachPlayer([&](KrPlayer *player) {
    if (player->getPlatformPlayer() == platform) found = player;
    return found == nullptr;
  });
  return found;
}

void KrPlatformPlayerNotifyMarker(KrPlatformPlayer *platform, uint64_t time) {
  if (KrPlayer *player = KrPlatformPlayerFindControl(platform)) player->fireCallbacks(time);
}

void KrPlatformPlayerNotifyCurrentTimeChanged(KrPlatformPlayer *platform) {
  if (KrPlayer *player = KrPlatformPlayerFindControl(platform)) player->timeChanged();
}

// The redraw comes first, while the player surely exists; finished then only queues the stop
// message, so no script runs inside the platform's report.
void KrPlatformPlayerNotifyFinished(KrPlatformPlayer *platform) {
  KrPlayer *player = KrPlatformPlayerFindControl(platform);
  if (player == nullptr) return;
  PingWait();
  player->layerRedrawAll();
  player->finished();
}

// The player enters the list as soon as it is made, before it has a file, a stack or a platform,
// so walks over the list must cope with players that lack all three.
KrPlayer::KrPlayer() {
  setFlag(true, kKrObjectFlagTraversalOn);
  m_rectangle.width = 128;
  m_rectangle.height = 128;
  m_platform_kind = KrDontUseQt;
  link();
}

// The copy takes its own reference to each string, as the destructor releases them. The platform,
// the parsed callback table and the disposable marks stay at their defaults: the copy makes its
// platform and parses its callbacks when it is itself prepared.
KrPlayer::KrPlayer(const KrPlayer &other)
    : KrControl(other),
      KrPlayerInterface(other),
      m_file_name(other.m_file_name != nullptr ? KrValueRetain(other.m_file_name) : nullptr),
      m_resolved_name(other.m_resolved_name != nullptr ? KrValueRetain(other.m_resolved_name) : nullptr),
      m_play_rate(other.m_play_rate),
      m_start_time(other.m_start_time),
      m_end_time(other.m_end_time),
      m_callbacks(other.m_callbacks != nullptr ? KrValueRetain(other.m_callbacks) : nullptr),
      m_loudness(other.m_loudness),
      m_remembered_time(other.m_remembered_time),
      m_left_balance(other.m_left_balance),
      m_right_balance(other.m_right_balance),
      m_audio_pan(other.m_audio_pan) {
  // The control's copy brings the state bits of the original along. Left set, the prepared bit
  // would make prepare return at once without ever making a platform player, and the pending bit
  // would hold back time messages.
  setExtraFlag(false, kKrPlayerStatePrepared | kKrPlayerStatePaused | kKrPlayerStateClosing |
                          kKrPlayerStateTimeChangePending);
  link();
}

// Puts the player at the head: with B the newest and A behind it, linking C gives C, B, A. The old
// head must be stored before KrPlayers is overwritten, or the rest of the list is lost.
void KrPlayer::link() {
  m_next_player = KrPlayers;
  KrPlayers.setObject(this);
}

KrPlayer::~KrPlayer() {
  // The list is matched by proxy: the handles of a player whose references
  // were removed read null, yet still stand in the list.
  KrObjectProxy *self = getProxy();
  // The head is replaced directly; otherwise the walk finds the player whose link points here and
  // makes it skip this one.
  if (KrPlayers.getProxy() == self) {
    KrPlayers = m_next_player;
  } else {
    for (KrPlayer *at = static_cast<KrPlayer *>(KrPlayers.getObject()); at != nullptr;
         at = static_cast<KrPlayer *>(at->m_next_player.getObject())) {
      if (at->m_next_player.getProxy() == self) {
        at->m_next_player = m_next_player;
        break;
      }
    }
  }
  m_next_player.clear();
  // Popups are made to forget the player before its platform and strings go, so none is left
  // pointing at a half-destroyed object.
  KrPlayerForgetPopupsOf(this);
  releasePlatform();
  freeCallbacks();
  KrValueRelease(m_file_name);
  KrValueRelease(m_resolved_name);
  KrValueRelease(m_callbacks);
}

// Answers null when memory runs out. With attach false the copy belongs to no card yet, though its
// constructor has already put it in the player list.
KrControl *KrPlayer::clone(bool attach, uint32_t placement, bool invisible) {
  KrPlayer *copy = new (std::nothrow) KrPlayer(*this);
  if (copy != nullptr && attach) copy->KrControl::attach(placement, invisible);
  return copy;
}

// The member is cleared before the release, so that anything the platform reports while it goes no
// longer finds this player.
void KrPlayer::releasePlatform() {
  if (m_platform == nullptr) return;
  KrPlatformPlayer *platform = m_platform;
  m_platform = nullptr;
  platform->release();
}

bool KrPlayer::isLoaded() const { return m_platform != nullptr && !KrStringIsEmpty(m_file_name); }

void KrPlayer::redrawIfOpen() {
  if (isOpen() && getFlag(kKrObjectFlagVisible)) layerRedrawAll();
}

// A control can be open more than once, and only the first open loads the movie. A failed load is
// no failure of the open: its error is cleared and the player shows without a movie.
uint32_t KrPlayer::open() {
  const uint32_t count = KrControl::open();
  if (count != 1) return count;
  if (!prepare(kKrEmptyString) && KrErrorIsPending()) KrErrorReset();
  attachNativeView();
  return count;
}

uint32_t KrPlayer::close() {
  if (!isOpen()) return 0;
  const uint32_t count = KrControl::close();
  KrPlayerClosePopupsOf(this);
  // While other opens remain the movie stays loaded; only the last close goes on to stop it.
  if (count != 0) return count;
  setExtraFlag(true, kKrPlayerStateClosing);
  // A disposable player's stop deletes it: it is then touched no further.
  KrObjectHandle self(this);
  stop();
  // A true m_going also means removeReferences is running. The platform is then left for the
  // destructor to release.
  if (!self.isValid() || m_going) return 0;
  setExtraFlag(false, kKrPlayerStateClosing);
  detachNativeView();
  releasePlatform();
  return 0;
}

void KrPlayer::removeReferences() {
  // Set before the closes and the stop, so that stop does not ask for a second deletion of a
  // disposable player that is already going.
  m_going = true;
  while (isOpen()) close();
  stop();
  KrControl::removeReferences();
}

void KrPlayer::toolChanged(uint32_t tool) {
  // A movie runs on only under the browse and help tools; taking up another tool pauses it.
  if (tool != kKrToolBrowse && tool != kKrToolHelp) setPaused(true);
  KrControl::toolChanged(tool);
}

void KrPlayer::setShowBorderProp(KrExecContext &context, bool value) {
  KrControl::setShowBorderProp(context, value);
  borderChanged();
}

void KrPlayer::setBorderWidthProp(KrExecContext &context, uint32_t width) {
  KrControl::setBorderWidthProp(context, width);
  borderChanged();
}

void KrPlayer::borderChanged() {
  // Setting the same rectangle looks idle, but it makes the control lay its native view out again
  // inside the new border.
  setRectangle(getRectangle());
  redrawIfOpen();
}

void KrPlayer::select() {
  KrControl::select();
  // A selected player is drawn offscreen, so the buffering is worked out again after the control
  // has changed its selected state; deselect does the same in reverse.
  syncBuffering(false);
}

void KrPlayer::deselect() {
  KrControl::deselect();
  syncBuffering(false);
}

void KrPlayer::attachNativeView() {
  void *view = nullptr;
  // Does nothing when a view is already attached, so it may be called repeatedly. An
  // always-buffered player draws its frames itself and takes no native view.
  if (m_platform == nullptr || getFlag(kKrPlayerFlagAlwaysBuffer) || getNativeLayer() != nullptr) return;
  if (m_platform->getNativeView(view) && view != nullptr && !setNativeLayer(view)) KrErrorReset();
}

void KrPlayer::detachNativeView() {
  if (m_platform != nullptr) setNativeLayer(nullptr);
}

// Tries in order: an absolute path or URL as it stands, with no check that it exists; a path
// relative to the stack; a path in the current folder. The last two count only if the file exists.
// On true the caller owns r_resolved; on false it is null.
bool KrPlayer::resolveFileName(__KrString *name, __KrString *&r_resolved) {
  r_resolved = nullptr;
  if (name == nullptr) return false;
  if (KrPathIsAbsolute(name) || BeginsWithAny(name, kAbsoluteUrls, std::size(kAbsoluteUrls))) {
    r_resolved = KrValueRetain(name);
    return true;
  }
  KrAutoValue<__KrString> path;
  KrStack *stack = getStack();
  if (stack != nullptr && stack->resolveRelativePath(name, path.out()) && KrSystemPathExists(path.get(), true)) {
    r_resolved = path.take();
    return true;
  }
  // The failed first search may have left an error and a path behind; both are cleared so that the
  // second search starts fresh.
  KrErrorReset();
  path.reset();
  if (KrPathAgainstCurrentFolder(name, path.out()) && KrSystemPathExists(path.get(), true)) {
    r_resolved = path.take();
    return true;
  }
  KrErrorReset();
  return false;
}

namespace {

void SetResult(const char *text) {
  if (Krresult == nullptr) return;
  KrAutoValue<__KrString> value;
  if (!KrStringCreateWithCString(text, value.out()) || !Krresult->setValue(value.get())) KrErrorReset();
}

void ClearResult() {
  if (Krresult != nullptr) Krresult->clear();
}

constexpr const char *kNoMovie = "could not create movie reference";

}  // namespace

// Loads the movie and pushes the settings into the platform. It does nothing more when already
// prepared, and fails unless the player is open. A platform made here stays in m_platform even
// when a later step fails, and the next attempt reuses it.
bool KrPlayer::prepare(__KrString *) {
  if (isPrepared()) return true;
  if (!isOpen()) return false;
  if (m_platform == nullptr && !KrPlatformPlayerCreate(m_platform_kind, m_platform)) return false;
  KrStack *stack = getStack();
  if (!m_platform->attach(KrModeGetStackWindowHandle(stack, stack != nullptr ? stack->getWindow() : nullptr)))
    return false;
  __KrString *resolved = nullptr;
  const bool found = resolveFileName(m_file_name, resolved);
  KrValueRelease(m_resolved_name);
  // A name that could not be resolved reaches the platform as the empty string; the failure itself
  // is reported further down, from found.
  m_resolved_name = resolved != nullptr ? resolved : KrValueRetain(kKrEmptyString);
  const bool url = BeginsWithAny(m_resolved_name, kUrlSchemes, std::size(kUrlSchemes));
  setPlatform(url ? kKrPlatformPlayerPropertyURL : kKrPlatformPlayerPropertyFilename,
              kKrPlatformPlayerValueKindString, m_resolved_name);
  // An empty name is a success without the prepared mark, so a true answer alone does not mean
  // that there is a movie; start tests the name as well.
  if (KrStringIsEmpty(m_file_name)) return true;
  const KrRectangle movie = getPlatform(kKrPlatformPlayerPropertyMovieRect, kKrPlatformPlayerValueKindRectangle,
                                        KrRectangle{0, 0, 0, 0});
  if (!found || getPlatform(kKrPlatformPlayerPropertyLoadError, kKrPlatformPlayerValueKindBool, false)) {
    SetResult(kNoMovie);
    return false;
  }
  fitToMovie(movie);
  setPlatform(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, m_remembered_time);
  setPlatform(kKrPlatformPlayerPropertyLoop, kKrPlatformPlayerValueKindBool, getFlag(kKrPlayerFlagLooping));
  setPlatform(kKrPlatformPlayerPropertyShowSelection, kKrPlatformPlayerValueKindBool,
              getFlag(kKrPlayerFlagShowSelection));
  setPlatform(kKrPlatformPlayerPropertyMirrored, kKrPlatformPlayerValueKindBool, getFlag(kKrPlayerFlagMirrored));
  // A freshly prepared movie stands still, so the rate is 0 to agree with the paused mark set
  // below. Unpausing asks the platform for the rate to play at.
  m_play_rate = 0;
  syncSelection(false);
  setPlatform(kKrPlatformPlayerPropertyPlaySelection, kKrPlatformPlayerValueKindBool,
              getFlag(kKrPlayerFlagPlaySelection));
  // The table is filled from the stored text here, which is how a loaded or cloned player gets its
  // callbacks.
  parseCallbacks();
  setPlatform(kKrPlatformPlayerPropertyOffscreen, kKrPlatformPlayerValueKindBool,
              getFlag(kKrPlayerFlagAlwaysBuffer));
  redrawIfOpen();
  // Prepared first, so that a loudness set before the load reaches it.
  setExtraFlag(true, kKrPlayerStatePrepared | kKrPlayerStatePaused);
  applyLoudness();
  ClearResult();
  return true;
}

// Sizes the player to the movie around its old centre. For a 320 by 240 movie with a border of 2
// and the controller shown, the size is 324 by 270; a 128 by 128 player at 100,100 then moves to
// 2,29. The natural size is noted even when the player is locked and keeps its rectangle.
void KrPlayer::fitToMovie(KrRectangle movie) {
  m_formatted_width = movie.width;
  m_formatted_height = movie.height;
  if (getFlag(kKrObjectFlagLocked)) return;
  const KrRectangle old = m_rectangle;
  KrRectangle fitted = old;
  if (movie.height != 0) {
    const int32_t border = getFlag(kKrObjectFlagShowBorder) ? getBorderWidth() : 0;
    const int32_t width = movie.width + 2 * border;
    const int32_t height = movie.height + 2 * border + (getFlag(kKrPlayerFlagShowController) ? kKrPlayerControllerHeight : 0);
    fitted.width = uint16_t(std::min<int32_t>(width, UINT16_MAX));
    fitted.height = uint16_t(std::min<int32_t>(height, UINT16_MAX));
    fitted.x = int16_t(old.x + (int32_t(old.width) - fitted.width) / 2);
    fitted.y = int16_t(old.y + (int32_t(old.height) - fitted.height) / 2);
  } else {
    // No movie height means sound alone: the width and position stay, and only the controller
    // bar's height is left.
    fitted.height = kKrPlayerControllerHeight;
  }
  if (fitted.x == old.x && fitted.y == old.y && fitted.width == old.width && fitted.height == old.height) return;
  // An open player's old and new areas are redrawn.
  if (isOpen()) {
    layerSetRect(fitted, true);
    return;
  }
  // A closed player has nothing on screen to redraw, so the rectangle is set directly and the
  // change is announced with the old one.
  m_rectangle = fitted;
  geometryChanged(old);
}

bool KrPlayer::start(__KrString *options) {
  if (!prepare(options) || KrStringIsEmpty(m_file_name)) return false;
  attachNativeView();
  setPaused(false);
  return true;
}

// Goes straight to timer instead of the queue, so the script's handler runs before this returns.
// Callers should therefore send as their last step.
void KrPlayer::sendState(__KrName *message) { timer(message, nullptr); }

// Starts or stops the platform, then records the state and tells the script. The message goes out
// only when the state really changes, so pausing a paused player is silent.
bool KrPlayer::setPaused(bool paused) {
  if (!isPrepared()) return false;
  // Pausing ends the recording of a selection, even if no platform is there to be stopped.
  if (paused) m_controller_state &= uint8_t(~kKrPlayerRecordingSelection);
  if (m_platform == nullptr) return false;
  if (!paused) {
    const bool recording = (m_controller_state & kKrPlayerRecordingSelection) != 0;
    // While a selection is being recorded, playback must be able to run past its end, so playing
    // only the selection is turned off.
    setPlatform(kKrPlatformPlayerPropertyPlaySelection, kKrPlatformPlayerValueKindBool,
                !recording && getFlag(kKrPlayerFlagPlaySelection));
    m_play_rate = getPlatform(kKrPlatformPlayerPropertyPlayRate, kKrPlatformPlayerValueKindDouble, 1.0);
    m_platform->start(m_play_rate);
  } else {
    m_platform->stop();
    m_play_rate = 0;
  }
  // The old state is read before the flag is changed. After that only locals are tested, so a
  // handler that changes the player cannot cause the second message too.
  const bool was_paused = isPaused();
  setExtraFlag(paused, kKrPlayerStatePaused);
  if (was_paused && !paused) sendState(KrNamePlayStarted);
  if (!was_paused && paused) sendState(KrNamePlayPaused);
  return true;
}

// Puts a rate already stored in m_play_rate into effect: 0 stops, any other value plays. The
// paused mark follows the rate even when no movie is loaded.
void KrPlayer::applyPlayRate() {
  if (isLoaded()) {
    if (m_play_rate != 0) {
      setPlatform(kKrPlatformPlayerPropertyPlayRate, kKrPlatformPlayerValueKindDouble, m_play_rate);
      m_platform->start(m_play_rate);
    } else {
      m_platform->stop();
    }
  }
  const bool was_paused = isPaused();
  setExtraFlag(m_play_rate == 0, kKrPlayerStatePaused);
  if (was_paused && m_play_rate != 0) sendState(KrNamePlayStarted);
  if (!was_paused && m_play_rate == 0) sendState(KrNamePlayPaused);
}

void KrPlayer::stepForward() {
  if (isPrepared() && m_platform != nullptr) m_platform->step(1);
}

void KrPlayer::stepBackward() {
  if (isPrepared() && m_platform != nullptr) m_platform->step(-1);
}

// Undoes prepare and answers false if there was nothing to undo. The platform player itself is
// kept for the next prepare; only close and the destructor release it. A disposable player may be
// gone when this returns.
bool KrPlayer::stop() {
  m_formatted_width = 0;
  m_formatted_height = 0;
  if (!isPrepared()) return false;
  m_controller_state &= uint8_t(~kKrPlayerRecordingSelection);
  setExtraFlag(false, kKrPlayerStatePrepared | kKrPlayerStatePaused);
  // The next prepare pushes this time, so a stopped movie begins again from its start.
  m_remembered_time = 0;
  if (m_platform != nullptr) {
    m_platform->stop();
    detachNativeView();
  }
  redrawController();
  deleteTemporaryFile();
  if (m_disposable && !m_going) {
    // Marked before the deletion, which may close and stop the player again on its way. The mark
    // is taken back only if the deletion was refused; after a success no member may be touched.
    m_going = true;
    if (!deleteObject(false)) m_going = false;
  }
  return true;
}

void KrPlayer::deleteTemporaryFile() {
  if (!m_delete_file || KrStringIsEmpty(m_file_name)) return;
  if (!KrSystemDeleteFile(m_file_name)) KrErrorReset();
  // The name is emptied even if the deletion failed, so the file is not tried again.
  KrValueAssign(m_file_name, kKrEmptyString);
}

void KrPlayer::makeDisposable(__KrString *file, bool delete_file) {
  KrValueAssign(m_file_name, file != nullptr ? file : kKrEmptyString);
  m_delete_file = delete_file;
  m_disposable = true;
}

bool KrPlayer::isStopped() { return !isLoaded() || !m_platform->isPlaying(); }

uint64_t KrPlayer::getDuration() {
  return isLoaded() ? getPlatform<uint64_t>(kKrPlatformPlayerPropertyDuration, kKrPlatformPlayerValueKindTime, 0)
                    : 0;
}

uint64_t KrPlayer::getTimeScale() {
  return isLoaded() ? getPlatform<uint64_t>(kKrPlatformPlayerPropertyTimescale, kKrPlatformPlayerValueKindTime, 0)
                    : 0;
}

uint64_t KrPlayer::getCurrentTime() {
  return isLoaded()
             ? getPlatform<uint64_t>(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, 0)
             : 0;
}

// The time is cut to the duration: 7000 in a movie of 5000 becomes 5000. With notify false no
// message is sent and no selection is extended.
void KrPlayer::setCurrentTime(uint64_t time, bool notify) {
  time = std::min(time, getDuration());
  m_remembered_time = time;
  if (!isLoaded()) return;
  setPlatform(kKrPlatformPlayerPropertyCurrentTime, kKrPlatformPlayerValueKindTime, time);
  if (notify) timeChanged();
}

void KrPlayer::setPlaySelection(bool play) {
  if (isLoaded()) setPlatform(kKrPlatformPlayerPropertyPlaySelection, kKrPlatformPlayerValueKindBool, play);
}

// Pushes the stored selection only where the platform's differs, so the script is not told of a
// change that did not happen.
void KrPlayer::syncSelection(bool notify) {
  if (isLoaded()) {
    const uint64_t start = getPlatform<uint64_t>(kKrPlatformPlayerPropertyStartTime, kKrPlatformPlayerValueKindTime, 0);
    const uint64_t end = getPlatform<uint64_t>(kKrPlatformPlayerPropertyEndTime, kKrPlatformPlayerValueKindTime, 0);
    if (start != m_start_time || end != m_end_time) {
      // A selection lacking either end counts as none and is pushed as 0 to 0: a start of 1000
      // with no end does not select from 1000 on.
      const bool none = m_start_time == kKrPlayerNoTime || m_end_time == kKrPlayerNoTime;
      setPlatform(kKrPlatformPlayerPropertyEndTime, kKrPlatformPlayerValueKindTime, none ? 0 : m_end_time);
      setPlatform(kKrPlatformPlayerPropertyStartTime, kKrPlatformPlayerValueKindTime, none ? 0 : m_start_time);
      if (notify) sendState(KrNameSelectionChanged);
    }
  }
  // A recording has turned the play-selection setting off for its own time, so it is left alone
  // until the recording ends.
  if ((m_controller_state & kKrPlayerRecordingSelection) == 0) setPlaySelection(getFlag(kKrPlayerFlagPlaySelection));
}

void KrPlayer::setStartTime(uint64_t time) {
  const uint64_t duration = getDuration();
  if (time != 0 && time > duration) time = duration;
  m_start_time = time;
  if (isLoaded()) setPlatform(kKrPlatformPlayerPropertyStartTime, kKrPlatformPlayerValueKindTime, time);
}

void KrPlayer::pushEndTime() {
  if (isLoaded()) setPlatform(kKrPlatformPlayerPropertyEndTime, kKrPlatformPlayerValueKindTime, m_end_time);
}

void KrPlayer::applyLoudness() {
  // Before prepare the loudness is only stored; prepare calls this once the prepared mark is set.
  if (isPrepared()) setPlatform(kKrPlatformPlayerPropertyVolume, kKrPlatformPlayerValueKindUInt16, m_loudness);
}

bool KrPlayer::isOffscreen() {
  return isLoaded() && getPlatform(kKrPlatformPlayerPropertyOffscreen, kKrPlatformPlayerValueKindBool, false);
}

// Chooses between drawing into the engine's buffer and the platform's own view. Any one of the
// first four conditions forces the buffer; otherwise any tool but browse does. Without a stack the
// global tool decides.
void KrPlayer::syncBuffering(bool offscreen_target) {
  if (m_platform == nullptr) return;
  KrStack *stack = getStack();
  bool offscreen = getExtraFlag(kKrControlStateSelected) || getFlag(kKrPlayerFlagAlwaysBuffer) ||
                   offscreen_target || !KrModeHasLocalWindows();
  if (!offscreen) offscreen = (stack != nullptr ? stack->getTool(this) : KrCurrentTool) != kKrToolBrowse;
  setPlatform(kKrPlatformPlayerPropertyOffscreen, kKrPlatformPlayerValueKindBool, offscreen);
}

KrPlayerStatus KrPlayer::getStatus() {
  const uint64_t loaded =
      isLoaded() ? getPlatform<uint64_t>(kKrPlatformPlayerPropertyLoadedTime, kKrPlatformPlayerValueKindTime, 0) : 0;
  // Loading is judged before playing: with 3000 of 10000 loaded the answer is loading, even if the
  // movie runs. A loaded time of 0 tells nothing and falls through to playing or paused.
  if (loaded != 0 && loaded < getDuration()) return kKrPlayerStatusLoading;
  return isStopped() ? kKrPlayerStatusPaused : kKrPlayerStatusPlaying;
}

// Giving the present name again reloads the movie, unless its file can no longer be found: then
// the result is set and the player is left as it is.
void KrPlayer::setFileName(__KrString *name) {
  name = name != nullptr ? name : kKrEmptyString;
  KrAutoValue<__KrString> resolved;
  const bool found = resolveFileName(name, resolved.out());
  if (!KrStringIsEmpty(m_file_name) && !KrStringIsEmpty(name) &&
      KrStringIsEqualTo(name, m_file_name, kKrStringOptionCompareExact) && !found) {
    SetResult(kNoMovie);
    return;
  }
  // Emptied before the stop, so that deleteTemporaryFile finds no name and leaves the old file
  // alone.
  KrValueAssign(m_file_name, kKrEmptyString);
  KrObjectHandle self(this);
  stop();
  if (!self.isValid()) return;
  // The old selection belongs to the old movie's times and would be wrong in the new one.
  m_start_time = m_end_time = kKrPlayerNoTime;
  KrValueAssign(m_file_name, name);
  if (!prepare(kKrEmptyString) && KrErrorIsPending()) KrErrorReset();
  attachNativeView();
  redrawIfOpen();
}

// Both queued messages and those of sendState arrive here. The player's state is changed first, so
// a script handler that asks about it sees the new one.
void KrPlayer::timer(__KrName *name, KrParameter *parameters) {
  if (name == KrNamePlayStarted) {
    setExtraFlag(false, kKrPlayerStatePaused);
    redrawController();
  } else if (name == KrNamePlayStopped || name == KrNamePlayPaused) {
    setExtraFlag(true, kKrPlayerStatePaused);
    redrawController();
    m_controller_state &= uint8_t(~kKrPlayerRecordingSelection);
    // The end of a disposable player's playback deletes it, so nothing after the stop may run and
    // no script message is sent.
    if (name == KrNamePlayStopped && m_disposable) {
      stop();
      return;
    }
  } else if (name == KrNameCurrentTimeChanged && parameters != nullptr) {
    // Cleared on delivery, before the handler runs, so that time changes during the handler can
    // queue a new message.
    setExtraFlag(false, kKrPlayerStateTimeChangePending);
    parameters->setNumber(double(getCurrentTime()));
  } else if (name == KrNameInternal) {
    // The repeat lasts while the press does; its release cancels it.
    KrObjectHandle self(this);
    scanTick();
    if (self.isValid() && getExtraFlag(kKrControlStateMouseDown))
      KrTheScreen->addTimer(this, KrNameInternal, KrBlinkRate);
  }
  // The player's own reports are the engine's sends: a script without a
  // handler for one lets it go, where a pending message of a script's
  // would be run as a statement.
  static __KrName *const *const kOwn[] = {&KrNamePlayStarted,         &KrNamePlayPaused,
                                          &KrNamePlayStopped,         &KrNameCurrentTimeChanged,
                                          &KrNameSelectionChanged,    &KrNamePlayRateChanged};
  for (__KrName *const *own : kOwn) {
    if (name != *own) continue;
    KrObjectHandle self(this);
    // The handler may delete the player, so an error is reported only if the object is still
    // there.
    if (message(name, parameters, true, false, false) == kKrExecStatusError && self.isValid()) reportUnhandledError();
    return;
  }
  KrControl::timer(name, parameters);
}

// Extends a selection being recorded, then queues at most one message for the script, however
// often the platform reports.
void KrPlayer::timeChanged() {
  if ((m_controller_state & kKrPlayerRecordingSelection) != 0) {
    if ((KrModifierState & kKrModifierShift) == 0) setPaused(true);
    const uint64_t now = getCurrentTime();
    // A time inside the selection moves its start, one past the end moves the end: with 1000 to
    // 3000, 2000 gives 2000 to 3000 and 5000 gives 1000 to 5000. A time before the start changes
    // nothing.
    if (now < m_end_time && now > m_start_time) m_start_time = now;
    if (now > m_end_time) m_end_time = now;
    syncSelection(true);
  }
  redrawController();
  if (getExtraFlag(kKrPlayerStateTimeChangePending)) return;
  // The time goes as text: the delivery puts the time of then in its place.
  KrAutoValue<__KrString> now;
  if (!KrStringFormat(now.out(), "%llu", static_cast<unsigned long long>(getCurrentTime())) ||
      !KrTheScreen->addMessage(this, KrNameCurrentTimeChanged, now.get(), nullptr)) {
    KrErrorReset();
    return;
  }
  // Set only once the message is queued; set after a failure, it would hold back later ones, since
  // only a delivery clears it.
  setExtraFlag(true, kKrPlayerStateTimeChangePending);
  PingWait();
}

// The paused mark is not set here but in timer, when the queued message arrives.
void KrPlayer::finished() {
  m_play_rate = 0;
  if (!KrTheScreen->addMessage(this, KrNamePlayStopped, nullptr, nullptr)) KrErrorReset();
}

// The text is kept as given for saving and copying, and the table is built anew from it.
void KrPlayer::setCallbacks(__KrString *text) {
  KrValueAssign(m_callbacks, text != nullptr ? text : kKrEmptyString);
  parseCallbacks();
}

// Each entry owns its message and parameter, so both are released before the table is emptied.
void KrPlayer::freeCallbacks() {
  for (KrPlayerCallback &callback : m_callback_table) {
    KrValueRelease(callback.message);
    KrValueRelease(callback.parameter);
  }
  m_callback_table.clear();
}

void KrPlayer::fireCallbacks(uint64_t time) {
  for (const KrPlayerCallback &callback : m_callback_table) {
    // Only an exact match fires: a callback at 500 is not caught up by a report of 501. Several
    // callbacks at one time all fire, in table order.
    if (callback.time != time) continue;
    if (!KrTheScreen->addMessage(this, callback.message, callback.parameter, nullptr, true)) KrErrorReset();
    PingWait();
  }
}

namespace {

// Every player of the stack, or every player for none.
template <typename F>
void ForEachPlayerOf(KrStack *stack, F &&each) {
  ForEachPlayer([&](KrPlayer *player) {
    if (stack == nullptr || player->getStack() == stack) each(player);
    return true;
  });
}

}  // namespace

void KrPlayersStopOnStack(KrStack *stack) {
  // The null test is needed, as a null stack means every player to ForEachPlayerOf.
  // KrPlayersSyncBuffering leaves it out, so null there reaches them all.
  if (stack != nullptr) ForEachPlayerOf(stack, [](KrPlayer *player) { player->stop(); });
}

void KrPlayersCloseOnStack(KrStack *stack) {
  if (stack != nullptr) ForEachPlayerOf(stack, [](KrPlayer *player) { player->close(); });
}

void KrPlayersSyncBuffering(KrStack *stack, bool offscreen_target) {
  ForEachPlayerOf(stack, [&](KrPlayer *player) { player->syncBuffering(offscreen_target); });
}

void KrPlayersAttachNativeLayers(KrStack *stack) {
  if (stack != nullptr) ForEachPlayerOf(stack, [](KrPlayer *player) { player->attachNativeView(); });
}

void KrPlayersDetachFromStack(KrStack *stack) {
  if (stack != nullptr) ForEachPlayerOf(stack, [](KrPlayer *player) { player->detachNativeView(); });
}

// Names are compared without regard to case, and among players of the same name the one made last
// is found, as the list runs newest first. Null when none matches.
KrPlayer *KrPlayersFindByName(__KrString *name) {
  KrPlayer *found = nullptr;
  ForEachPlayer([&](KrPlayer *player) {
    if (KrStringIsEqualTo(KrNameGetString(player->getName()), name, kKrStringOptionCompareCaseless)) found = player;
    return found == nullptr;
  });
  return found;
}

KrPlayer *KrPlayersFindById(uint32_t id) {
  KrPlayer *found = nullptr;
  ForEachPlayer([&](KrPlayer *player) {
    if (player->getId() == id) found = player;
    return found == nullptr;
  });
  return found;
}
