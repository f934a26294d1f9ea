// The open-process table: the child programs that scripts opened, launched
// or are running through the shell, keyed by the name the script wrote. The
// system object appends and reaps entries; the files domain reads, writes
// and lists them. Shared with the Win32 side: fixed-width types only.
#pragma once

#include <cstdint>

#include "foundation/name.h"

class KrStream;

// One child program. The streams are pipes: the child's standard output and
// standard error (read), and its standard input (write).
struct KrOpenProcess {
  __KrName *name;
  // The open-mode ids of the files domain: 0 append, 1 neither, 3 read,
  // 4 write, 5 update.
  uint32_t mode;
  uint32_t encoding;
  KrStream *read_stream;
  KrStream *write_stream;
  // 0 once the process has ended and been reaped.
  uint32_t process_id;
  // The platform's handle of the process, cleared when it ends.
  void *process_handle;
  // The platform's reader of the shell's output; only the shell's entry has
  // one.
  void *reader_thread;
  // Valid once the process id is 0.
  int32_t exit_code;
};

constexpr uint32_t kKrProcessModeAppend = 0;
constexpr uint32_t kKrProcessModeNeither = 1;
constexpr uint32_t kKrProcessModeRead = 3;
constexpr uint32_t kKrProcessModeWrite = 4;
constexpr uint32_t kKrProcessModeUpdate = 5;

inline bool KrProcessModeReads(uint32_t mode) {
  return mode == kKrProcessModeRead || mode == kKrProcessModeUpdate;
}
inline bool KrProcessModeWrites(uint32_t mode) {
  return mode == kKrProcessModeAppend || mode == kKrProcessModeWrite || mode == kKrProcessModeUpdate;
}

// The table, in order of starting.
extern KrOpenProcess *KrOpenProcesses;
extern uint16_t KrOpenProcessCount;

// Appends a copy of the entry, which takes over the name and the streams;
// false (nothing taken) when the table is full or memory runs out.
bool KrOpenProcessesAppend(const KrOpenProcess &entry);
// Closes the entry's streams, releases its name and moves later entries down.
void KrOpenProcessesRemove(uint16_t index);
// Whether the entry's output has been read to its end (or it has none).
bool KrOpenProcessOutputDrained(const KrOpenProcess &entry);
// Empties the table as the engine ends; the processes go on running.
void KrOpenProcessesClear();

// The command interpreter of the shell function; the system object sets it
// at start-up.
extern __KrString *KrShellCommand;
// Set on the main thread when the reader of a running shell command has
// seen the end of its output.
extern bool KrShellDone;
