// The open-process table's statements: open, read, write, close and kill of
// child programs, launching, and the functions that list the table. The
// pipes are read and written by the files domain's cores, told by the table
// index which process feeds them so that an empty pipe of a running process
// is waited on while one of an ended process ends the read.
#include "engine/exec/files-processes.h"

#include <cstdlib>
#include <string>

#include "engine/exec/files.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"
#include "foundation/record.h"

namespace {

constexpr int32_t kSignalTerminate = 15;
constexpr int32_t kSignalKill = 9;
// A killed process is given this many looks, a twentieth of a second apart.
constexpr int kKillRounds = 19;
constexpr double kKillWait = 0.05;
constexpr char16_t kEndOfTransmission = 4;

struct SignalName {
  const char *name;
  int32_t signal;
};

const SignalName kSignalNames[] = {{"xfsz", 1}};

// The reading cores ask through this whether a pipe's process is gone.
bool ProcessHasEnded(int32_t index) {
  return index < 0 || index >= KrOpenProcessCount || KrOpenProcesses[index].process_id == 0;
}

void InstallEndedHook() { KrFilesProcessHasEnded = ProcessHasEnded; }

void KrFilesOpenProcess(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding,
                        bool elevated) {
  InstallEndedHook();
  if (!context.ensureProcessAccess()) return;
  uint16_t index;
  if (KrOpenProcessFind(name, index)) {
    context.setTheResultToCString("process is already open");
    return;
  }
  const uint16_t before = KrOpenProcessCount;
  if (!KrSystemStartProcess(KrNameGetString(name), nullptr, mode, elevated) || KrOpenProcessCount == before) return;
  KrOpenProcesses[KrOpenProcessCount - 1].encoding = encoding == kKrFileEncodingDetect ? 1 : encoding;
  context.setTheResultToEmpty();
}

int32_t ParseSignal(__KrString *signal) {
  if (signal == nullptr) return kSignalTerminate;
  int32_t number;
  if (KrTypeConvertStringToLongInteger(signal, number)) return number < 0 ? -number : number;
  for (const SignalName &row : kSignalNames)
    if (KrStringIsEqualToCString(signal, row.name, kKrStringOptionCompareCaseless)) return row.signal;
  return kSignalTerminate;
}

// Waits for a killed process to be reaped; false when the user aborted. One
// that outlives every look keeps its entry, and with it the system's handle
// of the process, until it has ended and been reaped like any other.
bool WaitForDeath(KrExecContext &context, __KrName *name) {
  for (int round = 0; round < kKillRounds; ++round) {
    KrSystemCheckProcesses();
    uint16_t index;
    if (!KrOpenProcessFind(name, index)) return true;
    if (KrOpenProcesses[index].process_id == 0) {
      KrOpenProcessesReap();
      return true;
    }
    if (KrTheScreen->wait(kKillWait, false, false)) {
      context.throwError(kKrExecErrorProcessWaitAborted);
      return false;
    }
  }
  uint16_t index;
  if (KrOpenProcessFind(name, index)) context.setTheResultToCString("process didn't die");
  return true;
}

bool IsUrlSafe(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
  for (const char *safe = "$-_.+!*'%(),;/?:@&=#"; *safe != 0; ++safe)
    if (byte == static_cast<unsigned char>(*safe)) return true;
  return false;
}

// The entry of a process open for reading; false with the result set when
// there is none.
bool FindReadable(KrExecContext &context, __KrName *name, uint16_t &r_index) {
  if (KrOpenProcessFind(name, r_index) && KrProcessModeReads(KrOpenProcesses[r_index].mode) &&
      KrOpenProcesses[r_index].read_stream != nullptr)
    return true;
  context.setTheResultToCString("process is not open for read");
  return false;
}

bool JoinLines(__KrList *list, __KrString *&r_text) { return KrListCopyAsStringAndRelease(list, r_text); }

}  // namespace

void KrOpenProcessesReap() {
  InstallEndedHook();
  KrSystemCheckProcesses();
  for (uint16_t i = 0; i < KrOpenProcessCount;) {
    if (KrOpenProcesses[i].process_id == 0 && KrOpenProcessOutputDrained(KrOpenProcesses[i]))
      KrOpenProcessesRemove(i);
    else
      ++i;
  }
}

bool KrOpenProcessFind(__KrName *name, uint16_t &r_index) {
  KrOpenProcessesReap();
  for (uint16_t i = KrOpenProcessCount; i > 0; --i) {
    if (KrOpenProcesses[i - 1].name == name) {
      r_index = i - 1;
      return true;
    }
  }
  return false;
}

void KrOpenProcessesCloseAll() { KrOpenProcessesClear(); }

void KrFilesExecOpenProcess(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding) {
  KrFilesOpenProcess(context, name, mode, encoding, false);
}

void KrFilesExecOpenElevatedProcess(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding) {
  KrFilesOpenProcess(context, name, mode, encoding, true);
}

void KrFilesExecCloseProcess(KrExecContext &context, __KrName *name) {
  uint16_t index;
  if (!KrOpenProcessFind(name, index)) {
    context.setTheResultToCString("process is not open");
    return;
  }
  KrSystemCloseProcess(index);
  context.setTheResultToEmpty();
}

void KrFilesExecReadFromProcessFor(KrExecContext &context, __KrName *name, uint32_t count, uint32_t unit,
                                   double timeout, uint32_t time_unit) {
  uint16_t index;
  if (!FindReadable(context, name, index)) return;
  const KrOpenProcess &entry = KrOpenProcesses[index];
  KrAutoValue<> value;
  KrFilesReadStatus status = KrFilesReadFor(context, entry.read_stream, index, count, unit, timeout, time_unit,
                                            entry.encoding, value.out());
  KrFilesSetReadResult(context, value.get(), status, entry.encoding != kKrFileEncodingBinary);
}

void KrFilesExecReadFromProcessUntil(KrExecContext &context, __KrName *name, __KrString *sentinel, double timeout,
                                     uint32_t time_unit) {
  uint16_t index;
  if (!FindReadable(context, name, index)) return;
  const KrOpenProcess &entry = KrOpenProcesses[index];
  const bool binary = entry.encoding == kKrFileEncodingBinary;
  // A binary read up to the end-of-transmission character takes what the
  // pipe holds; a text read waits for the character itself.
  __KrString *until = sentinel != nullptr ? sentinel : KrSTR("end");
  if (binary && sentinel != nullptr && KrStringGetLength(sentinel) == 1 &&
      KrStringGetCharAtIndex(sentinel, 0) == kEndOfTransmission)
    until = kKrEmptyString;
  KrAutoValue<> value;
  KrFilesReadStatus status =
      KrFilesReadUntil(context, entry.read_stream, index, until, timeout, time_unit, entry.encoding, value.out());
  KrFilesSetReadResult(context, value.get(), status, !binary);
}

void KrFilesExecWriteToProcess(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit) {
  uint16_t index;
  if (!KrOpenProcessFind(name, index) || !KrProcessModeWrites(KrOpenProcesses[index].mode) ||
      KrOpenProcesses[index].write_stream == nullptr) {
    context.setTheResultToCString("process is not open for write");
    return;
  }
  KrOpenProcess &entry = KrOpenProcesses[index];
  bool written;
  if (entry.encoding == kKrFileEncodingBinary) {
    written = KrFilesWriteUnits(context, entry.write_stream, text, unit, kKrFileEncodingNative);
  } else {
    KrAutoValue<__KrString> lines;
    if (!KrStringNormalizeLineEndings(text, kKrStringLineEndingCRLF, 0, lines.out(), nullptr)) return;
    uint32_t end;
    const bool ends_input = KrStringFirstIndexOfChar(lines.get(), kEndOfTransmission, 0,
                                                     kKrStringOptionCompareExact, end);
    if (ends_input) {
      KrAutoValue<__KrString> before;
      if (!KrStringCopySubstring(lines.get(), {0, end}, before.out())) return;
      written = KrFilesWriteUnits(context, entry.write_stream, before.get(), unit, entry.encoding);
      // The child sees the end of its input.
      KrStreamClose(entry.write_stream);
      entry.write_stream = nullptr;
      entry.mode = entry.mode == kKrProcessModeUpdate ? kKrProcessModeRead : kKrProcessModeNeither;
    } else {
      written = KrFilesWriteUnits(context, entry.write_stream, lines.get(), unit, entry.encoding);
    }
  }
  if (written)
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString("error writing to process");
}

void KrFilesExecKillProcess(KrExecContext &context, __KrName *name, __KrString *signal) {
  InstallEndedHook();
  if (!context.ensureProcessAccess()) return;
  const int32_t number = ParseSignal(signal);
  const bool ending = number == kSignalTerminate || number == kSignalKill;
  uint16_t index;
  if (KrOpenProcessFind(name, index)) {
    if (ending) KrSystemCloseProcess(index);
    KrSystemKillProcess(static_cast<int32_t>(KrOpenProcesses[index].process_id), number);
    if (ending) WaitForDeath(context, name);
    return;
  }
  int32_t id;
  if (KrTypeConvertStringToLongInteger(KrNameGetString(name), id) && id != 0 &&
      static_cast<uint32_t>(id) != KrSystemGetProcessId())
    KrSystemKillProcess(id, number);
}

void KrFilesExecLaunchApp(KrExecContext &context, __KrString *program, __KrString *document) {
  InstallEndedHook();
  if (!context.ensureProcessAccess()) return;
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(program, name.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  uint16_t index;
  if (KrOpenProcessFind(name.get(), index)) {
    context.setTheResultToCString("process is already open");
    return;
  }
  if (KrSystemStartProcess(program, document != nullptr ? document : kKrEmptyString, kKrProcessModeNeither, false))
    context.setTheResultToEmpty();
}

void KrFilesExecLaunchDocument(KrExecContext &context, __KrString *document) {
  if (!context.ensureProcessAccess()) return;
  KrSystemLaunchDocument(document);
}

bool KrFilesEncodeLaunchUrl(__KrString *url, __KrString *&r_url) {
  if (KrStringBeginsWithCString(url, "file:", kKrStringOptionCompareCaseless)) {
    r_url = KrValueRetain(url);
    return true;
  }
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(url, chars, count)) return false;
  std::string encoded;
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(chars[i]);
    if (IsUrlSafe(byte)) {
      encoded += static_cast<char>(byte);
    } else {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 15];
    }
  }
  KrMemoryDeallocate(chars);
  return KrStringCreateWithNativeChars(encoded.data(), static_cast<uint32_t>(encoded.size()), r_url);
}

void KrFilesExecLaunchUrl(KrExecContext &context, __KrString *url) {
  KrAutoValue<__KrString> encoded;
  if (!KrFilesEncodeLaunchUrl(url, encoded.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (!context.ensureProcessAccess()) return;
  context.setTheResultToEmpty();
  KrSystemLaunchUrl(encoded.get());
}

bool KrFilesEvalShell(KrExecContext &context, __KrString *command, __KrString *&r_output) {
  auto fail = [&](uint32_t error) {
    if (KrExecErrors != nullptr) KrExecErrors->addWithValue(error, 0, 0, command);
    context.setStatus(kKrExecStatusError);
    return false;
  };
  if ((KrSecurityRestrictions & kKrSecurityProcess) != 0) return fail(kKrExecErrorShellRestricted);
  KrOpenProcessesReap();
  const uint32_t errors = KrExecErrors != nullptr ? KrExecErrors->getCount() : 0;
  const bool ran = KrSystemShell(command, r_output) == kKrIOStatusSuccess;
  KrOpenProcessesReap();
  if (ran) return true;
  // The system records why the command did not run (539) or stopped (538);
  // one that says nothing still fails aloud.
  if (KrExecErrors == nullptr || KrExecErrors->getCount() != errors) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  return fail(kKrExecErrorShellStart);
}

bool KrFilesEvalOpenProcesses(KrExecContext &context, __KrString *&r_names) {
  KrOpenProcessesReap();
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  for (uint16_t i = 0; i < KrOpenProcessCount; ++i) {
    if (!KrListAppend(list, KrOpenProcesses[i].name)) {
      KrValueRelease(list);
      return false;
    }
  }
  return JoinLines(list, r_names);
}

bool KrFilesEvalOpenProcessIds(KrExecContext &context, __KrString *&r_ids) {
  KrOpenProcessesReap();
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  for (uint16_t i = 0; i < KrOpenProcessCount; ++i) {
    if (!KrListAppendFormat(list, "%d", static_cast<int>(KrOpenProcesses[i].process_id))) {
      KrValueRelease(list);
      return false;
    }
  }
  return JoinLines(list, r_ids);
}

bool KrFilesEvalProcessId(KrExecContext &context, uint32_t &r_id) {
  r_id = KrSystemGetProcessId();
  return true;
}

bool KrFilesEvalThereIsAProcess(KrExecContext &context, __KrName *name, bool &r_result) {
  uint16_t index;
  r_result = KrOpenProcessFind(name, index);
  return true;
}

bool KrFilesEvalThereIsNotAProcess(KrExecContext &context, __KrName *name, bool &r_result) {
  uint16_t index;
  r_result = !KrOpenProcessFind(name, index);
  return true;
}

void KrFilesGetHideConsoleWindows(KrExecContext &context, bool &r_hide) { r_hide = KrHideConsoleWindows != 0; }

void KrFilesSetHideConsoleWindows(KrExecContext &context, bool hide) { KrHideConsoleWindows = hide ? 1 : 0; }

void KrFilesGetShellCommand(KrExecContext &context, __KrString *&r_command) {
  r_command = KrValueRetain(KrShellCommand != nullptr ? KrShellCommand : kKrEmptyString);
}

void KrFilesSetShellCommand(KrExecContext &context, __KrString *command) {
  __KrString *copy = KrValueRetain(command);
  if (KrShellCommand != nullptr) KrValueRelease(KrShellCommand);
  KrShellCommand = copy;
}
