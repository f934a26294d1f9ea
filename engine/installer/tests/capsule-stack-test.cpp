// Binary stack files written by the engine's own stack writer, carried in a
// capsule made by the python3 writer beside this test, read back through
// the root's stack-file reader straight from the section stream: once all
// input is queued the body streams from the inflater, and before that it
// comes from memory; both must give the stack as it was saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/installer/capsule.h"
#include "engine/objects/font-table.h"
#include "engine/objects/tests/stack-file-io-fixture.h"

namespace {

class CapsuleStackTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    saved = make<KrStack>();
    ASSERT_TRUE(saved->setNameFromCString("Setup"));
    saved->setParent(root);
    setScript(saved, "on openStack\n  beep\nend openStack\n");
    KrCard *card = make<KrCard>();
    ASSERT_TRUE(card->setNameFromCString("Welcome"));
    saved->insertCard(card);
    button = make<KrButton>();
    ASSERT_TRUE(button->setNameFromCString("Install"));
    button->setId(saved->newObjectId());
    setScript(button, "on mouseUp\n  payload\nend mouseUp\n");
    saved->appendControl(button);
    card->appendControl(button);
  }
  void TearDown() override {
    delete saved;
    KrStackFileIoTest::TearDown();
  }

  // The stack file as the body of an auxiliary stack section, then the
  // digest and end sections.
  std::string capsule() {
    std::string out = folder + "/capsule.bin";
    std::string script = std::string(KR_TEST_DIR "/make-capsule.py");
    EXPECT_EQ(std::system(("python3 '" + script + "' '" + out + "' aux:'" + path + "'").c_str()), 0);
    return KrTestReadFile(out);
  }

  struct Reading {
    KrDispatch *root;
    KrStack *stack = nullptr;
    std::string message = {};
  };
  static bool Read(void *user_data, const uint8_t *, uint32_t kind, uint32_t, KrStream *stream) {
    Reading &reading = *static_cast<Reading *>(user_data);
    if (kind != kKrCapsuleSectionAuxiliaryStack) return true;
    KrAutoValue<__KrString> empty(KrTestString(""));
    const char *message = nullptr;
    KrIOStatus status = reading.root->readStackFile(empty.get(), stream, nullptr, reading.stack, message);
    reading.message = message != nullptr ? message : "";
    KrStackFileFontTableClear();
    return status == kKrIOStatusSuccess && reading.stack != nullptr;
  }

  KrStack *saved;
  KrButton *button;
};

TEST_F(CapsuleStackTest, AStackFileReadsFromTheSectionStreamAsItWasSaved) {
  for (int32_t version : {-1, 5500, 2400}) {
    ASSERT_EQ(save(saved, path, version), kKrIOStatusSuccess) << version << " " << result();
    const std::string bytes = capsule();
    for (bool streamed : {true, false}) {
      SCOPED_TRACE(std::to_string(version) + (streamed ? " streamed" : " buffered"));
      Reading reading{root};
      KrCapsule *reader;
      ASSERT_TRUE(KrCapsuleCreate(Read, &reading, reader));
      bool processed = KrCapsuleFillFromMemory(reader, bytes.data(), uint32_t(bytes.size()), streamed) &&
                       KrCapsuleProcess(reader) && KrCapsuleFillFromMemory(reader, nullptr, 0, true) &&
                       KrCapsuleProcess(reader);
      KrCapsuleDestroy(reader);
      EXPECT_TRUE(processed) << reading.message;
      ASSERT_NE(reading.stack, nullptr);
      EXPECT_EQ(nameOf(reading.stack), "Setup");
      EXPECT_EQ(KrTestText(reading.stack->getScript()), "on openStack\n  beep\nend openStack\n");
      KrControl *control = reading.stack->getControls();
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(nameOf(control), "Install");
      EXPECT_EQ(KrTestText(control->getScript()), "on mouseUp\n  payload\nend mouseUp\n");
      root->destroyStack(reading.stack, true);
    }
  }
}

}  // namespace
