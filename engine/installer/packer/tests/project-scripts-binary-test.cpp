// The packer's compile step over binary stacks: the engine's own writer
// makes a stack whose objects carry the scripts, and the packer reads it
// back as the installer would and compiles every object's script, those
// inside groups and substacks too.
#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
