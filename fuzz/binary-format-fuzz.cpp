// binaryEncode and binaryDecode over any format and data: the input up to
// its first NUL byte is the format (UTF-8), the rest the data decoded by it;
// the first byte picks how many variables the decoding has and how many of
// a fixed set of values (numbers, bit and hex texts, other text, the data
// itself) the encoding packs. A format whose counts ask the encoder for more
// than 64 MiB is only decoded: those bytes are what the script asked for.
#include <cstring>

#include "engine/exec/strings-binary.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

const char *const kTexts[] = {"0110", "abcDEF9", "\xE4\xB8\xAD\xC3\xA9 x", ""};
const double kNumbers[] = {-1, 258, 3e9, 0.1};

constexpr uint64_t kMostEncoded = uint64_t(64) << 20;

// What encoding the format asks for at the most: eight bytes a repeat, or
// a field's whole count of bytes.
bool EncodesLittle(__KrString *format) {
  uint64_t total = 0;
  const uint32_t length = KrStringGetLength(format);
  for (uint32_t index = 0; index < length;) {
    KrBinaryFormatField field;
    if (!KrStringsBinaryFormatNext(format, index, field)) return true;
    if (field.count > 0) total += uint64_t(field.count) * 8;
    if (total > kMostEncoded) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  const KrFuzzInput input(bytes, size);
  const uint8_t *end = static_cast<const uint8_t *>(std::memchr(input.data, 0, input.size));
  const size_t format_size = end != nullptr ? size_t(end - input.data) : input.size;
  const size_t data_size = end != nullptr ? input.size - format_size - 1 : 0;
  __KrString *format = KrFuzzScriptText(input.data, format_size);
  __KrData *data = nullptr;
  if (format == nullptr || !KrDataCreateWithBytes(input.data + input.size - data_size, uint32_t(data_size), data)) {
    if (format != nullptr) KrValueRelease(format);
    KrFuzzScriptDone();
    return 0;
  }
  __KrValue *values[9] = {};
  uint32_t made = 0;
  const uint32_t wanted = input.choice % 10;
  for (; made < wanted; ++made) {
    bool created;
    if (made == 8) {
      values[made] = KrValueRetain(data);
      continue;
    }
    if (made % 2 == 0) {
      __KrNumber *number;
      created = KrNumberCreateWithReal(kNumbers[made / 2 % 4], number);
      values[made] = number;
    } else {
      __KrString *text;
      const char *chars = kTexts[made / 2 % 4];
      created = KrStringCreateWithBytes(chars, uint32_t(strlen(chars)), kKrStringEncodingUTF8, false, text);
      values[made] = text;
    }
    if (!created) break;
  }
  {
    KrExecContext context(nullptr, nullptr, nullptr);
    if (EncodesLittle(format)) {
      __KrData *encoded = nullptr;
      if (KrStringsEvalBinaryEncode(context, format, values, made, encoded)) KrValueRelease(encoded);
      context.setStatus(kKrExecStatusNormal);
    }
    __KrValue *slots[16] = {};
    uint32_t decoded;
    KrStringsExecBinaryDecode(context, format, data, slots, input.choice / 10 % 17, decoded);
    for (__KrValue *slot : slots) KrValueRelease(slot);
  }
  for (uint32_t index = 0; index < made; ++index) KrValueRelease(values[index]);
  KrValueRelease(data);
  KrValueRelease(format);
  KrFuzzScriptDone();
  return 0;
}
