// The stack file search over real files in a fresh folder: the places a
// stack named by a script is looked for, in order, the file names its name
// is tried under, the stackFiles of the main stacks, and the embedded
// project's streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/tests/script-only-fixture.h"
#include "engine/objects/tests/stream-bytes.h"

namespace {

// Checks how the root finds stacks by name, both in files placed in the test's folder and in byte
// streams held in memory. A test sets the places to look through `setFolders` and
// `search.environment`, puts files there with `placeStack`, and then calls `find`. Each placed
// file carries its own relative path as its script, so `scriptOf` on the result tells which file
// was loaded. `search.tried` holds the paths the search asked for, in order. The later tests turn
// to stackFiles paths, to script-only streams and to what an abandoned save leaves on disk.
class StackSearchTest : public KrScriptOnlyTest {
 protected:
  KrStack *find(const char *stack_name) {
    KrAutoValue<__KrName> wanted(name(stack_name));
    return root->findStackByName(wanted.get());
  }
  // A script-only file whose stack has the name and, as its script, where
  // it was put.
  std::string placeStack(const std::string &relative, const char *stack_name) {
    // The first line names the stack and the rest becomes its script: "k2/Lib" with the name "Lib"
    // gives a stack Lib whose script reads k2/Lib.
    return place(relative, std::string("script \"") + stack_name + "\"\n" + relative);
  }
  static std::string scriptOf(KrStack *stack) { return KrTestText(stack->getScript()); }
  // A null argument is handed on as null, not as an empty path. The strings `a` and `b` are locals
  // so that the `c_str` pointers stay valid during the call.
  void setFolders(const char *first, const char *second) {
    const std::string a = first != nullptr ? folder + "/" + first : "";
    const std::string b = second != nullptr ? folder + "/" + second : "";
    ASSERT_TRUE(root->setRememberedFolders(first != nullptr ? a.c_str() : nullptr,
                                           second != nullptr ? b.c_str() : nullptr));
  }
};

TEST_F(StackSearchTest, ANameIsLookedForAlongTheFoldersUnderEachFileName) {
  setFolders("r1", "r2");
  // KRPATH lists folders separated by semicolons. HOME ends in a slash here, yet the expected
  // paths below have a single one after "h".
  search.environment = {{"KRPATH", folder + "/k1;" + folder + "/k2"},
                        {"PATH", folder + "/p"},
                        {"HOME", folder + "/h/"}};
  EXPECT_EQ(find("My Stack"), nullptr);
  std::vector<std::string> expected;
  // Three file names with ten tries each make 30 entries. For the second and third the name is put
  // in lower case and its space becomes an underscore, and a name goes through all places before
  // the next one starts.
  for (const char *leaf : {"My Stack", "my_stack.kr", "my_stack.qiv"}) {
    expected.push_back(leaf);  // as given
    expected.push_back(leaf);  // its leaf, in the current folder
    for (const char *place : {"r1", "r2", "k1", "k2", "p", "h", "h/stacks", "h/components"})
      expected.push_back(folder + "/" + place + "/" + leaf);
  }
  EXPECT_EQ(search.tried, expected);
}

TEST_F(StackSearchTest, TheFirstFolderHoldingTheFileWins) {
  // The leading semicolon makes an empty first entry, and nothing is placed in k1; neither stops
  // the search from reaching k2.
  search.environment = {{"KRPATH", ";" + folder + "/k1;" + folder + "/k2"}, {"PATH", folder + "/p"}};
  placeStack("k2/Lib", "Lib");
  placeStack("p/Lib", "Lib");
  KrStack *found = find("Lib");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scriptOf(found), "k2/Lib") << "KRPATH before PATH, its folders in order";
  EXPECT_EQ(KrTestText(found->getFileName()), folder + "/k2/Lib");
  EXPECT_TRUE(root->isMainStack(found));
  // The lower-case name gives the same pointer, so the loaded main stack is found without regard
  // to case and no second copy is read.
  EXPECT_EQ(find("lib"), found) << "loaded now";
}

TEST_F(StackSearchTest, TheNameIsMadeAFileNameForEachExtension) {
  search.environment = {{"KRPATH", folder + "/k"}};
  // The space and both brackets each turn into an underscore, so "My Stack (1)" becomes
  // my_stack__1_ before the extension is added.
  placeStack("k/my_stack__1_.qiv", "My Stack (1)");
  KrStack *found = find("My Stack (1)");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scriptOf(found), "k/my_stack__1_.qiv");

  // With both extensions present in one folder, .kr is tried before .qiv.
  placeStack("k/two.kr", "Two");
  placeStack("k/two.qiv", "Two");
  found = find("TWO");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scriptOf(found), "k/two.kr");
}

TEST_F(StackSearchTest, TheRememberedFoldersNeedTheSecond) {
  placeStack("r1/Lib", "Lib");
  // The file is there, but a first folder without a second is not searched. The failed search
  // leaves nothing behind that would hinder the next one.
  setFolders("r1", nullptr);
  EXPECT_EQ(find("Lib"), nullptr);
  setFolders("r1", "r2");
  KrStack *found = find("Lib");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scriptOf(found), "r1/Lib");
}

TEST_F(StackSearchTest, TheHomeFolderAndItsStacksAndComponents) {
  search.environment = {{"HOME", folder + "/h/"}};
  placeStack("h/components/Lib", "Lib");
  placeStack("h/stacks/Lib", "Lib");
  KrStack *found = find("Lib");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scriptOf(found), "h/stacks/Lib");
}

TEST_F(StackSearchTest, AMainStacksStackFilesNameTheFile) {
  // The mapped file holds a stack of another name: the loaded stack is
  // handed out all the same.
  placeStack("lib/Lib.txt", "Lib");
  placeStack("lib/Other.txt", "Not Other");
  // Only as a main stack of the root does `stack` have its stackFiles consulted by the search.
  root->addStack(stack);
  // The folder of this name is the base for relative entries: lib/Lib.txt becomes
  // <folder>/lib/Lib.txt. Main.kr itself is not created.
  KrAutoValue<__KrString> main_file(KrTestString((folder + "/Main.kr").c_str()));
  stack->setFileName(main_file.get());
  KrAutoValue<__KrString> files(KrTestString("Lib,lib/Lib.txt\nOther,lib/Other.txt"));
  ASSERT_TRUE(stack->setStackFiles(files.get()));

  KrStack *found = find("lib");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scriptOf(found), "lib/Lib.txt");
  found = find("Other");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(nameOf(found), "Not Other");
}

TEST_F(StackSearchTest, StackFilePathsAreTakenBesideTheStacksFile) {
  KrAutoValue<__KrString> files(KrTestString("Lib,./lib/Lib.x\nAbs,/x/Abs.x\nDrive,C:/x/D.x"));
  ASSERT_TRUE(stack->setStackFiles(files.get()));
  struct Case {
    const char *file_name;
    const char *wanted;
    const char *path;
  };
  // Relative paths are joined to the folder of the stack's file without tidying, so "./" stays in
  // the middle. Paths starting with a slash or a drive are kept as they are, a stack without a
  // file name leaves the path relative, and an unknown name succeeds with an empty path.
  const Case cases[] = {
      {"/a/b/Main.x", "LIB", "/a/b/./lib/Lib.x"}, {"/a/b/Main.x", "Abs", "/x/Abs.x"},
      {"/a/b/Main.x", "Drive", "C:/x/D.x"},      {"", "Lib", "./lib/Lib.x"},
      {"/a/b/Main.x", "None", ""},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.wanted);
    KrAutoValue<__KrString> file_name(KrTestString(test.file_name));
    stack->setFileName(file_name.get());
    KrAutoValue<__KrName> wanted(name(test.wanted));
    KrAutoValue<__KrString> path;
    ASSERT_TRUE(stack->getStackFilePath(wanted.get(), path.out()));
    EXPECT_EQ(KrTestText(path.get()), test.path);
  }
}

TEST_F(StackSearchTest, TheProjectsScriptOnlyStackBecomesTheFirstMainStack) {
  KrAutoValue<__KrString> engine(KrTestString("/engine/kr.exe"));
  // The path is a global that points at a string held by this test, so the former value is put
  // back at the end.
  __KrString *saved_engine_path = KrEnginePath;
  KrEnginePath = engine.get();
  // With a main stack already present, the check of `getStacks` below shows that the stack read
  // goes in front of it.
  root->addStack(library);
  // UTF-16LE with its mark.
  const std::string text = "script \"Lib\"\non a";
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  for (char c : text) bytes.insert(bytes.end(), {uint8_t(c), 0});
  // The text takes 2 + 17 * 2 = 36 bytes and these four follow it. The length passed below is 40 -
  // 4 = 36, so "tail" must not turn up in the script.
  bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
  KrTestStream stream(bytes);
  KrStack *stack_read = nullptr;
  ASSERT_EQ(root->readScriptOnlyStream(stream, uint32_t(bytes.size() - 4), stack_read), kKrIOStatusSuccess);
  ASSERT_NE(stack_read, nullptr);
  EXPECT_EQ(root->getStacks(), stack_read);
  EXPECT_EQ(nameOf(stack_read), "Lib");
  EXPECT_EQ(KrTestText(stack_read->getScript()), "on a");
  EXPECT_EQ(stack_read->getParent(), root);
  EXPECT_EQ(KrTestText(stack_read->getFileName()), "/engine/kr.exe");
  EXPECT_FALSE(stack_read->getFlag(kKrObjectFlagVisible));

  // Text that is no script-only stack, and a stream too short.
  KrTestStream other(std::vector<uint8_t>{'o', 'n'});
  EXPECT_EQ(root->readScriptOnlyStream(other, 2, stack_read), kKrIOStatusError);
  KrTestStream cut(bytes);
  // One byte more than the 40 in the stream is asked for. A failed read also sets the result to
  // null, although it still held the first stack before these calls.
  EXPECT_EQ(root->readScriptOnlyStream(cut, uint32_t(bytes.size() + 1), stack_read), kKrIOStatusError);
  EXPECT_EQ(stack_read, nullptr);
  KrTestStream text_main(bytes);
  EXPECT_EQ(root->readMainStackStream(text_main, stack_read), kKrIOStatusError) << "the main stack is binary";
  KrEnginePath = saved_engine_path;
}

TEST_F(StackSearchTest, AnAbandonedSaveBringsTheBackupBack) {
  const std::string saved = place("Main.kr", "half written");
  const std::string backup = place("Main.kr~", "old");
  KrAutoValue<__KrString> saved_path(KrTestString(saved.c_str())), backup_path(KrTestString(backup.c_str()));
  root->abandonSave(KrMemoryStreamCreate(), saved_path.get(), backup_path.get());
  EXPECT_EQ(KrTestReadFile(saved), "old");
  EXPECT_FALSE(KrTestFileExists(backup));

  // Without a backup there is nothing to bring back, so the abandoned file is just removed; a null
  // stream is accepted.
  root->abandonSave(nullptr, saved_path.get(), kKrEmptyString);
  EXPECT_FALSE(KrTestFileExists(saved));
}

}  // namespace
