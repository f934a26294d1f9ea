// The global property table's own rows, read and set through scripts: the
// settings the engine keeps in globals, the random seed (against the C
// library's drand48), the socket time-out's units, the files domain's
// folders, mask and listings over a table system, and drag and drop.

#include <cstdlib>
#include <string>

#include "engine/exec/files-folders.h"
#include "engine/exec/net-sockets.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/objects/dispatch.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "engine/script/debug.h"

namespace {

// Runs short scripts through the fixture and compares the text they return with what the global
// properties should answer, then looks at the engine's own globals where a unit or a stored value
// matters. Those globals outlive a test, so TearDown puts them back: here from a snapshot taken as
// the test object is built, in the file fixture by resetting them to null and zero. The clock test
// swaps the global system for a stopped clock, and the folder tests run over a fake system held in
// memory. Rows of a table run in order on the same globals, so a later row can see what an earlier
// one set.
class GlobalPropertiesTest : public KrNodesScriptTest {
 protected:
  // The settings the tests change, put back afterwards.
  struct Saved {
    // These initializers read the globals while the fixture is being constructed, which is before
    // SetUp and before the test's scripts run, so no separate save step is needed.
    uint16_t user_level = KrUserLevel;
    uint8_t twelve_hour_time = KrTwelveHourTime;
    uint8_t hide_console_windows = KrHideConsoleWindows;
    double record_rate = KrRecordRate;
    uint32_t trace_until = KrTraceUntil;
    double socket_timeout = KrSocketTimeout;
    uint32_t random_seed = KrRandomSeed;
    // The snapshot holds a reference of its own, so the old string stays alive when a script
    // replaces the global's value. Null is tested first and kept as null.
    KrAutoValue<__KrString> script_text_font{KrScriptTextFont != nullptr ? KrValueRetain(KrScriptTextFont) : nullptr};
    KrAutoValue<__KrString> http_proxy{KrHttpProxy != nullptr ? KrValueRetain(KrHttpProxy) : nullptr};
  };

  void TearDown() override {
    KrUserLevel = m_saved.user_level;
    KrTwelveHourTime = m_saved.twelve_hour_time;
    KrHideConsoleWindows = m_saved.hide_console_windows;
    KrRecordRate = m_saved.record_rate;
    KrTraceUntil = m_saved.trace_until;
    KrSocketTimeout = m_saved.socket_timeout;
    KrRandomSeed = m_saved.random_seed;
    // The seed variable is only a number; the reseed brings the generator's state into line with
    // it, so it has to follow the assignment.
    KrRandomReseed();
    // The string a test left is released before the pointer is overwritten, or its reference would
    // leak. take() then moves the snapshot's reference into the global, so the snapshot does not
    // release it a second time.
    KrValueRelease(KrScriptTextFont);
    KrScriptTextFont = m_saved.script_text_font.take();
    KrValueRelease(KrHttpProxy);
    KrHttpProxy = m_saved.http_proxy.take();
    KrNodesScriptTest::TearDown();
  }

  Saved m_saved;
};

struct Case {
  const char *lines;
  const char *value;
};

TEST_F(GlobalPropertiesTest, SettingsReadBackWhatWasSet) {
  // The first row reads the starting level and has to stay ahead of the row that sets it to 3.
  // That 3 is still in the global after the loop.
  const Case kCases[] = {
      {"  return the userlevel", "8"},
      {"  set the userlevel to 3\n  return the userlevel", "3"},
      {"  set the scripttextfont to \"Courier\"\n  return the scripttextfont", "Courier"},
      {"  set the recordrate to 44.1\n  return the recordrate", "44.1"},
      {"  set the twelvehourtime to false\n  return the twelvehourtime", "false"},
      {"  set the hideconsolewindows to true\n  return the hideconsolewindows", "true"},
      {"  set the httpproxy to \"proxy:8080\"\n  return the httpproxy", "proxy:8080"},
      {"  set the traceuntil to 12\n  return the traceuntil", "12"},
      {"  return the urlresponse", ""},
      {"  set the allowdatagrambroadcasts to true\n  return the allowdatagrambroadcasts", "true"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
  EXPECT_TRUE(KrAllowDatagramBroadcasts);
  // This flag is not part of Saved, so the test clears it by hand.
  KrAllowDatagramBroadcasts = false;
  EXPECT_EQ(KrUserLevel, 3);
  EXPECT_EQ(KrTwelveHourTime, 0);
}

TEST_F(GlobalPropertiesTest, SettingsRefuseWhatTheyCannotHold) {
  const Case kCases[] = {
      {"  set the userlevel to 70000", "453,"},
      {"  set the urlresponse to 1", "448,"},
      {"  set the blindtyping to \"perhaps\"", "535,"},
  };
  for (const Case &test : kCases) {
    const std::string got = run(test.lines);
    // The code is looked for anywhere in the error text. Its trailing comma keeps 453 from
    // matching the start of a longer number such as 4531.
    EXPECT_NE(got.find(test.value), std::string::npos) << test.lines << "\n" << got;
  }
  // 70000 does not fit the 16-bit level, whose top is 65535. The refused set must leave the old
  // value rather than a truncated 4464.
  EXPECT_EQ(KrUserLevel, 8);
}

// The seed restarts the generator as srand48 does, and reads back as set.
TEST_F(GlobalPropertiesTest, RandomSeedRestartsTheGenerator) {
  EXPECT_EQ(run("  set the randomseed to 1234567\n  return the randomseed"), "1234567");
  srand48(1234567);
  // The two generators must keep separate states. If both drew from the C library's sequence, each
  // comparison would consume two successive numbers and they would differ.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(KrRandomReal(), drand48()) << i;
}

TEST_F(GlobalPropertiesTest, SocketTimeoutIsSetInMilliseconds) {
  EXPECT_EQ(run("  return the sockettimeoutinterval"), "10000");
  EXPECT_EQ(run("  set the sockettimeoutinterval to 2500\n  return the sockettimeoutinterval"), "2500");
  // The property counts milliseconds while the global holds seconds: 2500 is stored as 2.5. A
  // time-out of 0 is not kept and reads back as 1.
  EXPECT_EQ(KrSocketTimeout, 2.5);
  EXPECT_EQ(run("  set the sockettimeoutinterval to 0\n  return the sockettimeoutinterval"), "1");
}

}  // namespace

namespace {

// A clock stopped at 2023-11-14 22:13:20.25 UTC.
class StoppedClock final : public KrSystemInterface {
 public:
  // A quarter of a second is exact in binary, so the derived texts have no rounding noise: 60
  // ticks a second give 1700000000 * 60 + 15 = 102000000015.
  double getCurrentTime() override { return 1700000000.25; }
};

// The adjective forms' bodies read the system's clock.
TEST_F(GlobalPropertiesTest, ClockAndDateFormsReadTheClock) {
  StoppedClock clock;
  // The clock lives on this test's stack, so the old system has to be back before the function
  // returns. The checks are EXPECTs, which do not leave early, so a failing row still reaches the
  // restore.
  KrSystemInterface *saved = KrTheSystem.get();
  KrTheSystem = &clock;
  const Case kCases[] = {
      {"  return the short seconds", "1700000000"},
      {"  return the long seconds", "1700000000.25"},
      {"  return the short ticks", "102000000015"},
      {"  return the long milliseconds", "1700000000250"},
      {"  return line 2 of the abbreviated monthnames", "Feb"},
      {"  return line 7 of the long weekdaynames", "Saturday"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
  EXPECT_NE(run("  return the long english date").find("2023"), std::string::npos);
  EXPECT_NE(run("  return the internet date").find("2023"), std::string::npos);
  KrTheSystem = saved;
}

}  // namespace

namespace {

// C:\\cwd as the current folder holding the file "a.txt" of 5 bytes and the
// folder "sub"; each special folder is C:\\special\\ and its name.
class FolderSystem final : public KrFakeNativeSystem {
 public:
  bool getCurrentFolder(__KrString *&r_path) override { return KrStringCopy(*m_current, r_path); }
  bool setCurrentFolder(__KrString *path) override {
    // The path belongs to the caller, so a reference is retained for m_current, which gives it up
    // at the next reset.
    m_current.reset(KrValueRetain(path));
    return true;
  }
  bool getSpecialFolder(__KrString *name, __KrString *&r_path) override {
    // Building the path from the name lets a test see which name the engine asked for: "engine"
    // gives C:\special\engine, which a script reads with forward slashes.
    return KrStringFormat(r_path, "C:\\special\\%@", name);
  }
  uint16_t setUmask(uint16_t mask) override {
    // Hands back the mask that was in force before the call, as the POSIX umask does.
    const uint16_t old = m_umask;
    m_umask = mask;
    return old;
  }
  // The folder argument is ignored, so the listing is the same after a script has changed the
  // current folder. Files and folders arrive in one stream, and the parent comes before "sub".
  bool listFolderEntries(__KrString *, KrSystemFolderEntryCallback callback, void *context) override {
    KrAutoValue<__KrString> file(KrTestString("a.txt")), folder(KrTestString("sub")), up(KrTestString(".."));
    KrSystemFolderEntry entry = {};
    entry.name = *file;
    entry.data_size = 5;
    callback(context, entry);
    // Clearing the entry keeps the file's 5 bytes from showing up as the size of the folders.
    entry = {};
    entry.is_folder = true;
    for (__KrString *name : {*up, *folder}) {
      entry.name = name;
      callback(context, entry);
    }
    return true;
  }

 private:
  KrAutoValue<__KrString> m_current{KrTestString("C:\\cwd")};
  // Octal 022 is 2 * 8 + 2 = 18, the decimal number a script reads.
  uint16_t m_umask = 022;
};

class FileGlobalPropertiesTest : public KrNodesSystemTest<FolderSystem> {
 protected:
  void TearDown() override {
    KrFilesSetSerialControlString(m_context, nullptr);
    // Zero is written back instead of a saved value, so the next test starts with no drag action,
    // no image and no offset.
    KrDragAction = KrAllowableDragActions = KrDragImageId = 0;
    KrDragImageOffset = {0, 0};
    KrLowResolutionTimers = 0;
    KrNodesSystemTest::TearDown();
  }

  KrExecContext m_context{nullptr, nullptr, nullptr};
};

TEST_F(FileGlobalPropertiesTest, FoldersMaskAndListingsReadTheSystem) {
  // The row that reads the mask as 18 must precede the one that sets it to 63, because the fake
  // system keeps the new mask for the rest of the test.
  const Case kCases[] = {
      {"  return the defaultfolder", "C:/cwd"},
      {"  set the directory to \"D:/other\"\n  return the folder", "D:/other"},
      {"  return the engine folder", "C:/special/engine"},
      {"  return the home folder", "C:/special/home"},
      {"  return the documents folder", "C:/special/documents"},
      {"  return the desktop folder", "C:/special/desktop"},
      {"  return the temporary folder", "C:/special/temporary"},
      {"  return the umask", "18"},
      {"  set the umask to 63\n  return the umask", "63"},
      {"  set the serialcontrolstring to \"BAUD=9600\"\n  return the serialcontrolstring", "BAUD=9600"},
      {"  return the fontfilesinuse", ""},
      {"  return the files", "a.txt"},
      {"  return the short files", "a.txt"},
      {"  return the detailed files", "a.txt,5,,0,0,0,,,,000,"},
      // A folders listing starts with the parent folder.
      {"  return the long folders", "..\nsub,0,,0,0,0,,,,000,"},
      {"  return the short directories", "..\nsub"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
}

TEST_F(FileGlobalPropertiesTest, ReadOnlyFoldersAndAMaskTooWideRefuse) {
  const Case kCases[] = {
      {"  set the engine folder to \"C:/x\"", "error: 448"},
      {"  set the temporary folder to \"C:/x\"", "error: 448"},
      {"  set the fontfilesinuse to \"a.ttf\"", "error: 448"},
      {"  set the umask to 70000", "error: 453"},
  };
  for (const Case &test : kCases) expectCodes(test.lines, test.value);
}

TEST_F(FileGlobalPropertiesTest, DragSettings) {
  // Allowed actions come back in a fixed order, not the order typed: "link,move" reads
  // "move,link". The image set in the fourth row makes the offset readable, and the checks after
  // the loop find that offset still stored.
  const Case kCases[] = {
      {"  set the dragaction to \"link\"\n  return the dragaction", "link"},
      {"  set the allowabledragactions to \"link,move\"\n  return the allowabledragactions", "move,link"},
      // The offset is none without a drag image.
      {"  set the dragimageoffset to \"3,4\"\n  return the dragimageoffset", ""},
      {"  set the dragimage to 7\n  set the dragimageoffset to \"3,4\"\n  return the dragimageoffset", "3,4"},
      {"  set the lowresolutiontimers to true\n  return the lowresolutiontimers", "true"},
      {"  return \"[\" & the menubar & \"]\"", "[]"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
  EXPECT_EQ(KrDragImageOffset.x, 3);
  EXPECT_EQ(KrDragImageOffset.y, 4);
  EXPECT_EQ(KrLowResolutionTimers, 1);
}

}  // namespace
