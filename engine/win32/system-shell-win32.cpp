// The shell's services: shell links as aliases, and opening documents and
// URLs with their associated programs.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "engine/runtime/system.h"
#include "engine/win32/com-object-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"

namespace {

struct LaunchFailure {
  uintptr_t code;
  const char *result;
};

// The shell's small result codes, as the texts scripts see; others leave the
// result alone.
const LaunchFailure kLaunchFailures[] = {
    {0, "no memory"},        {8, "no memory"},         {2, "can't open file"},  {3, "can't open file"},
    {5, "can't open file"},  {11, "can't open file"},  {26, "can't open file"}, {27, "no association"},
    {31, "no association"},  {28, "request failed"},   {29, "request failed"},  {30, "request failed"},
};

bool CreateShellLink(KrWin32Released<IShellLinkW> &r_link) {
  return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void **>(&r_link.pointer)));
}

bool SetWorkingFolder(IShellLinkW *link, __KrString *target) {
  uint32_t slash;
  if (!KrStringLastIndexOfChar(target, u'\\', KrStringGetLength(target), kKrStringOptionCompareExact, slash))
    return true;
  __KrString *folder;
  if (!KrStringCopySubstring(target, {0, slash}, folder)) return false;
  KrWideText wide;
  bool ok = wide.make(folder) && SUCCEEDED(link->SetWorkingDirectory(wide.wide()));
  KrValueRelease(folder);
  return ok;
}

bool ReadLinkTarget(__KrString *alias_path, WCHAR (&r_target)[MAX_PATH]) {
  KrWin32Released<IShellLinkW> link;
  KrWin32Released<IPersistFile> file;
  KrWideText wide;
  return CreateShellLink(link) &&
         SUCCEEDED(link.pointer->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file.pointer))) &&
         wide.make(alias_path) && SUCCEEDED(file.pointer->Load(wide.wide(), STGM_READ)) &&
         SUCCEEDED(link.pointer->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH | SLR_UPDATE)) &&
         link.pointer->GetPath(r_target, MAX_PATH, nullptr, SLGP_SHORTPATH) == S_OK;
}

}  // namespace

bool KrWin32SystemInterface::createAlias(__KrString *target, __KrString *alias_path) {
  KrWin32Released<IShellLinkW> link;
  KrWin32Released<IPersistFile> file;
  KrWideText wide_target, wide_alias;
  return CreateShellLink(link) && wide_target.make(target) && SUCCEEDED(link.pointer->SetPath(wide_target.wide())) &&
         SetWorkingFolder(link.pointer, target) &&
         SUCCEEDED(link.pointer->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file.pointer))) &&
         wide_alias.make(alias_path) && SUCCEEDED(file.pointer->Save(wide_alias.wide(), TRUE));
}

bool KrWin32SystemInterface::resolveAlias(__KrString *alias_path, __KrString *&r_target) {
  __KrString *resolved;
  if (!resolvePath(alias_path, resolved)) return false;
  KrValueRelease(resolved);
  WCHAR target[MAX_PATH];
  __KrString *native;
  if (ReadLinkTarget(alias_path, target) &&
      KrStringCreateWithWString(reinterpret_cast<const char16_t *>(target), native)) {
    bool ok = pathFromNative(native, r_target);
    KrValueRelease(native);
    if (ok) return true;
  }
  setErrno(GetLastError());
  KrSystemSetResult("can't get");
  return false;
}

void KrWin32SystemInterface::launchUrl(__KrString *url) { launchDocument(url); }

void KrWin32SystemInterface::launchDocument(__KrString *document) {
  KrWideText wide;
  if (!wide.make(document)) return;
  auto code = reinterpret_cast<uintptr_t>(ShellExecuteW(nullptr, L"open", wide.wide(), nullptr, nullptr, SW_SHOWNORMAL));
  if (code >= 32) {
    KrSystemSetResult(nullptr);
    return;
  }
  for (const LaunchFailure &failure : kLaunchFailures) {
    if (failure.code == code) {
      KrSystemSetResult(failure.result);
      return;
    }
  }
}
