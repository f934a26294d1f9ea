// Loading and saving whole stack files through the root, around a stack
// whose record is only its name: the container's refusals and fallbacks
// (script-only text, HyperCard stacks, a first file run as a script), the
// registration of a loaded stack with its name clashes, and the version
// and writer that saving chooses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/program.h"

namespace {

// Swaps in a stack factory whose stacks write and read only a few bytes, so a whole stack file can
// be spelled out in a vector and altered byte by byte. Some tests hand such bytes straight to
// readStackFile, while others put a file on disk and go through load and save, where name clashes,
// messages and backups come into play. The factory and the hooks are plain functions with no
// access to the fixture, so what they need or observe is kept in file-level variables. SetUp must
// run before MakeNameRecordStack is used, because it points s_alive at the fixture's counter of
// living stacks.
int *s_alive = nullptr;
// Read at the end of NameRecordStack::save. SetUp clears it, so a failure asked for by one test
// does not carry over into the next.
bool s_fail_save = false;

// The record after the tag is a byte count and the stack's name; a count
// of 255 reads as a broken record.
class NameRecordStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  // The stack writes the tag 3 itself, whereas loadStackRecord receives the tag as kind, already
  // taken from the stream. A stack named "Main" gives six bytes: 3, the count 4 and four letters.
  // The version argument is ignored, so the record has the same size in every format.
  KrIOStatus save(KrStream *stream, uint32_t, bool, uint32_t) override {
    std::string name = KrTestText(KrNameGetString(getName()));
    if (KrIOWriteUInt8(3, stream) != kKrIOStatusSuccess ||
        KrIOWriteUInt8(uint8_t(name.size()), stream) != kKrIOStatusSuccess ||
        KrIOWriteBytes(name.data(), 1, uint32_t(name.size()), stream) != kKrIOStatusSuccess)
      return kKrIOStatusError;
    // The failure is reported only after the whole record has been written, so a failed save has
    // already put bytes in the stream and the saver has something to undo.
    return s_fail_save ? kKrIOStatusError : kKrIOStatusSuccess;
  }
  KrIOStatus loadStackRecord(KrStream *stream, uint32_t, uint8_t kind) override {
    uint8_t length;
    char name[256];
    // The order of these conditions matters: length holds a value only once its read has
    // succeeded, and 255 is turned away before any name byte is read. At most 254 characters
    // remain, so the terminator at name[length] fits the buffer of 256.
    if (kind != 3 || KrIOReadUInt8(length, stream) != kKrIOStatusSuccess || length == 255 ||
        KrIOReadBytes(name, length, stream) != kKrIOStatusSuccess)
      return kKrIOStatusError;
    name[length] = 0;
    return setNameFromCString(name) ? kKrIOStatusSuccess : kKrIOStatusError;
  }
  // Takes nothing from the stream, so the byte after the name is left for the container's own
  // check of how the file ends.
  KrIOStatus loadSubstacks(KrStream *, uint32_t) override { return kKrIOStatusSuccess; }
};

KrStack *MakeNameRecordStack() { return new NameRecordStack(s_alive); }
// Stands for a factory that makes no stack, to reach the "couldn't create stack" answer.
KrStack *RefuseStack() { return nullptr; }

// The container around a name record.
std::vector<uint8_t> File(const char *header, const char *name, uint8_t end = 0) {
  // With "QIVO8100" and "Main" the layout is: bytes 0 to 7 the header, 8 to 11 the values 0, 2, 0,
  // 0, byte 12 the tag 3, byte 13 the count 4, bytes 14 to 17 the name and byte 18 the end byte,
  // 19 in all. Tests patch the vector by these indexes, so a change here moves what they hit.
  std::vector<uint8_t> bytes(header, header + std::strlen(header));
  for (uint8_t byte : {0, 2, 0, 0, 3}) bytes.push_back(byte);
  bytes.push_back(uint8_t(std::strlen(name)));
  bytes.insert(bytes.end(), name, name + std::strlen(name));
  bytes.push_back(end);
  return bytes;
}
std::string FileText(const char *header, const char *name) {
  // The string is built from iterators because the file contains zero bytes, which would end a C
  // string early.
  std::vector<uint8_t> bytes = File(header, name);
  return std::string(bytes.begin(), bytes.end());
}

// Adds to the shared fixture the name-record factory, a reader that works from memory and a helper
// for open stacks.
class StackFileIoTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    s_alive = &alive;
    s_fail_save = false;
    // Tests that need another factory replace this hook after SetUp has run.
    KrTheModeHooks.createStack = MakeNameRecordStack;
  }
  void TearDown() override {
    s_alive = nullptr;
    KrStackFileIoTest::TearDown();
  }
  KrIOStatus read(const std::vector<uint8_t> &bytes, KrStack *&r_stack, std::string &r_message) {
    KrTestStream stream(bytes);
    // Only a name: the bytes come from the memory stream. It shows up again as the file name of
    // the stack that was read.
    KrAutoValue<__KrString> name(KrTestString("/stacks/Main.kr"));
    const char *message = nullptr;
    KrIOStatus status = root->readStackFile(name.get(), stream, nullptr, r_stack, message);
    // A null message becomes an empty string, so a caller can tell "nothing to report" from a
    // refusal by comparing text.
    r_message = message != nullptr ? message : "";
    return status;
  }
  // A stack named and made the way loading makes them, for saving.
  KrStack *made(const char *name) {
    // The new stack gets no file name, so a test that depends on one has to set it or save the
    // stack first. It is also absent from the fixture's objects list, which is why a count of
    // living stacks comes out one higher while it is open.
    KrStack *stack = MakeNameRecordStack();
    EXPECT_TRUE(stack->setNameFromCString(name));
    stack->setParent(root);
    root->addStack(stack);
    return stack;
  }
};

TEST_F(StackFileIoTest, ReadsAStackBehindEveryHeaderItKnows) {
  for (const char *header : {"QIVO8100", "QIVO8000", "QIVO7000", "QIVO5500", "QIVO2700", "QIVO2400"}) {
    KrStack *stack = nullptr;
    std::string message;
    ASSERT_EQ(read(File(header, "Main"), stack, message), kKrIOStatusSuccess) << header;
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(nameOf(stack), "Main");
    EXPECT_EQ(KrTestText(stack->getFileName()), "/stacks/Main.kr");
    EXPECT_EQ(stack->getParent(), root) << "with no main stack the root is the parent";
    // The next header yields another stack called "Main", so this one is taken down before the
    // loop goes on.
    root->destroyStack(stack, true);
  }
}

TEST_F(StackFileIoTest, RefusesNewerAndCorruptedFilesLeavingNoStack) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char *message;
  };
  std::vector<uint8_t> wrong_tag = File("QIVO8100", "Main");
  // Index 12 is the record's tag, and loadStackRecord accepts only 3.
  wrong_tag[12] = 4;
  std::vector<uint8_t> broken_record = File("QIVO8100", "Main");
  // Index 13 is the name's count, where 255 makes loadStackRecord fail after the stack has already
  // been created.
  broken_record[13] = 255;
  const Case cases[] = {
      {File("QIVO8101", "Main"), "stack was produced by a newer version"},
      {File("QIVOzzzz", "Main"), "stack was produced by a newer version"},
      {File("QIVO8100", "Main", 7), "stack is corrupted, check for ~ backup file"},
      {wrong_tag, "stack is corrupted, check for ~ backup file"},
      {broken_record, "stack is corrupted, check for ~ backup file"},
  };
  for (const Case &each : cases) {
    // Starts from a pointer that is not null, so the null check below proves that the reader
    // cleared it. The value is never dereferenced.
    KrStack *stack = reinterpret_cast<KrStack *>(1);
    std::string message;
    EXPECT_EQ(read(each.bytes, stack, message), kKrIOStatusError);
    EXPECT_EQ(message, each.message);
    EXPECT_EQ(stack, nullptr);
    EXPECT_EQ(alive, int(objects.size())) << "the half-read stack is gone";
  }

  // Cut anywhere: a header cut short is no stack file, anything later a
  // corrupted one.
  const std::vector<uint8_t> whole = File("QIVO8100", "Main");
  // For this file cut runs from 0 to 18. Cuts 0 to 7 end inside the header and give success with
  // no stack and no message, which lets a caller go on to try other kinds of file. Cuts 8 to 18
  // give the corruption error.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    KrStack *stack = nullptr;
    std::string message;
    KrIOStatus status = read(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), stack, message);
    EXPECT_EQ(stack, nullptr) << cut;
    EXPECT_EQ(status, cut < 8 ? kKrIOStatusSuccess : kKrIOStatusError) << cut;
    EXPECT_EQ(message, cut < 8 ? "" : "stack is corrupted, check for ~ backup file") << cut;
  }
  EXPECT_EQ(alive, int(objects.size()));
}

TEST_F(StackFileIoTest, TheBuildFlavourMakesTheStackAndMayAskForTheCorruptionCheck) {
  KrStack *stack = nullptr;
  std::string message;
  // The header is valid here, so the error can come only from the factory's null.
  KrTheModeHooks.createStack = RefuseStack;
  EXPECT_EQ(read(File("QIVO8100", "Main"), stack, message), kKrIOStatusError);
  EXPECT_EQ(message, "couldn't create stack");

  // Format 1 carries two more reserved texts when the flavour checks.
  KrTheModeHooks.createStack = MakeNameRecordStack;
  KrTheModeHooks.checksStackCorruption = [] { return true; };
  // Byte 9 changes the 2 that File writes to 1, and the five extra bytes go in at index 12,
  // directly before the tag, which moves to index 17. The name reads back correctly only if
  // exactly those five bytes are consumed.
  std::vector<uint8_t> checked = File("QIVO8100", "Main");
  checked[9] = 1;
  checked.insert(checked.begin() + 12, {0, 1, 'x', 0, 0});
  ASSERT_EQ(read(checked, stack, message), kKrIOStatusSuccess);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(nameOf(stack), "Main");
  root->destroyStack(stack, true);
}

// What the script-only hook was given, and the stack it makes.
struct ScriptOnlyCall {
  std::string text;
  KrStringEncoding encoding;
  int calls = 0;
};
ScriptOnlyCall s_script_only;

KrStack *ParseScriptOnly(const uint8_t *bytes, uint32_t length, KrStringEncoding encoding) {
  // Counts calls as well as keeping the text, so the test can tell that each file is offered
  // exactly once.
  s_script_only.calls += 1;
  s_script_only.text.assign(reinterpret_cast<const char *>(bytes), length);
  s_script_only.encoding = encoding;
  // Null means that the text is no script-only stack. In the two UTF-16 cases the bytes are a
  // single "s", so they end here and the load fails.
  if (s_script_only.text.find("script") == std::string::npos) return nullptr;
  // The stack goes back with a name but without parent or file name. The test then finds both set,
  // which makes them the loader's work.
  KrStack *stack = MakeNameRecordStack();
  EXPECT_TRUE(stack->setNameFromCString("Lib"));
  return stack;
}

TEST_F(StackFileIoTest, TextWithoutABinaryHeaderIsTriedAsAScriptOnlyStack) {
  KrTheStackFileHooks.parse_script_only = ParseScriptOnly;
  // A main stack has to be open already. Without one, a file that is no stack is run as a script
  // instead of being refused.
  root->addStack(stack);
  struct Case {
    std::string bytes;
    KrStringEncoding encoding;
    // Number of leading bytes the loader strips before calling the hook. For the UTF-8 case it is
    // 3, so the hook sees the text from "script" on.
    size_t mark;
  };
  const Case cases[] = {
      {"script \"Lib\"\n", kKrStringEncodingNative, 0},
      {"\xEF\xBB\xBFscript \"Lib\"\n", kKrStringEncodingUTF8, 3},
      {std::string("\xFF\xFEs\0", 4), kKrStringEncodingUTF16LE, 2},
      {std::string("\xFE\xFF\0s", 4), kKrStringEncodingUTF16BE, 2},
      {std::string("\xFF\xFE\0\0script", 10), kKrStringEncodingNative, 4},
  };
  for (const Case &each : cases) {
    KrTestWriteFile(path, each.bytes);
    // The record is shared by all cases, so it is reset to keep calls at 1 for each file.
    s_script_only = {};
    KrStack *loaded = nullptr;
    KrIOStatus status = load(path, loaded);
    EXPECT_EQ(s_script_only.calls, 1);
    EXPECT_EQ(s_script_only.text, each.bytes.substr(each.mark));
    EXPECT_EQ(s_script_only.encoding, each.encoding);
    // Decided from the text the hook received, with the same test the hook applies, so the
    // expected outcome follows the hook's answer.
    if (s_script_only.text.find("script") == std::string::npos) {
      EXPECT_EQ(status, kKrIOStatusError);
      EXPECT_EQ(result(), "file is not a stack");
      continue;
    }
    ASSERT_EQ(status, kKrIOStatusSuccess);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(root->isMainStack(loaded));
    EXPECT_EQ(loaded->getParent(), stack) << "under the first main stack";
    EXPECT_EQ(KrTestText(loaded->getFileName()), path);
    EXPECT_FALSE(loaded->getFlag(kKrObjectFlagVisible));
    root->destroyStack(loaded, true);
  }
}

std::string s_imported_name;
KrStack *s_imported = nullptr;
KrIOStatus ImportHyperCard(__KrString *name, KrStream *stream, KrStack *&r_stack) {
  s_imported_name = KrTestText(name);
  uint8_t first;
  // Succeeds only when the first byte read is the file's first byte. For "HyperCard" that is "H",
  // so the loader must have gone back to the start after looking for a header.
  if (KrIOReadUInt8(first, stream) != kKrIOStatusSuccess || first != 'H') return kKrIOStatusError;
  r_stack = s_imported = MakeNameRecordStack();
  return kKrIOStatusSuccess;
}

TEST_F(StackFileIoTest, WithAMainStackOtherFilesGoToTheHyperCardImporter) {
  root->addStack(stack);
  KrTestWriteFile(path, "HyperCard");
  KrStack *loaded = nullptr;
  // At this point the hook is not yet set, and the file's nine bytes are enough for a full header,
  // so the refusal is not due to length.
  EXPECT_EQ(load(path, loaded), kKrIOStatusError);
  EXPECT_EQ(result(), "file is not a stack") << "no importer installed";

  KrTheStackFileHooks.import_hypercard = ImportHyperCard;
  // The name asked for differs from the path, so the check on s_imported_name shows which of the
  // two the importer is given.
  KrAutoValue<__KrString> name(KrTestString(path.c_str())), asked(KrTestString("Home Stack"));
  KrStream *stream = KrFileOpen(name.get(), kKrSystemFileRead, false, false, 0);
  ASSERT_EQ(root->loadStackFile(name.get(), asked.get(), stream, loaded), kKrIOStatusSuccess);
  // The stream was opened by the test and is still open after loadStackFile, so it is closed here.
  KrStreamClose(stream);
  EXPECT_EQ(s_imported_name, "Home Stack");
  EXPECT_EQ(loaded, s_imported) << "from the start of the file";
  delete loaded;

  // The first byte is now "n", so the importer itself refuses. The variable loaded still holds the
  // deleted pointer, and the null check below shows that the load overwrote it.
  KrTestWriteFile(path, "not a stack at all");
  EXPECT_EQ(load(path, loaded), kKrIOStatusError);
  EXPECT_EQ(result(), "file is not a stack");
  EXPECT_EQ(loaded, nullptr);
}

TEST_F(StackFileIoTest, TheFirstFileOpenedThatIsNoStackRunsAsAScript) {
  struct Case {
    const char *text;
    KrIOStatus status;
    // Compared as a prefix of what was written to stderr, so the parsing error is matched up to
    // "at line" without fixing the number that follows.
    const char *error;
  };
  const Case cases[] = {
      {"on startUp\nend startUp", kKrIOStatusSuccess, ""},
      {"-- nothing to run", kKrIOStatusError, "/engine/kr: Script has no handlers\n"},
      {"on startUp\nend mouseUp\n", kKrIOStatusError, "/engine/kr: Script parsing error at line"},
  };
  // Error output starts with this path, so it is set before the first load and released after the
  // loop.
  KrEnginePath = KrTestString("/engine/kr");
  for (const Case &each : cases) {
    KrTestWriteFile(path, each.text);
    KrScreen *screen_before = new KrScreen;
    KrEngineReplaceDisplay(screen_before);
    // Set to 0 for each case so that the 1 expected below comes from this load.
    KrNoUserInterface = 0;
    testing::internal::CaptureStderr();
    KrStack *loaded = reinterpret_cast<KrStack *>(1);
    EXPECT_EQ(load(path, loaded), each.status) << each.text;
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.substr(0, std::strlen(each.error)), each.error);
    EXPECT_EQ(loaded, nullptr) << "no stack is handed out";
    EXPECT_EQ(KrNoUserInterface, 1);
    EXPECT_NE(KrTheScreen.get(), screen_before) << "a plain screen without windows";
    // The stack stays registered whether or not its script could run, which is why it is looked up
    // through the root even in the error cases.
    KrStack *script_stack = root->getStacks();
    ASSERT_NE(script_stack, nullptr);
    EXPECT_EQ(nameOf(script_stack), "qivScript");
    EXPECT_EQ(KrDefaultStack.getObject(), script_stack);
    // One newline is added to the text even if it already ends in one: the third case is stored
    // with two at its end.
    EXPECT_EQ(KrTestText(script_stack->getScript()), std::string(each.text) + "\n");
    // Leaves the root without a main stack, so the next file is again the first one opened.
    root->destroyStack(script_stack, true);
    KrEngineDeleteDisplay();
    EXPECT_EQ(KrTheScreen.get(), &screen) << "the screen installed before";
  }
  KrValueRelease(KrEnginePath);
  KrEnginePath = nullptr;
}

// "note" logs its argument; "forget" takes the stack named Main down.
bool ClaimReload(__KrName *name) {
  // Only these two command names are claimed. HandleReload relies on this when it passes
  // everything but "forget" to the fixture's handler.
  const std::string text = KrTestText(KrNameGetString(name));
  return text == "note" || text == "forget";
}
bool HandleReload(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  r_status = kKrExecStatusNormal;
  if (KrTestText(KrNameGetString(name)) == "forget") {
    KrAutoValue<__KrName> main;
    EXPECT_TRUE(KrNameCreateWithNativeChars("Main", 4, main.out()));
    // Runs while the load that sent the message is still in progress, so the loader has to find
    // out afterwards whether the open stack still exists.
    KrTheDispatcher->destroyStack(KrTheDispatcher->findStackByName(main.get()), true);
    return true;
  }
  return HandleProvided(context, name, arguments, r_status);
}

TEST_F(StackFileIoTest, AStackOfAnOpenStacksNameYieldsTheOpenOne) {
  KrStack *home = add<KrStack>("Home", root);
  KrCard *home_card = add<KrCard>(nullptr, home);
  home->insertCard(home_card);
  root->addStack(home);
  // The message is answered by the script on this stack's card, with its stack as the default one.
  KrDefaultStack.setObject(home);
  setScript(home_card, "on reloadStack pName, pFile\n  note pName & \",\" & pFile\nend reloadStack\n");
  KrTheHandlerProviders = {ClaimReload, HandleReload};

  KrStack *open = made("Main");
  // Differs from the loaded path only in the case of its letters, and the file's record says
  // "MAIN" while the open stack is "Main".
  KrAutoValue<__KrString> open_path(KrTestString((folder + "/main.KR").c_str()));
  open->setFileName(open_path.get());
  KrTestWriteFile(path, FileText("QIVO8100", "MAIN"));

  // The same file, ignoring case: the open stack, and no message.
  KrStack *loaded = nullptr;
  ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess);
  EXPECT_EQ(loaded, open);
  EXPECT_EQ(log(), "");
  // The extra one is the open stack, which made() does not put in objects. A leftover stack from
  // the load would make it two.
  EXPECT_EQ(alive, int(objects.size()) + 1) << "the new stack is gone";

  // Another file: "reloadStack" with the open stack's name and the new file.
  std::string other = folder + "/Other.kr";
  KrTestWriteFile(other, FileText("QIVO8100", "MAIN"));
  ASSERT_EQ(load(other, loaded), kKrIOStatusSuccess);
  EXPECT_EQ(loaded, open);
  // The first parameter is "Main", the open stack's spelling, not the "MAIN" stored in the file.
  EXPECT_EQ(log(), "Main," + other);

  // A handler that takes the open stack down leaves no stack to hand out.
  s_log.clear();
  setScript(home_card, "on reloadStack\n  forget\nend reloadStack\n");
  // The status is still success although no stack comes back, so a caller must check the pointer
  // as well.
  ASSERT_EQ(load(other, loaded), kKrIOStatusSuccess);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(root->getStacks(), home);
  // The list of stacks is circular: a stack whose next node is itself is the only one.
  EXPECT_EQ(root->getStacks()->nextNode(), home);
  std::remove(other.c_str());
  home->removeCard(home_card);
}

TEST_F(StackFileIoTest, ALoadedStackNamingBehavioursIsMarkedUntilTheyAreResolved) {
  KrTestWriteFile(path, FileText("QIVO8100", "Main"));
  KrStack *plain = nullptr;
  // Loaded first with the usual factory, to show that the mark is not set on every stack.
  ASSERT_EQ(load(path, plain), kKrIOStatusSuccess);
  EXPECT_EQ(plain->getStackFlags() & kKrStackFlagsBehavioursPending, 0u);

  // The record reader raises the flag for an object that names one.
  class BehaviourStack : public NameRecordStack {
   public:
    using NameRecordStack::NameRecordStack;
    KrIOStatus loadSubstacks(KrStream *, uint32_t) override {
      // The global tells the loader that something in this file names a behaviour, and the loader
      // turns it into a flag on the stack being loaded.
      KrBehavioursNeedResolving = 1;
      return kKrIOStatusSuccess;
    }
  };
  // The cast gives the lambda the return type KrStack *, the same signature as
  // MakeNameRecordStack.
  KrTheModeHooks.createStack = [] { return static_cast<KrStack *>(new BehaviourStack(s_alive)); };
  KrTestWriteFile(path, FileText("QIVO8100", "Second"));
  KrStack *marked = nullptr;
  ASSERT_EQ(load(path, marked), kKrIOStatusSuccess);
  EXPECT_NE(marked->getStackFlags() & kKrStackFlagsBehavioursPending, 0u);
  EXPECT_TRUE(root->isMainStack(marked) && root->isMainStack(plain));
  root->resolvePendingBehaviours();
  EXPECT_EQ(marked->getStackFlags() & kKrStackFlagsBehavioursPending, 0u);
}

// Records the file type in force while a file is created for writing.
class TypeRecordingFiles : public KrHostFiles {
 public:
  std::string type_at_open;
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override {
    // Only opening for writing is recorded, so a later read of the file does not replace the
    // value.
    if (mode == kKrSystemFileWrite) type_at_open = KrFileType != nullptr ? KrTestText(KrFileType) : "<none>";
    return KrHostFiles::openFileOrDevice(path, mode, map);
  }
};

TEST_F(StackFileIoTest, EveryWritableVersionReadsBack) {
  KrStack *saved = made("Main");
  for (uint32_t version : {8100u, 8000u, 7000u, 5500u, 2700u, 2400u}) {
    KrAutoValue<__KrString> name(KrTestString(path.c_str()));
    ASSERT_EQ(root->saveStackFile(saved, name.get(), version), kKrIOStatusSuccess) << version;
    // The terms are the header, the four bytes before the tag, the six-byte record for "Main" and
    // the end byte. That makes 19 bytes from 2700 on and 266 for 2400, whose header takes 255.
    EXPECT_EQ(KrTestReadFile(path).size(), (version < 2700 ? 255u : 8u) + 4 + 6 + 1);
    EXPECT_EQ(KrTestText(saved->getFileName()), path);
    EXPECT_FALSE(KrTestFileExists(path + "~"));
    KrStack *loaded = nullptr;
    // The saved stack stays open and now bears this file's name, so the load gives it back instead
    // of a second "Main".
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess);
    EXPECT_EQ(loaded, saved) << "the same name and file: the open stack";
  }
}

TEST_F(StackFileIoTest, SavingChoosesTheVersionAndTheFileType) {
  TypeRecordingFiles recording;
  // The object is local to the test, so KrTheSystem has to point back to files before the test
  // returns.
  KrTheSystem = &recording;
  KrFileType = KrTestString("ttxtTEXT");
  KrStackFileType = KrTestString("QivoRSTK");
  __KrName *font = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("Courier", 7, font));
  // Gives the table an entry beforehand, so the count of 0 after the save shows that it was
  // emptied.
  KrStackFileFontTableAdd(font, 0x55, 12, false, true);
  KrValueRelease(font);

  KrStack *saved = made("Main");
  // With -1 the saver picks the version, while a positive number asks for one. Asking for 8100
  // still gives 7000 here, as nothing in the stack needs more, but 5500 is honoured.
  ASSERT_EQ(save(saved, path, -1), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestReadFile(path).substr(0, 8), "QIVO7000") << "nothing in it needs 8.0";
  EXPECT_EQ(recording.type_at_open, "QivoRSTK");
  EXPECT_EQ(KrTestText(KrFileType), "ttxtTEXT");
  EXPECT_EQ(KrStackFileFontTableGetCount(), 0u) << "the font table is emptied after";
  ASSERT_EQ(save(saved, path, 8100), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestReadFile(path).substr(0, 8), "QIVO7000");
  ASSERT_EQ(save(saved, path, 5500), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestReadFile(path).substr(0, 8), "QIVO5500");

  // The widget raises the choice to 8100, and a request for 8000 is now kept. NameRecordStack
  // never writes its controls, so the version is decided from the stack in memory, not from its
  // record.
  KrWidget *widget = make<KrWidget>();
  widget->setParent(saved);
  saved->appendControl(widget);
  ASSERT_EQ(save(saved, path, -1), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestReadFile(path).substr(0, 8), "QIVO8100");
  ASSERT_EQ(save(saved, path, 8000), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestReadFile(path).substr(0, 8), "QIVO8000");

  KrValueRelease(KrFileType);
  KrValueRelease(KrStackFileType);
  KrFileType = KrStackFileType = nullptr;
  KrTheSystem = &files;
}

TEST_F(StackFileIoTest, ARefusedOrFailedSaveLeavesThePreviousFile) {
  KrStack *saved = made("Main");
  KrTestWriteFile(path, "old stack");
  KrTheModeHooks.checkStackSave = [](KrStack *, __KrString *) {
    // The refusing hook leaves its own reason in the result, and the saver keeps that text.
    KrStackFileSetResult("saving is not allowed");
    return int32_t(1);
  };
  EXPECT_EQ(save(saved, path, -1), kKrIOStatusError);
  EXPECT_EQ(result(), "saving is not allowed");
  EXPECT_EQ(KrTestReadFile(path), "old stack");

  // The plain hook is put back first, otherwise the save would be refused before the write that is
  // meant to fail.
  KrTheModeHooks.checkStackSave = KrObjectsPlainModeHooks().checkStackSave;
  s_fail_save = true;
  EXPECT_EQ(save(saved, path, -1), kKrIOStatusError);
  EXPECT_EQ(result(), "Error writing stack (disk full?)");
  EXPECT_EQ(KrTestReadFile(path), "old stack");
  EXPECT_FALSE(KrTestFileExists(path + "~"));
  EXPECT_TRUE(KrStringIsEmpty(saved->getFileName())) << "a failed save does not move the stack";

  // Without a name of its own or given, there is nowhere to save.
  EXPECT_EQ(save(saved, "", -1), kKrIOStatusError);
  EXPECT_EQ(result(), "stack does not have a filename");
}

// Without script-only files built in, a script-only stack is not written,
// and the save says so.
TEST_F(StackFileIoTest, AScriptOnlyStackIsNotSavedWithoutScriptOnlyFiles) {
  // Replaces the fixture's hooks with the set that supports no other kinds of stack file.
  KrTheStackFileHooks = KrObjectsNoOtherStackFiles();
  KrStack *saved = made("Main");
  KrAutoValue<__KrString> text(KrTestString("on x\nend x"));
  saved->setAsScriptOnly(text.get());
  KrTestWriteFile(path, "old stack");
  EXPECT_EQ(save(saved, path, -1), kKrIOStatusError);
  EXPECT_EQ(result(), "can't open stack script file");
  EXPECT_EQ(KrTestReadFile(path), "old stack");
}

}  // namespace
