// Finding sections in a real Windows image: a program built by the MinGW-w64
// compiler with a ".payload" section of known bytes, laid out in memory the
// way the Windows loader places an image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/installer/image-section.h"
#include "engine/installer/tests/installer-test-support.h"

namespace {

// Looks up sections by name in an image whose right answers are known. The suite set-up compiles
// the C text in kSource once, and LoadImage spreads the resulting file out by relative address,
// since the search works on memory layout and not on file offsets. The tests share that one image
// and leave it unchanged; the one that needs damaged bytes takes a copy. kPayloadText has to stay
// equal to the literal inside kSource, because the comparison covers its closing zero too.
constexpr char kPayloadText[] = "payload bytes in their own section";

uint32_t U32(const KrTestBytes &bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

uint16_t U16(const KrTestBytes &bytes, size_t offset) {
  uint16_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

// Copies the headers and each section's file data to its relative address.
KrTestBytes LoadImage(const KrTestBytes &file) {
  // The word at 0x3C is the offset of the PE signature. Four signature bytes and the 20-byte file
  // header follow, then the optional header, then the section table.
  const uint32_t nt = U32(file, 0x3C);
  const uint16_t sections = U16(file, nt + 4 + 2);
  const uint16_t optional_size = U16(file, nt + 4 + 16);
  const size_t optional = nt + 4 + 20;
  const uint32_t image_size = U32(file, optional + 56);
  const uint32_t headers_size = U32(file, optional + 60);
  // The zero fill supplies whatever a section has in memory beyond its file data.
  KrTestBytes image(image_size, 0);
  std::memcpy(image.data(), file.data(), headers_size);
  for (uint16_t i = 0; i < sections; ++i) {
    const size_t header = optional + optional_size + 40u * i;
    const uint32_t virtual_size = U32(file, header + 8), address = U32(file, header + 12);
    const uint32_t raw_size = U32(file, header + 16), raw_offset = U32(file, header + 20);
    // File data is padded to the file's alignment, so the smaller size wins: 35 bytes of payload
    // padded to 512 copy as 35. A virtual size of 0 falls back to the raw size.
    std::memcpy(image.data() + address, file.data() + raw_offset, std::min(raw_size, virtual_size ? virtual_size : raw_size));
  }
  return image;
}

class ImageSectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new KrTestFolder;
    const std::string source = *s_folder / "carrier.c";
    // The closing zero of the array is left out of the source file.
    KrTestWriteFile(source, KrTestBytes(kSource, kSource + sizeof(kSource) - 1));
    ASSERT_TRUE(KrTestRun("x86_64-w64-mingw32-gcc -O1 -o '" + *s_folder / "carrier.exe" + "' '" + source + "'"));
    s_image = new KrTestBytes(LoadImage(KrTestReadFile(*s_folder / "carrier.exe")));
  }
  static void TearDownTestSuite() {
    delete s_image;
    delete s_folder;
  }

  static constexpr char kSource[] =
      "__attribute__((section(\".payload\"), used)) const char payload[] = \"payload bytes in their own section\";\n"
      "int main(void) { return payload[0]; }\n";
  static inline KrTestFolder *s_folder = nullptr;
  static inline KrTestBytes *s_image = nullptr;
};

TEST_F(ImageSectionTest, FindsTheNamedSectionAtItsLoadedAddress) {
  uint32_t size = 0;
  const uint8_t *data = KrImageFindSectionIn(s_image->data(), ".payload", size);
  ASSERT_NE(data, nullptr);
  // The section may be larger than the text, so only a lower bound is checked.
  ASSERT_GE(size, sizeof(kPayloadText));
  EXPECT_EQ(std::memcmp(data, kPayloadText, sizeof(kPayloadText)), 0);
}

TEST_F(ImageSectionTest, NamesMatchByTheirStartWithinEightCharacters) {
  uint32_t size = 0;
  const uint8_t *payload = KrImageFindSectionIn(s_image->data(), ".payload", size);
  EXPECT_EQ(KrImageFindSectionIn(s_image->data(), ".pay", size), payload);
  EXPECT_EQ(KrImageFindSectionIn(s_image->data(), ".payloadandmore", size), payload)
      << "only the first eight characters are compared";
  EXPECT_NE(KrImageFindSectionIn(s_image->data(), ".text", size), nullptr);
  // Shares ".p" with the payload section and differs at the third character.
  EXPECT_EQ(KrImageFindSectionIn(s_image->data(), ".project", size), nullptr);
}

TEST_F(ImageSectionTest, BytesThatAreNoImageHaveNoSections) {
  const uint8_t not_an_image[128] = {'Z', 'M'};
  uint32_t size = 0;
  EXPECT_EQ(KrImageFindSectionIn(not_an_image, ".payload", size), nullptr);
  EXPECT_EQ(KrImageFindSectionIn(nullptr, ".payload", size), nullptr);
  // Only the PE signature is damaged, so the refusal can't come from the check of the first two
  // bytes.
  KrTestBytes wrong_signature = *s_image;
  wrong_signature[U32(*s_image, 0x3C)] = 'X';
  EXPECT_EQ(KrImageFindSectionIn(wrong_signature.data(), ".payload", size), nullptr);
}

}  // namespace
