// The stack file container: the header naming the format version (the
// "QIVO" form, or the 255-byte text header of the oldest files), and the
// clamp that maps any version to one this build writes.
#pragma once

#include <cstdint>

#include "engine/runtime/file-encoding.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/wiring.h"
#include "foundation/string.h"

class KrStack;

// The legacy text header: this text, then zero bytes up to 255 in all.
constexpr uint32_t kKrStackFileHeaderSize = 8;
constexpr uint32_t kKrStackFileLegacyHeaderSize = 255;

// Leaves a message of the container in the result; null empties it.
void KrStackFileSetResult(const char *text);

// Reads a binary or legacy header: 0 with the version when recognised,
// else 2 (a legacy header whose line ends were converted leaves a message
// in the result).
KrIOStatus KrStackFileReadHeader(KrStream *stream, uint32_t &r_version);
// The "QIVO" header only: four digits of base 62 after the signature.
bool KrStackFileParseHeader(const uint8_t *header, uint32_t &r_version);
// 8100 and above to 8100, then down to 8000, 7000, 5500 or 2700; below
// 2700 unchanged.
uint32_t KrStackFileClampVersion(uint32_t version);
// The header to write for the version, 8 or 255 bytes into the buffer.
void KrStackFileGetHeader(uint32_t version, uint8_t (&r_bytes)[kKrStackFileLegacyHeaderSize], uint32_t &r_length);


// Writes the records of a stack file after its header (the stack record
// tree; the container adds the closing 0 byte).
using KrStackFileRecordWriter = KrIOStatus (*)(void *context, KrStream *stream, uint32_t version);

// The container into a stream: the header for the version, the charset
// and format bytes, the empty reserved text, the records (with no rectangle
// offset) and the end byte. A failure answers 2 with its message in the
// result (a message the writer left there is kept).
KrIOStatus KrStackFileWrite(KrStream *stream, uint32_t version, KrStackFileRecordWriter write_records, void *context);

// Writes a stack file at the path: the header for the version, the charset
// and format bytes, the empty reserved text, the records and the end byte.
// The old file is renamed to the path with "~" appended first and renamed
// back when anything fails, so a failed save leaves it in place; after
// success the backup goes. The file is created under the stackfiletype
// setting, and records are written with no rectangle offset. Failures answer 2 with their message in the
// result (a message the writer left there is kept).
KrIOStatus KrStackFileSave(__KrString *path, uint32_t version, KrStackFileRecordWriter write_records, void *context);

// The encoding of a script-only text that starts with the given byte-order
// mark; the UTF-32 marks are skipped and the rest read as native.
KrStringEncoding KrScriptOnlyEncodingForMark(KrFileEncoding mark);

// The other kinds of stack file, which loading falls back to and saving
// hands script-only stacks to, reached through hooks their layers install.
struct KrStackFileHooks {
  // A stack from script-only text in the encoding (the byte-order mark
  // already skipped), or null when the text is no script-only stack.
  KrHook<KrStack *(const uint8_t *bytes, uint32_t length, KrStringEncoding encoding)> parse_script_only;
  // Writes the stack's text form to the file name (empty for its own).
  KrHook<KrIOStatus(KrStack *stack, __KrString *file_name)> save_script_only;
  // Imports the stream as a HyperCard stack named after the name asked
  // for: 0 with the stack, else 2.
  KrHook<KrIOStatus(__KrString *name, KrStream *stream, KrStack *&r_stack)> import_hypercard;
};
KR_HOOK_TABLE_MEMBERS(KrStackFileHooks, "parse_script_only", "save_script_only", "import_hypercard");
extern KrStackFileHooks KrTheStackFileHooks;
// The answers while no other kind of stack file is built in (the object
// model's tests): no text reads as a script-only stack, no file imports as
// a HyperCard stack, and saving a script-only stack fails with "can't open
// stack script file".
KrStackFileHooks KrObjectsNoOtherStackFiles();
