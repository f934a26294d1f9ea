// File encodings as string encodings, by table.
#include "engine/runtime/file-encoding.h"

namespace {

struct EncodingRow {
  KrFileEncoding file;
  KrStringEncoding string;
};

// KrFileEncodingToStringEncoding searches these rows in order and the first match wins. A file
// encoding added to the enum needs a row here, or its text is read as native.
const EncodingRow kEncodings[] = {
    {kKrFileEncodingUtf8, kKrStringEncodingUTF8},       {kKrFileEncodingUtf16, kKrStringEncodingUTF16},
    {kKrFileEncodingUtf16LE, kKrStringEncodingUTF16LE}, {kKrFileEncodingUtf16BE, kKrStringEncodingUTF16BE},
    {kKrFileEncodingUtf32, kKrStringEncodingUTF32},     {kKrFileEncodingUtf32LE, kKrStringEncodingUTF32LE},
    {kKrFileEncodingUtf32BE, kKrStringEncodingUTF32BE},
};

}  // namespace

KrStringEncoding KrFileEncodingToStringEncoding(uint32_t file_encoding) {
  for (const EncodingRow &row : kEncodings) {
    // The argument is a plain integer, so a value outside the enum is allowed.
    if (row.file == file_encoding) return row.string;
  }
  return kKrStringEncodingNative;
}
