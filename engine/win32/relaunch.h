// Single-instance relaunch: a running copy of the program announces itself
// in a hidden instance file that it keeps open; a second start of the same
// program with the same main stack finds it there and hands it its command
// line, so that the second one can end.
#pragma once

#include <cstdint>

struct __KrString;

// The content of an instance file, as it is stored (little-endian, the
// host's order on Windows). The first 32 bytes name the program and its main
// stack: the instance files of one program and stack share them.
struct KrInstanceRecord {
  // The executable's volume serial number, file index high and low and 0;
  // or, when the file cannot be queried, the MD5 digest of its full path.
  uint32_t identity[4];
  uint8_t stack_digest[16];  // MD5 of the main stack's name as 8-bit text
  uint32_t tick_count;       // milliseconds since the system started
  uint32_t process_id;
  uint64_t window;   // the hidden window that hears relaunch requests; 0 for none
  uint64_t process;  // 0 in the file; the finder's open handle of the owner
};
static_assert(sizeof(KrInstanceRecord) == 56, "an instance file holds 56 bytes");

// The relaunch request a second start sends the running copy's hidden
// window: WM_COPYDATA with this tag. The running copy answers that it did
// not take the command line, that it took it quietly, or else with the
// window it shows, which the second start brings forward.
constexpr uint32_t kKrRelaunchTag = 1027;
constexpr intptr_t kKrRelaunchNotTaken = 0;
constexpr intptr_t kKrRelaunchTakenQuietly = 1;

// True when a running copy took this start's command line over; false
// otherwise, and this copy is then announced for later starts to find.
bool KrRelaunchForward(__KrString *stack_name);

// This process's record for the main stack of that name.
bool KrInstanceRecordMake(__KrString *stack_name, KrInstanceRecord &r_record);
// The live copies announced in the folder for the record's program and
// stack, each with an open handle of its process; stale files (whose owner
// has gone) are deleted on the way, and files that are no such record are
// passed over. The array is freed with KrInstanceRecordsFree.
bool KrInstanceFind(const char *folder, const KrInstanceRecord &record, KrInstanceRecord *&r_records,
                    uint32_t &r_count);
void KrInstanceRecordsFree(KrInstanceRecord *records, uint32_t count);
// Writes the record into a new hidden instance file that stays open while
// the process runs; a later registration replaces it.
bool KrInstanceRegister(const char *folder, const KrInstanceRecord &record);
// Makes the folder and its missing parents (a native path, backslashes).
bool KrInstanceFolderCreate(const char *folder);
