// The system's own file, folder and colour choosers, which the answer and
// ask commands use in place of their dialog stacks when the screen has
// native dialogs. Paths go in and come out in the engine's form; the
// result holds the chosen paths one per line and the second output
// "Cancel" (cancelled or failed), the chosen type's description (option
// 0x4) or nothing. Results are new references or null. Each file function
// answers 0 or the failing system result.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/engine-globals.h"
#include "foundation/string.h"

enum KrWin32DialogOption : uint32_t {
  kKrWin32DialogSheet = 0x1,
  kKrWin32DialogSeveral = 0x2,
  kKrWin32DialogReportType = 0x4,
  kKrWin32DialogSave = 0x8,
  kKrWin32DialogFolder = 0x10,
};

// The filter of a single types text: empty or null gives all files; a text
// without line feeds or commas is both description and mask; otherwise every
// line feed and comma separates items. Ends with the extra zero.
bool KrWin32FilterFromTypesText(__KrString *types, std::u16string &r_filter);
// The filter of "description|ext,ext" type texts; all files when none.
bool KrWin32FilterFromTypeList(__KrString *const *types, uint32_t count, std::u16string &r_filter);

int32_t KrWin32AnswerFile(__KrString *title, __KrString *prompt, __KrString *types, __KrString *initial,
                          uint32_t options, __KrString *&r_result, __KrString *&r_second);
int32_t KrWin32AskFile(__KrString *title, __KrString *prompt, __KrString *types, __KrString *initial,
                       uint32_t options, __KrString *&r_result, __KrString *&r_second);
int32_t KrWin32AnswerFileWithTypes(__KrString *title, __KrString *prompt, __KrString *const *types, uint32_t count,
                                   __KrString *initial, uint32_t options, __KrString *&r_result,
                                   __KrString *&r_second);
int32_t KrWin32AskFileWithTypes(__KrString *title, __KrString *prompt, __KrString *const *types, uint32_t count,
                                __KrString *initial, uint32_t options, __KrString *&r_result, __KrString *&r_second);
// Without local windows the result is null and the second output empty.
int32_t KrWin32AnswerFolder(__KrString *title, __KrString *prompt, __KrString *initial, uint32_t options,
                            __KrString *&r_result, __KrString *&r_second);

// The colour chooser from the colour (16-bit channels); chosen is false on
// cancel. Always true.
bool KrWin32AnswerColor(KrColor initial, bool &r_chosen, KrColor &r_color);
constexpr uint32_t kKrWin32CustomColorCount = 16;
// The kept custom colours with 8-bit values in the channels.
void KrWin32GetCustomColors(KrColor r_colors[kKrWin32CustomColorCount], uint32_t &r_count);
// From 16-bit channels.
void KrWin32SetCustomColors(const KrColor colors[kKrWin32CustomColorCount]);

// After a modal dialog: drops the mouse messages of the click that closed it
// and refreshes the modifier state.
void KrWin32DialogFinished();
