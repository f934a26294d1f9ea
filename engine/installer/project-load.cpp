// Opening the project at start-up: the capsule is found in the running
// image's ".project" section, whose length word (counting itself) either
// holds the compressed bytes that follow it or, when negative, sends the
// reader to the side file named by the program's path and ".dat". A program
// whose image carries no such section (a Winelib build's image has none)
// reads the side file whole; a side file missing or damaged is named in
// the report. The capsule's sections load the stacks as they
// arrive; once they are in, the main stack becomes the default stack, hears
// "startUp" unless the start-up script failed, and opens unless a script
// asked to quit, either failed or its own script does not compile.
#include <cstring>
#include <string>

#include "engine/installer/capsule.h"
#include "engine/installer/mode.h"
#include "engine/installer/payload-commands.h"
#include "engine/installer/project.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program.h"
#include "engine/script/variable.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

KrProjectPlatform KrTheProjectPlatform;
KR_WIRING_TABLE(KrTheProjectPlatform, KrProjectPlatform);

KrProjectPlatform KrInstallerNoProjectPlatform() {
  return {KrInstallerNoImageSection, [](__KrString *) { return false; }};
}

namespace {

// A carrier word of 16 or less, read as unsigned, holds no capsule.
constexpr uint32_t kMinimumCarrierLength = 17;

void SetResult(const char *message) {
  if (Krresult != nullptr) Krresult->setNativeString(message, static_cast<uint32_t>(std::strlen(message)));
}

// The text before the path's last slash (none without one), as 8-bit text.
std::string FolderOf(__KrString *path) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (path == nullptr || !KrStringConvertToNative(path, chars, count)) {
    KrErrorReset();
    return std::string();
  }
  std::string text(chars, count);
  KrMemoryDeallocate(chars);
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// The dispatcher's stack-file search looks in the program's folder and the
// folder the program started in.
void RememberFolders(KrDispatch *dispatcher) {
  const std::string engine_folder = FolderOf(KrEnginePath);
  char *start_folder = KrModeGetCurrentFolderCString();
  if (!dispatcher->setRememberedFolders(engine_folder.c_str(), start_folder)) KrErrorReset();
  KrMemoryDeallocate(start_folder);
}

// The offer to a running instance made before "startUp": the project's
// answer through the build-flavour hook, then the platform's.
bool HandOverRelaunch() {
  __KrString *name = nullptr;
  if (!KrModeHandleRelaunch(name)) return false;
  const bool taken = KrTheProjectPlatform.hand_over_relaunch(name);
  KrValueRelease(name);
  return taken;
}

bool Corrupted() {
  SetResult("installer corrupted");
  return false;
}

// Whether the capsule is the side file's rather than the section's.
bool ReadsSideFile(const uint8_t *section, uint32_t size) {
  return section == nullptr || (size >= 4 && (section[3] & 0x80) != 0);
}

// The result's text followed by the file it is about, so that the report
// says where the project was looked for: a reason, or "unknown reason"
// when the reader left none.
void NameFile(const char *format, __KrString *file) {
  if (Krresult == nullptr) return;
  KrAutoValue<> reason;
  if (!Krresult->copyValue(reason.out())) KrErrorReset();
  __KrString *text = KrSTR("unknown reason");
  if (reason.get() != nullptr && KrValueGetTypeCode(reason.get()) == kKrValueTypeCodeString &&
      !KrStringIsEmpty(static_cast<__KrString *>(reason.get())))
    text = static_cast<__KrString *>(reason.get());
  KrAutoValue<__KrString> named;
  if (!KrStringFormat(named.out(), format, text, file) || !Krresult->setValue(named.get())) KrErrorReset();
}

// A side file that cannot be read: the program cannot have been installed
// whole.
bool SideFileMissing(__KrString *side_file) {
  SetResult("installer corrupted");
  NameFile("%@: cannot open %@", side_file);
  return false;
}

// Reads the capsule and starts the project it holds. Nothing loaded is
// undone on failure: start-up ends with the error report anyway.
int32_t LoadCapsule(KrDispatch *dispatcher, const uint8_t *section, uint32_t size, __KrString *side_file) {
  KrProjectLoadState state;
  state.dispatcher = dispatcher;
  KrCapsule *capsule = nullptr;
  if (!KrCapsuleCreate(KrProjectSectionHandler, &state, capsule)) return 2;
  if (!KrProjectQueueCapsule(capsule, section, size, side_file)) {
    KrCapsuleDestroy(capsule);
    return 2;
  }
  const bool processed = KrCapsuleProcess(capsule);
  KrCapsuleDestroy(capsule);
  // Without a main stack there is nothing to start, to make the default
  // stack or to open.
  KrStack *main_stack = processed ? state.main_stack.getObject() : nullptr;
  if (processed && main_stack == nullptr) SetResult("failed to read project stack");
  if (main_stack == nullptr) {
    // A damaged side file is named; the program's own section is the
    // program the user ran.
    if (ReadsSideFile(section, size)) NameFile("%@ in %@", side_file);
    return 2;
  }
  KrStaticDefaultStack.setObject(main_stack);
  KrDefaultStack.setObject(KrStaticDefaultStack.getObject());

  main_stack->realizeResources(false);
  dispatcher->resolvePendingBehaviours();
  KrTheScreen->resetCursors();
  KrPaintShapesInitialize();
  // A start-up script or handler that ended on an error no handler caught
  // leaves the project half made: no "startUp" follows a failed script, and
  // the main stack stays closed, so that the run ends, with the failure's
  // exit code, once the report and the messages already sent have been
  // delivered. An open stack, shown or not, would keep the program running
  // with a window or without one, and a "startUp" that quits at once would
  // end the run before a queued report was delivered.
  bool failed = state.startup_failed;
  if (!failed) dispatcher->sendStartUp(true, failed);
  // So does a main stack whose own script does not compile, reported by the
  // compile here when no message of the start-up has compiled it yet.
  if (!failed && state.main_stack.isValid() && !state.main_stack->parseScript(true, false)) failed = true;
  if (failed) {
    KrProgramNoteScriptFailure();
    return 0;
  }
  // A start-up handler may have asked to quit, or taken the stack down.
  if (KrQuitting == 0 && state.main_stack.isValid()) state.main_stack->open();
  return 0;
}

}  // namespace

void KrProjectInstall(const KrProjectPlatform &platform) {
  KrTheProjectPlatform = platform;
  KrTheDispatchHooks.handle_relaunch = HandOverRelaunch;
}

int32_t KrProjectLoad(KrDispatch *dispatcher) {
  RememberFolders(dispatcher);
  KrImageCacheReset();

  KrAutoValue<__KrString> side_file;
  if (!KrStringFormat(side_file.out(), "%@.dat", KrEnginePath != nullptr ? KrEnginePath : kKrEmptyString)) {
    KrErrorReset();
    return 2;
  }
  uint32_t size = 0;
  const uint8_t *section = KrTheProjectPlatform.find_section(".project", size);
  return LoadCapsule(dispatcher, section, size, *side_file);
}

bool KrProjectQueueCapsule(KrCapsule *capsule, const uint8_t *section, uint32_t size, __KrString *side_file) {
  // A build whose image carries no section keeps the capsule beside the
  // program; when that is missing too there is no project at all.
  if (ReadsSideFile(section, size))
    return KrCapsuleFillFromFile(capsule, side_file, 0, true) || SideFileMissing(side_file);
  const uint32_t length = size >= 4 ? uint32_t(section[0]) | uint32_t(section[1]) << 8 |
                                          uint32_t(section[2]) << 16 | uint32_t(section[3]) << 24
                                    : 0;
  if (length < kMinimumCarrierLength) return Corrupted();
  // A word claiming more than the section holds would send the reader past
  // its end.
  if (length > size) return Corrupted();
  return KrCapsuleFillFromMemory(capsule, section + 4, length - 4, true);
}
