// Adding and replacing sections in real programs built by the MinGW-w64
// compiler, checked with its objdump and objcopy: the sections are listed
// where they were put, their data dumps as the carrier (a length word that
// counts itself, then the bytes), and the program's symbols still read.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/installer/packer/pe-writer.h"
#include "engine/installer/packer/tests/packer-test-support.h"
#include "engine/installer/pe-file.h"

namespace {

// Puts a project and a payload section into Windows programs with KrPeWriteWithSections and checks
// the result with the MinGW-w64 tools and the installer's own readers. The suite builds two
// programs once into a shared folder. A test loads one into memory and passes it to write(), then
// reads the sections back with dump() and the tools' listings with run(). Carried() gives the
// bytes a dump should equal. The helpers reuse fixed file names in that folder, so what one call
// leaves there is overwritten by the next.
constexpr char kPlainSource[] = "int main(void) { return 0; }\n";
// A program with room for its payload kept in a section of its own, in the
// middle of the image.
constexpr char kReservedSource[] =
    "__attribute__((section(\".payload\"), used)) const char reserved[8192] = {1};\n"
    "int main(void) { return reserved[0]; }\n";

// The length is written lowest byte first and includes its own four bytes: three bytes of data
// become 7, 0, 0, 0 and then the three.
KrTestBytes Carried(const KrTestBytes &bytes) {
  const uint32_t length = static_cast<uint32_t>(bytes.size() + 4);
  KrTestBytes carried;
  for (int shift = 0; shift < 32; shift += 8) carried.push_back(static_cast<uint8_t>(length >> shift));
  carried.insert(carried.end(), bytes.begin(), bytes.end());
  return carried;
}

class PeWriterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Made here and deleted at the end of the suite, so that the two compiler runs serve all the
    // tests.
    s_folder = new KrTestFolder;
    ASSERT_TRUE(KrTestBuildMingwProgram(*s_folder, "plain.exe", kPlainSource));
    ASSERT_TRUE(KrTestBuildMingwProgram(*s_folder, "reserved.exe", kReservedSource));
  }
  static void TearDownTestSuite() { delete s_folder; }

  // Writes the image with the two sections into `output`; false with the
  // message.
  static bool write(const KrTestBytes &image, const KrTestBytes &project, const std::string &payload_text,
                    const std::string &output, std::string &r_message) {
    const std::string payload_path = *s_folder / "payload.bin";
    KrTestWriteFile(payload_path, KrTestBytesOf(payload_text));
    // The payload is handed over as an open file and the project as bytes in memory, so a single
    // call covers both kinds of source.
    std::FILE *payload = std::fopen(payload_path.c_str(), "rb");
    std::FILE *out = std::fopen(output.c_str(), "w+b");
    // Each source sets one of its two pointers and leaves the other null. The sizes are those of
    // the bare data; the length word is not counted in them.
    const std::vector<KrPeSectionSource> sources = {{".project", &project, nullptr, project.size()},
                                                    {".payload", nullptr, payload, payload_text.size()}};
    const bool written = KrPeWriteWithSections(image, sources, out, r_message);
    // Closed before returning, so that the tools and readers that open the path find all the bytes
    // there. The file was opened before the writing began, so it exists after a refusal as well.
    std::fclose(out);
    std::fclose(payload);
    return written;
  }

  static KrTestBytes dump(const std::string &image, const std::string &section) {
    const std::string out = *s_folder / "dumped";
    // If objcopy failed, a dump left by an earlier call would be read as the result of this one.
    std::remove(out.c_str());
    EXPECT_TRUE(KrTestRun("x86_64-w64-mingw32-objcopy --dump-section " + section + "='" + out + "' '" + image +
                          "' '" + *s_folder / "copy.exe" + "'"));
    return KrTestReadFile(out);
  }

  // Returns what the command printed, its error stream included. A failing command is reported
  // here, and the caller goes on with whatever text came.
  static std::string run(const std::string &command) {
    std::string output;
    EXPECT_EQ(KrTestRunCapturing(command, *s_folder / "output.txt", output), 0) << output;
    return output;
  }

  static inline KrTestFolder *s_folder = nullptr;
};

TEST_F(PeWriterTest, AddsBothSectionsAfterTheLastAndKeepsTheSymbols) {
  const KrTestBytes project = KrTestBytesOf("compressed project bytes");
  // With the length word this is 5007 bytes, no multiple of 512, so an exact match of the dump
  // shows that the file's padding is not counted as data.
  const std::string payload = std::string(5000, 'p') + "end";
  const std::string out = *s_folder / "packed.exe";
  std::string message;
  ASSERT_TRUE(write(KrTestReadFile(*s_folder / "plain.exe"), project, payload, out, message)) << message;

  const std::string headers = run("x86_64-w64-mingw32-objdump -h '" + out + "'");
  // The spaces on both sides keep the search from stopping at a longer name that contains this
  // one.
  const size_t project_at = headers.find(" .project "), payload_at = headers.find(" .payload ");
  ASSERT_NE(project_at, std::string::npos) << headers;
  ASSERT_NE(payload_at, std::string::npos) << headers;
  EXPECT_LT(project_at, payload_at);
  EXPECT_EQ(headers.find(".debug", project_at), std::string::npos) << "the new sections come last";
  EXPECT_EQ(dump(out, ".project"), Carried(project));
  EXPECT_EQ(dump(out, ".payload"), Carried(KrTestBytesOf(payload)));
  EXPECT_NE(run("x86_64-w64-mingw32-objdump -t '" + out + "'").find(" main"), std::string::npos)
      << "the symbol table is still where its offset says";

  uint32_t offset, size;
  ASSERT_TRUE(KrImageFindSectionInFile(out.c_str(), ".payload", offset, size));
  // The section's size counts the length word as well: 5003 + 4 = 5007.
  EXPECT_EQ(size, payload.size() + 4);
  const KrTestBytes packed = KrTestReadFile(out);
  KrPeLayout layout;
  const char *reason;
  ASSERT_TRUE(KrPeReadLayout(packed.data(), packed.size(), layout, reason));
  // The checksum is told where its own field lies, because the stored value is not part of the
  // sum. That allows it to be worked out again from the finished file.
  KrPeChecksum checksum(layout.checksum_offset);
  checksum.add(packed.data(), packed.size());
  uint32_t stored;
  // Copied out byte by byte, as the field's place in the buffer need not suit a direct read of
  // four bytes.
  std::memcpy(&stored, packed.data() + layout.checksum_offset, 4);
  EXPECT_EQ(stored, checksum.value());
  const KrPeSection last = KrPeGetSection(packed.data(), layout, layout.section_count - 1);
  // Rounds the end of the last section up to the alignment, which must be a power of two for the
  // mask to work: with 0x1000, an end of 0x5234 gives 0x6000.
  EXPECT_EQ(layout.size_of_image, (last.virtual_address + last.virtual_size + layout.section_alignment - 1) &
                                      ~(layout.section_alignment - 1));
}

TEST_F(PeWriterTest, PackingAPackedImageReplacesWhatItCarries) {
  const std::string first = *s_folder / "first.exe", second = *s_folder / "second.exe";
  std::string message;
  // The first packing is much the larger one, so the file must shrink in the second if the old
  // data really goes.
  ASSERT_TRUE(write(KrTestReadFile(*s_folder / "plain.exe"), KrTestBytes(3000, 'a'), std::string(9000, 'b'), first,
                    message))
      << message;
  ASSERT_TRUE(write(KrTestReadFile(first), KrTestBytesOf("small"), "tiny", second, message)) << message;
  EXPECT_EQ(dump(second, ".project"), Carried(KrTestBytesOf("small")));
  EXPECT_EQ(dump(second, ".payload"), Carried(KrTestBytesOf("tiny")));
  const std::string headers = run("x86_64-w64-mingw32-objdump -h '" + second + "'");
  // Looks again from one past the first hit, so finding nothing means a single .project. The dumps
  // above have already shown that there is one.
  EXPECT_EQ(headers.find(" .project ", headers.find(" .project ") + 1), std::string::npos) << headers;
  EXPECT_LT(KrTestReadFile(second).size(), KrTestReadFile(first).size()) << "the old data went with its sections";
}

// objcopy puts the data of a section it adds before the symbol table, which
// stays at the end of the file: replacing the section must keep the table.
TEST_F(PeWriterTest, ASectionObjcopyAddedIsReplacedAndTheSymbolsStay) {
  const std::string carrier = *s_folder / "objcopied.exe", out = *s_folder / "replaced.exe";
  // Plain bytes without a length word, so the replacing cannot depend on the old section having
  // been a carrier.
  KrTestWriteFile(*s_folder / "old-project", KrTestBytesOf("an older project"));
  // An added section gets neither an address nor the standing of loaded data by itself, so both
  // are given. The address is 1 MiB above 0x140000000, the usual base of a 64-bit program.
  ASSERT_TRUE(KrTestRun("x86_64-w64-mingw32-objcopy --add-section .project='" + *s_folder / "old-project" +
                        "' --set-section-flags .project=contents,alloc,load,readonly,data "
                        "--change-section-address .project=0x140100000 '" + *s_folder / "plain.exe" + "' '" + carrier +
                        "'"));
  std::string message;
  ASSERT_TRUE(write(KrTestReadFile(carrier), KrTestBytesOf("the new project"), "payload", out, message)) << message;
  EXPECT_EQ(dump(out, ".project"), Carried(KrTestBytesOf("the new project")));
  const std::string headers = run("x86_64-w64-mingw32-objdump -h '" + out + "'");
  EXPECT_EQ(headers.find(" .project ", headers.find(" .project ") + 1), std::string::npos) << headers;
  // Finding main shows that the symbol table came through although the data lying before it was
  // exchanged.
  EXPECT_NE(run("x86_64-w64-mingw32-objdump -t '" + out + "'").find(" main"), std::string::npos);
}

TEST_F(PeWriterTest, AReservedSectionInTheMiddleIsFilledInPlace) {
  const std::string out = *s_folder / "filled.exe";
  const KrTestBytes image = KrTestReadFile(*s_folder / "reserved.exe");
  std::string message;
  ASSERT_TRUE(write(image, KrTestBytesOf("project"), "payload in its reserved room", out, message)) << message;
  KrPeLayout before, after;
  const char *reason;
  const KrTestBytes filled = KrTestReadFile(out);
  ASSERT_TRUE(KrPeReadLayout(image.data(), image.size(), before, reason));
  ASSERT_TRUE(KrPeReadLayout(filled.data(), filled.size(), after, reason));
  // The payload uses the entry that is already there, so the count grows by one and not by two.
  EXPECT_EQ(after.section_count, before.section_count + 1) << "only the project is added";
  uint16_t old_index, new_index;
  ASSERT_TRUE(KrPeFindSection(image.data(), before, ".payload", old_index));
  ASSERT_TRUE(KrPeFindSection(filled.data(), after, ".payload", new_index));
  // The same index before and after: the section was filled where it stood and not moved to the
  // end.
  EXPECT_EQ(old_index, new_index);
  KrTestBytes expected = Carried(KrTestBytesOf("payload in its reserved room"));
  const KrTestBytes dumped = dump(out, ".payload");
  // The room keeps its full size although the payload is short. The check also makes the iterator
  // sums below valid.
  ASSERT_GE(dumped.size(), 8192u);
  EXPECT_EQ(KrTestBytes(dumped.begin(), dumped.begin() + expected.size()), expected);
  // The carrier takes 28 + 4 = 32 bytes, and from there to the end of the dump there must be
  // zeros.
  EXPECT_EQ(KrTestBytes(dumped.begin() + expected.size(), dumped.end()), KrTestBytes(dumped.size() - expected.size(), 0))
      << "the rest of the room is zero";

  // 9000 bytes and the length word make 9004, more than the 8192 reserved. A section in the middle
  // is thus refused and not moved. The earlier result was read into memory above, so reusing its
  // path loses nothing.
  EXPECT_FALSE(write(image, KrTestBytesOf("project"), std::string(9000, 'x'), out, message));
  EXPECT_NE(message.find("too small"), std::string::npos) << message;
}

TEST_F(PeWriterTest, RefusesSignedImagesAndFullSectionTables) {
  const KrTestBytes image = KrTestReadFile(*s_folder / "plain.exe");
  KrPeLayout layout;
  const char *reason;
  ASSERT_TRUE(KrPeReadLayout(image.data(), image.size(), layout, reason));
  struct Case {
    const char *what;
    // Where four bytes of the image are overwritten. For the signed case that is 112 + 32 + 4 =
    // 148 bytes into the optional header: four directory entries of 8 bytes are passed over, then
    // the address half of the fifth, which leaves its size.
    size_t offset;
    // A size other than zero makes the image count as signed. For the full table the value is the
    // header size that ends right behind the last entry, at 40 bytes an entry: ten sections put it
    // 400 bytes after the table's start.
    uint32_t value;
    const char *message;
  };
  // The certificate directory is the fifth, after the 64-bit form's 112
  // bytes; headers that end right after the table leave no room.
  const Case kCases[] = {
      {"signed", layout.optional_header_offset + 112 + 4 * 8 + 4, 0x100, "signed"},
      {"no room", layout.optional_header_offset + 60, layout.section_table_offset + 40u * layout.section_count,
       "no room"},
  };
  for (const Case &item : kCases) {
    // Every case bends its own copy, so the signed mark is not still there when the full table is
    // tried.
    KrTestBytes bent = image;
    std::memcpy(bent.data() + item.offset, &item.value, 4);
    std::string message;
    EXPECT_FALSE(write(bent, KrTestBytesOf("p"), "q", *s_folder / "refused.exe", message)) << item.what;
    EXPECT_NE(message.find(item.message), std::string::npos) << message;
  }
}

}  // namespace
