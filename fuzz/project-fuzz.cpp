// The project as the loader finds it, and its sections behind the capsule
// reader: the first byte says whether the image carries a ".project"
// section (bit 0 set: the rest is the section, a length word counting
// itself, then the capsule or nothing) or not (the rest is the side file
// beside the program); a section whose word sends the reader to the side
// file finds there the section's bytes after the word. The sections: the
// prologue, the main and auxiliary stacks (stack files and script-only
// text), the digest and the end. Start-up script sections are refused here,
// since the statements an input holds may loop for ever. A refusal always
// leaves its reason in the result; every stack an input loaded is taken
// down after it.
#include <string>

#include "engine/installer/capsule.h"
#include "engine/installer/project.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/script/error-list.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

constexpr char kSideFile[] = "C:/Setup/setup.exe.dat";

// The side file is the one file there is; it reads the input's bytes.
class SideFileSystem : public KrSystemInterface {
 public:
  const uint8_t *bytes = nullptr;
  size_t size = 0;

  bool resolvePath(__KrString *path, __KrString *&r_resolved) override { return KrStringCopy(path, r_resolved); }
  bool pathToNative(__KrString *path, __KrString *&r_native) override { return KrStringCopy(path, r_native); }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return KrStringCopy(native, r_path); }
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool) override {
    if (mode != kKrSystemFileRead || std::string(KrStringGetCString(path)) != kSideFile) return nullptr;
    return new KrMemoryStream(const_cast<uint8_t *>(bytes), size);
  }
} s_files;

struct Started {
  Started() {
    KrTheSystem = &s_files;
    KrScriptInstallRuntimeServices();
    if (!KrDeletionPoolsInitialize() || !KrErrorListsCreate() || !KrVariableCreate(Krresult)) __builtin_trap();
    KrNamesInitialize();
    KrSwapByteOrder = 1;
    KrTheDispatcher = new KrDispatch;
  }
} s_objects;

bool WithoutStartupScripts(void *state, const uint8_t digest_so_far[16], uint32_t kind, uint32_t length,
                           KrStream *stream) {
  if (kind == kKrCapsuleSectionStartupScript) return false;
  const bool accepted = KrProjectSectionHandler(state, digest_so_far, kind, length, stream);
  __KrValue *reason = Krresult->getValue();
  if (!accepted && (reason == nullptr || KrValueGetTypeCode(reason) != kKrValueTypeCodeString)) __builtin_trap();
  return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const bool has_section = (input.choice & 1) != 0;
  s_files.bytes = has_section && input.size >= 4 ? input.data + 4 : input.data;
  s_files.size = has_section ? (input.size >= 4 ? input.size - 4 : 0) : input.size;
  Krresult->clear();
  KrProjectLoadState state;
  state.dispatcher = KrTheDispatcher;
  KrCapsule *capsule = nullptr;
  __KrString *side_file;
  if (!KrCapsuleCreate(WithoutStartupScripts, &state, capsule) || !KrStringCreateWithCString(kSideFile, side_file))
    __builtin_trap();
  if (KrProjectQueueCapsule(capsule, has_section ? input.data : nullptr, static_cast<uint32_t>(input.size),
                            side_file))
    (void)KrCapsuleProcess(capsule);
  KrValueRelease(side_file);
  KrCapsuleDestroy(capsule);
  while (KrStack *stack = KrTheDispatcher->getStacks()) KrTheDispatcher->destroyStack(stack, true);
  KrDefaultStack.clear();
  KrStaticDefaultStack.clear();
  KrStackFileFontTableClear();
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
