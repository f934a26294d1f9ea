// Finding an existing name, the step behind every message, handler and key
// lookup, beside finding a string in a std::unordered_set. Each pair reports
// its baseline's time and the ratio of the two.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench-support.h"

namespace {

const KrBenchFoundation s_started;

constexpr size_t kNameCount = 1000;

// Texts shaped like the names scripts use: a word, a number, a suffix.
template <typename Text>
std::vector<Text> MakeTexts() {
  const char *const kWords[] = {"mouseUp", "openCard", "textColor", "hilite", "payloadProgress"};
  std::vector<Text> texts;
  for (size_t i = 0; i < kNameCount; ++i) {
    std::string text = kWords[i % 5] + std::to_string(i) + "Handler";
    texts.emplace_back(text.begin(), text.end());
  }
  return texts;
}

bool CreateName(const std::string &text, __KrName *&r_name) {
  return KrNameCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), r_name);
}

bool CreateName(const std::u16string &text, __KrName *&r_name) {
  return KrNameCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), r_name);
}

// Keeps the names alive, so that every lookup finds an existing one.
class HeldNames {
 public:
  template <typename Text>
  explicit HeldNames(const std::vector<Text> &texts) {
    for (const Text &text : texts) {
      __KrName *name;
      if (CreateName(text, name)) m_names.push_back(name);
    }
  }
  ~HeldNames() {
    for (__KrName *name : m_names) KrValueRelease(name);
  }

 private:
  std::vector<__KrName *> m_names;
};

// Native text (std::string) and UTF-16 text (std::u16string) of existing names.
template <typename Text>
void BM_NameFindExisting(benchmark::State &state) {
  const std::vector<Text> texts = MakeTexts<Text>();
  HeldNames held(texts);
  std::unordered_set<Text> set(texts.begin(), texts.end());
  size_t i = 0;
  size_t j = 0;
  KrBenchBesideBaseline(
      state,
      [&] {
        __KrName *name;
        CreateName(texts[i++ % kNameCount], name);
        benchmark::DoNotOptimize(name);
        KrValueRelease(name);
      },
      [&] { benchmark::DoNotOptimize(set.find(texts[j++ % kNameCount])); });
}
BENCHMARK_TEMPLATE(BM_NameFindExisting, std::string);
BENCHMARK_TEMPLATE(BM_NameFindExisting, std::u16string);

}  // namespace

BENCHMARK_MAIN();
