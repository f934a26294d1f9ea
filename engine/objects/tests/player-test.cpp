// The player control over a fake platform player: its defaults, its record,
// loading a movie and what it pushes, its properties and their limits, the
// callbacks text, the messages its playback sends and the list of players.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/io.h"
#include "engine/objects/player-media-types.h"
#include "engine/objects/player.h"
#include "engine/objects/tests/player-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/script/variable.h"

namespace {

using Fake = KrFakePlatformPlayer;
using PlayerTest = KrPlayerTest;

TEST_F(PlayerTest, ANewPlayerHasTheDefaults) {
  // The player is never opened and has no platform player behind it, so what a movie would supply
  // reads as 0 or empty: no duration, no tracks, no media types.
  KrPlayer player;
  const KrRectangle area = player.getRectangle();
  EXPECT_EQ(area.width, 128);
  EXPECT_EQ(area.height, 128);
  EXPECT_TRUE(player.getFlag(kKrObjectFlagTraversalOn));
  // An unset selection reads as empty text, not as 0. The rate already reads 1 while the status is
  // paused, so the stored rate alone does not say whether a movie runs.
  const struct {
    const char *word;
    const char *value;
  } kCases[] = {
      {"showcontroller", "false"}, {"playrate", "1"},     {"playloudness", "100"}, {"leftbalance", "100"},
      {"rightbalance", "100"},     {"audiopan", "0"},     {"starttime", ""},       {"endtime", ""},
      {"status", "paused"},        {"tracks", ""},        {"trackcount", "0"},     {"moviecontrollerid", "0"},
      {"nodes", ""},               {"hotspots", ""},      {"mediatypes", ""},      {"duration", "0"},
  };
  for (const auto &test : kCases) EXPECT_EQ(get(&player, test.word), test.value) << test.word;
}

// The rate is stored as a fraction of 10 in 31 bits: 1.0 is 214748364 and
// reads back a hair below 1. Numbers in records are big-endian.
TEST_F(PlayerTest, TheRecordKeepsTheFileTheSelectionTheRateAndTheCallbacks) {
  KrPlayer player;
  KrAutoValue<__KrString> file(KrTestString("clips/intro.mov"));
  KrAutoValue<__KrString> callbacks(KrTestString("100,beep"));
  player.setFileName(file.get());
  player.setCallbacks(callbacks.get());
  // The old and the newest record version must carry the same fields, so one set of expectations
  // serves both.
  for (uint32_t version : {2700u, uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    const std::string whole = KrTestRecordOf(&player, version);
    KrTestExpectEveryCutRefused<KrPlayer>(whole, version);
    KrPlayer read;
    ASSERT_EQ(KrTestLoadRecord(&read, whole, version), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, "filename"), "clips/intro.mov");
    EXPECT_EQ(get(&read, "callbacks"), "100,beep");
    EXPECT_EQ(get(&read, "starttime"), "");
    EXPECT_EQ(get(&read, "endtime"), "");
    // 2147483647 stands for a rate of 10, so 1.0 scales to 214748364.7 and is cut to 214748364.
    // Read back, that is about 0.999999998, which is why the next line insists the value is not
    // exactly 1.
    EXPECT_DOUBLE_EQ(read.getPlayRate(), 214748364 * 10.0 / 2147483647);
    EXPECT_NE(read.getPlayRate(), 1.0);
  }
  // The rate's and the times' own bytes, after the file name.
  const std::string record = KrTestRecordOf(&player, kKrFileVersionNewest);
  // The layout is start time, end time, rate, four bytes apiece. A time that is not set is stored
  // with all 32 bits on, 4294967295, so a stored 0 remains a real time.
  const std::string tail = KrTestBE32(4294967295u) + KrTestBE32(4294967295u) + KrTestBE32(214748364);
  EXPECT_NE(record.find(tail), std::string::npos);
  // A rate of 0 changes the last four bytes alone; the two unset times before it stay as they
  // were.
  ASSERT_EQ(set(&player, "playrate", "0"), "");
  const std::string stopped = KrTestRecordOf(&player, kKrFileVersionNewest);
  EXPECT_NE(stopped.find(KrTestBE32(4294967295u) + KrTestBE32(4294967295u) + KrTestBE32(0)), std::string::npos);
  // Every stored rate is written again as it was read: scaled back, some
  // fell a hair short of their number and lost one.
  const size_t at = record.find(tail) + 8;
  // The values patched in at the rate's place, eight bytes past the start of the tail, cover both
  // ends of the signed range: 0x7FFFFFFF is exactly 10, 0x80000001 is -10 and 0xFFFFFFFB is -5
  // stored units. The patch keeps the length, so the rest of the record still lines up.
  for (const uint32_t stored : {1u, 2u, 0x3FFu, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFBu}) {
    SCOPED_TRACE(stored);
    std::string changed = record;
    changed.replace(at, 4, KrTestBE32(stored));
    KrPlayer read;
    ASSERT_EQ(KrTestLoadRecord(&read, changed, kKrFileVersionNewest), kKrIOStatusSuccess);
    // Comparing whole records catches a rate that drifts by one unit as well as damage to the
    // neighbouring fields. Without an exact round trip, loading and saving a file repeatedly could
    // keep changing its rate.
    EXPECT_EQ(KrTestRecordOf(&read, kKrFileVersionNewest), changed);
  }
}

TEST_F(PlayerTest, ADisposablePlayerIsNoPartOfTheFile) {
  KrPlayer *player = makeControl<KrPlayer>(stack, "Once");
  KrAutoValue<__KrString> file(KrTestString("/movies/once.mov"));
  player->makeDisposable(file.get(), false);
  // The player is asked for its record like an ordinary control and answers with no bytes at all.
  EXPECT_EQ(KrTestControlRecordOf(player, 0, kKrFileVersionNewest), "");
}

TEST_F(PlayerTest, OpeningLoadsTheMovieAndPushesTheSettings) {
  // The handlers sit on the stack, not on the player, so the log also shows that the player's
  // messages travel up to its owner.
  setScript(stack, KrNotingHandlers({"playStarted", "playPaused"}).c_str());
  KrPlayer *player = openPlayer();
  ASSERT_TRUE(player->isPrepared());
  EXPECT_TRUE(player->isPaused());
  // The whole list is compared, so the order and the repeats count: the file goes first and the
  // settings follow. Property 13, the rate, is absent because loading leaves the movie paused.
  EXPECT_EQ(Fake::Calls(),
            "set 1 /movies/clip.mov, set 10 0, set 22 false, set 20 false, set 23 false, set 12 0, set 11 0, "
            "set 21 false, set 21 false, set 15 , set 3 false, set 14 100");
  // Fitted to the movie about the old centre.
  const KrRectangle area = player->getRectangle();
  // The old centre is 100 + 64 = 164 both ways. For a 320 by 240 movie x becomes 100 - 96 = 4 and
  // y becomes 100 - 56 = 44, and 4 + 160 and 44 + 120 are again 164.
  EXPECT_EQ(area.x, 100 + (128 - 320) / 2);
  EXPECT_EQ(area.y, 100 + (128 - 240) / 2);
  EXPECT_EQ(area.width, 320);
  EXPECT_EQ(area.height, 240);
  EXPECT_EQ(get(player, "formattedwidth"), "320");
  EXPECT_EQ(result(), "");
  // A rate of 0 stops the movie, 1 starts it again.
  Fake::calls.clear();
  ASSERT_EQ(set(player, "playrate", "1"), "");
  ASSERT_EQ(set(player, "playrate", "0"), "");
  // Starting sends the rate and then the start; a rate of 0 becomes a plain stop, with no property
  // set.
  EXPECT_EQ(Fake::Calls(), "set 13 1, start 1, stop");
  EXPECT_EQ(log(), "playStarted playPaused");
  // The last close lets the platform player go.
  player->close();
  EXPECT_EQ(Fake::alive, 0);
  EXPECT_FALSE(player->isPrepared());
}

TEST_F(PlayerTest, APlayerThatCannotLoadStaysUnprepared) {
  struct Case {
    const char *file;
    bool refuses_attach;
    bool load_fails;
    const char *result;
  };
  // The first two rows give up without a word, leaving the result alone. The last two report the
  // failure: one file the platform will not load, and one name that does not resolve to a file.
  const Case kCases[] = {
      {"", false, false, "before"},
      {"/movies/clip.mov", true, false, "before"},
      {"/movies/broken.mov", false, true, "could not create movie reference"},
      {"nowhere/clip.mov", false, false, "could not create movie reference"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.file);
    // Seeding the result tells "left untouched" from "emptied", since an emptied result would read
    // as empty text.
    KrAutoValue<__KrString> before(KrTestString("before"));
    ASSERT_TRUE(Krresult->setValue(before.get()));
    // Both switches are assigned on each pass, before the player opens, because opening is what
    // attaches and loads. A row therefore cannot inherit the refusal of the row before it.
    Fake::refuses_attach = test.refuses_attach;
    Fake::load_fails = test.load_fails;
    KrPlayer *player = openPlayer(test.file);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(result(), test.result);
    KrAutoValue<__KrString> options(KrTestString(""));
    // Starting an unprepared player must fail quietly and leave it not playing.
    EXPECT_FALSE(player->start(options.get()));
    EXPECT_FALSE(player->isPlaying());
    player->close();
  }
}

TEST_F(PlayerTest, ASoundAloneIsAsTallAsTheControllerUnlessLocked) {
  // A movie without width or height is how the fake presents a sound alone. It has to be set
  // before the player opens, since the fitting happens on loading.
  Fake::movie = {0, 0, 0, 0};
  KrPlayer *sound = openPlayer("/sounds/chime.wav", "Chime");
  EXPECT_EQ(sound->getRectangle().height, kKrPlayerControllerHeight);
  EXPECT_EQ(sound->getRectangle().width, 128);
  EXPECT_EQ(sound->getRectangle().x, 100);
  // This player is built by hand because the lock must be on before it opens; openPlayer would
  // already have fitted the rectangle by the time it returned.
  KrPlayer *locked = makeControl<KrPlayer>(stack, "Locked");
  locked->setRectangle({0, 0, 200, 150});
  locked->setFlag(true, kKrObjectFlagLocked);
  KrAutoValue<__KrString> path(KrTestString("/sounds/chime.wav"));
  locked->setFileName(path.get());
  locked->open();
  EXPECT_TRUE(locked->isPrepared());
  EXPECT_EQ(locked->getRectangle().height, 150);
}

TEST_F(PlayerTest, SettingsAreHeldToTheirRanges) {
  KrPlayer *player = openPlayer();
  // Values out of range are cut to the nearest limit: 250 becomes 100 and -500 becomes -100. A
  // balance of -20 is within its range and stays. The controller id accepts a setting without
  // complaint but still reads 0.
  const struct {
    const char *word;
    const char *value;
    const char *read;
  } kCases[] = {
      {"playloudness", "250", "100"}, {"leftbalance", "300", "100"}, {"rightbalance", "-20", "-20"},
      {"audiopan", "-500", "-100"},   {"audiopan", "40", "40"},      {"moviecontrollerid", "9", "0"},
  };
  for (const auto &test : kCases) {
    ASSERT_EQ(set(player, test.word, test.value), "") << test.word;
    EXPECT_EQ(get(player, test.word), test.read) << test.word;
  }
  EXPECT_NE(Fake::Calls().find("set 14 100"), std::string::npos);
  // The platform is handed the limited value, -100, and not the -500 that was asked for.
  EXPECT_NE(Fake::Calls().find("set 19 -100"), std::string::npos);
}

TEST_F(PlayerTest, TheSelectionKeepsItsEndsInOrder) {
  KrPlayer *player = openPlayer();
  // With no selection yet, setting one end fills in the other: the end becomes the movie's length,
  // 5000.
  ASSERT_EQ(set(player, "starttime", "1000"), "");
  EXPECT_EQ(get(player, "endtime"), "5000");
  // An end before the start pulls the start back with it, so 1000 to 5000 becomes 500 to 500, an
  // empty range and not a reversed one.
  ASSERT_EQ(set(player, "endtime", "500"), "");
  EXPECT_EQ(get(player, "starttime"), "500");
  EXPECT_EQ(get(player, "endtime"), "500");
  // An end past the movie is cut to its length, while the start stays at 500.
  ASSERT_EQ(set(player, "endtime", "99999"), "");
  EXPECT_EQ(get(player, "endtime"), "5000");
  // Clearing one end clears both; a selection with a single end does not exist.
  ASSERT_EQ(set(player, "starttime", ""), "");
  EXPECT_EQ(get(player, "starttime"), "");
  EXPECT_EQ(get(player, "endtime"), "");
  // No selection is pushed as 0 to 0.
  EXPECT_EQ(Fake::last->times[kKrPlatformPlayerPropertyStartTime], 0u);
  EXPECT_EQ(Fake::last->times[kKrPlatformPlayerPropertyEndTime], 0u);
  // The current time is cut to the movie.
  ASSERT_EQ(set(player, "currenttime", "7000"), "");
  EXPECT_EQ(get(player, "currenttime"), "5000");
}

TEST_F(PlayerTest, TheCallbacksTextGivesOneCallbackALine) {
  KrPlayer *player = openPlayer();
  Fake::calls.clear();
  // The two lines differ on purpose. The first has no parameter, so its time, "100", stands in for
  // one. The second has a space after the comma, which is dropped from the message name, while the
  // space before "two" stays in the parameter.
  ASSERT_EQ(set(player, "callbacks", "100,beep\n200, showIt two"), "");
  const auto &table = player->getCallbacks();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].time, 100u);
  EXPECT_EQ(KrTestText(KrNameGetString(table[0].message)), "beep");
  EXPECT_EQ(KrTestText(table[0].parameter), "100");
  EXPECT_EQ(table[1].time, 200u);
  EXPECT_EQ(KrTestText(KrNameGetString(table[1].message)), "showIt");
  EXPECT_EQ(KrTestText(table[1].parameter), " two");
  // The platform learns the times alone; messages and parameters stay in the player's table.
  EXPECT_EQ(Fake::Calls(), "set 15 100 200");
  // Reaching a marker queues its callbacks.
  KrPlatformPlayerNotifyMarker(Fake::last, 200);
  // The two spaces are right: queued() puts one between message and parameter, and the parameter "
  // two" brings its own.
  EXPECT_EQ(queued(), "showIt  two");
  // A line without a comma ends the text: the first callback stays, but no
  // times go to the platform.
  Fake::calls.clear();
  ASSERT_EQ(set(player, "callbacks", "100,beep\nno comma here"), "");
  EXPECT_EQ(player->getCallbacks().size(), 1u);
  EXPECT_EQ(Fake::Calls(), "");
}

TEST_F(PlayerTest, ThePlatformsReportsBecomeMessages) {
  KrPlayer *player = openPlayer();
  // Time changes while one is pending cost one message.
  KrPlatformPlayerNotifyCurrentTimeChanged(Fake::last);
  KrPlatformPlayerNotifyCurrentTimeChanged(Fake::last);
  KrPlatformPlayerNotifyFinished(Fake::last);
  // Two time reports gave one message, and the end of the movie is queued after it, in the order
  // the reports came.
  EXPECT_EQ(queued(), "currentTimeChanged 0, playStopped");
  EXPECT_EQ(get(player, "playrate"), "0");
  EXPECT_EQ(KrPlatformPlayerFindControl(Fake::last), player);
  // A report from a platform player no control has does nothing.
  Fake stray;
  // The reports find their player through the platform player. This one was never attached to a
  // control, so the lookup gives null and the queue below still holds just the two earlier
  // messages.
  EXPECT_EQ(KrPlatformPlayerFindControl(&stray), nullptr);
  KrPlatformPlayerNotifyMarker(&stray, 0);
  KrPlatformPlayerNotifyCurrentTimeChanged(&stray);
  KrPlatformPlayerNotifyFinished(&stray);
  EXPECT_EQ(screen.queued.size(), 2u);
}

// Its own reports are the engine's sends: without a handler they go, and
// are never run as statements of the script.
TEST_F(PlayerTest, AScriptWithoutHandlersLetsThePlayersReportsGo) {
  KrPlayer *player = openPlayer();
  ASSERT_EQ(set(player, "playrate", "1"), "");
  ASSERT_EQ(set(player, "playrate", "0"), "");
  KrAutoValue<__KrName> stopped(name("playStopped"));
  // Calling timer directly delivers the message at once, without going through the screen's queue.
  player->timer(stopped.get(), nullptr);
  EXPECT_EQ(takeErrors(), "");
  EXPECT_EQ(queued(), "");
  EXPECT_TRUE(player->isPaused());
}

TEST_F(PlayerTest, TheMediaPropertiesComeFromThePlatform) {
  Fake::movie_tracks = {{1, "Video", true}, {2, "Sound", false}, {3, "Text", true}};
  KrPlayer *player = openPlayer();
  EXPECT_EQ(get(player, "trackcount"), "3");
  // A line holds the track's id, its kind, then 0 and the movie's length of 5000. Disabled tracks
  // are listed too; enabledtracks is what leaves them out.
  EXPECT_EQ(get(player, "tracks"), "1,Video,0,5000\n2,Sound,0,5000\n3,Text,0,5000");
  EXPECT_EQ(get(player, "enabledtracks"), "1,3");
  ASSERT_EQ(set(player, "enabledtracks", "2"), "");
  EXPECT_EQ(get(player, "enabledtracks"), "2");
  // An id no track has ends the setting there.
  ASSERT_EQ(set(player, "enabledtracks", "3,9,1"), "");
  EXPECT_EQ(get(player, "enabledtracks"), "3");
  ASSERT_EQ(set(player, "enabledtracks", ""), "");
  EXPECT_EQ(get(player, "enabledtracks"), "");
  const struct {
    uint32_t bits;
    const char *text;
  } kTypes[] = {{0x3, "video,audio"}, {0x10, "sprite,flash"}, {0, ""}};
  for (const auto &test : kTypes) {
    // The bits change under an open player and the next read shows it, so the property asks the
    // platform afresh and keeps no copy from loading.
    Fake::last->media_types = test.bits;
    EXPECT_EQ(get(player, "mediatypes"), test.text) << test.bits;
  }
  EXPECT_EQ(get(player, "status"), "paused");
  ASSERT_TRUE(player->setPaused(false));
  EXPECT_EQ(get(player, "status"), "playing");
}

TEST_F(PlayerTest, NodesAndHotSpotsFormatByKind) {
  // The second number picks the word by position: for nodes 0 is panorama and 1 object, for hot
  // spots 1 is url and 2 undefined. A hot spot of kind 3 has no word, so formatting must fail.
  const struct {
    const KrCustomTypeInfo *type;
    KrPlayerNode value;
    const char *text;
  } kCases[] = {
      {&kKrPlayerNodeTypeInfo, {7, 1}, "7,object"},   {&kKrPlayerNodeTypeInfo, {2, 0}, "2,panorama"},
      {&kKrPlayerHotSpotTypeInfo, {4, 1}, "4,url"},   {&kKrPlayerHotSpotTypeInfo, {4, 2}, "4,undefined"},
      {&kKrPlayerHotSpotTypeInfo, {4, 3}, nullptr},
  };
  for (const auto &test : kCases) {
    KrExecValue value{};
    KrPlayerNode node = test.value;
    // A failed format leaves the context in error, so the status is reset before each case.
    context.setStatus(kKrExecStatusNormal);
    const bool made = test.type->format(context, &node, value);
    ASSERT_EQ(made, test.text != nullptr) << test.value.kind;
    if (!made) {
      EXPECT_EQ(context.getStatus(), kKrExecStatusError);
      // A failed case made no string, so there is nothing to read or release.
      continue;
    }
    EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.valueref)), test.text);
    // The formatted string is handed over to the caller, who has to release it.
    KrValueRelease(value.valueref);
  }
}

TEST_F(PlayerTest, TheSameUnresolvableNameAgainChangesNothing) {
  KrPlayer *player = openPlayer("nowhere/clip.mov");
  Fake::calls.clear();
  KrAutoValue<__KrString> before(KrTestString("before"));
  // Replacing the message left by the first failure proves that the repeated setting reports the
  // failure itself, even though it sends nothing to the platform.
  ASSERT_TRUE(Krresult->setValue(before.get()));
  ASSERT_EQ(set(player, "filename", "nowhere/clip.mov"), "");
  EXPECT_EQ(result(), "could not create movie reference");
  EXPECT_EQ(Fake::Calls(), "");
  EXPECT_EQ(get(player, "filename"), "nowhere/clip.mov");
}

TEST_F(PlayerTest, ThePointerSendsTheMouseMessagesWithTheirButtons) {
  KrPlayer *player = openPlayer();
  setScript(player, KrNotingHandlers({"mouseDown", "mouseUp", "mouseRelease"}).c_str());
  struct Case {
    uint16_t tool;
    uint16_t button;
    bool released;
    const char *noted;
  };
  // The released flag turns the closing mouseUp into mouseRelease. The browse and pointer tools
  // both send messages here; the help tool sends none, yet both calls still return true.
  const Case kCases[] = {
      {kKrToolBrowse, 1, false, "mouseDown 1 mouseUp 1"},
      {kKrToolBrowse, 1, true, "mouseDown 1 mouseRelease 1"},
      {kKrToolBrowse, 3, false, "mouseDown 3 mouseUp 3"},
      {kKrToolPointer, 2, false, "mouseDown 2 mouseUp 2"},
      {kKrToolHelp, 1, false, ""},
  };
  const KrRectangle area = player->getRectangle();
  player->setMousePosition(int16_t(area.x + 5), int16_t(area.y + 5));
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.noted);
    // The log is shared and keeps growing, so it is emptied before each case.
    s_log.clear();
    KrCurrentTool = test.tool;
    EXPECT_TRUE(player->mouseDown(test.button));
    EXPECT_TRUE(player->mouseUp(test.button, test.released));
    EXPECT_EQ(log(), test.noted);
  }
  // The tool is global and would leak into later tests. The loop uses EXPECT, which does not leave
  // the test, so this line is reached even after a mismatch.
  KrCurrentTool = kKrToolBrowse;
  // The native view leaves the controller and the border out.
  player->setFlag(true, uint32_t(kKrPlayerFlagShowController) | kKrObjectFlagShowBorder);
  const KrRectangle view = player->getNativeLayerRect({0, 0, 100, 100});
  // The controller takes its height once, while the border is taken from both sides; the width
  // loses the border alone.
  EXPECT_EQ(view.height, 100 - kKrPlayerControllerHeight - 2 * player->getBorderWidth());
  EXPECT_EQ(view.width, 100 - 2 * player->getBorderWidth());
}

TEST_F(PlayerTest, TheNativeViewFollowsTheBorder) {
  // Only the address of this variable matters: it stands in for a native view. The view and the
  // layer hook must be in place before the player opens.
  int view = 0;
  Fake::native_view = &view;
  KrTheObjectModelHooks.create_native_layer = KrFakePlayerLayer::Create;
  KrPlayer *player = openPlayer();
  ASSERT_NE(player->getNativeLayer(), nullptr);
  const KrRectangle area = player->getRectangle();
  EXPECT_EQ(KrFakePlayerLayer::area.width, area.width);
  // The rows build on each other. Width 3 changes nothing while the border is hidden; showing it
  // insets the view by 3, width 5 then applies at once, and hiding it gives the full area back.
  const struct {
    const char *property, *value;
    int16_t inset;
  } cases[] = {
      {"borderwidth", "3", 0},
      {"showborder", "true", 3},
      {"borderwidth", "5", 5},
      {"showborder", "false", 0},
  };
  for (const auto &each : cases) {
    SCOPED_TRACE(std::string(each.property) + " " + each.value);
    ASSERT_EQ(set(player, each.property, each.value), "");
    EXPECT_EQ(KrFakePlayerLayer::area.x, area.x + each.inset);
    EXPECT_EQ(KrFakePlayerLayer::area.y, area.y + each.inset);
    // The inset counts on both sides: with a border of 3 the view moves by 3 and is 6 narrower.
    // The player's own rectangle, taken before the loop, stays the reference throughout.
    EXPECT_EQ(KrFakePlayerLayer::area.width, area.width - 2 * each.inset);
    EXPECT_EQ(KrFakePlayerLayer::area.height, area.height - 2 * each.inset);
  }
  player->close();
  EXPECT_EQ(KrFakePlayerLayer::alive, 0);
  KrTheObjectModelHooks = KrObjectsNoNativeLayers();
}

TEST_F(PlayerTest, ThePlayersListHoldsEveryPlayerNewestFirst) {
  KrPlayer *first = makeControl<KrPlayer>(stack, "First");
  // Made with plain new, so the test can delete it itself. It is found in the list without
  // belonging to a stack, because a player joins on construction.
  auto *second = new KrPlayer;
  ASSERT_TRUE(second->setNameFromCString("Second"));
  KrPlayer *third = makeControl<KrPlayer>(stack, "Third");
  EXPECT_EQ(KrPlayers.getObject(), third);
  // Names match whatever their case: "SECOND" finds "Second".
  KrAutoValue<__KrString> name(KrTestString("SECOND"));
  EXPECT_EQ(KrPlayersFindByName(name.get()), second);
  EXPECT_EQ(KrPlayersFindById(first->getId()), first);
  // A player gone from the middle leaves its neighbours linked, and the
  // newest gone makes the one before it the head.
  delete second;
  // The list ran third, second, first; with the middle one gone, third must point straight at
  // first and not at freed memory.
  EXPECT_EQ(third->nextPlayer().getObject(), first);
  EXPECT_EQ(KrPlayersFindByName(name.get()), nullptr);
  auto *newest = new KrPlayer;
  delete newest;
  EXPECT_EQ(KrPlayers.getObject(), third);
}

}  // namespace
