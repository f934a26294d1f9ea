// Whole stacks written to real files and read back through the root: a
// stack with cards, a button, scripts and custom properties compared field
// by field in every version written, every writing of it with one thing
// more read back and written again to the same bytes, and the file cut
// short or with a field damaged refused without a stack left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/custom-property.h"
#include "engine/objects/font-table.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/script/exec-context.h"
#include "foundation/array.h"

namespace {

// Builds a small stack in memory, writes it out, reads it back through the root and compares the
// outcome by field or by byte. Some tests go through a real file with save and load, others
// through memory streams with Written and readStackFile; these last clear the font table
// themselves between passes, so that one pass does not feed the next. A stack that was read
// belongs to the test, which destroys it through the root, and the count of live objects shows
// whether a refused read left one behind.
class StackFileRoundTripTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    // Makes stacks created by reading count in alive, which the damaged file test compares before
    // and after each read.
    countStacksRead();
    saved = make<KrStack>();
    ASSERT_TRUE(saved->setNameFromCString("Main"));
    saved->setParent(root);
    saved->setRectangle({10, 20, 400, 300});
    setScript(saved, "on openStack\n  beep\nend openStack\n");
    setProperty(saved, "colours", "sky", "blue");
    first = make<KrCard>();
    ASSERT_TRUE(first->setNameFromCString("First"));
    saved->insertCard(first);
    second = make<KrCard>();
    ASSERT_TRUE(second->setNameFromCString("Second"));
    saved->insertCard(second);
    button = make<KrButton>();
    ASSERT_TRUE(button->setNameFromCString("OK"));
    button->setId(saved->newObjectId());
    button->setRectangle({5, 6, 80, 24});
    setScript(button, "on mouseUp\n  answer \"done\"\nend mouseUp\n");
    setProperty(button, "", "count", "3");
    // The stack lists the control and the card refers to it, so both calls are needed; expectSame
    // checks the two separately after a load.
    saved->appendControl(button);
    first->appendControl(button);
  }
  void TearDown() override {
    // The stack has the root as parent but is not in its ring, so the base class's walk over the
    // ring does not delete it.
    delete saved;
    KrStackFileIoTest::TearDown();
  }

  // Builds an array of one key and gives it to the set as its whole content, so use it once for
  // each set.
  static void setProperty(KrObject *object, const char *set_name, const char *key, const char *value) {
    KrAutoValue<__KrName> set(name(set_name)), key_name(name(key));
    KrAutoValue<__KrString> text(KrTestString(value));
    KrAutoValue<__KrArray> array;
    KrCustomPropertySet *found;
    ASSERT_TRUE(KrArrayCreateMutable(array.out()) && KrArrayStoreValue(array.get(), false, key_name.get(), text.get()));
    ASSERT_TRUE(object->ensureCustomPropertySet(set.get(), false, found) && found->setArray(array.get()));
  }
  // The markers returned for a missing set or key make a failed comparison say which of the two
  // was lost. The value must be a string, as the cast does not check it.
  static std::string property(KrObject *object, const char *set_name, const char *key) {
    KrAutoValue<__KrName> set(name(set_name)), key_name(name(key));
    KrCustomPropertySet *found;
    if (!object->findCustomPropertySet(set.get(), false, found) || found == nullptr || found->getArray() == nullptr)
      return "<no set>";
    __KrValue *value;
    if (!KrArrayFetchValue(found->getArray(), false, key_name.get(), value)) return "<no key>";
    return KrTestText(static_cast<__KrString *>(value));
  }
  // A null string reads as empty, so a script that is absent and one that is empty compare equal.
  static std::string text(__KrString *string) { return string != nullptr ? KrTestText(string) : ""; }

  // What a stack holds, field by field.
  void expectSame(KrStack *loaded, uint32_t version) {
    SCOPED_TRACE(version);
    EXPECT_EQ(nameOf(loaded), "Main");
    EXPECT_EQ(loaded->getRectangle().x, 10);
    EXPECT_EQ(loaded->getRectangle().y, 20);
    EXPECT_EQ(loaded->getRectangle().width, 400);
    EXPECT_EQ(loaded->getRectangle().height, 300);
    // Compared with the live original rather than a constant, so the original must not change
    // between the saving and this check.
    EXPECT_EQ(loaded->getFlags(), saved->getFlags());
    EXPECT_EQ(text(loaded->getScript()), text(saved->getScript()));
    EXPECT_EQ(property(loaded, "colours", "sky"), "blue");
    EXPECT_EQ(text(loaded->getFileName()), path);

    KrCard *card = loaded->getCards();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(nameOf(card), "First");
    EXPECT_EQ(card->getId(), first->getId());
    EXPECT_EQ(loaded->getCurrentCard(), card);
    KrCard *next = static_cast<KrCard *>(card->nextNode());
    EXPECT_EQ(nameOf(next), "Second");
    EXPECT_EQ(next->getId(), second->getId());
    // Cards form a ring, so with two cards the one after the second is the first again.
    EXPECT_EQ(next->nextNode(), card);

    KrControl *control = loaded->getControls();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->nextNode(), control) << "one control";
    EXPECT_EQ(control->getType(), kKrObjectTypeButton);
    EXPECT_EQ(nameOf(control), "OK");
    EXPECT_EQ(control->getId(), button->getId());
    EXPECT_EQ(control->getRectangle().x, 5);
    EXPECT_EQ(control->getRectangle().width, 80);
    EXPECT_EQ(text(control->getScript()), text(button->getScript()));
    EXPECT_EQ(property(control, "", "count"), "3");
    // The first card's reference must lead to the button by its id, and the second card must have
    // gained none.
    ASSERT_NE(card->getControlRefs(), nullptr);
    EXPECT_EQ(card->getControlRefs()->getId(), button->getId());
    EXPECT_EQ(next->getControlRefs(), nullptr);
  }

  KrStack *saved;
  KrCard *first;
  KrCard *second;
  KrButton *button;
};

TEST_F(StackFileRoundTripTest, EveryWritableVersionReadsBackFieldByField) {
  // The 8.x files need a widget, without which saving writes a 7.0 file.
  KrWidget *widget = make<KrWidget>();
  ASSERT_TRUE(widget->setNameFromCString("Gauge"));
  widget->setId(saved->newObjectId());
  for (uint32_t version : {8100u, 8000u, 7000u, 5500u, 2700u, 2400u}) {
    const bool widgets = version >= 8000;
    // The widget is in the stack only while an 8.x file is written, so that the older versions
    // save the button alone.
    if (widgets) saved->appendControl(widget);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << version << " " << result();
    if (widgets) saved->removeControl(widget);
    uint32_t written;
    // Versions below 2700 carry a text header that the parse may refuse, in which case written is
    // left unset; it is therefore looked at only from 2700 on.
    ASSERT_TRUE(KrStackFileParseHeader(reinterpret_cast<const uint8_t *>(KrTestReadFile(path).data()), written) ||
                version < 2700);
    if (version >= 2700) {
      EXPECT_EQ(written, version);
    }
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << version << " " << result();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(root->isMainStack(loaded));
    if (widgets) {
      // The widget was appended after the button, so it is the second node of the ring.
      KrControl *read_widget = static_cast<KrControl *>(loaded->getControls()->nextNode());
      ASSERT_EQ(read_widget->getType(), kKrObjectTypeWidget) << version;
      EXPECT_EQ(nameOf(read_widget), "Gauge");
      EXPECT_EQ(read_widget->getId(), widget->getId());
      // Taken out and deleted so that expectSame, which demands a single control, serves all
      // versions alike.
      loaded->removeControl(read_widget);
      delete read_widget;
    }
    expectSame(loaded, version);
    root->destroyStack(loaded, true);
  }
  // No stack holds the widget by now, so deleting the saved stack would not free it.
  delete widget;
}

// A string of UTF-16 units, zero characters included.
__KrString *Units(const std::u16string &units) {
  // The length goes along with the units, so a zero does not end the string. The caller takes over
  // the string returned and releases it.
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(units.data(), uint32_t(units.size()), string));
  return string;
}

// Writes the stack to memory and returns the bytes. The lambda captures nothing and gets the stack
// through the context pointer. The font table is cleared at the end so that the next writing or
// reading starts without this one's entries.
std::vector<uint8_t> Written(KrStack *stack, uint32_t version) {
  KrTestStream stream;
  EXPECT_EQ(KrStackFileWrite(stream, version,
                             [](void *context, KrStream *output, uint32_t written_version) {
                               return static_cast<KrStack *>(context)->save(output, 0, false, written_version);
                             },
                             stack),
            kKrIOStatusSuccess);
  KrStackFileFontTableClear();
  return stream.bytes();
}

// Sets the array of the named set.
void SetArray(KrObject *object, const char *set_name, __KrArray *array) {
  KrAutoValue<__KrName> set(KrTestName(set_name));
  KrCustomPropertySet *found;
  ASSERT_TRUE(object->ensureCustomPropertySet(set.get(), false, found) && found->setArray(array));
}

void Store(__KrArray *array, const char *key, __KrValue *value) {
  KrAutoValue<__KrName> key_name(KrTestName(key));
  ASSERT_TRUE(KrArrayStoreValue(array, false, key_name.get(), value));
}

// What a case adds to the round trip's stack.
struct Settled {
  // Borrowed from the fixture and the test for the length of one add call.
  KrStack *stack;
  KrCard *card;
  KrButton *button;
  KrExecContext &context;
};

// The add member is a plain function pointer, so a case cannot capture anything and reaches the
// stack only through its argument.
struct SettlingCase {
  const char *what;
  void (*add)(const Settled &to);
};

// The position in this table is the test parameter, and the suite is sized from the table, so a
// new entry is run without further change.
const SettlingCase kSettlingCases[] = {
    {"the stack as it is", [](const Settled &) {}},
    {"an empty and a nested array among its custom properties",
     [](const Settled &to) {
       KrAutoValue<__KrArray> nested, array;
       KrAutoValue<__KrString> one(KrTestString("1"));
       ASSERT_TRUE(KrArrayCreateMutable(nested.out()) && KrArrayCreateMutable(array.out()));
       // The inner array is filled before it is stored in the outer one, so the result does not
       // depend on whether storing copies it.
       Store(nested.get(), "a", one.get());
       Store(array.get(), "nested", nested.get());
       Store(array.get(), "none", kKrEmptyArray);
       Store(array.get(), "plain", one.get());
       SetArray(to.stack, "shapes", array.get());
     }},
    {"a null inside a nested custom property",
     [](const Settled &to) {
       KrAutoValue<__KrArray> nested, array;
       ASSERT_TRUE(KrArrayCreateMutable(nested.out()) && KrArrayCreateMutable(array.out()));
       Store(nested.get(), "gone", kKrNull);
       Store(array.get(), "holder", nested.get());
       SetArray(to.button, "nulls", array.get());
     }},
    {"a custom property set of many keys",
     [](const Settled &to) {
       KrAutoValue<__KrArray> array;
       ASSERT_TRUE(KrArrayCreateMutable(array.out()));
       for (int index = 0; index < 64; ++index) {
         // 7919 shares no factor with 1000, so the 64 keys differ and come in scrambled order:
         // key0, key919, key838, key757 and so on.
         const std::string key = "key" + std::to_string(index * 7919 % 1000);
         KrAutoValue<__KrString> value(KrTestString(key.c_str()));
         Store(array.get(), key.c_str(), value.get());
       }
       SetArray(to.stack, "many", array.get());
     }},
    {"a script holding a zero character",
     [](const Settled &to) {
       // The count is given because a string built from the bare literal would end at the zero.
       // The 34 units run to the end of the last word and leave out the final line feed.
       KrAutoValue<__KrString> script(Units(std::u16string(u"on openStack\0\n  beep\nend openStack\n", 34)));
       to.stack->setScriptText(script.get());
     }},
    {"a title and a tooltip that begin with a zero character",
     [](const Settled &to) {
       // Four units: the zero and the three letters. Reading the text as zero-terminated anywhere
       // on the way would make it empty.
       KrAutoValue<__KrString> text(Units(std::u16string(u"\0tip", 4)));
       to.stack->setTitle(text.get());
       to.button->setToolTipProp(to.context, text.get());
     }},
    {"a card drawn with another old ink", [](const Settled &to) { to.card->setInkProp(to.context, 7); }},
    {"a stack that is not opaque", [](const Settled &to) { to.stack->setFlag(false, kKrObjectFlagOpaque); }},
};

// Every writing reads back, and the stack read back writes the same bytes
// again, so that a file saved, opened and saved again settles: the stack
// with one thing more, in every version written.
class StackFileSettlingTest : public StackFileRoundTripTest, public testing::WithParamInterface<int> {};

TEST_P(StackFileSettlingTest, EachWritingReadsBackAndWritesTheSameBytesAgain) {
  const SettlingCase &c = kSettlingCases[GetParam()];
  KrExecContext context(nullptr, nullptr, nullptr);
  // Applied once, before the loop, so all six versions write the same changed stack.
  c.add({saved, first, button, context});
  KrAutoValue<__KrString> file_name(KrTestString(path.c_str()));
  for (uint32_t version : {8100u, 8000u, 7000u, 5500u, 2700u, 2400u}) {
    SCOPED_TRACE(testing::Message() << c.what << ", version " << version);
    const std::vector<uint8_t> first_writing = Written(saved, version);
    KrTestStream stream(first_writing);
    KrStack *loaded = nullptr;
    const char *message = nullptr;
    // An EXPECT, not an ASSERT, so a version that fails does not hide the results of the ones
    // after it.
    EXPECT_EQ(root->readStackFile(file_name.get(), stream, nullptr, loaded, message), kKrIOStatusSuccess)
        << message;
    KrStackFileFontTableClear();
    if (loaded == nullptr) continue;
    // Comparing bytes catches a written field that changes on reading without naming the fields
    // one by one, and also an order of keys that differs between two writings.
    EXPECT_EQ(Written(loaded, version), first_writing);
    root->destroyStack(loaded, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StackFileSettlingTest, testing::Range(0, int(std::size(kSettlingCases))));

TEST_F(StackFileRoundTripTest, TheNewestVersionIsA7000FileForAStackWithoutWidgets) {
  // Version -1 leaves the choice to the save, which settles on 7000 here because the stack has no
  // widget.
  ASSERT_EQ(save(saved, path, -1), kKrIOStatusSuccess) << result();
  EXPECT_EQ(KrTestReadFile(path).substr(0, 8), "QIVO7000");
  KrStack *loaded = nullptr;
  ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess);
  expectSame(loaded, 7000);
  root->destroyStack(loaded, true);
}

TEST_F(StackFileRoundTripTest, CutOrDamagedFilesAreRefusedLeavingNoStack) {
  for (uint32_t version : {8100u, 5500u, 2400u}) {
    KrAutoValue<__KrString> name(KrTestString(path.c_str()));
    ASSERT_EQ(root->saveStackFile(saved, name.get(), version), kKrIOStatusSuccess);
    KrStackFileFontTableClear();
    const std::string file = KrTestReadFile(path);
    const std::vector<uint8_t> whole(file.begin(), file.end());
    // The text header takes 255 bytes and the binary one 8; what follows is the body that the
    // damage below is aimed at.
    const size_t header = version < 2700 ? 255 : 8;
    const int before = alive;
    // Reads from memory, so no damaged copy has to go to disk, and clears the font table even when
    // the read was refused half way.
    auto read = [&](const std::vector<uint8_t> &bytes, KrStack *&r_stack, std::string &r_message) {
      KrTestStream stream(bytes);
      const char *message = nullptr;
      KrIOStatus status = root->readStackFile(name.get(), stream, nullptr, r_stack, message);
      r_message = message != nullptr ? message : "";
      KrStackFileFontTableClear();
      return status;
    };

    // Tries each proper beginning of the file, from no bytes to all but the last one.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      KrStack *stack = nullptr;
      std::string message;
      KrIOStatus status = read(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), stack, message);
      ASSERT_EQ(stack, nullptr) << version << " cut at " << cut;
      // A file cut inside its header is not taken for a stack: the status is success but no stack
      // comes out. Once the header is whole, a cut is an error with a message. For 8100, 7 bytes
      // give success and 8 give the error; for 2400 the border lies between 254 and 255.
      EXPECT_EQ(status, cut < header ? kKrIOStatusSuccess : kKrIOStatusError) << version << " cut at " << cut;
      if (cut >= header) {
        EXPECT_EQ(message, "stack is corrupted, check for ~ backup file") << cut;
      }
      EXPECT_EQ(alive, before) << version << " cut at " << cut;
    }

    // The reserved text's count past the end of the file.
    std::vector<uint8_t> damaged = whole;
    damaged[header + 2] = 0xFF;
    damaged[header + 3] = 0xFF;
    KrStack *stack = nullptr;
    std::string message;
    EXPECT_EQ(read(damaged, stack, message), kKrIOStatusError);
    EXPECT_EQ(message, "stack is corrupted, check for ~ backup file");
    EXPECT_EQ(stack, nullptr);

    // Any byte set to a large count or length: refused or read, never a
    // stack left behind on a refusal.
    for (size_t at = header; at < whole.size(); ++at) {
      // As the leading byte of a signed big-endian number 0xFF makes it negative and 0x7F makes it
      // very large, so both ends are tried.
      for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F)}) {
        damaged = whole;
        damaged[at] = value;
        stack = nullptr;
        KrIOStatus status = read(damaged, stack, message);
        // Damage in a name or a script can still read as a valid stack, so success is allowed, and
        // only a refusal must come without a stack.
        if (status != kKrIOStatusSuccess) {
          EXPECT_EQ(stack, nullptr) << version << " at " << at;
        }
        // Must come before the count is compared, since a stack that was read is counted until it
        // is destroyed.
        if (stack != nullptr) root->destroyStack(stack, true);
        EXPECT_EQ(alive, before) << version << " at " << at;
      }
    }
  }
}

// A record without a font whose extended data names attributes of its own
// (a file the fuzzer made, its group's extended block led by the group's own
// header) has none to own: it inherits them, and the stack is written again.
TEST_F(KrStackFileIoTest, OwnFontAttributesWithoutAFontRecordAreInherited) {
  const std::vector<uint8_t> file = KrTestHexBytes(
      "5149564f3730303000020000030000036b00000010000000000000000000be58fd87002004000004626c7565040000000000058b4600"
      "000000000000650000000000b060000000000000020000001c0000000000000b1800076fff6b730d00005b010000006000b0600000000000");
  KrTestStream stream(file);
  KrAutoValue<__KrString> name(KrTestString(path.c_str()));
  KrStack *stack = nullptr;
  const char *message = nullptr;
  ASSERT_EQ(root->readStackFile(name.get(), stream, nullptr, stack, message), kKrIOStatusSuccess);
  ASSERT_NE(stack, nullptr);
  // The stack comes first, then its controls, walked with a do-while because the ring leads back
  // to its first control instead of ending in null.
  std::vector<KrObject *> read = {stack};
  if (KrControl *control = stack->getControls()) {
    do {
      read.push_back(control);
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != stack->getControls());
  }
  for (KrObject *object : read) {
    __KrName *font = nullptr;
    uint16_t size = 0, style = 0;
    object->getFontAttributes(font, size, style);
    // A name must come back for the stack and each control, whether it is the object's own or
    // inherited.
    EXPECT_NE(font, nullptr) << object->getTypeName();
  }
  // The bytes are not compared; the point is that the writing succeeds, which Written itself
  // expects. It also clears the font table left by the read above.
  Written(stack, kKrFileVersionNewest);
  root->destroyStack(stack, true);
}

}  // namespace
