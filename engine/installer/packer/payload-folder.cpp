// The payload folder into a ZIP archive, its files in the order of their
// member names so that the same folder always makes the same archive. Each
// name is checked the way the installer checks it before writing, and the
// names are checked against each other the way the installer's lookup
// compares them, so that a name it would refuse stops the packing rather
// than the installation. Every such name is reported, not just the first.
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/zip-writer.h"
#include "engine/installer/payload-archive.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

namespace fs = std::filesystem;

// Past this many UTF-16 units a member's path, below an install folder of
// ordinary length, passes the 260 that Windows allows a whole path.
constexpr uint32_t kLongestQuietName = 200;

struct Member {
  std::string name;
  std::string path;
};

// The member names as strings, made once and released together; null where
// a name is no UTF-8.
class MemberNames {
 public:
  MemberNames() = default;
  MemberNames(const MemberNames &) = delete;
  MemberNames &operator=(const MemberNames &) = delete;
  ~MemberNames() {
    for (__KrString *name : m_names)
      if (name != nullptr) KrValueRelease(name);
  }
  void add(__KrString *name) { m_names.push_back(name); }
  __KrString *operator[](size_t index) const { return m_names[index]; }
  size_t size() const { return m_names.size(); }

 private:
  std::vector<__KrString *> m_names;
};

// The name as a string when its bytes are UTF-8 that come back unchanged
// from one, else null.
__KrString *MakeName(const std::string &name) {
  __KrString *text = nullptr;
  char *back = nullptr;
  uint32_t back_length = 0;
  const bool made = name.size() < UINT32_MAX &&
                    KrStringCreateWithBytes(name.data(), static_cast<uint32_t>(name.size()), kKrStringEncodingUTF8,
                                            false, text) &&
                    KrStringConvertToUTF8(text, back, back_length) && back_length == name.size() &&
                    std::equal(name.begin(), name.end(), back);
  // A name that is not UTF-8 leaves the string's error pending.
  if (!made) KrErrorReset();
  KrMemoryDeallocate(back);
  if (made) return text;
  if (text != nullptr) KrValueRelease(text);
  return nullptr;
}

// Whether the installer can turn the name into a path below a folder. A
// backslash is a file name's own character here, but the installer would
// read it as a separator.
bool PayloadCanHold(const std::string &name, __KrString *text) {
  if (text == nullptr || name.find('\\') != std::string::npos) return false;
  const bool holds = KrPayloadMemberNameIsSafe(text);
  KrErrorReset();
  return holds;
}

// Adds the files under `folder` to the members, the files of its subfolders
// too; a folder that cannot be read is named.
bool Walk(const fs::path &top, const fs::path &folder, std::vector<Member> &x_members, std::string &r_message) {
  std::error_code error;
  std::vector<fs::path> subfolders;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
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
      subfolders.push_back(entry->path());
      continue;
    }
    if (!fs::is_regular_file(status)) {
      r_message = path + " is not a file";
      return false;
    }
    x_members.push_back({entry->path().lexically_relative(top).generic_string(), path});
  }
  if (error) {
    r_message = "cannot read the " + std::string(folder == top ? "payload " : "") + "folder " + folder.string() + ": " +
                error.message();
    return false;
  }
  for (const fs::path &subfolder : subfolders)
    if (!Walk(top, subfolder, x_members, r_message)) return false;
  return true;
}

// A name that the installer's caseless lookup compares with the others: a
// member's, or a folder's on the way to members.
struct Compared {
  uint32_t hash;
  __KrString *name;
  const std::string *path;
  bool folder;
};

// Two members whose names differ only in case are one member to the
// installer, and a file beside a folder that differs from it only in case
// is one place on Windows; two folders of that kind are one folder there,
// which holds both folders' files.
void FindCaseTwins(const std::string &top, const std::vector<Member> &members, const MemberNames &names,
                   std::vector<std::string> &x_problems) {
  std::set<std::string> folders;
  for (const Member &member : members)
    for (size_t slash = member.name.find('/'); slash != std::string::npos; slash = member.name.find('/', slash + 1))
      folders.insert(member.name.substr(0, slash));
  MemberNames folder_names;
  std::vector<std::string> folder_paths;
  for (const std::string &folder : folders) {
    folder_names.add(MakeName(folder));
    folder_paths.push_back((fs::path(top) / folder).string());
  }
  std::vector<Compared> compared;
  for (size_t i = 0; i < members.size(); ++i)
    if (names[i] != nullptr)
      compared.push_back({KrStringHash(names[i], kKrStringOptionCompareCaseless), names[i], &members[i].path, false});
  for (size_t i = 0; i < folder_names.size(); ++i)
    if (folder_names[i] != nullptr)
      compared.push_back(
          {KrStringHash(folder_names[i], kKrStringOptionCompareCaseless), folder_names[i], &folder_paths[i], true});
  std::stable_sort(compared.begin(), compared.end(),
                   [](const Compared &a, const Compared &b) { return a.hash < b.hash; });
  for (size_t i = 0; i < compared.size(); ++i) {
    for (size_t j = i + 1; j < compared.size() && compared[j].hash == compared[i].hash; ++j) {
      const Compared &a = compared[i], &b = compared[j];
      if ((a.folder && b.folder) || !KrStringIsEqualTo(a.name, b.name, kKrStringOptionCompareCaseless)) continue;
      x_problems.push_back(*a.path + " and " + *b.path +
                           ": the payload cannot hold both, as their names differ only in case (the installer "
                           "takes them for one)");
    }
  }
}

}  // namespace

bool KrPackWritePayload(const std::string &folder, std::FILE *file, const std::string &label, uint64_t &r_size,
                        KrPackWarnings &x_warnings, std::string &r_message) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    r_message = "the payload folder " + folder + " is not a folder";
    return false;
  }
  std::vector<Member> members;
  if (!Walk(fs::path(folder), fs::path(folder), members, r_message)) return false;
  // The installer opens no archive without members, so an installer
  // packed with one could never open its payload.
  if (members.empty()) {
    r_message = "the payload folder " + folder + " holds no file, and the installer opens no payload without one";
    return false;
  }
  std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) { return a.name < b.name; });
  MemberNames names;
  std::vector<std::string> problems;
  for (const Member &member : members) {
    names.add(MakeName(member.name));
    if (!PayloadCanHold(member.name, names[names.size() - 1])) {
      problems.push_back(member.path + ": the payload cannot hold the name \"" + member.name +
                         "\" (the installer would refuse to write it)");
    } else if (KrStringGetLength(names[names.size() - 1]) > kLongestQuietName) {
      x_warnings.push_back(member.path + ": the member name is " +
                           std::to_string(KrStringGetLength(names[names.size() - 1])) +
                           " characters long; installed under a folder, its path may pass the 260 characters "
                           "Windows allows");
    }
  }
  FindCaseTwins(folder, members, names, problems);
  if (!problems.empty()) {
    r_message.clear();
    for (const std::string &problem : problems) r_message += (r_message.empty() ? "" : "\n") + problem;
    return false;
  }
  KrZipWriter writer(file, label);
  for (const Member &member : members)
    if (!writer.addFile(member.name, member.path, r_message)) return false;
  if (!writer.finish(r_message)) return false;
  r_size = writer.size();
  return true;
}
