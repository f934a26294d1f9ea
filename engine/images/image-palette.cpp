// Reducing a bitmap to at most 256 colours: the web, screen and median-cut
// palettes, the nearest-colour search, Floyd-Steinberg dithering and the
// flattening of alpha that comes before.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/images/image-indexed.h"
#include "engine/runtime/display.h"
#include "foundation/memory.h"

namespace {

// Undoes ColorOf exactly, since v * 257 holds v in both bytes; a channel from elsewhere loses its
// low byte.
uint32_t High(uint16_t channel) { return channel >> 8; }

// Takes 8-bit channels; 257 stretches them over the full 16 bits, so 255 becomes 65535 and 0 stays
// 0.
KrColor ColorOf(uint32_t red, uint32_t green, uint32_t blue) {
  return KrColor{uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
}

// (i - j)^2 for every difference of two 8-bit channels.
struct SquareTable {
  // Differences run from -255 to 255, so the index is moved up by 255: 10 against 13 reads entry
  // 252, which holds 9.
  uint32_t squares[511];
  SquareTable() {
    for (int32_t d = -255; d <= 255; ++d) squares[d + 255] = uint32_t(d * d);
  }
  // Both arguments must lie in 0 to 255, or the index leaves the table.
  uint32_t operator()(int32_t a, int32_t b) const { return squares[a - b + 255]; }
};
const SquareTable kSquares;

// Squared distance over the three channels, at most 3 * 65025 = 195075. On a tie the lowest index
// wins, because an equal distance is passed over; an exact match ends the search. An empty palette
// yields 0.
uint32_t NearestOf(int32_t red, int32_t green, int32_t blue, const KrColor *palette, uint32_t count) {
  uint32_t best = 0;
  uint32_t best_distance = UINT32_MAX;
  for (uint32_t index = 0; index < count && best_distance != 0; ++index) {
    // Partial sums abandon an entry as soon as it cannot win.
    uint32_t distance = kSquares(red, int32_t(High(palette[index].red)));
    if (distance >= best_distance) continue;
    distance += kSquares(green, int32_t(High(palette[index].green)));
    if (distance >= best_distance) continue;
    distance += kSquares(blue, int32_t(High(palette[index].blue)));
    if (distance >= best_distance) continue;
    best = index;
    best_distance = distance;
  }
  return best;
}

int32_t Clamp255(int32_t value) { return std::clamp(value, 0, 255); }

// The serpentine Floyd-Steinberg walk: visit(x, y, errors of this pixel)
// turns the errors into those to pass on, or returns false to pass none.
// False when the two rows of errors cannot be had.
template <int Channels, typename Visit>
bool Serpentine(uint32_t width, uint32_t height, Visit visit) {
  const size_t row_size = size_t(width) * Channels;
  // The trailing parentheses zero both rows, so the first row starts without errors.
  std::unique_ptr<int32_t[]> rows(new (std::nothrow) int32_t[row_size * 2]());
  if (rows == nullptr) return false;
  int32_t *current = rows.get(), *next = current + row_size;
  for (uint32_t y = 0; y < height; ++y) {
    const bool forward = y % 2 == 0;
    for (uint32_t step = 0; step < width; ++step) {
      // Odd rows run from right to left, and "ahead" and "behind" below swap sides with them.
      const uint32_t x = forward ? step : width - 1 - step;
      int32_t errors[Channels];
      for (int c = 0; c < Channels; ++c) errors[c] = current[size_t(x) * Channels + c];
      // Nothing is passed on from this pixel, and the errors that had reached it are dropped as
      // well.
      if (!visit(x, y, errors)) continue;
      const bool has_ahead = step + 1 < width;
      const bool has_behind = step > 0;
      // At the ends of a row one of these two lies outside the bitmap, or wraps below zero;
      // has_ahead and has_behind keep it from being used as an index.
      const uint32_t ahead = forward ? x + 1 : x - 1;
      const uint32_t behind = forward ? x - 1 : x + 1;
      for (int c = 0; c < Channels; ++c) {
        const int32_t e = errors[c];
        // The weights are 7, 3, 5 and 1 sixteenths, each share rounded by itself: an error of 10
        // gives 4 ahead, then 2, 3 and 1 in the row below.
        if (has_ahead) current[size_t(ahead) * Channels + c] += (7 * e + 8) / 16;
        if (y + 1 < height) {
          if (has_behind) next[size_t(behind) * Channels + c] += (3 * e + 8) / 16;
          next[size_t(x) * Channels + c] += (5 * e + 8) / 16;
          if (has_ahead) next[size_t(ahead) * Channels + c] += (e + 8) / 16;
        }
      }
    }
    // The row below becomes the current one. The other buffer still holds the finished row's
    // errors and must be zeroed before it collects new ones.
    std::swap(current, next);
    std::fill_n(next, row_size, 0);
  }
  return true;
}

}  // namespace

// Entries 0 to 9 and 246 to 255 are fixed colours, 10 to 225 a 6 x 6 x 6 colour cube and 226 to
// 245 greys. An index above 255 gives black.
KrColor KrScreenPaletteColor(uint32_t index) {
  static const uint32_t kFirst[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                      0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
  static const uint32_t kLast[10] = {0xFFF6F0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                     0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  uint32_t rgb = 0;
  if (index < 10) {
    rgb = kFirst[index];
  } else if (index < 226) {
    const uint32_t cube = index - 10;
    // The cube index is a three-digit number in base 6, red first: index 61 is cube 51, digits 1,
    // 2 and 3, hence 0x336699.
    rgb = (cube / 36) * 0x33 << 16 | ((cube / 6) % 6) * 0x33 << 8 | (cube % 6) * 0x33;
  } else if (index < 246) {
    // Twenty greys in steps of 12, from 0x10 at index 226 to 0xF4 at 245; the multiplication
    // copies the value into all three channels.
    rgb = (0x10 + (index - 226) * 0x0C) * 0x010101;
  } else if (index < 256) {
    rgb = kLast[index - 246];
  }
  return ColorOf(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Writes 216 entries, so the palette needs room for that many. Blue changes fastest: entry 0 is
// white, entry 1 is 255, 255, 204 and entry 215 is black.
void KrPaletteMakeWeb(uint32_t &r_count, KrColor *palette) {
  uint32_t count = 0;
  for (int32_t red = 255; red >= 0; red -= 51) {
    for (int32_t green = 255; green >= 0; green -= 51) {
      for (int32_t blue = 255; blue >= 0; blue -= 51) palette[count++] = ColorOf(red, green, blue);
    }
  }
  r_count = count;
}

// The pixel's alpha takes no part in the search.
uint32_t KrPaletteFindNearest(uint32_t pixel, const KrColor *palette, uint32_t count) {
  return NearestOf(int32_t((pixel >> 16) & 0xFF), int32_t((pixel >> 8) & 0xFF), int32_t(pixel & 0xFF), palette,
                   count);
}

void KrImageBitmapFlattenAlpha(KrImageBitmap *bitmap, bool keep_transparent) {
  // Trusts the bitmap's flags rather than scanning: there is nothing to do without transparency,
  // or when the clear pixels may stay and no others are partly transparent.
  if (!bitmap->has_transparency || (!bitmap->has_translucency && keep_transparent)) return;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha == 255) continue;
      if (alpha == 0) {
        // A kept clear pixel loses its colour bits too; otherwise it turns into opaque black.
        row[x] = keep_transparent ? 0 : 0xFF000000;
        continue;
      }
      // Over black: the premultiplied colour, made opaque.
      row[x] = KrPixelPremultiply(row[x]) | 0xFF000000;
    }
  }
  bitmap->has_translucency = false;
  bitmap->has_transparency = keep_transparent;
}

// Gives each pixel the index of its nearest palette entry, with or without error diffusion. The
// palette is copied into the result, which is handed to the caller only on success; more than 256
// entries would not fit the 8-bit indices.
bool KrImageBitmapMapToPalette(const KrImageBitmap *bitmap, const KrColor *palette, uint32_t count, bool dither,
                               bool transparency, KrImageIndexed *&r_indexed) {
  if (count == 0 || count > 256) return false;
  KrImageIndexed *indexed;
  if (!KrImageIndexedCreate(bitmap->width, bitmap->height, indexed)) return false;
  std::copy_n(palette, count, indexed->palette);
  indexed->color_count = count;
  bool mapped = true;
  // Only alpha 0 counts as transparent. Any other pixel is matched by its colour bits alone, so
  // partial alpha should be flattened beforehand.
  auto is_transparent = [&](uint32_t pixel) { return transparency && (pixel >> 24) == 0; };
  auto place_transparent = [&](uint32_t x, uint32_t y) {
    if (!KrImageIndexedAddTransparent(indexed)) return false;
    indexed->pixels[size_t(y) * indexed->stride + x] = uint8_t(indexed->transparent_index);
    return true;
  };
  if (!dither) {
    for (uint32_t y = 0; y < bitmap->height && mapped; ++y) {
      const uint32_t *row = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width && mapped; ++x) {
        if (is_transparent(row[x]))
          mapped = place_transparent(x, y);
        else
          indexed->pixels[size_t(y) * indexed->stride + x] = uint8_t(KrPaletteFindNearest(row[x], palette, count));
      }
    }
  } else {
    // The walk itself reports only whether its buffers could be had, so a transparent entry that
    // could not be added is picked up by the check of mapped after it.
    mapped = Serpentine<3>(bitmap->width, bitmap->height, [&](uint32_t x, uint32_t y, int32_t *errors) {
      const uint32_t pixel = KrImageBitmapRow(bitmap, y)[x];
      // The walk cannot be stopped from here; after a failure the remaining visits just return.
      if (!mapped) return false;
      if (is_transparent(pixel)) {
        mapped = place_transparent(x, y);
        return false;
      }
      // Clamping keeps the sums within the square table's range. The error below is measured from
      // the clamped value, so the excess is not carried on: 250 + 20 counts as 255.
      const int32_t red = Clamp255(int32_t((pixel >> 16) & 0xFF) + errors[0]);
      const int32_t green = Clamp255(int32_t((pixel >> 8) & 0xFF) + errors[1]);
      const int32_t blue = Clamp255(int32_t(pixel & 0xFF) + errors[2]);
      const uint32_t index = NearestOf(red, green, blue, palette, count);
      indexed->pixels[size_t(y) * indexed->stride + x] = uint8_t(index);
      errors[0] = red - int32_t(High(palette[index].red));
      errors[1] = green - int32_t(High(palette[index].green));
      errors[2] = blue - int32_t(High(palette[index].blue));
      return true;
    }) && mapped;
  }
  if (!mapped) {
    KrImageFreeIndexed(indexed);
    return false;
  }
  r_indexed = indexed;
  return true;
}

bool KrImageBitmapToIndexedForGIF(const KrImageBitmap *bitmap, bool dither, KrImageIndexed *&r_indexed) {
  // A palette that holds the bitmap's colours exactly is preferred, and then dithering plays no
  // part.
  if (KrImageBitmapToIndexedExact(bitmap, r_indexed)) return true;
  // One short of 256, leaving an entry for transparency. The screen colour left out is white,
  // which the cube also has at index 225.
  KrColor palette[255];
  for (uint32_t index = 0; index < 255; ++index) palette[index] = KrScreenPaletteColor(index);
  return KrImageBitmapMapToPalette(bitmap, palette, 255, dither, true, r_indexed);
}

namespace {

// Median cut over a histogram of distinct colours: boxes hold index ranges
// of the histogram, split at the weighted median of their longest channel.
struct Box {
  uint32_t first;
  uint32_t last;  // one past
  // Pixels in the box, not histogram entries.
  uint32_t count;
  uint8_t minimum[3];
  uint8_t maximum[3];
  uint8_t longest;
  // Product of the three channel ranges, each plus one: 1 means a single colour, and the largest
  // is 256 * 256 * 256.
  uint32_t volume;
};

// Needs at least one entry: the minima start at 255 and the maxima at 0, so that the first entry
// sets both.
Box MakeBox(const KrHistogramEntry *entries, uint32_t first, uint32_t last) {
  Box box{first, last, 0, {255, 255, 255}, {0, 0, 0}, 0, 1};
  for (uint32_t index = first; index < last; ++index) {
    box.count += entries[index].count;
    for (int c = 0; c < 3; ++c) {
      box.minimum[c] = std::min(box.minimum[c], entries[index].channels[c]);
      box.maximum[c] = std::max(box.maximum[c], entries[index].channels[c]);
    }
  }
  int32_t longest_range = -1;
  for (int c = 0; c < 3; ++c) {
    const int32_t range = box.maximum[c] - box.minimum[c];
    box.volume *= uint32_t(range + 1);
    // On equal ranges the earlier channel stays, so red goes before green and green before blue.
    if (range > longest_range) {
      longest_range = range;
      box.longest = uint8_t(c);
    }
  }
  return box;
}

bool HigherPriority(const Box &a, const Box &b) {
  // The larger count scales to 255, so the product with a volume of at most 2^24 fits 32 bits; the
  // 1 avoids dividing by zero. Counts 100 and 50 with volumes 8 and 64 score 7 and 31, so the
  // second box goes first.
  const uint32_t most = std::max(std::max(a.count, b.count), 1u);
  return ((a.count * 255 / most) * a.volume >> 8) > ((b.count * 255 / most) * b.volume >> 8);
}

// Keeps the work list sorted by falling priority, a new box going ahead of its equals. A box of
// one colour cannot be split and goes straight to the finished list.
void Place(const Box &box, std::vector<Box> &work, std::vector<Box> &finished) {
  if (box.volume == 1) {
    finished.insert(finished.begin(), box);
    return;
  }
  auto at = work.begin();
  while (at != work.end() && HigherPriority(*at, box)) ++at;
  work.insert(at, box);
}

}  // namespace

// Reorders the caller's entries in place, and the boxes stay valid because sorting moves entries
// only within the box being split. The palette needs room for the wanted number of colours; places
// left over stay black.
bool KrMedianCut(KrHistogramEntry *entries, uint32_t count, uint32_t wanted, KrColor *palette) try {
  std::fill_n(palette, wanted, KrColor{0, 0, 0});
  if (count == 0 || wanted == 0) return true;
  std::vector<Box> work;
  std::vector<Box> finished;
  Place(MakeBox(entries, 0, count), work, finished);
  uint32_t boxes = 1;
  while (boxes < wanted && !work.empty()) {
    // Copied, since the erase below destroys the original.
    const Box box = work.front();
    work.erase(work.begin());
    // Ordering the box's entries by the channel puts equal values together,
    // as partial ordering around the median would; the boxes made are the
    // same sets of entries either way.
    const int c = box.longest;
    std::sort(entries + box.first, entries + box.last,
              [c](const KrHistogramEntry &a, const KrHistogramEntry &b) { return a.channels[c] < b.channels[c]; });
    // Position, from zero, of the median pixel. With entry counts 1, 2 and 4 it is 3, and the walk
    // passes the first two entries, which cover positions 0 to 2, and stops at the third.
    const uint32_t middle = (box.count - 1) / 2;
    uint32_t seen = 0;
    uint32_t median = box.first;
    while (median + 1 < box.last && seen + entries[median].count <= middle) seen += entries[median++].count;
    const int32_t m = entries[median].channels[c];
    const int32_t low = box.minimum[c];
    const int32_t high = box.maximum[c];
    // Cuts halfway into the longer side of the median: for 10 to 200, a median of 180 cuts at 95
    // and one of 40 at 120. The cut is at least low and below high, so neither half is empty.
    const int32_t cut = high - m < m - low ? (m + low) / 2 : (high + m) / 2;
    uint32_t split = box.first;
    while (split < box.last && entries[split].channels[c] <= cut) ++split;
    Place(MakeBox(entries, box.first, split), work, finished);
    Place(MakeBox(entries, split, box.last), work, finished);
    ++boxes;
  }
  // Boxes that could still be split come first in the palette.
  finished.insert(finished.begin(), work.begin(), work.end());
  for (size_t index = 0; index < finished.size() && index < wanted; ++index) {
    uint64_t sums[3] = {0, 0, 0};
    for (uint32_t entry = finished[index].first; entry < finished[index].last; ++entry) {
      for (int channel = 0; channel < 3; ++channel)
        sums[channel] += uint64_t(entries[entry].channels[channel]) * entries[entry].count;
    }
    // The average weighted by pixel count, rounded to nearest: a sum of 7 over 2 pixels gives 4.
    // Each entry needs a count of at least 1, or the total could be zero.
    const uint64_t total = finished[index].count;
    palette[index] = ColorOf(uint32_t((sums[0] + total / 2) / total), uint32_t((sums[1] + total / 2) / total),
                             uint32_t((sums[2] + total / 2) / total));
  }
  return true;
} catch (const std::bad_alloc &) {
  return false;
}

bool KrImageBitmapMakePalette(const KrImageBitmap *bitmap, uint32_t count, KrColor *palette) try {
  std::vector<KrHistogramEntry> entries;
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // Clear pixels have no say in the palette; if there are no others, it comes out all black.
      if ((row[x] >> 24) != 0) pixels.push_back(row[x] & 0x00FFFFFF);
    }
  }
  // Blue, then green, then red, as the entries' first bytes read as a word.
  auto key = [](uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16); };
  // Sorting brings equal colours together, so the loop below can count them as runs.
  std::sort(pixels.begin(), pixels.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  for (size_t index = 0; index < pixels.size(); ++index) {
    if (index != 0 && pixels[index] == pixels[index - 1]) {
      ++entries.back().count;
      continue;
    }
    entries.push_back(
        KrHistogramEntry{{uint8_t(pixels[index] >> 16), uint8_t(pixels[index] >> 8), uint8_t(pixels[index])}, 0, 1});
  }
  // With few enough distinct colours the cut is skipped and each gets its exact entry.
  if (entries.size() > count) return KrMedianCut(entries.data(), uint32_t(entries.size()), count, palette);
  std::fill_n(palette, count, KrColor{0, 0, 0});
  for (size_t index = 0; index < entries.size(); ++index)
    palette[index] = ColorOf(entries[index].channels[0], entries[index].channels[1], entries[index].channels[2]);
  return true;
} catch (const std::bad_alloc &) {
  return false;
}

bool KrImageBitmapToIndexed(const KrImageBitmap *bitmap, const KrImagePaletteSettings &settings, bool dither,
                            bool transparency, KrImageIndexed *&r_indexed) {
  // Flattening changes pixels, so it works on a copy and leaves the caller's bitmap alone.
  KrImageBitmap *copy;
  if (!KrImageBitmapCopy(bitmap, copy)) return false;
  KrImageBitmapFlattenAlpha(copy, transparency);
  const bool needs_transparent = transparency && copy->has_transparency;
  const uint32_t wanted = settings.color_count;
  // Rounded up to the number of colours that 1, 2, 4 or 8 bits can index. One is kept back for
  // transparency: 16 wanted leaves 15, while 10 wanted stays 10.
  uint32_t budget = wanted <= 2 ? 2 : wanted <= 4 ? 4 : wanted <= 16 ? 16 : 256;
  if (needs_transparent) --budget;
  const uint32_t count = std::min(wanted, budget);
  KrColor palette[256];
  uint32_t palette_count = 0;
  bool made = true;
  switch (settings.kind) {
    case kKrImagePaletteSettingsWeb:
      // The requested colour count has no effect here; the palette has its fixed 216 entries.
      KrPaletteMakeWeb(palette_count, palette);
      break;
    case kKrImagePaletteSettingsOptimal:
      palette_count = count;
      made = count != 0 && KrImageBitmapMakePalette(copy, count, palette);
      break;
    case kKrImagePaletteSettingsCustom:
      palette_count = count;
      // The caller's array must hold at least count colours.
      made = count != 0 && settings.colors != nullptr;
      if (made) std::copy_n(settings.colors, count, palette);
      break;
    default:
      made = false;
  }
  made = made && KrImageBitmapMapToPalette(copy, palette, palette_count, dither, needs_transparent, r_indexed);
  // Reached on success and failure alike, so the copy does not leak.
  KrImageFreeBitmap(copy);
  return made;
}

bool KrImageBitmapDitherAlpha(KrImageBitmap *bitmap) {
  // The same walk as colour dithering, on alpha alone: above 127 a pixel
  // becomes opaque, else transparent.
  const bool walked = Serpentine<1>(bitmap->width, bitmap->height, [&](uint32_t x, uint32_t y, int32_t *errors) {
    uint32_t &pixel = KrImageBitmapRow(bitmap, y)[x];
    // Not clamped, so the whole error is passed on: alpha 100 becomes 0 and sends 44 ahead, where
    // another 100 makes 144 and turns opaque.
    const int32_t value = int32_t(pixel >> 24) + errors[0];
    const int32_t alpha = value > 127 ? 255 : 0;
    pixel = (pixel & 0x00FFFFFF) | uint32_t(alpha) << 24;
    errors[0] = value - alpha;
    return true;
  });
  // If the walk could not get its buffers, no pixel was visited and the flag still holds.
  if (walked) bitmap->has_translucency = false;
  return walked;
}

bool KrPaletteParse(__KrString *text, uint32_t &r_count, KrColor *palette) {
  // One colour a line; a newline at the very end closes the last line
  // rather than opening an empty one.
  const uint32_t length = KrStringGetLength(text);
  if (length == 0) return false;
  uint32_t count = 0;
  for (uint32_t start = 0; start < length;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(text, end) != '\n') ++end;
    // Tested before the colour is stored, so a line after the 256th fails instead of writing past
    // the palette.
    if (count == 256) return false;
    __KrString *line;
    if (!KrStringCopySubstring(text, KrRange{start, end - start}, line)) return false;
    const bool parsed = KrScreen::parseColorWithName(line, palette[count], nullptr);
    // Released before the result is looked at, so that both outcomes free it.
    KrValueRelease(line);
    if (!parsed) return false;
    ++count;
    start = end + 1;
  }
  // Set only when every line parsed; after a failure the palette may already hold the colours
  // before the bad line.
  r_count = count;
  return true;
}
