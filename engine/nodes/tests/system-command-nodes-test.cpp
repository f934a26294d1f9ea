// kill, launch, rename, compact, secure, reply, request, encrypt and
// decrypt, play and prepare, record, and stop: every form parses into its
// node's fields and every bad form fails with its number; encryption by key
// and by password agrees with the openssl command and reads back; the
// forms that reach no platform answer what they must.
#include "engine/nodes/system-command-nodes.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/disk-system-fake.h"

namespace {

// A system without the platform's extensions.
class PlainSystem final : public KrSystemInterface {};

// Offers two ways to test a statement: parsing it and asking its node for its fields, or running
// it as a script and comparing the value or the error numbers.
class SystemCommandsTest : public KrNodesScriptTest, protected KrParsedStatement {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    // The global points at a member of this fixture, so TearDown has to replace it before the
    // fixture is destroyed.
    KrTheSystem = &system_;
    // Texts that the system reports are stored where a script reads them with "the result". A null
    // text is stored as the empty string, which clears what was there.
    KrSystemResultHook = [](__KrString *text) {
      EXPECT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString));
    };
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal. Each test gets a folder of its own.
    char folder[] = "/tmp/kr-system-commands-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    KrSystemResultHook = nullptr;
    KrTheSystem = KrSystemNone();
    KrNodesScriptTest::TearDown();
  }

  // The standard output of a shell command run in the scratch folder.
  std::string shell(const std::string &command) const {
    // The redirection belongs to the last command of a pipeline, so with openssl piped into base64
    // it is the base64 text that is read back. The file is overwritten by each call. EXPECT is
    // used because ASSERT cannot return from a function that has a value.
    EXPECT_EQ(std::system(("cd " + folder_ + " && " + command + " >printed").c_str()), 0) << command;
    return KrTestReadFile(folder_ + "/printed");
  }

  PlainSystem system_;
  std::string folder_;
};

TEST_F(SystemCommandsTest, BadFormsFailWithTheirNumbers) {
  struct Case {
    const char *statement;
    const char *codes;
  };
  // A clause that breaks off before its value usually gives 114 and then the statement's number,
  // while a wrong or missing keyword gives the statement's number alone: "secure socket" is 114
  // 540, but "secure" followed by a plain text is 539. The encrypt rows also fix which clauses go
  // together: a salt is accepted after a password but not after a key, and a key size needs the
  // word bit, so "at 128" alone is 462.
  const Case kCases[] = {
      {"kill p", "parse: 211"},
      {"kill 9 p", "parse: 211"},
      {"kill process", "parse: 114 210"},
      {"launch", "parse: 114 212"},
      {"launch \"d\" with", "parse: 114 212"},
      {"launch url \"u\" in", "parse: 41 568"},
      {"rename", "parse: 114 318"},
      {"rename file \"a\" to", "parse: 114 318"},
      {"compact", "parse: 41 53"},
      {"secure \"s\"", "parse: 539"},
      {"secure socket", "parse: 114 540"},
      {"secure socket \"s\" without certificates", "parse: 541"},
      {"secure socket \"s\" with host \"h\"", "parse: 541"},
      {"secure socket \"s\" with verification for", "parse: 549"},
      {"secure socket \"s\" with verification for host", "parse: 114 548"},
      {"reply", "parse: 114 343"},
      {"reply \"t\" with keyword", "parse: 114 344"},
      {"request", "parse: 114 345"},
      {"request \"x\" from program", "parse: 114 346"},
      {"request appleevent", "parse: 347"},
      {"request appleevent nothing", "parse: 348"},
      {"request ae data with", "parse: 114 345"},
      {"encrypt", "parse: 114 463"},
      {"encrypt \"x\"", "parse: 460"},
      {"encrypt \"x\" using", "parse: 114 464"},
      {"encrypt \"x\" using \"c\"", "parse: 461"},
      {"encrypt \"x\" using \"c\" with", "parse: 114 465"},
      {"encrypt \"x\" using \"c\" with key \"k\" and salt \"s\"", "parse: 469"},
      {"encrypt \"x\" using \"c\" with password \"p\" and", "parse: 469"},
      {"encrypt \"x\" using \"c\" with password \"p\" and salt", "parse: 114 466"},
      {"encrypt \"x\" using \"c\" with password \"p\" and salt \"s\" and", "parse: 469"},
      {"encrypt \"x\" using \"c\" with key \"k\" and iv", "parse: 114 467"},
      {"encrypt \"x\" using \"c\" with key \"k\" at", "parse: 114 468"},
      {"encrypt \"x\" using \"c\" with key \"k\" at 128", "parse: 462"},
      {"decrypt \"x\" using rsa with", "parse: 469"},
      {"decrypt \"x\" using rsa with public", "parse: 469"},
      {"decrypt \"x\" using rsa with public key", "parse: 114 465"},
      {"decrypt \"x\" using rsa with private key \"k\" and", "parse: 469"},
      {"decrypt \"x\" using rsa with private key \"k\" and passphrase", "parse: 114 465"},
      {"play", "parse: 274"},
      {"play pause videoclip", "parse: 274"},
      {"play resume", "parse: 274"},
      {"play video", "parse: 114 274"},
      {"play audioclip \"a\" of", "parse: 41 278"},
      {"play videoclip \"v\" at", "parse: 114 275"},
      {"play videoclip \"v\" options", "parse: 114 276"},
      {"play \"a\" tempo", "parse: 114 277"},
      {"prepare image", "parse: 114 43 278"},
      {"prepare img file", "parse: 114 278"},
      {"record", "parse: 114 314"},
      {"record sound file", "parse: 114 314"},
      {"stop", "parse: 403"},
      {"stop \"x\"", "parse: 402"},
      {"stop everything", "parse: 402"},
      {"stop moving", "parse: 401"},
      {"stop player", "parse: 401"},
      {"stop using", "parse: 388"},
      {"stop using font", "parse: 388"},
      {"stop using font file", "parse: 114 388"},
      {"release using stack", "parse: 114 43 388"},
  };
  // Each with the trace of what failed inside it (114 no expression, 41 and
  // 43 a chunk that ends early) and nothing after its own number.
  for (const Case &test : kCases) expectCodes(test.statement, std::string(test.codes) + " 166");
}

TEST_F(SystemCommandsTest, FormsParseIntoTheirFields) {
  struct Case {
    const char *statement;
    std::function<void(KrStatement *)> check;
  };
  // These casts give null for a node of another class, and the rows use the result unchecked. A
  // new row therefore has to pick the cast that matches the class its statement parses into.
  auto kill = [](KrStatement *node) { return dynamic_cast<KrKillCommand *>(node); };
  auto launch = [](KrStatement *node) { return dynamic_cast<KrLaunchCommand *>(node); };
  auto secure = [](KrStatement *node) { return dynamic_cast<KrSecureCommand *>(node); };
  auto crypt = [](KrStatement *node) { return dynamic_cast<KrEncryptCommand *>(node); };
  auto play = [](KrStatement *node) { return dynamic_cast<KrPlayCommand *>(node); };
  auto stop = [](KrStatement *node) { return dynamic_cast<KrReleaseCommand *>(node); };
  const Case kCases[] = {
      {"kill process \"p\"", [&](KrStatement *n) { EXPECT_FALSE(kill(n)->hasSignal()); }},
      {"kill 9 process \"p\"", [&](KrStatement *n) { EXPECT_TRUE(kill(n)->hasSignal()); }},
      {"launch \"d\" with \"p\"",
       [&](KrStatement *n) {
         // With two values the first is the document and the one after "with" is the program. A
         // single value without the word document is the program, as the next row shows.
         EXPECT_TRUE(launch(n)->hasProgram());
         EXPECT_TRUE(launch(n)->hasDocument());
       }},
      {"launch \"p\"",
       [&](KrStatement *n) {
         EXPECT_TRUE(launch(n)->hasProgram());
         EXPECT_FALSE(launch(n)->hasDocument());
       }},
      {"launch document \"d\"",
       [&](KrStatement *n) {
         EXPECT_FALSE(launch(n)->hasProgram());
         EXPECT_TRUE(launch(n)->hasDocument());
         EXPECT_FALSE(launch(n)->isUrl());
       }},
      {"launch url \"http://x\" in widget 1",
       [&](KrStatement *n) {
         EXPECT_TRUE(launch(n)->isUrl());
         EXPECT_TRUE(launch(n)->hasWidget());
       }},
      {"secure socket \"s\" with verification",
       [&](KrStatement *n) {
         EXPECT_TRUE(secure(n)->verifies());
         EXPECT_FALSE(secure(n)->hasHost());
       }},
      {"secure socket \"s\" with verification for host \"h\"",
       [&](KrStatement *n) { EXPECT_TRUE(secure(n)->hasHost()); }},
      {"secure socket \"s\" without verification", [&](KrStatement *n) { EXPECT_FALSE(secure(n)->verifies()); }},
      {"reply error \"t\"", [](KrStatement *n) { EXPECT_TRUE(dynamic_cast<KrReplyCommand *>(n)->isError()); }},
      {"reply \"t\" with keyword \"k\"",
       [](KrStatement *n) { EXPECT_TRUE(dynamic_cast<KrReplyCommand *>(n)->hasKeyword()); }},
      {"request appleevent data",
       [](KrStatement *n) { EXPECT_EQ(dynamic_cast<KrRequestCommand *>(n)->getEventKind(), 3); }},
      {"request \"x\" from of program \"p\"",
       [](KrStatement *n) { EXPECT_EQ(dynamic_cast<KrRequestCommand *>(n)->getEventKind(), 0); }},
      {"encrypt \"x\" using \"c\" with password \"p\" and salt \"s\" and iv \"v\" at 256 bit",
       [&](KrStatement *n) {
         EXPECT_TRUE(crypt(n)->isPasswordMode());
         EXPECT_TRUE(crypt(n)->hasSalt());
         EXPECT_TRUE(crypt(n)->hasIv());
         EXPECT_TRUE(crypt(n)->hasKeySize());
         EXPECT_FALSE(crypt(n)->isDecrypt());
       }},
      {"decrypt \"x\" using \"c\" with key \"k\" and iv \"v\"",
       [&](KrStatement *n) {
         EXPECT_FALSE(crypt(n)->isPasswordMode());
         EXPECT_FALSE(crypt(n)->hasSalt());
         EXPECT_TRUE(crypt(n)->hasIv());
         EXPECT_FALSE(crypt(n)->hasKeySize());
         EXPECT_TRUE(crypt(n)->isDecrypt());
       }},
      {"encrypt \"x\" using \"c\" with \"p\" 128 bit",
       [&](KrStatement *n) {
         // A bare value after "with" counts as a password, and the key size may follow without
         // "at".
         EXPECT_TRUE(crypt(n)->isPasswordMode());
         EXPECT_TRUE(crypt(n)->hasKeySize());
       }},
      {"decrypt \"x\" using rsa with private key \"k\" and passphrase \"p\"",
       [&](KrStatement *n) {
         EXPECT_TRUE(crypt(n)->isRsa());
         // The kinds are compared as plain numbers: 2 for a private key with a passphrase, and 0
         // for a public key in the row below.
         EXPECT_EQ(crypt(n)->getRsaKeyKind(), 2);
         EXPECT_TRUE(crypt(n)->hasPassphrase());
       }},
      {"encrypt \"x\" using rsa with public key \"k\"",
       [&](KrStatement *n) {
         EXPECT_EQ(crypt(n)->getRsaKeyKind(), 0);
         EXPECT_FALSE(crypt(n)->hasPassphrase());
       }},
      {"play stop",
       [&](KrStatement *n) {
         // Without a clip named there is nothing to look up, and the node does not count as one
         // for video either. Naming only the word videoclip, as in the next row, sets the kind but
         // still no clip.
         EXPECT_FALSE(play(n)->hasClip());
         EXPECT_FALSE(play(n)->isVideoClip());
       }},
      {"play step back videoclip",
       [&](KrStatement *n) {
         EXPECT_TRUE(play(n)->isVideoClip());
         EXPECT_FALSE(play(n)->hasClip());
         EXPECT_EQ(play(n)->getAction(), 2u);
       }},
      {"play step", [&](KrStatement *n) { EXPECT_EQ(play(n)->getAction(), 3u); }},
      {"play stop videoclip \"v\"",
       [&](KrStatement *n) {
         EXPECT_TRUE(play(n)->hasClip());
         EXPECT_EQ(play(n)->getAction(), 10u);
       }},
      {"play \"a\" of stack \"s\" looping tempo 120 \"cdefg\"",
       [&](KrStatement *n) {
         // Neither audioclip nor videoclip is written here, and audio is what the parser settles
         // on.
         EXPECT_TRUE(play(n)->isAudioClip());
         EXPECT_TRUE(play(n)->hasStack());
         EXPECT_TRUE(play(n)->isLooping());
       }},
      {"play pause background player id 5",
       [&](KrStatement *n) {
         EXPECT_TRUE(play(n)->isPlayer());
         EXPECT_FALSE(play(n)->isAudioClip());
         // Owner type, name kind and action are the parser's raw numbers, so renumbering its
         // constants breaks this row even if the parsing stays right.
         EXPECT_EQ(play(n)->getOwnerType(), 45);
         EXPECT_EQ(play(n)->getNameKind(), 27u);
         EXPECT_EQ(play(n)->getAction(), 6u);
       }},
      {"play videoclip \"v\" looping at 10,20 options \"o\"",
       [&](KrStatement *n) {
         EXPECT_TRUE(play(n)->isVideoClip());
         EXPECT_TRUE(play(n)->isLooping());
       }},
      {"play video \"v.mov\"", [&](KrStatement *n) { EXPECT_TRUE(play(n)->isVideoClip()); }},
      {"prepare audioclip \"a\"",
       [&](KrStatement *n) {
         // The quoted name plays no part in choosing the kind: further down, an audio clip called
         // "image" must not be taken for the preparing of an image.
         EXPECT_TRUE(play(n)->isPrepare());
         EXPECT_TRUE(play(n)->isAudioClip());
       }},
      {"prepare image \"logo\"", [&](KrStatement *n) { EXPECT_TRUE(play(n)->preparesImage()); }},
      {"prepare img file \"logo.png\"", [&](KrStatement *n) { EXPECT_TRUE(play(n)->preparesImage()); }},
      {"prepare audioclip \"image\"", [&](KrStatement *n) { EXPECT_FALSE(play(n)->preparesImage()); }},
      {"record pause", [](KrStatement *n) { EXPECT_TRUE(dynamic_cast<KrRecordCommand *>(n)->isPause()); }},
      {"record resume", [](KrStatement *n) { EXPECT_TRUE(dynamic_cast<KrRecordCommand *>(n)->isResume()); }},
      {"record sound file \"x.wav\"",
       [](KrStatement *n) { EXPECT_FALSE(dynamic_cast<KrRecordCommand *>(n)->isResume()); }},
      {"stop editing", [&](KrStatement *n) { EXPECT_FALSE(stop(n)->hasObject()); }},
      {"stop editing group 1", [&](KrStatement *n) { EXPECT_TRUE(stop(n)->hasObject()); }},
      {"stop playing", [&](KrStatement *n) { EXPECT_EQ(stop(n)->getWord(), 5); }},
      {"stop drag", [&](KrStatement *n) { EXPECT_EQ(stop(n)->getWord(), 1); }},
      {"stop me",
       [&](KrStatement *n) {
         // "me" counts as an object although no object type is written, so it sets both the word
         // and the object.
         EXPECT_EQ(stop(n)->getWord(), 4);
         EXPECT_TRUE(stop(n)->hasObject());
       }},
      {"stop player 1", [&](KrStatement *n) { EXPECT_TRUE(stop(n)->hasObject()); }},
      {"stop moving button 1", [&](KrStatement *n) { EXPECT_EQ(stop(n)->getWord(), 3); }},
      {"release using stack \"lib\"", [&](KrStatement *n) { EXPECT_TRUE(stop(n)->hasObject()); }},
      {"stop using this stack", [&](KrStatement *n) { EXPECT_TRUE(stop(n)->hasObject()); }},
      {"stop using font file \"f.ttf\"", [&](KrStatement *n) { EXPECT_TRUE(stop(n)->hasFontFile()); }},
      {"stop using \"lib\"", [&](KrStatement *n) { EXPECT_TRUE(stop(n)->hasLibraryName()); }},
      {"stop session", [&](KrStatement *n) { EXPECT_EQ(stop(n)->getWord(), 7); }},
      {"stop recording", [&](KrStatement *n) { EXPECT_EQ(stop(n)->getWord(), 6); }},
  };
  for (const Case &test : kCases) {
    // The checks inside the rows do not name their statement; the trace adds it to whatever they
    // report.
    SCOPED_TRACE(test.statement);
    KrStatement *node = parsed<KrStatement>(test.statement);
    // The row's check uses the node straight away, so a statement that failed to parse has to end
    // the test here.
    ASSERT_NE(node, nullptr);
    test.check(node);
  }
}

// Ciphers with a key and an IV, and with a password and salt, against the
// openssl command over the same bytes; the result reads back.
TEST_F(SystemCommandsTest, EncryptionAgreesWithTheOpensslCommandAndReadsBack) {
  // 43 bytes are no multiple of the 16-byte AES block, so the comparisons cover the padding too:
  // the encrypted text is 48 bytes long.
  const std::string plain = "The quick brown fox jumps over the lazy dog";
  KrTestWriteFile(folder_ + "/plain", plain);
  // openssl takes the key and the IV in hex, where the script below gives the same 16 bytes each
  // as text: 30 is the character 0, and 49 is I. The option -w0 keeps the base64 on one line, so
  // that it fits into a script's string literal.
  const std::string by_key = shell(
      "openssl enc -e -aes-128-cbc -K 30313233343536373839616263646566 -iv 49562d6f662d31362d627974657321"
      "21 -in plain | base64 -w0");
  // The part after the bar is the result, so the expected text ending in a bare bar also requires
  // that encrypting leaves the result empty.
  EXPECT_EQ(run("encrypt \"" + plain +
                "\" using \"aes-128-cbc\" with key \"0123456789abcdef\" and iv \"IV-of-16-bytes!!\"\n"
                "return base64encode(it) & \"|\" & the result"),
            by_key + "|");
  EXPECT_EQ(run("local c\nput base64decode(\"" + by_key + "\") into c\n" +
                "decrypt c using \"aes-128-cbc\" with key \"0123456789abcdef\" and iv \"IV-of-16-bytes!!\"\n"
                "return it"),
            plain);

  // -S gives the salt in hex, the same bytes 1 to 8 that the script builds with numtobyte, and -md
  // md5 fixes the digest that turns the password into a key. The engine's output starts with 16
  // bytes of header, the eight characters "Salted__" and the eight salt bytes, so the script
  // compares from byte 17 on.
  const std::string by_password =
      shell("openssl enc -e -aes-256-cbc -md md5 -pass pass:secret -S 0102030405060708 -in plain | base64 -w0");
  // The command leaves out the salt's header when it is given the salt.
  EXPECT_EQ(run("local s\nput numtobyte(1) & numtobyte(2) & numtobyte(3) & numtobyte(4) & numtobyte(5) & "
                "numtobyte(6) & numtobyte(7) & numtobyte(8) into s\n"
                "encrypt \"" + plain + "\" using \"aes-256-cbc\" with password \"secret\" and salt s at 256 bit\n"
                "return base64encode(byte 17 to -1 of it)"),
            by_password);
  // Without -S openssl picks a random salt, so the encrypted text differs on each run and only
  // reading it back can be tested. The salt has to come from the header in front of the data, as
  // the script names none.
  const std::string salted = shell("openssl enc -e -aes-256-cbc -md md5 -pass pass:other -in plain | base64 -w0");
  EXPECT_EQ(run("decrypt base64decode(\"" + salted + "\") using \"aes-256-cbc\" with password \"other\"\nreturn it"),
            plain);
  // A key size past what a cipher can take does nothing.
  EXPECT_EQ(run("put \"x\" into it\nencrypt \"y\" using \"aes-128-cbc\" with \"p\" at 70000 bit\nreturn it"), "x");
  // A key size that is no number is an execution error, unlike the oversized one above, which
  // passes quietly and leaves "it" as it was.
  expectCodes("encrypt \"y\" using \"aes-128-cbc\" with \"p\" at \"many\" bit", "error: 368 241");
}

// What no platform is needed for: the session, recording, compact's
// refusals, and events with other programs.
TEST_F(SystemCommandsTest, FormsWithoutAPlatformAnswerWhatTheyMust) {
  struct Case {
    const char *lines;
    const char *value;
  };
  // Only stop session and compact raise errors here. Reply and request finish normally and report
  // through the result, with "it" left empty by request, hence nothing before the bar. Securing a
  // socket that was never opened is likewise answered in the result and stops no script.
  const Case kCases[] = {
      {"stop session", "error: 749 241"},
      {"stop recording\nreturn \"done\"", "done"},
      {"record pause\nrecord resume\nreturn the result", ""},
      {"compact stack \"none\"", "error: 91 110 241"},
      {"reply \"t\" with keyword \"k\"\nreturn the result", "not supported"},
      {"request \"x\" from program \"p\"\nreturn it & \"|\" & the result", "|not supported"},
      {"request appleevent sender\nreturn it & \"|\" & the result", "|not supported"},
      {"secure socket \"localhost:1\" with verification for host \"h\"\nreturn the result", "socket is not open"},
  };
  // One comparison serves both kinds of row: the returned value when the script finishes, or
  // "error: " and the numbers when it fails.
  for (const Case &test : kCases) expectCodes(test.lines, test.value);
}

}  // namespace
