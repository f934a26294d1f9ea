// The classic open and save dialogs, whose hook keeps what the user chose,
// and the old folder browser, which starts at the folder last chosen in it.
#define NOMINMAX
#include "engine/win32/common-dialogs-shared-win32.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>

#include "engine/win32/common-dialogs-win32.h"
#include "engine/win32/wide-text-win32.h"

namespace {

// The file specification and the folder as the classic dialog's hook last
// read them; they live from its first notification until the result is made.
std::u16string KrDialogFileSpec;
std::u16string KrDialogFolderPath;
// The folder last chosen in the folder browser, native.
std::u16string KrLastChosenFolder;
// The shell library's version, major × 100 + minor; -1 until read.
int32_t KrShellVersion = -1;

constexpr size_t kFileBufferSize = MAX_PATH;
constexpr DWORD kClassicFlags = OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING | OFN_HIDEREADONLY |
                                OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
static_assert(kClassicFlags == 0xA8182C);

// A text the dialog gives through CDM_GETSPEC or CDM_GETFOLDERPATH, read
// into a buffer of the size it asks for.
void ReadDialogText(HWND dialog, UINT message, std::u16string &r_text) {
  r_text.clear();
  const LRESULT size = SendMessageW(dialog, message, 0, 0);
  if (size <= 1) return;
  r_text.assign(size_t(size), char16_t(0));
  SendMessageW(dialog, message, WPARAM(size), LPARAM(r_text.data()));
  const size_t end = r_text.find(char16_t(0));
  if (end != std::u16string::npos) r_text.resize(end);
}

UINT_PTR CALLBACK ClassicHook(HWND child, UINT message, WPARAM, LPARAM data) {
  if (message != WM_NOTIFY) return 0;
  const UINT code = reinterpret_cast<OFNOTIFYW *>(data)->hdr.code;
  if (code == CDN_SELCHANGE || code == CDN_FILEOK) {
    HWND dialog = GetParent(child);
    ReadDialogText(dialog, CDM_GETSPEC, KrDialogFileSpec);
    ReadDialogText(dialog, CDM_GETFOLDERPATH, KrDialogFolderPath);
  }
  return 0;
}

// The names a specification holds: several quoted ones when more than one
// file is chosen, else the whole text.
std::vector<std::u16string> SpecNames(const std::u16string &spec) {
  if (spec.empty() || spec[0] != u'"') return {spec};
  std::vector<std::u16string> names;
  for (size_t open = spec.find(u'"'); open != std::u16string::npos; open = spec.find(u'"', open)) {
    const size_t close = spec.find(u'"', open + 1);
    if (close == std::u16string::npos) break;
    if (close > open + 1) names.push_back(spec.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return names;
}

bool StandsAlone(const std::u16string &name) {
  return (name.size() >= 2 && name[1] == u':') ||
         (name.size() >= 3 && (name[0] == u'\\' || name[0] == u'/') && name[1] == name[0]);
}

// Each description with its mask, so the dialog never reads past the end
// for a description that has none.
std::u16string PairedFilter(const std::u16string &filter) {
  const std::vector<std::u16string> items = KrWin32FilterItems(filter);
  std::u16string paired;
  for (size_t index = 0; index < items.size(); ++index) paired += items[index] + char16_t(0);
  if (items.size() % 2 != 0) paired.push_back(0);
  paired.push_back(0);
  return paired;
}

int32_t ShellVersion() {
  if (KrShellVersion >= 0) return KrShellVersion;
  KrShellVersion = 0;
  HMODULE shell = GetModuleHandleW(L"shell32.dll");
  auto get = shell != nullptr ? reinterpret_cast<DLLGETVERSIONPROC>(
                                    reinterpret_cast<void *>(GetProcAddress(shell, "DllGetVersion")))
                              : nullptr;
  DLLVERSIONINFO info = {};
  info.cbSize = sizeof info;
  if (get != nullptr && SUCCEEDED(get(&info))) KrShellVersion = int32_t(info.dwMajorVersion * 100 + info.dwMinorVersion);
  return KrShellVersion;
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM data, LPARAM folder) {
  if (message == BFFM_INITIALIZED) {
    SendMessageW(window, BFFM_SETSELECTIONW, TRUE, folder);
  } else if (message == BFFM_SELCHANGED) {
    WCHAR path[MAX_PATH];
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(data), path))
      SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, LPARAM(path));
  }
  return 0;
}

}  // namespace

bool KrWin32ClassicDialogPaths(const std::u16string &folder, const std::u16string &spec, std::u16string &r_paths) {
  r_paths.clear();
  for (const std::u16string &name : SpecNames(spec)) {
    std::u16string native = name;
    if (!folder.empty() && !StandsAlone(name)) {
      native = folder;
      if (native.back() != u'\\' && native.back() != u'/') native.push_back(u'\\');
      native += name;
    }
    if (!KrWin32AppendEnginePath(native, r_paths)) return false;
  }
  return true;
}

int32_t KrWin32ShowClassicFileDialog(const std::u16string &filter, const std::u16string &folder,
                                     const std::u16string &name, __KrString *prompt, uint32_t options,
                                     std::u16string &r_paths, UINT &r_type) {
  const bool save = (options & kKrWin32DialogSave) != 0;
  const std::u16string paired = PairedFilter(filter);
  std::vector<char16_t> file(kFileBufferSize, char16_t(0));
  if (save) std::copy_n(name.begin(), std::min(name.size(), kFileBufferSize - 1), file.begin());
  KrWideText title;
  OPENFILENAMEW record = {};
  record.lStructSize = sizeof record;
  record.hwndOwner = KrWin32DialogOwner();
  record.lpstrFilter = Wide(paired.c_str());
  record.nFilterIndex = 1;
  record.lpstrFile = reinterpret_cast<LPWSTR>(file.data());
  record.nMaxFile = DWORD(kFileBufferSize);
  record.lpstrInitialDir = folder.empty() ? nullptr : Wide(folder.c_str());
  record.lpstrTitle = prompt != nullptr && title.make(prompt) ? title.wide() : nullptr;
  record.Flags = kClassicFlags;
  if ((options & kKrWin32DialogSeveral) != 0) record.Flags |= OFN_ALLOWMULTISELECT;
  if (save) record.Flags |= OFN_OVERWRITEPROMPT;
  record.lpfnHook = ClassicHook;
  BOOL chosen = FALSE;
  DWORD failure = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!save) std::fill(file.begin(), file.end(), char16_t(0));
    chosen = save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    KrWin32DialogFinished();
    failure = chosen ? 0 : CommDlgExtendedError();
    // A name the dialog will not take is dropped and the dialog shown again.
    if (failure != FNERR_INVALIDFILENAME) break;
    std::fill(file.begin(), file.end(), char16_t(0));
  }
  // The hook's buffers hold the whole choice even when the file buffer was
  // too small for it.
  const bool taken = chosen || failure == FNERR_BUFFERTOOSMALL;
  const bool made = taken && KrWin32ClassicDialogPaths(KrDialogFolderPath, KrDialogFileSpec, r_paths);
  KrDialogFileSpec = std::u16string();
  KrDialogFolderPath = std::u16string();
  r_type = record.nFilterIndex;
  if (made) return 0;
  if (taken) return int32_t(E_OUTOFMEMORY);
  return failure != 0 ? int32_t(failure) : int32_t(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

int32_t KrWin32BrowseForFolder(const std::u16string &folder, __KrString *prompt, std::u16string &r_path) {
  const std::u16string initial = folder.empty() ? KrLastChosenFolder : folder;
  KrWideText title;
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW browse = {};
  browse.hwndOwner = KrWin32DialogOwner();
  browse.pszDisplayName = name;
  browse.lpszTitle = prompt != nullptr && title.make(prompt) ? title.wide() : nullptr;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  if (ShellVersion() >= 500) browse.ulFlags |= BIF_NEWDIALOGSTYLE;
  if (!initial.empty()) {
    browse.lpfn = BrowseCallback;
    browse.lParam = LPARAM(initial.c_str());
  }
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  KrWin32DialogFinished();
  if (chosen == nullptr) return int32_t(HRESULT_FROM_WIN32(ERROR_CANCELLED));
  char16_t path[MAX_PATH] = {};
  const bool found = SHGetPathFromIDListW(chosen, reinterpret_cast<LPWSTR>(path)) != FALSE;
  CoTaskMemFree(chosen);
  if (!found) return int32_t(E_FAIL);
  KrLastChosenFolder = path;
  r_path.clear();
  return KrWin32AppendEnginePath(KrLastChosenFolder, r_path) ? 0 : int32_t(E_OUTOFMEMORY);
}
