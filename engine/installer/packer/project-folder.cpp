// Reading the project folder into capsule sections. Each stack is told apart
// by its bytes: a binary stack file opens with a header the stack-file
// reader recognises (either form), and a script-only stack is text whose
// first word is "script" (after a byte-order mark); anything else would fail
// only when the installer starts, so it is refused here, where the author
// can still mend it.
#include <algorithm>
#include <filesystem>

#include "engine/installer/capsule.h"
#include "engine/installer/packer/pack-files.h"
#include "engine/installer/packer/pack.h"
#include "engine/objects/stack-file.h"
#include "engine/runtime/stream.h"

namespace {

constexpr char kMainStack[] = "main.kr";
constexpr char kStackExtension[] = ".kr";
constexpr char kStartupScript[] = "startup.txt";

// The first bytes of the text as 8-bit characters: UTF-8 (its mark
// skipped), or UTF-16 in either order (each unit's low byte when its high
// byte is 0, else a character that is no letter).
std::string TextStart(const KrPackBytes &bytes) {
  std::string start;
  size_t at = 0, step = 1, low = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    at = 3;
  } else if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    at = 2;
    step = 2;
    low = bytes[0] == 0xFF ? 0 : 1;
  }
  for (; at + step <= bytes.size() && start.size() < 16; at += step) {
    const uint8_t high = step == 2 ? bytes[at + 1 - low] : 0;
    start.push_back(high == 0 ? static_cast<char>(bytes[at + low]) : '\x01');
  }
  return start;
}

bool IsScriptOnlyText(const KrPackBytes &bytes) {
  std::string start = TextStart(bytes);
  const size_t word = start.find_first_not_of(" \t\r\n");
  if (word == std::string::npos || start.size() < word + 7) return false;
  std::string first = start.substr(word, 6);
  std::transform(first.begin(), first.end(), first.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  const char after = start[word + 6];
  return first == "script" && (after == ' ' || after == '\t' || after == '"');
}

bool IsStackFile(KrPackBytes &bytes) {
  // A stream over the bytes, never closed, since closing deletes it.
  KrMemoryStream stream(bytes.data(), bytes.size());
  uint32_t version;
  return KrStackFileReadHeader(&stream, version) == kKrIOStatusSuccess;
}

bool ReadStack(const std::string &path, bool main, std::vector<KrCapsuleSectionBody> &x_sections,
               std::string &r_message) {
  KrCapsuleSectionBody section;
  if (!KrPackReadFile(path, section.body, r_message)) return false;
  if (IsStackFile(section.body)) {
    section.kind = main ? kKrCapsuleSectionStack : kKrCapsuleSectionAuxiliaryStack;
  } else if (IsScriptOnlyText(section.body)) {
    section.kind = main ? kKrCapsuleSectionScriptOnlyStack : kKrCapsuleSectionAuxiliaryScriptOnlyStack;
  } else {
    r_message = path + " is neither a stack file nor a script-only stack";
    return false;
  }
  if (section.body.size() >= UINT32_MAX) {
    r_message = path + " is 4 GiB or more";
    return false;
  }
  x_sections.push_back(std::move(section));
  return true;
}

}  // namespace

bool KrPackReadProject(const std::string &folder, std::vector<KrCapsuleSectionBody> &r_sections,
                       std::string &r_message) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    r_message = "the project folder " + folder + " is not a folder";
    return false;
  }
  std::vector<std::string> stacks;
  bool has_startup = false;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name == kStartupScript) {
      has_startup = true;
    } else if (name.size() > 3 && name.compare(name.size() - 3, 3, kStackExtension) == 0) {
      stacks.push_back(name);
    } else {
      r_message = folder + "/" + name + " is neither a stack (\".kr\") nor the start-up script (\"startup.txt\")";
      return false;
    }
  }
  if (error) {
    r_message = "cannot read the project folder " + folder + ": " + error.message();
    return false;
  }
  std::sort(stacks.begin(), stacks.end());
  auto main = std::find(stacks.begin(), stacks.end(), kMainStack);
  if (main == stacks.end() && stacks.size() == 1) main = stacks.begin();
  if (main == stacks.end()) {
    r_message = "the project folder " + folder + " holds no main stack (\"main.kr\")";
    return false;
  }
  std::vector<KrCapsuleSectionBody> sections;
  if (!ReadStack(folder + "/" + *main, true, sections, r_message)) return false;
  for (auto stack = stacks.begin(); stack != stacks.end(); ++stack)
    if (stack != main && !ReadStack(folder + "/" + *stack, false, sections, r_message)) return false;
  if (has_startup) {
    KrCapsuleSectionBody startup{kKrCapsuleSectionStartupScript, {}};
    const std::string path = folder + "/" + kStartupScript;
    if (!KrPackReadFile(path, startup.body, r_message)) return false;
    // The loader runs the text up to its first zero byte.
    if (std::find(startup.body.begin(), startup.body.end(), 0) != startup.body.end()) {
      r_message = path + " holds a zero byte";
      return false;
    }
    if (startup.body.size() >= UINT32_MAX - 1) {
      r_message = path + " is 4 GiB or more";
      return false;
    }
    startup.body.push_back(0);
    sections.push_back(std::move(startup));
  }
  r_sections.swap(sections);
  return true;
}
