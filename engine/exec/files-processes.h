// The files domain's processes: opening child programs with pipes, reading
// from and writing to them, closing and killing them, launching programs,
// documents and URLs, and the shell function, over the open-process table of
// engine/runtime/system-processes.h.
//
// Every operation that starts or stops a process needs the process category
// of secure mode (681). What the system could not do goes into the result as
// a message and the statement goes on; what a read delivers goes into it.
#pragma once

#include <cstdint>

#include "engine/runtime/system-processes.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// Reaps the table, then searches it from the most recent entry for the very
// name (names match exactly).
bool KrOpenProcessFind(__KrName *name, uint16_t &r_index);
// Lets the system look at its children, then drops every entry whose process
// has ended and been reaped and whose output has been read to the end.
void KrOpenProcessesReap();

// Opening: the mode is a KrFileOpenMode, encoding 0 is stored as native.
void KrFilesExecOpenProcess(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding);
void KrFilesExecOpenElevatedProcess(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding);
// Closes the pipes; the entry stays until the program ends.
void KrFilesExecCloseProcess(KrExecContext &context, __KrName *name);
void KrFilesExecReadFromProcessFor(KrExecContext &context, __KrName *name, uint32_t count, uint32_t unit,
                                   double timeout, uint32_t time_unit);
// A null sentinel reads until "end".
void KrFilesExecReadFromProcessUntil(KrExecContext &context, __KrName *name, __KrString *sentinel, double timeout,
                                     uint32_t time_unit);
// Text up to an end-of-transmission character (code 4) is written and the
// child's input then closed.
void KrFilesExecWriteToProcess(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit);
// The name of an open process or a process id; the signal is a number, the
// word "xfsz", or null for 15.
void KrFilesExecKillProcess(KrExecContext &context, __KrName *name, __KrString *signal);
void KrFilesExecLaunchApp(KrExecContext &context, __KrString *program, __KrString *document);
void KrFilesExecLaunchDocument(KrExecContext &context, __KrString *document);
void KrFilesExecLaunchUrl(KrExecContext &context, __KrString *url);
// The URL as launch url sends it: unchanged when it begins with "file:",
// else every native byte outside letters, digits and the URL punctuation as
// "%XX".
bool KrFilesEncodeLaunchUrl(__KrString *url, __KrString *&r_url);

// The command's output with line-feed line endings; a failing exit code is
// left as the result. False (the status error) when processes are
// restricted (541) or the command could not be run (539).
bool KrFilesEvalShell(KrExecContext &context, __KrString *command, __KrString *&r_output);
bool KrFilesEvalOpenProcesses(KrExecContext &context, __KrString *&r_names);
bool KrFilesEvalOpenProcessIds(KrExecContext &context, __KrString *&r_ids);
bool KrFilesEvalProcessId(KrExecContext &context, uint32_t &r_id);
bool KrFilesEvalThereIsAProcess(KrExecContext &context, __KrName *name, bool &r_result);
bool KrFilesEvalThereIsNotAProcess(KrExecContext &context, __KrName *name, bool &r_result);

void KrFilesGetHideConsoleWindows(KrExecContext &context, bool &r_hide);
void KrFilesSetHideConsoleWindows(KrExecContext &context, bool hide);
void KrFilesGetShellCommand(KrExecContext &context, __KrString *&r_command);
void KrFilesSetShellCommand(KrExecContext &context, __KrString *command);

// Ends the open processes' table as the engine ends: closes every pipe.
void KrOpenProcessesCloseAll();
