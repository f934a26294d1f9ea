// The tagged dictionary and its blob against tagged-dictionary-blob.py, which
// builds the same blobs and checksums with python3's struct and zlib.
#include "engine/runtime/tagged-dictionary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string RunScript(const std::string &arguments) {
  const std::string script = KR_TEST_DIR "/tagged-dictionary-blob.py";
  std::string command = "python3 '" + script + "' " + arguments;
  FILE *pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr) return "";
  std::string output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
  EXPECT_EQ(pclose(pipe), 0) << command;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::string Hex(const void *bytes, uint32_t size) {
  std::string hex;
  char digits[3];
  for (uint32_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char *>(bytes)[i]);
    hex += digits;
  }
  return hex;
}

std::string Bytes(const std::string &hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

uint32_t Tag(const char *name) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint8_t(name[3]);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The python arguments for entries in blob order.
std::string Arguments(const Entries &entries) {
  std::string arguments = "blob";
  for (const auto &[tag, data] : entries) arguments += " " + tag + "=" + Hex(data.data(), uint32_t(data.size()));
  return arguments;
}

const Entries kBlobCases[] = {
    {},
    {{"NMEA", "hi"}},
    {{"NMEA", "Printer"}, {"W32A", std::string("\x01\x02\x03\x04\x05", 5)}},
    {{"ABCD", ""}, {"EFGH", "four"}, {"IJKL", std::string(1000, '\xFF')}},
};

TEST(TaggedDictionaryTest, PicklesAsThePythonBuilderDoes) {
  for (const Entries &entries : kBlobCases) {
    KrDictionary dictionary;
    KrDictionaryInit(dictionary);
    // New tags go to the head, so the last set is written first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      KrCStringView bytes(entry->second.data(), uint32_t(entry->second.size()));
      ASSERT_TRUE(KrDictionarySet(dictionary, Tag(entry->first.c_str()), bytes));
    }
    void *blob;
    uint32_t size;
    KrDictionaryPickle(dictionary, blob, size);
    ASSERT_NE(blob, nullptr);
    std::string expected = RunScript(Arguments(entries));
    EXPECT_EQ(Hex(blob, size), expected);
    KrDictionary copy;
    KrDictionaryInit(copy);
    EXPECT_TRUE(KrDictionaryUnpickle(copy, blob, size));
    for (const auto &[tag, data] : entries) {
      KrCStringView bytes;
      ASSERT_TRUE(KrDictionaryGet(copy, Tag(tag.c_str()), bytes));
      EXPECT_EQ(std::string(bytes.data, bytes.length), data);
    }
    KrRawArrayFree(blob);
    KrDictionaryClear(copy);
    KrDictionaryClear(dictionary);
    EXPECT_EQ(dictionary, nullptr);
  }
}

TEST(TaggedDictionaryTest, AnEmptyDictionaryIsTheTwelveByteHeader) {
  KrDictionary dictionary;
  KrDictionaryInit(dictionary);
  void *blob;
  uint32_t size;
  KrDictionaryPickle(dictionary, blob, size);
  EXPECT_EQ(std::string(static_cast<char *>(blob), size), std::string("QDCT\0\0\0\x0C\0\0\0\x01", 12));
  EXPECT_TRUE(KrDictionaryUnpickle(dictionary, blob, size));
  EXPECT_EQ(dictionary, nullptr);
  KrRawArrayFree(blob);
}

TEST(TaggedDictionaryTest, UnpicklingReversesTheOrderAndTheLastDuplicateWins) {
  std::string blob = Bytes(RunScript("blob AAAA=01 BBBB=0202 AAAA=030303"));
  KrDictionary dictionary;
  KrDictionaryInit(dictionary);
  ASSERT_TRUE(KrDictionaryUnpickle(dictionary, blob.data(), uint32_t(blob.size())));
  KrCStringView bytes;
  ASSERT_TRUE(KrDictionaryGet(dictionary, Tag("AAAA"), bytes));
  EXPECT_EQ(std::string(bytes.data, bytes.length), "\x03\x03\x03");
  EXPECT_FALSE(KrDictionaryGet(dictionary, Tag("CCCC"), bytes));
  EXPECT_EQ(KrDictionaryFindEntry(dictionary, Tag("CCCC")), nullptr);
  void *pickled;
  uint32_t size;
  KrDictionaryPickle(dictionary, pickled, size);
  EXPECT_EQ(Hex(pickled, size), RunScript("blob BBBB=0202 AAAA=030303"));
  KrRawArrayFree(pickled);
  KrDictionaryClear(dictionary);
}

TEST(TaggedDictionaryTest, AFiveByteEntryTakesSixteenBytes) {
  KrDictionary dictionary;
  KrDictionaryInit(dictionary);
  ASSERT_TRUE(KrDictionarySet(dictionary, Tag("W32A"), KrCStringView("12345")));
  ASSERT_TRUE(KrDictionarySet(dictionary, Tag("W32A"), KrCStringView("abcde")));
  void *blob;
  uint32_t size;
  KrDictionaryPickle(dictionary, blob, size);
  ASSERT_EQ(size, 12u + 16u);
  EXPECT_EQ(std::string(static_cast<char *>(blob) + 12, 16), std::string("W32A\0\0\0\x05" "abcde\0\0\0", 16));
  KrRawArrayFree(blob);
  KrDictionaryClear(dictionary);
}

// Every one-byte change after the header, and every malformed header or
// overrunning entry, is refused.
TEST(TaggedDictionaryTest, RefusesDamagedBlobs) {
  std::string good = Bytes(RunScript("blob NMEA=414243 W32A=0102030405"));
  for (size_t i = 12; i < good.size(); ++i) {
    std::string damaged = good;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    KrDictionary dictionary;
    KrDictionaryInit(dictionary);
    EXPECT_FALSE(KrDictionaryUnpickle(dictionary, damaged.data(), uint32_t(damaged.size()))) << i;
    KrDictionaryClear(dictionary);
  }
  struct Case {
    std::string blob;
    const char *why;
  };
  std::string overrun = Bytes(RunScript("blob NMEA=41424344"));
  overrun.resize(overrun.size() - 4);
  // The entry claims four bytes that are gone; header and checksum agree.
  overrun[7] = static_cast<char>(overrun.size());
  uint32_t sum = KrDictionaryChecksum(overrun.data() + 12, uint32_t(overrun.size() - 12));
  for (int i = 0; i < 4; ++i) overrun[8 + i] = static_cast<char>(sum >> (24 - 8 * i));
  const Case kCases[] = {
      {good.substr(0, 11), "short"},
      {"QDCX" + good.substr(4), "magic"},
      {good + std::string(4, '\0'), "length"},
      {overrun, "overrun"},
  };
  for (const Case &c : kCases) {
    KrDictionary dictionary;
    KrDictionaryInit(dictionary);
    EXPECT_FALSE(KrDictionaryUnpickle(dictionary, c.blob.data(), uint32_t(c.blob.size()))) << c.why;
    KrDictionaryClear(dictionary);
  }
}

TEST(TaggedDictionaryTest, ChecksumIsAdler32UpToItsLimit) {
  EXPECT_EQ(KrDictionaryChecksum("abc", 3), 0x024D0127u);
  struct Case {
    int byte;
    uint32_t length;
  };
  const Case kCases[] = {{0, 0}, {255, 1}, {255, 5552}, {255, 5803}, {255, 5804}, {128, 20000}, {255, 100000}};
  for (const Case &c : kCases) {
    std::string body(c.length, static_cast<char>(c.byte));
    char expected[32];
    std::snprintf(expected, sizeof expected, "%08x", KrDictionaryChecksum(body.data(), c.length));
    std::string answer = RunScript("checksum " + std::to_string(c.byte) + " " + std::to_string(c.length));
    EXPECT_EQ(answer.substr(0, 8), expected) << c.length;
    if (c.length <= 5803) {
      EXPECT_EQ(answer.substr(9), expected) << c.length;
    }
  }
}

}  // namespace
