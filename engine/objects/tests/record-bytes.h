// Bytes of records for the record tests: big-endian numbers, counted native
// text as records before 7000 hold it, what a memory stream was given, the
// records objects write and read, and the base record of a plain control.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/objects/control-record.h"
#include "engine/objects/control.h"
#include "engine/objects/io.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/stream.h"

inline std::string KrTestBE16(uint32_t value) { return {char(value >> 8), char(value)}; }
inline std::string KrTestBE32(uint32_t value) { return KrTestBE16(value >> 16) + KrTestBE16(value); }

// The count takes in a closing zero byte, and an empty text is a count of 0.
inline std::string KrTestCounted(const std::string &text) {
  return text.empty() ? KrTestBE16(0) : KrTestBE16(uint32_t(text.size() + 1)) + text + std::string(1, '\0');
}

// The stream's bytes; the stream is closed.
inline std::string KrTestTakeBytes(KrStream *stream) {
  void *buffer = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(KrMemoryStreamTakeBuffer(stream, buffer, length), kKrIOStatusSuccess);
  std::string bytes(static_cast<const char *>(buffer), size_t(length));
  std::free(buffer);
  return bytes;
}

// The object's own record (no tag, custom property sets or hilites), as a
// file of the version holds it.
inline std::string KrTestRecordOf(KrObject *object, uint32_t version, bool extended = false) {
  KrStream *stream = KrMemoryStreamCreate();
  EXPECT_EQ(object->save(stream, 0, extended, version), kKrIOStatusSuccess);
  return KrTestTakeBytes(stream);
}

// The control's whole record: tag, own record, custom property sets and
// hilites of the part.
inline std::string KrTestControlRecordOf(KrControl *control, uint32_t part, uint32_t version) {
  KrStream *stream = KrMemoryStreamCreate();
  EXPECT_EQ(KrControlRecordSave(control, stream, part, false, version), kKrIOStatusSuccess);
  return KrTestTakeBytes(stream);
}

// Reads the object's own record from the bytes.
inline KrIOStatus KrTestLoadRecord(KrObject *object, const std::string &bytes, uint32_t version) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  const KrIOStatus status = object->load(stream, version);
  KrStreamClose(stream);
  return status;
}

// A new object of the class refuses the record cut short at every length.
template <class Object>
void KrTestExpectEveryCutRefused(const std::string &whole, uint32_t version) {
  for (size_t length = 0; length < whole.size(); ++length) {
    Object read;
    EXPECT_NE(KrTestLoadRecord(&read, whole.substr(0, length), version), kKrIOStatusSuccess)
        << version << " " << length;
  }
}

// The base record of a plain control of the class with just the flags, as
// a file of the version holds it.
template <class Control>
std::string KrTestBaseRecord(uint32_t flags, uint32_t version, KrRectangle rectangle = {10, 10, 40, 30}) {
  Control plain;
  plain.setFlag(false, ~0u);
  plain.setFlag(true, flags);
  plain.setRectangle(rectangle);
  KrStream *stream = KrMemoryStreamCreate();
  EXPECT_EQ(plain.KrControl::save(stream, 0, false, version), kKrIOStatusSuccess);
  return KrTestTakeBytes(stream);
}

// Objects whose records are written and read big-endian, as files hold
// them.
class KrBigEndianRecordTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    KrSwapByteOrder = 1;
  }
  void TearDown() override {
    KrSwapByteOrder = 0;
    KrObjectTest::TearDown();
  }
};
