// The shell's file-dialog objects for files and folders, the classic
// dialogs in their place where the shell has none, and the colour chooser
// with its sixteen custom colours.
#include "engine/win32/common-dialogs-win32.h"

#define NOMINMAX
#include <vector>

#include <windows.h>
#include <commdlg.h>
#include <shobjidl.h>

#include "engine/win32/common-dialogs-shared-win32.h"
#include "engine/win32/system-interface-win32.h"

#include "engine/objects/stack.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/path.h"
#include "engine/runtime/display.h"
#include "engine/runtime/system.h"
#include "engine/win32/com-object-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/value.h"

// Runs the modal file, folder and colour dialogs and hands back a status with the chosen values.
// The file entry points build a zero-separated filter; RunFileDialog then tries to create the
// shell's dialog, ShowFileDialog works out the starting folder and name and shows that dialog or
// the classic one, and Outcome turns the gathered paths into engine texts. Paths collect in one
// UTF-16 text, separated by line feeds. KrWin32DialogFinished runs straight after a dialog closes,
// cancelled or not. The colours below start black, and the chooser and the custom-colour functions
// share them for the life of the process.
COLORREF KrCustomColors[kKrWin32CustomColorCount] = {};

// Null gives an empty text, which KrWin32AnswerFolder relies on when it has no initial folder. The
// copy goes by length, so zeros inside the text are kept.
std::u16string KrWin32DialogUnits(__KrString *text) {
  std::u16string units;
  const uint32_t length = text != nullptr ? KrStringGetLength(text) : 0;
  units.reserve(length);
  for (uint32_t index = 0; index < length; ++index) units.push_back(KrStringGetCharAtIndex(text, index));
  return units;
}

bool KrWin32DialogText(const std::u16string &units, __KrString *&r_text) {
  return KrStringCreateWithChars(units.data(), uint32_t(units.size()), r_text);
}

// Null makes the dialog unowned, so no window of the program is disabled while it is up.
HWND KrWin32DialogOwner() {
  KrStack *owner = KrModeGetDialogParentStack();
  return owner != nullptr ? static_cast<HWND>(owner->getWindow()) : nullptr;
}

// For "Text\0*.txt\0\0" the zeros at 4 and 10 end the two items, and the zero at 11, where the
// third would start, stops the loop. Descriptions land at even places and masks at odd ones, the
// pairing ShowShellDialog and Outcome count on.
std::vector<std::u16string> KrWin32FilterItems(const std::u16string &filter) {
  std::vector<std::u16string> items;
  size_t start = 0;
  while (start < filter.size()) {
    size_t end = filter.find(char16_t(0), start);
    // The last item may lack its zero; it then runs to the end of the text.
    if (end == std::u16string::npos) end = filter.size();
    if (end == start) break;
    items.push_back(filter.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

bool KrWin32AppendEnginePath(const std::u16string &native, std::u16string &x_paths) {
  KrAutoValue<__KrString> text, path;
  // Both conversions come before x_paths is touched, so a failure leaves the paths gathered so far
  // as they were.
  if (!KrWin32DialogText(native, text.out()) || !KrTheSystem->pathFromNative(text.get(), path.out())) return false;
  if (!x_paths.empty()) x_paths.push_back(u'\n');
  x_paths += KrWin32DialogUnits(path.get());
  return true;
}

namespace {

// The first version whose shell has the file-dialog objects.
constexpr uint32_t kWindowsVista = 0x600;

// The initial folder (native, empty for none) and file name of a path.
bool InitialPlaces(__KrString *initial, bool save, std::u16string &r_folder, std::u16string &r_name) {
  r_folder.clear();
  r_name.clear();
  std::u16string folder;
  if (initial != nullptr && !KrStringIsEmpty(initial)) {
    std::u16string units = KrWin32DialogUnits(initial);
    // The slash search and the folder tests below look for forward slashes only, so native
    // separators are turned first.
    for (char16_t &unit : units)
      if (unit == u'\\') unit = u'/';
    KrAutoValue<__KrString> slashed, normal;
    if (!KrWin32DialogText(units, slashed.out()) || !KrPathNormalize(slashed.get(), normal.out())) return false;
    units = KrWin32DialogUnits(normal.get());
    // A path that is itself a folder becomes the starting place and suggests no file name;
    // otherwise the part after the last slash is taken as a file name.
    if (KrTheSystem->folderExists(normal.get())) {
      folder = units;
    } else {
      const size_t slash = units.rfind(u'/');
      // Only a save dialog is given a suggested name; an open dialog uses just the folder of the
      // path.
      if (save) r_name = slash == std::u16string::npos ? units : units.substr(slash + 1);
      if (slash != std::u16string::npos) {
        KrAutoValue<__KrString> part;
        if (!KrWin32DialogText(units.substr(0, slash), part.out())) return false;
        // The name is kept even when its folder is missing: saving to "C:/gone/a.txt" without such
        // a folder offers "a.txt" in the current folder.
        if (KrTheSystem->folderExists(part.get())) folder = units.substr(0, slash);
      }
    }
  }
  // No folder, or one that is not there, resolves to the current folder.
  KrAutoValue<__KrString> text, resolved, native;
  if (!KrWin32DialogText(folder, text.out()) || !KrPathResolve(text.get(), resolved.out()) ||
      !KrTheSystem->pathToNative(resolved.get(), native.out()))
    return false;
  r_folder = KrWin32DialogUnits(native.get());
  return true;
}

// Appends an item's file-system path in engine form to the result text.
HRESULT AppendItemPath(IShellItem *item, std::u16string &x_paths) {
  LPWSTR name = nullptr;
  HRESULT result = item->GetDisplayName(SIGDN_FILESYSPATH, &name);
  if (FAILED(result)) return result;
  // The shell allocated the name, and it is freed with CoTaskMemFree whether or not the append
  // worked. The cast holds because WCHAR is a 16-bit unit on Windows.
  const bool made = KrWin32AppendEnginePath(reinterpret_cast<const char16_t *>(name), x_paths);
  CoTaskMemFree(name);
  return made ? S_OK : E_OUTOFMEMORY;
}

using CreateItemFunction = HRESULT(WINAPI *)(PCWSTR, IBindCtx *, REFIID, void **);

// Looked up at run time, since shells before Windows 6.0 do not export it and a static import
// would keep the program from loading there. The answer, null included, is found once and kept;
// the library is never freed, so the pointer stays valid.
CreateItemFunction CreateItemFromParsingName() {
  static CreateItemFunction function = [] {
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    return shell != nullptr
               ? reinterpret_cast<CreateItemFunction>(
                     reinterpret_cast<void *>(GetProcAddress(shell, "SHCreateItemFromParsingName")))
               : nullptr;
  }();
  return function;
}

// The shell's file-open or file-save dialog object. Before Windows 6.0, or
// where the shell has none, the classic dialogs stand in.
HRESULT CreateShellDialog(bool save, KrWin32Released<IFileDialog> &r_dialog) {
  // Leaves r_dialog null, and it is the null pointer, not this code, that sends RunFileDialog to
  // the classic dialog.
  if (KrWindowsVersion < kWindowsVista) return E_NOTIMPL;
  // Both interfaces derive from IFileDialog, so either fits the holder. The kind made here must
  // match the save option given to ShowShellDialog, which casts back to IFileOpenDialog when that
  // option is absent.
  return CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                          save ? IID_IFileSaveDialog : IID_IFileOpenDialog,
                          reinterpret_cast<void **>(&r_dialog.pointer));
}

// The shell's dialog; the paths and the 1-based chosen type.
HRESULT ShowShellDialog(IFileDialog *dialog, const std::u16string &filter, const std::u16string &folder,
                        const std::u16string &name, __KrString *prompt, uint32_t options, std::u16string &r_paths,
                        UINT &r_type) {
  const bool save = (options & kKrWin32DialogSave) != 0;
  const bool pick_folder = (options & kKrWin32DialogFolder) != 0;
  HRESULT result;
  // SetOptions replaces the dialog's default flags, so each one wanted is named.
  // FOS_FORCEFILESYSTEM keeps out items without a file-system path, which AppendItemPath could not
  // name.
  FILEOPENDIALOGOPTIONS flags = FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
  if ((options & kKrWin32DialogSeveral) != 0) flags |= FOS_ALLOWMULTISELECT;
  if (save) flags |= FOS_OVERWRITEPROMPT;
  flags |= pick_folder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
  if (FAILED(result = dialog->SetOptions(flags))) return result;
  if (!folder.empty()) {
    CreateItemFunction create = CreateItemFromParsingName();
    if (create == nullptr) return E_NOTIMPL;
    KrWin32Released<IShellItem> item;
    if (FAILED(result = create(Wide(folder.c_str()), nullptr, IID_IShellItem,
                               reinterpret_cast<void **>(&item.pointer))))
      return result;
    if (FAILED(result = dialog->SetFolder(item.pointer))) return result;
  }
  if (!name.empty() && FAILED(result = dialog->SetFileName(Wide(name.c_str())))) return result;
  const std::vector<std::u16string> items = KrWin32FilterItems(filter);
  if (!pick_folder && !items.empty()) {
    // The specs only point into the strings of items, so items must stay alive and unchanged until
    // SetFileTypes returns. A last description without a mask gets an empty one rather than a read
    // past the end.
    std::vector<COMDLG_FILTERSPEC> specs;
    for (size_t index = 0; index < items.size(); index += 2)
      specs.push_back({Wide(items[index].c_str()), Wide(index + 1 < items.size() ? items[index + 1].c_str() : u"")});
    if (FAILED(result = dialog->SetFileTypes(UINT(specs.size()), specs.data()))) return result;
    // File types count from 1, so this selects the first pair.
    if (FAILED(result = dialog->SetFileTypeIndex(1))) return result;
  }
  KrWideText title;
  if (prompt != nullptr && title.make(prompt) && FAILED(result = dialog->SetTitle(title.wide()))) return result;
  result = dialog->Show(KrWin32DialogOwner());
  // Comes before the test of the result because a cancel, which Show reports as a failure, needs
  // the same mouse and modifier clean-up.
  KrWin32DialogFinished();
  if (FAILED(result)) return result;
  r_paths.clear();
  if (save) {
    KrWin32Released<IShellItem> item;
    if (FAILED(result = dialog->GetResult(&item.pointer))) return result;
    if (FAILED(result = AppendItemPath(item.pointer, r_paths))) return result;
  } else {
    KrWin32Released<IShellItemArray> chosen;
    // Valid because a dialog shown without the save option was created as an IFileOpenDialog.
    // GetResults serves single and multiple choices alike, so one loop covers both.
    auto *open = static_cast<IFileOpenDialog *>(dialog);
    if (FAILED(result = open->GetResults(&chosen.pointer))) return result;
    DWORD count = 0;
    if (FAILED(result = chosen.pointer->GetCount(&count))) return result;
    for (DWORD index = 0; index < count; ++index) {
      KrWin32Released<IShellItem> item;
      if (FAILED(result = chosen.pointer->GetItemAt(index, &item.pointer))) return result;
      if (FAILED(result = AppendItemPath(item.pointer, r_paths))) return result;
    }
  }
  // A folder choice has no type; 0 lies below the 1-based range, and Outcome skips it.
  r_type = 0;
  if (!pick_folder && FAILED(result = dialog->GetFileTypeIndex(&r_type))) return result;
  return S_OK;
}

// The outcome of a dialog as the result and the second output: the paths,
// or none and "Cancel"; with option 0x4 the chosen type's description.
int32_t Outcome(int32_t status, const std::u16string &paths, const std::u16string &filter, UINT type,
                uint32_t options, __KrString *&r_result, __KrString *&r_second) {
  r_result = nullptr;
  r_second = nullptr;
  // A failure of any kind gives no result and "Cancel" as the second text; only the returned
  // status tells a cancel from, say, lack of memory.
  if (status != 0 || !KrWin32DialogText(paths, r_result)) {
    if (r_result != nullptr) KrValueRelease(r_result);
    r_result = nullptr;
    if (!KrStringCreateWithCString("Cancel", r_second)) r_second = nullptr;
    return status != 0 ? status : int32_t(E_OUTOFMEMORY);
  }
  // The test for at least 1 also guards the unsigned arithmetic below, where type 0 would wrap
  // round.
  if ((options & kKrWin32DialogReportType) != 0 && type >= 1) {
    const std::vector<std::u16string> items = KrWin32FilterItems(filter);
    // Type 1 is item 0 and type 2 is item 2: the description that opens each pair.
    const size_t at = 2 * size_t(type) - 2;
    if (at < items.size() && !KrWin32DialogText(items[at], r_second)) r_second = nullptr;
  }
  return 0;
}

// The shell's dialog when there is one, else the classic dialog.
int32_t ShowFileDialog(IFileDialog *dialog, const std::u16string &filter, __KrString *prompt, __KrString *initial,
                       uint32_t options, __KrString *&r_result, __KrString *&r_second) {
  std::u16string folder, name, paths;
  UINT type = 0;
  // Stands as the status when InitialPlaces fails, in which case no dialog is shown.
  int32_t status = int32_t(E_OUTOFMEMORY);
  if (InitialPlaces(initial, (options & kKrWin32DialogSave) != 0, folder, name))
    status = dialog != nullptr
                 ? int32_t(ShowShellDialog(dialog, filter, folder, name, prompt, options, paths, type))
                 : KrWin32ShowClassicFileDialog(filter, folder, name, prompt, options, paths, type);
  return Outcome(status, paths, filter, type, options, r_result, r_second);
}

int32_t RunFileDialog(const std::u16string &filter, __KrString *prompt, __KrString *initial, uint32_t options,
                      __KrString *&r_result, __KrString *&r_second) {
  KrWin32Released<IFileDialog> dialog;
  // The result can be ignored: on failure the pointer stays null, and ShowFileDialog takes that as
  // the sign to use the classic dialog.
  CreateShellDialog((options & kKrWin32DialogSave) != 0, dialog);
  return ShowFileDialog(dialog.pointer, filter, prompt, initial, options, r_result, r_second);
}

}  // namespace

bool KrWin32FilterFromTypesText(__KrString *types, std::u16string &r_filter) {
  if (types == nullptr || KrStringIsEmpty(types)) {
    // The explicit length, 15 + 1 + 3 + 1 = 20 units, is needed because construction from a plain
    // literal would stop at its first zero.
    r_filter = std::u16string(u"All Files (*.*)\0*.*\0", 20);
    return true;
  }
  std::u16string text = KrWin32DialogUnits(types);
  // A text with no separator serves as both description and mask: "*.txt" becomes
  // "*.txt\0*.txt\0".
  if (text.find(u'\n') == std::u16string::npos && text.find(u',') == std::u16string::npos)
    text = text + char16_t(0) + text;
  text.push_back(0);
  for (char16_t &unit : text)
    if (unit == u'\n' || unit == u',') unit = 0;
  r_filter = std::move(text);
  return true;
}

// Each type reads "description|ext,ext": "Text|txt,md" becomes "Text\0*.txt;*.md". A type with no
// extensions gets the mask "*.*".
bool KrWin32FilterFromTypeList(__KrString *const *types, uint32_t count, std::u16string &r_filter) {
  std::u16string filter;
  for (uint32_t index = 0; index < count; ++index) {
    const std::u16string type = KrWin32DialogUnits(types[index]);
    // Skipped types take no place in the dialog's numbering, so a type number counts the pairs of
    // the filter, not the entries of the array.
    if (type.empty()) continue;
    if (!filter.empty()) filter.push_back(0);
    const size_t bar = type.find(u'|');
    filter += type.substr(0, bar);
    const std::u16string extensions = bar == std::u16string::npos ? std::u16string() : type.substr(bar + 1);
    if (extensions.empty()) {
      filter.push_back(0);
      filter += u"*.*";
      continue;
    }
    size_t start = 0;
    for (bool first = true;; first = false) {
      size_t comma = extensions.find(u',', start);
      // The first pattern follows the zero that ends the description; later ones join the same
      // mask with a semicolon.
      filter.push_back(first ? char16_t(0) : u';');
      filter += u"*.";
      filter += extensions.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
      if (comma == std::u16string::npos) break;
      start = comma + 1;
    }
  }
  if (filter.empty())
    filter = std::u16string(u"All Files\0*.*\0", 14);
  // Ends the last mask; zeros between types are written only when another type follows.
  filter.push_back(0);
  r_filter = std::move(filter);
  return true;
}

int32_t KrWin32AnswerFile(__KrString *, __KrString *prompt, __KrString *types, __KrString *initial,
                          uint32_t options, __KrString *&r_result, __KrString *&r_second) {
  std::u16string filter;
  KrWin32FilterFromTypesText(types, filter);
  return RunFileDialog(filter, prompt, initial, options, r_result, r_second);
}

int32_t KrWin32AskFile(__KrString *title, __KrString *prompt, __KrString *types, __KrString *initial,
                       uint32_t options, __KrString *&r_result, __KrString *&r_second) {
  // Saving differs from opening only by this option, which picks the dialog object, the suggested
  // name and the overwrite prompt further down.
  return KrWin32AnswerFile(title, prompt, types, initial, options | kKrWin32DialogSave, r_result, r_second);
}

int32_t KrWin32AnswerFileWithTypes(__KrString *, __KrString *prompt, __KrString *const *types, uint32_t count,
                                   __KrString *initial, uint32_t options, __KrString *&r_result,
                                   __KrString *&r_second) {
  std::u16string filter;
  KrWin32FilterFromTypeList(types, count, filter);
  // Asks Outcome for the description of the chosen type as the second text.
  return RunFileDialog(filter, prompt, initial, options | kKrWin32DialogReportType, r_result, r_second);
}

int32_t KrWin32AskFileWithTypes(__KrString *title, __KrString *prompt, __KrString *const *types, uint32_t count,
                                __KrString *initial, uint32_t options, __KrString *&r_result, __KrString *&r_second) {
  return KrWin32AnswerFileWithTypes(title, prompt, types, count, initial, options | kKrWin32DialogSave, r_result,
                                    r_second);
}

int32_t KrWin32AnswerFolder(__KrString *, __KrString *prompt, __KrString *initial, uint32_t options,
                            __KrString *&r_result, __KrString *&r_second) {
  r_result = nullptr;
  r_second = nullptr;
  // With no local windows nothing is shown, and the caller gets status 0 with both texts null,
  // unlike a cancel.
  if (!KrModeHasLocalWindows()) return 0;
  // The save bit must go because the dialog below is created as an open dialog and is cast as one;
  // the type bit goes because a folder choice has no filter.
  options = (options | kKrWin32DialogFolder) & ~(kKrWin32DialogSave | kKrWin32DialogReportType);
  KrWin32Released<IFileDialog> dialog;
  if (SUCCEEDED(CreateShellDialog(false, dialog)))
    return ShowFileDialog(dialog.pointer, std::u16string(), prompt, initial, options, r_result, r_second);
  // The old folder browser takes the folder as given, or the one last chosen.
  std::u16string folder, path;
  KrAutoValue<__KrString> native;
  int32_t status = int32_t(E_OUTOFMEMORY);
  // With no initial folder native stays null, its units are empty, and the browser starts at the
  // folder last chosen in it. A failed conversion shows no browser and keeps the out-of-memory
  // status.
  if (initial == nullptr || KrStringIsEmpty(initial) || KrTheSystem->pathToNative(initial, native.out()))
    status = KrWin32BrowseForFolder(KrWin32DialogUnits(native.get()), prompt, path);
  return Outcome(status, path, std::u16string(), 0, options, r_result, r_second);
}

bool KrWin32AnswerColor(KrColor initial, bool &r_chosen, KrColor &r_color) {
  CHOOSECOLORW chooser = {};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = KrWin32DialogOwner();
  // Engine channels have 16 bits and Windows ones 8, so the high byte is taken: 0xFFFF gives 0xFF.
  // CC_RGBINIT makes the chooser start from this colour.
  chooser.rgbResult = RGB(initial.red >> 8, initial.green >> 8, initial.blue >> 8);
  // The chooser reads and writes this array in place, so custom colours the user defines are there
  // the next time it opens.
  chooser.lpCustColors = KrCustomColors;
  chooser.Flags = CC_RGBINIT;
  r_chosen = ChooseColorW(&chooser) != FALSE;
  KrWin32DialogFinished();
  // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080 and 255 becomes 65535,
  // so full intensity stays full. After a cancel r_color is left untouched.
  if (r_chosen)
    r_color = {uint16_t(GetRValue(chooser.rgbResult) * 257), uint16_t(GetGValue(chooser.rgbResult) * 257),
               uint16_t(GetBValue(chooser.rgbResult) * 257)};
  return true;
}

void KrWin32GetCustomColors(KrColor r_colors[kKrWin32CustomColorCount], uint32_t &r_count) {
  for (uint32_t index = 0; index < kKrWin32CustomColorCount; ++index)
    r_colors[index] = {GetRValue(KrCustomColors[index]), GetGValue(KrCustomColors[index]),
                       GetBValue(KrCustomColors[index])};
  r_count = kKrWin32CustomColorCount;
}

// Keeps the high byte of each 16-bit channel, so 0x8000 is stored as 0x80.
void KrWin32SetCustomColors(const KrColor colors[kKrWin32CustomColorCount]) {
  for (uint32_t index = 0; index < kKrWin32CustomColorCount; ++index)
    KrCustomColors[index] = RGB(colors[index].red >> 8, colors[index].green >> 8, colors[index].blue >> 8);
}

void KrWin32DialogFinished() {
  // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is the
  // right.
  const int button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
  MSG message;
  // The high bit means the button is down now. Until it is released, mouse messages for this
  // thread's windows are thrown away, so the click that closed the dialog does not act on a window
  // beneath it.
  while ((GetAsyncKeyState(button) & 0x8000) != 0) {
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    // Gives up the processor between polls instead of spinning.
    Sleep(1);
  }
  // The release can be queued after the last pass of the loop, so the queue is emptied once more.
  while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  // Modifier keys may have gone up or down while the dialog ran its own message loop, so the
  // stored state is read afresh.
  KrModifierState = KrTheScreen->queryModifiers();
}
