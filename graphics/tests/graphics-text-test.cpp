// Platform text's portable half: the bounded cache, and width measuring that
// goes to the platform once per text, font and transform, under a stand-in
// platform that counts its calls.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/cache.h"
#include "graphics/tests/graphics-fixture.h"
#include "graphics/text.h"

namespace {

void Store(KrGCache *cache, const std::string &text, uint64_t value) {
  const uint8_t *key = reinterpret_cast<const uint8_t *>(text.data());
  KrGCacheStore(cache, key, uint32_t(text.size()), KrGCacheHash(key, uint32_t(text.size())), &value, 8);
}

uint64_t Fetch(KrGCache *cache, const std::string &text) {
  const uint8_t *key = reinterpret_cast<const uint8_t *>(text.data());
  const uint8_t *found = KrGCacheFetch(cache, key, uint32_t(text.size()), KrGCacheHash(key, uint32_t(text.size())));
  uint64_t value = 0;
  if (found != nullptr) std::memcpy(&value, found, 8);
  return value;
}

TEST(GraphicsCacheTest, StoresFetchesAndReplaces) {
  KrGCache *cache;
  ASSERT_TRUE(KrGCacheCreate(64, 32, 4096, cache));
  Store(cache, "alpha", 1);
  Store(cache, "beta", 2);
  Store(cache, "alpha", 3);
  EXPECT_EQ(Fetch(cache, "alpha"), 3u);
  EXPECT_EQ(Fetch(cache, "beta"), 2u);
  EXPECT_EQ(Fetch(cache, "gamma"), 0u);
  EXPECT_EQ(cache->entry_count, 2u);
  EXPECT_EQ(cache->byte_count, 64u * 24 + 32 + 9);
  KrGCacheFlush(cache);
  EXPECT_EQ(Fetch(cache, "alpha"), 0u);
  EXPECT_EQ(cache->entry_count, 0u);
  EXPECT_EQ(cache->byte_count, 64u * 24 + 32);
  KrGCacheDestroy(cache);

  // The table's own bytes must leave room for keys.
  EXPECT_FALSE(KrGCacheCreate(10, 5, 10 * 24 + 32, cache));
  ASSERT_TRUE(KrGCacheCreate(10, 5, 10 * 24 + 33, cache));
  KrGCacheDestroy(cache);
}

TEST(GraphicsCacheTest, AKeyInPartsIsStoredAsOneRunOfBytes) {
  KrGCache *cache;
  ASSERT_TRUE(KrGCacheCreate(64, 32, 4096, cache));
  auto key = [](const char *head, const char *tail) {
    return KrGCacheKey{reinterpret_cast<const uint8_t *>(head), uint32_t(std::strlen(head)),
                       reinterpret_cast<const uint8_t *>(tail), uint32_t(std::strlen(tail))};
  };
  const uint32_t hash = 0x12345678;
  const uint64_t value = 5;
  KrGCacheStore(cache, key("word", " tail"), hash, &value, 8);
  EXPECT_EQ(cache->byte_count, 64u * 24 + 32 + 9);
  struct Case {
    const char *head, *tail;
    bool found;
  };
  const Case kCases[] = {
      {"word", " tail", true}, {"wor", "d tail", true}, {"word tail", "", true},
      {"word", " tale", false}, {"word", " tai", false}, {"word", " tails", false},
  };
  for (const Case &c : kCases) {
    const uint8_t *found = KrGCacheFetch(cache, key(c.head, c.tail), hash);
    EXPECT_EQ(found != nullptr, c.found) << c.head << "|" << c.tail;
  }
  KrGCacheDestroy(cache);
}

TEST(GraphicsCacheTest, KeysOfEveryShortLengthAndSplitAreStoredByteForByte) {
  // Distinct bytes, so that a byte stored at the wrong place, or not at all,
  // makes the key read as absent as one run and present as another.
  uint8_t bytes[70];
  for (uint32_t i = 0; i < sizeof bytes; ++i) bytes[i] = uint8_t(i * 37 + 11);
  for (uint32_t length = 1; length <= 70; ++length) {
    for (uint32_t split = 0; split <= length; ++split) {
      KrGCache *cache;
      ASSERT_TRUE(KrGCacheCreate(16, 8, 100000, cache));
      const uint32_t hash = KrGCacheHash(bytes, length);
      const uint64_t value = 7;
      KrGCacheStore(cache, KrGCacheKey{bytes, split, bytes + split, length - split}, hash, &value, 8);
      EXPECT_NE(KrGCacheFetch(cache, bytes, length, hash), nullptr) << length << " bytes split at " << split;
      uint8_t other[70];
      std::memcpy(other, bytes, length);
      other[length / 2] ^= 1;
      EXPECT_EQ(KrGCacheFetch(cache, other, length, hash), nullptr) << length << " bytes split at " << split;
      KrGCacheDestroy(cache);
    }
  }
}

TEST(GraphicsCacheTest, EveryByteOfAKeyOfAnyLengthChangesItsHash) {
  // A byte the hash leaves out would send every key differing only there to
  // one slot; lengths round each of the hash's steps, from a seed or none.
  uint8_t bytes[48];
  for (uint32_t i = 0; i < sizeof bytes; ++i) bytes[i] = uint8_t(i * 37 + 11);
  for (const uint64_t seed : {uint64_t(0), uint64_t(0x0123456789ABCDEFu)}) {
    std::vector<uint32_t> empty_and_short;
    for (uint32_t length = 0; length <= sizeof bytes; ++length) {
      const uint32_t hash = KrGCacheHashFinish(KrGCacheHashBytes(seed, bytes, length));
      empty_and_short.push_back(hash);
      for (uint32_t at = 0; at < length; ++at) {
        uint8_t other[sizeof bytes];
        std::memcpy(other, bytes, length);
        other[at] ^= 0x40;
        EXPECT_NE(KrGCacheHashFinish(KrGCacheHashBytes(seed, other, length)), hash) << length << " bytes, at " << at;
      }
    }
    std::sort(empty_and_short.begin(), empty_and_short.end());
    EXPECT_EQ(std::adjacent_find(empty_and_short.begin(), empty_and_short.end()), empty_and_short.end())
        << "keys that are prefixes of one another share a hash";
  }
}

TEST(GraphicsCacheTest, KeysOfOneHashDifferingInAnyByteAreToldApart) {
  // One run of keys from a home slot in the table's middle, at its start,
  // and at its end, where the run wraps round.
  for (const uint32_t hash : {0x9ABCDEF0u, 0x00000000u, 0xFFFFFFFFu}) {
    KrGCache *cache;
    ASSERT_TRUE(KrGCacheCreate(64, 32, 100000, cache));
    for (uint32_t length = 1; length <= 40; ++length) {
      const std::string stored(length, 'a');
      const uint64_t value = length;
      KrGCacheStore(cache, reinterpret_cast<const uint8_t *>(stored.data()), length, hash, &value, 8);
      for (uint32_t at = 0; at < length; ++at) {
        std::string other = stored;
        other[at] = 'b';
        EXPECT_EQ(KrGCacheFetch(cache, reinterpret_cast<const uint8_t *>(other.data()), length, hash), nullptr)
            << length << " bytes, differing at " << at;
      }
      const uint8_t *found = KrGCacheFetch(cache, reinterpret_cast<const uint8_t *>(stored.data()), length, hash);
      ASSERT_NE(found, nullptr) << length;
      EXPECT_EQ(found[0], length);
    }
    KrGCacheDestroy(cache);
  }
}

TEST(GraphicsCacheTest, EvictionKeepsWithinItsBounds) {
  KrGCache *cache;
  ASSERT_TRUE(KrGCacheCreate(16, 8, 16 * 24 + 32 + 40, cache));
  for (int i = 0; i < 200; ++i) {
    std::string key = "key " + std::to_string(i);
    Store(cache, key, uint64_t(i) + 1);
    EXPECT_EQ(Fetch(cache, key), uint64_t(i) + 1) << i;
    EXPECT_LE(cache->entry_count, 8u);
    // Eviction runs before a store, so one key may take the bytes over.
    EXPECT_LT(cache->byte_count, 16u * 24 + 32 + 40 + 8);
  }
  KrGCacheDestroy(cache);

  // A full table of one slot takes each new key over in its slot.
  ASSERT_TRUE(KrGCacheCreate(1, 5, 1000, cache));
  Store(cache, "one", 1);
  Store(cache, "three", 2);
  EXPECT_EQ(cache->entry_count, 1u);
  EXPECT_EQ(cache->byte_count, 24u + 32 + 5);
  KrGCacheDestroy(cache);
}

// The keys the cache answers for, each stored with its index plus one.
uint32_t KeysFound(KrGCache *cache, const std::vector<std::string> &keys) {
  uint32_t found = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const uint64_t value = Fetch(cache, keys[k]);
    if (value == 0) continue;
    EXPECT_EQ(value, k + 1) << keys[k];
    found += 1;
  }
  return found;
}

TEST(GraphicsCacheTest, EvictionStrandsNoKeyBehindTheSlotItEmpties) {
  // Half full, so keys share runs of probed slots; every key the cache still
  // counts must be found, whichever of its neighbours went. Keys are padded
  // to lengths around the 64 bytes up to which they are kept beside their
  // slots rather than on their own, so that both kinds move as runs close.
  KrGCache *cache;
  ASSERT_TRUE(KrGCacheCreate(16, 8, 100000, cache));
  const size_t kPadded[] = {0, 63, 64, 65, 100};
  std::vector<std::string> keys;
  for (int i = 0; i < 400; ++i) {
    std::string key = "word " + std::to_string(i);
    key.resize(std::max(key.size(), kPadded[size_t(i) % std::size(kPadded)]), '.');
    keys.push_back(key);
    Store(cache, keys.back(), uint64_t(i) + 1);
    ASSERT_EQ(KeysFound(cache, keys), cache->entry_count) << "after storing " << keys.back();
  }
  KrGCacheDestroy(cache);
}

TEST(GraphicsCacheTest, NearlyFullTablesFindEveryKeyTheyHoldAsKeysComeAndGo) {
  // Tables whose entry bound is near their slot count, of sizes that leave
  // part of the table's last stretch of slots unused, so that many keys are
  // stored away from where their probes start, and go again at random.
  struct Case {
    uint32_t slots, entries;
  };
  const Case kCases[] = {{20, 19}, {48, 47}, {33, 33}, {3, 3}};
  for (const Case &c : kCases) {
    KrGCache *cache;
    ASSERT_TRUE(KrGCacheCreate(c.slots, c.entries, 100000, cache));
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
      keys.push_back("key " + std::to_string(i * 7919));
      Store(cache, keys.back(), uint64_t(i) + 1);
      ASSERT_LE(cache->entry_count, c.entries);
      ASSERT_EQ(KeysFound(cache, keys), cache->entry_count) << c.slots << " slots, after storing " << keys.back();
    }
    KrGCacheFlush(cache);
    for (const std::string &key : keys) EXPECT_EQ(Fetch(cache, key), 0u) << key;
    Store(cache, keys[0], 5);
    EXPECT_EQ(Fetch(cache, keys[0]), 5u);
    KrGCacheDestroy(cache);
  }
}

// The keys evicted, one a store, from a half-full table at its entry bound
// that is refilled with the same keys before each store; its draws are
// seeded from the C library's generator when it is made.
std::vector<uint32_t> EvictedKeys(unsigned seed, uint32_t stores) {
  std::srand(seed);
  KrGCache *cache;
  if (!KrGCacheCreate(64, 32, 100000, cache)) return {};
  std::vector<uint32_t> evicted;
  for (uint32_t store = 0; store < stores; ++store) {
    KrGCacheFlush(cache);
    for (uint32_t k = 0; k < 32; ++k) Store(cache, "key " + std::to_string(k), k + 1);
    Store(cache, "new", 99);
    for (uint32_t k = 0; k < 32; ++k)
      if (Fetch(cache, "key " + std::to_string(k)) == 0) evicted.push_back(k);
  }
  KrGCacheDestroy(cache);
  return evicted;
}

TEST(GraphicsCacheTest, EvictionDrawsEveryKeyAlikeFromTheSeededGenerator) {
  const std::vector<uint32_t> evicted = EvictedKeys(1, 16000);
  ASSERT_EQ(evicted.size(), 16000u);
  // 500 a key expected, a standard deviation of about 22: a key at the head
  // or inside a run of probed slots is as likely to go as any other.
  std::vector<uint32_t> counts(32);
  for (uint32_t k : evicted) counts[k] += 1;
  for (uint32_t k = 0; k < 32; ++k) {
    EXPECT_GT(counts[k], 400u) << "key " << k;
    EXPECT_LT(counts[k], 600u) << "key " << k;
  }
  EXPECT_EQ(EvictedKeys(1, 64), std::vector<uint32_t>(evicted.begin(), evicted.begin() + 64));
  EXPECT_NE(EvictedKeys(2, 64), EvictedKeys(1, 64));
}

TEST(GraphicsCacheTest, EvictionAtTheBoundTakesTheKeysAtRunHeadsNoMoreOftenThanTheRest) {
  // A table kept at its entry bound by a stream of new keys, each store
  // evicting one: a key whose slot follows an empty one, the head of its
  // run, must go no more often than its share of the keys, whichever way
  // the evictions pick their keys ahead of time.
  std::srand(3);
  KrGCache *cache;
  ASSERT_TRUE(KrGCacheCreate(64, 32, 100000, cache));
  auto hashes = [cache] {
    std::vector<uint32_t> held;
    for (uint32_t at = 0; at < cache->slot_count; ++at)
      if (cache->tags[at] != 0) held.push_back(cache->slots[at].hash);
    std::sort(held.begin(), held.end());
    return held;
  };
  double heads_expected = 0;
  uint32_t heads_evicted = 0, evictions = 0;
  for (uint32_t store = 0; store < 20000; ++store) {
    std::vector<uint32_t> heads;
    for (uint32_t at = 0; at < cache->slot_count; ++at)
      if (cache->tags[at] != 0 && cache->tags[(at + cache->slot_count - 1) % cache->slot_count] == 0)
        heads.push_back(cache->slots[at].hash);
    const std::vector<uint32_t> before = hashes();
    const std::string key = "stream " + std::to_string(store);
    Store(cache, key, 1);
    if (before.size() < 32) continue;
    const std::vector<uint32_t> after = hashes();
    std::vector<uint32_t> gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    ASSERT_EQ(gone.size(), 1u) << store;
    evictions += 1;
    heads_expected += double(heads.size()) / double(before.size());
    heads_evicted += std::find(heads.begin(), heads.end(), gone[0]) != heads.end();
  }
  KrGCacheDestroy(cache);
  ASSERT_GT(evictions, 19000u);
  // About 5,400 heads expected, a standard deviation of about 60.
  EXPECT_NEAR(double(heads_evicted), heads_expected, 0.05 * heads_expected);
}

TEST(GraphicsCacheTest, AKeyStoredWithZeroNeverAnswersForAnother) {
  KrGCache *cache;
  ASSERT_TRUE(KrGCacheCreate(4, 3, 1000, cache));
  Store(cache, "zero", 0);
  EXPECT_EQ(Fetch(cache, "zero"), 0u);
  // Whichever key next probes the zero-valued slot takes it over.
  for (const char *other : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    Store(cache, other, 7);
    EXPECT_EQ(Fetch(cache, other), 7u) << other;
    EXPECT_EQ(Fetch(cache, "zero"), 0u) << other;
    KrGCacheFlush(cache);
    Store(cache, "zero", 0);
  }
  KrGCacheDestroy(cache);
}

// A fetch that places the key on a miss, then the value set, answers and
// evicts as a fetch and a store do: two tables made from one seed, at their
// entry bound (16 slots) and, with long keys, at their byte bound (64 slots),
// with keys stored as zero among them, hold the same keys throughout.
TEST(GraphicsCacheTest, FetchOrPlaceActsAsAFetchAndAStore) {
  struct Case {
    uint32_t slots, entries, bytes, key_repeat;
  };
  const Case kCases[] = {{16, 8, 100000, 1}, {64, 32, 64 * 24 + 32 + 400, 6}};
  for (const Case &c : kCases) {
    std::srand(7);
    KrGCache *split, *joined;
    ASSERT_TRUE(KrGCacheCreate(c.slots, c.entries, c.bytes, split));
    std::srand(7);
    ASSERT_TRUE(KrGCacheCreate(c.slots, c.entries, c.bytes, joined));
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
      std::string key;
      for (uint32_t r = 0; r < c.key_repeat; ++r) key += "k" + std::to_string(i);
      keys.push_back(key);
    }
    uint32_t random = 12345;
    for (int step = 0; step < 4000; ++step) {
      random = random * 1103515245u + 12345u;
      const std::string &text = keys[(random >> 16) % keys.size()];
      const uint64_t value = text.size() % 7 == 0 ? 0 : text.size() + (random >> 28);
      const uint8_t *key = reinterpret_cast<const uint8_t *>(text.data());
      const uint32_t hash = KrGCacheHash(key, uint32_t(text.size()));
      const uint64_t before = Fetch(split, text);
      if (before == 0) Store(split, text, value);
      uint32_t slot;
      const uint8_t *found = KrGCacheFetchOrPlace(joined, KrGCacheKey{key, uint32_t(text.size()), nullptr, 0}, hash, slot);
      uint64_t answer = 0;
      if (found != nullptr) std::memcpy(&answer, found, 8);
      else KrGCacheSetValue(joined, slot, hash, &value, 8);
      ASSERT_EQ(answer, before) << "step " << step;
      ASSERT_EQ(joined->entry_count, split->entry_count) << "step " << step;
      ASSERT_EQ(joined->byte_count, split->byte_count) << "step " << step;
    }
    for (const std::string &text : keys) EXPECT_EQ(Fetch(joined, text), Fetch(split, text)) << text;
    KrGCacheDestroy(split);
    KrGCacheDestroy(joined);
  }
}

// A platform whose widths are the number of code units times the font size,
// or zero for texts starting with 'z'.
int s_measures = 0;
bool StandInMeasure(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  s_measures += 1;
  r_width = text[0] == u'z' ? 0.0f : float(count * font.size);
  return true;
}
bool StandInBounds(const char16_t *text, uint32_t count, const KrGFont &, KrGRectangle &r_bounds) {
  for (uint32_t i = 0; i < count; ++i)
    if (text[i] == u'\n') return false;
  r_bounds = {0, -10, float(count), 12};
  return true;
}
const KrGTextPlatform kStandIn = {nullptr, nullptr, nullptr, StandInMeasure, StandInBounds,
                                  nullptr, nullptr, nullptr};

class PlatformTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KrGTextSetPlatform(&kStandIn);
    ASSERT_TRUE(KrGInitialize());
    s_measures = 0;
  }
  void TearDown() override {
    KrGFinalize();
    KrGTextSetPlatform(nullptr);
  }
  float Measure(const std::u16string &text, const KrGFont &font, KrGAffineTransform transform = {1, 0, 0, 1, 0, 0}) {
    return KrGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2), font, transform);
  }
};

TEST_F(PlatformTextTest, WidthsAreMeasuredOncePerTextFontAndTransform) {
  KrGFont font = {reinterpret_cast<void *>(0x1234), 12, 0, 0, 0, 0, 0};
  EXPECT_EQ(Measure(u"", font), 0);
  EXPECT_EQ(s_measures, 0);
  EXPECT_EQ(Measure(u"abc", font), 36);
  EXPECT_EQ(Measure(u"abc", font), 36);
  EXPECT_EQ(s_measures, 1);
  // Translation is not part of the key; the linear part is.
  EXPECT_EQ(Measure(u"abc", font, {1, 0, 0, 1, 50, 7}), 36);
  EXPECT_EQ(s_measures, 1);
  Measure(u"abc", font, {2, 0, 0, 2, 0, 0});
  EXPECT_EQ(s_measures, 2);

  struct Case {
    const char *name;
    KrGFont font;
  };
  const Case kCases[] = {
      {"printer font", {font.handle, 12, 0, 0, 0, 0, 1}},
      {"monospaced", {font.handle, 12, 7, 0, 0, 0, 0}},
      {"another size", {font.handle, 13, 0, 0, 0, 0, 0}},
      {"another handle", {reinterpret_cast<void *>(0x1235), 12, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : kCases) {
    int before = s_measures;
    Measure(u"abc", c.font);
    Measure(u"abc", c.font);
    EXPECT_EQ(s_measures, before + 1) << c.name;
  }

  // A width of exactly 0 reads as nothing stored.
  EXPECT_EQ(Measure(u"zz", font), 0);
  EXPECT_EQ(Measure(u"zz", font), 0);
  EXPECT_EQ(s_measures, 2 + 4 + 2);

  // Texts longer than 65535 bytes are never cached; unaligned bytes measure.
  std::u16string longer(32768, u'x');
  Measure(longer, font);
  Measure(longer, font);
  EXPECT_EQ(s_measures, 10);
  std::vector<uint8_t> odd(7, 0);
  std::memcpy(odd.data() + 1, u"abc", 6);
  EXPECT_EQ(KrGContextMeasurePlatformText(nullptr, odd.data() + 1, 6, font, {1, 0, 0, 1, 0, 0}), 36);

  KrGTextCacheFlush();
  Measure(u"abc", font);
  EXPECT_EQ(s_measures, 11);
}

// A measurer keys its texts as the one-off measuring does, so each finds
// what the other stored, in its own font and transform only.
TEST_F(PlatformTextTest, AMeasurerSharesTheCacheWithOneOffMeasuring) {
  const KrGFont font = {reinterpret_cast<void *>(0x1234), 12, 0, 0, 0, 0, 0};
  const KrGTextMeasurer measurer(font, {1, 0, 0, 1, 3, 4});
  const std::u16string abc = u"abc", word = u"word", longer(32768, u'x');
  EXPECT_EQ(measurer.measure(abc.data(), 3), 36);
  EXPECT_EQ(Measure(abc, font), 36);
  EXPECT_EQ(measurer.measure(abc.data(), 3), 36);
  EXPECT_EQ(s_measures, 1);
  EXPECT_EQ(Measure(word, font), 48);
  EXPECT_EQ(measurer.measure(word.data(), 4), 48);
  EXPECT_EQ(s_measures, 2);
  // Texts of one length apart and a prefix are keys of their own.
  EXPECT_EQ(measurer.measure(abc.data(), 2), 24);
  EXPECT_EQ(s_measures, 3);
  const KrGTextMeasurer scaled(font, {2, 0, 0, 2, 0, 0});
  const KrGTextMeasurer printer({font.handle, 12, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0});
  scaled.measure(abc.data(), 3);
  printer.measure(abc.data(), 3);
  EXPECT_EQ(s_measures, 5);
  EXPECT_EQ(measurer.measure(abc.data(), 0), 0);
  measurer.measure(longer.data(), uint32_t(longer.size()));
  measurer.measure(longer.data(), uint32_t(longer.size()));
  EXPECT_EQ(s_measures, 7);
}

TEST_F(PlatformTextTest, ImageBoundsAndAMissingPlatform) {
  KrGFont font = {nullptr, 12, 0, 0, 0, 0, 0};
  KrGRectangle bounds;
  std::u16string one = u"ab", two = u"a\nb";
  ASSERT_TRUE(KrGContextMeasurePlatformTextImageBounds(nullptr, one.data(), 4, font, {1, 0, 0, 1, 0, 0}, bounds));
  EXPECT_EQ(bounds.width, 2);
  EXPECT_FALSE(KrGContextMeasurePlatformTextImageBounds(nullptr, two.data(), 6, font, {1, 0, 0, 1, 0, 0}, bounds));
  // Without a platform nothing is drawn, widths are 0 and the rest fails.
  KrGFinalize();
  KrGTextSetPlatform(nullptr);
  ASSERT_TRUE(KrGInitialize());
  EXPECT_EQ(Measure(u"abc", font), 0);
  EXPECT_FALSE(KrGContextMeasurePlatformTextImageBounds(nullptr, one.data(), 4, font, {1, 0, 0, 1, 0, 0}, bounds));
  __KrProperList *families;
  EXPECT_FALSE(KrGFontListFamilies(families));
  Context context(4, 4);
  KrGContextDrawPlatformText(context.c, one.data(), 4, {0, 2}, font, false);
  EXPECT_EQ(context.Pixel(1, 1), 0u);
}

}  // namespace
