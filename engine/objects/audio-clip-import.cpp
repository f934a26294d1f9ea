// Reading sound files into audio clips: Sun ".snd", AIFF and AIFF-C, RIFF
// WAVE, and bytes without a header as raw signed 8-bit samples. Every file
// is decoded into the playback form (unsigned 8-bit or signed little-endian
// 16-bit samples), so that the output never needs to know where a clip came
// from. Each length a header gives is checked against the bytes that are
// there before anything is allocated for it; wider samples keep their top
// 16 bits.
#include <cmath>
#include <cstring>

#include "engine/objects/audio-clip.h"
#include "engine/runtime/stream.h"
#include "foundation/string.h"

namespace {

// A file bigger than this is not taken as a sound (the clip's size counts in
// 32 bits, and the whole file is held while it is decoded).
constexpr uint64_t kMaximumFileSize = 0x40000000;
// Samples per second of a file without a header.
constexpr uint32_t kRawRate = 11000;

uint16_t Big16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Big32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Little16(const uint8_t *p) { return uint16_t(p[1] << 8 | p[0]); }
uint32_t Little32(const uint8_t *p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// How the source's samples are laid out.
enum class Coding { kUnsigned8, kSigned8, kMuLaw, kLinearBig, kLinearLittle };

struct Layout {
  Coding coding;
  // Bytes of one sample of one channel in the source.
  uint32_t width;
  uint32_t channels;
  uint32_t rate;
  const uint8_t *samples;
  // Bytes; whole frames are kept, a partial last frame is dropped.
  uint32_t length;
};

// The source as a clip: 8-bit sources stay 8-bit, the rest become 16-bit.
bool Decode(const Layout &layout, KrAudioClip &r_clip) {
  if (layout.channels == 0 || layout.channels > 16 || layout.width == 0 || layout.width > 4 || layout.rate == 0 ||
      layout.rate > 0xFFFF)
    return false;
  const bool eight = layout.coding == Coding::kUnsigned8 || layout.coding == Coding::kSigned8;
  const bool linear = layout.coding == Coding::kLinearBig || layout.coding == Coding::kLinearLittle;
  if ((layout.width == 1) == linear) return false;
  const uint32_t frame = layout.width * layout.channels;
  const uint32_t count = layout.length / frame * layout.channels;
  const uint32_t out_width = eight ? 1 : 2;
  std::vector<uint8_t> out;
  out.reserve(size_t(count) * out_width);
  const uint8_t *in = layout.samples;
  for (uint32_t i = 0; i < count; ++i, in += layout.width) {
    int32_t sample;
    switch (layout.coding) {
      case Coding::kUnsigned8:
        out.push_back(in[0]);
        continue;
      case Coding::kSigned8:
        out.push_back(uint8_t(in[0] ^ 0x80));
        continue;
      case Coding::kMuLaw:
        sample = KrAudioMuLawToLinear(in[0]);
        break;
      case Coding::kLinearBig:
        sample = int16_t(Big16(in));
        break;
      case Coding::kLinearLittle:
      default:
        sample = int16_t(Little16(in + layout.width - 2));
        break;
    }
    out.push_back(uint8_t(sample & 0xFF));
    out.push_back(uint8_t((sample >> 8) & 0xFF));
  }
  if (!r_clip.setSamples(out.data(), uint32_t(out.size()))) return false;
  r_clip.setFormat(kKrAudioFormatPlayback, uint16_t(layout.channels), uint16_t(out_width), uint16_t(layout.rate));
  return true;
}

// Sun audio: big-endian header of six words, then the samples.
bool ReadSun(const uint8_t *bytes, uint32_t count, Layout &r_layout) {
  if (count < 24) return false;
  const uint32_t offset = Big32(bytes + 4);
  const uint32_t declared = Big32(bytes + 8);
  const uint32_t encoding = Big32(bytes + 12);
  if (offset < 24 || offset > count) return false;
  // All ones: the length was not known when the file was written.
  const uint32_t length = declared == 0xFFFFFFFF ? count - offset : declared;
  if (length > count - offset) return false;
  static const struct {
    uint32_t encoding;
    Coding coding;
    uint32_t width;
  } kEncodings[] = {{1, Coding::kMuLaw, 1},     {2, Coding::kSigned8, 1},   {3, Coding::kLinearBig, 2},
                    {4, Coding::kLinearBig, 3}, {5, Coding::kLinearBig, 4}};
  for (const auto &known : kEncodings) {
    if (known.encoding != encoding) continue;
    r_layout = {known.coding, known.width, Big32(bytes + 20), Big32(bytes + 16), bytes + offset, length};
    return true;
  }
  return false;
}

// IFF chunks: a 4-character id, a size in the file's byte order, the body
// and a pad byte to an even length. Answers the body of the first chunk with
// the id, whose size must fit in what is left.
bool FindChunk(const uint8_t *bytes, uint32_t count, uint32_t start, const char *id, bool big,
               const uint8_t *&r_body, uint32_t &r_size) {
  uint32_t at = start;
  while (count - at >= 8) {
    const uint32_t size = big ? Big32(bytes + at + 4) : Little32(bytes + at + 4);
    if (size > count - at - 8) return false;
    if (std::memcmp(bytes + at, id, 4) == 0) {
      r_body = bytes + at + 8;
      r_size = size;
      return true;
    }
    const uint64_t next = uint64_t(at) + 8 + size + (size & 1);
    if (next > count) return false;
    at = uint32_t(next);
  }
  return false;
}

bool ReadAiff(const uint8_t *bytes, uint32_t count, bool compressed, Layout &r_layout) {
  const uint8_t *common;
  const uint8_t *sound;
  uint32_t common_size;
  uint32_t sound_size;
  if (!FindChunk(bytes, count, 12, "COMM", true, common, common_size) || common_size < 18 ||
      !FindChunk(bytes, count, 12, "SSND", true, sound, sound_size) || sound_size < 8)
    return false;
  const uint32_t channels = Big16(common);
  const uint32_t frames = Big32(common + 2);
  const uint32_t bits = Big16(common + 6);
  const double rate = KrIeeeExtendedToDouble(common + 8);
  Coding coding = bits <= 8 ? Coding::kSigned8 : Coding::kLinearBig;
  uint32_t width = (bits + 7) / 8;
  if (compressed) {
    if (common_size < 22) return false;
    const uint8_t *kind = common + 18;
    if (std::memcmp(kind, "sowt", 4) == 0 && width > 1) {
      coding = Coding::kLinearLittle;
    } else if (std::memcmp(kind, "ulaw", 4) == 0 || std::memcmp(kind, "ULAW", 4) == 0) {
      coding = Coding::kMuLaw;
      width = 1;
    } else if (std::memcmp(kind, "NONE", 4) != 0 && std::memcmp(kind, "twos", 4) != 0) {
      return false;
    }
  }
  if (!(rate >= 1 && rate <= 0xFFFF)) return false;
  const uint32_t offset = Big32(sound);
  if (offset > sound_size - 8) return false;
  const uint32_t available = sound_size - 8 - offset;
  const uint64_t wanted = uint64_t(frames) * channels * width;
  r_layout = {coding, width, channels, uint32_t(rate), sound + 8 + offset,
              uint32_t(wanted < available ? wanted : available)};
  return true;
}

bool ReadWave(const uint8_t *bytes, uint32_t count, Layout &r_layout) {
  const uint8_t *format;
  const uint8_t *data;
  uint32_t format_size;
  uint32_t data_size;
  if (!FindChunk(bytes, count, 12, "fmt ", false, format, format_size) || format_size < 16 ||
      !FindChunk(bytes, count, 12, "data", false, data, data_size))
    return false;
  uint32_t tag = Little16(format);
  const uint32_t bits = Little16(format + 14);
  // The extensible form names its coding in the first two bytes of its
  // sub-format id.
  if (tag == 0xFFFE) {
    if (format_size < 40) return false;
    tag = Little16(format + 24);
  }
  Coding coding;
  if (tag == 1)
    coding = bits <= 8 ? Coding::kUnsigned8 : Coding::kLinearLittle;
  else if (tag == 7 && bits == 8)
    coding = Coding::kMuLaw;
  else
    return false;
  // The clip's rate has 16 bits: a faster file keeps only the low ones.
  r_layout = {coding, (bits + 7) / 8, Little16(format + 2), Little16(format + 4), data, data_size};
  return true;
}

}  // namespace

double KrIeeeExtendedToDouble(const uint8_t bytes[10]) {
  const int32_t exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  const double value = std::ldexp(double(Big32(bytes + 2)), exponent - 16414) +
                       std::ldexp(double(Big32(bytes + 6)), exponent - 16446);
  return (bytes[0] & 0x80) != 0 ? -value : value;
}

bool KrObjectNameFromPath(__KrString *path, __KrName *&r_name) {
  uint32_t slash;
  const uint32_t length = KrStringGetLength(path);
  KrAutoValue<__KrString> base;
  if (!KrStringLastIndexOfChar(path, '/', length, kKrStringOptionCompareExact, slash)) slash = UINT32_MAX;
  return KrStringCopySubstring(path, KrRange{slash + 1, length - (slash + 1)}, base.out()) &&
         KrNameCreate(base.get(), r_name);
}

int16_t KrAudioMuLawToLinear(uint8_t byte) {
  const uint8_t value = uint8_t(~byte);
  const int32_t exponent = (value >> 4) & 0x07;
  const int32_t magnitude = (((value & 0x0F) << 3) + 0x84) << exponent;
  return int16_t((value & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84);
}

bool KrAudioClip::importFromBytes(const uint8_t *bytes, uint32_t count) {
  Layout layout;
  bool read = false;
  if (count >= 4 && std::memcmp(bytes, ".snd", 4) == 0) {
    read = ReadSun(bytes, count, layout);
  } else if (count >= 12 && std::memcmp(bytes, "FORM", 4) == 0) {
    if (std::memcmp(bytes + 8, "AIFF", 4) == 0) read = ReadAiff(bytes, count, false, layout);
    if (std::memcmp(bytes + 8, "AIFC", 4) == 0) read = ReadAiff(bytes, count, true, layout);
  } else if (count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    read = ReadWave(bytes, count, layout);
  }
  if (read) return Decode(layout, *this);
  // Bytes without a known signature are samples as they stand; a damaged
  // file with a signature is refused.
  const bool has_signature = (count >= 4 && (std::memcmp(bytes, ".snd", 4) == 0 || std::memcmp(bytes, "FORM", 4) == 0 ||
                                           std::memcmp(bytes, "RIFF", 4) == 0));
  if (has_signature || count == 0) return false;
  return Decode({Coding::kSigned8, 1, 1, kRawRate, bytes, count}, *this);
}

bool KrAudioClip::importFromFile(__KrString *path, KrStream *stream) {
  const uint64_t size = KrStreamGetLength(stream);
  if (size == 0 || size > kMaximumFileSize) return false;
  std::vector<uint8_t> bytes(size);
  if (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess ||
      KrStreamReadExact(bytes.data(), uint32_t(size), stream) != kKrIOStatusSuccess ||
      !importFromBytes(bytes.data(), uint32_t(size)))
    return false;
  KrAutoValue<__KrName> name;
  if (path == nullptr) return true;
  if (KrObjectNameFromPath(path, name.out()))
    setName(name.get());
  else
    KrErrorReset();
  return true;
}
