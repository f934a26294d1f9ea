// Binary patches: patches made by the python3 maker beside this test rebuild
// their new files exactly; damaged and hand-made hostile patches are refused
// without a write; and the small cases of the rebuild's arithmetic.
#include <random>

#include "engine/installer/binary-patch.h"
#include "engine/installer/tests/installer-test-support.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"

namespace {

class BinaryPatchTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrTheModeHooks = KrObjectsPlainModeHooks(); }
  KrTestFolder folder;
};

// Counts its writes, and can be made to fail them.
class CountingWriter : public KrPatchMemoryWriter {
 public:
  bool write(const void *bytes, uint32_t count) override {
    writes += 1;
    return !fail && KrPatchMemoryWriter::write(bytes, count);
  }
  KrTestBytes written() const { return KrTestBytes(bytes(), bytes() + length()); }

  int writes = 0;
  bool fail = false;
};

// Applies the patch to the base; the result when it succeeds.
bool Apply(const KrTestBytes &patch, const KrTestBytes &base, CountingWriter &writer) {
  KrPatchReader patch_reader(patch.data(), static_cast<uint32_t>(patch.size()));
  KrPatchReader base_reader(base.data(), static_cast<uint32_t>(base.size()));
  return KrBinaryPatchApply(patch_reader, base_reader, writer);
}

void PutWord(KrTestBytes &bytes, size_t offset, int32_t value) {
  uint32_t word = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
}

// A patch laid out from its parts; the lengths may be given apart from the
// blocks' own to make them lie.
KrTestBytes Patch(const std::vector<int32_t> &control, const KrTestBytes &diff, const KrTestBytes &extra,
                  int32_t result_length) {
  KrTestBytes patch(16 + 4 * control.size());
  PutWord(patch, 0, static_cast<int32_t>(4 * control.size()));
  PutWord(patch, 4, static_cast<int32_t>(diff.size()));
  PutWord(patch, 8, static_cast<int32_t>(extra.size()));
  PutWord(patch, 12, result_length);
  for (size_t i = 0; i < control.size(); ++i) PutWord(patch, 16 + 4 * i, control[i]);
  patch.insert(patch.end(), diff.begin(), diff.end());
  patch.insert(patch.end(), extra.begin(), extra.end());
  return patch;
}

KrTestBytes RandomBytes(std::mt19937 &random, size_t count) {
  KrTestBytes bytes(count);
  for (uint8_t &byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

struct FilePair {
  const char *what;
  KrTestBytes base;
  KrTestBytes result;
};

std::vector<FilePair> FilePairs() {
  std::mt19937 random(42);
  KrTestBytes base = RandomBytes(random, 60000);
  KrTestBytes edited(base);
  for (size_t i = 0; i < edited.size(); i += 997) edited[i] ^= 0x5A;
  edited.insert(edited.begin() + 30000, {'n', 'e', 'w'});
  edited.erase(edited.begin() + 10000, edited.begin() + 12000);
  KrTestBytes appended = RandomBytes(random, 5000);
  edited.insert(edited.end(), appended.begin(), appended.end());
  KrTestBytes swapped(base.begin() + 40000, base.end());
  swapped.insert(swapped.end(), base.begin(), base.begin() + 40000);
  return {
      {"edited", base, edited},
      {"halves swapped", base, swapped},
      {"unrelated", base, RandomBytes(random, 20000)},
      {"unchanged", base, base},
      {"empty base", {}, RandomBytes(random, 1000)},
      {"empty result", base, {}},
  };
}

KrTestBytes MakePatch(const KrTestFolder &folder, const FilePair &pair) {
  KrTestWriteFile(folder / "base", pair.base);
  KrTestWriteFile(folder / "new", pair.result);
  EXPECT_TRUE(KrTestRunScript(KR_TEST_DIR "/make-patch.py", "'" + folder / "base" + "' '" + folder / "new" + "' '" +
                                                   folder / "patch" + "'"));
  return KrTestReadFile(folder / "patch");
}

TEST_F(BinaryPatchTest, MadePatchesRebuildTheNewFileExactly) {
  for (const FilePair &pair : FilePairs()) {
    SCOPED_TRACE(pair.what);
    KrTestBytes patch = MakePatch(folder, pair);
    CountingWriter writer;
    ASSERT_TRUE(Apply(patch, pair.base, writer));
    EXPECT_EQ(writer.writes, 1);
    EXPECT_EQ(writer.written(), pair.result);
  }
}

TEST_F(BinaryPatchTest, DamagedPatchesAreRefusedWithoutWriting) {
  const FilePair pair = FilePairs()[0];
  const KrTestBytes good = MakePatch(folder, pair);
  ASSERT_GE(good.size(), 16u + 24u);
  struct Damage {
    const char *what;
    size_t offset;
    int32_t value;
  };
  const int32_t result_length = static_cast<int32_t>(pair.result.size());
  const Damage kDamage[] = {
      {"control block past the end", 0, 0x7FFFFFF0},
      {"negative control length", 0, -12},
      {"ragged control block", 0, 14},
      {"diff block past the end", 4, 0x7FFFFFF0},
      {"extra block past the end", 8, 0x10000000},
      {"negative extra length", 8, -1},
      {"result one byte longer", 12, result_length + 1},
      {"result one byte shorter", 12, result_length - 1},
      {"result far longer", 12, 0x7FFFFFFF},
      {"negative result length", 12, -1},
      {"negative diff count", 16, -1},
      {"diff count past the result", 16, 0x7FFFFFFF},
      {"extra count past the result", 20, 0x7FFFFFFF},
      {"negative extra count", 20, -5},
  };
  for (const Damage &damage : kDamage) {
    KrTestBytes patch(good);
    PutWord(patch, damage.offset, damage.value);
    CountingWriter writer;
    EXPECT_FALSE(Apply(patch, pair.base, writer)) << damage.what;
    EXPECT_EQ(writer.writes, 0) << damage.what;
  }
  for (size_t size = 0; size < good.size(); size += 1 + size / 64) {
    CountingWriter writer;
    EXPECT_FALSE(Apply(KrTestBytes(good.begin(), good.begin() + size), pair.base, writer)) << size;
    EXPECT_EQ(writer.writes, 0) << size;
  }
}

TEST_F(BinaryPatchTest, RebuildArithmetic) {
  const KrTestBytes abcd = {0x61, 0x62, 0x63, 0x64};
  const KrTestBytes ones = {1, 1, 1, 1};
  struct Case {
    const char *what;
    std::vector<int32_t> control;
    KrTestBytes diff;
    KrTestBytes extra;
    int32_t result_length;
    bool applies;
    KrTestBytes result;
  };
  const Case kCases[] = {
      {"diff added to base", {4, 0, 0}, ones, {}, 4, true, {0x62, 0x63, 0x64, 0x65}},
      {"sums wrap", {2, 0, 0}, {0xA0, 0xFF}, {}, 2, true, {0x01, 0x61}},
      {"before the base", {0, 0, -2, 4, 0, 0}, ones, {}, 4, true, {1, 1, 0x62, 0x63}},
      {"past the base", {0, 0, 3, 4, 0, 0}, ones, {}, 4, true, {0x65, 1, 1, 1}},
      {"moving back", {2, 0, -2, 2, 0, 0}, {0, 0, 1, 1}, {}, 4, true, {0x61, 0x62, 0x62, 0x63}},
      {"extra copied", {1, 2, 5, 0, 1, 0}, {0}, {'x', 'y', 'z'}, 4, true, {0x61, 'x', 'y', 'z'}},
      {"unused words ignored", {4, 0, 0, -9, -9, -9}, ones, {}, 4, true, {0x62, 0x63, 0x64, 0x65}},
      {"empty result, any control", {-9, -9, -9}, {}, {}, 0, true, {}},
      {"too few words", {4, 0}, ones, {}, 4, false, {}},
      {"triples run out", {2, 0, 0}, ones, {}, 4, false, {}},
      {"extra past the result", {0, 4, 0}, {}, {1, 2, 3, 4, 5}, 3, false, {}},
      {"extra past its block", {0, 4, 0}, {}, {1, 2, 3}, 3, false, {}},
      {"diff past its block", {4, 0, 0}, {1, 1, 1}, {9}, 4, false, {}},
      {"base moved out of range", {0, 0, 0x7FFFFFFF, 0, 0, 0x7FFFFFFF, 4, 0, 0}, ones, {}, 4, false, {}},
      // Each result byte comes from a diff or an extra byte.
      {"result beyond diff and extra", {4, 0, 0}, ones, {}, 5, false, {}},
  };
  for (const Case &test : kCases) {
    CountingWriter writer;
    EXPECT_EQ(Apply(Patch(test.control, test.diff, test.extra, test.result_length), abcd, writer), test.applies)
        << test.what;
    EXPECT_EQ(writer.writes, test.applies ? 1 : 0) << test.what;
    EXPECT_EQ(writer.written(), test.result) << test.what;
  }
  for (size_t size = 0; size < 16; ++size) {
    CountingWriter writer;
    EXPECT_FALSE(Apply(KrTestBytes(size, 0), abcd, writer)) << size;
  }
}

// Runs long enough for the word-at-a-time sums, starting before the base and
// ending past it, checked against the rule byte by byte.
TEST_F(BinaryPatchTest, LongDiffRunsOverlappingTheBaseEdges) {
  std::mt19937 random(5);
  const KrTestBytes base = RandomBytes(random, 101);
  for (int32_t start : {-13, -1, 0, 3, 60, 101, 150}) {
    const KrTestBytes diff = RandomBytes(random, 157);
    KrTestBytes expected(diff);
    for (int64_t j = 0; j < 157; ++j)
      if (start + j >= 0 && start + j < 101) expected[j] = static_cast<uint8_t>(diff[j] + base[start + j]);
    CountingWriter writer;
    ASSERT_TRUE(Apply(Patch({0, 0, start, 157, 0, 0}, diff, {}, 157), base, writer)) << start;
    EXPECT_EQ(writer.written(), expected) << start;
  }
}

TEST_F(BinaryPatchTest, AFailedWriteFailsThePatch) {
  CountingWriter writer;
  writer.fail = true;
  EXPECT_FALSE(Apply(Patch({4, 0, 0}, {1, 1, 1, 1}, {}, 4), {0x61, 0x62, 0x63, 0x64}, writer));
  EXPECT_EQ(writer.writes, 1);
}

// Builds in a block of the applier's own, as a writer to a stream would.
class NonLendingWriter : public CountingWriter {
 public:
  uint8_t *lend(uint32_t) override { return nullptr; }
};

TEST_F(BinaryPatchTest, TheNewFileIsBuiltInLentRoomOrInABlockOfItsOwn) {
  const KrTestBytes abcd = {0x61, 0x62, 0x63, 0x64};
  const KrTestBytes patch = Patch({4, 0, 0}, {1, 1, 1, 1}, {}, 4);
  const KrTestBytes bcde = {0x62, 0x63, 0x64, 0x65};
  NonLendingWriter own;
  ASSERT_TRUE(Apply(patch, abcd, own));
  EXPECT_EQ(own.written(), bcde);

  // Lent room lies after what was written before.
  CountingWriter after;
  ASSERT_TRUE(after.write("xy", 2));
  ASSERT_TRUE(Apply(patch, abcd, after));
  EXPECT_EQ(after.written(), (KrTestBytes{'x', 'y', 0x62, 0x63, 0x64, 0x65}));

  // Over written bytes nothing is lent, so a failed patch leaves them be.
  CountingWriter rewound;
  ASSERT_TRUE(rewound.write("abcdef", 6));
  ASSERT_TRUE(rewound.rewind());
  EXPECT_EQ(rewound.lend(4), nullptr);
  EXPECT_FALSE(Apply(Patch({2, 0, 0, 2, 9, 0}, {7, 7, 7, 7}, {}, 4), abcd, rewound));
  EXPECT_EQ(rewound.written(), (KrTestBytes{'a', 'b', 'c', 'd', 'e', 'f'}));
  ASSERT_TRUE(Apply(patch, abcd, rewound));
  EXPECT_EQ(rewound.written(), (KrTestBytes{0x62, 0x63, 0x64, 0x65, 'e', 'f'}));
}

TEST_F(BinaryPatchTest, TheMemoryWriterRewindsAndWritesBigEndianWords) {
  KrPatchMemoryWriter writer;
  ASSERT_TRUE(writer.write("abcdef", 6));
  ASSERT_TRUE(writer.rewind());
  ASSERT_TRUE(writer.writeInt32(-2));
  EXPECT_EQ(KrTestBytes(writer.bytes(), writer.bytes() + writer.length()),
            (KrTestBytes{0xFF, 0xFF, 0xFF, 0xFE, 'e', 'f'}));
}

// The engine's streams carry big-endian integers while byte swapping is on,
// as it always is once the engine has started.
TEST_F(BinaryPatchTest, TheStreamWriterWritesThroughAnEngineStream) {
  const uint8_t saved_swap = KrSwapByteOrder;
  KrSwapByteOrder = 1;
  KrStream *stream = KrMemoryStreamCreate();
  ASSERT_NE(stream, nullptr);
  KrPatchStreamWriter writer(stream);
  ASSERT_TRUE(writer.write("abcdef", 6));
  ASSERT_TRUE(writer.rewind());
  ASSERT_TRUE(writer.writeInt32(-2));
  ASSERT_TRUE(writer.rewind());
  const KrTestBytes patch = Patch({4, 0, 0}, {1, 1, 1, 1}, {}, 4);
  const KrTestBytes base = {0x61, 0x62, 0x63, 0x64};
  KrPatchReader patch_bytes(patch.data(), static_cast<uint32_t>(patch.size()));
  KrPatchReader base_bytes(base.data(), static_cast<uint32_t>(base.size()));
  ASSERT_TRUE(KrBinaryPatchApply(patch_bytes, base_bytes, writer));
  void *buffer;
  uint64_t length;
  ASSERT_EQ(KrMemoryStreamTakeBuffer(stream, buffer, length), kKrIOStatusSuccess);
  const uint8_t *bytes = static_cast<const uint8_t *>(buffer);
  EXPECT_EQ(KrTestBytes(bytes, bytes + length), (KrTestBytes{0x62, 0x63, 0x64, 0x65, 'e', 'f'}));
  std::free(buffer);
  KrSwapByteOrder = saved_swap;

  // A stream that refuses writes fails the patch.
  KrStream *read_only = KrMemoryStreamCreateWithData(base.data(), static_cast<uint32_t>(base.size()));
  ASSERT_NE(read_only, nullptr);
  KrPatchStreamWriter refused(read_only);
  KrPatchReader again(patch.data(), static_cast<uint32_t>(patch.size()));
  KrPatchReader base_again(base.data(), static_cast<uint32_t>(base.size()));
  EXPECT_FALSE(KrBinaryPatchApply(again, base_again, refused));
  EXPECT_FALSE(refused.writeInt32(1));
  EXPECT_TRUE(refused.rewind());
  KrStreamClose(read_only);
}

TEST_F(BinaryPatchTest, TheReaderConsumesNothingOnAShortRead) {
  const uint8_t bytes[] = {0x80, 0, 0, 1, 7};
  KrPatchReader reader(bytes, 5);
  int32_t value;
  ASSERT_TRUE(reader.readInt32(value));
  EXPECT_EQ(value, INT32_MIN + 1);
  uint8_t two[2];
  EXPECT_FALSE(reader.read(two, 2));
  EXPECT_FALSE(reader.readInt32(value));
  ASSERT_TRUE(reader.read(two, 1));
  EXPECT_EQ(two[0], 7);
  EXPECT_EQ(reader.length(), 5u);
}

}  // namespace
