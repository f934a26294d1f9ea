// The dialogs of answer and ask. A dialog stack gets its arguments in the
// dialog data, "answer" or "ask", the kind's word, and each argument after
// a NUL character, and leaves its reply there; a platform chooser is asked
// directly. The reply then goes into it, and a cancel into the result.
#include "engine/exec/dialogs.h"

#include <vector>

#include "engine/exec/interface-windows-private.h"
#include "engine/exec/interface-windows.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"

// Carries an answer or ask statement from its arguments to a dialog and back to the script. File,
// folder and colour dialogs go to a platform chooser when the user setting, the screen's feature
// and the installed hooks all agree, and print dialogs when the first two do; everything else
// opens a dialog stack. On the stack path one global variable serves both directions, so the
// arguments must be stored before the stack opens and the reply read after it. The hook table has
// to be filled before these statements run.
KrSystemDialogHooks KrTheSystemDialogs;
KR_WIRING_TABLE(KrTheSystemDialogs, KrSystemDialogHooks);

namespace {

// Indexed directly by the dialog kind's number, so the order must follow the kind constants: 0
// gives "plain", 8 "password" and 14 "warning".
constexpr const char *kKindNames[] = {"plain",   "clear",    "color",   "effect",  "error",
                                      "file",    "folder",   "information", "password", "printer",
                                      "program", "question", "record",  "titled",  "warning"};

// The custom colours while the platform keeps none of its own, with 8-bit
// values in the channels as the platform gives them.
KrColor s_custom_colors[kKrCustomColorCount] = {};

// Stands in for the platform's getter and copies the channels unchanged, since they were already
// reduced to 8 bits when kept.
void ReadKeptCustomColors(KrColor r_colors[kKrCustomColorCount]) {
  for (uint32_t index = 0; index < kKrCustomColorCount; ++index) r_colors[index] = s_custom_colors[index];
}

// Takes 16-bit channels and keeps the high byte of each, so 0xFF00 is kept as 255. Reading back
// must therefore not shift again.
void KeepCustomColors(const KrColor colors[kKrCustomColorCount]) {
  for (uint32_t index = 0; index < kKrCustomColorCount; ++index)
    s_custom_colors[index] = {uint16_t(colors[index].red >> 8), uint16_t(colors[index].green >> 8),
                              uint16_t(colors[index].blue >> 8)};
}

// The screen's feature 1 file dialogs, 2 colour dialog, 3 print dialogs.
enum Feature : uint32_t { kFileDialogs = 1, kColorDialog = 2, kPrintDialogs = 3 };

// The order of the tests matters: the screen may be null, and is asked for its feature only once
// it is known to exist.
bool UsesSystemDialog(uint8_t setting, Feature feature) {
  return setting != 0 && KrTheScreen != nullptr && KrTheScreen->hasFeature(feature);
}

// A screen that claims the feature is not enough for files and colours; the hooks must also have
// that chooser, or the dialog stack is used.
bool UsesSystemChooser(uint8_t setting, Feature feature, KrSystemChooser chooser) {
  return UsesSystemDialog(setting, feature) && KrTheSystemDialogs.has_chooser(chooser);
}

// Fails the statement with the out-of-memory error when a text could not be
// made on the way.
void FailForMemory(KrExecContext &context) {
  // Clears the foundation's pending error first, so that the script error thrown next is the only
  // one left to report.
  KrErrorReset();
  context.throwError(kKrExecErrorOutOfMemory);
}

// "answer kind" or "ask kind" and the arguments, each after a NUL; a null
// argument adds the NUL alone, and ask cuts each at its first NUL.
bool BuildDialogData(bool ask, const char *kind, __KrString *const *arguments, uint32_t count,
                     __KrString *&r_data) {
  KrAutoValue<__KrString> data;
  if (!KrStringFormat(data.out(), ask ? "ask %s" : "answer %s", kind)) return false;
  KrAutoValue<__KrString> mutable_data;
  if (!KrStringMutableCopy(data.get(), mutable_data.out())) return false;
  for (uint32_t index = 0; index < count; ++index) {
    // The NUL goes in before the null check, so a missing argument still takes up its place. With
    // a null title, question "Name?" and answer "Bob", a password request becomes "ask password",
    // NUL, NUL, "Name?", NUL, "Bob", and the question is still the second argument.
    if (!KrStringAppendChar(mutable_data.get(), 0)) return false;
    __KrString *argument = arguments[index];
    if (argument == nullptr) continue;
    uint32_t length = KrStringGetLength(argument);
    uint32_t nul;
    // A NUL inside an argument would read as a separator and move the later arguments along by
    // one, so ask keeps just the part before it.
    if (ask && KrStringFirstIndexOfChar(argument, 0, 0, kKrStringOptionCompareExact, nul)) length = nul;
    if (!KrStringAppendSubstring(mutable_data.get(), argument, KrRange{0, length})) return false;
  }
  // Ownership passes to the caller only here; on the earlier returns the holder releases the
  // partly built text.
  r_data = mutable_data.take();
  return true;
}

// The stack a dialog opens over: the default stack when its window is open,
// else the top stack, else the default stack.
KrStack *DialogParent() {
  KrStack *fallback = KrDefaultStack.getObject();
  if (fallback != nullptr && fallback->isOpen()) return fallback;
  // The cast is unchecked and relies on KrTopStack holding nothing but stacks.
  if (KrObject *top = KrTopStack.get()) return static_cast<KrStack *>(top);
  // May be a closed stack or null, so callers must allow for having no parent.
  return fallback;
}

// Stores the dialog data, runs the named dialog stack when there is one and
// answers the text it left (the data itself when there is no such stack).
// False with the status at error when the stack could not open or the
// reply could not be read.
bool RunDialogStack(KrExecContext &context, __KrName *stack_name, bool ask, const char *kind,
                    __KrString *const *arguments, uint32_t count, bool sheet, __KrString *&r_reply) {
  KrAutoValue<__KrString> data;
  if (!BuildDialogData(ask, kind, arguments, count, data.out())) {
    FailForMemory(context);
    return false;
  }
  // Overwrites whatever the variable held, including the reply of an earlier dialog.
  if (Krdialogdata == nullptr || !Krdialogdata->setValue(data.get())) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  if (KrStack *dialog = KrWindowsFindStackByName(context, stack_name)) {
    KrStack *parent = DialogParent();
    // A dialog stack that is itself the default or top stack cannot be its own parent; it is then
    // placed by its own rectangle.
    if (parent == dialog) parent = nullptr;
    const KrRectangle place = parent != nullptr ? parent->getRectangle() : dialog->getRectangle();
    // Only a sheet is given its parent. A modal dialog gets null and uses the parent just for the
    // rectangle it is placed by.
    KrInterfaceOpenStackInMode(context, dialog, sheet ? parent : nullptr, place, 0, 0,
                               sheet ? kKrStackModeSheet : kKrStackModeModal);
    // The status is already at error, so nothing more is thrown and callers simply return.
    if (context.getStatus() == kKrExecStatusError) return false;
  }
  // The variable is fetched again rather than remembered, because the dialog's scripts have run
  // since it was stored.
  if (Krdialogdata == nullptr || !context.convertToString(Krdialogdata->getValue(), r_reply)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  return true;
}

// An empty reply is a cancel: it is emptied and the result says so.
void FinishWithReply(KrExecContext &context, __KrString *reply, bool cancelled) {
  // The caller decides what counts as a cancel, as the dialogs differ in this. The reply is not
  // looked at on this path, so it may be null.
  if (cancelled) {
    context.setItToEmpty();
    context.setTheResultToCString("Cancel");
    return;
  }
  context.setItToValue(reply);
  context.setTheResultToEmpty();
}

// Joins the texts with line feeds between them and none at the end. A null text leaves an empty
// line, so {"A", null, "B"} gives "A", an empty line and "B", and later lines keep their number. A
// count of zero gives an empty string, not null.
bool LinesOf(__KrString *const *texts, uint32_t count, __KrString *&r_lines) {
  KrAutoValue<__KrString> lines;
  if (!KrStringCreateMutable(0, lines.out())) return false;
  for (uint32_t index = 0; index < count; ++index) {
    if (index != 0 && !KrStringAppendChar(lines.get(), '\n')) return false;
    if (texts[index] != nullptr && !KrStringAppend(lines.get(), texts[index])) return false;
  }
  r_lines = lines.take();
  return true;
}

// Texts that own their references.
struct OwnedTexts {
  std::vector<__KrString *> texts;
  OwnedTexts() = default;
  OwnedTexts(const OwnedTexts &) = delete;
  OwnedTexts &operator=(const OwnedTexts &) = delete;
  ~OwnedTexts() {
    for (__KrString *text : texts) KrValueRelease(text);
  }
};

// Every type divided at its line feeds, in order.
bool SplitTypes(__KrString *const *types, uint32_t count, OwnedTexts &r_pieces) {
  for (uint32_t index = 0; index < count; ++index) {
    __KrString *type = types[index] != nullptr ? types[index] : kKrEmptyString;
    const uint32_t length = KrStringGetLength(type);
    uint32_t start = 0;
    for (;;) {
      uint32_t end;
      // With no further line feed the piece runs to the end of the text, which also makes it the
      // last one.
      if (!KrStringFirstIndexOfChar(type, '\n', start, kKrStringOptionCompareExact, end)) end = length;
      __KrString *piece;
      if (!KrStringCopySubstring(type, KrRange{start, end - start}, piece)) return false;
      // The list owns the piece from here on, so pieces made before a later failure are released
      // with it.
      r_pieces.texts.push_back(piece);
      // A text that ends in a line feed still gives a last, empty piece: for "A" and a line feed,
      // the first pass takes "A" and moves start to 2, the length, and the second takes an empty
      // range and stops.
      if (end >= length) break;
      start = end + 1;
    }
  }
  return true;
}

enum FileForm { kPlainForm, kFilterForm, kTypesForm };

// What every file and folder chooser shares: the secure-mode check, the
// platform's chooser or the "File Selector" stack, and the outcome.
void RunFileDialog(KrExecContext &context, bool ask, const char *kind, uint32_t options, FileForm form,
                   __KrString *prompt, __KrString *initial, __KrString *filter, __KrString *const *types,
                   uint32_t type_count, __KrString *title, bool sheet) {
  // Checked before anything else, so that with disk access barred no dialog appears and it and the
  // result stay as they were.
  if (!KrSecurityAllowsDisk()) {
    context.throwError(kKrExecErrorSecureDisk);
    return;
  }
  // Must outlive the chooser call below, which gets a bare pointer into this list. For the other
  // forms it stays empty and the count passed is zero.
  OwnedTexts pieces;
  if (form == kTypesForm && !SplitTypes(types, type_count, pieces)) {
    FailForMemory(context);
    return;
  }
  const bool folder = (options & kKrSystemDialogFolder) != 0;
  // This flag reaches the platform chooser only; the stack path is handed the sheet argument
  // itself.
  if (sheet) options |= kKrSystemDialogSheet;
  KrAutoValue<__KrString> paths;
  KrAutoValue<__KrString> type_label;
  if (UsesSystemChooser(KrSystemFileSelector, kFileDialogs, kKrSystemFileChooser)) {
    KrTheSystemDialogs.choose_file(title, prompt, form == kFilterForm ? filter : nullptr, pieces.texts.data(),
                                   uint32_t(pieces.texts.size()), initial, options, paths.out(), type_label.out());
    // The chooser reports a cancel with null paths, whereas a dialog stack reports it with an
    // empty reply, so each branch has its own test.
    if (paths.get() == nullptr) {
      FinishWithReply(context, nullptr, true);
      return;
    }
  } else {
    KrAutoValue<__KrString> type_lines;
    if (form == kTypesForm && !LinesOf(pieces.texts.data(), uint32_t(pieces.texts.size()), type_lines.out())) {
      FailForMemory(context);
      return;
    }
    // The places are fixed whatever the form: the filter is third and the type lines fifth, each
    // null when the form has none, so the dialog stack can tell them apart by position.
    __KrString *const file_arguments[] = {title, prompt, form == kFilterForm ? filter : nullptr, initial,
                                          type_lines.get()};
    // A folder request has no filter or types, so the initial folder comes third and a null fills
    // the fourth place. The counts 4 and 5 below must match these two arrays.
    __KrString *const folder_arguments[] = {title, prompt, initial, nullptr};
    if (!RunDialogStack(context, KrNAME("File Selector"), ask, kind, folder ? folder_arguments : file_arguments,
                        folder ? 4 : 5, sheet, paths.out()))
      return;
    if (KrStringIsEmpty(paths.get())) {
      FinishWithReply(context, nullptr, true);
      return;
    }
  }
  context.setItToValue(paths.get());
  // Only a platform chooser sets the label, so after a dialog stack the result is always empty.
  if (type_label.get() != nullptr)
    context.setTheResultToValue(type_label.get());
  else
    context.setTheResultToEmpty();
}

// Channels hold 16 bits and scripts see the high byte, so 65535, 32768 and 0 become "255,128,0".
bool FormatColor(KrColor color, __KrString *&r_text) {
  return KrStringFormat(r_text, "%d,%d,%d", color.red >> 8, color.green >> 8, color.blue >> 8);
}

void AskThroughStack(KrExecContext &context, const char *kind, __KrString *const *arguments, uint32_t count,
                     bool sheet) {
  KrAutoValue<__KrString> reply;
  if (!RunDialogStack(context, KrNAME("Ask Dialog"), true, kind, arguments, count, sheet, reply.out())) return;
  // An empty answer is a valid reply to ask, so a cancel is told apart as a reply of exactly one
  // NUL character. The answer dialogs treat an empty reply as the cancel instead.
  const bool cancelled = KrStringGetLength(reply.get()) == 1 && KrStringGetCharAtIndex(reply.get(), 0) == 0;
  FinishWithReply(context, reply.get(), cancelled);
}

const char *RightToLeftText(__KrString *text) {
  // A null text counts as left to right and gives "false".
  return text != nullptr && !KrStringResolvesLeftToRight(text) ? "true" : "false";
}

// The print dialogs: the platform's, else the dialog stack; any reply but
// the empty one is a cancel, and it keeps the reply either way.
void RunPrintDialog(KrExecContext &context, const KrHook<bool(bool, __KrString *&)> &system, __KrName *stack_name,
                    const char *kind, bool sheet) {
  // Printing has its own restriction bit, tested before either kind of dialog is tried.
  if ((KrSecurityRestrictions & kKrSecurityPrinting) != 0) {
    context.throwError(kKrExecErrorSecurePrinting);
    return;
  }
  KrAutoValue<__KrString> reply;
  if (UsesSystemDialog(KrSystemPrintSelector, kPrintDialogs)) {
    // A cancel by the user is not a false return here: it comes back as a non-empty reply. False,
    // or no reply at all, fails the statement.
    if (!system(sheet, reply.out()) || reply.get() == nullptr) {
      context.dropErrorAndFail();
      return;
    }
  } else if (!RunDialogStack(context, stack_name, false, kind, nullptr, 0, sheet, reply.out())) {
    return;
  }
  context.setItToValue(reply.get());
  // With no dialog stack of that name, the reply is the stored data itself, such as "answer
  // printer"; it is not empty, so the result becomes "Cancel".
  if (KrStringIsEmpty(reply.get()))
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString("Cancel");
}

}  // namespace

// A number outside the table gives null rather than a default, because the fallback differs:
// answer takes "plain" and ask takes "question".
const char *KrDialogKindName(uint32_t kind) {
  return kind < sizeof(kKindNames) / sizeof(kKindNames[0]) ? kKindNames[kind] : nullptr;
}

void KrInterfaceExecAnswer(KrExecContext &context, uint32_t kind, __KrString *prompt, __KrString *const *buttons,
                           uint32_t button_count, __KrString *title, bool sheet) {
  const char *name = KrDialogKindName(kind);
  if (name == nullptr) name = kKindNames[kKrDialogKindPlain];
  KrAutoValue<__KrString> button_lines;
  KrAutoValue<__KrString> right_to_left;
  if (!LinesOf(buttons, button_count, button_lines.out()) ||
      !KrStringCreateWithCString(RightToLeftText(prompt), right_to_left.out())) {
    FailForMemory(context);
    return;
  }
  // The buttons travel as one argument, one to a line, so their number does not affect the place
  // of the direction flag after them.
  __KrString *const arguments[] = {title, prompt, button_lines.get(), right_to_left.get()};
  KrAutoValue<__KrString> reply;
  if (!RunDialogStack(context, KrNAME("Answer Dialog"), false, name, arguments, 4, sheet, reply.out())) return;
  FinishWithReply(context, reply.get(), KrStringIsEmpty(reply.get()));
}

// Whether several files may be chosen is passed twice: as the word "files" for a dialog stack and
// as an option bit for the platform chooser.
void KrInterfaceExecAnswerFile(KrExecContext &context, bool several, __KrString *prompt, __KrString *initial,
                               __KrString *title, bool sheet) {
  RunFileDialog(context, false, several ? "files" : "file", several ? uint32_t(kKrSystemDialogSeveralFiles) : 0u, kPlainForm,
                prompt, initial, nullptr, nullptr, 0, title, sheet);
}

// The form must be the filter one here, since RunFileDialog drops the filter text for the others.
void KrInterfaceExecAnswerFileWithFilter(KrExecContext &context, bool several, __KrString *prompt,
                                         __KrString *initial, __KrString *filter, __KrString *title, bool sheet) {
  RunFileDialog(context, false, several ? "files" : "file", several ? uint32_t(kKrSystemDialogSeveralFiles) : 0u, kFilterForm,
                prompt, initial, filter, nullptr, 0, title, sheet);
}

// Types may hold several lines each; they are divided into single lines before either the chooser
// or the stack sees them.
void KrInterfaceExecAnswerFileWithTypes(KrExecContext &context, bool several, __KrString *prompt,
                                        __KrString *initial, __KrString *const *types, uint32_t type_count,
                                        __KrString *title, bool sheet) {
  RunFileDialog(context, false, several ? "files" : "file", several ? uint32_t(kKrSystemDialogSeveralFiles) : 0u, kTypesForm,
                prompt, initial, nullptr, types, type_count, title, sheet);
}

// The folder option also makes RunFileDialog send the shorter argument list, besides telling the
// platform chooser what to choose.
void KrInterfaceExecAnswerFolder(KrExecContext &context, __KrString *prompt, __KrString *initial, __KrString *title,
                                 bool sheet) {
  RunFileDialog(context, false, "folder", kKrSystemDialogFolder, kPlainForm, prompt, initial, nullptr, nullptr, 0,
                title, sheet);
}

// Passing true for ask makes the data begin "ask file" and cuts the arguments at a NUL; the save
// option is what the platform chooser goes by.
void KrInterfaceExecAskFile(KrExecContext &context, __KrString *prompt, __KrString *initial, __KrString *title,
                            bool sheet) {
  RunFileDialog(context, true, "file", kKrSystemDialogSave, kPlainForm, prompt, initial, nullptr, nullptr, 0, title,
                sheet);
}

void KrInterfaceExecAskFileWithFilter(KrExecContext &context, __KrString *prompt, __KrString *initial,
                                      __KrString *filter, __KrString *title, bool sheet) {
  RunFileDialog(context, true, "file", kKrSystemDialogSave, kFilterForm, prompt, initial, filter, nullptr, 0, title,
                sheet);
}

void KrInterfaceExecAskFileWithTypes(KrExecContext &context, __KrString *prompt, __KrString *initial,
                                     __KrString *const *types, uint32_t type_count, __KrString *title, bool sheet) {
  RunFileDialog(context, true, "file", kKrSystemDialogSave, kTypesForm, prompt, initial, nullptr, types, type_count,
                title, sheet);
}

void KrInterfaceExecAnswerColor(KrExecContext &context, const KrColor *initial, __KrString *title, bool sheet) {
  if (UsesSystemChooser(KrSystemColorSelector, kColorDialog, kKrSystemColorChooser)) {
    KrColor chosen;
    // False is a cancel, and chosen is not read then. Without an initial colour the chooser starts
    // from the pen colour.
    if (!KrTheSystemDialogs.choose_color(title, initial != nullptr ? *initial : KrPenColor, chosen)) {
      FinishWithReply(context, nullptr, true);
      return;
    }
    KrAutoValue<__KrString> text;
    if (!FormatColor(chosen, text.out())) {
      FailForMemory(context);
      return;
    }
    FinishWithReply(context, text.get(), false);
    return;
  }
  // Stays null without an initial colour, which leaves the second argument's place empty; the pen
  // colour is not used on this path.
  KrAutoValue<__KrString> start;
  if (initial != nullptr && !FormatColor(*initial, start.out())) {
    FailForMemory(context);
    return;
  }
  __KrString *const arguments[] = {title, start.get()};
  KrAutoValue<__KrString> reply;
  if (!RunDialogStack(context, KrNAME("Color Chooser"), false, "color", arguments, 2, sheet, reply.out())) return;
  FinishWithReply(context, reply.get(), KrStringIsEmpty(reply.get()));
}

void KrInterfaceExecAskQuestion(KrExecContext &context, uint32_t kind, __KrString *question, __KrString *answer,
                                bool, __KrString *title, bool sheet) {
  const char *name = KrDialogKindName(kind);
  if (name == nullptr) name = kKindNames[kKrDialogKindQuestion];
  KrAutoValue<__KrString> right_to_left;
  if (!KrStringCreateWithCString(RightToLeftText(question), right_to_left.out())) {
    FailForMemory(context);
    return;
  }
  __KrString *const arguments[] = {title, question, answer, right_to_left.get()};
  AskThroughStack(context, name, arguments, 4, sheet);
}

void KrInterfaceExecAskPassword(KrExecContext &context, bool clear, __KrString *question, __KrString *answer, bool,
                                __KrString *title, bool sheet) {
  // Unlike a question, a password request carries no direction flag, so the dialog gets three
  // arguments. The kind's word alone tells the stack which of the two forms is wanted.
  __KrString *const arguments[] = {title, question, answer};
  AskThroughStack(context, clear ? "clear" : "password", arguments, 3, sheet);
}

// The system hook and the stack name describe the same dialog and must be changed together, as the
// user's setting and the screen decide which of them runs.
void KrPrintingExecAnswerPrinter(KrExecContext &context, bool sheet) {
  RunPrintDialog(context, KrTheSystemDialogs.print_dialog, KrNAME("Print Dialog"), "printer", sheet);
}

// "pagesetup" is written out here because the table of kind names has no such entry.
void KrPrintingExecAnswerPageSetup(KrExecContext &context, bool sheet) {
  RunPrintDialog(context, KrTheSystemDialogs.page_setup_dialog, KrNAME("Page Setup Dialog"), "pagesetup", sheet);
}

void KrInterfaceGetColorDialogColors(KrExecContext &context, __KrString *&r_colors) {
  KrColor colors[kKrCustomColorCount];
  // Called without a check, so an installer such as KrInterfaceInstallNoSystemChoosers must have
  // set the hook before.
  KrTheSystemDialogs.get_custom_colors(colors);
  KrAutoValue<__KrString> lines;
  bool made = KrStringCreateMutable(0, lines.out());
  for (uint32_t index = 0; made && index < kKrCustomColorCount; ++index) {
    const KrColor &color = colors[index];
    if (index != 0) made = KrStringAppendChar(lines.get(), '\n');
    // Black leaves its line empty, so the line count stays the same and each colour keeps its
    // position. The channels are already 8-bit and are printed without a shift, unlike in
    // FormatColor.
    if (made && (color.red | color.green | color.blue) != 0)
      made = KrStringAppendFormat(lines.get(), "%d,%d,%d", color.red, color.green, color.blue);
  }
  if (!made) {
    FailForMemory(context);
    return;
  }
  r_colors = lines.take();
}

void KrInterfaceSetColorDialogColors(KrExecContext &context, __KrString *colors) {
  // Starting from all black means that a short list also clears the entries it does not reach.
  // Items beyond the last entry are ignored.
  KrColor entries[kKrCustomColorCount] = {};
  const uint32_t length = KrStringGetLength(colors);
  uint32_t start = 0;
  for (uint32_t index = 0; index < kKrCustomColorCount && start <= length; ++index) {
    uint32_t end;
    if (!KrStringFirstIndexOfChar(colors, '\n', start, kKrStringOptionCompareExact, end)) end = length;
    KrAutoValue<__KrString> item;
    if (!KrStringCopySubstring(colors, KrRange{start, end - start}, item.out())) {
      FailForMemory(context);
      return;
    }
    // A missing, empty or unreadable item is black, so that the platform
    // always gets 16 whole entries.
    KrColor color = {0, 0, 0};
    // The entry is written only after a successful parse, so a failed one cannot leave a partly
    // filled colour. With "255,0,0", an empty line and "0,0,255", entries 0 and 2 are set and
    // entry 1 stays black.
    if (!KrStringIsEmpty(item.get()) && KrScreen::parseColor(item.get(), color)) entries[index] = color;
    if (end >= length) break;
    start = end + 1;
  }
  // Reached only when every item could be copied, so running out of memory leaves the earlier
  // colours in place.
  KrTheSystemDialogs.set_custom_colors(entries);
}

// With has_chooser answering false, files and colours go through the dialog stacks even if the
// screen claims the features. The custom colours are then kept in this program's own table. The
// two print hooks are not set here.
void KrInterfaceInstallNoSystemChoosers() {
  KrTheSystemDialogs.has_chooser = [](KrSystemChooser) { return false; };
  KrTheSystemDialogs.choose_file = [](__KrString *, __KrString *, __KrString *, __KrString *const *, uint32_t,
                                      __KrString *, uint32_t, __KrString *&r_paths, __KrString *&r_type) {
    // Null paths are what RunFileDialog takes as a cancel, so a direct call would end as one.
    r_paths = nullptr;
    r_type = nullptr;
  };
  KrTheSystemDialogs.choose_color = [](__KrString *, KrColor, KrColor &) { return false; };
  KrTheSystemDialogs.get_custom_colors = ReadKeptCustomColors;
  KrTheSystemDialogs.set_custom_colors = KeepCustomColors;
}
