// The installer's hand-off: once the engine has made its objects it asks the
// installer to find, check and open the project it carries. The project is a
// capsule (engine/installer/capsule.h) in the program image's ".project"
// section, or in the side file named by the program's path and ".dat".
#pragma once

#include <cstdint>

#include "engine/objects/object-handle.h"
#include "engine/runtime/wiring.h"

class KrDispatch;
class KrStack;
struct KrCapsule;
class KrStream;
struct __KrString;

// What the loader needs of the platform, installed by the program at
// start-up.
struct KrProjectPlatform {
  // The running image's section of that name (its data and size), or null.
  KrHook<const uint8_t *(const char *name, uint32_t &r_size)> find_section;
  // Offers the stack name to a running instance of the program; true when
  // one took it over.
  KrHook<bool(__KrString *name)> hand_over_relaunch;
};
KR_HOOK_TABLE_MEMBERS(KrProjectPlatform, "find_section", "hand_over_relaunch");
extern KrProjectPlatform KrTheProjectPlatform;
// A platform that has neither: no section in the running image (the side
// file is read), no running instance to hand a relaunch over to.
KrProjectPlatform KrInstallerNoProjectPlatform();

// Keeps the platform's entries and has the start-up sequence's relaunch
// check ask the build-flavour hook and then the platform.
void KrProjectInstall(const KrProjectPlatform &platform);
// The Windows program's platform: its own image's sections and the
// single-instance hand-over (project-platform-win32.cpp).
void KrProjectInstallWin32();

// Answers 0 when the project opened; otherwise puts the reason into the
// result variable and answers 2.
int32_t KrProjectLoad(KrDispatch *dispatcher);

// Queues, as the final input of the capsule reader, the capsule the running
// image carries: the bytes after the length word of its ".project" section
// (`section`, of `size` bytes, null when the image has none), or, when there
// is no section or its word is negative, the whole side file. False when
// there is none to queue, with "installer corrupted" in the result, followed
// by the side file's path when that cannot be opened.
bool KrProjectQueueCapsule(KrCapsule *capsule, const uint8_t *section, uint32_t size, __KrString *side_file);

// The section handler's state for one load.
struct KrProjectLoadState {
  // The dispatcher the stacks are loaded into.
  KrDispatch *dispatcher = nullptr;
  // The stack read from the main-stack section; empty until one was, or
  // once it is gone.
  KrObjectHandleOf<KrStack> main_stack;
  // The end section was met: nothing may follow it.
  bool end_seen = false;
  // The start-up script ended on an error that no handler caught.
  bool startup_failed = false;
};

// The capsule reader's handler for the project: loads the main and
// auxiliary stacks, runs the start-up script and checks the digest, putting
// the reason for a refusal into the result.
bool KrProjectSectionHandler(void *state, const uint8_t digest_so_far[16], uint32_t kind, uint32_t length,
                             KrStream *stream);
