// The whole packing: the capsule made in memory, the payload written to a
// temporary file, the program copied with them, and every output renamed
// into place at the end, once all of them are whole.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/installer/packer/pack-files.h"
#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/pe-writer.h"
#include "engine/installer/packer/project-scripts.h"

namespace {

constexpr unsigned kDataMode = 0644;
constexpr unsigned kProgramMode = 0755;
const uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};

bool EndsWith(const std::string &text, const char *end) {
  const size_t length = std::strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

bool MakeCapsule(const std::string &folder, KrPackBytes &r_capsule, std::string &r_message) {
  std::vector<KrCapsuleSectionBody> sections;
  return KrPackReadProject(folder, sections, r_message) && KrPackCompileScripts(folder, r_message) &&
         KrCapsuleCompress(KrCapsuleLayOut(sections), r_capsule, r_message);
}

bool WriteAll(std::FILE *file, const KrPackBytes &bytes, const std::string &label, std::string &r_message) {
  if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
  r_message = "cannot write " + label + ": " + std::strerror(errno);
  return false;
}

// Whether the output would land inside the payload folder, whose walk would
// then take in the outputs being written, and the next packing the old ones.
bool IsInside(const std::string &output, const std::string &folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path top = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path place = fs::weakly_canonical(fs::absolute(output, error).parent_path(), error);
  if (error) return false;
  const auto [end, rest] = std::mismatch(top.begin(), top.end(), place.begin(), place.end());
  return end == top.end();
}

// Whether the output's own name, the ".exe" and ".exe.so" endings taken off
// for the side files, is empty or a folder's ("", "folder/", "."): the
// outputs would then be hidden files named ".exe.so" and the like.
bool NamesNoFile(const std::string &base) {
  const std::string name = std::filesystem::path(base).filename().string();
  return name.empty() || name == "." || name == "..";
}

}  // namespace

namespace {

std::string OutputBase(const KrPackRequest &request) {
  std::string base = request.output;
  if (request.target == KrPackTarget::kImage) return base;
  if (EndsWith(base, ".exe.so")) {
    base.resize(base.size() - 7);
  } else if (EndsWith(base, ".exe")) {
    base.resize(base.size() - 4);
  }
  return base;
}

}  // namespace

std::vector<std::string> KrPackOutputNames(const KrPackRequest &request) {
  if (request.target == KrPackTarget::kImage) return {request.output};
  const std::string base = OutputBase(request);
  return {base + ".exe.so", base + ".exe.dat", base + ".exe.payload"};
}

bool KrPack(const KrPackRequest &request, KrPackWarnings &x_warnings, std::string &r_message) {
  if (NamesNoFile(OutputBase(request))) {
    r_message = "the output \"" + request.output + "\" names no file";
    return false;
  }
  if (IsInside(request.output, request.payload_folder)) {
    r_message = "the output " + request.output + " lies inside the payload folder " + request.payload_folder;
    return false;
  }
  KrPackBytes capsule, program;
  if (!MakeCapsule(request.project_folder, capsule, r_message) ||
      !KrPackReadFile(request.program, program, r_message))
    return false;
  const std::vector<std::string> names = KrPackOutputNames(request);
  std::vector<std::unique_ptr<KrPackTemporary>> outputs;
  for (const std::string &name : names) {
    outputs.push_back(std::make_unique<KrPackTemporary>(name));
    if (!outputs.back()->open(r_message)) return false;
  }

  if (request.target == KrPackTarget::kImage) {
    // The payload goes through a temporary of its own on its way into the
    // image, so that a large one is never held whole.
    KrPackTemporary payload(request.output + ".payload");
    uint64_t payload_size;
    if (!payload.open(r_message) ||
        !KrPackWritePayload(request.payload_folder, payload.file(), "the payload", payload_size, x_warnings,
                            r_message))
      return false;
    const std::vector<KrPeSectionSource> sources = {
        {".project", &capsule, nullptr, capsule.size()},
        {".payload", nullptr, payload.file(), payload_size},
    };
    if (!KrPeWriteWithSections(program, sources, outputs[0]->file(), r_message)) {
      r_message = request.program + ": " + r_message;
      return false;
    }
    struct stat status;
    const unsigned mode = stat(request.program.c_str(), &status) == 0 ? status.st_mode & 0777 : kProgramMode;
    return outputs[0]->close(mode, r_message) && KrPackCommitAll(outputs, r_message);
  }

  if (program.size() < sizeof kElfMagic || std::memcmp(program.data(), kElfMagic, sizeof kElfMagic) != 0) {
    r_message = request.program + " is not a Winelib program (a .exe.so file)";
    return false;
  }
  uint64_t payload_size;
  if (!WriteAll(outputs[0]->file(), program, names[0], r_message) || !outputs[0]->close(kProgramMode, r_message) ||
      !WriteAll(outputs[1]->file(), capsule, names[1], r_message) || !outputs[1]->close(kDataMode, r_message) ||
      !KrPackWritePayload(request.payload_folder, outputs[2]->file(), names[2], payload_size, x_warnings,
                          r_message) ||
      !outputs[2]->close(kDataMode, r_message))
    return false;
  return KrPackCommitAll(outputs, r_message);
}
