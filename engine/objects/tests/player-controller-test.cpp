// The player's controller bar over a fake platform player: where its parts
// lie and which one a point hits, the play button's click and double click,
// the keys, a held step button's scan, the well and the selection, and how
// the volume and rate popups turn the pointer into a loudness or a rate.
#include "engine/objects/player-controller.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/objects/player-popups.h"
#include "engine/objects/tests/player-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"

namespace {

using Fake = KrFakePlatformPlayer;

// As both start and end time it means that there is no selection.
constexpr uint64_t kNone = kKrPlayerNoTime;
// A bar 200 wide: volume 0-26, play 26-52, well 52-148, steps 148-200.
constexpr KrRectangle kBar = {0, 74, 200, 26};

// By default a 5000 long movie stands at its middle with 1000 to 4000 selected. The duration is
// passed twice, the second time as the loaded part, so the loaded band runs the whole way; the
// loudness is 100.
KrPlayerControllerLayout Layout(KrRectangle bar = kBar, uint64_t duration = 5000, uint64_t current = 2500,
                                uint64_t start = 1000, uint64_t end = 4000) {
  return {bar, duration, current, start, end, duration, 100, true, true};
}

// Rectangles are compared as "x,y,width,height" text, so a failure prints both in a readable form.
std::string Text(KrRectangle r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

// Markers are 13 wide, so in a well 96 wide their left edge travels 83: time t lies at 52 + 83 * t
// / duration. The start at 1000 gives 68 and the end at 4000 gives 118. The playhead does the same
// from 54, so 2500 gives 95. The bands run between marker middles, 6 further in: the selection
// goes from 74 to 124.
TEST(PlayerControllerLayoutTest, ThePartsLieAlongTheBar) {
  const KrPlayerControllerLayout full = Layout();
  // At 155 wide the step buttons give up their place to the well, which then runs from 52 to 155.
  // At 77 only 25 would be left beside volume and play, and the well goes with everything in it.
  KrPlayerControllerLayout narrow = Layout({0, 74, 155, 26});
  KrPlayerControllerLayout no_well = Layout({0, 74, 77, 26});
  // With no duration there is nothing to divide by: the playhead rests at the left, and the
  // markers stand at the two ends although both times are 0.
  KrPlayerControllerLayout empty_movie = Layout(kBar, 0, 0, 0, 0);
  KrPlayerControllerLayout no_platform = full;
  no_platform.has_platform = false;
  KrPlayerControllerLayout silent = full;
  silent.loudness = 0;
  // No selection has no markers.
  KrPlayerControllerLayout no_selection = Layout(kBar, 5000, 2500, kNone, kNone);
  // The rows refer to the layouts above and do not copy them, so those must stay named locals that
  // outlive the table.
  const struct {
    const char *what;
    const KrPlayerControllerLayout &layout;
    uint32_t part;
    const char *rectangle;
  } kCases[] = {
      {"volume", full, kKrPlayerPartVolume, "0,74,26,26"},
      {"volume area", full, kKrPlayerPartVolumeArea, "0,-4,26,78"},
      {"volume track", full, kKrPlayerPartVolumeTrack, "10,6,6,58"},
      {"thumb at 100", full, kKrPlayerPartVolumeThumb, "6,6,13,13"},
      {"thumb at 0", silent, kKrPlayerPartVolumeThumb, "6,51,13,13"},
      {"level", full, kKrPlayerPartVolumeLevel, "10,8,6,58"},
      {"play", full, kKrPlayerPartPlay, "26,74,26,26"},
      {"step back", full, kKrPlayerPartStepBack, "148,74,26,26"},
      {"step forward", full, kKrPlayerPartStepForward, "174,74,26,26"},
      {"well", full, kKrPlayerPartWell, "52,74,96,26"},
      {"playhead", full, kKrPlayerPartPlayhead, "95,74,13,26"},
      {"start", full, kKrPlayerPartSelectionStart, "68,74,13,26"},
      {"end", full, kKrPlayerPartSelectionEnd, "118,74,13,26"},
      {"selection", full, kKrPlayerPartSelection, "74,74,50,26"},
      {"played", full, kKrPlayerPartPlayed, "74,74,25,26"},
      {"loaded", full, kKrPlayerPartLoaded, "58,74,83,26"},
      {"narrow: no step back", narrow, kKrPlayerPartStepBack, "0,0,0,0"},
      {"narrow: no step forward", narrow, kKrPlayerPartStepForward, "0,0,0,0"},
      {"narrow: a wider well", narrow, kKrPlayerPartWell, "52,74,103,26"},
      {"no well", no_well, kKrPlayerPartWell, "0,0,0,0"},
      {"no well: no playhead", no_well, kKrPlayerPartPlayhead, "0,0,0,0"},
      {"no well: no marker", no_well, kKrPlayerPartSelectionStart, "0,0,0,0"},
      {"no well: no band", no_well, kKrPlayerPartPlayed, "0,0,0,0"},
      {"no well: play stays", no_well, kKrPlayerPartPlay, "26,74,26,26"},
      {"duration 0: playhead", empty_movie, kKrPlayerPartPlayhead, "54,74,13,26"},
      {"duration 0: start", empty_movie, kKrPlayerPartSelectionStart, "52,74,13,26"},
      {"duration 0: end", empty_movie, kKrPlayerPartSelectionEnd, "135,74,13,26"},
      {"duration 0: selection", empty_movie, kKrPlayerPartSelection, "58,74,83,26"},
      {"duration 0: played", empty_movie, kKrPlayerPartPlayed, "58,74,0,26"},
      {"duration 0: loaded", empty_movie, kKrPlayerPartLoaded, "58,74,0,26"},
      {"no platform: no playhead", no_platform, kKrPlayerPartPlayhead, "0,0,0,0"},
      {"no selection: start", no_selection, kKrPlayerPartSelectionStart, "0,0,0,0"},
      {"no selection: end", no_selection, kKrPlayerPartSelectionEnd, "0,0,0,0"},
      {"no selection: played", no_selection, kKrPlayerPartPlayed, "58,74,41,26"},
  };
  for (const auto &test : kCases)
    EXPECT_EQ(Text(KrPlayerControllerPartRect(test.layout, test.part)), test.rectangle) << test.what;
}

// Edges on the right and bottom are outside: 199 is still the step button, which ends at 200, and
// 200 hits nothing. Where the playhead and a marker overlap, only the playhead's knob wins, and
// the knob is narrower than the playhead's rectangle: x 79 lies within 70-83 but goes to the
// marker.
TEST(PlayerControllerLayoutTest, TheHitTestTakesThePartsInItsOrder) {
  const KrPlayerControllerLayout full = Layout();
  // The playhead over the start marker: 70-83 over 68-81.
  const KrPlayerControllerLayout overlapping = Layout(kBar, 5000, 1000);
  const struct {
    const char *what;
    const KrPlayerControllerLayout &layout;
    int16_t x, y;
    uint32_t part;
  } kCases[] = {
      {"play", full, 30, 80, kKrPlayerPartPlay},
      {"volume", full, 5, 80, kKrPlayerPartVolume},
      {"step back", full, 150, 80, kKrPlayerPartStepBack},
      {"step forward", full, 199, 99, kKrPlayerPartStepForward},
      {"past the bar", full, 200, 80, kKrPlayerPartNone},
      {"playhead", full, 100, 80, kKrPlayerPartPlayhead},
      {"well", full, 60, 80, kKrPlayerPartWell},
      {"start marker", full, 70, 80, kKrPlayerPartSelectionStart},
      {"end marker", full, 120, 80, kKrPlayerPartSelectionEnd},
      {"volume thumb", full, 8, 10, kKrPlayerPartVolumeThumb},
      {"volume track", full, 12, 40, kKrPlayerPartVolumeTrack},
      {"volume area", full, 3, 30, kKrPlayerPartVolumeArea},
      {"above the well", full, 100, 50, kKrPlayerPartNone},
      {"the knob over a marker", overlapping, 72, 84, kKrPlayerPartPlayhead},
      {"above the knob, the marker", overlapping, 72, 76, kKrPlayerPartSelectionStart},
      {"right of the knob, the marker", overlapping, 79, 84, kKrPlayerPartSelectionStart},
  };
  for (const auto &test : kCases)
    EXPECT_EQ(KrPlayerControllerHitTest(test.layout, test.x, test.y), test.part) << test.what;
}

// Loudness grows upwards over the track from 70 to 10: at 64 it is 6 * 100 / 60 = 10. The rate
// grows from the middle outwards: at 33 it is 7 * 3 / 21 = 1. Points beyond either end are held to
// the end's value.
TEST(PlayerControllerLayoutTest, ThePopupsMapThePointerToTheirValue) {
  const KrRectangle track = {10, 10, 5, 60};
  const struct {
    int16_t y;
    uint16_t loudness;
  } kLoudness[] = {{70, 0}, {10, 100}, {40, 50}, {0, 100}, {90, 0}, {64, 10}};
  for (const auto &test : kLoudness) EXPECT_EQ(KrPlayerControllerLoudnessAt(track, test.y), test.loudness) << test.y;
  // A popup 52 wide: the middle is rate 0, 21 each way is 3.
  const struct {
    int16_t x;
    double rate;
  } kRates[] = {{26, 0}, {47, 3}, {5, -3}, {0, -3}, {60, 3}, {33, 1}, {19, -1}};
  for (const auto &test : kRates) EXPECT_DOUBLE_EQ(KrPlayerRatePopupRateAt(52, test.x), test.rate) << test.x;
}

// Runs a real player with its bar shown over the fake platform player. Tests read two records:
// log() for the messages the stack's script noted, and Fake::Calls() for what the platform player
// was asked to do.
class PlayerControllerTest : public KrPlayerTest {
 protected:
  void SetUp() override {
    KrPlayerTest::SetUp();
    // Set after the base SetUp, and cleared in TearDown before the base takes its objects down.
    // The popups appear as the menu stack of this root.
    KrTheDispatcher = root;
    // Only the messages named here reach the log. Others, such as those of a double click, leave
    // no trace in it.
    setScript(stack, KrNotingHandlers(
                         {"playStarted", "playPaused", "selectionChanged", "mouseDown", "mouseUp", "playRateChanged"})
                         .c_str());
  }
  void TearDown() override {
    // The modifiers are global and some tests end with one still held, which would change how the
    // next test's clicks work.
    KrModifierState = 0;
    // The popups outlive a dispatcher only in the engine.
    for (KrStack *popup :
         {static_cast<KrStack *>(KrThePlayerVolumePopup), static_cast<KrStack *>(KrThePlayerRatePopup)}) {
      // A popup exists only once a test has opened it, so either pointer may be null.
      if (popup == nullptr) continue;
      // Taken out of the root's panels first, so that the root keeps no pointer to a deleted
      // stack.
      root->removePanelStack(popup);
      delete popup;
    }
    // Deleting a popup must clear its global pointer, or the next test would be handed a dead one.
    EXPECT_EQ(KrThePlayerVolumePopup, nullptr);
    EXPECT_EQ(KrThePlayerRatePopup, nullptr);
    KrTheDispatcher = nullptr;
    KrPlayerTest::TearDown();
  }
  // A player of 200 by 100 with its bar at 74 (card coordinates), loaded.
  KrPlayer *barPlayer(const char *file = "/movies/clip.mov") {
    KrPlayer *player = makeControl<KrPlayer>(stack, "Bar");
    player->setRectangle({0, 0, 200, 100});
    // Without a border the bar spans the player's full width, so the positions in kBar hold for
    // these tests as well.
    player->setFlag(false, kKrObjectFlagShowBorder);
    player->setFlag(true, uint32_t(kKrObjectFlagLocked) | kKrPlayerFlagShowController);
    KrAutoValue<__KrString> path(KrTestString(file));
    player->setFileName(path.get());
    player->open();
    // Opening and loading leave entries of their own. Both records are emptied so that a test sees
    // only what it causes itself.
    s_log.clear();
    Fake::calls.clear();
    return player;
  }
  static void click(KrPlayer *player, int16_t x, int16_t y) {
    // The press and release carry no position, so the pointer has to be placed before them.
    player->setMousePosition(x, y);
    player->mouseDown(1);
    player->mouseUp(1, false);
  }
  // A press on the part at (x, y), moves along the bar, each giving the
  // time read, and the release.
  template <typename Read>
  static void drag(KrPlayer *player, int16_t x, int16_t y, uint32_t part,
                   std::initializer_list<std::pair<int16_t, uint64_t>> moves, Read &&read) {
    player->setMousePosition(x, y);
    player->mouseDown(1);
    // Shows that the press really took hold of the part meant. Without this, a wrong starting
    // point would look like a fault in the dragging.
    EXPECT_EQ(player->getTrackedPart(), part);
    for (const auto &[to, time] : moves) {
      // The value is read after every move and not just at the end, since a drag takes effect
      // while it goes on.
      player->mouseMove(to, y);
      EXPECT_EQ(read(), time) << "at " << to;
    }
    player->mouseUp(1, false);
  }
  // Looks through the screen's pending messages for the timer message meant for this player. The
  // queue names its targets by proxy, so the proxy is compared and not the player.
  bool internalPending(KrPlayer *player) {
    for (uint32_t i = 0; i < screen.getPendingMessageCount(); ++i) {
      const KrPendingMessage &pending = screen.getPendingMessage(i);
      if (pending.message == KrNameInternal && pending.target == player->getProxy()) return true;
    }
    return false;
  }
};

TEST_F(PlayerControllerTest, APlayClickStartsAndASecondPauses) {
  KrPlayer *player = barPlayer();
  // The point lies in the play button, which covers 26 to 52 across and 74 to 100 down.
  player->setMousePosition(30, 85);
  ASSERT_TRUE(player->mouseDown(1));
  EXPECT_TRUE(Fake::last->playing);
  EXPECT_TRUE(internalPending(player)) << "the step buttons' repeat";
  ASSERT_TRUE(player->mouseUp(1, false));
  EXPECT_FALSE(internalPending(player));
  EXPECT_EQ(log(), "playStarted mouseDown 1 mouseUp 1");
  s_log.clear();
  click(player, 30, 85);
  EXPECT_FALSE(Fake::last->playing);
  EXPECT_EQ(log(), "playPaused mouseDown 1 mouseUp 1");
  // A double click's second press is another press of the button.
  s_log.clear();
  // The first press and release of the double click are the click above, which paused the movie,
  // so this one starts it again. The log has no mouse messages here because the script does not
  // note the double ones.
  player->mouseDoubleDown(1);
  player->mouseDoubleUp(1);
  EXPECT_TRUE(Fake::last->playing);
  EXPECT_EQ(log(), "playStarted");
  // Without the bar, the movie area is no button.
  player->setFlag(false, kKrPlayerFlagShowController);
  // The movie is playing at this point. Had the click still found the button, it would have
  // paused.
  click(player, 30, 85);
  EXPECT_TRUE(Fake::last->playing);
}

TEST_F(PlayerControllerTest, AnUnpreparedPlayerStartsFromThePlayButton) {
  KrPlayer *player = barPlayer("");
  ASSERT_FALSE(player->isPrepared());
  // The rate is put at 0 first, so that the 1.0 read at the end can only come from the start.
  player->setPlayRateValue(0);
  click(player, 30, 85);
  // Nothing to load: it stays unprepared, at the rate a start sets.
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(player->getPlayRate(), 1.0);
}

TEST_F(PlayerControllerTest, TheKeysPlayPauseAndStep) {
  KrPlayer *player = barPlayer();
  const struct {
    uint32_t key;
    bool playing_before;
    const char *calls;
    bool playing_after;
  } kCases[] = {
      {kKrKeySpace, false, "set 21 false, start 1", true},
      {kKrKeyReturn, true, "stop", false},
      {kKrKeyLeft, false, "step -1", false},
      {kKrKeyRight, false, "step 1", false},
      // Stepping a playing movie leaves it paused.
      {kKrKeyRight, true, "step 1, stop", false},
  };
  for (const auto &test : kCases) {
    SCOPED_TRACE(test.key);
    // The fake's playing and the player's own paused flag are set together. If they disagreed, a
    // key could take the movie for paused while it plays.
    Fake::last->playing = test.playing_before;
    player->setExtraFlag(!test.playing_before, kKrPlayerStatePaused);
    // Cleared after the state is arranged, so that each row compares only the calls made by its
    // key.
    Fake::calls.clear();
    EXPECT_TRUE(player->keyDown(kKrEmptyString, test.key));
    EXPECT_EQ(Fake::Calls(), test.calls);
    EXPECT_EQ(Fake::last->playing, test.playing_after);
  }
}

TEST_F(PlayerControllerTest, ShiftSpaceRecordsASelection) {
  KrPlayer *player = barPlayer();
  player->setFlag(true, kKrPlayerFlagShowSelection);
  // The time at which recording starts becomes the start of the selection.
  Fake::last->times[kKrPlatformPlayerPropertyCurrentTime] = 700;
  KrModifierState = kKrModifierShift;
  EXPECT_TRUE(player->keyDown(kKrEmptyString, kKrKeySpace));
  EXPECT_NE(player->getControllerState() & kKrPlayerRecordingSelection, 0);
  EXPECT_TRUE(Fake::last->playing);
  EXPECT_EQ(player->getStartTime(), 700u);
  // The time goes on with Shift up: the movie pauses, the end follows.
  KrModifierState = 0;
  Fake::last->times[kKrPlatformPlayerPropertyCurrentTime] = 1900;
  // Recording ends here and not on a key release: the player looks at the modifiers when the time
  // changes, and finding Shift up it takes 1900 as the end.
  player->timeChanged();
  EXPECT_FALSE(Fake::last->playing);
  EXPECT_EQ(player->getEndTime(), 1900u);
  EXPECT_EQ(player->getControllerState() & kKrPlayerRecordingSelection, 0);
  // Any other key with Shift is taken and does nothing.
  Fake::calls.clear();
  KrModifierState = kKrModifierShift;
  EXPECT_TRUE(player->keyDown(kKrEmptyString, kKrKeyRight));
  EXPECT_EQ(Fake::Calls(), "");
}

TEST_F(PlayerControllerTest, AHeldStepButtonScansWhileThePointerStaysOnIt) {
  KrPlayer *player = barPlayer();
  // The first step comes with the press itself, before any timer. The button covers 174 to 200.
  player->setMousePosition(180, 85);
  ASSERT_TRUE(player->mouseDown(1));
  EXPECT_EQ(Fake::Calls(), "step 1");
  EXPECT_EQ(player->getTrackedPart(), kKrPlayerPartStepForward);
  EXPECT_NE(player->getControllerState() & kKrPlayerStepForwardPressed, 0);
  // After one blink the button scans at twice the speed...
  Fake::calls.clear();
  // The repeat is driven by calling the timer directly, so the test does not wait for real time to
  // pass.
  player->timer(KrNameInternal, nullptr);
  EXPECT_EQ(Fake::Calls(), "set 13 2");
  EXPECT_TRUE(internalPending(player));
  // ...and stops while the pointer is off it.
  Fake::calls.clear();
  // Off the button the scan's rate becomes 0, but the button stays tracked: coming back to it at
  // (190, 90) sets the rate to 2 again without a new press.
  player->mouseMove(100, 50);
  player->timer(KrNameInternal, nullptr);
  EXPECT_EQ(Fake::Calls(), "set 13 0");
  player->mouseMove(190, 90);
  // Cleared after the move, so that the rate seen below comes from the timer alone.
  Fake::calls.clear();
  player->timer(KrNameInternal, nullptr);
  EXPECT_EQ(Fake::Calls(), "set 13 2");
  // The release ends it paused, the button up.
  Fake::last->playing = true;
  player->setExtraFlag(false, kKrPlayerStatePaused);
  Fake::calls.clear();
  player->mouseUp(1, false);
  EXPECT_EQ(Fake::Calls(), "stop");
  EXPECT_EQ(player->getControllerState() & kKrPlayerStepForwardPressed, 0);
  EXPECT_EQ(player->getTrackedPart(), kKrPlayerPartNone);
  EXPECT_FALSE(internalPending(player));
  // Step back scans backwards.
  player->setMousePosition(150, 85);
  player->mouseDown(1);
  Fake::calls.clear();
  player->timer(KrNameInternal, nullptr);
  EXPECT_EQ(Fake::Calls(), "set 13 -2");
  player->mouseUp(1, false);
}

TEST_F(PlayerControllerTest, ModifiersTurnTheStepButtonsIntoRatesAndEnds) {
  KrPlayer *player = barPlayer();
  // With Control a press sets a rate of 1 in the button's direction and makes no step. With Option
  // it goes to the movie's beginning or to its end at 5000.
  const struct {
    uint16_t modifiers;
    int16_t x;
    const char *calls;
  } kCases[] = {
      {kKrModifierControl, 150, "set 13 -1"},
      {kKrModifierControl, 180, "set 13 1"},
      {kKrModifierOption, 150, "set 10 0"},
      {kKrModifierOption, 180, "set 10 5000"},
  };
  for (const auto &test : kCases) {
    // Set before the click, as the press decides by the modifiers held at that moment. TearDown
    // clears the last row's.
    KrModifierState = test.modifiers;
    Fake::calls.clear();
    click(player, test.x, 85);
    EXPECT_EQ(Fake::Calls(), test.calls) << test.modifiers << " at " << test.x;
    EXPECT_EQ(player->getTrackedPart(), kKrPlayerPartNone);
  }
}

// The steps build on each other: each one starts from the time and selection the one before it
// left, so their order matters. A pointer position counts as its part of the well's 96 pixels,
// with fractions dropped.
TEST_F(PlayerControllerTest, TheWellAndItsMarkersMoveTheTimeAndTheSelection) {
  KrPlayer *player = barPlayer();
  player->setFlag(true, kKrPlayerFlagShowSelection);
  // A click in the well: the time is that part of the duration.
  click(player, 52 + 48, 85);
  EXPECT_EQ(player->getCurrentTime(), 2500u);
  // The playhead dragged, held inside the well.
  drag(player, 103, 85, kKrPlayerPartPlayhead, {{300, 5000}, {76, 1250}}, [&] { return player->getCurrentTime(); });
  // Shift-clicks on the well put a selection about the current time; one
  // left of the selection's middle moves its start.
  KrModifierState = kKrModifierShift;
  // 86 of 96 gives 4479, and with no selection yet the other side is the current time, 1250.
  click(player, 52 + 86, 85);
  EXPECT_EQ(player->getStartTime(), 1250u);
  EXPECT_EQ(player->getEndTime(), 4479u);
  // 10 of 96 gives 520. The middle of 1250 to 4479 is about 2864, so the click is left of it: the
  // start moves and the end stays.
  click(player, 52 + 10, 85);
  EXPECT_EQ(player->getStartTime(), 520u);
  EXPECT_EQ(player->getEndTime(), 4479u);
  EXPECT_NE(log().find("selectionChanged"), std::string::npos);
  // Dragging the end marker is held to the duration and above the start.
  KrModifierState = 0;
  // The marker's place follows from the end time, so it is asked for here and not written down.
  // One pixel in is surely on it.
  const KrRectangle end = player->getControllerPartRect(kKrPlayerPartSelectionEnd);
  // Pulled to 0, the end stops at the start, 520, so the selection is never turned round. Pulled
  // to 400, it stops at the duration.
  drag(player, int16_t(end.x + 1), 78, kKrPlayerPartSelectionEnd, {{0, 520}, {400, 5000}},
       [&] { return player->getEndTime(); });
  // A plain click on the well drops the selection.
  click(player, 57, 85);
  EXPECT_EQ(player->getEndTime(), player->getStartTime());
}

TEST_F(PlayerControllerTest, TheVolumePopupSetsTheLoudness) {
  KrPlayer *player = barPlayer();
  click(player, 5, 85);
  ASSERT_NE(KrThePlayerVolumePopup, nullptr);
  KrPlayerVolumePopup *popup = KrThePlayerVolumePopup;
  EXPECT_EQ(popup->getPlayer(), player);
  EXPECT_NE(player->getControllerState() & kKrPlayerVolumePopupShown, 0);
  EXPECT_EQ(root->getMenuStack(), popup);
  EXPECT_EQ(Text(popup->getLocalRect()), "0,0,26,80");
  // The track runs from 10 to 70: a press at 40 is half loud.
  Fake::calls.clear();
  // The popup, too, takes its presses at the last pointer position, here in its own coordinates.
  // (70 - 40) * 100 / 60 gives 50.
  popup->mouseMove(12, 40);
  popup->mouseDown(1);
  EXPECT_EQ(player->getLoudness(), 50);
  EXPECT_EQ(Fake::Calls(), "set 14 50");
  popup->mouseUp(1, false);
  // The thumb is dragged.
  const KrRectangle thumb = popup->getPartRect(kKrPlayerPopupVolumeThumb);
  popup->mouseMove(int16_t(thumb.x + 1), int16_t(thumb.y + 1));
  popup->mouseDown(1);
  popup->mouseMove(12, 64);
  EXPECT_EQ(player->getLoudness(), 10);
  popup->mouseUp(1, false);
  popup->mouseMove(12, 10);
  EXPECT_EQ(player->getLoudness(), 10) << "no drag after the release";
  // Escape closes it and the volume button is up again.
  EXPECT_FALSE(popup->keyDown(kKrEmptyString, 'a'));
  EXPECT_TRUE(popup->keyDown(kKrEmptyString, kKrKeyEscape));
  // Closing hides the popup but does not delete it: the same object is shown again by the click
  // further down, so the pointer stays good.
  EXPECT_FALSE(popup->isOpen());
  EXPECT_EQ(player->getControllerState() & kKrPlayerVolumePopupShown, 0);
  EXPECT_EQ(root->getMenuStack(), nullptr);
  // The player going leaves the popup serving no one.
  click(player, 5, 85);
  EXPECT_TRUE(popup->isOpen());
  // The popup works on its player, so it must not stay open once that player is closed.
  player->close();
  EXPECT_FALSE(popup->isOpen());
}

TEST_F(PlayerControllerTest, TheRatePopupSetsTheRateAndReportsItAfterItsFirstRelease) {
  KrPlayer *player = barPlayer();
  // Shift turns the step button's press into opening the rate popup. It is let go again before the
  // popup gets any event, so that it does not affect what follows.
  KrModifierState = kKrModifierShift;
  click(player, 180, 85);
  KrModifierState = 0;
  ASSERT_NE(KrThePlayerRatePopup, nullptr);
  KrPlayerRatePopup *popup = KrThePlayerRatePopup;
  EXPECT_EQ(Text(popup->getLocalRect()), "0,0,52,26");
  // The release of the click that opened it reports nothing.
  s_log.clear();
  // The popup opens on the press, so the release of that same click can arrive at it. That first
  // release is used up silently, and only later ones report playRateChanged.
  popup->mouseUp(1, false);
  EXPECT_EQ(log(), "");
  Fake::calls.clear();
  // 47 is 21 right of the middle at 26, which is the full rate of 3. The press also starts the
  // paused movie at that rate, hence the two calls.
  popup->mouseMove(47, 13);
  popup->mouseDown(1);
  EXPECT_EQ(player->getPlayRate(), 3.0);
  EXPECT_EQ(Fake::Calls(), "set 13 3, start 3");
  EXPECT_EQ(Text(popup->getPartRect(kKrPlayerPopupRateThumb)), "38,6,13,13");
  popup->mouseUp(1, false);
  EXPECT_EQ(log(), "playStarted playRateChanged");
  popup->keyDown(kKrEmptyString, kKrKeyEscape);
  EXPECT_FALSE(popup->isOpen());
}

}  // namespace
