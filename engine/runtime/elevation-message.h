// What the elevation helper reads from the engine that started it: its own
// command line and the record of step 4 from its input pipe. Kept apart from
// the Win32 calls of the exchange so that it builds, and is tested and
// fuzzed, natively; neither part uses the foundation.
#pragma once

#include <cstddef>
#include <cstdint>

// The thread message of the exchange's data steps, in both directions
// (WM_USER + 10).
constexpr uint32_t kKrElevationMessage = 1034;

// The helper's command line: this prefix and the engine thread's id in eight
// lower-case hexadecimal digits.
constexpr char kKrElevationHelperPrefix[] = "-elevated-slave";
constexpr uint32_t kKrElevationHelperPrefixLength = sizeof(kKrElevationHelperPrefix) - 1;

// The engine thread's id after kKrElevationHelperPrefix in the helper's
// command line: hexadecimal digits only, at least one, at most eight, nothing
// else.
bool KrElevationParseThreadId(const char *command_line, uint32_t &r_thread_id);

// Where a record part comes from and where its block lives: read delivers all
// count bytes or fails; resize grows a block (null: a new one) to size bytes
// and answers null on failure, leaving the block as it was; release frees it.
struct KrElevationRecordSource {
  void *context;
  bool (*read)(void *context, void *bytes, uint32_t count);
  void *(*resize)(void *context, void *block, size_t size);
  void (*release)(void *context, void *block);
};

// One part of the record: a u32 byte length in machine order and that many
// bytes, in a block (the source's) with two zero code units after them, so
// that the text ends whatever came; null when the source fails or the
// length is above limit, which is refused before anything is allocated. The
// block grows as the bytes arrive, so a length the pipe never delivers is
// never allocated whole. r_size is the part's byte length.
char16_t *KrElevationReadRecordPart(const KrElevationRecordSource &source, uint32_t limit, uint32_t &r_size);

// The bounds of the record's parts: the longest command line that the system
// starts (32767 code units with its zero), and room for any real
// environment block.
constexpr uint32_t kKrElevationCommandLineLimit = 32767 * 2;
constexpr uint32_t kKrElevationEnvironmentLimit = 16u << 20;

// The record of step 4, both blocks the source's.
struct KrElevationRecord {
  char16_t *command_line;
  char16_t *environment;
};

// Reads the record and takes it only as the engine writes it: the command
// line one non-empty zero-terminated text with no zero inside; the
// environment a run of non-empty zero-terminated strings closed by one more
// zero; each within its bound. False, with nothing left allocated, for
// anything else.
bool KrElevationReadRecord(const KrElevationRecordSource &source, KrElevationRecord &r_record);
