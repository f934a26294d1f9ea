// What the packer's tests share: folders of files made from a table,
// commands whose output is kept, and programs built by the MinGW-w64
// compiler.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/installer/tests/installer-test-support.h"

using KrTestFiles = std::vector<std::pair<std::string, std::string>>;

inline KrTestBytes KrTestBytesOf(const std::string &text) { return KrTestBytes(text.begin(), text.end()); }

// Writes each (path, bytes) below the folder, making the folders between.
inline void KrTestWriteFiles(const std::string &folder, const KrTestFiles &files) {
  for (const auto &[path, bytes] : files) {
    const std::filesystem::path full = std::filesystem::path(folder) / path;
    std::filesystem::create_directories(full.parent_path());
    KrTestWriteFile(full.string(), KrTestBytesOf(bytes));
  }
}

// Runs the shell command with its standard output and error in `r_output`;
// the command's exit code, or -1.
inline int KrTestRunCapturing(const std::string &command, const std::string &scratch, std::string &r_output) {
  const int status = std::system(("(" + command + ") > '" + scratch + "' 2>&1").c_str());
  const KrTestBytes output = KrTestReadFile(scratch);
  r_output.assign(output.begin(), output.end());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 64-bit Windows program built from the C source, at folder/name.
inline bool KrTestBuildMingwProgram(const KrTestFolder &folder, const std::string &name, const std::string &source) {
  KrTestWriteFile(folder / (name + ".c"), KrTestBytesOf(source));
  return KrTestRun("x86_64-w64-mingw32-gcc -O1 -o '" + folder / name + "' '" + folder / (name + ".c") + "'");
}

inline bool KrTestIsExecutable(const std::string &path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IXUSR) != 0;
}

// The entries of a folder, by name.
inline std::vector<std::string> KrTestListFolder(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
