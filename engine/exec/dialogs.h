// The dialogs of answer and ask: messages with buttons, questions with a
// typed reply, passwords, file and folder choosers, the colour chooser and
// the print and page-setup dialogs. Each exists as a dialog stack that
// scripts provide and that opens modally, exchanging its data through the
// dialogdata property; the choosers and print dialogs also exist as the
// platform's own, used while their system selector setting is on and the
// platform has them. Every operation leaves the reply in it and "Cancel" or
// empty in the result.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrExecContext;

// The message and question kinds, as the words of the dialog-kind table
// number them; the ids past warning are no message kind.
enum KrDialogKind : uint16_t {
  kKrDialogKindPlain = 0,
  kKrDialogKindClear = 1,
  kKrDialogKindColor = 2,
  kKrDialogKindEffect = 3,
  kKrDialogKindError = 4,
  kKrDialogKindFile = 5,
  kKrDialogKindFolder = 6,
  kKrDialogKindInformation = 7,
  kKrDialogKindPassword = 8,
  kKrDialogKindPrinter = 9,
  kKrDialogKindProgram = 10,
  kKrDialogKindQuestion = 11,
  kKrDialogKindRecord = 12,
  kKrDialogKindTitled = 13,
  kKrDialogKindWarning = 14,
  kKrDialogKindSheet = 15,
  kKrDialogKindFiles = 16,
  kKrDialogKindTypes = 17,
  kKrDialogKindPage = 19,
  kKrDialogKindSetup = 20,
  kKrDialogKindPageSetup = 21,
  kKrDialogKindHint = 22,
};

// The word a message kind goes by in the dialog data; null past warning.
const char *KrDialogKindName(uint32_t kind);

// What the platform's chooser is asked for.
enum KrSystemDialogOption : uint32_t {
  kKrSystemDialogSheet = 0x1,
  kKrSystemDialogSeveralFiles = 0x2,
  kKrSystemDialogSave = 0x8,
  kKrSystemDialogFolder = 0x10,
};

// The colours the colour dialog keeps for the user.
constexpr uint32_t kKrCustomColorCount = 16;

// The platform's own choosers, which the dialog stacks give way to.
enum KrSystemChooser : uint32_t { kKrSystemFileChooser, kKrSystemColorChooser };

// The platform's own dialogs, installed by the platform layer at start-up;
// the print dialogs by the printing layer. Texts handed out are new
// references.
struct KrSystemDialogHooks {
  // Whether the platform has the chooser; the dialog stack stands in for
  // one it lacks.
  KrHook<bool(KrSystemChooser chooser)> has_chooser;
  // A file or folder chooser with the filter text (null for none) or the
  // types (a description, a bar and comma-separated extensions each), the
  // initial path (null for none) and the options. The chosen paths in the
  // engine's form, one per line, or null when the user cancelled; the
  // label of the chosen type, or null.
  KrHook<void(__KrString *title, __KrString *prompt, __KrString *filter, __KrString *const *types,
              uint32_t type_count, __KrString *initial, uint32_t options, __KrString *&r_paths,
              __KrString *&r_type)>
      choose_file;
  // The colour chooser starting at the colour (16-bit channels); false when
  // the user cancelled, else the chosen colour in 16-bit channels.
  KrHook<bool(__KrString *title, KrColor initial, KrColor &r_color)> choose_color;
  // The custom colours: read with 8-bit values in the channels, set from
  // 16-bit channels.
  KrHook<void(KrColor r_colors[kKrCustomColorCount])> get_custom_colors;
  KrHook<void(const KrColor colors[kKrCustomColorCount])> set_custom_colors;
  // The printer's print and page-setup dialogs: the reply is empty when the
  // user confirmed, "cancel" when cancelled and "unable to open dialog" when
  // none could be shown; false when the reply could not be made.
  KrHook<bool(bool sheet, __KrString *&r_reply)> print_dialog;
  KrHook<bool(bool sheet, __KrString *&r_reply)> page_setup_dialog;
};
KR_HOOK_TABLE_MEMBERS(KrSystemDialogHooks, "has_chooser", "choose_file", "choose_color", "get_custom_colors",
                      "set_custom_colors", "print_dialog", "page_setup_dialog");
extern KrSystemDialogHooks KrTheSystemDialogs;

// A platform without choosers of its own: the dialog stacks stand in for
// them (its choosers answer a cancel) and the engine keeps the custom
// colours. Leaves the print dialogs alone.
void KrInterfaceInstallNoSystemChoosers();

// answer with a message kind: the "Answer Dialog" stack with the title, the
// prompt, the buttons one per line and whether the prompt reads right to
// left. An empty reply is a cancel.
void KrInterfaceExecAnswer(KrExecContext &context, uint32_t kind, __KrString *prompt, __KrString *const *buttons,
                           uint32_t button_count, __KrString *title, bool sheet);

// answer file and answer files (several), answer folder and ask file; the
// default path and the filter may be null. Error 679 while secure mode
// keeps the disk. The path goes into it and the chosen type's label into
// the result, or it is emptied and the result "Cancel".
void KrInterfaceExecAnswerFile(KrExecContext &context, bool several, __KrString *prompt, __KrString *initial,
                               __KrString *title, bool sheet);
void KrInterfaceExecAnswerFileWithFilter(KrExecContext &context, bool several, __KrString *prompt,
                                         __KrString *initial, __KrString *filter, __KrString *title, bool sheet);
// Each type is divided at its line feeds into several.
void KrInterfaceExecAnswerFileWithTypes(KrExecContext &context, bool several, __KrString *prompt,
                                        __KrString *initial, __KrString *const *types, uint32_t type_count,
                                        __KrString *title, bool sheet);
void KrInterfaceExecAnswerFolder(KrExecContext &context, __KrString *prompt, __KrString *initial, __KrString *title,
                                 bool sheet);
void KrInterfaceExecAskFile(KrExecContext &context, __KrString *prompt, __KrString *initial, __KrString *title,
                            bool sheet);
void KrInterfaceExecAskFileWithFilter(KrExecContext &context, __KrString *prompt, __KrString *initial,
                                      __KrString *filter, __KrString *title, bool sheet);
void KrInterfaceExecAskFileWithTypes(KrExecContext &context, __KrString *prompt, __KrString *initial,
                                     __KrString *const *types, uint32_t type_count, __KrString *title, bool sheet);

// answer color from the colour (null: the pen colour); it becomes the
// chosen colour as three channels of 0 to 255.
void KrInterfaceExecAnswerColor(KrExecContext &context, const KrColor *initial, __KrString *title, bool sheet);

// ask and ask password through the "Ask Dialog" stack, whose reply of one
// NUL character alone is a cancel. The hint flag changes nothing.
void KrInterfaceExecAskQuestion(KrExecContext &context, uint32_t kind, __KrString *question, __KrString *answer,
                                bool hint, __KrString *title, bool sheet);
void KrInterfaceExecAskPassword(KrExecContext &context, bool clear, __KrString *question, __KrString *answer,
                                bool hint, __KrString *title, bool sheet);

// answer printer and answer page setup. Error 684 while secure mode keeps
// the printer. it is the dialog's reply; any reply but the empty one sets
// the result to "Cancel".
void KrPrintingExecAnswerPrinter(KrExecContext &context, bool sheet);
void KrPrintingExecAnswerPageSetup(KrExecContext &context, bool sheet);

// The colordialogcolors property: the 16 custom colours, one per line as
// three channels of 0 to 255, black ones as empty lines. Setting takes the
// first 16 lines of the list; a missing, empty or unreadable item is black.
void KrInterfaceGetColorDialogColors(KrExecContext &context, __KrString *&r_colors);
void KrInterfaceSetColorDialogColors(KrExecContext &context, __KrString *colors);
