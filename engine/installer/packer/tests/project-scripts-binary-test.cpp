// The packer's compile step over binary stacks: the engine's own writer
// makes a stack whose objects carry the scripts, and the packer reads it
// back as the installer would and compiles every object's script, those
// inside groups and substacks too. The program itself packs such a stack,
// whole, and names it when it is cut short.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/installer/packer/project-scripts.h"
#include "engine/objects/tests/stack-file-io-fixture.h"

namespace {

constexpr char kGood[] = "on mouseUp\n  put 2 into y\nend mouseUp\n";
constexpr char kBad[] = "on mouseUp\n  if then quit\nend mouseUp\n";

// Stack "Setup": a card holding group "Pane" with button "Install"; the
// substack "Dialog" with a card of its own.
class BinaryStackScriptsTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    setup = make<KrStack>();
    ASSERT_TRUE(setup->setNameFromCString("Setup"));
    setup->setParent(root);
    setup->insertCard(make<KrCard>());
    pane = make<KrGroup>();
    ASSERT_TRUE(pane->setNameFromCString("Pane"));
    pane->setId(setup->newObjectId());
    install = make<KrButton>();
    ASSERT_TRUE(install->setNameFromCString("Install"));
    install->setId(setup->newObjectId());
    pane->appendControl(install);
    setup->appendControl(pane);
    setup->getCards()->appendControl(pane);
    dialog = make<KrStack>();
    ASSERT_TRUE(dialog->setNameFromCString("Dialog"));
    setup->appendSubstack(dialog);
    dialog->insertCard(make<KrCard>());
  }
  void TearDown() override {
    delete setup;
    KrStackFileIoTest::TearDown();
  }

  // The stack saved as the folder's only stack with the two scripts; the
  // compile step's message, empty when everything compiled.
  std::string compile(const char *button_script, const char *dialog_script) {
    setScript(install, button_script);
    setScript(dialog, dialog_script);
    EXPECT_EQ(save(setup, path, -1), kKrIOStatusSuccess) << result();
    std::string message;
    const bool compiled = KrPackCompileScripts(folder, message);
    EXPECT_EQ(compiled, message.empty()) << message;
    return message;
  }

  KrStack *setup, *dialog;
  KrGroup *pane;
  KrButton *install;
};

TEST_F(BinaryStackScriptsTest, EveryObjectsScriptIsCompiled) {
  EXPECT_EQ(compile(kGood, kGood), "");
  const std::string in_group = compile(kBad, kGood);
  EXPECT_EQ(in_group.find(path + ":2:3: in button \"Install\" of bkgnd \"Pane\" of stack \"Setup\": parse "
                          "error 184 at \"then\"\n"),
            0u)
      << in_group;
  const std::string in_substack = compile(kGood, kBad);
  EXPECT_EQ(in_substack.find(path + ":2:3: in stack \"Dialog\" of stack \"Setup\": parse error 184"), 0u)
      << in_substack;
  EXPECT_EQ(in_substack.find("Install"), std::string::npos) << in_substack;
}

TEST_F(BinaryStackScriptsTest, AStackFileThatDoesNotReadIsRefused) {
  uint8_t header[kKrStackFileLegacyHeaderSize];
  uint32_t length;
  KrStackFileGetHeader(8100, header, length);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(header), length);
  std::string message;
  EXPECT_FALSE(KrPackCompileScripts(folder, message));
  EXPECT_EQ(message.find(path + ":1:1: the stack file does not read"), 0u) << message;
}

// kr-pack on a project whose main stack is the saved stack cut to the
// length; its exit code and what it wrote on standard error.
int PackCut(const std::string &saved, size_t length, const std::string &work, std::string &r_errors) {
  namespace fs = std::filesystem;
  fs::remove_all(work);
  fs::create_directories(work + "/project");
  fs::create_directories(work + "/payload");
  fs::create_directories(work + "/out");
  std::ofstream(work + "/project/main.kr", std::ios::binary).write(saved.data(), std::streamsize(length));
  std::ofstream(work + "/payload/a.txt") << "member\n";
  std::ofstream(work + "/program.exe.so", std::ios::binary) << "\x7F" "ELF a Winelib program";
  const std::string command = std::string(KR_PACK) + " '" + work + "/project' '" + work + "/payload' '" + work +
                              "/out/setup' --winelib '" + work + "/program.exe.so' 2>'" + work + "/errors.txt'";
  const int status = std::system(command.c_str());
  std::ifstream errors(work + "/errors.txt");
  r_errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BinaryStackScriptsTest, TheProgramPacksItWholeAndNamesItCutShort) {
  setScript(install, kGood);
  setScript(dialog, kGood);
  ASSERT_EQ(save(setup, path, -1), kKrIOStatusSuccess) << result();
  std::ifstream file(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(saved.size(), 64u);
  const std::string work = folder + "/pack";
  std::string errors;
  EXPECT_EQ(PackCut(saved, saved.size(), work, errors), 0) << errors;
  EXPECT_TRUE(std::filesystem::is_regular_file(work + "/out/setup.exe.dat"));
  for (const size_t length : {saved.size() - 1, saved.size() / 2, size_t(40)}) {
    EXPECT_EQ(PackCut(saved, length, work, errors), 1) << length << ": " << errors;
    EXPECT_EQ(errors.rfind("kr-pack: " + work + "/project/main.kr:1:1: the stack file does not read", 0), 0u)
        << length << ": " << errors;
    EXPECT_TRUE(std::filesystem::is_empty(work + "/out")) << length;
  }
  std::filesystem::remove_all(work);
}

}  // namespace
