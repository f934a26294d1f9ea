// What the open-file operations share between their files: reading one
// character of an encoding and handing bytes back to a stream.
#pragma once

#include <string>

#include "engine/exec/files.h"

// Reads one character of the encoding (one UTF-16 unit for the UTF-16
// encodings, one code point otherwise) and appends it to the text; a broken
// UTF-8 or UTF-32 sequence appends U+FFFD. After a read that gave nothing it
// waits while the status stays ok, unless no_wait is set. r_bytes is what
// the character took from the stream.
KrFilesReadStatus KrFilesReadCharacter(KrExecContext &context, int32_t process, uint32_t encoding, bool no_wait,
                                       double &x_timeout, KrStream *stream, std::u16string &x_text,
                                       uint32_t &r_bytes);

// Gives the last count bytes read back to the stream: one known byte
// through its put-back slot, else by seeking back (bytes may then be null).
// False when the stream cannot.
bool KrFilesGiveBack(KrStream *stream, const uint8_t *bytes, uint32_t count);

// The position a read or write starts at: where the stream is, an offset
// from the start, or one from the end.
enum KrFilesPosition : uint32_t {
  kKrFilesAtPosition,
  kKrFilesAtOffset,
  kKrFilesAtEnd,
};
