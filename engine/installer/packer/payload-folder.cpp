// The payload folder into a ZIP archive, its files in the order of their
// member names so that the same folder always makes the same archive. Each
// name is checked the way the installer checks it before writing, so that a
// name it would refuse stops the packing rather than the installation.
#include <algorithm>
#include <filesystem>

#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/zip-writer.h"
#include "engine/installer/payload-archive.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

struct Member {
  std::string name;
  std::string path;
};

// Whether the bytes are UTF-8 that the installer can turn into a path below
// a folder: they must come back unchanged from a string and be joined. A
// backslash is a file name's own character here, but the installer would
// read it as a separator.
bool PayloadCanHold(const std::string &name) {
  if (name.find('\\') != std::string::npos) return false;
  __KrString *text = nullptr, *folder = nullptr, *joined = nullptr;
  char *back = nullptr;
  uint32_t back_length = 0;
  bool holds = name.size() < UINT32_MAX &&
               KrStringCreateWithBytes(name.data(), static_cast<uint32_t>(name.size()), kKrStringEncodingUTF8, false,
                                       text) &&
               KrStringConvertToUTF8(text, back, back_length) && back_length == name.size() &&
               std::equal(name.begin(), name.end(), back) && KrStringCreateWithCString("folder", folder) &&
               KrPayloadMemberPathJoin(folder, text, joined);
  // A name that is not UTF-8 leaves the string's error pending.
  if (!holds) KrErrorReset();
  KrMemoryDeallocate(back);
  if (joined != nullptr) KrValueRelease(joined);
  if (folder != nullptr) KrValueRelease(folder);
  if (text != nullptr) KrValueRelease(text);
  return holds;
}

}  // namespace

bool KrPackWritePayload(const std::string &folder, std::FILE *file, const std::string &label, uint64_t &r_size,
                        std::string &r_message) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    r_message = "the payload folder " + folder + " is not a folder";
    return false;
  }
  std::vector<Member> members;
  const fs::path top(folder);
  for (fs::recursive_directory_iterator entry(top, error), end; !error && entry != end; entry.increment(error)) {
    const std::string path = entry->path().string();
    const fs::file_status status = entry->status(error);
    if (error) {
      r_message = "cannot read " + path + ": " + error.message();
      return false;
    }
    if (fs::is_directory(status)) {
      if (entry->is_symlink()) {
        r_message = path + " is a link to a folder, which the payload cannot hold";
        return false;
      }
      continue;
    }
    if (!fs::is_regular_file(status)) {
      r_message = path + " is not a file";
      return false;
    }
    const std::string name = entry->path().lexically_relative(top).generic_string();
    if (!PayloadCanHold(name)) {
      r_message = path + ": the payload cannot hold the name \"" + name + "\" (the installer would refuse to write it)";
      return false;
    }
    members.push_back({name, path});
  }
  if (error) {
    r_message = "cannot read the payload folder " + folder + ": " + error.message();
    return false;
  }
  // The installer opens no archive without members, so an installer
  // packed with one could never open its payload.
  if (members.empty()) {
    r_message = "the payload folder " + folder + " holds no file, and the installer opens no payload without one";
    return false;
  }
  std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) { return a.name < b.name; });
  KrZipWriter writer(file, label);
  for (const Member &member : members)
    if (!writer.addFile(member.name, member.path, r_message)) return false;
  if (!writer.finish(r_message)) return false;
  r_size = writer.size();
  return true;
}
