// The XPM reader: the C-array form ("/* XPM */") and the older define form,
// colour tables keyed by codes of a few characters, and rows of codes.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/images/image-loader.h"
#include "engine/images/image-text-reader.h"
#include "engine/runtime/display.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// The text between the first two double quotes of a line.
bool FirstQuoted(const std::string &line, std::string &r_text, size_t *r_end = nullptr) {
  const size_t open = line.find('"');
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  r_text = line.substr(open + 1, close - open - 1);
  if (r_end != nullptr) *r_end = close + 1;
  return true;
}

std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // Quotes and commas separate words too, so the rest of a define-form line, such as , "light
    // blue", gives light and blue, which ValueAt joins again.
    if (c == ' ' || c == '\t' || c == '"' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The rank of a key word, -1 for a word that is none.
int KeyRank(const std::string &word) {
  // Position is preference: addArrayColor lets a higher rank replace a lower one, so c (4) wins
  // over g (3), g4 (2), m (1) and s (0).
  static const char *const kKeys[] = {"s", "m", "g4", "g", "c"};
  for (int rank = 0; rank < 5; ++rank) {
    if (word == kKeys[rank]) return rank;
  }
  return -1;
}

// A colour text of the engine ("#rrggbb" among them), or "none" (in any
// case, as the writers of the format spell it either way) for transparent.
bool ParseColor(const std::string &text, uint32_t &r_pixel) {
  if (text.size() == 4 && strncasecmp(text.c_str(), "none", 4) == 0) {
    r_pixel = 0;
    return true;
  }
  __KrString *string;
  if (!KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), string)) return false;
  KrColor color;
  const bool found = KrScreen::lookupColorName(string, color);
  KrValueRelease(string);
  // The top 8 bits of each 16-bit channel are kept and alpha is set to 255, so a red of 0x8000
  // with no green or blue gives 0xFF800000.
  if (found) r_pixel = 0xFF000000 | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
  return found;
}

// Words up to the next key word joined by spaces, from index at.
std::string ValueAt(const std::vector<std::string> &words, size_t &x_at) {
  std::string value;
  // A key word ends the value but is not consumed, so the caller's next turn starts on it; two
  // keys in a row give an empty value.
  while (x_at < words.size() && KeyRank(words[x_at]) < 0) {
    if (!value.empty()) value += ' ';
    value += words[x_at++];
  }
  return value;
}

class KrXPMImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatXPM; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    std::string line;
    if (!readLine(line)) return false;
    // The first line is already off the stream, so the define form gets it as an argument. Both
    // readers fill the members that the checks below and loadFrames use, and leave the stream
    // before the rows of codes.
    const bool read = line.compare(0, 9, "/* XPM */") == 0 ? readArrayHeader() : readDefineHeader(line);
    if (!read || m_width <= 0 || m_height <= 0 || m_chars_per_pixel <= 0 || m_chars_per_pixel > 4) return false;
    r_width = uint32_t(m_width);
    r_height = uint32_t(m_height);
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    // The product is formed in 64 bits, since 70000 x 70000 pixels already overflow 32.
    if (!getGeometry(width, height) || !fitsInput(uint64_t(width) * height * uint32_t(m_chars_per_pixel)))
      return false;
    return makeSingleFrame(width, height, r_frames, r_count, [&](KrImageBitmap *bitmap) { return readPixels(bitmap); });
  }

 private:
  bool readLine(std::string &r_line) { return KrImageReadLine(getStream(), r_line, 2047); }

  // The next line that is not a comment; with whole_comments, comments may
  // run over lines up to the one holding their end.
  bool readContentLine(std::string &r_line, bool whole_comments) {
    for (;;) {
      if (!readLine(r_line)) return false;
      if (r_line.compare(0, 2, "/*") != 0) return true;
      if (!whole_comments) continue;
      // A comment may close on its first line or a later one; the line holding its end is dropped
      // whole and the outer loop reads on.
      while (r_line.find("*/") == std::string::npos) {
        if (!readLine(r_line)) return false;
      }
    }
  }

  uint32_t packCode(const char *chars) const {
    uint32_t code = 0;
    // Each character adds 8 bits, so "ab" becomes 0x6162. Four characters fill the 32 bits, which
    // is why both headers refuse more than 4. The callers make sure the text is long enough.
    for (int32_t at = 0; at < m_chars_per_pixel; ++at) code = code << 8 | uint8_t(chars[at]);
    return code;
  }

  bool readArrayHeader() {
    std::string line;
    // Newer writers declare the array const.
    if (!readLine(line) || (line.compare(0, 11, "static char") != 0 && line.compare(0, 17, "static const char") != 0))
      return false;
    if (!readContentLine(line, true)) return false;
    int colors;
    // The order is width, height, colours, characters per pixel. sscanf counts only the
    // conversions, so further numbers after these four do not fail the match.
    if (std::sscanf(line.c_str(), "\"%d %d %d %d\",", &m_width, &m_height, &colors, &m_chars_per_pixel) != 4)
      return false;
    if (colors <= 0 || m_chars_per_pixel <= 0 || m_chars_per_pixel > 4 || !fitsInput(uint64_t(colors) * 4))
      return false;
    for (int index = 0; index < colors; ++index) {
      if (!readContentLine(line, false) || !addArrayColor(line)) return false;
    }
    return true;
  }

  bool addArrayColor(const std::string &line) {
    std::string text;
    if (!FirstQuoted(line, text) || text.size() < size_t(m_chars_per_pixel)) return false;
    // The code is cut off by its length, not at a blank, since a code may itself hold blanks or
    // look like a key word.
    const std::vector<std::string> words = Words(text.substr(size_t(m_chars_per_pixel)));
    if (words.empty() || KeyRank(words[0]) < 0) return false;
    int best = -1;
    uint32_t pixel = 0;
    for (size_t at = 0; at < words.size();) {
      const int rank = KeyRank(words[at++]);
      const std::string value = ValueAt(words, at);
      uint32_t parsed;
      // A value that does not parse leaves best as it was, so a usable lower key still serves. In
      // "c red m black", c sets best to 4 and m, rank 1, is passed over; among equal ranks the
      // later one wins.
      if (rank >= best && !value.empty() && ParseColor(value, parsed)) {
        best = rank;
        pixel = parsed;
      }
    }
    if (best < 0) return false;
    m_colors.emplace(packCode(text.data()), pixel);
    return true;
  }

  bool readDefineHeader(std::string line) {
    std::string name;
    int32_t colors = 0;
    // Holds when the header has no _chars_per_pixel line.
    m_chars_per_pixel = 1;
    while (!line.empty() && line[0] == '#') {
      KrImageDefine define;
      if (!KrImageParseDefine(line, define)) return false;
      if (define.kind != 0 && name.empty()) name = define.base;
      if (define.kind != 0 && define.base == name) {
        if (define.kind == 1) m_width = define.value;
        if (define.kind == 2) m_height = define.value;
        if (define.kind == 6) colors = define.value;
        if (define.kind == 7) m_chars_per_pixel = define.value;
      }
      if (!readLine(line)) return false;
    }
    // The loop stops at the first line that is not a define, and that same line must open the
    // colour table.
    if (name.empty() || line.find(name + "_colors[] = {") == std::string::npos) return false;
    if (colors <= 0 || m_chars_per_pixel <= 0 || m_chars_per_pixel > 4 || !fitsInput(uint64_t(colors) * 4))
      return false;
    for (int32_t index = 0; index < colors; ++index) {
      std::string text;
      size_t end;
      if (!readLine(line) || !FirstQuoted(line, text, &end) || text.size() < size_t(m_chars_per_pixel)) return false;
      const std::vector<std::string> words = Words(line.substr(end));
      size_t at = 0;
      uint32_t pixel;
      if (!ParseColor(ValueAt(words, at), pixel)) return false;
      m_colors.emplace(packCode(text.data()), pixel);
    }
    // Starts with the last colour line still in hand and skips whatever stands between the tables;
    // the end of the stream makes it fail.
    while (line.find(name + "_pixels[] = {") == std::string::npos) {
      if (!readLine(line)) return false;
    }
    return true;
  }

  bool readPixels(KrImageBitmap *bitmap) {
    const size_t characters = size_t(m_chars_per_pixel) * bitmap->width;
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      std::string line, text;
      if (!readContentLine(line, false) || !FirstQuoted(line, text) || text.size() < characters) return false;
      uint32_t *row = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        const auto found = m_colors.find(packCode(text.data() + size_t(x) * uint32_t(m_chars_per_pixel)));
        // A code missing from the table becomes opaque black. Pixels have alpha 0 or 255 only, so
        // the translucency flag is not touched.
        row[x] = found != m_colors.end() ? found->second : 0xFF000000;
        if ((row[x] >> 24) == 0) bitmap->has_transparency = true;
      }
    }
    return true;
  }

  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_chars_per_pixel = 0;
  // The pixel of each code; the first entry of a code repeated wins.
  std::unordered_map<uint32_t, uint32_t> m_colors;
};

}  // namespace

// With std::nothrow a failed allocation gives null, which is reported as false.
bool KrImageLoaderCreateXPM(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrXPMImageLoader(stream);
  return r_loader != nullptr;
}
