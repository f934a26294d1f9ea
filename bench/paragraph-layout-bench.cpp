// Laying out a megabyte of styled text (paragraphs of words in runs of three
// fonts) at a field width, beside ICU's line-break iterator walking every
// break opportunity of the same paragraphs, which is the least a layout must
// find. Widths come from a text engine of fixed advances, so the layout's own
// work is what is timed.
//
// Two texts: words drawn from a vocabulary as often as words come in natural
// text (Zipf's law), and words of random letters, where hardly a word comes
// twice and nearly every measurement misses the text cache.
#include <benchmark/benchmark.h>
#include <unicode/ubrk.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/text.h"

namespace {

const KrBenchFoundation s_started;

struct Face {
  uint16_t size;
  KrPlatformFont font;
};
std::deque<Face> s_faces;

void *CreateTable() { return &s_faces; }
void DestroyTable(void *) {}
KrPlatformFont *LookupFont(void *, __KrName *, uint16_t &x_size, KrTextStyle, bool) {
  for (Face &face : s_faces)
    if (face.size == x_size) return &face.font;
  Face &face = s_faces.emplace_back();
  face.size = x_size;
  face.font = {&face, x_size, 0, x_size * 0.8f, x_size * 0.25f, x_size * 0.125f, x_size * 0.5f};
  return &face.font;
}
bool Measure(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  const float size = static_cast<const Face *>(font.handle)->size;
  r_width = 0;
  for (uint32_t i = 0; i < count; ++i) r_width += float(text[i] % 5 + 3) * size / 10;
  return true;
}
const KrGTextPlatform kTextPlatform = {nullptr, nullptr, nullptr, Measure, nullptr, nullptr, nullptr, nullptr};

// Paragraphs of 200 to 800 units of words of 1 to 10 letters, in blocks of
// 20 to 120 units, each block in one of three sizes; about a million units
// in all. Natural words come from a vocabulary of 20,000, the word of rank r
// drawn in proportion to 1/r; otherwise each word is new random letters.
struct Corpus {
  KrDispatch dispatcher;
  std::vector<KrParagraph *> paragraphs;
  std::vector<std::u16string> texts;
  KrParagraphFieldSettings settings;

  explicit Corpus(bool natural) {
    static const bool s_text_set_up = [] {
      KrThePlatformFontTableHooks = {CreateTable, DestroyTable, LookupFont};
      KrGTextSetPlatform(&kTextPlatform);
      KrBenchCheck(KrGTextInitialize());
      KrFontsInitialize();
      return true;
    }();
    (void)s_text_set_up;
    KrTheDispatcher = &dispatcher;
    __KrName *face;
    KrBenchCheck(KrNameCreateWithNativeChars("Face", 4, face));
    KrFont *field_font;
    KrBenchCheck(KrFontCreate(face, 0, 16, field_font));
    settings.space_width = KrFontGetAverageCharWidth(field_font);
    settings.content_width = 400;
    std::mt19937 random(82);
    std::vector<std::u16string> vocabulary;
    std::vector<double> weight_below;
    for (size_t rank = 1; natural && rank <= 20000; ++rank) {
      std::u16string word;
      const size_t letters = 1 + random() % 10;
      for (size_t i = 0; i < letters; ++i) word += char16_t(u'a' + random() % 26);
      vocabulary.push_back(std::move(word));
      weight_below.push_back((weight_below.empty() ? 0 : weight_below.back()) + 1.0 / double(rank));
    }
    std::uniform_real_distribution<double> draw(0, natural ? weight_below.back() : 1);
    size_t total = 0;
    const uint16_t sizes[] = {12, 16, 24};
    while (total < 1000000) {
      std::u16string text;
      const size_t length = 200 + random() % 600;
      while (text.size() < length) {
        if (natural) {
          const double at = draw(random);
          text += vocabulary[size_t(std::upper_bound(weight_below.begin(), weight_below.end(), at) -
                                    weight_below.begin()) %
                             vocabulary.size()];
        } else {
          const size_t word = 1 + random() % 10;
          for (size_t i = 0; i < word; ++i) text += char16_t(u'a' + random() % 26);
        }
        text += random() % 12 == 0 ? u", " : u" ";
      }
      KrParagraph *paragraph = new KrParagraph();
      __KrString *string;
      KrBenchCheck(KrStringCreateWithChars(text.data(), uint32_t(text.size()), string));
      KrBenchCheck(paragraph->setText(string));
      KrValueRelease(string);
      KrBlock *block = paragraph->getBlocks();
      for (int32_t at = 0;;) {
        KrBenchCheck(block->setFontName(face));
        KrBenchCheck(block->setFontSize(sizes[random() % 3], true));
        KrBenchCheck(block->setFontStyle(0x55, true));
        at += int32_t(20 + random() % 100);
        if (at >= block->getEnd()) break;
        block = block->splitAt(at);
      }
      paragraph->open(field_font);
      paragraphs.push_back(paragraph);
      texts.push_back(std::move(text));
      total += length;
    }
    KrFontRelease(field_font);
    KrValueRelease(face);
  }
};

// A 32-bit FNV-1a sum of every line's range and width and every block's
// start and width, over the whole corpus as last laid out: a change to the
// layout's speed must leave it as it was.
uint32_t LayoutChecksum(const Corpus &corpus) {
  uint32_t sum = 2166136261u;
  auto add = [&sum](uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) sum = (sum ^ ((word >> shift) & 0xFF)) * 16777619u;
  };
  auto bits = [](float value) {
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
  };
  for (KrParagraph *paragraph : corpus.paragraphs) {
    const KrLine *first = paragraph->getLines(), *line = first;
    do {
      int32_t start, length;
      line->getRange(start, length);
      add(uint32_t(start));
      add(uint32_t(length));
      add(bits(line->getWidthFloat()));
      line = line->next();
    } while (line != first);
    KrBlock *blocks = paragraph->getBlocks(), *block = blocks;
    do {
      add(uint32_t(block->getStart()));
      add(bits(block->getWidth(false)));
      block = block->next();
    } while (block != blocks);
  }
  return sum;
}

Corpus &TheCorpus(bool natural) {
  static Corpus *corpora[2] = {};
  if (corpora[natural] == nullptr) corpora[natural] = new Corpus(natural);
  return *corpora[natural];
}

void ParagraphLayout(benchmark::State &state, bool natural) {
  Corpus &corpus = TheCorpus(natural);
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator *breaks = ubrk_open(UBRK_LINE, "en_US", nullptr, 0, &status);
  KrBenchCheck(U_SUCCESS(status));
  size_t lines = 0;
  KrBenchBesideBaseline(
      state,
      [&] {
        lines = 0;
        for (KrParagraph *paragraph : corpus.paragraphs) {
          KrBenchCheck(paragraph->layout(corpus.settings, true, true) || paragraph->getLines() != nullptr);
          ++lines;
        }
        benchmark::DoNotOptimize(lines);
      },
      [&] {
        int32_t found = 0;
        for (const std::u16string &text : corpus.texts) {
          UErrorCode error = U_ZERO_ERROR;
          ubrk_setText(breaks, reinterpret_cast<const UChar *>(text.data()), int32_t(text.size()), &error);
          for (int32_t at = ubrk_first(breaks); at != UBRK_DONE; at = ubrk_next(breaks)) ++found;
        }
        benchmark::DoNotOptimize(found);
      });
  ubrk_close(breaks);
  state.counters["checksum"] = double(LayoutChecksum(corpus));
  state.SetBytesProcessed(int64_t(state.iterations()) * 1000000 * 2);
}
void BM_ParagraphLayoutNaturalWords(benchmark::State &state) { ParagraphLayout(state, true); }
void BM_ParagraphLayoutRandomLetters(benchmark::State &state) { ParagraphLayout(state, false); }
BENCHMARK(BM_ParagraphLayoutNaturalWords)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_ParagraphLayoutRandomLetters)->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace

BENCHMARK_MAIN();
