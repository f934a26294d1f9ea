// The files domain's folder and path operations: listing folders, testing,
// making, renaming and deleting files and folders, special folders, drives,
// path forms, and the file-related global properties.
//
// Paths are engine paths, relative ones taken from the default folder (the
// process's current folder). Operations that answer a value answer whether
// they succeeded, the value a new reference owned by the caller; a failure
// leaves the context in the error state, with 679 recorded when secure mode
// forbids the disk. What the system could not do is told by a result text
// instead, and the operation finishes normally.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// The files (or the folders, ".." first) of a folder, or of the default
// folder when it is null, one a line; detailed lines are "name,size,,
// created,modified,accessed,,,,permissions," with the name URL-encoded from
// native bytes, or from UTF-8 bytes with the flag. A folder that cannot be
// read answers the empty list.
bool KrFilesEvalFilesOrFolders(KrExecContext &context, __KrString *folder, bool files, bool detailed,
                               bool utf8_names, __KrString *&r_list);
// The files and folders functions: the form is empty (or null), "detailed"
// or "detailed-utf8", compared caselessly; any other raises 905 (files) or
// 906 (folders).
bool KrFilesEvalFiles(KrExecContext &context, __KrString *folder, __KrString *form, __KrString *&r_list);
bool KrFilesEvalFolders(KrExecContext &context, __KrString *folder, __KrString *form, __KrString *&r_list);

// Free bytes on the current drive; the drive roots ("C:"), and the driver
// names, one a line.
bool KrFilesEvalDiskSpace(KrExecContext &context, double &r_bytes);
bool KrFilesEvalDrives(KrExecContext &context, __KrString *&r_drives);
bool KrFilesEvalDriverNames(KrExecContext &context, __KrString *&r_names);
// The names of the open files and drivers, in order of opening, one a line.
bool KrFilesEvalOpenFiles(KrExecContext &context, __KrString *&r_names);
// A new temporary file path; the file is not made.
bool KrFilesEvalTempName(KrExecContext &context, __KrString *&r_path);

// A special folder by name ("resources" from the running mode) or by the
// platform's folder number; an empty answer leaves "folder not found" as the
// result, any other empties it.
bool KrFilesEvalSpecialFolderPath(KrExecContext &context, __KrString *name, __KrString *&r_path);
// A path's long or 8.3 short form: empty, with the result "can't get", when
// the system has none; the target of a shortcut, empty when it has none.
bool KrFilesEvalLongFilePath(KrExecContext &context, __KrString *path, __KrString *&r_path);
bool KrFilesEvalShortFilePath(KrExecContext &context, __KrString *path, __KrString *&r_path);
bool KrFilesEvalAliasReference(KrExecContext &context, __KrString *alias_path, __KrString *&r_path);

bool KrFilesEvalThereIsAFile(KrExecContext &context, __KrString *path, bool &r_result);
bool KrFilesEvalThereIsNotAFile(KrExecContext &context, __KrString *path, bool &r_result);
bool KrFilesEvalThereIsAFolder(KrExecContext &context, __KrString *path, bool &r_result);
bool KrFilesEvalThereIsNotAFolder(KrExecContext &context, __KrString *path, bool &r_result);

// Each empties the result on success and leaves its failure text otherwise:
// "can't create that directory", "can't create that alias", "can't rename
// file" (also when the new path exists) and "can't delete that file" (also
// when nothing is there). Deleting takes a file, or else a folder.
void KrFilesExecCreateFolder(KrExecContext &context, __KrString *path);
void KrFilesExecCreateAlias(KrExecContext &context, __KrString *target, __KrString *alias_path);
void KrFilesExecDeleteFile(KrExecContext &context, __KrString *path);
void KrFilesExecRename(KrExecContext &context, __KrString *old_path, __KrString *new_path);

// The global properties. defaultFolder (also directory and folder) is the
// current folder; one that cannot be set leaves "can't open directory".
void KrFilesGetDefaultFolder(KrExecContext &context, __KrString *&r_value);
void KrFilesSetDefaultFolder(KrExecContext &context, __KrString *value);
// engine, home, documents, desktop and temporary: the special folders of
// those names, read-only.
void KrFilesGetEngineFolder(KrExecContext &context, __KrString *&r_value);
void KrFilesGetHomeFolder(KrExecContext &context, __KrString *&r_value);
void KrFilesGetDocumentsFolder(KrExecContext &context, __KrString *&r_value);
void KrFilesGetDesktopFolder(KrExecContext &context, __KrString *&r_value);
void KrFilesGetTemporaryFolder(KrExecContext &context, __KrString *&r_value);
// The listings of the default folder, detailed ones with native names.
void KrFilesGetFiles(KrExecContext &context, __KrString *&r_value);
void KrFilesGetDetailedFiles(KrExecContext &context, __KrString *&r_value);
void KrFilesGetFolders(KrExecContext &context, __KrString *&r_value);
void KrFilesGetDetailedFolders(KrExecContext &context, __KrString *&r_value);
// The file-creation mask.
void KrFilesGetUmask(KrExecContext &context, uint32_t &r_value);
void KrFilesSetUmask(KrExecContext &context, uint32_t value);
// Stored texts: the type of new files, and the settings of serial ports.
void KrFilesGetFileType(KrExecContext &context, __KrString *&r_value);
void KrFilesSetFileType(KrExecContext &context, __KrString *value);
void KrFilesGetSerialControlString(KrExecContext &context, __KrString *&r_value);
void KrFilesSetSerialControlString(KrExecContext &context, __KrString *value);
