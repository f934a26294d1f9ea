// Stack file search: turning the name of a stack that is not loaded into a
// file, through the main stacks' stackFiles, the folders the engine and
// the environment name, and the name made a file name; and the loading of
// the embedded project's stacks from the streams the installer hands over.
// Every failure here is silent: callers report a stack that is not found.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/cstring.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/path.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The characters a stack file name cannot hold, each made "_".
constexpr char kUnsafeNameChars[] = "\r\n\t *?<>/\\()[]{}|'`\"";
// The file names a stack name is tried under, in order.
const char *const kStackFileForms[] = {"%@.kr", "%@.qiv"};
// The folders under the home folder, in order.
const char *const kHomeForms[] = {"%@/%@", "%@/stacks/%@", "%@/components/%@"};

// Opens an engine path for reading: the stream, or null.
KrStream *OpenForReading(__KrString *path) {
  KrStream *stream = KrFileOpen(path, kKrSystemFileRead, true, false, 0);
  if (stream == nullptr) KrErrorReset();
  return stream;
}

// Opens the formatted path; hands it out with the stream when it opened.
template <typename... Arguments>
bool TryFormatted(__KrString *&r_path, KrStream *&r_stream, const char *format, Arguments... arguments) {
  KrAutoValue<__KrString> path;
  if (!KrStringFormat(path.out(), format, arguments...)) {
    KrErrorReset();
    return false;
  }
  KrStream *stream = OpenForReading(path.get());
  if (stream == nullptr) return false;
  r_path = path.take();
  r_stream = stream;
  return true;
}

// The path opened and made absolute.
bool TryResolved(__KrString *path, __KrString *&r_path, KrStream *&r_stream) {
  KrStream *stream = OpenForReading(path);
  if (stream == nullptr) return false;
  if (!KrPathResolve(path, r_path)) {
    KrErrorReset();
    KrStreamClose(stream);
    return false;
  }
  r_stream = stream;
  return true;
}

// The part after the last "/", the whole path without one.
bool LeafOf(__KrString *path, __KrString *&r_leaf) {
  const uint32_t length = KrStringGetLength(path);
  const char16_t *units = KrStringGetCharPtr(path);
  uint32_t start = length;
  while (start > 0 && units[start - 1] != '/') --start;
  return KrStringCopySubstring(path, {start, length - start}, r_leaf);
}

bool GetVariable(const char *variable, __KrString *&r_value) {
  KrAutoValue<__KrString> name;
  if (!KrStringCreateWithCString(variable, name.out())) return false;
  return KrSystemGetEnvironmentVariable(name.get(), r_value) && !KrStringIsEmpty(r_value);
}

bool TryHome(__KrString *leaf, __KrString *&r_path, KrStream *&r_stream) {
  KrAutoValue<__KrString> home;
  if (!GetVariable("HOME", home.out())) {
    KrErrorReset();
    return false;
  }
  uint32_t length = KrStringGetLength(home.get());
  if (KrStringGetCharAtIndex(home.get(), length - 1) == '/') length -= 1;
  KrAutoValue<__KrString> folder;
  if (!KrStringCopySubstring(home.get(), {0, length}, folder.out())) {
    KrErrorReset();
    return false;
  }
  for (const char *form : kHomeForms) {
    if (TryFormatted(r_path, r_stream, form, folder.get(), leaf)) return true;
  }
  return false;
}

// The name lower-cased, its unsafe characters made "_".
bool FileNameOf(__KrName *name, __KrString *&r_file_name) {
  KrAutoValue<__KrString> copy;
  if (!KrStringMutableCopy(KrNameGetString(name), copy.out()) || !KrStringLowercase(copy.get(), KrBasicLocale))
    return false;
  for (const char *unsafe = kUnsafeNameChars; *unsafe != '\0'; ++unsafe) {
    if (!KrStringFindAndReplaceChar(copy.get(), uint8_t(*unsafe), '_', kKrStringOptionCompareExact)) return false;
  }
  r_file_name = copy.take();
  return true;
}

KrStack *NextStack(KrStack *stack) { return static_cast<KrStack *>(stack->nextNode()); }

// The stack becomes the first of the main stacks.
void PutFirst(KrDispatch *root, KrStack *stack, KrStack *&x_stacks) {
  root->addStack(stack);
  x_stacks = stack;
  if (KrBehavioursNeedResolving) stack->setStackFlag(true, kKrStackFlagsBehavioursPending);
}

}  // namespace

bool KrStack::getStackFilePath(__KrName *name, __KrString *&r_path) const {
  for (uint16_t i = 0; i < m_stack_file_count; ++i) {
    const KrStackFileEntry &entry = m_stack_files[i];
    if (!KrStringIsEqualTo(entry.name, KrNameGetString(name), kKrStringOptionCompareCaseless)) continue;
    __KrString *path = entry.path;
    const bool absolute = KrStringGetLength(path) > 0 && (KrStringGetCharAtIndex(path, 0) == '/' ||
                                                          (KrStringGetLength(path) > 1 &&
                                                           KrStringGetCharAtIndex(path, 1) == ':'));
    if (KrStringIsEmpty(m_file_name) || absolute) return KrStringCopy(path, r_path);
    uint32_t folder = KrStringGetLength(m_file_name);
    while (folder > 0 && KrStringGetCharAtIndex(m_file_name, folder - 1) != '/') --folder;
    const KrRange beside = {0, folder};
    return KrStringFormat(r_path, "%*@%@", &beside, m_file_name, path);
  }
  return KrStringCopy(kKrEmptyString, r_path);
}

bool KrDispatch::setRememberedFolders(const char *first, const char *second) {
  char *folders[2] = {nullptr, nullptr};
  if (!KrCStringClone(first, folders[0]) || !KrCStringClone(second, folders[1])) {
    KrMemoryDeleteArray(folders[0]);
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    KrMemoryDeleteArray(m_folders[i]);
    m_folders[i] = folders[i];
  }
  return true;
}

KrStack *KrDispatch::findStackByName(__KrName *name) {
  if (KrNameIsEmpty(name)) return nullptr;
  if (KrStack *loaded = findLoadedStackByName(name)) return loaded;

  for (KrStack *stack = m_stacks; stack != nullptr;) {
    KrAutoValue<__KrString> path;
    if (!stack->getStackFilePath(name, path.out())) KrErrorReset();
    if (!KrStringIsEmpty(path.get())) {
      KrStack *loaded = nullptr;
      KrCursorSetBusy(nullptr, false);
      const KrIOStatus status = findAndLoadStackFile(path.get(), loaded);
      KrCursorClearBusy(nullptr, false);
      if (status == kKrIOStatusSuccess && loaded != nullptr) {
        KrStack *named = loaded->findSubstackByName(name);
        return named != nullptr ? named : loaded;
      }
    }
    stack = NextStack(stack);
    if (stack == m_stacks) break;
  }

  KrStack *loaded = nullptr;
  if (findAndLoadStackFile(KrNameGetString(name), loaded) == kKrIOStatusSuccess && loaded != nullptr) return loaded;
  KrAutoValue<__KrString> file_name;
  if (!FileNameOf(name, file_name.out())) {
    KrErrorReset();
    return nullptr;
  }
  for (const char *form : kStackFileForms) {
    KrAutoValue<__KrString> path;
    if (!KrStringFormat(path.out(), form, file_name.get())) {
      KrErrorReset();
      return nullptr;
    }
    if (findAndLoadStackFile(path.get(), loaded) == kKrIOStatusSuccess && loaded != nullptr) return loaded;
  }
  return nullptr;
}

KrIOStatus KrDispatch::findAndLoadStackFile(__KrString *path, KrStack *&r_stack) {
  r_stack = nullptr;
  KrAutoValue<__KrString> file_path, leaf;
  KrStream *stream = nullptr;
  bool found = TryResolved(path, file_path.out(), stream);
  if (!found) {
    if (!LeafOf(path, leaf.out())) {
      KrErrorReset();
      return kKrIOStatusError;
    }
    found = TryResolved(leaf.get(), file_path.out(), stream) ||
            tryRememberedFolders(leaf.get(), file_path.out(), stream) ||
            tryPathList(leaf.get(), "KRPATH", file_path.out(), stream) ||
            tryPathList(leaf.get(), "PATH", file_path.out(), stream) || TryHome(leaf.get(), file_path.out(), stream);
  }
  if (!found) return kKrIOStatusError;
  const KrIOStatus status = loadStackFile(file_path.get(), path, stream, r_stack);
  KrStackFileFontTableClear();
  KrStreamClose(stream);
  return status;
}

bool KrDispatch::tryRememberedFolders(__KrString *leaf, __KrString *&r_path, KrStream *&r_stream) {
  if (m_folders[1] == nullptr) return false;
  for (const char *folder : m_folders) {
    if (folder != nullptr && TryFormatted(r_path, r_stream, "%s/%@", folder, leaf)) return true;
  }
  return false;
}

bool KrDispatch::tryPathList(__KrString *leaf, const char *variable, __KrString *&r_path, KrStream *&r_stream) {
  KrAutoValue<__KrString> list;
  if (!GetVariable(variable, list.out())) {
    KrErrorReset();
    return false;
  }
  const uint32_t length = KrStringGetLength(list.get());
  for (uint32_t start = 0; start < length;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(list.get(), end) != ';') ++end;
    // An empty entry names no folder.
    if (end > start) {
      KrAutoValue<__KrString> folder;
      if (!KrStringCopySubstring(list.get(), {start, end - start}, folder.out())) {
        KrErrorReset();
        return false;
      }
      if (TryFormatted(r_path, r_stream, "%@/%@", folder.get(), leaf)) return true;
    }
    start = end + 1;
  }
  return false;
}

KrIOStatus KrDispatch::loadStackFromFile(__KrString *file_path, __KrString *name, KrStream *stream,
                                         KrStack *&r_stack) {
  const KrIOStatus status = loadStackFile(file_path, name, stream, r_stack);
  KrStackFileFontTableClear();
  return status;
}

KrIOStatus KrDispatch::readMainStackStream(KrStream *stream, KrStack *&r_stack) {
  r_stack = nullptr;
  KrStack *stack = nullptr;
  const char *message = nullptr;
  if (readStackFile(KrEnginePath, stream, nullptr, stack, message) != kKrIOStatusSuccess || stack == nullptr) {
    if (message != nullptr) KrStackFileSetResult(message);
    return kKrIOStatusError;
  }
  PutFirst(this, stack, m_stacks);
  r_stack = stack;
  return kKrIOStatusSuccess;
}

KrIOStatus KrDispatch::readScriptOnlyStream(KrStream *stream, uint32_t length, KrStack *&r_stack) {
  r_stack = nullptr;
  KrStack *stack = nullptr;
  KrBehavioursNeedResolving = 0;
  if (readScriptOnlyStack(KrEnginePath, stream, length, this, stack) != kKrIOStatusSuccess || stack == nullptr)
    return kKrIOStatusError;
  PutFirst(this, stack, m_stacks);
  r_stack = stack;
  return kKrIOStatusSuccess;
}

void KrDispatch::abandonSave(KrStream *stream, __KrString *path, __KrString *backup_path) {
  KrStreamClose(stream);
  (void)KrSystemDeleteFile(path);
  if (!KrStringIsEmpty(backup_path)) (void)KrSystemUnbackupFile(backup_path, path);
}
