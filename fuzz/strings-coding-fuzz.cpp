// The strings domain's readers of outside bytes: decompress, base64 and URL
// decoding, text decoding by name, UTF-16 and the engine's UTF-8 language
// form. The first byte picks the reader; what a reader accepts must come
// back through its encoder unchanged where the coding is lossless.
#include <iterator>

#include "engine/exec/strings.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

struct Started {
  KrFuzzFoundation foundation;
  Started() { KrNamesInitialize(); }
};
const Started s_started;

const char *const kEncodingNames[] = {"ascii", "native", "UTF-8", "utf-16", "UTF-16LE", "utf16be",
                                      "UTF-32", "utf32le", "UTF-32BE", "MacRoman", "ISO-8859-1"};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool SameData(__KrData *a, __KrData *b) { return KrDataIsEqualTo(a, b); }

void Decompress(KrExecContext &context, __KrData *input) {
  KrAutoValue<__KrData> output, again, back;
  if (!KrStringsEvalDecompress(context, input, output.out())) return;
  Check(KrStringsEvalCompress(context, output.get(), again.out()));
  Check(KrStringsEvalDecompress(context, again.get(), back.out()) && SameData(output.get(), back.get()));
}

void Base64(KrExecContext &context, __KrString *text) {
  KrAutoValue<__KrData> decoded, again;
  KrAutoValue<__KrString> encoded;
  if (!KrStringsEvalBase64Decode(context, text, decoded.out())) return;
  Check(KrStringsEvalBase64Encode(context, decoded.get(), encoded.out()));
  Check(KrStringsEvalBase64Decode(context, encoded.get(), again.out()) && SameData(decoded.get(), again.get()));
}

// A decoded text holds no carriage return, so its encoding decodes back to it.
void Url(KrExecContext &context, __KrString *text) {
  KrAutoValue<__KrString> decoded, encoded, again;
  Check(KrStringsEvalUrlDecode(context, text, decoded.out()));
  Check(KrStringsEvalUrlEncode(context, decoded.get(), encoded.out()));
  Check(KrStringsEvalUrlDecode(context, encoded.get(), again.out()));
  Check(KrStringIsEqualTo(decoded.get(), again.get(), kKrStringOptionCompareExact));
}

void TextDecode(KrExecContext &context, uint8_t choice, __KrData *input) {
  KrAutoValue<__KrString> name, decoded;
  KrAutoValue<__KrData> encoded;
  Check(KrStringCreateWithCString(kEncodingNames[choice % std::size(kEncodingNames)], name.out()));
  if (!KrStringsEvalTextDecode(context, name.get(), input, decoded.out())) return;
  (void)KrStringsEvalTextEncode(context, name.get(), decoded.get(), encoded.out());
}

// Units in host order come back as they went in; an odd last byte is dropped.
void Utf16(KrExecContext &context, __KrData *input) {
  KrAutoValue<__KrString> decoded;
  KrAutoValue<__KrData> encoded, whole;
  Check(KrStringsEvalUniDecode(context, input, decoded.out()));
  Check(KrStringsEvalUniEncode(context, decoded.get(), encoded.out()));
  Check(KrDataCopyRange(input, KrRange{0, KrDataGetLength(input) & ~1u}, whole.out()));
  Check(SameData(encoded.get(), whole.get()));
}

// The input as UTF-8 bytes to units and back, and as units (an odd last
// byte among them) to UTF-8.
void Utf8Language(KrExecContext &context, __KrData *input) {
  KrAutoValue<__KrData> units, bytes, encoded;
  (void)KrStringsEvalUniDecodeLanguage(context, input, KrNameUtf8, encoded.out());
  if (!KrStringsEvalUniEncodeLanguage(context, input, KrNameUtf8, units.out())) return;
  (void)KrStringsEvalUniDecodeLanguage(context, units.get(), KrNameUtf8, bytes.out());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  if (size > UINT32_MAX) return 0;
  const KrFuzzInput input(bytes, size);
  KrAutoValue<__KrData> data;
  KrAutoValue<__KrString> text;
  if (!KrDataCreateWithBytes(input.data, static_cast<uint32_t>(input.size), data.out()) ||
      !KrStringCreateWithNativeChars(reinterpret_cast<const char *>(input.data), static_cast<uint32_t>(input.size),
                                     text.out()))
    __builtin_trap();
  KrExecContext context(nullptr, nullptr, nullptr);
  switch (input.choice % 6) {
    case 0: Decompress(context, data.get()); break;
    case 1: Base64(context, text.get()); break;
    case 2: Url(context, text.get()); break;
    case 3: TextDecode(context, input.choice / 6, data.get()); break;
    case 4: Utf16(context, data.get()); break;
    default: Utf8Language(context, data.get()); break;
  }
  KrFuzzDropError();
  return 0;
}
