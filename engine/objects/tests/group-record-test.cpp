// A group's record with its children: children of every kind and nested
// groups come back in their places and layer order; the clipsToRect setting
// travels in the extended block; records of the older forms (the first
// format without bounds of its own, counted labels before 7000) read as
// those files meant; a tag that is no control's ends the group and is left
// for the caller; a record cut short anywhere is refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/control-record.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/tests/rectangle-text.h"

namespace {

// A group whose label, scroll and clipping the test sets directly.
class KrRecordGroup : public KrGroup {
 public:
  void setLabel(const char *text) {
    KrValueRelease(m_label);
    m_label = KrTestString(text);
    setFlag(true, kKrGroupFlagHasLabel);
  }
  void clipToRect() { m_group_flags |= kKrGroupClipsToRect; }
  // The rectangle alone, the children left where they are.
  void placeAt(KrRectangle rectangle) { m_rectangle = rectangle; }
};

// The children bottom first as "type name rect", a nested group's in
// brackets.
std::string Describe(KrGroup *group) {
  std::string text;
  KrControl *child = group->getControls();
  if (child == nullptr) return text;
  do {
    if (!text.empty()) text += " ";
    text += std::string(child->getTypeName()) + " " + KrTestText(KrNameGetString(child->getName())) + " " +
            KrTestRectText(child->getRectangle());
    if (KrGroup *nested = KrAsGroup(child)) text += " [" + Describe(nested) + "]";
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != group->getControls());
  return text;
}

class GroupRecordTest : public KrStackFileIoTest {
 protected:
  template <typename T>
  T *child(KrGroup *group, const char *name, KrRectangle rectangle) {
    T *made = new T;
    EXPECT_TRUE(made->setNameFromCString(name));
    made->setRectangle(rectangle);
    group->appendControl(made);
    return made;
  }
  // The record after its tag, as the stack's reader hands it over.
  static std::string recordOf(KrGroup *group, uint32_t version) {
    KrStream *stream = KrMemoryStreamCreate();
    EXPECT_EQ(KrControlRecordSave(group, stream, 0, false, version), kKrIOStatusSuccess);
    return KrTestTakeBytes(stream).substr(1);
  }
  static KrIOStatus load(KrGroup &group, const std::string &bytes, uint32_t version, uint64_t *r_left = nullptr) {
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
    const KrIOStatus status = KrControlRecordLoad(&group, stream, version);
    if (r_left != nullptr) *r_left = bytes.size() - KrStreamGetPosition(stream);
    KrStreamClose(stream);
    return status;
  }

  // A group of a button, a field, an image, a graphic, a scrollbar, a
  // player and a nested group holding a button and a group of its own.
  void fill(KrRecordGroup &group) {
    ASSERT_TRUE(group.setNameFromCString("Box"));
    child<KrButton>(&group, "Go", {10, 10, 60, 20});
    child<KrField>(&group, "Name", {10, 40, 100, 20});
    child<KrImage>(&group, "Logo", {120, 10, 32, 32});
    child<KrGraphic>(&group, "Line", {120, 50, 40, 2});
    child<KrScrollbar>(&group, "Progress", {10, 70, 150, 16});
    child<KrPlayer>(&group, "Movie", {170, 10, 40, 30});
    KrGroup *inner = child<KrGroup>(&group, "Inner", {0, 0, 0, 0});
    child<KrButton>(inner, "Deep", {20, 100, 30, 20});
    KrGroup *innermost = child<KrGroup>(inner, "Innermost", {0, 0, 0, 0});
    child<KrButton>(innermost, "Deepest", {60, 100, 10, 10});
  }
};

TEST_F(GroupRecordTest, ChildrenOfEveryKindAndNestedGroupsComeBackInTheirPlaces) {
  KrRecordGroup saved;
  fill(saved);
  saved.setLabel("Settings");
  const std::string children = Describe(&saved);
  for (uint32_t version : {2400u, 2700u, 5500u, 7000u, uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    KrRecordGroup read;
    ASSERT_EQ(load(read, recordOf(&saved, version), version), kKrIOStatusSuccess);
    EXPECT_EQ(Describe(&read), children);
    EXPECT_EQ(KrTestText(read.getLabel()), "Settings");
    EXPECT_EQ(KrTestText(KrNameGetString(read.getName())), "Box");
    KrGroup *inner = KrAsGroup(static_cast<KrControl *>(read.getControls()->previousNode()));
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->isBackground()) << "a nested group is never a background";
    EXPECT_EQ(inner->getParent(), &read);
  }
}

TEST_F(GroupRecordTest, ClippingToTheRectangleTravelsInTheExtendedBlock) {
  KrRecordGroup saved;
  fill(saved);
  saved.clipToRect();
  KrRecordGroup read;
  const uint32_t version = kKrFileVersionNewest;
  ASSERT_EQ(load(read, recordOf(&saved, version), version), kKrIOStatusSuccess);
  EXPECT_NE(read.getGroupFlags() & kKrGroupClipsToRect, 0);
  EXPECT_EQ(Describe(&read), Describe(&saved));
  KrRecordGroup plain;
  fill(plain);
  KrRecordGroup plain_read;
  ASSERT_EQ(load(plain_read, recordOf(&plain, version), version), kKrIOStatusSuccess);
  EXPECT_EQ(plain_read.getGroupFlags() & kKrGroupClipsToRect, 0);
}

TEST_F(GroupRecordTest, OlderRecordsReadAsTheirFilesMeant) {
  // Before 7000 the label is counted native text.
  const std::string labelled = KrTestBaseRecord<KrGroup>(kKrGroupFlagHasLabel, 5500) + KrTestCounted("Old") +
                               KrTestBE16(0) /* no property sets */;
  KrGroup read;
  ASSERT_EQ(load(read, labelled + std::string(1, '\x06'), 5500), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestText(read.getLabel()), "Old");

  // The first format framed and filled every group; one whose bounds are
  // its rectangle loses both, and its bounds come from its children. (A
  // graphic child: the button writes only its newer record.)
  for (bool fitted : {true, false}) {
    SCOPED_TRACE(fitted);
    KrRecordGroup first;
    child<KrGraphic>(&first, "Line", {10, 10, 20, 20});
    first.setFlag(true, kKrObjectFlagShowBorder | kKrObjectFlagOpaque | kKrObjectFlagLocked);
    first.placeAt(fitted ? KrRectangle{4, 4, 32, 32} : KrRectangle{0, 0, 100, 100});
    KrRecordGroup old;
    ASSERT_EQ(load(old, recordOf(&first, 1000), 1000), kKrIOStatusSuccess);
    EXPECT_EQ(KrTestRectText(old.getBoundingRect()), "4,4,32,32");
    EXPECT_EQ(old.getFlag(kKrObjectFlagShowBorder), !fitted);
    EXPECT_EQ(old.getFlag(kKrObjectFlagOpaque), !fitted);
  }
}

TEST_F(GroupRecordTest, ATagThatIsNoControlsEndsTheGroupAndIsLeftForTheCaller) {
  KrRecordGroup saved;
  fill(saved);
  std::string bytes = recordOf(&saved, kKrFileVersionNewest);
  ASSERT_EQ(bytes.back(), '\x06');
  bytes.back() = char(kKrRecordTagAudioClip);
  KrRecordGroup read;
  uint64_t left = 0;
  ASSERT_EQ(load(read, bytes, kKrFileVersionNewest, &left), kKrIOStatusSuccess);
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(Describe(&read), Describe(&saved));
}

TEST_F(GroupRecordTest, ARecordCutShortAnywhereIsRefused) {
  KrRecordGroup saved;
  fill(saved);
  saved.setLabel("Settings");
  saved.clipToRect();
  for (uint32_t version : {2400u, uint32_t(kKrFileVersionNewest)}) {
    const std::string whole = recordOf(&saved, version);
    for (size_t length = 0; length < whole.size(); ++length) {
      KrRecordGroup read;
      EXPECT_NE(load(read, whole.substr(0, length), version), kKrIOStatusSuccess) << version << " " << length;
    }
  }
}

}  // namespace
