// The packer's reading of a project folder, over folders that an input
// describes, and the capsule it makes read back by the installer's capsule
// reader. The input is a run of entries, each a kind byte (0 "main.kr",
// 1 "startup.txt", 2 a stack named by a number, 3 a name of the input's
// own bytes, 4 a folder of such a name), a name length and name, and a
// two-byte body length and body. A refusal always says why; a project that
// is read comes back from the capsule section for section.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/installer/capsule.h"
#include "engine/installer/packer/pack.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

// A folder of the run's own, emptied before each input and removed when
// the run ends.
struct RunFolder {
  std::string path;
  RunFolder() {
    path = (std::filesystem::temp_directory_path() / "kr-project-fuzz-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) __builtin_trap();
  }
  ~RunFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

const std::string &Folder() {
  static const RunFolder folder;
  return folder.path;
}

// Takes `count` bytes from the input, or none when fewer are left.
bool Take(const uint8_t *&x_data, size_t &x_size, size_t count, std::string &r_bytes) {
  if (count > x_size) return false;
  r_bytes.assign(reinterpret_cast<const char *>(x_data), count);
  x_data += count;
  x_size -= count;
  return true;
}

// A name the folder can hold: no separator, no NUL, not empty nor a dot
// or two.
std::string FileName(std::string name) {
  for (char &c : name)
    if (c == '/' || c == '\0') c = '_';
  return name.empty() || name == "." || name == ".." ? "_" + name : name;
}

void WriteFolder(const uint8_t *data, size_t size) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::remove_all(Folder(), error);
  fs::create_directory(Folder(), error);
  for (uint32_t index = 0; size > 0; ++index) {
    const uint8_t kind = data[0] % 5;
    ++data;
    --size;
    std::string length, name, body_length, body;
    if (!Take(data, size, 1, length) || !Take(data, size, uint8_t(length[0]), name) ||
        !Take(data, size, 2, body_length) ||
        !Take(data, size, uint8_t(body_length[0]) | uint8_t(body_length[1]) << 8, body))
      return;
    const std::string kNames[] = {"main.kr", "startup.txt", std::to_string(index) + ".kr"};
    const std::string path = Folder() + "/" + (kind < 3 ? kNames[kind] : FileName(name));
    if (kind == 4) {
      fs::create_directory(path, error);
      continue;
    }
    std::ofstream(path, std::ios::binary).write(body.data(), std::streamsize(body.size()));
  }
}

// The sections as the reader hands them on; a digest section must hold the
// digest of what came before it.
struct ReadBack {
  std::vector<KrCapsuleSectionBody> sections;

  static bool Handle(void *context, const uint8_t *digest, uint32_t kind, uint32_t length, KrStream *stream) {
    KrCapsuleSectionBody section{kind, KrPackBytes(length)};
    if (length > 0 && KrStreamReadExact(section.body.data(), length, stream) != kKrIOStatusSuccess) return false;
    if (kind == kKrCapsuleSectionDigest && section.body != KrPackBytes(digest, digest + 16)) __builtin_trap();
    static_cast<ReadBack *>(context)->sections.push_back(std::move(section));
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  WriteFolder(data, size);
  std::vector<KrCapsuleSectionBody> sections;
  std::string message;
  if (!KrPackReadProject(Folder(), sections, message)) {
    if (message.empty()) __builtin_trap();
    KrFuzzDropError();
    return 0;
  }
  if (sections.empty() ||
      (sections[0].kind != kKrCapsuleSectionStack && sections[0].kind != kKrCapsuleSectionScriptOnlyStack))
    __builtin_trap();
  KrPackBytes compressed;
  if (!KrCapsuleCompress(KrCapsuleLayOut(sections), compressed, message)) __builtin_trap();
  ReadBack back;
  KrCapsule *capsule;
  if (!KrCapsuleCreate(ReadBack::Handle, &back, capsule) ||
      !KrCapsuleFillFromMemory(capsule, compressed.data(), uint32_t(compressed.size()), true) ||
      !KrCapsuleProcess(capsule))
    __builtin_trap();
  KrCapsuleDestroy(capsule);
  // The reader sees the prologue first and the digest and end last.
  if (back.sections.size() != sections.size() + 3 || back.sections[sections.size() + 1].kind != kKrCapsuleSectionDigest)
    __builtin_trap();
  for (size_t i = 0; i < sections.size(); ++i)
    if (back.sections[i + 1].kind != sections[i].kind || back.sections[i + 1].body != sections[i].body)
      __builtin_trap();
  KrFuzzDropError();
  return 0;
}
